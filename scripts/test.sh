#!/bin/sh
# Builds everything and runs every test headless: format check, the test suite, the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and last the Debian package, checked by
# lintian.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null

files=$(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror $files
scripts/includes.sh

# Its own folder: scripts/run.sh builds a Release game into build/, and switching between the two
# must not rebuild everything.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPELLMORE_SANITIZE=ON -DBUILD_TESTING=ON
cmake --build build-asan -j"$(nproc)"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

# The game of scripts/run.sh: a Release build warns where the others do not.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build -j"$(nproc)" --target pellmore

# The Debian package of that build must pass lintian with neither error nor warning.
rm -f build/pellmore_*.deb
(cd build && cpack -G DEB)
lintian --fail-on error,warning build/pellmore_*.deb
