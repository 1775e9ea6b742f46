/*
 * Gives panes, texts and list lines one fixed pair of colours, light on opaque dark, whatever the
 * skin says, and adjusts the skin's own colours at the start.
 */
#include "ui/reading_pane.h"

using namespace irr;

const video::SColor READING_PANE_COLOUR(255, 34, 38, 46);
const video::SColor READING_TEXT_COLOUR(255, 240, 240, 232);

gui::IGUITab* AddReadingPane(gui::IGUIEnvironment* env, gui::IGUIWindow* window)
{
    gui::IGUITab* pane = env->addTab(window->getClientRect(), window, -1);
    MakeReadingPane(pane);
    // Keeps the pane out of the TAB key's order, as it is just a background.
    pane->setTabStop(false);
    return pane;
}

void MakeReadingPane(gui::IGUITab* tab)
{
    tab->setDrawBackground(true);
    tab->setBackgroundColor(READING_PANE_COLOUR);
}

void UseReadingText(gui::IGUIStaticText* text) { text->setOverrideColor(READING_TEXT_COLOUR); }

void UseReadingText(gui::IGUIEditBox* box) { box->setOverrideColor(READING_TEXT_COLOUR); }

void AddReadingLine(gui::IGUIListBox* list, const wchar_t* line)
{
    // addItem returns the new line's index, which the colour call needs, since the override
    // belongs to a single item.
    list->setItemOverrideColor(list->addItem(line), READING_TEXT_COLOUR);
}

const video::SColor ENGINE_SKIN_BUTTON_TEXT(255, 90, 70, 16);

void SetStartSkinColours(gui::IGUISkin* skin, bool fromSkinFile)
{
    // Set before the loop, so this opaque colour gets the common alpha too.
    if (!fromSkinFile)
        skin->setColor(gui::EGDC_BUTTON_TEXT, ENGINE_SKIN_BUTTON_TEXT);
    for (s32 i = 0; i < gui::EGDC_COUNT; ++i)
    {
        video::SColor c = skin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i));
        // Fully transparent colours stay so; the others all get alpha 200.
        if (c.getAlpha() != 0)
        {
            c.setAlpha(200);
            skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i), c);
        }
    }
}
