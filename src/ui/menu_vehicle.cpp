// The vehicle choice window and its live preview: a pooled car at the origin, drawn every frame
// into the preview render target while the preview camera circles it.
#include "ui/MenuReceiver.h"

#include "effects/shaders.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "shell/base/fonts.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"
#include "ui/reading_pane.h"

using namespace irr;

namespace
{
const video::SColor PREVIEW_BACKDROP(255, 62, 70, 84);
//! The vehicle's name: the game's largest font (bold, 18 pixels), on a pane this much wider and
//! taller than the text, this far below the preview's top edge.
constexpr int VEHICLE_NAME_FONT = 22;
constexpr s32 VEHICLE_NAME_PAD = 10, VEHICLE_NAME_TOP = 14;
}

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
    previewImage = guienv->addImage(core::rect<s32>(x, c.top, W - c.left, H - c.left), window, -1, L"bg_frame_select");
    previewImage->setScaleImage(true);
    previewImage->setUseAlphaChannel(true);

    // Over the preview, above the car, where the eye goes: large, near-white on its own dark pane.
    vehicleNameText = guienv->addStaticText(VehicleTypeName(carType).c_str(), core::rect<s32>(x, c.top, x + 300, c.top + 40),
                                            false, false, window, -1, true);
    vehicleNameText->setBackgroundColor(READING_PANE_COLOUR);
    vehicleNameText->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    if (fonts && fonts[VEHICLE_NAME_FONT])
        vehicleNameText->setOverrideFont(fonts[VEHICLE_NAME_FONT]);
    UseReadingText(vehicleNameText);
    PlaceVehicleName();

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
    FitPreviewCamera();
}

void eventreceiver_menu::FitPreviewCamera()
{
    if (!previewCamera || !smgr)
        return;
    previewCamera->removeAnimators();
    // Without a car the circle of a small car is kept, so the camera still moves as before.
    const core::aabbox3df box = previewCar ? CarNodesBox(previewCar) : core::aabbox3df(-2, 0, -1, 2, 1.5f, 1);
    const SPreviewOrbit o = PreviewOrbit(box, previewCamera->getFOV(), previewCamera->getAspectRatio());
    previewTarget = o.target;
    previewCamera->setFarValue(o.farValue);
    scene::ISceneNodeAnimator* a =
        smgr->createFlyCircleAnimator(o.centre, o.radius, 0.001f, core::vector3df(0, 1, 0), 0.0f, 0.0f);
    previewCamera->addAnimator(a);
    a->drop();
}

void eventreceiver_menu::PlaceVehicleName()
{
    if (!vehicleNameText || !previewImage)
        return;
    // Centred across the top of the preview; the car stands in the preview's middle, below it.
    gui::IGUIFont* font = vehicleNameText->getActiveFont();
    const core::dimension2du size = font ? font->getDimension(vehicleNameText->getText()) : core::dimension2du(0, 0);
    vehicleNameText->setRelativePosition(
        VehicleNameRect(previewImage->getRelativePosition(), size, VEHICLE_NAME_PAD, VEHICLE_NAME_TOP));
}

void eventreceiver_menu::ChangePreviewCar()
{
    if (vehicleNameText)
    {
        vehicleNameText->setText(VehicleTypeName(carType).c_str());
        PlaceVehicleName();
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
    // An opaque backdrop: the preview shows the car alone, never the scene behind the menu.
    driver->setRenderTarget(previewTexture, true, true, PREVIEW_BACKDROP);
    previewCamera->setTarget(previewTarget);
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
