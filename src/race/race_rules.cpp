#include "race/race_rules.h"

#include <cmath>

using namespace irr;

u32 StartDelay(int stageIndex, u32 position)
{
    if (stageIndex == 0)
    {
        if (position <= 18)
            return 180;
        if (position <= 38)
            return 60;
        return 30;
    }
    if (position <= 8)
        return 120;
    if (position <= 18)
        return 60;
    return 30;
}

float SpeedFactor(float routeLength, u32 stageTime, int difficulty, int strength, float pointBonus,
                  float startBonus)
{
    const u32 denominator = stageTime + static_cast<u32>(difficulty) * (stageTime / 30);
    return routeLength / static_cast<float>(denominator) *
           (static_cast<float>(strength) + pointBonus + startBonus) / 100.0f;
}

float StartBonus(int r, u32 position, int strength)
{
    static const int HANDICAP[3] = {20, 8, 4};
    const int h = position < 3 ? HANDICAP[position] : 0;
    return static_cast<float>(r - 50 - h) * static_cast<float>(110 - strength) / 200.0f;
}

float PointBonus(int r, int strength)
{
    return (static_cast<float>(r) - static_cast<float>(strength) * 0.6f) *
           static_cast<float>(110 - strength) / 200.0f;
}

float NormalizeAngle360(float& angle)
{
    while (angle > 360.0f)
        angle -= 360.0f;
    while (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

float NormalizeAngle180(float& angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float DirectionAngle(float dx, float dz)
{
    if (dz == 0.0f)
        return dx < 0.0f ? 180.0f : 0.0f;
    if (dx == 0.0f)
        return dz < 0.0f ? 90.0f : 270.0f;
    const float u = dz / std::sqrt(dx * dx + dz * dz);
    const float a = std::atan(std::sqrt(1.0f - u * u) / u) * core::RADTODEG;
    if (dx > 0.0f && dz > 0.0f)
        return a + 270.0f;
    if (dx > 0.0f)
        return a + 90.0f;  // dz < 0: a is negative
    if (dz < 0.0f)
        return 90.0f - a;
    return 270.0f - a;
}

float CarDamage(int tyreCount, float engineHealth, float tyreHealthSum)
{
    const float n = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    return 100.0f - (n * engineHealth + tyreHealthSum) * (50.0f / n);
}

SAiControls AiControls(float target, float v, float d1, float d2, float e)
{
    SAiControls c;
    const float brakeSpeed = target + 40.0f;
    if (target > v)
        c.throttle = 1.0f;
    else if (v > brakeSpeed)
        c.throttle = 0.0f;
    else
        c.throttle = 0.75f + 0.25f * (brakeSpeed - v) / 40.0f;

    if (d1 > 30.0f || d1 < -30.0f)
    {
        c.steer = d1 > 30.0f ? 1.0f : -1.0f;
        c.handbrake = v > 30.0f ? 1.0f : 0.0f;
    }
    else
    {
        c.steer = d1 / 60.0f;
        c.handbrake = 0.0f;
    }

    const float ad2 = std::fabs(d2);
    if (v * 0.5f + 20.0f > e && ad2 > 20.0f)
    {
        float b = 0.0f;
        if (v > 120.0f)
            b = 1.0f;
        else if (v > 30.0f)
            b = (v - 30.0f) / 90.0f;
        const float k = ad2 > 60.0f ? 1.0f : (ad2 - 20.0f) / 40.0f;
        c.handbrake = b * k;
    }
    return c;
}

u32 ResetPenalty(int difficulty)
{
    return static_cast<u32>(120 - 15 * difficulty);
}

int RepairCost(int difficulty, int tyreCount, float engineHealth, const float* tyreHealth,
               const bool* tyreAttached)
{
    const float nf = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    float s = nf * engineHealth;
    for (int i = 0; i < tyreCount; ++i)
        s += tyreHealth[i];
    int cost = static_cast<int>(static_cast<float>(10 - difficulty) * (100.0f - s * (50.0f / nf)));
    for (int i = 0; i < tyreCount && i < 4; ++i)
        if (!tyreAttached[i])
            cost += 60 - 5 * difficulty;
    return cost;
}
