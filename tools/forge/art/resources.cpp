// resources.cpp: resource.txt, the pictures of the battle in the order of the asset catalogue.
#include "graphics/gamefiles.h"
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"
#include "tools/forge/forge.h"

#include "platform/guiapp.h"

#include <vector>

// Collects the battle pictures in one list and writes them as a pack. A picture's position in the
// list is the index by which it is later fetched, so adding, removing or moving one shifts those
// after it.
void ForgeResources(const std::string& dir) {
    MakeGuiApplicationIfMissing();
    std::vector<QImage> pictures = {GroundTexture(), DaySky(), DuskSky(), OvercastSkyTile()};
    for (int kind = 0; kind < Asset::GrassCount + Asset::PlantCount; ++kind) {
        pictures.push_back(Flora(kind));
    }
    pictures.push_back(Barrel(true));
    pictures.push_back(Barrel(false));
    pictures.push_back(Hull(true));
    pictures.push_back(Hull(false));
    pictures.push_back(Shell());
    for (int kind = 0; kind < Asset::CloudCount; ++kind) {
        pictures.push_back(Cloud(kind));
    }
    for (int weapon = 0; weapon < Asset::WeaponCount; ++weapon) {
        // Four pictures per weapon, side by side: counted from the first icon, weapon 2 in the
        // state isAvailable is at 2 * 4 + 2 = 10.
        for (Asset::TIconState state :
             {Asset::isLocked, Asset::isEmpty, Asset::isAvailable, Asset::isSelected}) {
            pictures.push_back(WeaponIcon(weapon, state));
        }
    }
    pictures.push_back(ExplosionStrip());
    pictures.push_back(SmokeStrip(false));
    pictures.push_back(SmokeStrip(true));
    WritePack(dir + ResourceFile, pictures, false);
}
