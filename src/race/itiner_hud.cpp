/*
 * Keeps one sign image and one hide time on the engine timer. Each call to show it sets a new hide
 * time, and the frame update hides it once that time is reached; showing does nothing before
 * creation or after release.
 */
#include "race/itiner_hud.h"

#include "world/pools.h"

using namespace irr;

namespace
{
IrrlichtDevice* hudDevice = nullptr;
gui::IGUIImage* signImage = nullptr;  //!< the sign; the shell's hudImage is the gear picture
u32 hideTime = 0;
bool hidePending = false;
}  // namespace

void CreateItinerHud(IrrlichtDevice* device, gui::IGUIEnvironment* env, u32 screenWidth,
                     u32 screenHeight, int hudSize)
{
    hudDevice = device;
    const s32 w = static_cast<s32>(screenWidth), h = static_cast<s32>(screenHeight);
    const s32 q = hudSize / 3;
    // With hudSize 300 on a 1920 x 1080 screen, q is 100 and the sign spans x 1710 to 1810 and y
    // 660 to 760.
    const core::rect<s32> r(w - 2 * q - 10, h - hudSize - q - 20, w - q - 10, h - hudSize - 20);
    signImage = env->addImage(r, nullptr, -1, L"itiner_hud");
    signImage->setScaleImage(true);
    signImage->setUseAlphaChannel(true);
    signImage->setVisible(false);
    hidePending = false;
}

void ShowItinerHud(int itinerType, int seconds, bool redrawNow)
{
    if (!signImage || !hudDevice)
        return;
    video::ITexture* texture = GetItinerTexture(itinerType);
    hideTime = hudDevice->getTimer()->getTime() + static_cast<u32>(seconds) * 1000;
    hidePending = true;
    if (texture)
        signImage->setImage(texture);
    signImage->setVisible(true);
    if (redrawNow)
    {
        // Draws one frame of the GUI alone, so the sign is on screen before the call returns.
        hudDevice->run();
        video::IVideoDriver* driver = hudDevice->getVideoDriver();
        driver->beginScene(true, true, video::SColor(0, 0xC0, 0xC0, 0xC0));
        hudDevice->getGUIEnvironment()->drawAll();
        driver->endScene();
    }
}

void UpdateItinerHud(u32 now)
{
    if (hidePending && signImage && now >= hideTime)
    {
        signImage->setVisible(false);
        hidePending = false;
    }
}

gui::IGUIImage* GetItinerHud() { return signImage; }

// Only clears the pointers: the GUI environment owns the image, so nothing is dropped here.
void ReleaseItinerHud()
{
    signImage = nullptr;
    hudDevice = nullptr;
    hidePending = false;
}
