#!/bin/sh
# Process CPU of the running game on its title and battle screens against the bare Qt program
# (bench/bareframe.cpp) that presents the same 684 x 320 frame with the same loop, under a private
# Xvfb. Prints CPU seconds per second of each over the same seconds, and the game / bare ratio.
# Usage: bench/framecpu.sh DISPLAY_NUMBER [GAME_DIR] [SECONDS]
#   GAME_DIR defaults to build/game, SECONDS to 20; bareframe is taken from build/bench.
set -e
cd "$(dirname "$0")/.."
display=":${1:?display number}"
game_dir=$(realpath "${2:-build/game}")
seconds=${3:-20}
bare=$(realpath build/bench/bareframe)
hz=$(getconf CLK_TCK)

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display" ALSOFT_DRIVERS=null
unset QT_QPA_PLATFORM
sleep 2

# utime + stime of a process, in clock ticks.
ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Both programs run side by side and are measured over the same seconds, so a busy machine
# weighs on the two alike. The game writes its settings and profiles beside itself; a scratch copy
# keeps the build clean.
scratch=$(mktemp -d)
cp -r "$game_dir"/. "$scratch"
# Waits for the window of that title and prints its id.
window_of() {
    found=""
    while [ -z "$found" ]; do
        sleep 1
        found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    done
    echo "$found"
}

"$bare" &
bare_pid=$!
# Below the game's window, so that neither hides the other and clicks reach the game.
xdotool windowmove "$(window_of bareframe)" 0 400
"$scratch/pellmore" &
game_pid=$!
window=$(window_of Pellmore)
sleep 3

# Prints the CPU seconds per second of the bare program and of the game over one window.
measure_both() {
    bare_before=$(ticks $bare_pid)
    game_before=$(ticks $game_pid)
    sleep "$seconds"
    bare_after=$(ticks $bare_pid)
    game_after=$(ticks $game_pid)
    echo "$bare_before $bare_after $game_before $game_after $hz $seconds" |
        awk '{ printf "%.4f %.4f", ($2 - $1) / $5 / $6, ($4 - $3) / $5 / $6 }'
}

report() {
    echo "$2" | awk -v screen="$1" '{ printf "%-7s bare %.4f  game %.4f CPU-s/s  ratio %.2f\n", screen, $1, $2, $2 / $1 }'
}

report title "$(measure_both)"
# "Game" sits in the middle of the menu column.
xdotool mousemove --window "$window" 342 120 click 1
sleep 3
report battle "$(measure_both)"
kill $bare_pid $game_pid
wait $bare_pid $game_pid 2>/dev/null || true
rm -rf "$scratch"
kill $xvfb
wait $xvfb 2>/dev/null || true
