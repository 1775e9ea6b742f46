/*
 * Checks how a screen size is picked from the desktop size and a list of modes, how a numeric
 * setting decides whether that pick is used, and which background pictures go with a width.
 * ApplyVideoModeChoice writes into the caller's resolution and bits, so its test hands in start
 * values and looks at what is left there.
 */
#include <gtest/gtest.h>

#include "shell/video_mode.h"

using namespace irr;

namespace
{
core::array<core::dimension2du> Modes(std::initializer_list<core::dimension2du> list)
{
    core::array<core::dimension2du> a;
    for (const auto& m : list)
        a.push_back(m);
    return a;
}
}  // namespace

TEST(VideoMode, NearestAspectInRangeWins)
{
    // The desktop is 16:9, about 1.78. 1280x720 matches it exactly, while 1280x768 gives 1.67 and
    // 1024x768 gives 1.33.
    const auto chosen = ChooseAutoResolution({1920, 1080}, Modes({{1024, 768}, {1280, 720}, {1280, 768}}));
    EXPECT_EQ(core::dimension2du(1280, 720), chosen);
}

TEST(VideoMode, LaterModeOfEqualAspectWins)
{
    // 1024x768 and 1152x864 are both exactly 4:3 like the desktop, so the order in the list
    // decides; 1280x1024 is 1.25.
    const auto chosen = ChooseAutoResolution({1600, 1200}, Modes({{1024, 768}, {1152, 864}, {1280, 1024}}));
    EXPECT_EQ(core::dimension2du(1152, 864), chosen);
}

TEST(VideoMode, NoModeInRangeKeepsTheDesktop)
{
    const auto chosen = ChooseAutoResolution({1920, 1080}, Modes({{800, 600}, {1920, 1080}, {640, 480}}));
    EXPECT_EQ(core::dimension2du(1920, 1080), chosen);
}

TEST(VideoMode, ChoiceBySetting)
{
    const auto modes = Modes({{1024, 768}, {1280, 720}});
    struct Case
    {
        int autoResolution;
        bool fullScreen;
        core::dimension2du desktop;
        s32 depth;
        bool printed;
        int width, height, bits;
    } cases[] = {
        {2, false, {1920, 1080}, 32, true, 1280, 720, 32},
        {1, true, {1920, 1080}, 24, false, 1920, 1080, 24},
        {1, false, {1920, 1080}, 24, false, 800, 600, 16},  // windowed: the settings stay
        {0, true, {1920, 1080}, 24, false, 800, 600, 16},
        // An X server without the mode extensions tells no desktop mode: the settings stay.
        {2, false, {0, 0}, 0, false, 800, 600, 16},
        {1, true, {0, 0}, 0, false, 800, 600, 16},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case because the call writes in place: a row that expects 800, 600, 16
        // shows that nothing was touched.
        int resolution[2] = {800, 600};
        int bits = 16;
        EXPECT_EQ(c.printed, ApplyVideoModeChoice(c.autoResolution, c.fullScreen, c.desktop, c.depth, modes,
                                                  resolution, bits))
            << c.autoResolution << " " << c.desktop.Width;
        EXPECT_EQ(c.width, resolution[0]) << c.autoResolution << " " << c.desktop.Width;
        EXPECT_EQ(c.height, resolution[1]);
        EXPECT_EQ(c.bits, bits);
    }
}

TEST(VideoMode, BackgroundTableByWidth)
{
    // The border lies between 1280 and 1281: widths up to it get the names with the _1280 suffix.
    EXPECT_STREQ("data/bg/maront_bg1_pos6_1280.jpg", BackgroundPicturesFor(1280)[5]);
    EXPECT_STREQ("data/bg/maront_bg1_pos6.jpg", BackgroundPicturesFor(1281)[5]);
    EXPECT_STREQ("data/bg/maront_bg1_kb_1280.jpg", BackgroundPicturesFor(800)[10]);
}
