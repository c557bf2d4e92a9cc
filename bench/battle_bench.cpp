// battle_bench.cpp: start-up and per-frame cost of the battle world: building the sprite sets and a
// landscape, drawing a fresh round and the busiest frame the game can show, beside a memcpy of one
// 684 x 320 frame as the baseline; and the heap allocations of a running round, counted by a
// replaced global operator new.
#include "battle/manager.h"
#include "graphics/assetcatalog.h"
#include "graphics/gamefiles.h"
#include "graphics/packwriter.h"
#include "graphics/tbt.h"
#include "platform/random.h"

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
// Every allocation of the process, and those of exactly one world-object record.
std::atomic<std::int64_t> Allocations{0};
std::atomic<std::int64_t> ParticleAllocations{0};
} // namespace

void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == sizeof(TParticle)) {
        ParticleAllocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

constexpr std::int32_t FrameWidth = 684;
constexpr std::int32_t FrameHeight = 320;

struct TSize {
    std::int32_t Width;
    std::int32_t Height;
};

// Pictures of the game's own sizes: keyed ones hold a round shape on red, alpha ones fade out
// towards their edges, so the drawing takes every path it takes with the real art.
TBT Picture(std::int32_t width, std::int32_t height, TPixelRole fill, std::uint32_t seed) {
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
            if (fill == TPixelRole::RedKey && edge < 0.0) {
                pixel = Asset::RedKey;
            } else if (fill == TPixelRole::Alpha) {
                auto alpha =
                    static_cast<std::uint32_t>(edge <= 0.0 ? 0.0 : std::min(1.0, edge * 2) * 255);
                pixel = colour | alpha << 24;
            }
            image.PutPixel(x, y, pixel);
        }
    }
    return image;
}

// Sizes for the pictures whose size the game leaves open: the skies as large as a frame or half
// of it, the tiles 64 x 64.
TSize OpenSize(std::int32_t index) {
    switch (index) {
    case Asset::DaySky:
        return {FrameWidth, FrameHeight};
    case Asset::DuskSky:
        return {FrameWidth / 2, FrameHeight / 2};
    default:
        return {64, 64};
    }
}

std::vector<TBT> GameSizedImages() {
    std::vector<TBT> images;
    for (std::int32_t i = 0; i < Asset::ResourceCount; ++i) {
        const TImageRole& role = Asset::Entry(i);
        TSize size =
            role.MaxWidth == Asset::AnySize ? OpenSize(i) : TSize{role.MaxWidth, role.MaxHeight};
        images.push_back(
            Picture(size.Width, size.Height, role.Pixels, static_cast<std::uint32_t>(i)));
    }
    return images;
}

// The fresh folder of this run's resource.txt.
std::string ResourcesFolder;

std::string ResourcePath() {
    return ResourcesFolder + ResourceFile;
}

void PrepareResources() {
    std::string pattern = (std::filesystem::temp_directory_path() / "battle-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    ResourcesFolder = pattern + "/";
    std::vector<std::vector<std::uint8_t>> records;
    for (const TBT& image : GameSizedImages()) {
        records.push_back(ImageRecord(image, true));
    }
    WriteFileAtomically(ResourcePath(), PackFile(records, true));
}

// Built once, as the game builds it once for all its battles.
const TBattleArt& Art() {
    static const TBattleArt art(ResourcePath());
    return art;
}

// Its generator started from seed.
std::unique_ptr<Tmanager> SizedManager(std::uint32_t seed = 1) {
    auto manager = std::make_unique<Tmanager>(Art());
    manager->SetSize(FrameWidth, FrameHeight);
    manager->Rng.Seed(seed);
    return manager;
}

void BM_MemcpyFrame(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}
BENCHMARK(BM_MemcpyFrame);

void BM_BuildSprites(benchmark::State& state) {
    for (auto _ : state) {
        TBattleArt art(ResourcePath());
        benchmark::DoNotOptimize(art.ComputerHulls.Count());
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

// The busiest state a frame can show: 6 explosions in their flash, 60 smoke puffs, the whole dirt
// pool in flight, 50 of the 378 plants flying, two shells, both tanks, the player's weapon panel.
// It is put back, without allocating, before every timed frame, since a frame advances it.
struct TBusyWorld {
    std::vector<TShell> Shells;
    std::vector<TParticle> Explosions;
    std::vector<TParticle> Smoke;
    std::vector<TParticle> Grass;
    std::vector<TParticle> Wreck;
};

template <typename Record>
void Snapshot(const std::vector<std::unique_ptr<Record>>& list, std::vector<Record>& copy) {
    copy.clear();
    for (const auto& record : list) {
        copy.push_back(*record);
    }
}

template <typename Record>
void Restore(std::vector<std::unique_ptr<Record>>& list, const std::vector<Record>& copy) {
    list.resize(std::min(list.size(), copy.size()));
    while (list.size() < copy.size()) {
        list.push_back(std::make_unique<Record>());
    }
    for (std::size_t n = 0; n < copy.size(); ++n) {
        *list[n] = copy[n];
    }
}

TBusyWorld MakeBusy(Tmanager& m) {
    m.Phase = PhaseBattle;
    m.Stage = StagePlay;
    m.Side = SideLeft;
    m.Wind = 0.3;
    for (std::int32_t n = 0; n < 6; ++n) {
        m.AddExplosion(80 + 100 * n, 150);
        m.Explosions.back()->State = 2 * n;
    }
    for (std::int32_t n = 0; n < 60; ++n) {
        m.AddSmoke(60 + 10 * n, 120 - n % 7 * 5, 1, 1);
    }
    m.ThrowDirt(200, 150, 4.7, 3.1, 8, 250);
    m.ThrowDirt(500, 150, 4.7, 3.1, 8, 250);
    std::int32_t flying = 0;
    for (const auto& item : m.Grass) {
        if (flying < 50 && !item->Anchored) {
            item->State = 1;
            item->Heading = 4.5;
            item->Y = 100.0 + flying;
            ++flying;
        }
    }
    for (double x : {250.0, 450.0}) {
        auto shell = std::make_unique<TShell>();
        shell->X = shell->X0 = shell->PrevX = x;
        shell->Y = shell->Y0 = shell->PrevY = 60.0;
        shell->Angle = 1.0;
        shell->Speed = 10.0;
        shell->Alive = true;
        m.Shells.push_back(std::move(shell));
    }
    TBusyWorld busy;
    Snapshot(m.Shells, busy.Shells);
    Snapshot(m.Explosions, busy.Explosions);
    Snapshot(m.Smoke, busy.Smoke);
    Snapshot(m.Grass, busy.Grass);
    Snapshot(m.Wreck, busy.Wreck);
    return busy;
}

void BM_DrawFrameBusiest(benchmark::State& state) {
    auto manager = SizedManager();
    do {
        manager->NewGame();
    } while (manager->Clouds.size() < 5);
    TBusyWorld busy = MakeBusy(*manager);
    TBT target;
    target.SetSize(FrameWidth, FrameHeight);
    for (auto _ : state) {
        state.PauseTiming();
        Restore(manager->Shells, busy.Shells);
        Restore(manager->Explosions, busy.Explosions);
        Restore(manager->Smoke, busy.Smoke);
        Restore(manager->Grass, busy.Grass);
        Restore(manager->Wreck, busy.Wreck);
        state.ResumeTiming();
        manager->DrawFrame(target);
        benchmark::DoNotOptimize(target.Pixels.data());
    }
    state.counters["explosions"] = static_cast<double>(busy.Explosions.size());
    state.counters["smoke"] = static_cast<double>(busy.Smoke.size());
    state.counters["dirt"] = static_cast<double>(std::count_if(
        busy.Wreck.begin(), busy.Wreck.end(), [](const TParticle& p) { return p.State == 1; }));
    state.counters["grass"] = static_cast<double>(busy.Grass.size());
}
BENCHMARK(BM_DrawFrameBusiest);

// A running round, the player firing at every turn: heap allocations per frame beside the records
// of newly born explosions and smoke puffs, which are the only ones a frame should make.
void BM_AllocationsPerFrame(benchmark::State& state) {
    auto manager = SizedManager(2);
    TBT target;
    target.SetSize(FrameWidth, FrameHeight);
    std::int64_t frames = 0;
    std::int64_t all = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        manager->NewGame();
        manager->Player.BarrelAngle = 0.9;
        for (std::int32_t frame = 0; frame < 600; ++frame) {
            // Firing is input between frames, not part of one.
            manager->FireTankOnTurn();
            manager->Player.Health = 100;
            manager->Computer.Health = 100;
            std::int64_t before = Allocations.load();
            std::int64_t beforeRecords = ParticleAllocations.load();
            manager->DrawFrame(target);
            all += Allocations.load() - before;
            records += ParticleAllocations.load() - beforeRecords;
            ++frames;
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(all) / static_cast<double>(frames);
    state.counters["effect_records_per_frame"] =
        static_cast<double>(records) / static_cast<double>(frames);
    state.counters["other_allocs_per_frame"] =
        static_cast<double>(all - records) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    PrepareResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(ResourcesFolder);
    return 0;
}
