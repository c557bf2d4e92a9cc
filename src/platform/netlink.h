// netlink.h: TNetLink, the game's one network connection: a host that takes one peer, or a joiner,
// exchanging length-prefixed messages over TCP, or over a link made across routers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class TNetEventKind : std::uint8_t {
    Connected,  // the peer is there: the host took it, or the joiner reached the host
    Message,    // Bytes holds one whole message
    Closed,     // the link is gone; Text says why
    Failed,     // connecting or listening did not work; Text says why
    TurnedAway, // a further peer tried to connect and was given the busy reply
    Candidate,  // a peer connected while the host waits: Candidate names it until it is chosen
    Refused     // a peer connected while the unfinished greetings were full, and was closed
};

// Why a link across routers found no way to its peer, as far as its end can tell.
enum class TLinkTrouble : std::uint8_t {
    None,
    NoPath,      // no path worked, though a relay was at hand
    NoRelay,     // no direct path, and no TURN relay is configured
    RelayRefused // no direct path, and the TURN server gave no relay (credentials, or silence)
};

struct TNetEvent {
    TNetEventKind Kind = TNetEventKind::Message;
    std::vector<std::uint8_t> Bytes;
    std::string Text;
    // 0 for the peer; otherwise the candidate a Message or Closed came from.
    std::int32_t Candidate = 0;
    // A Failed link across routers: why, as a code.
    TLinkTrouble Trouble = TLinkTrouble::None;
};

class TMessageLink;
class TAdoptedLinks;

class TNetLinkSockets;

// Owned by the window thread, whose Qt event loop moves the bytes, and made after the Qt
// application, whose loop its sockets join; nothing here blocks or waits.
// The game polls it once a frame. After Closed or Failed the link stays quiet until the next
// Listen or Connect.
class TNetLink {
public:
    // A peer announcing a message longer than maxMessage is hostile: the link closes.
    explicit TNetLink(std::size_t maxMessage);
    ~TNetLink();
    TNetLink(const TNetLink&) = delete;
    TNetLink& operator=(const TNetLink&) = delete;

    // Host: accepts one peer on every address of the machine; port 0 takes a free one. False
    // with the reason in error when the port cannot be had.
    bool Listen(std::uint16_t port, std::string& error);
    // The port listened on, or 0.
    std::uint16_t ListeningPort() const;
    // The message written to every further peer before it is closed.
    void SetBusyReply(std::span<const std::uint8_t> message);
    // Host: up to limit connections at once are candidates, which the game judges before one of
    // them becomes the peer, and which stay for as long as the game keeps them; further ones are
    // refused at once, and the port stays open when the peer goes. 0, the default, makes the
    // first connection the peer and gives every later one the busy reply.
    void SetCandidateLimit(std::size_t limit);
    // One message to a candidate; nothing when it is gone.
    void SendTo(std::int32_t candidate, std::span<const std::uint8_t> message);
    // Closes a candidate once the message, when not empty, is written; nothing more of it is
    // reported.
    void Dismiss(std::int32_t candidate, std::span<const std::uint8_t> message);
    // Bytes a candidate may have waiting to be written; one that has more is closed and reported
    // Closed. 0, the default, sets no limit.
    void SetSendLimit(std::size_t bytes);
    // The candidate becomes the peer, in place of any before it, with the bytes it sent after its
    // last whole message; the other candidates stay, and later connections become candidates.
    void Choose(std::int32_t candidate);
    // Host: the peer goes, without a word to it; the port and the candidates stay.
    void DropPeer();
    // Host: a link made another way (across routers, through the lobby) joins the candidates
    // once it is connected, and is judged like them; one that fails before is dropped unheard.
    void Adopt(std::unique_ptr<TMessageLink> link);
    // Joiner: connects to host:port; Connected or Failed follows in a later Poll.
    void Connect(const std::string& host, std::uint16_t port);
    // Joiner: the peer is reached over a link made another way, in place of a connection;
    // Connected or Failed follows from it.
    void Attach(std::unique_ptr<TMessageLink> link);
    // One message to the peer; nothing when there is none.
    void Send(std::span<const std::uint8_t> message);
    // What happened since the last call, in order.
    std::vector<TNetEvent> Poll();
    // Closes the connection and the listening port; nothing more is reported.
    void Close();

private:
    std::unique_ptr<TNetLinkSockets> Sockets;
    std::unique_ptr<TAdoptedLinks> Adopted;
};
