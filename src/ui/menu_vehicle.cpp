// The vehicle choice window and its live preview: a pooled car at the origin, drawn every frame
// into the preview render target while the preview camera circles it.
#include "ui/MenuReceiver.h"

#include "effects/shaders.h"
#include "race/gameplay.h"
#include "shell/globals.h"
#include "shell/settings.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"

using namespace irr;

void eventreceiver_menu::OpenVehicleSelect()
{
    if (vehicleOpen || stageLoading > 0 || !currentWindow || currentWindow != mainMenuWindow)
        return;
    mainMenuWindow->setVisible(false);
    BeginWindow(vehicleOpen, MW_VEHICLE, true);

    const SMenuColumn c = MenuColumn(screenHeight);
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);
    gui::IGUIImage* window = guienv->addImage(core::rect<s32>(0, 0, W, H), nullptr, -1, L"bg_frame_select");
    window->setScaleImage(true);
    window->setImage(menuTextures[1]);
    window->setUseAlphaChannel(true);
    vehicleWindow = currentWindow = window;
    guienv->setFocus(window);

    s32 y = FirstButtonY(c, 5);
    const s32 ids[4] = {MENU_ID_SELECT_START, MENU_ID_SELECT_NEXT, MENU_ID_SELECT_PREV, MENU_ID_SELECT_BACK};
    for (int i = 0; i < 4; ++i)
    {
        gui::IGUIButton* b =
            guienv->addButton(core::rect<s32>(c.left, y, c.left + c.width, y + c.buttonHeight), window, ids[i], L"");
        b->setImage(menuTextures[13 + i]);
        b->setScaleImage(true);
        b->setUseAlphaChannel(true);
        y += c.pitch;
    }

    const s32 x = c.width + 2 * c.left;
    vehicleNameText = guienv->addStaticText(VehicleTypeName(carType).c_str(),
                                            core::rect<s32>(x, c.top - 20, x + 300, c.top - 4), false, false, window,
                                            -1, true);
    core::rect<s32> r = vehicleNameText->getRelativePosition();
    r.LowerRightCorner.X = r.UpperLeftCorner.X + vehicleNameText->getTextWidth();
    vehicleNameText->setRelativePosition(r);

    previewImage = guienv->addImage(core::rect<s32>(x, c.top, W - c.left, H - c.left), window, -1, L"bg_frame_select");
    previewImage->setScaleImage(true);
    previewImage->setUseAlphaChannel(true);

    if (previewCamera && smgr)
    {
        scene::ISceneNodeAnimator* a = smgr->createFlyCircleAnimator(core::vector3df(0, 1.7f, 0), 4.0f, 0.001f,
                                                                     core::vector3df(0, 1, 0), 0.0f, 0.0f);
        previewCamera->addAnimator(a);
        a->drop();
    }
    currentShadowMap = menuShadowTexture;
    previewCar = TakePreviewCar(carType);
    ActivatePreview();

    RebuildFocusList();
    PlaySound(openWindowSound);
}

void eventreceiver_menu::ActivatePreview()
{
    // Without a free car of the type the window stays open with an empty preview.
    if (previewCar)
        ActivatePreviewCar(previewCar);
    if (previewImage)
        previewImage->setImage(previewCar ? previewTexture : nullptr);
}

void eventreceiver_menu::ChangePreviewCar()
{
    if (vehicleNameText)
    {
        vehicleNameText->setText(VehicleTypeName(carType).c_str());
        core::rect<s32> r = vehicleNameText->getRelativePosition();
        r.LowerRightCorner.X = r.UpperLeftCorner.X + vehicleNameText->getTextWidth();
        vehicleNameText->setRelativePosition(r);
    }
    if (previewCar)
        ReturnPreviewCar(previewCar);
    previewCar = TakePreviewCar(carType);
    ActivatePreview();
}

void eventreceiver_menu::RenderPreview()
{
    if (engineGuiDepth == 0)
        FlushClosedWindows();
    if (!previewCar || !previewTexture || !driver || !previewCamera || !smgr)
        return;
    driver->setRenderTarget(previewTexture, true, true, video::SColor(0x00FF0000));
    previewCamera->setTarget(core::vector3df(0, 0, 0));
    previewCamera->setFarValue(far_value);
    smgr->setActiveCamera(previewCamera);
    previewCamera->OnAnimate(device->getTimer()->getTime());
    previewCamera->OnRegisterSceneNode();
    previewCamera->render();
    driver->setTransform(video::ETS_VIEW, previewCamera->getViewMatrix());
    driver->setTransform(video::ETS_PROJECTION, previewCamera->getProjectionMatrix());
    RenderCarNodes(previewCar);
    if (activeCamera)
        smgr->setActiveCamera(activeCamera);
}
