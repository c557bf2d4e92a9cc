// switches.h: the switches of the start-up settings panel that the running game reads.
#pragma once

// Owned by TGame. The settings panel keeps it in step with its check boxes; the sound manager reads
// it at each effect and song, the battle at each frame for its debug overlay.
struct TSwitches {
    bool UseMusic = true;
    bool UseSound = true;
    bool ShowDebug = true;
};
