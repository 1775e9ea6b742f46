// Feeds arbitrary bytes to the image skin's configuration reader, then loads the configuration
// into a skin and draws every pane: every pane and colour kept must name a role and a colour
// of the skin, one colour value each, and drawing with the borders given must stay in bounds.
#include <cstdlib>

#include "CImageGUISkin.h"
#include "skin_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    irr::IrrlichtDevice* device = skin_fuzz::Device();
    const std::string path = skin_fuzz::WriteSkinFile("skin.cfg", data, size);
    if (path.empty())
        return 0;
    const SImageGUISkinConfig config = LoadGUISkinFromFile(device->getFileSystem(), path.c_str());
    if (config.colourIndices.size() != config.colours.size())
        abort();
    for (irr::u32 i = 0; i < config.panes.size(); ++i)
        if (config.panes[i].role < 0 || config.panes[i].role >= EGPR_COUNT)
            abort();
    for (irr::u32 i = 0; i < config.colourIndices.size(); ++i)
        if (config.colourIndices[i] < 0 || config.colourIndices[i] >= irr::gui::EGDC_COUNT)
            abort();
    irr::gui::IGUIEnvironment* env = device->getGUIEnvironment();
    irr::gui::IGUISkin* base = env->createSkin(irr::gui::EGST_WINDOWS_METALLIC);
    CImageGUISkin* skin = new CImageGUISkin(device->getVideoDriver(), base);
    base->drop();
    if (!skin->loadConfig(config))
        abort();  // a file that was read always loads
    skin_fuzz::DrawEveryPane(skin);
    skin->drop();
    return 0;
}
