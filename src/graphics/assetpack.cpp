// assetpack.cpp: the loaders raise stream and decompression errors without saying which file;
// the player needs to know which one to restore.
#include "graphics/assetpack.h"

#include "graphics/asseterror.h"
#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "platform/memstream.h"

#include <filesystem>
#include <new>
#include <stdexcept>

void LoadAssetPack(TPackListTBT& pack, const std::string& fileName, std::int32_t imagesNeeded) {
    try {
        pack.LoadFromFile(fileName);
    } catch (const EStreamError&) {
        // A pack that ends before its directory says is there to read is damaged, not missing.
        bool present = std::filesystem::is_regular_file(fileName);
        throw EAssetError(fileName +
                          (present ? " is unreadable or damaged." : " is missing or unreadable."));
    } catch (const EDecompressionError&) {
        throw EAssetError(fileName + " is damaged.");
    } catch (const std::bad_alloc&) {
        // A damaged header or stream can ask for more pixels than any machine holds.
        throw EAssetError(fileName + " is damaged.");
    } catch (const std::length_error&) {
        throw EAssetError(fileName + " is damaged.");
    }
    std::int32_t found = pack.Count();
    if (found < imagesNeeded) {
        throw EAssetError(fileName + " holds " + std::to_string(found) +
                          (found == 1 ? " image" : " images") + "; the game needs " +
                          std::to_string(imagesNeeded) + ".");
    }
}
