// Feeds arbitrary bytes to the textured skin's XML skin file reader, then draws every pane the
// file gave a texture: every pane kept must be one of the skin's roles, and drawing with the
// borders and colours the file gave must stay in bounds.
#include "CGUITexturedSkin.h"
#include "skin_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    irr::IrrlichtDevice* device = skin_fuzz::Device();
    const std::string path = skin_fuzz::WriteSkinFile("skin.xml", data, size);
    if (path.empty())
        return 0;
    CGUITexturedSkin* skin = new CGUITexturedSkin(device->getGUIEnvironment(), device->getFileSystem());
    skin->setSkin(path.c_str());
    if (!skin->getBaseSkin())
        abort();
    skin_fuzz::DrawEveryPane(skin);
    skin->drop();
    return 0;
}
