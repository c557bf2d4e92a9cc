#!/bin/sh
# Builds one libFuzzer harness with clang into build-fuzz/ and runs it for SECONDS on a copy of its
# seed corpus, with libFuzzer's memory and time limits. Findings land in build-fuzz/findings/NAME/;
# each one fixed goes into fuzz/regressions/NAME/, which the test suite replays.
set -e
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    echo "usage: scripts/fuzz.sh NAME SECONDS  (NAME: image pack unpack profile profiles cfg smf effect replay net lobby ice)" >&2
    exit 2
fi
name=$1
seconds=$2
if [ ! -d "fuzz/corpus/$name" ]; then
    echo "fuzz.sh: no harness named $name" >&2
    exit 2
fi

scripts/deps.sh
# libFuzzer comes with clang, which the game's own build does not need.
if ! command -v clang++ >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang
fi
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    $launcher -DPELLMORE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j2 --target "fuzz-$name"

export QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
# The file readers write every input to a scratch folder: memory, where there is some, is faster.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The fuzzer adds what it learns to the working corpus, never to the committed seeds.
work=build-fuzz/corpus/$name
findings=build-fuzz/findings/$name
mkdir -p "$work" "$findings"
cp -n fuzz/corpus/"$name"/* "$work"/
exec build-fuzz/fuzz/fuzz-"$name" "$work" -max_total_time="$seconds" -rss_limit_mb=1024 \
    -malloc_limit_mb=512 -timeout=20 -max_len=16384 -artifact_prefix="$findings"/ \
    -print_final_stats=1
