// fontlinks.h: the game's fonts and battle artwork from the forged assets, as a headless battle's
// links: where the weapon panel lies, and so what a recorded click selects, follows the fonts.
#pragma once

#include "battle/battle.h"
#include "battle/links.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
#include "platform/appdir.h"

#include <memory>

// Links point into the object itself: made in place, never copied.
struct TGameFontLinks {
    TGSystemFont System;
    TGLineFont Line;
    TGLineFont Line2;
    TBattleLinks Links;
    std::shared_ptr<const TBattleArt> Art;

    TGameFontLinks() {
        AppDir = PELLMORE_GAME_DIR "/";
        TPackListTBT pack;
        TBT logo;
        LoadGameFonts(pack, AppPath(FontsFile), System, Line, Line2, logo);
        Links.SystemFont = &System;
        Links.LineFont = &Line;
        Links.LineFont2 = &Line2;
        Art = LoadBattleArt(AppPath(ResourceFile));
    }
    TGameFontLinks(const TGameFontLinks&) = delete;
    TGameFontLinks& operator=(const TGameFontLinks&) = delete;
};
