// netmessages.cpp: fuzzing what a network peer sends: the stream cut into messages, and each
// message decoded; whatever the decoder accepts must write back to bytes that read the same.
#include "fuzz/harnesses.h"
#include "net/protocol.h"
#include "platform/framing.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void CheckMessage(const std::vector<std::uint8_t>& bytes) {
    TMessage message;
    std::string error;
    if (!DecodeMessage(bytes, message, error)) {
        return;
    }
    const std::vector<std::uint8_t> again = EncodeMessage(message);
    TMessage back;
    if (again.size() > NetProtocol::MaxMessage || !DecodeMessage(again, back, error) ||
        back.index() != message.index() || EncodeMessage(back) != again) {
        std::abort();
    }
}

} // namespace

// The first byte is the size of the pieces the stream arrives in (0: all at once).
void FuzzNet(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return;
    }
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    const std::size_t piece = data[0] == 0 ? stream.size() + 1 : data[0];
    TFrameReader reader(NetProtocol::MaxMessage);
    std::vector<std::uint8_t> message;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        TFrameReader::TResult result;
        while ((result = reader.Next(message)) == TFrameReader::TResult::Message) {
            CheckMessage(message);
        }
        if (result == TFrameReader::TResult::TooLong) {
            return;
        }
    }
}
