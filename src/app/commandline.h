// commandline.h: the few arguments the program answers without opening a window.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

// Answers --help and --version on out and refuses anything else on err, returning the exit code;
// without arguments, with --replay FILE or --play FILE, or with a well-formed --host, --join,
// --watch or --lobby, there is nothing to answer and the game starts.
std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err);
// What the game does with a recorded round named on its command line: shows it (--replay), or plays
// it as the player with the recorded input standing in for the keys and the mouse (--play).
enum class TReplayUse { Watch, Play };

struct TReplayArgument {
    std::string File;
    TReplayUse Use = TReplayUse::Watch;

    bool operator==(const TReplayArgument&) const = default;
};

// The round the game shows or plays instead of starting on its settings panel.
std::optional<TReplayArgument> ReplayArgument(std::span<const char* const> arguments);

// A network match named on the command line: wait for an opponent on a port of this machine, join
// one at Host, or watch the match played there.
inline constexpr std::uint16_t DefaultMatchPort = 47600;
// An online lobby's server, as XMPP clients reach it.
inline constexpr std::uint16_t DefaultLobbyPort = 5222;

// Lobby: open the online lobby at Host and sign in there.
enum class TNetAction : std::uint8_t { Host, Join, Watch, Lobby };

struct TNetArgument {
    TNetAction Action = TNetAction::Host;
    std::string Host; // joining or watching, or the lobby's server
    std::uint16_t Port = DefaultMatchPort;

    bool operator==(const TNetArgument&) const = default;
};

// --host [PORT], --join HOST[:PORT], --watch HOST[:PORT] or --lobby SERVER[:PORT]; nothing for any
// other arguments. error gets one line when the option is there but its value is not a port from 1
// to 65535 or a host.
std::optional<TNetArgument> NetArgument(std::span<const char* const> arguments, std::string& error);
// The lobby's server as typed in the lobby dialog, SERVER or SERVER:PORT, as --lobby takes it.
std::optional<TNetArgument> LobbyServerArgument(std::string_view text, std::string& error);
// A STUN server as cfg.txt names it, HOST or HOST:PORT.
inline constexpr std::uint16_t DefaultStunPort = 3478;
std::optional<TNetArgument> StunServerArgument(std::string_view text, std::string& error);
