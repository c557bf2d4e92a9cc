// help.cpp: the help card: a table of the keys, then the rules with each weapon's figures from
// the battle's own tables.
#include "screens/help.h"

#include "platform/canvas.h"
#include "platform/translation.h"
#include "screens/gamescreen.h"
#include "screens/notes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Paints the help card once, when THelpCard is built, into its own 32-bit picture; Draw afterwards
// only copies that picture onto a frame. The constructor keeps a running y that DrawHeading and
// DrawKeys take by reference and advance, so the order of the calls is the layout from top to
// bottom. The rules come as finished strings from RuleLines, filled with the figures of the
// TRuleFacts passed in. Nothing here wraps or clips a line or measures the total height, so a new
// row or a longer text has to fit the fixed card size.
constexpr std::int32_t CardWidth = 640;
constexpr std::int32_t CardHeight = 304;
constexpr std::int32_t Margin = 12;
constexpr std::int32_t ColumnGap = 16;
constexpr std::int32_t SectionGap = 4;

const char* const Context = "THelp";

struct TKeyRow {
    const char* Keys;
    const char* What;
};

// Both halves of a row are source texts that DrawKeys passes through Translate twice, once to
// measure and once to paint, so they stay untranslated here.
constexpr TKeyRow KeyRows[] = {
    {"Left, Right", "drive backward, forward (on your turn)"},
    {"Up, Down", "turn the barrel"},
    {"Space or keypad 0", "fire"},
    {"1, 2, 3, 4", "choose a weapon, as a click on its box does"},
    {"P or Pause", "pause the battle, and go on"},
    {"Esc", "back to the menu (a battle is given up)"},
    {"R after a round", "watch it again; F: four times faster"},
    {"Ctrl+Plus, Ctrl+Minus, F11", "window larger, smaller, full screen"},
};

std::vector<std::string> RuleLines(const TRuleFacts& rules) {
    std::vector<std::string> lines = {
        Translate(Context, "Turns last ten seconds. On yours: drive, aim and fire one shell."),
        Translate(Context, "The turn passes when your shell is gone, or when the time is up."),
        Translate(Context, "There is no power setting: each weapon has a fixed speed and damage."),
    };
    for (std::size_t w = 0; w < rules.Weapons.size(); ++w) {
        const TWeaponFacts& weapon = rules.Weapons[w];
        // Weapons count from zero but their keys from one: index 0 is shown as weapon 1.
        const std::int64_t key = static_cast<std::int64_t>(w) + 1;
        // The text takes whole numbers, so the speed is rounded to the nearest one, halves away
        // from zero: 7.5 shows as 8.
        const auto speed = static_cast<std::int64_t>(std::lround(weapon.ShellSpeed));
        // A first round of 1 or less means the weapon is there from the start, and %4 is left out;
        // a weapon with 3 reads "from round 3".
        lines.push_back(weapon.FirstRound <= 1
                            ? Translate(Context, "Weapon %1: speed %2, damage %3, never runs out",
                                        {key, speed, weapon.Damage})
                            : Translate(Context, "Weapon %1: speed %2, damage %3, from round %4",
                                        {key, speed, weapon.Damage, weapon.FirstRound}));
    }
    lines.push_back(Translate(Context, "A won round: %1 points. A lost round ends the game.",
                              {rules.PointsPerRound}));
    lines.push_back(Translate(Context, "Two players share these keys, each on their own turn; "
                                       "three won rounds take a match."));
    return lines;
}

// The second column starts after the widest keys of the player's language.
void DrawKeys(TCanvas& canvas, std::int32_t& y, std::int32_t lineHeight) {
    // All the keys are measured before anything is drawn, since the second column must be known
    // for the first row already.
    std::int32_t whatColumn = 0;
    for (const TKeyRow& row : KeyRows) {
        whatColumn = std::max(whatColumn, canvas.TextWidth(Translate(Context, row.Keys)));
    }
    // The keys themselves start at Margin, so it counts towards the column too: a widest text of
    // 150 puts the second column at 150 + 12 + 16 = 178.
    whatColumn += Margin + ColumnGap;
    for (const TKeyRow& row : KeyRows) {
        canvas.TextOut(Margin, y, Translate(Context, row.Keys));
        canvas.TextOut(whatColumn, y, Translate(Context, row.What));
        y += lineHeight;
    }
}

void DrawHeading(TCanvas& canvas, std::int32_t& y, std::int32_t lineHeight, const char* text) {
    canvas.FontColor = HeadingColour;
    canvas.TextOut(Margin, y, Translate(Context, text));
    // Back to black, because the rows drawn after a heading set no colour of their own.
    canvas.FontColor = 0x000000;
    y += lineHeight;
}

} // namespace

THelpCard::THelpCard(const TRuleFacts& rules)
    : FPicture(CardWidth, CardHeight, TPixelFormat::Bits32) {
    TCanvas& canvas = FPicture.Canvas();
    canvas.Rectangle(0, 0, CardWidth, CardHeight);
    const std::int32_t lineHeight = canvas.TextHeight("");
    // The title starts 8 pixels from the top, matching the 8 left under the closing line.
    std::int32_t y = Margin - 4;
    canvas.FontColor = HeadingColour;
    DrawCentredText(canvas, CardWidth / 2, y, Translate(Context, "How to play Pellmore"));
    y += lineHeight + SectionGap;
    DrawHeading(canvas, y, lineHeight, "Keys");
    DrawKeys(canvas, y, lineHeight);
    y += SectionGap;
    DrawHeading(canvas, y, lineHeight, "Rules");
    for (const std::string& line : RuleLines(rules)) {
        canvas.TextOut(Margin, y, line);
        y += lineHeight;
    }
    // Placed from the bottom edge and not from y, so it stays put however many rule lines there
    // are; its lower end is at 304 - 12 + 4 = 296.
    DrawCentredText(canvas, CardWidth / 2, CardHeight - Margin + 4 - lineHeight,
                    Translate(Context, "F1 or Esc: close the help; the battle waits meanwhile"));
}

void THelpCard::Draw(TBitmap& frame) const {
    frame.Canvas().Draw((GameFrameWidth - CardWidth) / 2, (GameFrameHeight - CardHeight) / 2,
                        FPicture);
}
