// rejoinnote.h: the joiner's note of the network match it plays, kept while the match runs, so that
// a game started again after its end (a crash, a closed window) goes back to that match when it
// joins the same address in time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct TRejoinNote {
    std::string Host;
    std::uint16_t Port = 0;
    // The match's secret from the joiner's first greeting.
    std::uint64_t Token = 0;

    bool operator==(const TRejoinNote&) const = default;
};

// Written when the joiner's match starts, readable by the player alone.
void KeepRejoinNote(const TRejoinNote& note);
// The note of a match at host and port, if there is one. An old one does no harm: a host that no
// longer holds that match takes the greeting as a new opponent's.
std::optional<TRejoinNote> RejoinNoteFor(const std::string& host, std::uint16_t port);
// The match is over, or this player left it: nothing to go back to.
void DropRejoinNote();
