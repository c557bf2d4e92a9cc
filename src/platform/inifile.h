// inifile.h: TIniFile, an INI file edited in place: sections of key=value lines whose other keys,
// sections, comments and order all survive a save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Section and key names match without regard to ASCII letter case; values are the bytes between
// the first '=' and the end of the line, blanks and tabs around them dropped. Bytes are kept as
// they are: the file holds the game's Windows-1251 text.
class TIniFile {
public:
    // A settings file has no business being larger; a larger file is not read.
    static constexpr std::size_t MaxBytes = 1 << 20;

    // Reads the file at once; a missing file reads as empty.
    explicit TIniFile(std::string path);

    // False when the file is there but could not be read (no right to read it, too large): every
    // value then reads as its default, and UpdateFile never replaces what it did not see.
    bool Readable() const { return !FUnreadable; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // A value that is not a whole decimal number in the int32 range gives fallback.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t fallback) const;
    // Replaces the first such key of the first such section, or adds the key at the end of the
    // section, or the section at the end of the file. Line breaks and NULs are dropped from
    // value, so that it cannot become lines of its own.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Writes the file, replacing it whole; false when it could not be written.
    bool UpdateFile() const;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    std::vector<std::string> Lines;
    std::string LineEnd = "\n";
    bool FUnreadable = false;

    void Read();
    // Lines [begin, end) of the first section of that name; begin == end == npos when missing.
    void FindSection(const std::string& section, std::size_t& begin, std::size_t& end) const;
    std::size_t FindKey(const std::string& section, const std::string& key) const;
};
