// matchpage.h: TMatchPageScreen, the page between a match's rounds and at its end: the score, R to
// watch the round again, Back; between rounds it runs out by itself and the next round starts.
#pragma once

#include "screens/results.h"
#include "screens/screen.h"

#include <cstdint>

struct TScreenContext;

class TMatchPageScreen : public TScreen {
public:
    // Frames the page between a match's rounds stays before the next round starts.
    static constexpr std::int32_t PageFrames = 108;

    // frames: how long it stays before the next round; with no match behind it (a match's
    // round watched from its recording) it stays.
    TMatchPageScreen(TScreenContext& ctx, TResultPage page, std::int32_t frames)
        : Ctx(ctx), Page(std::move(page)), Left(frames) {}

    TGameScreen Kind() const override { return gsMatch; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Update(bool held) override;
    void Draw(TScreenFrame& frame) override;

private:
    TScreenContext& Ctx;
    TResultPage Page;
    std::int32_t Left;
};
