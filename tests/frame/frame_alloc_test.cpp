// frame_alloc_test.cpp: a steady frame of any screen takes nothing from the heap, counted by
// replacing the allocation functions of this test program.
#include "battle/battle.h"
#include "battle/replayround.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "screens/game.h"
#include "tests/support/endround.h"
#include "tests/support/tempappdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>

namespace {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};
std::atomic<long> AllocatedBytes{0};
// Only the thread that composes the frames is counted: the music's render thread and the audio
// library's mixer work beside it, not in its frame.
thread_local bool FrameThread = false;

void Count(std::size_t size) {
    if (FrameThread && Counting.load(std::memory_order_relaxed)) {
        Allocations.fetch_add(1, std::memory_order_relaxed);
        AllocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    }
}

} // namespace

// Qt's own buffers come from malloc, the game's from operator new: both are counted. The sanitizer
// build keeps its own malloc, so there only operator new is seen.
#ifndef __SANITIZE_ADDRESS__
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) {
    Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    Count(size);
    return __libc_realloc(block, size);
}
}
#define PLAIN_ALLOC(size) std::malloc(size)
#else
#define PLAIN_ALLOC(size) (Count(size), std::malloc(size))
#endif

void* operator new(std::size_t size) {
    if (void* block = PLAIN_ALLOC(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t align) {
    Count(size);
    const auto alignment = static_cast<std::size_t>(align);
    if (void* block =
            std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) {
        return block;
    }
    throw std::bad_alloc();
}

// The library's temporary buffers (std::stable_sort) come from the nothrow forms; where they are
// not replaced here the sanitizer's own would take them, and free would not match.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return PLAIN_ALLOC(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    Count(size);
    const auto alignment = static_cast<std::size_t>(align);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}

// GCC pairs the free below with the new it inlines into the same test and takes the replacement
// operators for a mismatch; they are a matched pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
#pragma GCC diagnostic pop

namespace {

constexpr int ColumnX = 342;
constexpr int GameY = 120;
constexpr int RecordsY = 160;
constexpr int WarmFrames = 3;
constexpr int CountedFrames = 36;

class FrameAllocations : public testing::Test {
public:
    void SetUp() override {
        const std::filesystem::path dir = PELLMORE_GAME_DIR;
        ASSERT_TRUE(std::filesystem::exists(dir / "fonts.txt")) << dir;
        // The rounds played to their ends are counted and recorded: not in the build's folder.
        Temp.LinkAssets(dir);
        Game = std::make_unique<TGame>();
    }

    void Compose() { Game->Compose(Surface.Canvas()); }

    // Ends the battle's round with the banner run out and shows the screen that follows.
    void EndBattle(TWinner winner) {
        EndRound(*Game, Surface.Canvas(), winner);
        Compose();
    }

    TTempAppDir Temp;
    std::unique_ptr<TGame> Game;
    TBitmap Surface{684, 320, TPixelFormat::Bits32};
};

TEST_F(FrameAllocations, NoneInASteadyFrameOfAnyScreen) {
    FrameThread = true;
    const struct {
        const char* Name;
        TGameScreen Screen;
        std::function<void(FrameAllocations&)> Reach;
    } cases[] = {
        {"title", gsMenu, [](FrameAllocations&) {}},
        {"battle", gsBattle, [](FrameAllocations& t) { t.Game->Click(ColumnX, GameY); }},
        {"records", gsRecords, [](FrameAllocations& t) { t.Game->Click(ColumnX, RecordsY); }},
        {"game over", gsGameOver,
         [](FrameAllocations& t) {
             t.Game->Click(ColumnX, GameY);
             t.EndBattle(WinnerRight);
         }},
        {"round won", gsRoundWon,
         [](FrameAllocations& t) {
             t.Game->Click(ColumnX, GameY);
             t.EndBattle(WinnerLeft);
         }},
    };
    for (const auto& c : cases) {
        Game->KeyDown(27);
        Game->KeyDown(27);
        ASSERT_EQ(Game->CurrentScreen(), gsMenu) << c.Name;
        c.Reach(*this);
        ASSERT_EQ(Game->CurrentScreen(), c.Screen) << c.Name;
        for (int i = 0; i < WarmFrames; ++i) {
            Compose();
        }
        Allocations = 0;
        AllocatedBytes = 0;
        Counting = true;
        for (int i = 0; i < CountedFrames; ++i) {
            Compose();
        }
        Counting = false;
        const double perFrame = double(Allocations) / CountedFrames;
        const double bytesPerFrame = double(AllocatedBytes) / CountedFrames;
        std::printf("%-10s %6.1f allocations, %8.0f bytes per frame\n", c.Name, perFrame,
                    bytesPerFrame);
        EXPECT_EQ(Allocations, 0) << c.Name;
    }
}

// A match round as the network plays it: each frame recorded with its input and compared by its
// state hash. No shot is fired: a shell and what it sets off are records of their own.
TEST(MatchFrameAllocations, NoneInARecordedFrameWithItsHash) {
    FrameThread = true;
    TBattle battle(LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt"), {}, 684, 320);
    battle.StartMatch(11);
    battle.SetNames("Mira", "Oleg");
    TReplayRecorder recorder;
    recorder.Begin(battle);
    TBT frame;
    frame.SetSize(684, 320);
    std::uint64_t hashes = 0;
    Allocations = 0;
    for (int i = 0; i < 400; ++i) {
        Counting = i >= WarmFrames;
        const TBattleView view = battle.View();
        if (view.Playing(view.Side)) {
            recorder.Apply(battle, {raUp});
        }
        recorder.Frame(battle, &frame);
        hashes ^= battle.Hash();
    }
    Counting = false;
    EXPECT_NE(hashes, 0u);
    EXPECT_EQ(recorder.FrameHashes().size(), 400u);
    EXPECT_EQ(Allocations, 0);
}

} // namespace
