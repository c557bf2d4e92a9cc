// tempfolder.h: TTempFolder, a fresh folder of its own for one test, removed with everything in it
// when the test is done.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellmore-XXXXXX").string();
        // mkdtemp picks a name nobody else holds, so parallel test processes never share one.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        }
        Folder = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }
    // name inside the folder, as a string for the game's file operations.
    std::string File(const std::string& name) const { return (Folder / name).string(); }
    // The whole of a file inside the folder, as bytes in a string; a missing file reads as "".
    void WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(Folder / name, std::ios::binary) << text;
    }
    std::string ReadText(const std::string& name) const {
        std::ifstream file(Folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The folder with a trailing '/', the form AppDir takes.
    std::string AsAppDir() const { return Folder.string() + "/"; }

private:
    std::filesystem::path Folder;
};
