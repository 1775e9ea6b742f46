/*
 * Fills a heap array of font pointers from a fixed file table and frees that array again. The GUI
 * environment supplies the fonts, so only the array is deleted here.
 */
#include "shell/base/fonts.h"

#include "shell/base/fatal_error.h"

using namespace irr;

// The position in this table is the slot number, so the order matters: FONT_NORMAL is 5 and
// selects verdana_10px.xml.
const char* const FONT_FILES[FONT_COUNT] = {
    nullptr,
    "data/fonts/fontlucida.png",
    "data/fonts/fontcourier.bmp",
    "data/fonts/fonthaettenschweiler.bmp",
    "data/fonts/verdana_8px.xml",
    "data/fonts/verdana_10px.xml",
    "data/fonts/verdana_12px.xml",
    "data/fonts/verdana_14px.xml",
    "data/fonts/verdana_8px_b.xml",
    "data/fonts/verdana_10px_b.xml",
    "data/fonts/verdana_12px_b.xml",
    "data/fonts/verdana_14px_b.xml",
    "data/fonts/comic_8px.xml",
    "data/fonts/comic_10px.xml",
    "data/fonts/comic_12px.xml",
    "data/fonts/comic_14px.xml",
    "data/fonts/comic_8px_b.xml",
    "data/fonts/comic_10px_b.xml",
    "data/fonts/comic_12px_b.xml",
    "data/fonts/comic_14px_b.xml",
    "data/fonts/verdana_14px_b_a.xml",
    "data/fonts/verdana_16px_b_a.xml",
    "data/fonts/verdana_18px_b_a.xml",
};

gui::IGUIFont** fonts = nullptr;

void LoadFonts(gui::IGUIEnvironment* env)
{
    // Allows a repeated load; deleting the initial null pointer does nothing.
    delete[] fonts;
    fonts = new gui::IGUIFont*[FONT_COUNT];
    fonts[0] = env->getBuiltInFont();
    for (int i = 1; i < FONT_COUNT; ++i)
        fonts[i] = env->getFont(FONT_FILES[i]);
    // Other slots may stay null, so code that uses them has to test the pointer first.
    if (!fonts[FONT_NORMAL])
        FatalError(0, "fonts[FONT_NORMAL]: the normal font \"%s\" cannot be loaded (fonts, line 57)",
                   FONT_FILES[FONT_NORMAL]);
}

void ReleaseFonts()
{
    delete[] fonts;
    fonts = nullptr;
}
