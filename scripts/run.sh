#!/bin/sh
# Builds the game with its assets into build/game and runs it.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target pellmore
exec build/game/pellmore
