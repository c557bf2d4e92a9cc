// framing.cpp: the length-prefixed messages of the network link.
#include "platform/framing.h"

#include <utility>

namespace {

constexpr std::size_t PrefixBytes = 4;

} // namespace

std::vector<std::uint8_t> FrameMessage(std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> framed;
    framed.reserve(PrefixBytes + message.size());
    const auto length = static_cast<std::uint32_t>(message.size());
    for (std::size_t i = 0; i < PrefixBytes; ++i) {
        // Lowest byte first, whatever the machine's own byte order: a length of 300 (0x12C) goes
        // out as 2C 01 00 00.
        framed.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    framed.insert(framed.end(), message.begin(), message.end());
    return framed;
}

void TFrameReader::Feed(std::span<const std::uint8_t> bytes) {
    if (Broken) {
        return;
    }
    // What was read already is dropped before the buffer grows, so it holds only what is unread.
    if (Pos > 0) {
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Pos));
        Pos = 0;
    }
    Pending.insert(Pending.end(), bytes.begin(), bytes.end());
}

// NeedMore leaves Pos and message as they were, so after the next Feed the same prefix is simply
// read again.
TFrameReader::TResult TFrameReader::Next(std::vector<std::uint8_t>& message) {
    if (Broken) {
        return TResult::TooLong;
    }
    if (Pending.size() - Pos < PrefixBytes) {
        return TResult::NeedMore;
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < PrefixBytes; ++i) {
        length |= static_cast<std::size_t>(Pending[Pos + i]) << (8 * i);
    }
    // Tested before the body is waited for, so four bytes are enough to refuse a message. A length
    // equal to MaxMessage still passes.
    if (length > MaxMessage) {
        Broken = true;
        Pending.clear();
        Pos = 0;
        return TResult::TooLong;
    }
    // The prefix is known to be there, so the subtraction cannot wrap. A length of 0 passes at
    // once and gives an empty message.
    if (Pending.size() - Pos - PrefixBytes < length) {
        return TResult::NeedMore;
    }
    const auto first = Pending.begin() + static_cast<std::ptrdiff_t>(Pos + PrefixBytes);
    message.assign(first, first + static_cast<std::ptrdiff_t>(length));
    // Only the position moves; the bytes stay until the next Feed, so several messages in one
    // piece do not shift the buffer each time.
    Pos += PrefixBytes + length;
    return TResult::Message;
}

bool TFrameReader::FeedAll(std::span<const std::uint8_t> bytes,
                           const std::function<void(std::vector<std::uint8_t>)>& take) {
    Feed(bytes);
    std::vector<std::uint8_t> message;
    for (;;) {
        switch (Next(message)) {
        case TResult::NeedMore:
            return true;
        case TResult::Message:
            // The exchange moves the bytes out and leaves a fresh empty vector for the next turn.
            take(std::exchange(message, {}));
            break;
        case TResult::TooLong:
            return false;
        }
    }
}
