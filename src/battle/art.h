// art.h: TBattleArt, every sprite set of the battle, built once from resource.txt by the sprite
// factory and only read afterwards.
#pragma once

#include "graphics/packlist.h"
#include "graphics/tbt.h"

#include <string>

class TBattleArt {
public:
    TPackListTBT Resources; // every image of resource.txt, in file order
    TPackListTBT PlayerHulls;
    TPackListTBT ComputerHulls;
    TPackListTBT GrassSprites;
    TPackListTBT PlantSprites;
    TPackListTBT CloudSprites;
    TPackListTBT WeaponIcons;
    TPackListTBT ExplosionFrames;
    TPackListTBT SmokeFrames;
    TBT ShellImage;
    TPackListTBT PlayerBarrels;
    TPackListTBT ComputerBarrels;

    // Loads resourceFile (the game's resource.txt) and builds every sprite set. Raises EAssetError
    // naming the file when it is missing, damaged or holds fewer than 44 images.
    explicit TBattleArt(const std::string& resourceFile);
};
