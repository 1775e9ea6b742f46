// Every text colour of the game's menu skin (the textured skin) against the background it is drawn on, as the game sets
// the skins up at start (translucent colours at the options' starting transparency): a contrast
// ratio of at least 4.5 : 1 by the relative luminance of screen colours, for every pixel of the
// pane's middle, where the text sits. Panes drawn over the live scene are checked over black and
// over white; panes inside a window over its reading pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CGUITexturedSkin.h"
#include "null_device_fixture.h"
#include "ui/reading_pane.h"

using namespace irr;

namespace
{
struct SRgb
{
    double r, g, b;
};

double Linear(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const SRgb& c)
{
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const SRgb& a, const SRgb& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
//! c drawn with its own alpha times `alpha` over what is below.
SRgb Over(const video::SColor& c, double alpha, const SRgb& below)
{
    const double a = c.getAlpha() / 255.0 * alpha;
    return {a * c.getRed() / 255.0 + (1 - a) * below.r, a * c.getGreen() / 255.0 + (1 - a) * below.g,
            a * c.getBlue() / 255.0 + (1 - a) * below.b};
}
SRgb Rgb(const video::SColor& c)
{
    return Over(c, 1.0, {0, 0, 0});
}

const SRgb BLACK{0, 0, 0}, WHITE{1, 1, 1};

class MenuContrastTest : public NullDeviceTest
{
protected:
    //! What lies under a pane: the scene (black and white at the extremes) or a reading pane.
    enum class Under { SCENE, READING_PANE };
    //! The colours a pane can sit on, at the pane's own alpha colour.
    std::vector<SRgb> Backdrops(Under under) const
    {
        if (under == Under::READING_PANE)
            return {Rgb(READING_PANE_COLOUR)};
        return {BLACK, WHITE};
    }

    //! Every pixel of the middle of a pane's texture (the borders the skin gives left out), drawn
    //! at the alpha of the colour the skin takes it from, over each backdrop.
    std::vector<SRgb> PanePixels(CGUIPaneSkin* skin, EGUI_PANE_ROLE role, const std::vector<SRgb>& below,
                                 u32 alpha)
    {
        std::vector<SRgb> out;
        video::ITexture* t = skin->getPaneTexture(role);
        EXPECT_NE(nullptr, t) << role;
        if (!t)
            return out;
        video::IImage* image = driver->createImageFromFile(t->getName().getPath());
        EXPECT_NE(nullptr, image) << t->getName().getPath().c_str() << ": run tools/make_data data first";
        if (!image)
            return out;
        const core::dimension2du size = image->getDimension();
        const core::rect<s32> b = skin->getPaneBorders(role);
        for (u32 y = b.UpperLeftCorner.Y; y + b.LowerRightCorner.Y < size.Height; ++y)
            for (u32 x = b.UpperLeftCorner.X; x + b.LowerRightCorner.X < size.Width; ++x)
                for (const SRgb& u : below)
                    out.push_back(Over(image->getPixel(x, y), alpha / 255.0, u));
        image->drop();
        return out;
    }

    //! The darkest and the lightest of the colours.
    static std::vector<SRgb> Extremes(const std::vector<SRgb>& colours)
    {
        if (colours.empty())
            return {};
        auto byLuminance = [](const SRgb& a, const SRgb& b) { return Luminance(a) < Luminance(b); };
        const auto range = std::minmax_element(colours.begin(), colours.end(), byLuminance);
        return {*range.first, *range.second};
    }

    //! The lowest contrast of the text colour drawn over any of the backgrounds.
    static double LowestContrast(const video::SColor& text, const std::vector<SRgb>& backgrounds)
    {
        double lowest = 1e9;
        for (const SRgb& bg : backgrounds)
            lowest = std::min(lowest, Contrast(Over(text, 1.0, bg), bg));
        return backgrounds.empty() ? 0.0 : lowest;
    }

    //! Checks every text of the skin on its background.
    void CheckSkin(CGUIPaneSkin* skin, const char* name)
    {
        using gui::EGUI_DEFAULT_COLOR;
        const u32 faceAlpha = skin->getColor(gui::EGDC_3D_FACE).getAlpha();
        const std::vector<SRgb> reading = Backdrops(Under::READING_PANE);
        // The window's pane over the scene, and the title bar over it.
        std::vector<SRgb> window = PanePixels(skin, EGPR_WINDOW, Backdrops(Under::SCENE),
                                              skin->getColor(gui::EGDC_WINDOW).getAlpha());
        std::vector<SRgb> title;
        for (const SRgb& w : Extremes(window))
            for (const SRgb& p : PanePixels(skin, EGPR_TITLEBAR, {w}, skin->getColor(gui::EGDC_ACTIVE_BORDER).getAlpha()))
                title.push_back(p);
        // Fields and open lists are opaque, whatever the transparency.
        const std::vector<SRgb> sunken = PanePixels(skin, EGPR_SUNKEN, reading, 255);
        std::vector<SRgb> highlight;
        for (const SRgb& s : sunken)
            highlight.push_back(Over(skin->getColor(gui::EGDC_HIGH_LIGHT), 1.0, s));
        std::vector<SRgb> tooltip;
        for (const SRgb& u : Backdrops(Under::SCENE))
            tooltip.push_back(Over(skin->getColor(gui::EGDC_TOOLTIP_BACKGROUND), 1.0, u));

        const struct
        {
            const char* what;
            video::SColor text;
            std::vector<SRgb> backgrounds;
        } cases[] = {
            {"button", skin->getColor(gui::EGDC_BUTTON_TEXT), PanePixels(skin, EGPR_BUTTON, reading, faceAlpha)},
            {"pressed button", skin->getColor(gui::EGDC_BUTTON_TEXT),
             PanePixels(skin, EGPR_BUTTON_PRESSED, reading, faceAlpha)},
            {"disabled button", skin->getColor(gui::EGDC_GRAY_TEXT), PanePixels(skin, EGPR_BUTTON, reading, faceAlpha)},
            {"tab", skin->getColor(gui::EGDC_BUTTON_TEXT), PanePixels(skin, EGPR_TAB, reading, faceAlpha)},
            {"active tab", skin->getColor(gui::EGDC_BUTTON_TEXT), PanePixels(skin, EGPR_TAB_ACTIVE, reading, faceAlpha)},
            {"list item or drop-down text", skin->getColor(gui::EGDC_BUTTON_TEXT), sunken},
            {"selected list item", skin->getColor(gui::EGDC_HIGH_LIGHT_TEXT), highlight},
            {"edit box or reading list line", READING_TEXT_COLOUR, sunken},
            {"reading pane text", READING_TEXT_COLOUR, reading},
            {"active caption", skin->getColor(gui::EGDC_ACTIVE_CAPTION), title},
            {"inactive caption", skin->getColor(gui::EGDC_INACTIVE_CAPTION), title},
            {"tool tip", skin->getColor(gui::EGDC_TOOLTIP), tooltip},
        };
        for (const auto& c : cases)
            EXPECT_GE(LowestContrast(c.text, c.backgrounds), 4.5) << name << ": " << c.what;
    }
};

}  // namespace

TEST_F(MenuContrastTest, TheTexturedSkinsTextsReadOnTheirBackgrounds)
{
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    CGUITexturedSkin* skin = new CGUITexturedSkin(env, device->getFileSystem());
    ASSERT_TRUE(skin->setSkin(MARONT_SOURCE_DIR "/data/menu_textures/guiskin.xml"));
    SetStartSkinColours(skin, true);
    CheckSkin(skin, "textured skin");
    skin->drop();
}
