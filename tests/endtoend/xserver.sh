# xserver.sh: what the end-to-end scripts share, sourced after they set GAME_DIR and SHOT_DIR: the
# tools they need (or exit 77 when Xvfb is missing), a scratch folder WORK that goes at the end with
# the game and the X server, fail, start_xvfb WIDTHxHEIGHT, which (re)starts a private X server a
# client can reach and points DISPLAY at it, and xvfb_state for failure messages; then the game's
# environment: X, OpenAL's silent device, a data folder in WORK, English.
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool import identify compare; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done

WORK=$(mktemp -d /tmp/pellmore-e2e-XXXXXX)
XVFB_PID=""
GAME_PID=""
# Whatever failed, the game and the X server go: a kill of one already gone must not stop it.
cleanup() {
    if [ -n "$GAME_PID" ]; then kill "$GAME_PID" 2>/dev/null || true; fi
    stop_xvfb
    chmod -R u+w "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$SHOT_DIR"
rm -f "$SHOT_DIR"/*.png

fail() {
    echo "FAILED: $*"
    exit 1
}

# A server that is gone entirely: one still shutting down could take its display's sockets with it
# when the next server (of this script or the next test) comes up on the same number.
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# Xvfb picks a free display itself and names it on the given descriptor once it listens; a client
# must then get through within ten seconds, or the server is started afresh (three tries). Without
# -noreset the server resets whenever its last client leaves (a game that ended, a screenshot, a
# window search), and a game connecting during the reset is turned away.
start_xvfb() {
    for _ in 1 2 3; do
        stop_xvfb
        rm -f "$WORK/display"
        Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
        XVFB_PID=$!
        for _ in $(seq 100); do
            [ -s "$WORK/display" ] && break
            sleep 0.1
        done
        [ -s "$WORK/display" ] || continue
        export DISPLAY=":$(cat "$WORK/display")"
        timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    done
    fail "no X server to reach: $(cat "$WORK/xvfb.log")"
}

# What became of the X server, for a game that could not reach it.
xvfb_state() {
    if kill -0 "$XVFB_PID" 2>/dev/null; then state=running; else state=gone; fi
    echo "X server $DISPLAY $state; it said: $(cat "$WORK/xvfb.log")"
}

export QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null XDG_DATA_HOME="$WORK/data" XDG_CACHE_HOME="$WORK/cache"
# The player's language: English unless the locale asks for Russian.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
