// battle_bench.cpp: start-up and per-frame cost of the battle world: building the sprite sets and a
// landscape, and drawing a fresh round, beside a memcpy of one 684 x 320 frame as the baseline.
#include "battle/manager.h"
#include "graphics/packwriter.h"
#include "graphics/tbt.h"
#include "platform/appdir.h"
#include "platform/random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t FrameWidth = 684;
constexpr std::int32_t FrameHeight = 320;

enum class TFill { Opaque, RedKey, Alpha };

// Pictures of the game's own sizes: keyed ones hold a round shape on red, alpha ones fade out
// towards their edges, so the drawing takes every path it takes with the real art.
TBT Picture(std::int32_t width, std::int32_t height, TFill fill, std::uint32_t seed) {
    TBT image;
    image.SetSize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            double dx = (x + 0.5) / width - 0.5;
            double dy = (y + 0.5) / height - 0.5;
            double edge = 1.0 - 4.0 * (dx * dx + dy * dy);
            std::uint32_t colour =
                (seed * 2654435761u + static_cast<std::uint32_t>(x * 7 + y * 13)) & 0x00FFFFFF;
            std::uint32_t pixel = colour | 0xFF000000;
            if (fill == TFill::RedKey && edge < 0.0) {
                pixel = 0x000000FF;
            } else if (fill == TFill::Alpha) {
                auto alpha =
                    static_cast<std::uint32_t>(edge <= 0.0 ? 0.0 : std::min(1.0, edge * 2) * 255);
                pixel = colour | alpha << 24;
            }
            image.PutPixel(x, y, pixel);
        }
    }
    return image;
}

std::vector<TBT> GameSizedImages() {
    std::vector<TBT> images;
    images.push_back(Picture(64, 64, TFill::Opaque, 0));
    images.push_back(Picture(684, 320, TFill::Opaque, 1));
    images.push_back(Picture(342, 160, TFill::Opaque, 2));
    images.push_back(Picture(64, 64, TFill::Opaque, 3));
    const std::int32_t floraSizes[11] = {20, 20, 20, 20, 5, 5, 5, 5, 10, 10, 10};
    for (std::uint32_t n = 0; n < 11; ++n) {
        images.push_back(Picture(floraSizes[n], floraSizes[n], TFill::RedKey, 4 + n));
    }
    images.push_back(Picture(28, 28, TFill::Alpha, 15));
    images.push_back(Picture(28, 28, TFill::Alpha, 16));
    images.push_back(Picture(32, 32, TFill::Alpha, 17));
    images.push_back(Picture(32, 32, TFill::Alpha, 18));
    images.push_back(Picture(15, 15, TFill::RedKey, 19));
    for (std::uint32_t n = 20; n <= 24; ++n) {
        images.push_back(Picture(100, 64, TFill::Alpha, n));
    }
    for (std::uint32_t n = 25; n <= 40; ++n) {
        images.push_back(Picture(48, 48, TFill::Alpha, n));
    }
    images.push_back(Picture(50, 312, TFill::Alpha, 41));
    images.push_back(Picture(20, 160, TFill::Alpha, 42));
    images.push_back(Picture(20, 160, TFill::Alpha, 43));
    return images;
}

// Writes resource.txt into a fresh folder and makes it the AppDir of this run.
void PrepareResources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "battle-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    AppDir = pattern + "/";
    std::vector<std::vector<std::uint8_t>> records;
    for (const TBT& image : GameSizedImages()) {
        records.push_back(ImageRecord(image, true));
    }
    WriteFileAtomically(AppDir + "resource.txt", PackFile(records, true));
}

std::unique_ptr<Tmanager> SizedManager() {
    auto manager = std::make_unique<Tmanager>();
    manager->SetSize(FrameWidth, FrameHeight);
    return manager;
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<std::uint32_t> source(FrameWidth * FrameHeight, 0x12345678);
    std::vector<std::uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

void BM_BuildSprites(benchmark::State& state) {
    for (auto _ : state) {
        Tmanager manager;
        benchmark::DoNotOptimize(manager.ComputerHulls.Count());
    }
}
BENCHMARK(BM_BuildSprites)->Unit(benchmark::kMillisecond);

void BM_BuildLandscape(benchmark::State& state) {
    auto manager = SizedManager();
    for (auto _ : state) {
        manager->BuildLandscape();
        benchmark::DoNotOptimize(manager->GroundImage.Pixels.data());
    }
}
BENCHMARK(BM_BuildLandscape)->Unit(benchmark::kMillisecond);

// A fresh round with five clouds: sky, clouds, 378 plants and the ground, no effects yet.
void BM_DrawFrameFreshRound(benchmark::State& state) {
    auto manager = SizedManager();
    SetReplaySeed(1);
    do {
        manager->NewGame();
    } while (manager->Clouds.size() < 5);
    TBT target;
    target.SetSize(FrameWidth, FrameHeight);
    for (auto _ : state) {
        manager->DrawFrame(target);
        benchmark::DoNotOptimize(target.Pixels.data());
    }
    state.counters["grass"] = static_cast<double>(manager->Grass.size());
    state.counters["clouds"] = static_cast<double>(manager->Clouds.size());
}
BENCHMARK(BM_DrawFrameFreshRound);

} // namespace

int main(int argc, char** argv) {
    PrepareResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(AppDir);
    return 0;
}
