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
    const auto chosen = ChooseAutoResolution({1920, 1080}, Modes({{1024, 768}, {1280, 720}, {1280, 768}}));
    EXPECT_EQ(core::dimension2du(1280, 720), chosen);
}

TEST(VideoMode, LaterModeOfEqualAspectWins)
{
    const auto chosen = ChooseAutoResolution({1600, 1200}, Modes({{1024, 768}, {1152, 864}, {1280, 1024}}));
    EXPECT_EQ(core::dimension2du(1152, 864), chosen);
}

TEST(VideoMode, NoModeInRangeKeepsTheDesktop)
{
    const auto chosen = ChooseAutoResolution({1920, 1080}, Modes({{800, 600}, {1920, 1080}, {640, 480}}));
    EXPECT_EQ(core::dimension2du(1920, 1080), chosen);
}

TEST(VideoMode, BackgroundTableByWidth)
{
    EXPECT_STREQ("data/bg/maront_bg1_pos6_1280.jpg", BackgroundPicturesFor(1280)[5]);
    EXPECT_STREQ("data/bg/maront_bg1_pos6.jpg", BackgroundPicturesFor(1281)[5]);
    EXPECT_STREQ("data/bg/maront_bg1_kb_1280.jpg", BackgroundPicturesFor(800)[10]);
}
