// lobbymatch.h: the screens' side of the online lobby: signing in under the player's name,
// hosting and joining a game met there, and the hosted game's announcement kept true as its
// match starts and ends.
#pragma once

#include <cstdint>
#include <string>

struct TLobbyServer;
struct TScreenContext;

// The lobby of a server named as the player types it, SERVER or SERVER:PORT: the accounts on
// SERVER, its guests on guest.SERVER and the room lobby@rooms.SERVER (docs/online.md).
struct TLobbyAddress {
    std::string Server;
    std::uint16_t Port = 5222;
    std::string Nick; // the name shown there; empty: the player's own
};

// Signs out of any lobby before and signs in to this one as nick (empty: the player's name); the
// account is kept in the player's folder.
void OpenLobby(TScreenContext& ctx, const TLobbyServer& server, const std::string& room,
               const std::string& nick);
void OpenLobby(TScreenContext& ctx, const TLobbyAddress& address);
void CloseLobby(TScreenContext& ctx);
// Waits for an opponent on port, as HostMatch does, and announces the game in the lobby.
void HostOnline(TScreenContext& ctx, std::uint16_t port);
// Asks the host nick of an open game to play it; the match starts by itself on its answer.
void JoinOnline(TScreenContext& ctx, const std::string& nick);
// Asks the host nick of a running match to let this game watch it.
void WatchOnline(TScreenContext& ctx, const std::string& nick);
// Once a composed frame, after the network's step: the lobby's news, a match it arranged, and the
// hosted game's announcement.
void StepLobby(TScreenContext& ctx);
