// rejoinnote.cpp: the note as one line of text, "HOST PORT TOKEN", in the folder the game writes.
#include "screens/rejoinnote.h"

#include "platform/appdir.h"
#include "platform/atomicfile.h"
#include "platform/fileread.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A host name is at most 255 characters; the rest is two numbers.
constexpr std::size_t MaxNoteBytes = 320;

std::string NotePath() {
    return WritablePath("rejoin.txt");
}

} // namespace

void KeepRejoinNote(const TRejoinNote& note) {
    const std::string text =
        note.Host + ' ' + std::to_string(note.Port) + ' ' + std::to_string(note.Token) + '\n';
    const std::string path = NotePath();
    // The token lets its holder take this player's place: nobody else reads it.
    DropRejoinNote();
    if (WriteFileAtomically(path,
                            {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
        std::error_code error;
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, error);
    }
}

std::optional<TRejoinNote> RejoinNoteFor(const std::string& host, std::uint16_t port) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileAtMost(NotePath(), MaxNoteBytes, bytes)) {
        return std::nullopt;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    TRejoinNote note;
    if (!(in >> note.Host >> note.Port >> note.Token) || note.Host != host || note.Port != port ||
        note.Token == 0) {
        return std::nullopt;
    }
    return note;
}

void DropRejoinNote() {
    std::error_code error;
    fs::remove(NotePath(), error);
}
