// lobby.cpp: fuzzing what another occupant of the lobby room sends: a payload read, and whatever
// the reader accepts must be the very text the writer makes of it; and a chat line made safe to
// show, which must stay within its bound and be left alone when cleaned again.
#include "fuzz/harnesses.h"
#include "net/lobbypayload.h"

#include <cstdlib>
#include <string>
#include <string_view>

void FuzzLobby(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TLobbyPayload payload;
    std::string error;
    if (DecodeLobbyPayload(text, payload, error)) {
        TLobbyPayload back;
        if (EncodeLobbyPayload(payload) != text || !DecodeLobbyPayload(text, back, error) ||
            !(back == payload)) {
            std::abort();
        }
    }
    const std::string shown = CleanChatLine(text);
    if (shown.size() > LobbyPayload::MaxChatLine || CleanChatLine(shown) != shown) {
        std::abort();
    }
}
