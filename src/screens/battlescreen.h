// battlescreen.h: TBattleScreen, the battle on the screen, and where its input comes from: the
// player here (or a recorded round standing in for the player), a recorded round watched on a
// battle of its own, or a network match's lock-step.
#pragma once

#include "battle/battle.h"
#include "screens/screen.h"

#include <cstdint>
#include <memory>
#include <span>

class TBattleScreen;
class TBitmap;
class TStandIn;
class TWatch;
struct TScreenContext;

class TBattleSource {
public:
    virtual ~TBattleSource() = default;

    virtual TBattleView View() const = 0;
    // The player's keys and clicks reach Act; a stand-in's round takes them and does nothing.
    virtual bool TakesInput() const { return true; }
    // P pauses the battle, and so does going to another window.
    virtual bool Pausable() const { return true; }
    // A key of the source's own, before the battle's keys; true when taken.
    virtual bool Key(std::uint16_t key) {
        (void)key;
        return false;
    }
    // A key or click as a battle action, Esc included, which may leave screen.
    virtual void Act(TBattleScreen& screen, const TReplayEvent& event) = 0;
    // Before the frame is drawn: recorded input, the end of the round; screen may be left here.
    virtual void Update(TBattleScreen& screen) = 0;
    // This composed frame's battle frames drawn into target, none while held; how many ran.
    virtual std::int32_t Frames(TBT& target, bool held) = 0;
    // The note at the bottom of the battle, if any.
    virtual bool HasNotes() const = 0;
    virtual void DrawNotes(TBitmap& bitmap) const = 0;
    // The live battle played here keeps its own picture and draws only what changed; a network
    // match's and a watched round's frames are drawn whole into the target Frames is given.
    virtual bool Keeps() const { return false; }
    virtual const TBT& Picture(const TBT& target) const { return target; }
    virtual std::span<const TRect> Changed() const { return {}; }
    // The network match's frames are run by this source, not by the screens' keeping of the link.
    virtual bool RunsNetwork() const { return false; }
    virtual bool IsWatch() const { return false; }
};

class TBattleScreen : public TScreen {
public:
    TBattleScreen(TScreenContext& ctx, std::unique_ptr<TBattleSource> source);

    TGameScreen Kind() const override { return gsBattle; }
    bool Key(std::uint16_t key) override;
    bool Click(std::int32_t x, std::int32_t y) override;
    void Update(bool held) override;
    void Draw(TScreenFrame& frame) override;
    void FocusLost() override;

    const TBattleSource& Source() const { return *FSource; }

private:
    TScreenContext& Ctx;
    std::unique_ptr<TBattleSource> FSource;
    bool Held = false;

    void Pause();
    // The one place where the battle's picture reaches the window's surface: only what changed
    // when the surface still holds the live battle's last kept frame, else all of it.
    void Present(TScreenFrame& frame);
};

// The live battle played here, by the player or by a stand-in: every action recorded, then
// applied; a single player's round ends on its result screen, a match's on the match's page.
class TPlayedRound : public TBattleSource {
public:
    explicit TPlayedRound(TScreenContext& ctx);
    TPlayedRound(TScreenContext& ctx, std::unique_ptr<TStandIn> standIn);
    ~TPlayedRound() override;

    TBattleView View() const override;
    bool TakesInput() const override { return StandIn == nullptr; }
    bool Pausable() const override { return StandIn == nullptr; }
    void Act(TBattleScreen& screen, const TReplayEvent& event) override;
    void Update(TBattleScreen& screen) override;
    std::int32_t Frames(TBT& target, bool held) override;
    bool HasNotes() const override;
    void DrawNotes(TBitmap& bitmap) const override;
    bool Keeps() const override { return true; }
    const TBT& Picture(const TBT& target) const override;
    std::span<const TRect> Changed() const override;

private:
    TScreenContext& Ctx;
    std::unique_ptr<TStandIn> StandIn;
    bool Left = false;

    // The round is over once the result banner has run out; the battle song goes on until the
    // player chooses a button. True when the screen was left.
    bool CheckOver(TBattleScreen& screen);
    void EndOfStandIn(bool left);
};

// A recorded round on a battle of its own: it counts nothing and records nothing.
class TWatchedRound : public TBattleSource {
public:
    // Battle frames per composed frame of a round watched fast.
    static constexpr std::int32_t FastFrames = 4;

    TWatchedRound(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd);
    ~TWatchedRound() override;

    TBattleView View() const override;
    bool Key(std::uint16_t key) override;
    void Act(TBattleScreen& screen, const TReplayEvent& event) override;
    void Update(TBattleScreen& screen) override;
    std::int32_t Frames(TBT& target, bool held) override;
    bool HasNotes() const override { return true; }
    void DrawNotes(TBitmap& bitmap) const override;
    bool IsWatch() const override { return true; }

private:
    TScreenContext& Ctx;
    std::unique_ptr<TWatch> Round;
    bool QuitAtEnd;
    bool Fast = false;

    void Stop(TBattleScreen& screen);
    // After the last recorded frame a finished round goes on to its result screen, on the frame
    // its banner ran out as when it was played; a round that was left goes back.
    void Finished(TBattleScreen& screen);
};

// The live battle of a network match, stepped by the lock-step, which the player's actions go to.
class TNetRound : public TBattleSource {
public:
    explicit TNetRound(TScreenContext& ctx) : Ctx(ctx) {}

    TBattleView View() const override;
    // A network match cannot wait for one of its two players.
    bool Pausable() const override { return false; }
    void Act(TBattleScreen& screen, const TReplayEvent& event) override;
    void Update(TBattleScreen& screen) override;
    std::int32_t Frames(TBT& target, bool held) override;
    bool HasNotes() const override;
    void DrawNotes(TBitmap& bitmap) const override;
    bool RunsNetwork() const override { return true; }

private:
    TScreenContext& Ctx;
};
