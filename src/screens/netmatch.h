// netmatch.h: the screens' side of a network match: hosting and joining from the dialog, the
// match's start and rounds on the session's lock-step, and how it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TMessageLink;
class TScreen;
struct TScreenContext;

// Either ends what the last one began; the match starts by itself once connected.
void HostMatch(TScreenContext& ctx, std::uint16_t port);
void JoinMatch(TScreenContext& ctx, const std::string& host, std::uint16_t port);
// Joins over a link the lobby made across routers.
void JoinMatchOver(TScreenContext& ctx, std::unique_ptr<TMessageLink> link);
void WatchMatchOver(TScreenContext& ctx, std::unique_ptr<TMessageLink> link);
void WatchMatch(TScreenContext& ctx, const std::string& host, std::uint16_t port);
// The player gave up waiting or connecting, or left the match.
void CancelNetwork(TScreenContext& ctx);
// Waiting for an opponent, connecting or greeting.
bool NetworkBusy(const TScreenContext& ctx);
// What the dialog says, in the player's language: how it goes, or how the last match ended.
std::string NetworkStatus(const TScreenContext& ctx);
// Once a composed frame before anything else: the battle screen runs the match's frames itself,
// every other screen keeps the link; the match starts and ends here.
void StepNetwork(TScreenContext& ctx);
// The lines the network lays over the battle, or over the match page when page is set: that this
// game only watches, that the opponent's link is gone and how long the match waits, and on the
// page how many watch. Empty when there is nothing to say.
std::vector<std::string> NetworkNotes(const TScreenContext& ctx, bool page);
// Joiner: the host's next round once it has come, in place of page.
void JoinNetRound(TScreenContext& ctx, const TScreen& page);
