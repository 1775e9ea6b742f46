// The arithmetic of the chase camera and the head-up display, apart from the engine's drawing so
// that it can be checked on its own.
#pragma once

#include <irrlicht.h>
#include <string>

//! Index of the car view point in use: base view plus look bits, or 0 past the twelve views.
int CameraViewIndex(int viewNum, int lookBits);

//! The smoothed chase camera's next position: it keeps its bearing from the up point at a
//! distance that grows with the square of the speed, at least 0.05 above the up point.
irr::core::vector3df SmoothedCameraPosition(const irr::core::vector3df& cameraPos, const irr::core::vector3df& upPoint,
                                            float speed, float baseDistance);

//! Which gear picture to show: 0..6 for `gearTextures`, -1 for the reverse picture.
int GearPictureIndex(int gear, float speed, float throttle);

//! The part of the overview-map picture to show and where the marker goes inside it.
struct SMapWindow
{
    irr::s32 dx = 0, dy = 0;  //!< top-left corner on the screen
    irr::s32 w = 0, h = 0;    //!< window size
    irr::s32 sx = 0, sy = 0;  //!< top-left corner in the picture
    irr::s32 mx = 0, my = 0;  //!< marker offset inside the window
};
//! Works out the map window for a picture of tw x th pixels and the player's map pixel (px, pz).
SMapWindow MakeMapWindow(irr::u32 tw, irr::u32 th, irr::u32 screenWidth, irr::u32 screenHeight, irr::s32 px,
                         irr::s32 pz);
//! The player's map pixel from the camera's absolute position (x, z); rows is the height map's
//! size in z, 20 units per cell.
void MapPixel(float x, float z, const irr::core::vector2df& mapScale, const irr::core::vector2di& mapUp, irr::u32 rows,
              irr::s32& px, irr::s32& pz);

//! A needle's tip: the rest point turned about the centre by angle degrees (y down, so it turns
//! clockwise on screen), truncated to whole pixels.
irr::core::vector2df NeedleTip(const irr::core::vector2df& centre, const irr::core::vector2df& rest, float degrees);
//! The speed gauge's scale (drawn by the data tool on the gauge picture) runs from 0 to this
//! speed at 2.85 degrees per unit of speed (1 unit = 1.6 km/h).
constexpr float SPEED_SCALE_TOP_KMH = 150.0f;
constexpr float SPEED_SCALE_END_DEGREES = SPEED_SCALE_TOP_KMH / 1.6f * 2.85f;
//! Speed needle angle: the speed's size times the degrees per unit, stopped at the scale's end
//! (past a full turn the needle would point at a low speed again).
float SpeedNeedleAngle(float speed, float degreesPerUnit);
//! Rev needle angle from the engine pitch.
float RevNeedleAngle(float pitch);
//! The four corners (S2, E1, S1, T) of a needle quad in pixels for a tip E1 about centre C, the
//! tail reaching `tail` of the needle's length past the centre.
void NeedleQuadCorners(const irr::core::vector2df& tip, const irr::core::vector2df& centre, float tail,
                       irr::core::vector2df corners[4]);

//! "Damage: D%" from the engine health and the tyres' healths (all 0..1).
std::wstring DamageText(float engineHealth, const float* tyreHealth, int tyreCount);
//! "Speed: N km/h (A: g)" with the speed's sign kept.
std::wstring SpeedText(float speed, bool automatic, int gear);
//! "Time: t (t + global)"; while the race runs the stage penalty counts in t.
std::wstring TimeText(irr::u32 currentTime, irr::u32 penalty, bool raceEnded, irr::u32 globalTime);
