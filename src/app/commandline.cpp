// commandline.cpp: --help, --version and the refusal of every other argument.
#include "app/commandline.h"

#include <charconv>
#include <string_view>
#include <system_error>

namespace {

// Sorts the program's arguments into those answered as text with an exit code and those that start
// the game. AnswerCommandLine asks ReplayArgument and NetArgument first, and their success means
// there is nothing to answer; what neither accepts is help, version or a refusal. NetArgument
// sends every HOST[:PORT] through AddressArgument, which checks the port with PortNumber, and the
// lobby and STUN server texts take the same path, so one set of address rules holds for all. The
// parsers keep no state and report a fault through the caller's error string.
constexpr std::string_view Usage =
    "Usage: pellmore [--help | --version | --replay FILE | --play FILE | --host [PORT] |\n"
    "                 --join HOST[:PORT] | --watch HOST[:PORT] | --lobby SERVER[:PORT]]\n";

// Printed straight after Usage, which ends in a newline. The ports 47600 and 5222 are typed out
// here, so they must be changed along with DefaultMatchPort and DefaultLobbyPort.
constexpr std::string_view Help =
    "Pellmore, an artillery game: two tanks on a hilly landscape take ten-second turns.\n"
    "Without arguments the game starts on its settings panel. Settings (cfg.txt) and player\n"
    "profiles (profiles/) are kept beside the game, or in $XDG_DATA_HOME/pellmore\n"
    "(~/.local/share/pellmore) where the game's folder cannot be written.\n"
    "\n"
    "Every round played is kept in replays/ there, the last 20 of them.\n"
    "\n"
    "Keys:\n"
    "  Left, Right        drive backward, forward (on your turn)\n"
    "  Up, Down           turn the barrel\n"
    "  Space, keypad 0    fire (one shell per ten-second turn)\n"
    "  1, 2, 3, 4         choose a weapon, as a click on the weapon panel does\n"
    "  P, Pause           pause the battle and go on\n"
    "  F1                 the keys and the rules, in the game\n"
    "  Esc                back to the menu\n"
    "  R                  on a result screen: watch the round again (F: four times faster)\n"
    "  Ctrl+Plus, Ctrl+Minus, F11   window larger, smaller, full screen\n"
    "\n"
    "  --help          show this text and exit\n"
    "  --version       show the version and exit\n"
    "  --replay FILE   show the recorded round FILE at its own speed and exit at its end\n"
    "                  (Esc leaves it)\n"
    "  --play FILE     play the recorded round FILE again as the player: its input stands in\n"
    "                  for the keys and the mouse, the round counts in the player's profile\n"
    "                  and is kept in replays/ as a round played; the program exits at its end\n"
    "  --host [PORT]   wait for an opponent of a network match on PORT (47600 without it)\n"
    "  --join HOST[:PORT]  play a network match against the game waiting at HOST\n"
    "  --watch HOST[:PORT] watch the network match the game at HOST plays\n"
    "  --lobby SERVER[:PORT]  open the online lobby at SERVER (port 5222 without it) and sign\n"
    "                  in there under the player's name\n";

} // namespace

std::optional<int> AnswerCommandLine(std::span<const char* const> arguments, std::ostream& out,
                                     std::ostream& err) {
    if (arguments.empty() || ReplayArgument(arguments)) {
        return std::nullopt;
    }
    std::string netError;
    // Three outcomes: a well-formed option starts the game, a bad value fills netError, and
    // arguments that are no such option leave it empty and fall through. '--join a b' is of the
    // last kind: it has too many values, leaves netError empty and is refused below as an unknown
    // argument.
    if (NetArgument(arguments, netError)) {
        return std::nullopt;
    }
    if (!netError.empty()) {
        err << "pellmore: " << netError << "; try 'pellmore --help'\n";
        return 2;
    }
    const std::string_view first = arguments.front();
    if (arguments.size() == 1 && first == "--help") {
        out << Usage << Help;
        return 0;
    }
    if (arguments.size() == 1 && first == "--version") {
        out << "pellmore " << PELLMORE_VERSION << '\n';
        return 0;
    }
    // Unknown options and stray words alike: the game reads no files named on its command line.
    const std::string_view refused =
        first == "--help" || first == "--version" ? arguments[1] : first;
    err << "pellmore: unknown argument '" << refused << "'; try 'pellmore --help'\n";
    return 2;
}

std::optional<TReplayArgument> ReplayArgument(std::span<const char* const> arguments) {
    // A lone '--replay' without its FILE gives nothing here, so AnswerCommandLine refuses it by
    // name.
    if (arguments.size() != 2) {
        return std::nullopt;
    }
    const std::string_view option = arguments[0];
    if (option == "--replay") {
        return TReplayArgument{arguments[1], TReplayUse::Watch};
    }
    if (option == "--play") {
        return TReplayArgument{arguments[1], TReplayUse::Play};
    }
    return std::nullopt;
}

namespace {

// Accepts decimal digits alone. from_chars fails on empty text, a sign or a leading space, and on
// a number too large for unsigned; the end test turns away '80x', where parsing stops at the x.
// The range test comes before the narrowing cast, so 65536 is refused rather than becoming 0.
std::optional<std::uint16_t> PortNumber(std::string_view text) {
    unsigned port = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (fault != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

// Starts from the whole text as host with defaultPort and splits it only if there is a colon:
// 'box' keeps the default, 'box:80' gives host box and port 80, and 'box:' is refused for its
// empty port. option only words the error.
std::optional<TNetArgument> AddressArgument(TNetAction action, std::string_view option,
                                            std::string_view address, std::string& error,
                                            std::uint16_t defaultPort) {
    TNetArgument join{action, std::string(address), defaultPort};
    // The last colon parts the port from a name or an address of four numbers.
    if (const auto colon = address.rfind(':'); colon != std::string_view::npos) {
        const std::optional<std::uint16_t> port = PortNumber(address.substr(colon + 1));
        join.Host = address.substr(0, colon);
        if (!port) {
            error =
                "'" + std::string(option) + "' takes HOST or HOST:PORT with a port from 1 to 65535";
            return std::nullopt;
        }
        join.Port = *port;
    }
    // Reached with or without a port, so it catches both an empty text and ':80'.
    if (join.Host.empty()) {
        error = "'" + std::string(option) + "' needs the host";
        return std::nullopt;
    }
    return join;
}

} // namespace

std::optional<TNetArgument> NetArgument(std::span<const char* const> arguments,
                                        std::string& error) {
    const std::string_view option = arguments.empty() ? "" : arguments[0];
    if (option == "--host" && arguments.size() <= 2) {
        if (arguments.size() == 1) {
            // The defaults of TNetArgument are this very case: Host, no address, DefaultMatchPort.
            return TNetArgument{};
        }
        if (const std::optional<std::uint16_t> port = PortNumber(arguments[1])) {
            return TNetArgument{TNetAction::Host, {}, *port};
        }
        error = "'--host' takes a port from 1 to 65535";
        return std::nullopt;
    }
    TNetAction action = TNetAction::Join;
    if (option == "--watch") {
        action = TNetAction::Watch;
    } else if (option == "--lobby") {
        action = TNetAction::Lobby;
    } else if (option != "--join") {
        return std::nullopt;
    }
    if (arguments.size() == 2) {
        return AddressArgument(action, option, arguments[1], error,
                               action == TNetAction::Lobby ? DefaultLobbyPort : DefaultMatchPort);
    }
    // Only the missing value sets an error; with more than two arguments error stays as it was.
    if (arguments.size() == 1) {
        error = "'" + std::string(option) + "' needs the host";
    }
    return std::nullopt;
}

std::optional<TNetArgument> LobbyServerArgument(std::string_view text, std::string& error) {
    return AddressArgument(TNetAction::Lobby, "--lobby", text, error, DefaultLobbyPort);
}

// TNetAction has no value for a STUN server, so the result carries Lobby; only Host and Port say
// something about it.
std::optional<TNetArgument> StunServerArgument(std::string_view text, std::string& error) {
    return AddressArgument(TNetAction::Lobby, "stun_server", text, error, DefaultStunPort);
}
