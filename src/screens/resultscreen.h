// resultscreen.h: TResultScreen, the round-won and game-over screens: what the round was worth,
// "Next round" and "Back", and R to watch the round again.
#pragma once

#include "screens/results.h"
#include "screens/screen.h"

struct TScreenContext;

class TResultScreen : public TScreen {
public:
    TResultScreen(TScreenContext& ctx, TGameScreen kind, TResultPage page)
        : Ctx(ctx), FKind(kind), Page(std::move(page)) {}

    TGameScreen Kind() const override { return FKind; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Draw(TScreenFrame& frame) override;

private:
    TScreenContext& Ctx;
    TGameScreen FKind;
    TResultPage Page;
};

// R on a page after a round: the round last recorded, watched over the page.
bool WatchAgain(TScreenContext& ctx, std::uint16_t key);
// The white page of a result screen with its buttons.
void DrawPageWithButtons(TScreenContext& ctx, TScreenFrame& frame, TGameScreen kind,
                         const TResultPage& page);
