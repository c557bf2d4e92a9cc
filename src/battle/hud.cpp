// hud.cpp: the battle's head-up text, the centre banners and the debug overlay.
#include "battle/hud.h"

#include "battle/geometry.h"
#include "battle/manager.h"
#include "graphics/fonts.h"
#include "platform/switches.h"

#include <string_view>

namespace {

// The overlay's text sits in 7-pixel cells, one row every 11 pixels from the bottom.
constexpr std::int32_t DebugRow = 11;

std::string Numbered(std::string_view label, std::int64_t value) {
    return std::string(label) + std::to_string(value);
}

// The overlay shows the codes themselves, as numbers.
template <typename TCode> std::int64_t Code(TCode code) {
    return static_cast<std::int64_t>(code);
}

std::string RoundText(const Tmanager& m) {
    // The round counts from zero and is shown from one, so round 0 reads "round 1". It is widened
    // to 64 bits before the addition, which therefore cannot overflow.
    return Numbered("round ", std::int64_t{m.GameRound()} + 1);
}

// Fonts are absent in tools and tests that run the battle without a screen.
const TGLineFont* LineFontOf(const TBattleLinks& links, THudFont font) {
    return font == THudFont::Line ? links.LineFont : links.LineFont2;
}

// Draws one item in its font, or nothing at all when that font is absent. Align is ignored for the
// system font, so a caller that wants such text near the right edge must work out X itself, as
// DrawDebugInfo does.
void DrawItem(TBT& target, const TBattleLinks& links, const THudItem& item) {
    if (item.Font == THudFont::System) {
        if (links.SystemFont) {
            links.SystemFont->DrawText(target, item.X, item.Y, item.Text);
        }
        return;
    }
    const TGLineFont* font = LineFontOf(links, item.Font);
    if (!font) {
        return;
    }
    switch (item.Align) {
    case THudAlign::Left:
        font->DrawText(target, item.X, item.Y, item.Text);
        break;
    case THudAlign::Right:
        font->DrawTextRight(target, item.X, item.Y, item.Text);
        break;
    case THudAlign::Centre:
        font->DrawTextCentered(target, item.X, item.Y, item.Text);
        break;
    }
}

// Below the names and the round line, in LineFont2.
std::int32_t CountdownTop(std::int32_t lineHeight) {
    return lineHeight + 12;
}

// Zero without a font, so the rows below the line can still be worked out when nothing is drawn.
std::int32_t LineHeight(const TBattleLinks& links) {
    return links.LineFont ? links.LineFont->LineHeight : 0;
}

std::optional<THudItem> IntroBanner(const Tmanager& m) {
    if (m.Phase != PhaseIntro || m.Stage != StageIntroBanner || m.StageTimer <= 0) {
        return std::nullopt;
    }
    // Round 0 is announced as a new game; after it the number is one above GameRound, so 1 gives
    // "round 2".
    std::string text = m.GameRound() <= 0 ? std::string("New game") : RoundText(m);
    return THudItem{std::move(text), THudFont::Line, THudAlign::Centre, m.Width / 2, m.Height / 2};
}

// The turn banner and the countdown take turns: never both on one frame.
THudItem TurnBanner(const Tmanager& m, std::int32_t lineHeight) {
    const std::int32_t centre = m.Width / 2;
    // Whatever else happens in the battle phase falls through to the countdown, so unlike the
    // intro and result banners this one has no empty state.
    if (m.Phase == PhaseBattle && m.Stage == StageTurnBanner && m.StageTimer > 0) {
        return {m.SideName(m.Side) + " step up", THudFont::Line, THudAlign::Centre, centre,
                lineHeight + 8};
    }
    return {std::to_string(TurnCountdown(m.TurnTimer)), THudFont::Line2, THudAlign::Centre, centre,
            CountdownTop(lineHeight)};
}

std::optional<THudItem> ResultBanner(const Tmanager& m, std::int32_t lineHeight) {
    // Result and the timer decide whether a banner shows, Winner whose name it carries, so the two
    // have to agree once the phase is over.
    if (m.Phase != PhaseOver || (m.Result != StageLeftWon && m.Result != StageRightWon) ||
        m.StageTimer <= 0) {
        return std::nullopt;
    }
    // Outside a match, a winner other than WinnerLeft gives the fixed computer text instead of a
    // side's name.
    std::string text = m.Winner == WinnerLeft ? m.SideName(SideLeft) + " win!"
                       : m.IsMatch()          ? m.SideName(SideRight) + " win!"
                                              : std::string("Computer Win!");
    return THudItem{std::move(text), THudFont::Line, THudAlign::Centre, m.Width / 2,
                    lineHeight + 12};
}

bool DebugShown(const Tmanager& m) {
    return m.Links.Switches && m.Links.Switches->ShowDebug;
}

} // namespace

std::int32_t HudBottom(const TBattleLinks& links) {
    const std::int32_t line2 = links.LineFont2 ? links.LineFont2->LineHeight : 0;
    // With line heights of 20 and 16 this is 20 + 12 + 16 = 48; without fonts it is 12.
    return CountdownTop(LineHeight(links)) + line2;
}

std::int32_t TurnCountdown(std::int32_t turnTimer) {
    // Integer division holds each number for 36 frames: 359 down to 324 give 10, and 35 down to 0
    // give 1, so a running turn does not show 0.
    return turnTimer / 36 + 1;
}

// Reads the manager and changes nothing, so it needs neither a target nor fonts. A phase outside
// these three has no banner.
std::optional<THudItem> BannerItem(const Tmanager& manager, std::int32_t lineHeight) {
    switch (manager.Phase) {
    case PhaseIntro:
        return IntroBanner(manager);
    case PhaseBattle:
        return TurnBanner(manager, lineHeight);
    case PhaseOver:
        return ResultBanner(manager, lineHeight);
    default:
        return std::nullopt;
    }
}

// Runs among the layers, before the world's step, so its numbers describe the state those layers
// show; the head-up text and the banner are drawn after the step and belong to the next state.
void Tmanager::DrawDebugInfo(TBT& target) {
    if (!DebugShown(*this)) {
        return;
    }
    const double fps = Links.FrameRate ? Links.FrameRate() : 0.0;
    // Rows count upwards from the bottom edge: at a height of 480, row 1 starts at 469 and row 9
    // at 381.
    const auto row = [this](std::int32_t k) { return Height - DebugRow * k; };
    // Reserves n cells and a margin of 8 pixels: at a width of 640, column(8) is 576. The label
    // "fps: " takes 5 of those 8 cells and leaves 3 for digits.
    const auto column = [this](std::int32_t n) { return Width - 8 - 7 * n; };
    const THudItem lines[] = {
        {Numbered("fps: ", Round(fps)), THudFont::System, THudAlign::Left, column(8), row(1)},
        {Numbered("smoke: ", static_cast<std::int64_t>(Smoke.size())), THudFont::System,
         THudAlign::Left, column(10), row(2)},
        {Numbered("wreck: ", static_cast<std::int64_t>(Wreck.size())), THudFont::System,
         THudAlign::Left, column(10), row(3)},
        {Numbered("grass: ", static_cast<std::int64_t>(Grass.size())), THudFont::System,
         THudAlign::Left, column(10), row(4)},
        {Numbered("eax: ", Code(Phase)), THudFont::System, THudAlign::Left, column(8), row(8)},
        {Numbered("ebx: ", StageCode()), THudFont::System, THudAlign::Left, column(8), row(7)},
        {Numbered("ecx: ", StageTimer), THudFont::System, THudAlign::Left, column(8), row(6)},
        {Numbered("edx: ", SideCode()), THudFont::System, THudAlign::Left, column(8), row(5)},
        {Numbered("counter: ", TurnTimer), THudFont::System, THudAlign::Left, column(12), row(9)},
    };
    for (const THudItem& line : lines) {
        DrawItem(target, Links, line);
    }
}

void Tmanager::DrawHudText(TBT& target) {
    const std::int32_t lineHeight = LineHeight(Links);
    // During the intro the round is left to the centre banner.
    if (Phase != PhaseIntro) {
        DrawItem(target, Links,
                 {RoundText(*this), THudFont::Line, THudAlign::Centre, Width / 2, 4});
    }
    DrawItem(target, Links, {SideName(SideLeft), THudFont::Line, THudAlign::Left, 4, 4});
    DrawItem(
        target, Links,
        {Numbered("helth: ", Player.Health), THudFont::Line2, THudAlign::Left, 4, lineHeight + 6});
    // Right-aligned text ends at X, so Width - 4 mirrors the left side's margin of 4.
    DrawItem(target, Links, {SideName(SideRight), THudFont::Line, THudAlign::Right, Width - 4, 4});
    DrawItem(target, Links,
             {Numbered("helth: ", Computer.Health), THudFont::Line2, THudAlign::Right, Width - 4,
              lineHeight + 6});
}

// Comes last among the texts, so the banner lies over the head-up text and the aim.
void Tmanager::DrawBanner(TBT& target) {
    if (const std::optional<THudItem> banner = BannerItem(*this, LineHeight(Links))) {
        DrawItem(target, Links, *banner);
    }
}
