#!/bin/sh
# Records the golden rounds again into tests/data/replays/ after a rule of the battle has changed
# on purpose; `git diff tests/data/replays/outcomes.txt` then shows what the change did to them.
set -e
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build-test -j2 --target pellmore-arena
QT_QPA_PLATFORM=offscreen build-test/game/pellmore-arena --record tests/data/replays
