// The physics ray the stage-world tests find surfaces with.
#pragma once

#include "Newton.h"

//! The ray parameter (0 at p0, 1 at p1) of the nearest body the ray from p0 to p1 hits; 2 when
//! it hits none.
inline float NearestRayHit(NewtonWorld* world, const float p0[3], const float p1[3])
{
    float best = 2.0f;
    NewtonWorldRayCast(
        world, p0, p1,
        [](const NewtonBody*, const float*, int, void* data, float t) -> float {
            float* b = static_cast<float*>(data);
            if (t < *b)
                *b = t;
            return t;
        },
        &best, nullptr);
    return best;
}
