// icons.cpp: the desktop icon in the hicolor theme's sizes, for installing the game.
#include "tools/forge/art.h"
#include "tools/forge/forge.h"

#include "platform/guiapp.h"

#include <filesystem>
#include <stdexcept>

// Renders the icon separately for each size instead of scaling one picture, and saves it as a PNG
// in that size's apps folder, which is created if needed.
void ForgeIcons(const std::string& dir, const std::string& name) {
    MakeGuiApplicationIfMissing();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder =
            std::filesystem::path(dir) / "hicolor" / sizeName / "apps";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / (name + ".png")).string();
        // save reports failure only through its result; the exception stops at the first failure
        // and leaves the sizes already written.
        if (!AppIcon(size).save(QString::fromStdString(file), "PNG")) {
            throw std::runtime_error("cannot write " + file);
        }
    }
}
