// wind.cpp: the wind that drifts the clouds and the smoke; it changes by a small gust now and then.
#include "battle/manager.h"

#include <algorithm>

namespace {
constexpr double WindLimit = 0.4;
} // namespace

void Tmanager::UpdateWind() {
    if (WindTimer < 0) {
        WindTimer = 250 + Random(150);
        if (Random(2) == 1) {
            Wind = Wind - 0.08 - Random(10) / 100.0;
        } else {
            Wind = Wind + 0.08 + Random(10) / 100.0;
        }
        Wind = std::clamp(Wind, -WindLimit, WindLimit);
    }
    --WindTimer;
}
