// cfg.cpp: fuzzing cfg.txt as the settings panel reads and rewrites it.
#include "app/settings.h"
#include "fuzz/harnesses.h"
#include "platform/inifile.h"

#include <cstdlib>
#include <string>

namespace {

// Saving drops these from a value, so that it stays one line; reading then drops the blanks and
// tabs that this may have brought to its ends.
std::string Saveable(std::string text) {
    std::erase_if(text, [](char c) { return c == '\0' || c == '\r' || c == '\n'; });
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

// Whatever the file held, the values saved are the values read back.
void FuzzCfg(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratchDir() + "cfg.txt";
    WriteFuzzFile(path, data, size);
    TSettingsState state(path);
    state.LoadSettings();
    if (!state.SaveSettings()) {
        return;
    }
    TSettingsState again(path);
    again.LoadSettings();
    const TSettings& saved = state.Values();
    const TSettings& read = again.Values();
    if (Saveable(saved.Name) != read.Name || saved.UseMusic != read.UseMusic ||
        saved.UseSound != read.UseSound || saved.ShowDebug != read.ShowDebug) {
        std::abort();
    }
    const TIniFile ini(path);
    ini.ReadInteger("Default", "USE_MUSIC", 0);
    ini.ReadString("other", "name", "");
}
