// clouds.cpp: the clouds of a round, scattered over the upper fifth of the sky.
#include "battle/manager.h"

#include "battle/geometry.h"
#include "platform/random.h"

void Tmanager::CreateClouds() {
    std::int32_t count = Random(6);
    for (std::int32_t n = 0; n < count; ++n) {
        auto cloud = std::make_unique<TParticle>();
        cloud->X = Random(Width);
        cloud->Y = Random(static_cast<std::int32_t>(0.2 * Height)) - 0.05 * Height;
        cloud->Speed = 3.0;
        cloud->Kind = Random(5);
        Clouds.push_back(std::move(cloud));
    }
}

void Tmanager::DrawClouds(TBT& target) {
    for (const auto& cloud : Clouds) {
        CloudSprites.GetItem(cloud->Kind).Image.DrawAlpha(target, Round(cloud->X), Round(cloud->Y));
    }
}
