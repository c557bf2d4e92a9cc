#!/bin/sh
# network.sh: a network match of two real games in one private X server, the host and the joiner
# each from its own copy of the game folder, talking over 127.0.0.1 through a relay that delays
# every message by 75 ms +-15 ms each way (150 ms +-30 ms there and back) and then cuts the link.
# Both windows show the same landscape, a shot fired by the host shows on the joiner, both end on
# the title with the same message once the link is cut, Exit ends both with 0, and the two replays
# kept are the same round frame for frame.
# Usage: network.sh GAME_DIR SHOT_DIR RELAY. Exits 77 (skipped) when Xvfb is not installed.
set -eu
GAME_DIR=$1
SHOT_DIR=$2
RELAY=$3

. "$(dirname "$0")/xserver.sh"

HOST_PID=""
JOIN_PID=""
RELAY_PID=""
trap 'kill $HOST_PID $JOIN_PID $RELAY_PID 2>/dev/null || true; cleanup' EXIT

start_xvfb 1600x900

# Each side a game folder of its own, with its player's name, so their replays stay apart.
copy_game() {
    cp -r "$GAME_DIR" "$WORK/$1"
    rm -rf "$WORK/$1/cfg.txt" "$WORK/$1/profiles" "$WORK/$1/replays"
    printf '[default]\nname=%s\ndebug=0\n' "$2" >"$WORK/$1/cfg.txt"
}

# The game window that is not $1 (none yet: any), waited for up to ten seconds.
new_window() {
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name '^Pellmore$' 2>/dev/null | grep -vx "${1:-none}" | head -n 1) || true
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    echo "no new game window; the games said: $(cat "$WORK"/*.log)" >&2
    return 1
}

shot() {
    import -window "$2" "$SHOT_DIR/$1.png"
    echo "$1: $(identify -format '%wx%h, %k colours' "$SHOT_DIR/$1.png")"
}

# How many pixels differ between the same region (a geometry) of two screenshots.
pixels_apart() {
    for file in "$2" "$3"; do
        convert "$SHOT_DIR/$file.png" -crop "$1" +repage "$WORK/$file-region.png"
    done
    apart=$(compare -metric AE "$WORK/$2-region.png" "$WORK/$3-region.png" null: 2>&1) || true
    echo "${apart%% *}"
}

# Apart, so that xdotool does not look again at a window the click has just closed.
click() {
    xdotool mousemove --window "$1" "$2" "$3"
    xdotool click 1
    sleep 0.3
}

copy_game host Alice
copy_game join Boris
HOST_PORT=$((20000 + $$ % 20000))
timeout 120 "$WORK/host/pellmore" --host "$HOST_PORT" >"$WORK/host.log" 2>&1 &
HOST_PID=$!
"$RELAY" --listen 0 --port "$HOST_PORT" --delay-ms 75 --jitter-ms 15 >"$WORK/relay.log" 2>&1 &
RELAY_PID=$!
for _ in $(seq 50); do
    grep -q 'listening on' "$WORK/relay.log" && break
    sleep 0.1
done
RELAY_PORT=$(sed -n 's/^relay: listening on //p' "$WORK/relay.log")
[ -n "$RELAY_PORT" ] || fail "the relay did not start: $(cat "$WORK/relay.log")"
HOST_WINDOW=$(new_window) || fail "the host opened no window"
timeout 120 "$WORK/join/pellmore" --join "127.0.0.1:$RELAY_PORT" >"$WORK/join.log" 2>&1 &
JOIN_PID=$!
JOIN_WINDOW=$(new_window "$HOST_WINDOW") || fail "the joiner opened no window"
xdotool windowmove "$HOST_WINDOW" 0 0 windowmove "$JOIN_WINDOW" 700 0

# The intro and the first turn's banner: the host, on the left, opens the first round.
sleep 3.8
shot 1-host-battle "$HOST_WINDOW"
shot 1-join-battle "$JOIN_WINDOW"
# The ground below the sky and the texts: the same landscape, whatever moves above it.
differ=$(pixels_apart 400x60+200+260 1-host-battle 1-join-battle)
[ "$differ" -lt 2000 ] || fail "the two windows show other landscapes ($differ pixels differ)"
echo "same landscape: $differ of 24000 ground pixels differ (grass and dirt in motion)"

# One shell a turn: pressed until the host's turn has surely come, the first press of it fires and
# the rest do nothing, also on a machine so busy that the match began late.
xdotool windowfocus --sync "$HOST_WINDOW"
xdotool key Up Up Up Up Up Up
for _ in $(seq 8); do
    xdotool key space
    sleep 0.4
done
shot 2-host-shot "$HOST_WINDOW"
shot 2-join-shot "$JOIN_WINDOW"

kill -USR1 "$RELAY_PID"
sleep 2
shot 3-host-cut "$HOST_WINDOW"
shot 3-join-cut "$JOIN_WINDOW"
# The message lies in the same box at the bottom of both titles (their pictures differ).
notes=$(pixels_apart 260x18+212+286 3-host-cut 3-join-cut)
[ "$notes" = "0" ] || fail "the two games tell of the cut link differently ($notes pixels)"
white=$(convert "$WORK/3-host-cut-region.png" -fill black +opaque white -format '%[fx:mean]' info:)
echo "cut link: the same note on both titles ($white of it white)"

click "$HOST_WINDOW" 341 199 # "Exit"
click "$JOIN_WINDOW" 341 199
host_code=0
wait "$HOST_PID" || host_code=$?
join_code=0
wait "$JOIN_PID" || join_code=$?
HOST_PID=""
JOIN_PID=""
[ "$host_code" = "0" ] && [ "$join_code" = "0" ] || fail "Exit gave $host_code and $join_code"
kill "$RELAY_PID" 2>/dev/null || true
wait "$RELAY_PID" 2>/dev/null || true
RELAY_PID=""
echo "$(cat "$WORK/relay.log" | tail -n 1)"

# Both kept the round; they agree on every frame both played, the host having gone on a little.
HOST_REPLAY=$(ls "$WORK"/host/replays/*.pmr)
JOIN_REPLAY=$(ls "$WORK"/join/replays/*.pmr)
for replay in "$HOST_REPLAY" "$JOIN_REPLAY"; do
    "$GAME_DIR/pellmore-arena" --replay "$replay" | tee "$WORK/outcome"
    grep -q 'shots 1/0' "$WORK/outcome" || fail "the host's shot is not in $replay"
done
"$GAME_DIR/pellmore-arena" --diff "$HOST_REPLAY" "$JOIN_REPLAY" >"$WORK/diff" || true
cat "$WORK/diff"
grep -Eq '^no difference|ends after [0-9]+ frames' "$WORK/diff" ||
    fail "the two sides played other rounds: $(cat "$WORK/diff")"
echo "network match: passed"
