// messagelink.h: TMessageLink, what a network match needs of its link to the peer, whichever way
// it was made: a TCP connection (TNetLink) or an ICE stream across routers (TIceLink).
#pragma once

#include "platform/netlink.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Messages to and from one peer once the link is made; how it is made (listening, connecting,
// exchanging candidates) belongs to each kind of link. Connected, Message, Closed and Failed are
// the events every link reports.
class TMessageLink {
public:
    virtual ~TMessageLink() = default;
    // One message to the peer; nothing when there is none.
    virtual void Send(std::span<const std::uint8_t> message) = 0;
    // Bytes taken by Send that have not left yet.
    virtual std::size_t Waiting() const = 0;
    // What happened since the last call, in order.
    virtual std::vector<TNetEvent> Poll() = 0;
    // Ends the link; nothing more is reported.
    virtual void Close() = 0;

protected:
    TMessageLink() = default;
    TMessageLink(const TMessageLink&) = default;
    TMessageLink& operator=(const TMessageLink&) = default;
};
