#!/bin/sh
# Process CPU of the running game on its title and battle screens against the bare Qt program
# (bench/bareframe.cpp) that presents the same 684 x 320 frame with the same loop, under a private
# Xvfb. Prints CPU seconds per second for each and the game / bare ratios.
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

# CPU seconds per second of process $1 over $seconds seconds.
measure() {
    before=$(ticks "$1")
    sleep "$seconds"
    after=$(ticks "$1")
    echo "$before $after $hz $seconds" | awk '{ printf "%.4f", ($2 - $1) / $3 / $4 }'
}

"$bare" &
pid=$!
sleep 3
bare_cpu=$(measure $pid)
kill $pid
wait $pid 2>/dev/null || true

# The game writes its settings and profiles beside itself; a scratch copy keeps the build clean.
scratch=$(mktemp -d)
cp -r "$game_dir"/. "$scratch"
"$scratch/pellmore" &
pid=$!
window=""
while [ -z "$window" ]; do
    sleep 1
    window=$(xdotool search --name '^Pellmore$' 2>/dev/null | head -n 1 || true)
done
sleep 3
title_cpu=$(measure $pid)
# "Game" sits in the middle of the menu column.
xdotool mousemove --window "$window" 342 120 click 1
sleep 3
battle_cpu=$(measure $pid)
kill $pid
wait $pid 2>/dev/null || true
rm -rf "$scratch"
kill $xvfb
wait $xvfb 2>/dev/null || true

echo "bare   $bare_cpu CPU-s/s"
echo "title  $title_cpu CPU-s/s  ratio $(echo "$title_cpu $bare_cpu" | awk '{ printf "%.2f", $1 / $2 }')"
echo "battle $battle_cpu CPU-s/s  ratio $(echo "$battle_cpu $bare_cpu" | awk '{ printf "%.2f", $1 / $2 }')"
