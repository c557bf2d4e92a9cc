#!/bin/sh
# online.sh: the online lobby across a small internet of network namespaces (internet.sh): three
# homes behind their routers, the first two ordinary, the third strict, and the lobby's Prosody and
# the TURN relay (coturn) on the public side. Each home runs a real game in its own X server with
# `--lobby lobby.test`, its own folder and its own player. Twice (the first home with the second,
# then with the strict third): both sign in over TLS, see each other in the players list, a line
# typed by one shows in the other's chat, and one's hosted game shows in the other's list of open
# games. At the end Prosody stops: both games tell of the lost lobby, still answer, and end with 0.
# Usage: online.sh GAME_DIR SHOT_DIR, as root. Exits 77 (skipped) where no network namespace can be
# made or Xvfb is missing. The screenshots stay in SHOT_DIR for a look.
set -eu
GAME_DIR=$1
SHOT_DIR=$2
HERE=$(dirname "$0")

. "$HERE/xserver.sh"
. "$HERE/../support/internet.sh"
. "$HERE/../support/lobbyservers.sh"
internet_check

X_SERVERS=""
GAME_PIDS=""
online_cleanup() {
    # The games first: a game would otherwise tell of the servers going.
    for pid in $GAME_PIDS; do kill "$pid" 2>/dev/null || true; done
    lobby_servers_stop
    for pid in $X_SERVERS; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    internet_remove
    cleanup
}
trap online_cleanup EXIT
# A test stopped from outside also leaves no namespace behind.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The dialog's parts, in its own coordinates (Qt's layout of the Online dialog at its least size).
PLAYERS=250x170+14+90
GAMES=250x140+276+90
CHAT=510x140+14+280
STATUS=510x36+11+455
FIRST_GAME="401 95"
JOIN="400 257"
LINE="269 446"
HOST="402 509"
CLOSE="488 509"
TITLE_EXIT="341 199"

# Home N: its X server, its copy of the game with its player's name, and the lobby's names. The
# game trusts the lobby's certificate as the home's system authorities (ip netns exec lays
# /etc/netns/NAME/ssl over /etc/ssl).
home_prepare() {
    start_xvfb 1280x800
    eval "DISPLAY_$1=\$DISPLAY"
    X_SERVERS="$X_SERVERS $XVFB_PID"
    XVFB_PID=""
    cp -r "$GAME_DIR" "$WORK/home$1"
    rm -rf "$WORK/home$1/cfg.txt" "$WORK/home$1/profiles" "$WORK/home$1/replays"
    printf '[default]\nname=%s\ndebug=0\n' "$2" >"$WORK/home$1/cfg.txt"
    internet_hosts "$1" "$LOBBY_DOMAIN" "guest.$LOBBY_DOMAIN" "rooms.$LOBBY_DOMAIN"
    trust="/etc/netns/$NET_PREFIX-h$1/ssl"
    mkdir -p "$trust/certs"
    cp /etc/ssl/openssl.cnf "$trust/"
    cp "$LOBBY_DIR/ca.pem" "$trust/certs/$(openssl x509 -hash -noout -in "$LOBBY_DIR/ca.pem").0"
}

# The game of home N, straight into the lobby; its pid in GAME_N, its Online dialog in DIALOG_N,
# moved beside the game's window so that both show whole.
home_start() {
    eval "display=\$DISPLAY_$1"
    ip netns exec "$NET_PREFIX-h$1" env DISPLAY="$display" XDG_DATA_HOME="$WORK/data$1" \
        timeout 240 "$WORK/home$1/pellmore" --lobby "$LOBBY_DOMAIN" >"$WORK/game$1.log" 2>&1 &
    eval "GAME_$1=$!"
    GAME_PIDS="$GAME_PIDS $!"
    for _ in $(seq 100); do
        dialog=$(DISPLAY=$display xdotool search --onlyvisible --name '^Online$' 2>/dev/null) && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "home $1 opened no Online dialog: $(cat "$WORK/game$1.log")"
    DISPLAY=$display xdotool windowmove "$dialog" 700 0
    eval "DIALOG_$1=$dialog"
}

# xdotool or import on home N's X server: at N CMD ARGS...
at() {
    eval "display=\$DISPLAY_$1"
    shift
    DISPLAY=$display "$@"
}

# A screenshot of home N's dialog (or of its whole screen): shot NAME N [root].
shot() {
    eval "window=\${3:-\$DIALOG_$2}"
    at "$2" import -window "$window" "$SHOT_DIR/$1.png"
}

click() {
    eval "window=\$DIALOG_$1"
    at "$1" xdotool mousemove --window "$window" $2 click 1
    sleep 0.3
}

# One region (a geometry) of a screenshot: its own file, and how many colours it holds.
region() {
    convert "$SHOT_DIR/$2.png" -crop "$1" +repage "$WORK/$2-region.png"
    identify -format '%k' "$WORK/$2-region.png"
}

# How many pixels differ between the same region of two screenshots.
pixels_apart() {
    region "$1" "$2" >/dev/null
    region "$1" "$3" >/dev/null
    apart=$(compare -metric AE "$WORK/$2-region.png" "$WORK/$3-region.png" null: 2>&1) || true
    echo "${apart%% *}"
}

# Until homes A and B show the same text in a region of their dialogs, for up to twenty seconds:
# alike REGION NAME A B. The region must hold text, not the empty list both begin with.
alike() {
    for _ in $(seq 40); do
        shot "$2-$3" "$3"
        shot "$2-$4" "$4"
        if [ "$(region "$1" "$2-$3")" -gt 2 ] && [ "$(pixels_apart "$1" "$2-$3" "$2-$4")" = 0 ]; then
            return 0
        fi
        sleep 0.5
    done
    return 1
}

# Homes A and B in the lobby together: the players, a line of chat from A, A's open game in B's
# list.
lobby_pair() {
    home_start "$1"
    home_start "$2"
    alike "$PLAYERS" "$3-players" "$1" "$2" ||
        fail "homes $1 and $2 do not list the same players: $(cat "$WORK"/game*.log "$LOBBY_DIR/prosody.log")"
    echo "homes $1 and $2: signed in over TLS, each in the other's players list"
    click "$1" "$LINE"
    at "$1" xdotool type --delay 20 "Hello from home $1"
    at "$1" xdotool key Return
    alike "$CHAT" "$3-chat" "$1" "$2" || fail "home $2 does not show home $1's line of chat"
    echo "homes $1 and $2: the line typed in home $1 shows in home $2's chat"
    click "$1" "$HOST"
    for _ in $(seq 40); do
        shot "$3-hosted-$2" "$2"
        [ "$(region "$GAMES" "$3-hosted-$2")" -gt 2 ] && break
        sleep 0.5
    done
    [ "$(region "$GAMES" "$3-hosted-$2")" -gt 2 ] || fail "home $2 does not list home $1's game"
    echo "homes $1 and $2: home $1's game is open in home $2's list"
}

# The dialog closed and Exit on the title: the game ends by itself, with 0.
home_exit() {
    click "$1" "$CLOSE"
    eval "pid=\$GAME_$1"
    at "$1" xdotool mousemove "${TITLE_EXIT% *}" "${TITLE_EXIT#* }" click 1
    code=0
    wait "$pid" || code=$?
    [ "$code" = 0 ] || fail "home $1's game ended with $code: $(cat "$WORK/game$1.log")"
}

internet_public
internet_home 1 ordinary 192.168.1
internet_home 2 ordinary 192.168.2
# The same private net as the first: homes often share one.
internet_home 3 strict 192.168.1
lobby_servers_start "$WORK/lobby"
home_prepare 1 Alice
home_prepare 2 Boris
home_prepare 3 Vera

lobby_pair 1 2 1-ordinary
home_exit 1
home_exit 2
echo "homes 1 and 2: both games ended with 0"

lobby_pair 1 3 2-strict
# The lobby's server goes: both games tell of it, and still answer.
shot 3-in-1 1
shot 3-in-3 3
prosody_stop
for home in 1 3; do
    for _ in $(seq 40); do
        shot "3-lost-$home" "$home"
        [ "$(pixels_apart "$STATUS" "3-in-$home" "3-lost-$home")" -gt 200 ] && break
        sleep 0.5
    done
    [ "$(pixels_apart "$STATUS" "3-in-$home" "3-lost-$home")" -gt 200 ] ||
        fail "home $home does not tell of the lost lobby"
done
echo "Prosody stopped: both games tell of the lost lobby"
home_exit 1
home_exit 3
echo "homes 1 and 3: both games ended with 0 after the lobby went"
echo "online lobby across namespaces: passed"
