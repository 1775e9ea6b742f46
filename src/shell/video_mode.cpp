/*
 * Settles the screen size and colour depth at start-up and picks the background picture set for a
 * width. ApplyVideoModeChoice decides whether the settings are overwritten and, for setting 2,
 * asks ChooseAutoResolution for the size. No device is touched: the desktop mode and mode list
 * come in as arguments.
 */
#include "shell/video_mode.h"

#include <cmath>

#include "shell/base/globals.h"

using namespace irr;

core::dimension2du ChooseAutoResolution(const core::dimension2du& desktop,
                                        const core::array<core::dimension2du>& modes)
{
    core::dimension2du chosen = desktop;
    // Must precede the division below, which needs a non-zero height.
    if (desktop.Height == 0)
        return chosen;
    const double desktopAspect = static_cast<double>(desktop.Width) / desktop.Height;
    double best = 10.0;
    for (u32 i = 0; i < modes.size(); ++i)
    {
        const core::dimension2du& m = modes[i];
        if (m.Width < 1024 || m.Width > 1280 || m.Height == 0)
            continue;
        const double d = std::fabs(static_cast<double>(m.Width) / m.Height - desktopAspect);
        // The tolerance lets a later mode of equal aspect replace an earlier one: for a 1920x1080
        // desktop, 1024x576 and then 1280x720 both differ by 0, so 1280x720 is kept.
        if (d <= best + 0.00001)
        {
            best = d;
            chosen = m;
        }
    }
    return chosen;
}

bool ApplyVideoModeChoice(int autoResolution, bool fullScreen, const core::dimension2du& desktop, s32 desktopDepth,
                          const core::array<core::dimension2du>& modes, int resolution[2], int& bits)
{
    if (autoResolution != 2 && !(autoResolution == 1 && fullScreen))
        return false;
    if (desktop.Width == 0 || desktop.Height == 0 || desktopDepth <= 0)
        return false;
    const core::dimension2du chosen = autoResolution == 2 ? ChooseAutoResolution(desktop, modes) : desktop;
    resolution[0] = static_cast<int>(chosen.Width);
    resolution[1] = static_cast<int>(chosen.Height);
    bits = desktopDepth;
    // False does not mean unchanged: setting 1 in full screen has written the desktop's mode by
    // now.
    return autoResolution == 2;
}

static const char* const BACKGROUNDS[BACKGROUND_PICTURE_COUNT] = {
    "data/bg/maront_bg1_pos1.jpg", "data/bg/maront_bg1_pos2.jpg", "data/bg/maront_bg1_pos3.jpg",
    "data/bg/maront_bg1_pos4.jpg", "data/bg/maront_bg1_pos5.jpg", "data/bg/maront_bg1_pos6.jpg",
    "data/bg/maront_bg1_pos7.jpg", "data/bg/maront_bg1_pos8.jpg", "data/bg/maront_bg1_pos9.jpg",
    "data/bg/maront_bg1_pos10.jpg", "data/bg/maront_bg1_kb.jpg",
};

// Must keep the order of BACKGROUNDS, so that an index names the same picture in both tables.
static const char* const BACKGROUNDS_1280[BACKGROUND_PICTURE_COUNT] = {
    "data/bg/maront_bg1_pos1_1280.jpg", "data/bg/maront_bg1_pos2_1280.jpg",
    "data/bg/maront_bg1_pos3_1280.jpg", "data/bg/maront_bg1_pos4_1280.jpg",
    "data/bg/maront_bg1_pos5_1280.jpg", "data/bg/maront_bg1_pos6_1280.jpg",
    "data/bg/maront_bg1_pos7_1280.jpg", "data/bg/maront_bg1_pos8_1280.jpg",
    "data/bg/maront_bg1_pos9_1280.jpg", "data/bg/maront_bg1_pos10_1280.jpg",
    "data/bg/maront_bg1_kb_1280.jpg",
};

const char* const* BackgroundPicturesFor(u32 width)
{
    return width <= 1280 ? BACKGROUNDS_1280 : BACKGROUNDS;
}
