/*
 * Draws GUI panes from textures cut into up to nine slices, and leaves panes without a texture to
 * the wrapped skin. The draw methods choose a role and call drawPane, which combines the texture
 * and borders stored by setPane with the slices from GetPaneSlices and an alpha from the wrapped
 * skin's colours. It returns false when it has no texture, and the caller then falls back to Base.
 * Window backgrounds and tab bodies need extra steps, because their rectangles depend on the title
 * bar and the tab height.
 */
#include "CGUIPaneSkin.h"

#include <cstring>

using namespace irr;

namespace
{
// The position of a name is the role number that GetGUIPaneRole returns, so the order must follow
// EGUI_PANE_ROLE and each role needs an entry.
const char* const PANE_NAMES[EGPR_COUNT] = {"button", "button_pressed", "sunken",     "window",  "titlebar",
                                            "menu",   "toolbar",        "tab",        "tab_active", "tab_body"};

// Follows the order of Irrlicht's EGUI_DEFAULT_COLOR in the same way: "3d_face" is entry 2, as
// EGDC_3D_FACE is.
const char* const COLOUR_NAMES[gui::EGDC_COUNT] = {
    "3d_dark_shadow", "3d_shadow",          "3d_face",          "3d_high_light",   "3d_light",
    "active_border",  "active_caption",     "app_workspace",    "button_text",     "gray_text",
    "high_light",     "high_light_text",    "inactive_border",  "inactive_caption", "tooltip",
    "tooltip_background", "scrollbar",      "window",           "window_symbol",   "icon",
    "icon_high_light", "gray_window_symbol", "editable",        "gray_editable",   "focused_editable"};
}  // namespace

// The match is exact and case-sensitive: "sunken" gives 2. A null or unknown name gives -1, which
// callers must check before using it as a role.
int GetGUIPaneRole(const char* name)
{
    for (int i = 0; name && i < EGPR_COUNT; ++i)
        if (std::strcmp(name, PANE_NAMES[i]) == 0)
            return i;
    return -1;
}

int GetGUIColourIndex(const char* name)
{
    for (int i = 0; name && i < gui::EGDC_COUNT; ++i)
        if (std::strcmp(name, COLOUR_NAMES[i]) == 0)
            return i;
    return -1;
}

CGUIPaneSkin::CGUIPaneSkin(video::IVideoDriver* driver, gui::IGUISkin* base) : Driver(driver), Base(base)
{
    if (Base)
        Base->grab();
    // setPane and the destructor drop any non-null entry, so the array must start out null.
    for (int i = 0; i < EGPR_COUNT; ++i)
        Textures[i] = nullptr;
}

CGUIPaneSkin::~CGUIPaneSkin()
{
    for (video::ITexture* t : Textures)
        if (t)
            t->drop();
    if (Base)
        Base->drop();
}

// Holds a reference to the texture until it is replaced or the skin is destroyed. A null texture
// clears the role, which returns that pane to the wrapped skin; a role out of range is ignored.
void CGUIPaneSkin::setPane(EGUI_PANE_ROLE role, video::ITexture* texture, const core::rect<s32>& borders)
{
    if (role < 0 || role >= EGPR_COUNT)
        return;
    // Grabbing the new texture before dropping the old one matters when both are the same: the
    // other order could destroy it in between.
    if (texture)
        texture->grab();
    if (Textures[role])
        Textures[role]->drop();
    Textures[role] = texture;
    Borders[role] = borders;
}

video::ITexture* CGUIPaneSkin::getPaneTexture(EGUI_PANE_ROLE role) const
{
    return role >= 0 && role < EGPR_COUNT ? Textures[role] : nullptr;
}

// The borders rectangle holds four widths: left and top in its upper left corner, right and bottom
// in its lower right. With a 32x32 texture, borders of 8 and a pane from (10,10) to (110,34), the
// columns split at x = 10, 18, 102, 110 and the rows at y = 10, 18, 26, 34. The corners keep their
// size, and the 16x16 centre stretches to 84x8.
core::array<SPaneSlice> GetPaneSlices(const core::dimension2d<u32>& size, const core::rect<s32>& borders,
                                      const core::rect<s32>& rect)
{
    const s32 tw = static_cast<s32>(size.Width), th = static_cast<s32>(size.Height);
    // Borders never take more than half of the rectangle, and leave the texture a middle band
    // of at least one texel, which the edges and the centre stretch over the rest of the pane.
    const s32 rw = rect.getWidth(), rh = rect.getHeight();
    // For a width of 16 this is 7, so two borders leave 2 texels; for 15 it is also 7 and leaves
    // 1.
    const s32 mw = (tw - 1) / 2, mh = (th - 1) / 2;
    s32 l = core::min_(borders.UpperLeftCorner.X, core::min_(mw, rw / 2));
    s32 t = core::min_(borders.UpperLeftCorner.Y, core::min_(mh, rh / 2));
    s32 r = core::min_(borders.LowerRightCorner.X, core::min_(mw, rw / 2));
    s32 b = core::min_(borders.LowerRightCorner.Y, core::min_(mh, rh / 2));
    // Negative borders, or a rectangle with negative size, end up as zero.
    l = core::max_(l, 0), t = core::max_(t, 0), r = core::max_(r, 0), b = core::max_(b, 0);

    const s32 sx[4] = {0, l, tw - r, tw};
    const s32 sy[4] = {0, t, th - b, th};
    const s32 dx[4] = {rect.UpperLeftCorner.X, rect.UpperLeftCorner.X + l, rect.LowerRightCorner.X - r,
                       rect.LowerRightCorner.X};
    const s32 dy[4] = {rect.UpperLeftCorner.Y, rect.UpperLeftCorner.Y + t, rect.LowerRightCorner.Y - b,
                       rect.LowerRightCorner.Y};
    core::array<SPaneSlice> slices;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
        {
            // Drops slices with no area. A zero border removes its row or column, and a pane 16
            // high with borders of 8 has no middle row, which leaves six slices.
            if (dx[i + 1] <= dx[i] || dy[j + 1] <= dy[j] || sx[i + 1] <= sx[i] || sy[j + 1] <= sy[j])
                continue;
            SPaneSlice s;
            s.dest = core::rect<s32>(dx[i], dy[j], dx[i + 1], dy[j + 1]);
            s.source = core::rect<s32>(sx[i], sy[j], sx[i + 1], sy[j + 1]);
            slices.push_back(s);
        }
    return slices;
}

u32 GetPaneAlpha(EGUI_PANE_ROLE role, u32 colourAlpha)
{
    // Fields and lists are opaque at any transparency: an open drop-down list covers the rows
    // below it, and a field's text is read against the field alone.
    return role == EGPR_SUNKEN ? 255u : colourAlpha;
}

// Returns true whenever the role has a texture and there is a driver, even if no slice was left to
// draw, so the caller doesn't draw the pane a second time.
bool CGUIPaneSkin::drawPane(EGUI_PANE_ROLE role, const core::rect<s32>& rect, const core::rect<s32>* clip,
                            gui::EGUI_DEFAULT_COLOR alphaFrom)
{
    video::ITexture* tex = getPaneTexture(role);
    if (!tex || !Driver)
        return false;
    const u32 alpha = GetPaneAlpha(role, Base ? Base->getColor(alphaFrom).getAlpha() : 255);
    // White keeps the texture's own colours; only the alpha fades the pane.
    const video::SColor c(alpha, 255, 255, 255);
    const video::SColor colours[4] = {c, c, c, c};
    const core::array<SPaneSlice> slices = GetPaneSlices(tex->getOriginalSize(), Borders[role], rect);
    for (u32 k = 0; k < slices.size(); ++k)
        Driver->draw2DImage(tex, slices[k].dest, slices[k].source, clip, colours, true);
    return true;
}

void CGUIPaneSkin::draw3DButtonPaneStandard(gui::IGUIElement* element, const core::rect<s32>& rect,
                                            const core::rect<s32>* clip)
{
    if (!drawPane(EGPR_BUTTON, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DButtonPaneStandard(element, rect, clip);
}

void CGUIPaneSkin::draw3DButtonPanePressed(gui::IGUIElement* element, const core::rect<s32>& rect,
                                           const core::rect<s32>* clip)
{
    if (!drawPane(EGPR_BUTTON_PRESSED, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DButtonPanePressed(element, rect, clip);
}

void CGUIPaneSkin::draw3DSunkenPane(gui::IGUIElement* element, video::SColor bgcolor, bool flat, bool fillBackGround,
                                    const core::rect<s32>& rect, const core::rect<s32>* clip)
{
    // Without a filled background the wrapped skin draws the frame, since the texture's centre
    // would cover what is inside. With the texture, bgcolor and flat have no effect.
    if (!fillBackGround || !drawPane(EGPR_SUNKEN, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DSunkenPane(element, bgcolor, flat, fillBackGround, rect, clip);
}

core::rect<s32> CGUIPaneSkin::draw3DWindowBackground(gui::IGUIElement* element, bool drawTitleBar,
                                                     video::SColor titleBarColor, const core::rect<s32>& rect,
                                                     const core::rect<s32>* clip, core::rect<s32>* checkClientArea)
{
    // The wrapped skin works out the title bar and client area without drawing.
    core::rect<s32> client;
    const core::rect<s32> title =
        Base->draw3DWindowBackground(element, drawTitleBar, titleBarColor, rect, clip, &client);
    // A caller that passes checkClientArea wants measurements only, so nothing may be drawn on
    // this path.
    if (checkClientArea)
    {
        *checkClientArea = client;
        return title;
    }
    // The first call only measured, so the wrapped skin is called again with a null pointer to
    // make it draw.
    if (!getPaneTexture(EGPR_WINDOW))
        return Base->draw3DWindowBackground(element, drawTitleBar, titleBarColor, rect, clip, nullptr);
    drawPane(EGPR_WINDOW, rect, clip, gui::EGDC_WINDOW);
    if (drawTitleBar)
    {
        // Keeps the measured bottom edge but sets the other sides 2 pixels inside the window: from
        // (100,50) to (400,250), the bar starts at (102,52) and ends at x = 398. The caller still
        // gets the measured title, not this bar.
        core::rect<s32> bar = title;
        bar.UpperLeftCorner.X = rect.UpperLeftCorner.X + 2;
        bar.UpperLeftCorner.Y = rect.UpperLeftCorner.Y + 2;
        bar.LowerRightCorner.X = rect.LowerRightCorner.X - 2;
        // Falls back to a plain rectangle, because the wrapped skin's own window drawing would
        // paint over the textured pane.
        if (!drawPane(EGPR_TITLEBAR, bar, clip, gui::EGDC_ACTIVE_BORDER))
            Base->draw2DRectangle(element, titleBarColor, bar, clip);
    }
    return title;
}

void CGUIPaneSkin::draw3DMenuPane(gui::IGUIElement* element, const core::rect<s32>& rect, const core::rect<s32>* clip)
{
    if (!drawPane(EGPR_MENU, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DMenuPane(element, rect, clip);
}

void CGUIPaneSkin::draw3DToolBar(gui::IGUIElement* element, const core::rect<s32>& rect, const core::rect<s32>* clip)
{
    if (!drawPane(EGPR_TOOLBAR, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DToolBar(element, rect, clip);
}

void CGUIPaneSkin::draw3DTabButton(gui::IGUIElement* element, bool active, const core::rect<s32>& rect,
                                   const core::rect<s32>* clip, gui::EGUI_ALIGNMENT alignment)
{
    // The alignment reaches only the fallback; textured tabs look the same above and below the
    // body.
    if (!drawPane(active ? EGPR_TAB_ACTIVE : EGPR_TAB, rect, clip, gui::EGDC_3D_FACE))
        Base->draw3DTabButton(element, active, rect, clip, alignment);
}

void CGUIPaneSkin::draw3DTabBody(gui::IGUIElement* element, bool border, bool background, const core::rect<s32>& rect,
                                 const core::rect<s32>* clip, s32 tabHeight, gui::EGUI_ALIGNMENT alignment)
{
    if (!background || !getPaneTexture(EGPR_TAB_BODY))
    {
        Base->draw3DTabBody(element, border, background, rect, clip, tabHeight, alignment);
        return;
    }
    // A height of -1 stands for the skin's button height.
    if (tabHeight == -1)
        tabHeight = getSize(gui::EGDS_BUTTON_HEIGHT);
    core::rect<s32> body = rect;
    // Taking one pixel off the tab height makes the body overlap the tab row: with tabs 24 high,
    // an upper-left body starts 23 pixels down. For other alignments the bottom edge moves up
    // instead.
    if (alignment == gui::EGUIA_UPPERLEFT)
        body.UpperLeftCorner.Y += tabHeight - 1;
    else
        body.LowerRightCorner.Y -= tabHeight - 1;
    drawPane(EGPR_TAB_BODY, body, clip, gui::EGDC_3D_FACE);
}
