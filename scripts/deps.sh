#!/bin/sh
# Installs every Debian package the build, the tests and the game need (as root, or with sudo).
set -e
PACKAGES="build-essential cmake pkg-config clang-format qt6-base-dev zlib1g-dev libopenal-dev \
qt6-tools-dev qt6-l10n-tools libsndfile1-dev librtmidi-dev libfluidsynth-dev fluid-soundfont-gm \
fonts-dejavu-core fonts-dejavu-extra libgtest-dev libbenchmark-dev xvfb xdotool imagemagick \
pulseaudio pulseaudio-utils libsdl2-dev lintian libgloox-dev prosody lua-unbound openssl \
libnice-dev coturn iproute2 nftables"
missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
