#!/bin/sh
# replay.sh: recorded rounds through the real game in a private X server, from a copy of the game
# folder: a round watched with `pellmore --replay` and left with Esc changes none of the player's
# files; a won round and a lost game played with `pellmore --play` to their last frame show their
# result screens as the program ends by itself, count in the player's profile and are kept in
# replays/ as rounds played, to the same end; damaged replay files are refused before any window.
# Usage: replay.sh GAME_DIR SHOT_DIR REPLAY_DIR. Exits 77 (skipped) when Xvfb is not installed.
set -eu
GAME_DIR=$1
SHOT_DIR=$2
REPLAY_DIR=$3

. "$(dirname "$0")/xserver.sh"
# A screen smaller than two frames keeps the window at zoom 1.
start_xvfb 1024x768

# The game folder of a player who has played before: settings, a profile file of another player
# and an older round.
GAME="$WORK/game"
cp -r "$GAME_DIR" "$GAME"
rm -rf "$GAME/cfg.txt" "$GAME/profiles" "$GAME/replays"
printf '[default]\nname=Player\nuse_music=1\nuse_sound=1\ndebug=0\nzoom=1\nfullscreen=0\n' \
    >"$GAME/cfg.txt"
mkdir "$GAME/profiles" "$GAME/replays"
printf 'another player' >"$GAME/profiles/0123456789ABCDEF0123456789ABCDEF.txt"
cp "$REPLAY_DIR/won-round.pmr" "$GAME/replays/round-1.pmr"

# Every file the game may write, with its bytes and times.
player_files() {
    (cd "$GAME" && find cfg.txt profiles replays -exec ls -ld --time-style=+%s.%N {} + &&
        find cfg.txt profiles replays -type f -exec md5sum {} +) | sort
}

# Starts the game with OPTION FILE and waits for its window.
start_game() {
    timeout "$3" "$GAME/pellmore" "$1" "$2" >"$WORK/game.log" 2>&1 &
    GAME_PID=$!
    WINDOW=""
    for _ in $(seq 100); do
        WINDOW=$(xdotool search --onlyvisible --name '^Pellmore$' 2>/dev/null | head -n 1) || true
        [ -n "$WINDOW" ] && break
        sleep 0.1
    done
    [ -n "$WINDOW" ] || fail "no game window for $1 $2; the game said: $(cat "$WORK/game.log"); $(xvfb_state)"
}

# Waits for the game to end; sets code to its exit code.
wait_game() {
    code=0
    wait "$GAME_PID" || code=$?
    GAME_PID=""
    [ "$code" = "0" ] || fail "$1: exit code $code; the game said: $(cat "$WORK/game.log")"
}

# More than a blank window's few colours.
has_picture() {
    [ "$(identify -format '%k' "$1")" -gt 16 ]
}

# Plays FILE with --play and waits for the program to end by itself, catching the window twice a
# second: the last catch is the result screen it holds before it ends.
play_round() {
    start_game --play "$1" "$2"
    rm -f "$WORK/last.png" "$WORK/first.png"
    while kill -0 "$GAME_PID" 2>/dev/null; do
        # A window that closes while it is caught can leave import waiting for it.
        if timeout 10 import -window "$WINDOW" "$WORK/catch.png" 2>/dev/null; then
            # The window may be caught before its first frame is painted (a slow build): the
            # battle's picture is the first catch with a picture in it.
            if [ ! -f "$WORK/first.png" ] && has_picture "$WORK/catch.png"; then
                cp "$WORK/catch.png" "$WORK/first.png"
            fi
            mv "$WORK/catch.png" "$WORK/last.png"
        fi
        sleep 0.5
    done
    wait_game "$1"
}

check_shot() {
    size=$(identify -format '%wx%h' "$1")
    [ "$size" = "684x320" ] || fail "$1: the window is $size, not 684x320"
    colours=$(identify -format '%k' "$1")
    [ "$colours" -gt 16 ] || fail "$1: the window is blank ($colours colours)"
}

# Checks the screens of round NAME: its first frame on the battle screen, its last on SCREEN.
check_screens() {
    [ -f "$WORK/last.png" ] || fail "$1: the window was never caught"
    [ -f "$WORK/first.png" ] || fail "$1: the window never showed a picture"
    cp "$WORK/first.png" "$SHOT_DIR/$1-battle.png"
    cp "$WORK/last.png" "$SHOT_DIR/$1-$2.png"
    check_shot "$SHOT_DIR/$1-battle.png"
    check_shot "$SHOT_DIR/$1-$2.png"
    changed=$(compare -metric AE "$SHOT_DIR/$1-battle.png" "$SHOT_DIR/$1-$2.png" null: 2>&1) || true
    # Large counts come in exponent form; a result screen replaces most of the field.
    awk -v c="${changed%% *}" 'BEGIN { exit !(c > 684 * 320 / 4) }' ||
        fail "$1: the last frame is no result screen (${changed%% *} pixels changed)"
    echo "$1: ended by itself with exit code 0 on the $2 screen (${changed%% *} pixels changed)"
}

# The rounds kept in replays/ that were not there before; exactly one is expected.
new_round() {
    (cd "$GAME/replays" && ls) | grep -vxF -f "$WORK/kept" || true
}

# The player's profile line LABEL as pellmore-profile shows it.
profile_line() {
    "$GAME/pellmore-profile" show "$PROFILE" | grep "^  $1 "
}

# Checks the round NAME just played: one new replay, which plays headless to the stored outcome.
check_kept() {
    kept=$(new_round)
    [ "$(echo "$kept" | grep -c .)" = "1" ] || fail "$1: replays/ gained '$kept', not one round"
    hash=$(awk -v n="$1" '$1 == n { print $NF }' "$REPLAY_DIR/outcomes.txt")
    outcome=$("$GAME/pellmore-arena" --replay "$GAME/replays/$kept" --expect "$hash" 2>/dev/null) ||
        fail "$1: the round kept plays to another end: $outcome (expected hash $hash)"
    echo "$1: kept as replays/$kept: $outcome"
    (cd "$GAME/replays" && ls) >"$WORK/kept"
}

# Watching: the battle shows, Esc ends the program, and no file of the player changes.
player_files >"$WORK/before"
start_game --replay "$REPLAY_DIR/won-round.pmr" 60
# Caught once the first frames are painted, which a slow build takes a while to do.
for _ in $(seq 20); do
    sleep 1
    import -window "$WINDOW" "$SHOT_DIR/watched-battle.png"
    has_picture "$SHOT_DIR/watched-battle.png" && break
done
check_shot "$SHOT_DIR/watched-battle.png"
xdotool windowfocus --sync "$WINDOW" key Escape
wait_game "watching won-round.pmr"
player_files >"$WORK/after"
diff "$WORK/before" "$WORK/after" >"$WORK/diff" || fail "watching changed the player's files: $(cat "$WORK/diff")"
[ ! -e "$WORK/data" ] || fail "watching wrote into the user's data folder"
echo "watched and left with Esc: cfg.txt, profiles/ and replays/ as they were"

# Playing: a won round, then a lost game, as the player named in cfg.txt.
(cd "$GAME/replays" && ls) >"$WORK/kept"
play_round "$REPLAY_DIR/won-round.pmr" 150
check_screens won-round round-won
PROFILE=$(find "$GAME/profiles" -name '*.txt' ! -name 0123456789ABCDEF0123456789ABCDEF.txt)
[ "$(echo "$PROFILE" | grep -c .)" = "1" ] || fail "won-round: profiles/ holds '$PROFILE'"
profile_line "all games" | grep -q " 1 rounds won .* 0 lost" ||
    fail "won-round: the profile says $(profile_line "all games")"
check_kept won-round
play_round "$REPLAY_DIR/quick-loss.pmr" 150
check_screens quick-loss game-over
profile_line "all games" | grep -q " 1 rounds won .* 1 lost" ||
    fail "quick-loss: the profile says $(profile_line "all games")"
check_kept quick-loss
cp "$PROFILE" "$SHOT_DIR/profile.txt"
"$GAME/pellmore-profile" show "$PROFILE"
# The two result screens are not one picture.
changed=$(compare -metric AE "$SHOT_DIR/won-round-round-won.png" \
    "$SHOT_DIR/quick-loss-game-over.png" null: 2>&1) || true
[ "${changed%% *}" != "0" ] || fail "the round-won and game-over screens are the same"
[ ! -e "$WORK/data" ] || fail "playing wrote into the user's data folder"

# A damaged body and a cut file: one line naming the file, exit code 2, and no display needed.
player_files >"$WORK/before"
BODY_AT=$(($(wc -c <"$REPLAY_DIR/won-round.pmr") - 10))
cp "$REPLAY_DIR/won-round.pmr" "$WORK/damaged.pmr"
printf 'x' | dd of="$WORK/damaged.pmr" bs=1 seek="$BODY_AT" conv=notrunc 2>/dev/null
head -c 40 "$REPLAY_DIR/won-round.pmr" >"$WORK/cut.pmr"
for option in --replay --play; do
    for bad in damaged cut; do
        code=0
        env -u DISPLAY timeout 20 "$GAME/pellmore" "$option" "$WORK/$bad.pmr" >"$WORK/out" \
            2>"$WORK/refused" || code=$?
        [ "$code" = "2" ] && [ "$(wc -l <"$WORK/refused")" = "1" ] && [ ! -s "$WORK/out" ] ||
            fail "$option $bad.pmr: exit code $code, said: $(cat "$WORK/out" "$WORK/refused")"
        grep -q "$bad.pmr" "$WORK/refused" ||
            fail "$option $bad.pmr: the refusal names no file: $(cat "$WORK/refused")"
        echo "$option $bad.pmr refused: $(cat "$WORK/refused")"
    done
done
player_files >"$WORK/after"
diff "$WORK/before" "$WORK/after" >"$WORK/diff" || fail "a refused replay changed the player's files"
