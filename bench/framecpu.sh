#!/bin/sh
# The real cost of the running game on a desktop with a sound server: a private Xvfb and a private
# PulseAudio with a null sink, the game on its title and battle screens with music on and with
# music off, and with music off and a game controller plugged in (a virtual one, which SDL reads as
# it reads a real pad: PELLMORE_VIRTUAL_PAD), beside the bare Qt program (bench/bareframe.cpp)
# paced by a precise QTimer and by the old 1 ms polling loop; then the host of a network match in
# battle, music off, with its opponent on the same machine, alone and with eight watchers (each a
# game of its own on the same machine); then the online lobby on a private Prosody
# (tests/support/prosody.sh): a game in the Online dialog, signed in, while a second game in the
# room chats a line every few seconds, against the same game on its title; and the host of a match
# that two games arranged in the lobby (one Hosts, the other Joins), over the link the lobby trades,
# against the same match over --host and --join; last each of the eight battle songs in turn
# (PELLMORE_BENCH_SONG), its first play, while the song cache renders it, apart from a later play
# from the cache. Prints CPU seconds per second and context switches (voluntary and
# nonvoluntary) per second, in total and per thread, as Markdown tables.
# Usage: bench/framecpu.sh DISPLAY_NUMBER [GAME_DIR] [SECONDS] [all | match | lobby | icematch]
#   GAME_DIR defaults to build/game, SECONDS (per screen) to 20; bareframe is taken from the bench/
#   folder beside GAME_DIR; "match" measures only the network match, with and without watchers;
#   "lobby" only the lobby against the title; "icematch" only the lobby's match against the match
#   over --host and --join.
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

# Room beside the game for a second one and the online dialogs; too narrow for the game to choose
# twice its size.
Xvfb "$display" -screen 0 1700x1100x24 -noreset >/dev/null 2>&1 &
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

# Waits for the window of that title, of that process when given, and prints its id.
window_of() {
    found=""
    while [ -z "$found" ]; do
        sleep 1
        if [ -n "${2:-}" ]; then
            found=$(xdotool search --all --pid "$2" --name "^$1\$" 2>/dev/null | head -n 1 || true)
        else
            found=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1 || true)
        fi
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

# The online parts' lobby: a private Prosody on 127.0.0.1 (tests/support/prosody.sh) serving the
# domains a game derives from the server name "localhost", started once and ended with the run; its
# own certificate is the games' lobby_ca.
lobby_dir="$scratch/prosody"
lobby_port=$((40000 + $$ % 20000))
start_lobby() {
    [ -d "$lobby_dir" ] && return
    PROSODY_DOMAIN=localhost PROSODY_ROOMS=rooms.localhost \
        sh tests/support/prosody.sh "$lobby_dir" "$lobby_port" >/dev/null 2>&1 &
    pids="$pids $!"
    for _ in $(seq 100); do
        grep -qF "Activated service 'c2s' on [127.0.0.1]:$lobby_port" "$lobby_dir/prosody.log" \
            2>/dev/null && return
        sleep 0.2
    done
    cat "$lobby_dir/prosody.log" >&2
    exit 1
}

# Where the widgets of the Online dialog are, from its top left corner, as it lays them out at its
# smallest in this X server. The second player's dialog stands at the screen's right edge, its
# right border beyond it, right of the first's and clear of every measured window.
dialog_signin="488 49"
dialog_first_game="322 97"
dialog_join="335 296"
dialog_line="269 520"
dialog_host="402 584"

# Clicks the place $2 ("X Y" from the top left corner) of the window $1.
press() {
    # shellcheck disable=SC2086 # the place is two words
    xdotool mousemove --window "$1" $2 click 1
}

# Starts the player $1 from a copy of its own, music off, with the lobby in its cfg.txt, moves its
# window to $2,$3 and passes the settings panel. Sets player_pid and player_window.
start_player() {
    copy="$scratch/online-$1"
    cp -r "$game_dir"/. "$copy"
    rm -rf "$copy/profiles"
    printf '[default]\nuse_music=0\nuse_sound=1\nname=%s\nlobby_server=localhost:%s\nlobby_ca=%s\n' \
        "$1" "$lobby_port" "$lobby_dir/ca.pem" >"$copy/cfg.txt"
    "$copy/pellmore" 2>>"$scratch/game.log" &
    player_pid=$!
    pids="$pids $player_pid"
    player_window=$(window_of Pellmore "$player_pid")
    xdotool windowmove "$player_window" "$2" "$3"
    xdotool mousemove --window "$player_window" 262 277 click 1 # "OK"
    sleep 2
}

# The player's "Online" on its title: its dialog moved to $1,$2 and signed in to the lobby; waits
# until the lobby has signed in one more player, and a little more for the room. Sets
# player_dialog.
sign_in() {
    before=$(grep -c 'Authenticated as' "$lobby_dir/prosody.log" || true)
    xdotool mousemove --window "$player_window" 478 160 click 1 # "Online"
    player_dialog=$(window_of Online "$player_pid")
    xdotool windowmove --sync "$player_dialog" "$1" "$2"
    press "$player_dialog" "$dialog_signin"
    for _ in $(seq 150); do
        if [ "$(grep -c 'Authenticated as' "$lobby_dir/prosody.log")" -gt "$before" ]; then
            sleep 3
            return
        fi
        sleep 0.2
    done
    echo "the lobby signed in no player; the games said:" >&2
    cat "$scratch/game.log" "$lobby_dir/prosody.log" >&2
    exit 1
}

# A line of chat into the Online dialog $1 every four seconds, for ever; none while the file
# $scratch/quiet is there.
chat() {
    line=0
    while sleep 4; do
        [ -e "$scratch/quiet" ] && continue
        line=$((line + 1))
        xdotool windowfocus --sync "$1"
        press "$1" "$dialog_line"
        xdotool type "line $line of the chat"
        xdotool key Return
    done
}

# The game in the lobby: its Online dialog signed in, with a second player in the room who chats a
# line every four seconds, against the same game on its title screen, music off, while the second
# player chats as well.
run_lobby() {
    start_lobby
    start_player talker 700 0
    talker_pid=$player_pid
    sign_in 1245 0
    chat "$player_dialog" &
    chat_pid=$!
    pids="$pids $chat_pid"
    start_player lobby 0 0
    game_pid=$player_pid
    sleep 3
    measure lobbytitle 0 none
    # A dialog that opens takes the keyboard: no line is typed while it opens and signs in.
    touch "$scratch/quiet"
    sleep 2
    sign_in 700 340
    rm "$scratch/quiet"
    measure lobby 0 none
    kill "$chat_pid" "$game_pid" "$talker_pid"
    wait "$chat_pid" "$game_pid" "$talker_pid" 2>/dev/null || true
}

# A match that two players arranged in the lobby, music off: the host Hosts in its Online dialog,
# the joiner Joins the host's open game in its own, and the match runs over the link the lobby
# traded (ICE); the host is measured in battle, as run_match measures it over --host and --join.
run_icematch() {
    start_lobby
    start_player join 700 0
    join_pid=$player_pid
    sign_in 1245 0
    join_dialog=$player_dialog
    start_player host 0 0
    game_pid=$player_pid
    sign_in 700 340
    press "$player_dialog" "$dialog_host"
    sleep 3
    press "$join_dialog" "$dialog_first_game"
    sleep 1
    press "$join_dialog" "$dialog_join"
    # The dialogs close themselves once the match runs.
    for _ in $(seq 150); do
        if ! xdotool search --all --pid "$game_pid" --name '^Online$' >/dev/null 2>&1; then
            sleep 5
            measure icematch 0 none
            kill "$game_pid" "$join_pid"
            wait "$game_pid" "$join_pid" 2>/dev/null || true
            return
        fi
        sleep 0.2
    done
    echo "the lobby's match did not start; the games said:" >&2
    cat "$scratch/game.log" >&2
    exit 1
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
case $parts in all | match | icematch) run_match 0 ;; esac
case $parts in all | match) run_match 8 ;; esac
case $parts in all | lobby) run_lobby ;; esac
case $parts in all | icematch) run_icematch ;; esac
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
echo "The online parts against their references in the same run, the game's CPU-s/s and switches/s"
echo "(the target: each ratio at most 1.10); the bare --qtimer CPU over the same two windows."
echo
echo "| Measured | Reference | measured CPU | switches/s | reference CPU | switches/s | CPU ratio | switches ratio | bare --qtimer CPU |"
echo "|---|---|---|---|---|---|---|---|---|"
awk -v hz="$hz" -v secs="$seconds" '
    { cpu[$1, $4] += $6 / hz / secs; sw[$1, $4] += $7 / secs; seen[$1] = 1 }
    END { split("lobby lobbytitle icematch match", pair, " ")
        for (i = 1; i < 4; i += 2) { m = pair[i]; r = pair[i + 1]
            if (!(m in seen) || !(r in seen)) continue
            printf "| %s | %s | %.4f | %.0f | %.4f | %.0f | %.2f | %.2f | %.4f / %.4f |\n", m, r,
                cpu[m, "game"], sw[m, "game"], cpu[r, "game"], sw[r, "game"],
                cpu[m, "game"] / cpu[r, "game"], sw[m, "game"] / sw[r, "game"],
                cpu[m, "qtimer"], cpu[r, "qtimer"] } }' "$rows"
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
