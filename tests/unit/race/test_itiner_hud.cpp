// The road-book sign: its place above the gauge, the kept symbol of an unknown type, and its
// hide time.
#include <gtest/gtest.h>

#include "race/itiner_hud.h"

using namespace irr;

namespace
{
class ItinerHud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = createDevice(video::EDT_NULL, core::dimension2du(1024, 768));
        CreateItinerHud(device, device->getGUIEnvironment(), 1024, 768, 192);
        image = GetItinerHud();
        ASSERT_NE(image, nullptr);
    }
    void TearDown() override
    {
        ReleaseItinerHud();
        device->drop();
    }
    u32 Now() { return device->getTimer()->getTime(); }
    IrrlichtDevice* device = nullptr;
    gui::IGUIImage* image = nullptr;
};

TEST_F(ItinerHud, PlacedAboveTheGaugeAndHidden)
{
    EXPECT_EQ(image->getRelativePosition(), core::rect<s32>(886, 492, 950, 556));
    EXPECT_FALSE(image->isVisible());
}

TEST_F(ItinerHud, UnknownTypeShowsTheLastSymbolAndTheLaterTimeWins)
{
    video::ITexture* symbol = device->getVideoDriver()->addTexture(core::dimension2du(4, 4), "sym");
    image->setImage(symbol);
    ShowItinerHud(5000, 5, false);  // no such type: the symbol stays
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getImage(), symbol);

    const u32 t = Now();
    ShowItinerHud(5000, 10, false);
    ShowItinerHud(5000, 2, false);  // the later call's shorter time wins
    UpdateItinerHud(t + 1999);
    EXPECT_TRUE(image->isVisible());
    UpdateItinerHud(Now() + 2000);
    EXPECT_FALSE(image->isVisible());
    UpdateItinerHud(Now() + 100000);  // nothing pending: stays hidden
    EXPECT_FALSE(image->isVisible());
}

TEST_F(ItinerHud, HidesExactlyAtTheHideTime)
{
    const u32 t = Now();
    ShowItinerHud(5000, 5, false);
    const u32 hide = t + 5000;
    if (Now() == t)  // the timer did not move between the two reads
    {
        UpdateItinerHud(hide - 1);
        EXPECT_TRUE(image->isVisible());
        UpdateItinerHud(hide);
        EXPECT_FALSE(image->isVisible());
    }
}
}  // namespace
