// layers.h: what lies over a screen without replacing it: the help card, the pause of a battle,
// and the hold on a result screen before the program ends.
#pragma once

#include "screens/screen.h"

#include <cstdint>

struct TScreenContext;

// F1 or Esc closes it, and so does a click anywhere; no other key acts while it is open, and the
// battle under it waits.
class THelpLayer : public TScreen {
public:
    explicit THelpLayer(TScreenContext& ctx) : Ctx(ctx) {}
    TGameScreen Kind() const override;
    bool Layer() const override { return true; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    bool Holds() const override { return true; }
    void Draw(TScreenFrame& frame) override;

private:
    TScreenContext& Ctx;
};

// A paused battle hears nothing but Esc, so its recording holds no input the round did not see;
// P goes on, F1 still opens the help.
class TPauseLayer : public TScreen {
public:
    TPauseLayer(TScreenContext& ctx, const TScreen& battle) : Ctx(ctx), Battle(battle) {}
    TGameScreen Kind() const override { return gsBattle; }
    bool Layer() const override { return true; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    bool Holds() const override { return true; }
    void Draw(TScreenFrame& frame) override;
    const TScreen* BoundTo() const override { return &Battle; }

private:
    TScreenContext& Ctx;
    const TScreen& Battle;
};

// After a round from the command line the result stays up a moment, deaf to input, before the
// program ends.
class TQuitHold : public TScreen {
public:
    TQuitHold(TScreenContext& ctx, std::int32_t frames) : Ctx(ctx), Left(frames) {}
    TGameScreen Kind() const override;
    bool Layer() const override { return true; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Update(bool held) override;
    void Draw(TScreenFrame& frame) override { (void)frame; }

private:
    TScreenContext& Ctx;
    std::int32_t Left;
};
