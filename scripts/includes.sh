#!/bin/sh
# Fails on an include that the build's include folders cannot refuse: a relative one climbing out of
# its folder ("../"), and an audio, MIDI, SDL, XMPP (gloox), libnice or zlib header, which sits in
# /usr/include for everyone. Those stay behind the platform's classes; zlib also in the pack reader,
# which owns it.
# The build-time tools and their tests may use libsndfile directly to write and check the forged
# sounds.
cd "$(dirname "$0")/.."
status=0
if git grep --untracked -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*\.\./' -- '*.cpp' '*.h'; then
    echo "includes.sh: an include above climbs out of its folder; name it from its floor" >&2
    status=1
fi
headers='<(AL/[^>]*|sndfile\.hh?|rtmidi/[^>]*|RtMidi\.h|fluidsynth(\.h|/[^>]*)|SDL2?/[^>]*|SDL[_.][^>]*|gloox/[^>]*|nice/[^>]*|zlib\.h|zconf\.h)>'
if git grep --untracked -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$headers" -- '*.cpp' '*.h' \
    ':!src/platform/' ':!src/graphics/packstream.cpp' ':!tools/' ':!tests/tools/'; then
    echo "includes.sh: an audio, MIDI, SDL, gloox, libnice or zlib header above is used outside src/platform" >&2
    status=1
fi
exit $status
