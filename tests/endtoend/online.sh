#!/bin/sh
# online.sh: online matches across a small internet of network namespaces (internet.sh): three
# homes behind their routers, the first two ordinary, the third strict, and the lobby's Prosody and
# the TURN relay (coturn) on the public side. Each home runs a real game in its own X server with
# `--lobby lobby.test`, its own folder and its own player. Twice, the first home with the second and
# then with the strict third: both sign in over TLS and see each other in the players list, a line
# typed by the host shows in the other's chat, the host's game shows in the other's list, the other
# joins it, both show the same battle, the host fires, the joiner leaves, both end on the title and
# their replays agree frame for frame; the bytes through the relay tell the path (between the two
# ordinary homes none; with the strict one, the match). At the end Prosody stops: both games tell
# of the lost lobby, still answer, and end with 0.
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

# The Online dialog's parts, in its own coordinates (Qt's layout at the dialog's least size).
PLAYERS=250x170+14+90
GAMES=250x140+276+90
CHAT=510x140+14+280
STATUS=510x36+11+455
FIRST_GAME="401 95"
JOIN="335 257"
LINE="269 446"
HOST="402 509"
CLOSE="488 509"
# The title's buttons, and the hills with the sky above them, in the game's window: two games'
# titles show landscapes and skies of their own; two windows of one battle, the same.
TITLE_EXIT="341 199"
TITLE_ONLINE="477 159"
LANDSCAPE=684x200+0+60

# Home N: its X server, its copy of the game with its player's name, the lobby's certificate and
# STUN server (the lobby's machine), and the lobby's names in its /etc/hosts.
home_prepare() {
    start_xvfb 1280x800
    eval "DISPLAY_$1=\$DISPLAY"
    X_SERVERS="$X_SERVERS $XVFB_PID"
    XVFB_PID=""
    cp -r "$GAME_DIR" "$WORK/home$1"
    rm -rf "$WORK/home$1/cfg.txt" "$WORK/home$1/profiles" "$WORK/home$1/replays"
    printf '[default]\nname=%s\ndebug=0\nlobby_ca=%s\nstun_server=%s\n' \
        "$2" "$LOBBY_DIR/ca.pem" "$LOBBY_DOMAIN" >"$WORK/home$1/cfg.txt"
    internet_hosts "$1" "$LOBBY_DOMAIN" "guest.$LOBBY_DOMAIN" "rooms.$LOBBY_DOMAIN"
}

# The game of home N, straight into the lobby; its pid in GAME_N, its window in WINDOW_N.
home_start() {
    eval "display=\$DISPLAY_$1"
    ip netns exec "$NET_PREFIX-h$1" env DISPLAY="$display" XDG_DATA_HOME="$WORK/data$1" \
        timeout 300 "$WORK/home$1/pellmore" --lobby "$LOBBY_DOMAIN" >"$WORK/game$1.log" 2>&1 &
    eval "GAME_$1=$!"
    GAME_PIDS="$GAME_PIDS $!"
    home_dialog "$1"
    eval "WINDOW_$1=\$(at $1 xdotool search --onlyvisible --name '^Pellmore\$' | head -n 1)"
}

# Home N's Online dialog, waited for, in DIALOG_N, moved beside the game's window so both show.
home_dialog() {
    dialog=""
    for _ in $(seq 100); do
        dialog=$(at "$1" xdotool search --onlyvisible --name '^Online$' 2>/dev/null) && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "home $1 shows no Online dialog: $(cat "$WORK/game$1.log")"
    at "$1" xdotool windowmove "$dialog" 700 0
    eval "DIALOG_$1=$dialog"
}

# A command on home N's X server: at N COMMAND ARGS...
at() {
    eval "display=\$DISPLAY_$1"
    shift
    DISPLAY=$display "$@"
}

# A screenshot of home N's dialog, or of its game's window: shot NAME N [game].
shot() {
    if [ "${3:-}" = game ]; then
        eval "window=\$WINDOW_$2"
    else
        eval "window=\$DIALOG_$2"
    fi
    at "$2" import -window "$window" "$SHOT_DIR/$1.png"
}

click() {
    eval "window=\$DIALOG_$1"
    at "$1" xdotool mousemove --window "$window" $2 click 1
    sleep 0.3
}

# A click on the title of home N's game.
title_click() {
    eval "window=\$WINDOW_$1"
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

# Until both games' windows show the same landscape (the same battle), for up to LIMIT tenths of a
# second: same_battle NAME A B LIMIT.
same_battle() {
    start=$(date +%s%N)
    while [ $(($(date +%s%N) - start)) -lt $(($4 * 100000000)) ]; do
        shot "$1-$2" "$2" game
        shot "$1-$3" "$3" game
        [ "$(pixels_apart "$LANDSCAPE" "$1-$2" "$1-$3")" -lt 2000 ] && return 0
        sleep 0.2
    done
    return 1
}

# Homes A (the host) and B in the lobby together: the players, a line of chat from A, A's open
# game in B's list.
lobby_pair() {
    home_start "$1"
    home_start "$2"
    alike "$PLAYERS" "$3-players" "$1" "$2" ||
        fail "homes $1 and $2 do not list the same players: $(cat "$WORK/game$1.log" "$WORK/game$2.log")"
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

# B joins A's game: the same battle on both, the time it took and the bytes the relay carried.
match_pair() {
    relayed=$(relayed_bytes)
    click "$2" "$FIRST_GAME"
    joined=$(date +%s%N)
    click "$2" "$JOIN"
    same_battle "$3-battle" "$1" "$2" 300 ||
        fail "homes $1 and $2 show no same battle: $(cat "$WORK/game$1.log" "$WORK/game$2.log")"
    BATTLE_SECONDS=$(echo "$joined $(date +%s%N)" | awk '{ printf "%.1f", ($2 - $1) / 1e9 }')
    echo "homes $1 and $2: the same battle on both, ${BATTLE_SECONDS} s from Join"
    # One shell: pressed until the host's turn has surely come, the first press of it fires.
    eval "window=\$WINDOW_$1"
    at "$1" xdotool windowfocus --sync "$window"
    at "$1" xdotool key Up Up Up Up Up Up
    for _ in $(seq 10); do
        at "$1" xdotool key space
        sleep 0.4
    done
    same_battle "$3-shot" "$1" "$2" 50 || fail "after the host's shot the two battles differ"
    RELAYED=$(($(relayed_bytes) - relayed))
    # The joiner leaves: both end on their titles.
    eval "window=\$WINDOW_$2"
    at "$2" xdotool windowfocus --sync "$window"
    at "$2" xdotool key Escape
    sleep 2
    shot "$3-left-$1" "$1" game
    shot "$3-left-$2" "$2" game
}

# Both kept the round, with the host's shot; they agree on every frame they played.
replays_agree() {
    for home in "$1" "$2"; do
        replay=$(ls "$WORK/home$home"/replays/*.pmr | tail -n 1)
        "$GAME_DIR/pellmore-arena" --replay "$replay" >"$WORK/outcome"
        grep -q 'shots 1/0' "$WORK/outcome" || fail "the host's shot is not in $replay: $(cat "$WORK/outcome")"
    done
    "$GAME_DIR/pellmore-arena" --diff "$(ls "$WORK/home$1"/replays/*.pmr | tail -n 1)" \
        "$(ls "$WORK/home$2"/replays/*.pmr | tail -n 1)" >"$WORK/diff" || true
    grep -Eq '^no difference|ends after [0-9]+ frames' "$WORK/diff" ||
        fail "homes $1 and $2 kept other rounds: $(cat "$WORK/diff")"
    echo "homes $1 and $2: the replays agree ($(cat "$WORK/diff"))"
}

# Exit on the title: the game ends by itself, with 0.
home_exit() {
    title_click "$1" "$TITLE_EXIT"
    eval "pid=\$GAME_$1"
    code=0
    wait "$pid" || code=$?
    [ "$code" = 0 ] || fail "home $1's game ended with $code: $(cat "$WORK/game$1.log")"
}

# Where the match went, told by the relay's bytes: path NAME A B EXPECTED (direct or relay).
path() {
    if [ "$RELAYED" -gt 2000 ]; then found=relay; else found=direct; fi
    echo "homes $2 and $3: path $found, $RELAYED bytes through TURN, ${BATTLE_SECONDS} s from Join to the battle"
    [ "$found" = "$4" ] || fail "$1: the match went $found, not $4"
}

internet_public
internet_home 1 ordinary 192.168.1
internet_home 2 ordinary 192.168.2
# The same private net as the first: homes often share one.
internet_home 3 strict 192.168.1
lobby_servers_start "$WORK/lobby" "$HERE/../../dist/coturn/pellmore-turnserver.conf"
home_prepare 1 Alice
home_prepare 2 Boris
home_prepare 3 Vera

lobby_pair 1 2 1-ordinary
match_pair 1 2 1-ordinary
path "two ordinary homes" 1 2 direct
home_exit 1
home_exit 2
replays_agree 1 2

# The strict home hosts; the first comes back with the account it registered the first time.
lobby_pair 3 1 2-strict
match_pair 3 1 2-strict
path "an ordinary and a strict home" 3 1 relay

# The lobby's server goes: both games, back in the lobby after the match, tell of it and still
# answer.
for home in 3 1; do
    title_click "$home" "$TITLE_ONLINE"
    home_dialog "$home"
done
alike "$PLAYERS" 3-back 3 1 || fail "homes 3 and 1 are not both back in the lobby"
shot 3-in-3 3
shot 3-in-1 1
prosody_stop
for home in 3 1; do
    for _ in $(seq 40); do
        shot "3-lost-$home" "$home"
        [ "$(pixels_apart "$STATUS" "3-in-$home" "3-lost-$home")" -gt 200 ] && break
        sleep 0.5
    done
    [ "$(pixels_apart "$STATUS" "3-in-$home" "3-lost-$home")" -gt 200 ] ||
        fail "home $home does not tell of the lost lobby"
    click "$home" "$CLOSE"
done
echo "Prosody stopped: both games tell of the lost lobby"
home_exit 3
home_exit 1
replays_agree 3 1
echo "coturn's own count of the bytes its ended allocations relayed: $(turn_peer_bytes)"
echo "online across namespaces: passed"
