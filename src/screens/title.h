// title.h: TTitleScreen, the bottom of the stack: the title picture and its buttons, and the note
// on how the last network match ended; TRecordsScreen, the "Top 10" table over it.
#pragma once

#include "screens/screen.h"

struct TScreenContext;

class TTitleScreen : public TScreen {
public:
    explicit TTitleScreen(TScreenContext& ctx) : Ctx(ctx) {}
    TGameScreen Kind() const override { return gsMenu; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Draw(TScreenFrame& frame) override;

private:
    TScreenContext& Ctx;
};

class TRecordsScreen : public TScreen {
public:
    explicit TRecordsScreen(TScreenContext& ctx) : Ctx(ctx) {}
    TGameScreen Kind() const override { return gsRecords; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Draw(TScreenFrame& frame) override;

private:
    TScreenContext& Ctx;
};
