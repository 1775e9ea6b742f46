#include "shell/base/sky_dome.h"

#include <algorithm>

float SkyDomeRadius(float farValue, float nearValue)
{
    // 0.9 of the far plane keeps the dome's flat facets (16 x 8 segments) inside it; a point of
    // the dome 60 degrees off the view axis lies at half the radius in depth, so the radius must
    // stay above twice the near plane where the planes leave room for it.
    float r = std::min(SKY_DOME_RADIUS, 0.9f * farValue);
    r = std::max(r, std::min(2.5f * nearValue, 0.97f * farValue));
    return r > 0.0f ? r : SKY_DOME_RADIUS;
}

float MinViewDistance(float nearValue) { return std::max(nearValue + 1.0f, 2.5f * nearValue); }

void FitSkyDome(irr::scene::ISceneNode* dome, float farValue, float nearValue)
{
    if (!dome)
        return;
    const float s = SkyDomeRadius(farValue, nearValue) / SKY_DOME_RADIUS;
    dome->setScale(irr::core::vector3df(s, s, s));
    dome->updateAbsolutePosition();
}
