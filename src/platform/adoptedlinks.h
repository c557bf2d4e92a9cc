// adoptedlinks.h: TAdoptedLinks, the links of another kind (ICE streams across routers) that the
// network link carries beside its TCP sockets, under the same candidates and peer.
#pragma once

#include "platform/messagelink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Owned by TNetLink. Adopted links are the host's candidates under negative ids, so they never
// meet a socket's; an attached link is the joiner's peer.
class TAdoptedLinks {
public:
    void Adopt(std::unique_ptr<TMessageLink> link);
    void Attach(std::unique_ptr<TMessageLink> link);
    static bool Owns(std::int32_t candidate) { return candidate < 0; }
    // A candidate with more bytes than this waiting to leave is closed; 0 sets no limit.
    void SetSendLimit(std::size_t bytes) { SendLimit = bytes; }
    void SendTo(std::int32_t candidate, std::span<const std::uint8_t> message);
    void Dismiss(std::int32_t candidate, std::span<const std::uint8_t> message);
    // The candidate becomes the peer, in place of any adopted peer before it.
    void Choose(std::int32_t candidate);
    bool HasPeer() const { return Peer != nullptr; }
    void Send(std::span<const std::uint8_t> message);
    void DropPeer();
    // What the links reported since the last call, appended to events.
    void Poll(std::vector<TNetEvent>& events);
    void Close();

private:
    struct TAdopted {
        std::int32_t Id = 0;
        std::unique_ptr<TMessageLink> Link;
        // Reported as a candidate: from then on its end is reported too.
        bool Heard = false;
    };
    std::vector<TAdopted> Candidates;
    std::unique_ptr<TMessageLink> Peer;
    std::int32_t LastId = 0;
    std::size_t SendLimit = 0;
    // Candidates closed for not reading, to be reported.
    std::vector<TNetEvent> Dropped;

    TAdopted* Find(std::int32_t candidate);
    void PollCandidate(TAdopted& adopted, std::vector<TNetEvent>& events);
    void PollPeer(std::vector<TNetEvent>& events);
};
