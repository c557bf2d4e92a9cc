#!/bin/sh
# The real cost of the running game on a desktop with a sound server: a private Xvfb and a private
# PulseAudio with a null sink, the game on its title and battle screens with music on and with
# music off, and with music off and a game controller plugged in (a virtual one, which SDL reads as
# it reads a real pad: PELLMORE_VIRTUAL_PAD), beside the bare Qt program (bench/bareframe.cpp)
# paced by a precise QTimer and by the old 1 ms polling loop; last the host of a network match in
# battle, music off, with its opponent on the same machine, alone and with eight watchers (each a
# game of its own on the same machine); last each of the eight battle songs in
# turn (PELLMORE_BENCH_SONG), its first play, while the song cache renders it, apart from a later
# play from the cache. Prints CPU seconds per second and context switches (voluntary and
# nonvoluntary) per second, in total and per thread, as Markdown tables.
# Usage: bench/framecpu.sh DISPLAY_NUMBER [GAME_DIR] [SECONDS] [all | match]
#   GAME_DIR defaults to build/game, SECONDS (per screen) to 20; bareframe is taken from the bench/
#   folder beside GAME_DIR; "match" measures only the network match, with and without watchers.
set -e
cd "$(dirname "$0")/.."
display=":${1:?display number}"
game_dir=$(realpath "${2:-build/game}")
seconds=${3:-20}
parts=${4:-all}
bare=$(realpath "$game_dir/../bench/bareframe")
hz=$(getconf CLK_TCK)
scratch=$(mktemp -d)
pids=""

cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1400x1100x24 -noreset >/dev/null 2>&1 &
pids="$pids $!"
# A user-mode server of our own, even for root, reached only through its socket; it mixes into a
# null sink as a desktop's server mixes into the sound card, so every audio thread really runs.
mkdir -p "$scratch/pulse"
HOME="$scratch/pulse" XDG_RUNTIME_DIR="$scratch/pulse" PULSE_RUNTIME_PATH="$scratch/pulse" \
    PULSE_STATE_PATH="$scratch/pulse" pulseaudio --system=false -n --daemonize=no \
    --exit-idle-time=-1 --log-target=stderr -L "module-null-sink sink_name=bench" \
    -L "module-native-protocol-unix socket=$scratch/pulse/native auth-anonymous=1" \
    2>"$scratch/pulse.log" &
pulse_pid=$!
pids="$pids $pulse_pid"
# The songs' recordings go to a cache folder of the run's own, never the player's.
export DISPLAY="$display" PULSE_SERVER="unix:$scratch/pulse/native" XDG_CACHE_HOME="$scratch/cache"
unset QT_QPA_PLATFORM ALSOFT_DRIVERS
sleep 2
pactl info >/dev/null || {
    cat "$scratch/pulse.log" >&2
    exit 1
}

# Waits for the window of that title and prints its id.
window_of() {
    found=""
    while [ -z "$found" ]; do
        sleep 1
        found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
    done
    echo "$found"
}

# One line per thread of a process: tid, CPU clock ticks (user + system), context switches
# (voluntary + nonvoluntary), name (blanks made underscores; the window thread marked [main]).
threads() {
    for task in /proc/"$1"/task/*; do
        name=$(tr ' ' _ <"$task/comm" 2>/dev/null) || continue
        # The name inside the stat line may hold blanks; the fields after it may not.
        ticks=$(sed 's/.*) //' "$task/stat" | awk '{ print $12 + $13 }')
        switches=$(awk '/ctxt_switches/ { s += $2 } END { print s }' "$task/status")
        # The first thread is the window thread; its helpers may carry the same name.
        [ "${task##*/}" = "$1" ] && name="$name[main]"
        echo "${task##*/} $ticks $switches $name"
    done 2>/dev/null
}

# Both bare programs run for the whole benchmark, below the game's window so that nothing hides
# anything and clicks reach the game; every window measures them over the same seconds as the game.
"$bare" --qtimer 2>/dev/null &
qtimer_pid=$!
"$bare" 2>/dev/null &
poll_pid=$!
pids="$pids $qtimer_pid $poll_pid"
xdotool windowmove "$(window_of bareframe-qtimer)" 0 400
xdotool windowmove "$(window_of bareframe)" 0 760

rows="$scratch/rows"
: >"$rows"
# Measures every program over one window of $seconds and appends per-thread rows:
# screen music pad program name ticks switches (differences; a thread born inside the window counts
# from zero, one that ended inside it is lost).
measure() {
    for program in qtimer:$qtimer_pid poll:$poll_pid game:$game_pid pulseaudio:$pulse_pid; do
        threads "${program#*:}" >"$scratch/before.${program%:*}"
    done
    sleep "$seconds"
    for program in qtimer:$qtimer_pid poll:$poll_pid game:$game_pid pulseaudio:$pulse_pid; do
        threads "${program#*:}" | awk -v screen="$1" -v music="$2" -v pad="$3" \
            -v program="${program%:*}" -v before="$scratch/before.${program%:*}" '
            BEGIN { while ((getline line < before) > 0) { split(line, f, " "); t[f[1]] = f[2]; s[f[1]] = f[3] } }
            { print screen, music, pad, program, $4, $2 - t[$1], $3 - s[$1] }' >>"$rows"
    done
}

# Runs the game from a scratch copy (it writes its settings and profiles beside itself) with the
# music switched on or off (1 or 0) and with or without a pad plugged in (pad or none), and
# measures its title and battle screens.
run_game() {
    copy="$scratch/game-$1-$2"
    cp -r "$game_dir"/. "$copy"
    rm -rf "$copy/profiles"
    printf '[default]\nuse_music=%s\nuse_sound=1\n' "$1" >"$copy/cfg.txt"
    if [ "$2" = pad ]; then
        PELLMORE_VIRTUAL_PAD= "$copy/pellmore" 2>>"$scratch/game.log" &
    else
        "$copy/pellmore" 2>>"$scratch/game.log" &
    fi
    game_pid=$!
    window=$(window_of Pellmore)
    xdotool mousemove --window "$window" 262 277 click 1 # "OK"
    sleep 3
    measure title "$1" "$2"
    xdotool mousemove --window "$window" 341 119 click 1 # "Game"
    sleep 3
    measure battle "$1" "$2"
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
}

# A network match on this machine, music off: the host is measured in battle while the joiner,
# from a copy of its own beside it, plays the other end over 127.0.0.1, and as many watchers as
# given, each a game of its own, watch it ("match" without watchers, "watched" with them).
run_match() {
    watchers=$1
    watcher_pids=""
    for side in host join watch; do
        copy="$scratch/game-$side"
        cp -r "$game_dir"/. "$copy"
        rm -rf "$copy/profiles"
        printf '[default]\nuse_music=0\nuse_sound=1\nname=%s\n' "$side" >"$copy/cfg.txt"
    done
    port=$((20000 + ($$ + watchers) % 20000))
    "$scratch/game-host/pellmore" --host "$port" 2>>"$scratch/game.log" &
    game_pid=$!
    host_window=$(window_of Pellmore)
    "$scratch/game-join/pellmore" --join "127.0.0.1:$port" 2>>"$scratch/game.log" &
    join_pid=$!
    sleep 2
    for window in $(xdotool search --name '^Pellmore$'); do
        [ "$window" = "$host_window" ] || xdotool windowmove "$window" 700 0
    done
    for _ in $(seq "$watchers"); do
        "$scratch/game-watch/pellmore" --watch "127.0.0.1:$port" 2>>"$scratch/game.log" &
        watcher_pids="$watcher_pids $!"
    done
    sleep 5
    if [ "$watchers" -gt 0 ]; then
        measure watched 0 none
    else
        measure match 0 none
    fi
    kill "$game_pid" "$join_pid" $watcher_pids
    wait "$game_pid" "$join_pid" $watcher_pids 2>/dev/null || true
}

# The CPU clock ticks of the process's song cache thread so far; 0 when it has none.
cache_ticks() {
    threads "$1" | awk '$4 == "songcache" { t += $2 } END { print t + 0 }'
}

# Battle song $1 (3 to 10) with music on, in two runs of the game on one cache folder of its own:
# the first plays the song while the cache renders it, and waits until the cache has written it and
# rests; the second plays it from the cache. Rows as measure's, the screen "first" or "later" and
# the song in place of the pad.
run_song() {
    for play in first later; do
        copy="$scratch/game-song"
        rm -rf "$copy"
        cp -r "$game_dir"/. "$copy"
        rm -rf "$copy/profiles"
        printf '[default]\nuse_music=1\nuse_sound=1\n' >"$copy/cfg.txt"
        XDG_CACHE_HOME="$scratch/songcache" PELLMORE_BENCH_SONG="$1" "$copy/pellmore" \
            2>>"$scratch/game.log" &
        game_pid=$!
        window=$(window_of Pellmore)
        xdotool mousemove --window "$window" 262 277 click 1 # "OK"
        sleep 3
        xdotool mousemove --window "$window" 341 119 click 1 # "Game"
        sleep 3
        measure "$play" 1 "song$1"
        if [ "$play" = first ]; then
            last=-1
            for _ in $(seq 90); do
                now=$(cache_ticks "$game_pid")
                [ "$now" = "$last" ] && ls "$scratch/songcache/pellmore/"*.song >/dev/null 2>&1 && break
                last=$now
                sleep 4
            done
        fi
        kill "$game_pid"
        wait "$game_pid" 2>/dev/null || true
    done
}

if [ "$parts" = all ]; then
    run_game 1 none
    run_game 0 none
    run_game 0 pad
fi
run_match 0
run_match 8
song_rows="$scratch/song-rows"
all_rows="$rows"
rows="$song_rows"
: >"$rows"
if [ "$parts" = all ]; then
    for song in 3 4 5 6 7 8 9 10; do
        run_song "$song"
    done
fi
rows="$all_rows"

label() {
    case $1 in
    qtimer) echo "bareframe --qtimer" ;;
    poll) echo "bareframe (1 ms polling)" ;;
    game) echo "pellmore" ;;
    pulseaudio) echo "PulseAudio server" ;;
    esac
}

echo "Over $seconds s per screen; CPU in CPU-s/s, switches per second; ratio = pellmore / bareframe --qtimer CPU."
echo
echo "| Screen | Music | Pad | pellmore CPU | switches/s | ratio | bare --qtimer CPU | switches/s | bare polling CPU | switches/s | PulseAudio server CPU |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
awk -v hz="$hz" -v secs="$seconds" '
    { key = $1 " " ($2 ? "on" : "off") " " $3; if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      cpu[key, $4] += $6 / hz / secs; sw[key, $4] += $7 / secs }
    END { for (i = 1; i <= n; i++) { k = order[i]; split(k, f, " ")
        printf "| %s | %s | %s | %.4f | %.0f | %.2f | %.4f | %.0f | %.4f | %.0f | %.4f |\n", f[1], f[2],
            f[3], cpu[k, "game"], sw[k, "game"], cpu[k, "game"] / cpu[k, "qtimer"], cpu[k, "qtimer"],
            sw[k, "qtimer"], cpu[k, "poll"], sw[k, "poll"], cpu[k, "pulseaudio"] } }' "$rows"
echo
echo "| Screen | Music | Pad | Program | Thread (count) | CPU-s/s | switches/s |"
echo "|---|---|---|---|---|---|---|"
while read -r program; do
    awk -v hz="$hz" -v secs="$seconds" -v program="$program" -v label="$(label "$program")" '
        $4 == program { key = $1 " " ($2 ? "on" : "off") " " $3 " " $5
          if (!(key in seen)) { seen[key] = 1; order[++n] = key }
          count[key]++; cpu[key] += $6 / hz / secs; sw[key] += $7 / secs }
        END { for (i = 1; i <= n; i++) { k = order[i]; split(k, f, " ")
            printf "| %s | %s | %s | %s | %s (%d) | %.4f | %.0f |\n", f[1], f[2], f[3], label,
                f[4], count[k], cpu[k], sw[k] } }' "$rows"
done <<EOF
game
qtimer
pulseaudio
EOF
echo
echo "Battle songs, music on: the first play (the song cache renders meanwhile, at idle priority) and a"
echo "later play from the cache; CPU-s/s of the whole game and of its song cache thread."
echo
echo "| Song | first play CPU | of it song cache | switches/s | later play CPU | of it song cache | switches/s | bare --qtimer CPU |"
echo "|---|---|---|---|---|---|---|---|"
awk -v hz="$hz" -v secs="$seconds" '
    $4 == "game" { cpu[$1, $3] += $6 / hz / secs; sw[$1, $3] += $7 / secs
        if ($5 == "songcache") cache[$1, $3] += $6 / hz / secs
        if (!($3 in seen)) { seen[$3] = 1; order[++n] = $3 } }
    $4 == "qtimer" { bare[$3] += $6 / hz / secs / 2 }
    END { for (i = 1; i <= n; i++) { s = order[i]
        printf "| %s | %.4f | %.4f | %.0f | %.4f | %.4f | %.0f | %.4f |\n", substr(s, 5),
            cpu["first", s], cache["first", s], sw["first", s], cpu["later", s],
            cache["later", s], sw["later", s], bare[s] } }' "$song_rows"
