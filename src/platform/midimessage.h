// midimessage.h: a short MIDI message, as the song player hands it out and a device takes it.
#pragma once

#include <cstdint>

// Data2 is 0 for messages with one data byte.
struct TMidiMessage {
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;

    bool operator==(const TMidiMessage&) const = default;
};
