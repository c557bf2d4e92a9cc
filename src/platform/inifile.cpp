// inifile.cpp: reading, editing and writing INI files line by line.
#include "platform/inifile.h"

#include "platform/atomicfile.h"
#include "platform/fileread.h"

#include <cerrno>
#include <charconv>
#include <string_view>

#include <sys/stat.h>

namespace {

// Keeps the file as a list of raw lines, filled once by the constructor, and parses a line afresh
// whenever a lookup passes it. FindSection narrows a search to a range of lines, FindKey finds the
// key inside that range, and both the reads and WriteString build on the two. A write changes
// Lines alone; only UpdateFile touches the disk, and it refuses after a failed Read.
constexpr std::size_t None = std::string::npos;

// The result is a view into the caller's text, so it must not outlive it. Text of blanks and tabs
// alone gives an empty view.
std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == None) {
        return {};
    }
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded (65 + 32 gives 97, 'a'), so bytes above 127 must match exactly
        // and the locale plays no part.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a section header line, or false when the line is none.
bool SectionName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return false;
    }
    line.remove_prefix(1);
    // Without a closing bracket find gives npos and substr takes the rest, so "[Game" still names
    // Game.
    name = Trim(line.substr(0, line.find(']')));
    return true;
}

bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    // Splitting at the first '=' lets a value hold more of them: "a=b=c" gives key "a" and value
    // "b=c".
    std::size_t equals = line.find('=');
    if (equals == None) {
        return false;
    }
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

std::string OneLine(const std::string& value) {
    std::string clean;
    for (char c : value) {
        if (c != '\r' && c != '\n' && c != '\0') {
            clean += c;
        }
    }
    return clean;
}

} // namespace

TIniFile::TIniFile(std::string path) : FPath(std::move(path)) {
    Read();
}

void TIniFile::Read() {
    // A folder or a pipe in the file's place holds no settings to lose: it reads as empty, and a
    // save then fails.
    struct stat info {};
    // Any other stat failure, such as a folder without access, goes on to the read below, so that
    // it counts as unreadable and not as empty.
    if (::stat(FPath.c_str(), &info) == 0 ? !S_ISREG(info.st_mode) : errno == ENOENT) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    // One byte over the limit is asked for, so that a file that is too large shows by its size.
    if (!ReadFileAtMost(FPath, MaxBytes + 1, bytes) || bytes.size() > MaxBytes) {
        FUnreadable = true;
        return;
    }
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == None ? None : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            // A single CRLF line is enough to have UpdateFile end every line that way.
            LineEnd = "\r\n";
        }
        Lines.push_back(std::move(line));
        // A last line without a line feed is still kept, and a final line feed adds no empty line
        // after it.
        start = end == None ? text.size() : end + 1;
    }
}

void TIniFile::FindSection(const std::string& section, std::size_t& begin, std::size_t& end) const {
    begin = end = None;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        std::string_view name;
        if (!SectionName(Lines[i], name)) {
            continue;
        }
        // Any next header ends the section, even one of the same name, so keys in a repeated
        // section are not found.
        if (begin != None) {
            end = i;
            return;
        }
        if (SameName(name, section)) {
            begin = i + 1;
        }
    }
    if (begin != None) {
        end = Lines.size();
    }
}

std::size_t TIniFile::FindKey(const std::string& section, const std::string& key) const {
    std::size_t begin = 0;
    std::size_t end = 0;
    FindSection(section, begin, end);
    // For a missing section both bounds are npos and the loop does not run.
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view name;
        std::string_view value;
        if (KeyValue(Lines[i], name, value) && SameName(name, key)) {
            return i;
        }
    }
    return None;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) const {
    std::size_t line = FindKey(section, key);
    std::string_view name;
    std::string_view value;
    if (line == None || !KeyValue(Lines[line], name, value)) {
        return fallback;
    }
    return std::string(value);
}

std::int32_t TIniFile::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t fallback) const {
    // A missing key comes back as empty text, which the check below turns into fallback.
    std::string text = ReadString(section, key, "");
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int32_t value = 0;
    // from_chars takes no leading plus, hence the step above. It must also stop at the very end:
    // "12px" parses 12 but leaves "px", so fallback is returned.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    std::string line = OneLine(key) + "=" + OneLine(value);
    std::size_t found = FindKey(section, key);
    if (found != None) {
        Lines[found] = std::move(line);
        return;
    }
    std::size_t begin = 0;
    std::size_t end = 0;
    FindSection(section, begin, end);
    if (begin == None) {
        Lines.push_back("[" + OneLine(section) + "]");
        Lines.push_back(std::move(line));
        return;
    }
    // After the section's last line with text, so that blank lines keep separating sections.
    while (end > begin && Trim(Lines[end - 1]).empty()) {
        --end;
    }
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(end), std::move(line));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::UpdateFile() const {
    if (FUnreadable) {
        return false;
    }
    std::string text;
    for (const std::string& line : Lines) {
        text += line;
        text += LineEnd;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return WriteFileAtomically(FPath, {bytes, text.size()});
}
