#!/bin/sh
# play.sh: plays the real game in a private X server without a window manager, with synthetic
# mouse and keys, from a copy of the game folder: settings panel, menu, a battle, the records and
# Exit; then from a folder it cannot write, as an installed game, where its files must go to the
# user's data folder; then once more without resource.txt, expecting the error box and a failure.
# Along the way: --help lists the keys, P holds a battle, F1 shows the help over the title, and
# Ctrl+Plus never makes the window larger than the screen.
# Usage: play.sh GAME_DIR SHOT_DIR. Exits 77 (skipped) when Xvfb is not installed.
set -eu
GAME_DIR=$1
SHOT_DIR=$2

. "$(dirname "$0")/xserver.sh"

# The arguments are answered before any window: no display is set yet.
env -u DISPLAY "$GAME_DIR/pellmore" --version >"$WORK/version" || fail "--version failed"
grep -q '^pellmore [0-9]' "$WORK/version" || fail "--version printed: $(cat "$WORK/version")"
env -u DISPLAY "$GAME_DIR/pellmore" --help >"$WORK/help"
grep -q '^Usage: pellmore' "$WORK/help" || fail "--help printed no usage"
grep -q '^  F1 ' "$WORK/help" && grep -q '^  P, Pause ' "$WORK/help" || fail "--help lists no keys"
code=0
env -u DISPLAY "$GAME_DIR/pellmore" --fullscreen 2>"$WORK/refused" || code=$?
[ "$code" = "2" ] && [ "$(wc -l <"$WORK/refused")" = "1" ] ||
    fail "--fullscreen gave exit code $code and said: $(cat "$WORK/refused")"
echo "arguments: $(cat "$WORK/version"), --help with the keys, an unknown one refused with exit code 2"

start_xvfb 1600x900

# A fresh game folder, so the build's folder is never written and no earlier run counts.
copy_game() {
    cp -r "$GAME_DIR" "$WORK/$1"
    rm -rf "$WORK/$1/cfg.txt" "$WORK/$1/profiles"
}

# RUN_AS, when set, is the command line that runs the game as another user.
start_game() {
    timeout 60 ${RUN_AS:-} "$WORK/$1/pellmore" >"$WORK/$1.log" 2>&1 &
    GAME_PID=$!
}

# The first shown window named Pellmore, waited for up to ten seconds.
find_window() {
    for _ in $(seq 100); do
        WINDOW=$(xdotool search --onlyvisible --name '^Pellmore$' 2>/dev/null | head -n 1) || true
        [ -n "$WINDOW" ] && return 0
        sleep 0.1
    done
    fail "no game window; the game said: $(cat "$WORK"/*.log); $(xvfb_state)"
}

# Sets code to the game's exit code.
wait_game() {
    code=0
    wait "$GAME_PID" || code=$?
    GAME_PID=""
}

LAST_SHOT=""
# Screenshot of the game window: 684 x 320, not of one colour, and not the same as the last one.
shot() {
    file="$SHOT_DIR/$1.png"
    import -window "$WINDOW" "$file"
    size=$(identify -format '%wx%h' "$file")
    [ "$size" = "684x320" ] || fail "$1: the window is $size, not 684x320"
    colours=$(identify -format '%k' "$file")
    [ "$colours" -gt 16 ] || fail "$1: the window is blank ($colours colours)"
    if [ -n "$LAST_SHOT" ]; then
        changed=$(compare -metric AE "$LAST_SHOT" "$file" null: 2>&1) || true
        [ "${changed%% *}" != "0" ] || fail "$1: the window did not change since $(basename "$LAST_SHOT")"
    fi
    LAST_SHOT=$file
    echo "$1: $size, $colours colours, ${changed:-first} pixels changed"
}

click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click 1
    sleep "$3"
}

# The arrows are read as held keys once per frame: hold each for a while.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

copy_game play
start_game play
find_window
sleep 0.5
shot 1-settings
click 262 277 1.5 # "OK"
[ -f "$WORK/play/cfg.txt" ] || fail "OK wrote no cfg.txt"
grep -q '^name=Player' "$WORK/play/cfg.txt" || fail "cfg.txt holds no name: $(cat "$WORK/play/cfg.txt")"
shot 2-menu
click 341 119 2.5 # "Game"
shot 3-battle
# Without a window manager nobody hands the keyboard to the window.
xdotool windowfocus --sync "$WINDOW"
hold Right 0.6
hold Up 0.4
hold Left 0.3
hold Down 0.2
shot 4-driven
click 27 271 0.2 # the first weapon on the panel
xdotool key space
sleep 0.4
shot 5-fired
sleep 3
xdotool key KP_0
sleep 0.4
shot 6-fired-again
# P holds the battle: two frames a second apart are the same, and it moves again after P.
xdotool key p
sleep 0.3
import -window "$WINDOW" "$SHOT_DIR/6a-paused.png"
sleep 1
import -window "$WINDOW" "$WORK/paused-later.png"
held=$(compare -metric AE "$SHOT_DIR/6a-paused.png" "$WORK/paused-later.png" null: 2>&1) || true
[ "${held%% *}" = "0" ] || fail "paused, the battle still changed $held pixels in a second"
xdotool key p
sleep 1
import -window "$WINDOW" "$WORK/resumed.png"
moved=$(compare -metric AE "$WORK/paused-later.png" "$WORK/resumed.png" null: 2>&1) || true
[ "${moved%% *}" != "0" ] || fail "after the second P the battle did not move on"
LAST_SHOT=$WORK/resumed.png
echo "pause: nothing changed in a second, $moved pixels after going on"
xdotool key Escape
sleep 0.6
shot 7-menu-again
click 341 159 0.8 # "Рекорды"
shot 8-records
xdotool key Escape
sleep 0.6
shot 9-menu-last
# F1 lays the help over the title; Esc takes it away and leaves the title as it was.
xdotool key F1
sleep 0.4
shot 9a-help
xdotool key Escape
sleep 0.4
import -window "$WINDOW" "$WORK/title-after-help.png"
same=$(compare -metric AE "$SHOT_DIR/9-menu-last.png" "$WORK/title-after-help.png" null: 2>&1) || true
[ "${same%% *}" = "0" ] || fail "after the help the title differs in $same pixels"
echo "help: shown over the title, gone with Esc, the title the same after"
click 341 199 0 # "Exit"
wait_game
[ "$code" = "0" ] || fail "the game exited with $code after Exit"
[ -z "$(ls -A "$WORK/play/profiles" 2>/dev/null)" ] || fail "a profile was written after Esc"
[ ! -e "$WORK/data" ] || fail "the writable game folder still sent files to the user's folder"
echo "played: exit code 0, cfg.txt written, no profile"

# At a desktop scale of 2 every pixel of the frame becomes a sharp 2 x 2 block, and the clicks
# in window pixels still land on the buttons: "OK" writes cfg.txt, "Exit" ends the game.
copy_game scaled
QT_SCALE_FACTOR=2 start_game scaled
find_window
sleep 0.5
click 524 554 1.5 # "OK"
[ -f "$WORK/scaled/cfg.txt" ] || fail "at scale 2 the click on OK missed it"
import -window "$WINDOW" "$SHOT_DIR/scaled-menu.png"
size=$(identify -format '%wx%h' "$SHOT_DIR/scaled-menu.png")
[ "$size" = "1368x640" ] || fail "at scale 2 the window is $size, not 1368x640"
convert "$SHOT_DIR/scaled-menu.png" -sample 50% -sample 200% "$WORK/resampled.png"
blurred=$(compare -metric AE "$SHOT_DIR/scaled-menu.png" "$WORK/resampled.png" null: 2>&1) || true
[ "${blurred%% *}" = "0" ] || fail "at scale 2, $blurred pixels are not part of a sharp 2 x 2 block"
click 682 398 0 # "Exit"
wait_game
[ "$code" = "0" ] || fail "at scale 2 the click on Exit missed it: exit code $code"
echo "scale 2: $size of sharp 2 x 2 pixels, OK and Exit hit"

# An installed game: its folder cannot be written, so cfg.txt and profiles/ go to the user's data
# folder. Root may write anywhere, so there the game runs as nobody.
copy_game installed
chmod -R a-w,a+rX "$WORK/installed"
chmod 755 "$WORK"
mkdir "$WORK/data"
if [ "$(id -u)" = "0" ]; then
    chown nobody "$WORK/data"
    RUN_AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    # The sanitizers' suppressions must be readable by nobody too, wherever the tree lies.
    case "${LSAN_OPTIONS:-}" in *suppressions=*)
        supp=${LSAN_OPTIONS#*suppressions=}
        cp "${supp%%:*}" "$WORK/lsan.supp"
        LSAN_OPTIONS=$(echo "$LSAN_OPTIONS" | sed "s|suppressions=[^:]*|suppressions=$WORK/lsan.supp|")
        export LSAN_OPTIONS
        ;;
    esac
fi
start_game installed
find_window
sleep 0.5
click 262 277 1.5 # "OK"
click 341 199 0 # "Exit"
wait_game
RUN_AS=""
[ "$code" = "0" ] || fail "the installed game exited with $code; it said: $(cat "$WORK/installed.log")"
[ -f "$WORK/data/pellmore/cfg.txt" ] || fail "the installed game wrote no cfg.txt to the user's folder"
[ -d "$WORK/data/pellmore/profiles" ] || fail "the installed game made no profiles/ in the user's folder"
[ ! -e "$WORK/installed/cfg.txt" ] || fail "the installed game wrote cfg.txt beside itself"
echo "installed: cfg.txt and profiles/ in the user's data folder, exit code 0"

copy_game broken
rm "$WORK/broken/resource.txt"
start_game broken
find_window
sleep 0.5
import -window "$WINDOW" "$SHOT_DIR/10-error.png"
size=$(identify -format '%wx%h' "$SHOT_DIR/10-error.png")
[ "$size" != "684x320" ] || fail "no error box in place of the game window"
[ "$(identify -format '%k' "$SHOT_DIR/10-error.png")" -gt 16 ] || fail "the error box is blank"
xdotool windowfocus --sync "$WINDOW" key Return
wait_game
[ "$code" != "0" ] && [ "$code" != "124" ] || fail "the game without resource.txt exited with $code"
echo "without resource.txt: an error box of $size, exit code $code"

# A 1920 x 1080 desktop: the window opens at the largest whole scale that fits comfortably, 2;
# Ctrl+Plus goes no further, since 3 would overhang the screen; Ctrl+Minus makes it 1 and Ctrl+Plus
# 2 again; F11 shows the frame at 2 centred on black; the pixels stay sharp blocks, clicks land on
# the same buttons at each, and cfg.txt keeps the choice.
start_xvfb 1920x1080
unset QT_SCALE_FACTOR

# Window screenshot NAME SIZE: the window is SIZE (the screenshot holds what of it is on screen).
window_shot() {
    file="$SHOT_DIR/$1.png"
    import -window "$WINDOW" "$file"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "${WIDTH}x$HEIGHT" = "$2" ] || fail "$1: the window is ${WIDTH}x$HEIGHT, not $2"
}

# Window screenshot NAME SIZE SCALE GEOMETRY: the window is SIZE, and the GEOMETRY part of the
# screenshot is made of sharp SCALE x SCALE blocks.
zoom_shot() {
    window_shot "$1" "$2"
    frame=${4%%+*}
    width=${frame%x*}
    height=${frame#*x}
    convert "$file" -crop "$4" +repage "$WORK/frame.png"
    convert "$WORK/frame.png" -sample "$((width / $3))x$((height / $3))!" -sample "$frame!" \
        "$WORK/resampled.png"
    blurred=$(compare -metric AE "$WORK/frame.png" "$WORK/resampled.png" null: 2>&1) || true
    [ "${blurred%% *}" = "0" ] || fail "$1: $blurred pixels are not part of a sharp $3 x $3 block"
    echo "$1: ${WIDTH}x$HEIGHT, sharp $3 x $3 pixels"
}

# Clicks "Game" at window pixel X,Y and expects the battle in place of the menu, then Esc.
click_game() {
    import -window "$WINDOW" "$WORK/menu.png"
    click "$1" "$2" 2
    import -window "$WINDOW" "$SHOT_DIR/$3.png"
    changed=$(compare -metric AE "$WORK/menu.png" "$SHOT_DIR/$3.png" null: 2>&1) || true
    pixels=$(($(identify -format '%w' "$WORK/menu.png") * $(identify -format '%h' "$WORK/menu.png")))
    # Large counts come in exponent form.
    awk -v c="${changed%% *}" -v p="$pixels" 'BEGIN { exit !(c > p / 8) }' || fail "$3: the click on Game at $1,$2 missed it"
    xdotool key Escape
    sleep 0.6
    echo "$3: Game at $1,$2 started a battle (${changed%% *} pixels changed)"
}

cfg_has() {
    grep -q "^$1\$" "$WORK/desktop/cfg.txt" || fail "cfg.txt has no $1: $(cat "$WORK/desktop/cfg.txt")"
}

copy_game desktop
start_game desktop
find_window
sleep 0.5
window_shot desktop-1-panel-en 1368x640
click 524 554 1.5 # "OK"
cfg_has zoom=auto
cfg_has fullscreen=0
xdotool windowfocus --sync "$WINDOW"
zoom_shot desktop-2-menu 1368x640 2 1368x640+0+0
click_game 682 238 desktop-3-battle
xdotool key ctrl+plus
sleep 1
cfg_has zoom=auto
zoom_shot desktop-4-menu-no-larger 1368x640 2 1368x640+0+0
xdotool key ctrl+minus
sleep 1
cfg_has zoom=1
zoom_shot desktop-5-menu-smaller 684x320 1 684x320+0+0
click_game 341 119 desktop-5-battle-smaller
xdotool key ctrl+plus
sleep 1
xdotool key ctrl+plus
sleep 1
cfg_has zoom=2
xdotool key F11
sleep 1
cfg_has fullscreen=1
zoom_shot desktop-6-menu-fullscreen 1920x1080 2 1368x640+276+220
colours=$(convert "$SHOT_DIR/desktop-6-menu-fullscreen.png" -crop 1920x220+0+0 +repage \
    -format '%k %[fx:maxima]' info:)
[ "$colours" = "1 0" ] || fail "full screen: the border above the frame is not black ($colours)"
click_game 958 458 desktop-7-battle-fullscreen
xdotool key F11
sleep 1
cfg_has fullscreen=0
zoom_shot desktop-8-menu-left-fullscreen 1368x640 2 1368x640+0+0
click 682 398 0 # "Exit"
wait_game
[ "$code" = "0" ] || fail "the zoomed game exited with $code"
echo "desktop: scale 2, Ctrl+Plus never beyond the screen, full screen 2 on black, clicks landed, cfg.txt kept it"

# The same panel under a Russian locale, then "Отмена".
export LANG=ru_RU.UTF-8
copy_game russian
start_game russian
find_window
sleep 0.5
window_shot desktop-9-panel-ru 1368x640
changed=$(compare -metric AE "$SHOT_DIR/desktop-1-panel-en.png" "$SHOT_DIR/desktop-9-panel-ru.png" \
    null: 2>&1) || true
awk -v c="${changed%% *}" 'BEGIN { exit !(c > 1000) }' || fail "the Russian panel looks like the English one"
click 684 554 0 # "Отмена"
wait_game
[ "$code" = "0" ] || fail "Отмена ended the game with $code"
[ ! -e "$WORK/russian/cfg.txt" ] || fail "Отмена wrote cfg.txt"
echo "Russian panel: $changed pixels differ from the English one; Отмена saved nothing"
