// icedescriptions.cpp: fuzzing the ICE description a peer sends through the lobby: whatever the
// reader accepts must write back to text that reads the same.
#include "fuzz/harnesses.h"
#include "platform/icecandidate.h"

#include <cstdlib>
#include <string>
#include <string_view>

void FuzzIce(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TIceDescription description;
    std::string error;
    if (!ParseIceDescription(text, description, error)) {
        return;
    }
    TIceDescription back;
    if (!ParseIceDescription(FormatIceDescription(description), back, error) ||
        back != description) {
        std::abort();
    }
}
