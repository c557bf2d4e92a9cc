// battlecodes.h: the battle's phase, stage and side codes printed as their numbers in the messages
// of failing checks, as the debug overlay shows them.
#pragma once

#include "battle/battle.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, TRoundPhase phase) {
    return out << static_cast<int>(phase);
}
inline std::ostream& operator<<(std::ostream& out, TRoundStage stage) {
    return out << static_cast<int>(stage);
}
inline std::ostream& operator<<(std::ostream& out, TSide side) {
    return out << static_cast<int>(side);
}
inline std::ostream& operator<<(std::ostream& out, TResultStage stage) {
    return out << static_cast<int>(stage);
}
inline std::ostream& operator<<(std::ostream& out, TWinner winner) {
    return out << static_cast<int>(winner);
}
