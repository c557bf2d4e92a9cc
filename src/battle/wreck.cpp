// wreck.cpp: the pool of dirt pixels thrown by impacts. It is made once per round and recycled:
// an impact switches idle particles on and a landing switches them off, so no dirt pixel is ever
// allocated on its own.
#include "battle/manager.h"

#include "battle/falling.h"
#include "battle/geometry.h"

#include <array>

namespace {
constexpr std::int32_t PoolSize = 255;
constexpr std::int32_t Idle = 0;
constexpr std::int32_t Active = 1;

// Earth browns as whole pixel words (red in the low byte) with alpha 0.
constexpr std::array<std::int32_t, 5> DirtColours{
    106 | 53 << 8 | 7 << 16, 115 | 57 << 8 | 14 << 16, 40 | 20 << 8 | 0 << 16,
    80 | 40 << 8 | 8 << 16,  68 | 34 << 8 | 6 << 16,
};
} // namespace

void Tmanager::CreateWreck() {
    for (std::int32_t n = 0; n < PoolSize; ++n) {
        auto dirt = std::make_unique<TParticle>();
        dirt->Speed = 3.0;
        dirt->Kind = DirtColours[static_cast<std::size_t>(Random(5))];
        Wreck.push_back(std::move(dirt));
    }
}

// Up to count + 1 idle particles fly off around the direction; a busy pool throws fewer.
void Tmanager::ThrowDirt(std::int32_t x, std::int32_t y, double direction, double strength,
                         std::int32_t spread, std::int32_t count) {
    std::int32_t left = count;
    for (const auto& dirt : Wreck) {
        if (dirt->State != Idle) {
            continue;
        }
        dirt->State = Active;
        dirt->X = x - spread + Random(2 * spread);
        dirt->Y = y - spread + Random(2 * spread);
        dirt->Angle = direction + (Random(10) - 5) / 10.0;
        dirt->Speed = strength + (Random(20) - 10) / 2.0;
        dirt->Count = 0;
        if (--left < 0) {
            return;
        }
    }
}

// A particle is idle again once it has fallen below the field (or its position is no longer a
// number).
void Tmanager::UpdateWreck() {
    for (const auto& dirt : Wreck) {
        if (dirt->State != Active) {
            continue;
        }
        FallStep(*dirt, dirt->Angle);
        if (!(dirt->Y <= Height)) {
            dirt->State = Idle;
        }
    }
}

void Tmanager::DrawWreck(TBT& target) {
    for (const auto& dirt : Wreck) {
        if (dirt->State == Active) {
            target.PutPixel(Round(dirt->X), Round(dirt->Y), static_cast<std::uint32_t>(dirt->Kind));
        }
    }
}
