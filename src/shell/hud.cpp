#include "shell/hud.h"

using namespace irr;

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

// The chase camera and the HUD drawing are not built yet.
void PlaceCarCamera(SShell&) {}
void UpdateGearPicture(SShell&) {}
void DrawOverviewMap(SShell&) {}
void DrawSpeedGauge(SShell&) {}
void UpdateHudTexts(SShell&) {}
