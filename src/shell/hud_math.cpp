/*
 * Turns race state into a camera position, picture indices, pixel positions and label texts,
 * working from the arguments alone. For the map, MapPixel yields the pixel that MakeMapWindow then
 * centres its window on. For a gauge, an angle function feeds NeedleTip, whose tip
 * NeedleQuadCorners widens into a quad.
 */
#include "shell/hud_math.h"

#include <algorithm>
#include <cmath>

#include "race/lists/time_text.h"

using namespace irr;

int CameraViewIndex(int viewNum, int lookBits)
{
    const int i = viewNum + lookBits;
    return (i >= 12 || i < 0) ? 0 : i;
}

core::vector3df SmoothedCameraPosition(const core::vector3df& cameraPos, const core::vector3df& upPoint, float speed,
                                       float baseDistance)
{
    core::vector3df q = cameraPos - upPoint;
    // A camera on the up point has no bearing: the offset stays near zero and only the 0.05 height
    // is added.
    if (!core::equals(q.getLengthSQ(), 0.0f, 1e-8f))
        q.normalize();
    const float s = 0.02f * speed;
    const float k = s * s + baseDistance;
    return upPoint + core::vector3df(q.X * k, std::max(q.Y * k, 0.05f), q.Z * k);
}

int GearPictureIndex(int gear, float speed, float throttle)
{
    // The unsigned cast turns a negative gear into a huge number, so one test sends both ends of
    // the range to picture 0.
    const u32 g = static_cast<u32>(gear);
    if (g >= 7)
        return 0;
    // Rolling backwards is not enough for the reverse picture: speed -2 with throttle 0 still
    // shows the gear.
    if (speed >= 0.0f || throttle > -0.01f)
        return static_cast<int>(g);
    return -1;
}

SMapWindow MakeMapWindow(u32 tw, u32 th, u32 screenWidth, u32 screenHeight, s32 px, s32 pz)
{
    SMapWindow m;
    // The test keeps the unsigned subtraction from wrapping on screens narrower than the 40-pixel
    // margin.
    const u32 w = std::min(tw, screenWidth > 40 ? screenWidth - 40 : 0u);
    const u32 h = std::min(th, screenHeight > 40 ? screenHeight - 40 : 0u);
    m.w = static_cast<s32>(w);
    m.h = static_cast<s32>(h);
    m.dx = static_cast<s32>((screenWidth - w) / 2);
    m.dy = static_cast<s32>((screenHeight - h) / 2);
    m.sx = px - m.w / 2;
    m.sy = pz - m.h / 2;
    m.mx = m.w / 2;
    m.my = m.h / 2;
    const s32 itw = static_cast<s32>(tw), ith = static_cast<s32>(th);
    // Each shift of the window moves the marker equally, so sx + mx stays px. With tw 1000 and w
    // 760, px 900 gives sx 520 and mx 380, then sx 240 and mx 660.
    if (m.sx < 0) { m.mx += m.sx; m.sx = 0; }
    if (m.sy < 0) { m.my += m.sy; m.sy = 0; }
    if (m.sx + m.w > itw) { m.mx += m.sx - (itw - m.w); m.sx = itw - m.w; }
    if (m.sy + m.h > ith) { m.my += m.sy - (ith - m.h); m.sy = ith - m.h; }
    return m;
}

void MapPixel(float x, float z, const core::vector2df& mapScale, const core::vector2di& mapUp, u32 rows, s32& px,
              s32& pz)
{
    px = static_cast<s32>(x / 20.0f * mapScale.X) + mapUp.X;
    // Picture rows run down while z runs up: 101 rows and z 200 give row 90 before scaling.
    pz = static_cast<s32>((static_cast<float>(rows) - 1.0f - z / 20.0f) * mapScale.Y) + mapUp.Y;
}

core::vector2df NeedleTip(const core::vector2df& centre, const core::vector2df& rest, float degrees)
{
    const double a = degrees * core::DEGTORAD64;
    const double dx = rest.X - centre.X, dy = rest.Y - centre.Y;
    const double ex = centre.X + (dx * std::cos(a) - dy * std::sin(a));
    const double ey = centre.Y + (dx * std::sin(a) + dy * std::cos(a));
    // Narrowing to float first lets 99.99999999 round to 100 before the cut.
    return core::vector2df(std::trunc(static_cast<float>(ex)), std::trunc(static_cast<float>(ey)));
}

float SpeedNeedleAngle(float speed, float degreesPerUnit)
{
    return std::min(std::fabs(speed) * degreesPerUnit, SPEED_SCALE_END_DEGREES);
}

float RevNeedleAngle(float pitch)
{
    return pitch > 0.0f ? std::fabs(pitch) * 60.0f - 30.0f : 0.0f;
}

void NeedleQuadCorners(const core::vector2df& tip, const core::vector2df& centre, float tail, core::vector2df corners[4])
{
    // Tip (100,20), centre (100,60) and tail 0.5 put t at (100,80) and the side corners at
    // (130,50) and (70,50).
    const core::vector2df t = centre + (centre - tip) * tail;
    const core::vector2df d = t - tip;
    const core::vector2df m(tip.X + std::trunc(d.X / 2.0f), tip.Y + d.Y / 2.0f);
    const core::vector2df side(-d.Y / 2.0f, std::trunc(d.X / 2.0f));
    const core::vector2df s1 = m + side, s2 = m - side;
    const core::vector2df pts[4] = {s2, tip, s1, t};
    for (int i = 0; i < 4; ++i)
        corners[i] = core::vector2df(std::trunc(pts[i].X), std::trunc(pts[i].Y));
}

std::wstring DamageText(float engineHealth, const float* tyreHealth, int tyreCount)
{
    const float n = tyreCount > 0 ? static_cast<float>(tyreCount) : 2.0f;
    float sum = 0.0f;
    for (int i = 0; i < tyreCount; ++i)
        sum += tyreHealth[i];
    // The engine weighs as much as all tyres together: engine 0.5 with four whole tyres gives 25%.
    const int d = static_cast<int>(100.0f - (50.0f / n) * (engineHealth * n + sum));
    return L"Damage: " + std::to_wstring(d) + L"%";
}

std::wstring SpeedText(float speed, bool automatic, int gear)
{
    return L"Speed: " + std::to_wstring(static_cast<int>(speed * 1.6f)) + L" km/h (" + (automatic ? L"A" : L"M") +
           L": " + std::to_wstring(gear) + L")";
}

std::wstring TimeText(u32 currentTime, u32 penalty, bool raceEnded, u32 globalTime)
{
    const u32 t = raceEnded ? currentTime : currentTime + penalty;
    core::stringw text(L"Time: ");
    AddTimeToString(text, t);
    text += L" (";
    AddTimeToString(text, t + globalTime);
    text += L")";
    return std::wstring(text.c_str());
}
