// lobbymatch.cpp: the online lobby on the screens.
#include "screens/lobbymatch.h"

#include "net/lobby.h"
#include "net/protocol.h"
#include "net/session.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/switches.h"
#include "profile/profile.h"
#include "screens/context.h"
#include "screens/netmatch.h"

#include <memory>

// Keeps at most one lobby in ctx.Play.Lobby, where null means not signed in and turns the other
// calls into no-ops. Opening closes the old lobby, builds a setup and signs in. Requests to join
// or watch only go out here; their outcome arrives through Poll in StepLobby, which hands the link
// to the network session in ctx.Play.Net. StepLobby also compares the announced game with that
// session and the current match, and so has to run regularly.
void OpenLobby(TScreenContext& ctx, const TLobbyServer& server, const std::string& room,
               const std::string& nick) {
    CloseLobby(ctx);
    const std::string& name = nick.empty() ? ctx.Profile.Name : nick;
    TLobbySetup setup{
        server, room, name, WritablePath("lobby.txt"), PELLMORE_VERSION, NetProtocol::Version, {}};
    if (const TSwitches* switches = ctx.Links.Switches) {
        setup.Ice.StunHost = switches->StunHost;
        setup.Ice.StunPort = switches->StunPort;
    }
    ctx.Play.Lobby = std::make_unique<TLobby>(std::move(setup));
    ctx.Play.Lobby->SignIn();
}

// Derives all the names from the one server name and leaves the rest to the overload above;
// without switches CaFile keeps its default.
void OpenLobby(TScreenContext& ctx, const TLobbyAddress& address) {
    TLobbyServer server;
    server.Host = address.Server;
    server.Port = address.Port;
    server.Domain = address.Server;
    server.GuestDomain = "guest." + address.Server;
    if (const TSwitches* switches = ctx.Links.Switches) {
        server.CaFile = switches->LobbyCa;
    }
    OpenLobby(ctx, server, "lobby@rooms." + address.Server, address.Nick);
}

void CloseLobby(TScreenContext& ctx) {
    if (ctx.Play.Lobby) {
        ctx.Play.Lobby->SignOut();
        ctx.Play.Lobby.reset();
    }
}

// The session is hosted before the game is announced, since StepLobby withdraws an announcement
// that has no hosting session behind it.
void HostOnline(TScreenContext& ctx, std::uint16_t port) {
    if (ctx.Play.Lobby) {
        HostMatch(ctx, port);
        ctx.Play.Lobby->Host();
    }
}

void JoinOnline(TScreenContext& ctx, const std::string& nick) {
    if (ctx.Play.Lobby) {
        ctx.Play.Lobby->Join(nick);
    }
}

void WatchOnline(TScreenContext& ctx, const std::string& nick) {
    if (ctx.Play.Lobby) {
        ctx.Play.Lobby->Watch(nick);
    }
}

void StepLobby(TScreenContext& ctx) {
    if (!ctx.Play.Lobby) {
        return;
    }
    TLobby& lobby = *ctx.Play.Lobby;
    // Watch is tested first, so the Host flag only matters for a match to be played.
    if (std::optional<TLobbyMatch> match = lobby.Poll(TickCount()); match && match->Watch) {
        WatchMatchOver(ctx, std::move(match->Link));
    } else if (match && !match->Host) {
        // A joiner hosts nothing meanwhile.
        lobby.Withdraw();
        JoinMatchOver(ctx, std::move(match->Link));
    } else if (match && ctx.Play.Net && ctx.Play.Net->IsHost()) {
        // The waiting session takes the link over and goes on; if it is no longer there, the link
        // is dropped with match.
        ctx.Play.Net->Adopt(std::move(match->Link));
    }
    if (!lobby.Hosting()) {
        return;
    }
    // The waiting game is the announced one: gone or given up, so is the announcement.
    if (!ctx.Play.Net || !ctx.Play.Net->IsHost()) {
        lobby.Withdraw();
    } else if (ctx.Play.Match) {
        // Repeated on each step for as long as the hosted match exists.
        lobby.SetGameState(TGameState::Running);
    }
}
