# xserver.sh: what the end-to-end scripts share, sourced after they set GAME_DIR and SHOT_DIR: the
# tools they need (or exit 77 when Xvfb is missing), a scratch folder WORK that goes at the end with
# the game and the X server, fail, and start_xvfb WIDTHxHEIGHT, which (re)starts a private X server
# and points DISPLAY at it; then the game's environment: X, OpenAL's silent device, a data folder in
# WORK, English.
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
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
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

# Xvfb picks a free display itself and names it on the given descriptor once it listens.
start_xvfb() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(cat "$WORK/display")"
}

export QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null XDG_DATA_HOME="$WORK/data"
# The player's language: English unless the locale asks for Russian.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=en_US.UTF-8
