// framing.h: messages on a byte stream: each one a 4-byte little-endian length, then its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The stream's bytes of one message: its length prefix and the message.
std::vector<std::uint8_t> FrameMessage(std::span<const std::uint8_t> message);

// Cuts a stream, fed in pieces of any size, back into its messages. A declared length above the
// limit is hostile: the reader stops for good, so no buffer ever grows past the limit.
class TFrameReader {
public:
    explicit TFrameReader(std::size_t maxMessage) : MaxMessage(maxMessage) {}

    enum class TResult { NeedMore, Message, TooLong };

    void Feed(std::span<const std::uint8_t> bytes);
    // The next whole message into message (replacing what it held), when one is there.
    TResult Next(std::vector<std::uint8_t>& message);
    // Feeds bytes and hands each whole message now there to take, in order; false once a
    // message announced is too long, after the messages before it.
    bool FeedAll(std::span<const std::uint8_t> bytes,
                 const std::function<void(std::vector<std::uint8_t>)>& take);

private:
    std::size_t MaxMessage;
    std::vector<std::uint8_t> Pending;
    std::size_t Pos = 0;
    bool Broken = false;
};
