#!/bin/sh
# network.sh: a network match of two real games in one private X server, the host and the joiner
# each from its own copy of the game folder, talking over 127.0.0.1 through a relay that delays
# every message by 75 ms +-15 ms each way (150 ms +-30 ms there and back), and a third game that
# watches. Both windows show the same landscape, a shot fired by the host shows on the joiner, the
# watcher shows the same battle, the relay holds the link for 10 s: both players are told and see
# the same battle again within 5 s of its return; the relay breaks the link: the joiner comes back
# by itself to the same battle; the joiner leaves, and the host and the watcher
# end on the title with the same message, Exit ends all three with 0, and the replays kept are the
# same round frame for frame.
# Usage: network.sh GAME_DIR SHOT_DIR RELAY. Exits 77 (skipped) when Xvfb is not installed.
set -eu
GAME_DIR=$1
SHOT_DIR=$2
RELAY=$3

. "$(dirname "$0")/xserver.sh"

HOST_PID=""
JOIN_PID=""
WATCH_PID=""
RELAY_PID=""
trap 'kill $HOST_PID $JOIN_PID $WATCH_PID $RELAY_PID 2>/dev/null || true; cleanup' EXIT

start_xvfb 1600x900

# Each side a game folder of its own, with its player's name, so their replays stay apart.
copy_game() {
    cp -r "$GAME_DIR" "$WORK/$1"
    rm -rf "$WORK/$1/cfg.txt" "$WORK/$1/profiles" "$WORK/$1/replays"
    printf '[default]\nname=%s\ndebug=0\n' "$2" >"$WORK/$1/cfg.txt"
}

# A game window that is none of the ones given, waited for up to ten seconds.
new_window() {
    printf '%s\n' none "$@" >"$WORK/known-windows"
    for _ in $(seq 100); do
        found=$(xdotool search --onlyvisible --name '^Pellmore$' 2>/dev/null | grep -vxF -f "$WORK/known-windows" | head -n 1) || true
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
copy_game watch Vera
HOST_PORT=$((20000 + $$ % 20000))
timeout 180 "$WORK/host/pellmore" --host "$HOST_PORT" >"$WORK/host.log" 2>&1 &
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
timeout 180 "$WORK/join/pellmore" --join "127.0.0.1:$RELAY_PORT" >"$WORK/join.log" 2>&1 &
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

# A watcher comes in the middle of the round, straight to the host.
timeout 180 "$WORK/watch/pellmore" --watch "127.0.0.1:$HOST_PORT" >"$WORK/watch.log" 2>&1 &
WATCH_PID=$!
WATCH_WINDOW=$(new_window "$HOST_WINDOW" "$JOIN_WINDOW") || fail "the watcher opened no window"
xdotool windowmove "$WATCH_WINDOW" 0 450
sleep 3
shot 3-host-watched "$HOST_WINDOW"
shot 3-watch "$WATCH_WINDOW"
differ=$(pixels_apart 400x60+200+260 3-host-watched 3-watch)
[ "$differ" -lt 2000 ] || fail "the watcher shows another landscape ($differ pixels differ)"
echo "watcher: the same landscape ($differ of 24000 ground pixels differ)"

# The relay holds the link for ten seconds: both players are told, with the time they wait.
kill -USR2 "$RELAY_PID"
sleep 5
shot 4-host-held "$HOST_WINDOW"
shot 4-join-held "$JOIN_WINDOW"
for side in host join; do
    note=$(pixels_apart 360x60+162+78 3-host-watched "4-$side-held")
    [ "$note" -gt 1500 ] || fail "the $side does not tell of the held link ($note pixels changed)"
done
echo "held link: both players told"
sleep 10
shot 5-host-back "$HOST_WINDOW"
shot 5-join-back "$JOIN_WINDOW"
shot 5-watch-back "$WATCH_WINDOW"
differ=$(pixels_apart 400x60+200+260 5-host-back 5-join-back)
[ "$differ" -lt 2000 ] || fail "after the link came back the two differ ($differ pixels)"
note=$(pixels_apart 360x60+162+78 5-host-back 5-join-back)
[ "$note" -lt 1500 ] || fail "a note of the held link stays within 5 s of its return ($note pixels)"
echo "link back: the same battle on both within 5 s ($differ ground pixels differ)"

# The relay breaks the link outright: the joiner dials again by itself, is sent the round so far
# and plays on in step.
kill -HUP "$RELAY_PID"
sleep 1
shot 6-join-broken "$JOIN_WINDOW"
note=$(pixels_apart 360x60+162+78 5-join-back 6-join-broken)
[ "$note" -gt 1500 ] || fail "the joiner does not tell of the broken link ($note pixels changed)"
sleep 4
shot 7-host-again "$HOST_WINDOW"
shot 7-join-again "$JOIN_WINDOW"
differ=$(pixels_apart 400x60+200+260 7-host-again 7-join-again)
note=$(pixels_apart 360x60+162+78 7-host-again 7-join-again)
[ "$differ" -lt 2000 ] && [ "$note" -lt 1500 ] ||
    fail "after the joiner came back the two differ ($differ ground, $note note pixels)"
grep -Eq 'broke [1-9]' "$WORK/relay.log" || fail "the relay broke no link: $(cat "$WORK/relay.log")"
echo "link broken: the joiner came back and both show the same battle"

# The joiner leaves: the host and the watcher end on their titles with the same message.
xdotool windowfocus --sync "$JOIN_WINDOW"
xdotool key Escape
sleep 2
shot 8-host-left "$HOST_WINDOW"
shot 8-watch-left "$WATCH_WINDOW"
notes=$(pixels_apart 150x14+266+288 8-host-left 8-watch-left)
[ "$notes" = "0" ] || fail "the host and the watcher tell of the end differently ($notes pixels)"
echo "joiner left: the same note on the host's and the watcher's titles"

click "$HOST_WINDOW" 341 199 # "Exit"
click "$JOIN_WINDOW" 341 199
click "$WATCH_WINDOW" 341 199
watch_code=0
wait "$WATCH_PID" || watch_code=$?
WATCH_PID=""
[ "$watch_code" = "0" ] || fail "Exit gave $watch_code for the watcher"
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

# All kept the round; they agree on every frame they played, the host having gone on a little.
HOST_REPLAY=$(ls "$WORK"/host/replays/*.pmr)
JOIN_REPLAY=$(ls "$WORK"/join/replays/*.pmr)
WATCH_REPLAY=$(ls "$WORK"/watch/replays/*.pmr)
for replay in "$HOST_REPLAY" "$JOIN_REPLAY" "$WATCH_REPLAY"; do
    "$GAME_DIR/pellmore-arena" --replay "$replay" | tee "$WORK/outcome"
    grep -q 'shots 1/0' "$WORK/outcome" || fail "the host's shot is not in $replay"
done
for replay in "$JOIN_REPLAY" "$WATCH_REPLAY"; do
    "$GAME_DIR/pellmore-arena" --diff "$HOST_REPLAY" "$replay" >"$WORK/diff" || true
    cat "$WORK/diff"
    grep -Eq '^no difference|ends after [0-9]+ frames' "$WORK/diff" ||
        fail "$replay holds another round: $(cat "$WORK/diff")"
done
echo "network match: passed"
