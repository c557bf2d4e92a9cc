// help.h: THelpCard, the keys and the rules in short, in the player's language, drawn once into
// a picture that the screens lay over the title or a battle while the help is open.
#pragma once

#include "battle/battle.h"
#include "platform/bitmap.h"

class THelpCard {
public:
    // Needs the language selected and, for its text, a Qt GUI application (one is made when the
    // program has none).
    explicit THelpCard(const TRuleFacts& rules);
    THelpCard(const THelpCard&) = delete;
    THelpCard& operator=(const THelpCard&) = delete;

    // In the middle of the frame.
    void Draw(TBitmap& frame) const;
    const TBitmap& Picture() const { return FPicture; }

private:
    TBitmap FPicture;
};
