/*
 * Places the chase camera and draws the head-up display from what the car access functions report.
 * In a frame the camera is placed before the scene begins, and the gear picture is set before the
 * gauge is drawn, because both use the same gauge quad. The map and the gauge draw straight to the
 * driver and so need an open scene. The texts are changed after the scene has ended and show from
 * the next frame on.
 */
#include "shell/hud.h"

#include "race/gameplay.h"
#include "CHeightMap.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

#include <cmath>

#include "effects/CScreenQuad.h"
#include "effects/shaders.h"
#include "shell/car_access.h"
#include "shell/base/globals.h"
#include "shell/hud_math.h"
#include "shell/base/settings.h"

using namespace irr;

// Everything scales with the screen width, 2600 being full size; the height only sets where the
// bottom edge lies. At 1300 x 1000 with a 512 picture the factor is 0.5, the side 256 and the
// rectangle runs from (1034, 734) to (1290, 990), 10 pixels off the corner. The speed needle then
// turns about (1161.5, 861), its Y cut to a whole pixel. A picture width of 0 or less counts as
// 512.
SGaugeGeometry MakeGaugeGeometry(u32 width, u32 height, s32 gearPictureWidth)
{
    const f32 f = static_cast<f32>(width) / 2600.0f;
    const f32 size = (gearPictureWidth > 0 ? static_cast<f32>(gearPictureWidth) : 512.0f) * f;
    const s32 s = static_cast<s32>(size);
    SGaugeGeometry g;
    g.rect = core::rect<s32>(static_cast<s32>(width) - s - 10, static_cast<s32>(height) - s - 10,
                             static_cast<s32>(width) - 10, static_cast<s32>(height) - 10);
    const f32 x1 = static_cast<f32>(g.rect.UpperLeftCorner.X);
    const f32 y1 = static_cast<f32>(g.rect.UpperLeftCorner.Y);
    g.speedCentre.set(x1 + 255.0f * f, static_cast<f32>(static_cast<s32>(y1 + 255.0f * f)));
    g.speedRest.set(g.speedCentre.X - 135.0f * f, g.speedCentre.Y + 135.0f * f);
    g.revCentre.set(g.speedCentre.X, y1 + 440.0f * f);
    g.revRest.set(g.speedCentre.X - 74.0f * f, static_cast<f32>(static_cast<s32>(y1 + 440.0f * f - 43.0f * f)));
    return g;
}

namespace {

float baseDistance = 0.0f;  // camera to up point, as at the last direct placement

core::position2di Pixel(const core::vector2df& p)
{
    return core::position2di(static_cast<s32>(p.X), static_cast<s32>(p.Y));
}

//! Puts a needle quad's corners (pixels) into device coordinates.
void SetNeedleQuad(CScreenQuad* quad, const core::vector2df px[4])
{
    const f32 w = static_cast<f32>(screenWidth), h = static_cast<f32>(screenHeight);
    core::vector2df d[4];
    // Pixel Y grows downwards and device Y upwards, hence the 1 - y / h: row 0 becomes 1 and row h
    // becomes -1, while X runs from -1 to 1.
    for (int i = 0; i < 4; ++i)
        d[i].set(2.0f * px[i].X / w - 1.0f, 2.0f * (1.0f - px[i].Y / h) - 1.0f);
    quad->SetCorners(d[0], d[1], d[2], d[3]);
}

// Without the Cg shaders or the quad the needle is a plain red line from tip to centre, and `tail`
// has no effect.
void DrawNeedle(SShell& shell, CScreenQuad* quad, const core::vector2df& tip, const core::vector2df& centre, float tail)
{
    if (!cg_shaders || !quad)
    {
        shell.driver->draw2DLine(Pixel(tip), Pixel(core::vector2df(std::trunc(centre.X), std::trunc(centre.Y))),
                                 video::SColor(255, 255, 0, 0));
        return;
    }
    core::vector2df corners[4];
    NeedleQuadCorners(tip, centre, tail, corners);
    SetNeedleQuad(quad, corners);
    quad->material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(palcaMaterial);
    quad->Render(shell.driver);
}

}  // namespace

void PlaceCarCamera(SShell&)
{
    if (!carCamera)
        return;
    const int i = CameraViewIndex(viewNum, lookBits);
    core::matrix4 po, to;
    if (!PlayerCarView(i, po, to))
        return;
    // The free camera and the end of a game start from the view shown here.
    viewPointMatrix = po;
    // Both matrices are stored in the car's frame, before the car's own matrix is applied.
    viewTargetMatrix = to;
    const core::matrix4 m = PlayerCarMatrix();
    // The product applies the view offset first and the car's matrix second, which takes the point
    // from the car's frame to the scene.
    const core::vector3df p = (m * po).getTranslation();
    const core::vector3df t = (m * to).getTranslation();
    core::matrix4 upOffset;
    // A point over the target at the camera's height: position (0, 3, -6) and target (0, 1, 5)
    // give (0, 3, 5). The smoothing works from this point.
    upOffset.setTranslation(core::vector3df(to.getTranslation().X, po.getTranslation().Y, to.getTranslation().Z));
    const core::vector3df u = (m * upOffset).getTranslation();

    carCamera->setTarget(t);
    core::vector3df up(0, 1, 0);
    // View 0 keeps the world's up, so the horizon stays level; the other views lean and pitch with
    // the car.
    if (viewNum != 0)
    {
        core::matrix4 rot;
        rot.setRotationDegrees(m.getRotationDegrees());
        rot.rotateVect(up);
    }
    carCamera->setUpVector(up);

    // Only view 0 with no look key is smoothed, and `cameraJump` forces one direct placement, so
    // that the camera does not glide across after a jump.
    if (viewNum + lookBits == 0 && useDynCam && !cameraJump)
    {
        carCamera->setPosition(SmoothedCameraPosition(carCamera->getPosition(), u, PlayerCarSpeed(), baseDistance));
    }
    else
    {
        carCamera->setPosition(p);
        // Smoothed frames reuse this distance, which is 0 until a direct placement has run.
        baseDistance = u.getDistanceFrom(p);
        cameraJump = false;
    }
}

void UpdateGearPicture(SShell& shell)
{
    const int pic = GearPictureIndex(PlayerCarGear(), PlayerCarSpeed(), PlayerCarThrottle());
    // A negative index stands for the reverse picture, which is kept outside the gear array.
    video::ITexture* tex = pic < 0 ? reverseGearTexture : gearTextures[pic];
    if (hudImage)
        hudImage->setImage(tex);
    if (shell.quads[QUAD_GAUGE])
        shell.quads[QUAD_GAUGE]->material.setTexture(0, tex);
}

void DrawSpeedGauge(SShell& shell)
{
    const SGaugeGeometry& g = shell.gauge;
    CScreenQuad* gauge = shell.quads[QUAD_GAUGE];
    // Without the shaders the dial is not drawn here, but the needles below still are, as lines.
    if (cg_shaders && gauge)
    {
        gauge->material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(palcaMaterial);
        gauge->Render(shell.driver);
    }
    const float v = PlayerCarSpeed();
    DrawNeedle(shell, shell.quads[QUAD_SPEED_NEEDLE],
               NeedleTip(g.speedCentre, g.speedRest, SpeedNeedleAngle(v, hud_speed_multiplier)), g.speedCentre, 0.215f);
    DrawNeedle(shell, shell.quads[QUAD_REV_NEEDLE],
               NeedleTip(g.revCentre, g.revRest, RevNeedleAngle(PlayerCarEnginePitch())), g.revCentre, 0.11f);
}

void DrawOverviewMap(SShell& shell)
{
    if (!bigWorld || !bigWorld->mapTexture || !bigWorld->heightmap || !activeCamera)
        return;
    video::ITexture* map = bigWorld->mapTexture;
    const core::dimension2du size = map->getOriginalSize();
    // The map follows the active camera, so a free camera moves the marker away from the car. The
    // camera's position is relative to the floating origin, and the offset makes it absolute
    // before it is turned into a map pixel.
    core::vector3df pos = activeCamera->getAbsolutePosition();
    if (offsetManager)
        pos += offsetManager->GetOffset();
    s32 px, pz;
    MapPixel(pos.X, pos.Z, core::vector2df(bigWorld->mapScale[0], bigWorld->mapScale[1]),
             core::vector2di(bigWorld->mapUp[0], bigWorld->mapUp[1]), bigWorld->heightmap->getHeight(), px, pz);
    const SMapWindow m = MakeMapWindow(size.Width, size.Height, screenWidth, screenHeight, px, pz);
    // Source and target have the same size, so the map is cut to the window and not scaled.
    shell.driver->draw2DImage(map, core::position2di(m.dx, m.dy),
                              core::rect<s32>(m.sx, m.sy, m.sx + m.w, m.sy + m.h), nullptr,
                              video::SColor(255, 255, 255, 255), false);
    if (mapMarkerTexture)
    {
        const core::dimension2du ms = mapMarkerTexture->getOriginalSize();
        // Half the marker's size is taken off to centre it on the spot: a 16 pixel marker for
        // pixel 110 starts at 102. The last argument turns on its alpha channel.
        shell.driver->draw2DImage(
            mapMarkerTexture,
            core::position2di(m.dx + m.mx - static_cast<s32>(ms.Width) / 2, m.dy + m.my - static_cast<s32>(ms.Height) / 2),
            core::rect<s32>(0, 0, static_cast<s32>(ms.Width), static_cast<s32>(ms.Height)), nullptr,
            video::SColor(255, 255, 255, 255), true);
    }
}

void UpdateHudTexts(SShell&)
{
    // Without a stage none of the texts change, the damage and speed texts included.
    if (!bigWorld)
        return;
    float tyres[16];
    // At most 16 tyres are reported; further ones are left out of the damage text.
    const int n = PlayerCarTyreHealths(tyres, 16);
    if (damageText)
        damageText->setText(DamageText(PlayerCarEngineHealth(), tyres, n < 16 ? n : 16).c_str());
    if (speedText)
        speedText->setText(SpeedText(PlayerCarSpeed(), gear_type == 'a', PlayerCarGear()).c_str());
    if (timeText)
        timeText->setText(TimeText(bigWorld->currentTime, bigWorld->penalty, bigWorld->raceEnded, globalTime).c_str());
}
