// clouds.cpp: the clouds of a round, scattered over the upper fifth of the sky and drifting with
// the wind round the field.
#include "battle/manager.h"

#include "battle/geometry.h"

namespace {
// A cloud leaving on the left re-enters only once it is this far past the edge.
constexpr double OffLeft = -100.0;
} // namespace

void Tmanager::CreateClouds() {
    std::int32_t count = Random(6);
    for (std::int32_t n = 0; n < count; ++n) {
        auto cloud = std::make_unique<TParticle>();
        cloud->X = Random(Width);
        cloud->Y = CloudRow();
        cloud->Speed = 3.0;
        cloud->Kind = Random(5);
        Clouds.push_back(std::move(cloud));
    }
}

// A cloud that has left on the side the wind blows to comes back on the other at a new height.
void Tmanager::UpdateClouds() {
    for (const auto& cloud : Clouds) {
        if (Wind >= 0.0 && cloud->X > Width) {
            cloud->X = OffLeft - Random(32);
            cloud->Y = CloudRow();
        }
        if (Wind < 0.0 && cloud->X < OffLeft) {
            cloud->X = Width + Random(32);
            cloud->Y = CloudRow();
        }
        cloud->X += Wind;
    }
}

void Tmanager::DrawClouds(TBT& target) {
    for (const auto& cloud : Clouds) {
        Art.CloudSprites.GetItem(cloud->Kind)
            .Image.DrawAlpha(target, Round(cloud->X), Round(cloud->Y));
    }
}

double Tmanager::CloudRow() {
    return Random(static_cast<std::int32_t>(0.2 * Height)) - 0.05 * Height;
}
