// assetpack.cpp: a pack the game needs, loaded with errors that name the file and count what it
// holds.
#include "graphics/assetpack.h"

#include "graphics/asseterror.h"
#include "graphics/packlist.h"

#include <string>

void LoadAssetPack(TPackListTBT& pack, const std::string& fileName, std::int32_t imagesNeeded) {
    LoadNamingFile(fileName, [&] { pack.LoadFromFile(fileName); });
    std::int32_t found = pack.Count();
    if (found < imagesNeeded) {
        throw EAssetError(fileName + " holds " + std::to_string(found) +
                          (found == 1 ? " image" : " images") + "; the game needs " +
                          std::to_string(imagesNeeded) + ".");
    }
}
