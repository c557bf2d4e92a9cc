// asseterror.cpp: the errors of a failed load told as what became of which file.
#include "graphics/asseterror.h"

#include "graphics/packstream.h"
#include "platform/memstream.h"

#include <filesystem>
#include <new>

void LoadNamingFile(const std::string& fileName, const std::function<void()>& load) {
    try {
        load();
    } catch (const EStreamError&) {
        // A file that ends before its own header says is there to read is damaged, not missing.
        bool present = std::filesystem::is_regular_file(fileName);
        throw EAssetError(fileName +
                          (present ? " is unreadable or damaged." : " is missing or unreadable."));
    } catch (const EDecompressionError&) {
        throw EAssetError(fileName + " is damaged.");
    } catch (const std::bad_alloc&) {
        // A damaged header or stream can ask for more memory than any machine holds.
        throw EAssetError(fileName + " is damaged.");
    } catch (const std::length_error&) {
        throw EAssetError(fileName + " is damaged.");
    }
}
