// A GUI skin that draws textured panes over an engine skin.
//
// The engine's own skin class is not public, so a skin of ours wraps one (made by
// IGUIEnvironment::createSkin, or the skin already installed) and forwards every IGUISkin call
// to it, except where a pane texture is set for that kind of pane: then the texture is drawn
// nine-sliced (corners kept, edges and centre stretched) over the rectangle. Colours, sizes,
// fonts, texts and icons always come from the wrapped skin, so changing a colour's alpha (the
// menus' transparency slider) also fades the panes; fields and lists (the sunken pane) stay
// opaque. The pane skin grabs the wrapped skin and the
// textures it is given and drops them when it dies.
#pragma once

#include <irrlicht.h>

//! The kinds of pane a skin file can give a texture.
enum EGUI_PANE_ROLE
{
    EGPR_BUTTON = 0,
    EGPR_BUTTON_PRESSED,
    EGPR_SUNKEN,
    EGPR_WINDOW,
    EGPR_TITLEBAR,
    EGPR_MENU,
    EGPR_TOOLBAR,
    EGPR_TAB,
    EGPR_TAB_ACTIVE,
    EGPR_TAB_BODY,
    EGPR_COUNT
};

//! The role of a pane name as skin files write it ("button", "tab_body", ...); -1 for none.
int GetGUIPaneRole(const char* name);
//! The colour of a colour name as skin files write it ("window", "button_text", ...); -1 for none.
int GetGUIColourIndex(const char* name);

//! One piece of a nine-sliced pane: where it is drawn and which texels it shows.
struct SPaneSlice
{
    irr::core::rect<irr::s32> dest;
    irr::core::rect<irr::s32> source;
};

//! The pieces of a texture of textureSize with borders (left and top in UpperLeftCorner, right
//! and bottom in LowerRightCorner, in texels) drawn over rect, row by row from the top left:
//! corners at their own size, edges and centre stretched. A border takes at most half of the
//! rectangle, leaves at least one texel of the texture between the borders, and is never less
//! than 0; empty pieces are left out, and the others cover the rectangle once.
irr::core::array<SPaneSlice> GetPaneSlices(const irr::core::dimension2d<irr::u32>& textureSize,
                                           const irr::core::rect<irr::s32>& borders,
                                           const irr::core::rect<irr::s32>& rect);

//! The alpha a pane is drawn at when the colour it follows has colourAlpha (the menus'
//! transparency): that alpha, but opaque for the sunken pane of fields and lists.
irr::u32 GetPaneAlpha(EGUI_PANE_ROLE role, irr::u32 colourAlpha);

class CGUIPaneSkin : public irr::gui::IGUISkin
{
public:
    //! Wraps base (grabbed); draws through driver.
    CGUIPaneSkin(irr::video::IVideoDriver* driver, irr::gui::IGUISkin* base);
    ~CGUIPaneSkin() override;

    //! Sets the texture of a pane (grabbed; null removes it) and its border widths in texels.
    void setPane(EGUI_PANE_ROLE role, irr::video::ITexture* texture, const irr::core::rect<irr::s32>& borders);
    irr::video::ITexture* getPaneTexture(EGUI_PANE_ROLE role) const;
    //! The pane's border widths in texels (left, top in UpperLeftCorner; right, bottom in LowerRightCorner).
    irr::core::rect<irr::s32> getPaneBorders(EGUI_PANE_ROLE role) const
    {
        return role >= 0 && role < EGPR_COUNT ? Borders[role] : irr::core::rect<irr::s32>();
    }
    irr::gui::IGUISkin* getBaseSkin() const { return Base; }

    irr::video::SColor getColor(irr::gui::EGUI_DEFAULT_COLOR color) const override { return Base->getColor(color); }
    void setColor(irr::gui::EGUI_DEFAULT_COLOR which, irr::video::SColor newColor) override { Base->setColor(which, newColor); }
    irr::s32 getSize(irr::gui::EGUI_DEFAULT_SIZE size) const override { return Base->getSize(size); }
    const wchar_t* getDefaultText(irr::gui::EGUI_DEFAULT_TEXT text) const override { return Base->getDefaultText(text); }
    void setDefaultText(irr::gui::EGUI_DEFAULT_TEXT which, const wchar_t* newText) override { Base->setDefaultText(which, newText); }
    void setSize(irr::gui::EGUI_DEFAULT_SIZE which, irr::s32 size) override { Base->setSize(which, size); }
    irr::gui::IGUIFont* getFont(irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) const override { return Base->getFont(which); }
    void setFont(irr::gui::IGUIFont* font, irr::gui::EGUI_DEFAULT_FONT which = irr::gui::EGDF_DEFAULT) override { Base->setFont(font, which); }
    irr::gui::IGUISpriteBank* getSpriteBank() const override { return Base->getSpriteBank(); }
    void setSpriteBank(irr::gui::IGUISpriteBank* bank) override { Base->setSpriteBank(bank); }
    irr::u32 getIcon(irr::gui::EGUI_DEFAULT_ICON icon) const override { return Base->getIcon(icon); }
    void setIcon(irr::gui::EGUI_DEFAULT_ICON icon, irr::u32 index) override { Base->setIcon(icon, index); }

    void draw3DButtonPaneStandard(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                  const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DButtonPanePressed(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                                 const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DSunkenPane(irr::gui::IGUIElement* element, irr::video::SColor bgcolor, bool flat, bool fillBackGround,
                          const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0) override;
    irr::core::rect<irr::s32> draw3DWindowBackground(irr::gui::IGUIElement* element, bool drawTitleBar,
                                                     irr::video::SColor titleBarColor,
                                                     const irr::core::rect<irr::s32>& rect,
                                                     const irr::core::rect<irr::s32>* clip = 0,
                                                     irr::core::rect<irr::s32>* checkClientArea = 0) override;
    void draw3DMenuPane(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                        const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DToolBar(irr::gui::IGUIElement* element, const irr::core::rect<irr::s32>& rect,
                       const irr::core::rect<irr::s32>* clip = 0) override;
    void draw3DTabButton(irr::gui::IGUIElement* element, bool active, const irr::core::rect<irr::s32>& rect,
                         const irr::core::rect<irr::s32>* clip = 0,
                         irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
    void draw3DTabBody(irr::gui::IGUIElement* element, bool border, bool background,
                       const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip = 0,
                       irr::s32 tabHeight = -1, irr::gui::EGUI_ALIGNMENT alignment = irr::gui::EGUIA_UPPERLEFT) override;
    void drawIcon(irr::gui::IGUIElement* element, irr::gui::EGUI_DEFAULT_ICON icon, const irr::core::position2di position,
                  irr::u32 starttime = 0, irr::u32 currenttime = 0, bool loop = false,
                  const irr::core::rect<irr::s32>* clip = 0) override
    {
        Base->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
    }
    void draw2DRectangle(irr::gui::IGUIElement* element, const irr::video::SColor& color,
                         const irr::core::rect<irr::s32>& pos, const irr::core::rect<irr::s32>* clip = 0) override
    {
        Base->draw2DRectangle(element, color, pos, clip);
    }
    irr::gui::EGUI_SKIN_TYPE getType() const override { return Base->getType(); }

    //! Draws a pane texture nine-sliced over rect; false when the role has no texture.
    bool drawPane(EGUI_PANE_ROLE role, const irr::core::rect<irr::s32>& rect, const irr::core::rect<irr::s32>* clip,
                  irr::gui::EGUI_DEFAULT_COLOR alphaFrom);

protected:
    irr::video::IVideoDriver* Driver;
    irr::gui::IGUISkin* Base;
    irr::video::ITexture* Textures[EGPR_COUNT];
    irr::core::rect<irr::s32> Borders[EGPR_COUNT];  //!< left, top in UpperLeftCorner; right, bottom in LowerRightCorner
};
