// The entry function: start-up in its fixed order, the frame loop, and shutdown in its fixed
// order, each shutdown step announced on the console.
//
// main owns the run. It reads the settings, picks the video mode, opens the window, creates
// every long-lived object while a "Please wait" bar advances, decides whether to resume an
// interrupted game, runs the frame loop, then writes or deletes the automatic saved game and
// tears everything down. It reads no arguments or environment.

#include <cstdio>

#include <irrlicht.h>

#include "CGUITexturedSkin.h"
#include "CImageGUISkin.h"
#include "Newton.h"
#include "effects/CScreenQuad.h"
#include "effects/shaders.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "race/itiner_hud.h"
#include "shell/base/fatal_error.h"
#include "shell/base/fonts.h"
#include "shell/frame_loop.h"
#include "shell/base/globals.h"
#include "shell/car_access.h"
#include "shell/hud.h"
#include "shell/base/messages.h"
#include "shell/receivers.h"
#include "shell/base/settings.h"
#include "shell/shell.h"
#include "shell/base/sky_dome.h"
#include "shell/startup.h"
#ifdef MARONT_IRRKLANG
#include "sound_irrklang/irrklang_sounds.h"
#else
#include "shell/sound/sound_openal.h"
#endif
#include "shell/video_mode.h"
#include "shell/base/MapReaderThread.h"
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"
#include "ui/reading_pane.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/materials.h"
#include "world/OffsetManager.h"
#include "world/MyRoad.h"
#include "world/pools.h"

using namespace irr;

#ifdef MARONT_IRRKLANG
// The number depends on the sound layer compiled in; it ends up in the corner text built by
// CreateBackgroundAndHudTexts.
static const char* const BUILD_NUMBER = "2.1.1.2973";
#else
static const char* const BUILD_NUMBER = "2.1.1.2974";
#endif

namespace
{
// The driver caches textures by name and owns them, so a second call with the same path gives the
// same pointer and callers must not drop it. A file that cannot be loaded gives null. The creation
// flags set on the driver at the moment of the call decide colour depth and mip maps.
video::ITexture* LoadTexture(video::IVideoDriver* driver, const char* path)
{
    return driver->getTexture(path);
}

// Usable only after CreateMessageText has run. The first call passes redraw as false because
// CreateSkinFontsAndFirstFrame draws that frame itself once the skin colours are set.
void PleaseWait(const wchar_t* text, bool redraw)
{
    ShowMessage(text, 1, redraw, false);
}

//! Chooses the mode from the desktop through a short-lived null device.
void ChooseVideoMode()
{
    // Value 2 probes in every case, value 1 only for full screen. With 1 and a window, or with
    // another value, the size from the settings stays as it is.
    if (auto_resolution != 2 && !(auto_resolution == 1 && full_screen))
        return;
    IrrlichtDevice* probe = createDevice(video::EDT_NULL, core::dimension2du(640, 480), 16, false);
    if (!probe)
        return;
    video::IVideoModeList* list = probe->getVideoModeList();
    const core::dimension2du desktop = list->getDesktopResolution();
    const s32 depth = list->getDesktopDepth();
    // The mode list belongs to the probe device and dies with it, so the modes are copied into an
    // own array before the drop.
    core::array<core::dimension2du> modes;
    for (s32 i = 0; i < list->getVideoModeCount(); ++i)
        modes.push_back(list->getVideoModeResolution(i));
    probe->drop();
    if (ApplyVideoModeChoice(auto_resolution, full_screen, desktop, depth, modes, resolution, display_bits))
        printf("auto-detection optimal, detected: %dx%dx%d\n", resolution[0], resolution[1], display_bits);
}

// The element starts hidden and belongs to the GUI environment; the caller keeps a plain pointer
// that is valid until the environment is cleared.
gui::IGUIStaticText* AddHudText(gui::IGUIEnvironment* env, const wchar_t* text, const core::rect<s32>& r)
{
    gui::IGUIStaticText* t = env->addStaticText(text, r, false, false);
    t->setVisible(false);
    return t;
}

void ReportFeatures(video::IVideoDriver* driver)
{
    struct SFeature
    {
        const char* format;
        video::E_VIDEO_DRIVER_FEATURE feature;
    };
    // Each format string is handed to printf with one int, so a new row needs exactly one %d.
    static const SFeature features[] = {
        {"T&L:                  %d\n", video::EVDF_HARDWARE_TL},
        {"Multitexturing:       %d\n", video::EVDF_MULTITEXTURE},
        {"Stencil buffer:       %d\n", video::EVDF_STENCIL_BUFFER},
        {"Vertex shader 1.1:    %d\n", video::EVDF_VERTEX_SHADER_1_1},
        {"Vertex shader 2.0:    %d\n", video::EVDF_VERTEX_SHADER_2_0},
        {"Vertex shader 3.0:    %d\n", video::EVDF_VERTEX_SHADER_3_0},
        {"Pixel shader 1.1:     %d\n", video::EVDF_PIXEL_SHADER_1_1},
        {"Pixel shader 1.2:     %d\n", video::EVDF_PIXEL_SHADER_1_2},
        {"Pixel shader 1.3:     %d\n", video::EVDF_PIXEL_SHADER_1_3},
        {"Pixel shader 1.4:     %d\n", video::EVDF_PIXEL_SHADER_1_4},
        {"Pixel shader 2.0:     %d\n", video::EVDF_PIXEL_SHADER_2_0},
        {"Pixel shader 3.0:     %d\n", video::EVDF_PIXEL_SHADER_3_0},
        {"ARB vertex program:   %d\n", video::EVDF_ARB_VERTEX_PROGRAM_1},
        {"ARB fragment program: %d\n", video::EVDF_ARB_FRAGMENT_PROGRAM_1},
        {"GLSL:                 %d\n", video::EVDF_ARB_GLSL},
        {"HLSL:                 %d\n", video::EVDF_HLSL},
        {"Geometry shader:      %d\n", video::EVDF_GEOMETRY_SHADER},
        {"RTT:                  %d\n", video::EVDF_RENDER_TO_TARGET},
        {"MRT:                  %d\n", video::EVDF_MULTIPLE_RENDER_TARGETS},
        {"Non square textures:  %d\n", video::EVDF_TEXTURE_NSQUARE},
        {"Non POT:              %d\n", video::EVDF_TEXTURE_NPOT},
    };
    for (const SFeature& f : features)
        printf(f.format, driver->queryFeature(f.feature) ? 1 : 0);
}

// Walks through all materials of the node, since a scene node may have more than one; other
// texture layers stay untouched.
void SetLayer0(scene::ISceneNode* node, video::ITexture* texture)
{
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
        node->getMaterial(i).setTexture(0, texture);
}

//! Start values, then the settings.
void ReadStartSettings()
{
    ReadSettings("data/settings.txt");
    // Set after the settings are read, so these start values hold whatever the file contains.
    // While saveStateOnExit stays false, ShutDownGame deletes the automatic saved game.
    saveStateOnExit = false;
    stageStartMode = 1;
}

//! Device parameters, the video mode, the device.
void CreateGameDevice(SShell& shell)
{
    // Has to come before the parameters are filled, because it may replace resolution and
    // display_bits.
    ChooseVideoMode();
    // One bad side is enough to replace both: 0x768 becomes 800x600, not 800x768. The test also
    // protects the casts to u32 below, where -1 would turn into 4294967295.
    if (resolution[0] <= 0 || resolution[1] <= 0)
    {
        // The window system refuses a window without area, which would end the run at once.
        printf("resolution %dx%d cannot be used, using 800x600\n", resolution[0], resolution[1]);
        resolution[0] = 800;
        resolution[1] = 600;
    }
    SIrrlichtCreationParameters params;
    params.DeviceType = EIDT_BEST;
    params.DriverType = driver_type;
    params.WindowSize = core::dimension2du(static_cast<u32>(resolution[0]), static_cast<u32>(resolution[1]));
    params.Bits = static_cast<u8>(display_bits);
    params.ZBufferBits = 16;
    params.Fullscreen = full_screen;
    params.Stencilbuffer = stencil_shadows;
    params.Vsync = vsync;
    params.AntiAlias = static_cast<u8>(anti_aliasing);
    params.HighPrecisionFPU = high_precision_fpu;
    params.Doublebuffer = true;
    params.LoggingLevel = ELL_INFORMATION;
    // The SDK version stays the engine's own (the parameters default to it).
    IrrlichtDevice* device = createDeviceEx(params);
    // Later steps use shell.device without testing it, so they rely on the fatal error ending the
    // run here.
    if (!device)
        FatalError(1, "Cannot initialize Irrlicht device!");
    shell.device = device;
}

//! Joysticks, activated once; the list is kept for the driving input.
void ActivateJoysticks(IrrlichtDevice* device)
{
    // The clutch axis falls back to -1 both when the engine offers no joystick support and when it
    // finds none attached.
    if (!device->activateJoysticks(joystickInfo) || joystickInfo.empty())
        joy_axis_clutch = -1;
}

//! Caption, sound layer, engine interfaces.
void OpenSoundAndInterfaces(SShell& shell)
{
    shell.device->setWindowCaption(L"Maront 2011");
#ifdef MARONT_IRRKLANG
    shell.soundEngine = CreateIrrKlangSoundEngine();  // none is fatal error 2
#else
    shell.soundEngine = new OpenALSoundEngine();
    if (!shell.soundEngine)
        FatalError(2, "Cannot initialize sound device!");
#endif
    // These three interfaces belong to the device and are fetched without taking a reference, so
    // they are never dropped separately and must not be used after the device is gone.
    shell.driver = shell.device->getVideoDriver();
    shell.smgr = shell.device->getSceneManager();
    shell.env = shell.device->getGUIEnvironment();
    // The size is read back from the driver instead of from resolution, because the window may get
    // another size than the one asked for. The HUD layout is computed from these two values.
    screenWidth = shell.driver->getScreenSize().Width;
    screenHeight = shell.driver->getScreenSize().Height;
}

//! The four screen quads.
void CreateScreenQuads(SShell& shell)
{
    shell.quads[QUAD_COMPOSITION] = new CScreenQuad(driver_type == video::EDT_OPENGL, flip_vert);
    // The loop starts one past the composition quad, so that enumerator has to stay first for
    // every slot of the array to be filled. Only the composition quad takes the OpenGL and flip
    // settings. ShutDownGame deletes them all.
    for (int i = QUAD_COMPOSITION + 1; i < QUAD_COUNT; ++i)
        shell.quads[i] = new CScreenQuad(false, false);
}

//! Post-effect pictures.
void LoadPostEffectPictures(video::IVideoDriver* driver)
{
    motionDirTextures[0] = LoadTexture(driver, driver_type == video::EDT_OPENGL
                                                   ? "data/posteffects/motiondir_center_gl.png"
                                                   : "data/posteffects/motiondir_center.png");
    motionDirTextures[1] = LoadTexture(driver, "data/posteffects/motiondir_sideLeft.png");
    motionDirTextures[2] = LoadTexture(driver, "data/posteffects/motiondir_sideRight.png");
    // Entry 3 shares the picture of entry 0. That is harmless on release, since the driver owns
    // the texture and the array owns nothing.
    motionDirTextures[3] = motionDirTextures[0];
    // One missing feature is enough: a card with non-square textures but without free sizes still
    // gives true.
    needPowerOfTwo = !driver->queryFeature(video::EVDF_TEXTURE_NSQUARE) ||
                     !driver->queryFeature(video::EVDF_TEXTURE_NPOT);
}

//! Physics world and its materials.
void CreatePhysicsWorld(SShell& shell)
{
    // Null for both arguments makes Newton use its own default allocator.
    shell.world = NewtonCreate(nullptr, nullptr);
    NewtonSetThreadsCount(shell.world, 2);
    // Receives the sound engine, so the sound layer must be open by now. On the way out
    // CleanupMaterials runs before both the world and the sound engine are destroyed.
    SetupMaterials(shell.world, shell.soundEngine);
}

//! Background, intro text, HUD texts and the HUD panel.
void CreateBackgroundAndHudTexts(SShell& shell)
{
    video::IVideoDriver* driver = shell.driver;
    gui::IGUIEnvironment* env = shell.env;
    backgroundPictures = BackgroundPicturesFor(screenWidth);
    const s32 w = static_cast<s32>(screenWidth);
    const s32 h = static_cast<s32>(screenHeight);
    // The path here is only the element's text and loads nothing; the picture is set two lines
    // below. GUI elements are drawn in the order they were added, so this full-screen image has to
    // come first to lie behind the rest.
    backgroundImage = env->addImage(core::rect<s32>(0, 0, w, h), nullptr, -1, L"data/bg/maront_bg1.jpg");
    backgroundImage->setScaleImage(true);
    backgroundImage->setImage(LoadTexture(driver, backgroundPictures[5]));
    if (this_will_display)
        env->addStaticText(L"This will be the Maront 2011 simulator program", core::rect<s32>(10, 10, 210, 26),
                           true, true, nullptr, -1, true);
    // info_bg is passed twice, once for the border and once for the filled background, so both
    // appear or vanish together.
    fpsText = env->addStaticText(L"FPS: ", core::rect<s32>(10, 30, 80, 46), info_bg, true, nullptr, -1, info_bg);
    fpsText->setVisible(false);
    polysText = env->addStaticText(L"POLYS: ", core::rect<s32>(10, 50, 140, 66), info_bg, true, nullptr, -1, info_bg);
    polysText->setVisible(false);
    {
        core::stringw build(L" Build ");
        build += BUILD_NUMBER;
        // Anchored to the lower right corner: on a 1024x768 screen the box runs from (884, 748) to
        // (1020, 764).
        buildText = AddHudText(env, build.c_str(), core::rect<s32>(w - 140, h - 20, w - 4, h - 4));
    }
    {
        video::ITexture* info = LoadTexture(driver, "data/hud/info_bg.png");
        // The original size is used because the driver may have enlarged the texture to a power of
        // two. A 200x80 picture on a screen 768 high covers (7, 682) to (207, 762); a missing
        // picture gives an empty rectangle.
        const core::dimension2du size = info ? info->getOriginalSize() : core::dimension2du(0, 0);
        hudInfoImage = env->addImage(core::rect<s32>(7, h - 86, 7 + static_cast<s32>(size.Width),
                                                     h - 86 + static_cast<s32>(size.Height)),
                                     nullptr, -1, L"hudInfo");
        hudInfoImage->setImage(info);
        hudInfoImage->setScaleImage(false);
        hudInfoImage->setUseAlphaChannel(true);
        hudInfoImage->setVisible(false);
    }
    // The three lines are stacked 25 pixels apart. They are added after hudInfoImage so that they
    // are drawn on top of it.
    damageText = AddHudText(env, L"Damage: ", core::rect<s32>(10, h - 85, 1350, h - 60));
    speedText = AddHudText(env, L"Speed: ", core::rect<s32>(10, h - 60, 350, h - 35));
    timeText = AddHudText(env, L"Time: ", core::rect<s32>(10, h - 35, 350, h - 10));
}

//! Message box, texture depth, skin, fonts, the first "Please wait" frame.
void CreateSkinFontsAndFirstFrame(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    video::IVideoDriver* driver = shell.driver;
    gui::IGUIEnvironment* env = shell.env;
    // Comes before anything that shows a message, which includes the first PleaseWait further
    // down.
    CreateMessageText(device, env, screenWidth, screenHeight);
    // Affects only textures loaded from here on; the background and the info panel are already in
    // memory.
    driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
    bool skinFile = false;  // a skin file gives its own text colours, chosen for its panes
    if (skin_type == 1)
    {
        gui::IGUISkin* skin = env->createSkin(gui::EGST_BURNING_SKIN);
        env->setSkin(skin);
        // The environment took its own reference in setSkin, so dropping ours leaves it as the
        // sole owner.
        skin->drop();
    }
    else if (skin_type == 2)
    {
        CGUITexturedSkin* skin = new CGUITexturedSkin(env, device->getFileSystem());
        // When the file cannot be used, the skin is never installed, skinFile stays false and the
        // drop below destroys the object. The environment then keeps its default skin.
        if ((skinFile = skin->setSkin("data/menu_textures/guiskin.xml")))
            env->setSkin(skin);
        skin->drop();
    }
    else if (skin_type == 3)
    {
        // Gets the current skin as its base, so it must be built before setSkin replaces that one.
        CImageGUISkin* skin = new CImageGUISkin(driver, env->getSkin());
        if ((skinFile = skin->loadConfig(LoadGUISkinFromFile(device->getFileSystem(), "data/menu_textures/ui/guiskin.cfg"))))
            env->setSkin(skin);
        skin->drop();
    }
    LoadFonts(env);
    // Fetched again because the branches above may have installed another skin; the fonts and
    // colours must go to the one in use.
    gui::IGUISkin* skin = env->getSkin();
    // Without this font the skin keeps the one it already has.
    if (fonts[9])
        skin->setFont(fonts[9]);
    skin->setFont(fonts[0], gui::EGDF_TOOLTIP);
    // These texts were made before the fonts were loaded, so their font is set only now. The
    // override keeps it independent of the skin's font.
    for (gui::IGUIStaticText* t : {damageText, speedText, timeText})
    {
        t->setOverrideFont(fonts[21]);
        t->setOverrideColor(video::SColor(255, 255, 255, 255));
    }
    PleaseWait(L"Please wait [            ]", false);
    SetStartSkinColours(skin, skinFile);
    // Draws one complete frame by hand, so the window shows the waiting text while the long
    // loading steps block the program.
    driver->beginScene(true, true, video::SColor(0, 192, 192, 192));
    env->drawAll();
    driver->endScene();
}

//! HUD pictures, gauge, itinerary sign, centre cross.
void CreateHudPictures(SShell& shell)
{
    video::IVideoDriver* driver = shell.driver;
    gui::IGUIEnvironment* env = shell.env;
    const s32 w = static_cast<s32>(screenWidth);
    const s32 h = static_cast<s32>(screenHeight);
    // Seven pictures, hud0.png to hud6.png, with the array index equal to the number in the file
    // name.
    for (int i = 0; i < 7; ++i)
    {
        char path[64];
        snprintf(path, sizeof path, "data/hud/hud%d.png", i);
        gearTextures[i] = LoadTexture(driver, path);
    }
    reverseGearTexture = LoadTexture(driver, "data/hud/hudr.png");
    mapMarkerTexture = LoadTexture(driver, "data/hud/useronmap.png");
    // Writes into quads made by CreateScreenQuads, which therefore has to run earlier.
    shell.quads[QUAD_SPEED_NEEDLE]->material.setTexture(0, LoadTexture(driver, "data/hud/palca.png"));
    shell.quads[QUAD_REV_NEEDLE]->material.setTexture(0, LoadTexture(driver, "data/hud/palca_e.png"));
    // The gauge is laid out from the width of picture 1, or from 0 when that picture is missing.
    // The HUD image, the gauge quad and the itinerary sign all take their place from this one
    // result.
    shell.gauge = MakeGaugeGeometry(screenWidth, screenHeight,
                                    gearTextures[1] ? static_cast<s32>(gearTextures[1]->getOriginalSize().Width) : 0);
    hudImage = env->addImage(shell.gauge.rect, nullptr, -1, L"hud");
    hudImage->setScaleImage(true);
    hudImage->setUseAlphaChannel(true);
    hudImage->setImage(gearTextures[1]);
    hudImage->setVisible(false);
    {
        const core::rect<s32>& r = shell.gauge.rect;
        // Turns a pixel column into a clip-space coordinate from -1 at the left edge to 1 at the
        // right: on a screen 800 wide, 600 gives 2 * 0.75 - 1 = 0.5.
        auto dx = [](s32 x) { return 2.0f * static_cast<f32>(x) / static_cast<f32>(screenWidth) - 1.0f; };
        // Does the same for rows but upside down, because pixels count downwards and clip space
        // upwards: on a screen 600 high, row 0 gives 1 and row 450 gives 2 * 0.25 - 1 = -0.5.
        auto dy = [](s32 y) { return 2.0f * (1.0f - static_cast<f32>(y) / static_cast<f32>(screenHeight)) - 1.0f; };
        // The corners go round from lower left over upper left and upper right to lower right.
        shell.quads[QUAD_GAUGE]->SetCorners(core::vector2df(dx(r.UpperLeftCorner.X), dy(r.LowerRightCorner.Y)),
                                            core::vector2df(dx(r.UpperLeftCorner.X), dy(r.UpperLeftCorner.Y)),
                                            core::vector2df(dx(r.LowerRightCorner.X), dy(r.UpperLeftCorner.Y)),
                                            core::vector2df(dx(r.LowerRightCorner.X), dy(r.LowerRightCorner.Y)));
    }
    CreateItinerHud(shell.device, env, screenWidth, screenHeight, shell.gauge.rect.getWidth());
    // A 20 pixel square around the middle; 1024x768 gives (502, 374) to (522, 394).
    crossImage = env->addImage(core::rect<s32>(w / 2 - 10, h / 2 - 10, w / 2 + 10, h / 2 + 10), nullptr, -1, L"cross");
    crossImage->setImage(LoadTexture(driver, "data/hud/cross.png"));
    crossImage->setScaleImage(false);
    crossImage->setUseAlphaChannel(true);
    crossImage->setVisible(false);
    PleaseWait(L"Please wait [*           ]", true);
}

//! Offset manager and cameras.
void CreateCameras(SShell& shell)
{
    scene::ISceneManager* smgr = shell.smgr;
    // Made before the cameras because the car and free cameras are given offset entries right
    // after their creation.
    offsetManager = new OffsetManager();
    const core::vector3df origin(0, 0, 0), ahead(0, 0, 100);
    carCamera = smgr->addCameraSceneNode(nullptr, origin, ahead);
    carCamera->setFarValue(far_value);
    carCamera->setNearValue(near_value);
    carCameraOffset = NewOffsetEntry(carCamera, nullptr, true);
    fpsCamera = smgr->addCameraSceneNodeFPS(nullptr, 100.0f, camera_speed);
    fpsCamera->setFarValue(far_value);
    fpsCamera->setNearValue(near_value);
    fpsCameraOffset = NewOffsetEntry(fpsCamera, nullptr, true);
    // This camera keeps the engine's default near and far values and gets no offset entry.
    lightCamera = smgr->addCameraSceneNode(nullptr, origin, ahead);
    previewCamera = smgr->addCameraSceneNode(nullptr, origin, ahead);
    previewCamera->setFarValue(far_value);
    previewCamera->setNearValue(near_value);
    // The engine makes every newly added camera the active one, so the car camera has to be chosen
    // again after the last is created.
    activeCamera = carCamera;
    smgr->setActiveCamera(activeCamera);
    shell.device->getCursorControl()->setPosition(0, 0);
    smgr->setShadowColor(video::SColor(150, 0, 0, 0));
}

//! The scene light, and with shaders the sun.
void CreateLights(scene::ISceneManager* smgr)
{
    sceneLight = smgr->addLightSceneNode(nullptr, core::vector3df(3750, 20000, 3750),
                                         video::SColorf(1, 1, 1, 1), 50000.0f);
    sceneLight->getLightData().AmbientColor = video::SColorf(0.6f, 0.6f, 0.6f, 1);
    sceneLight->getLightData().SpecularColor = video::SColorf(0.6f, 0.6f, 0.6f, 1);
    if (shaders)
    {
        // Raised before SetUpShadersAndTargets, which reads the flag again after the shader setup.
        cg_shaders = true;
        sunLight = smgr->addLightSceneNode(nullptr, core::vector3df(2, 150, 20), video::SColorf(1, 1, 1, 1), 50000.0f);
        sunLight->setLightType(video::ELT_DIRECTIONAL);
        // A directional light takes its direction from the node's rotation, not its position.
        // Turning the default +Z direction by 110 degrees about X makes it point mostly down and a
        // little towards -Z.
        sunLight->setRotation(core::vector3df(110, 0, 0));
        sunLight->setVisible(false);
    }
}

//! Shader materials and render targets.
void SetUpShadersAndTargets(SShell& shell)
{
    video::IVideoDriver* driver = shell.driver;
    ConnectShaderCarView();
    try
    {
        // Needs the active camera and the sun light, so the cameras and lights are created first.
        // An exception of any type ends the run with code 3.
        SetupShaders(shell.device, driver, driver_type, shell.smgr, activeCamera, sunLight);
    }
    catch (...)
    {
        puts("Cg shader setup casued exception, fall back to standard shaders");
        FatalError(3, "Cannot initialize shaders! Maybe your hardware does not support it.");
    }
    if (!cg_shaders)
        shadowMap = shadowMap2 = menuShadowTexture = currentShadowMap = nullptr;
    SetupRenderTargets(driver);
    // Textures loaded from here on, such as sky, flares, smoke and dirt, get no mip maps, until
    // ReadDataLists switches them on again.
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
}

//! Sky dome, sun and lens flares.
void CreateSkyAndSun(SShell& shell)
{
    video::IVideoDriver* driver = shell.driver;
    scene::ISceneManager* smgr = shell.smgr;
    // The value 2.0 draws a full sphere instead of a half one, so the sky also continues below the
    // horizon.
    skyDome = smgr->addSkyDomeSceneNode(LoadTexture(driver, "data/skys/skydome.jpg"), 16, 8, 0.95f, 2.0f,
                                        SKY_DOME_RADIUS);
    FitSkyDome(skyDome, far_value, near_value);
    for (u32 i = 0; i < skyDome->getMaterialCount(); ++i)
    {
        video::SMaterial& m = skyDome->getMaterial(i);
        // The star picture in layer 1 is set only together with the sky shader; otherwise the dome
        // shows its base picture alone.
        if (shaders && cg_shaders)
        {
            m.MaterialType = static_cast<video::E_MATERIAL_TYPE>(skyMaterial);
            m.setTexture(1, LoadTexture(driver, "data/skys/skystars.jpg"));
        }
        // With shaders the engine's lighting is off for the dome; without them the light setting
        // decides.
        m.Lighting = shaders ? false : light;
    }
    sunBillboard = smgr->addBillboardSceneNode(nullptr, core::dimension2df(80, 80));
    const f32 flareSizes[4] = {70, 80, 50, 50};
    for (int i = 0; i < 4; ++i)
        lensFlares[i] = smgr->addBillboardSceneNode(nullptr, core::dimension2df(flareSizes[i], flareSizes[i]));
    sunBillboard->setVisible(false);
    SetLayer0(sunBillboard, LoadTexture(driver, "data/posteffects/flare0.png"));
    for (int i = 0; i < 4; ++i)
    {
        char path[64];
        // Number 0 is the sun's own picture, so the four flares use flare1.png to flare4.png.
        snprintf(path, sizeof path, "data/posteffects/flare%d.png", i + 1);
        lensFlares[i]->setVisible(false);
        SetLayer0(lensFlares[i], LoadTexture(driver, path));
    }
    // With the advanced shaders the sun and the flares share one material. Otherwise only the
    // sun's material is changed here and the flares keep the one they were created with.
    if (adv_cg_shaders)
    {
        sunBillboard->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(transpSunMaterial));
        for (auto* flare : lensFlares)
            flare->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(transpSunMaterial));
    }
    else
    {
        sunBillboard->setMaterialType(static_cast<video::E_MATERIAL_TYPE>(depthSunMaterial));
    }
}

//! Smoke and dirt textures.
void LoadSmokeAndDirtTextures(video::IVideoDriver* driver)
{
    smokeTexture = LoadTexture(driver, "data/bigterrains/smoke/dirt.png");
    smokeWaterTexture = LoadTexture(driver, "data/bigterrains/smoke/dirt_water.png");
    PleaseWait(L"Please wait [ *          ]", true);
    for (int i = 0; i < DIRT_TEXTURE_COUNT; ++i)
    {
        // The buffer has room for the fixed path and any int, and snprintf would cut the name
        // instead of overrunning it.
        char path[64];
        snprintf(path, sizeof path, "data/vehicles/texture/dirt%d.png", i);
        dirtTextures[i] = LoadTexture(driver, path);
    }
}

//! The data lists, the player's record and the map-reader thread.
void ReadDataLists(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    video::IVideoDriver* driver = shell.driver;
    scene::ISceneManager* smgr = shell.smgr;
    PleaseWait(L"Please wait [  *         ]", true);
    // World, road and vehicle textures are seen at many distances, so mip maps are on again before
    // the first list is read.
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
    ReadStageList("data/gameplay/gameplay.txt", device, driver, smgr, shell.env, shell.world, shell.soundEngine);
    PleaseWait(L"Please wait [   *        ]", true);
    ReadObjectTypes("data/objects/object_types.txt", smgr, driver, shell.world);
    PleaseWait(L"Please wait [      *     ]", true);
    ReadGrassTypes("data/objects/grass_types.txt", smgr, driver, shell.world);
    ReadRoadTypes("data/roads/road_types.txt", driver);
    PleaseWait(L"Please wait [        *   ]", true);
    ReadTreeTypes("data/objects/tree_types.txt", smgr, driver, device, shell.world);
    ReadMyTreeTypes("data/objects/my_tree_types.txt", smgr, driver, device, shell.world);
    PleaseWait(L"Please wait [         *  ]", true);
    // Keeps company with the physics world and the sound engine, so ShutDownGame deletes it before
    // either of them.
    vehiclePool = new CVehiclePool(device, smgr, driver, shell.world, shell.soundEngine,
                                   "data/vehicles/vehicle_list.txt");
    PleaseWait(L"Please wait [          * ]", true);
    ReadItinerTypes("data/itiner/itiner_types.txt", smgr, driver);
    ReadCompetitors("data/competitors/car.txt");
    playerCompetitor = new SCompetitor(444, player_name, "", "-", team_name, 0, 100, false);
    PleaseWait(L"Please wait [           *]", true);
    // Made last, after all type lists have been read, so the worker does not exist while they are
    // being filled. It sleeps until a stage world queues its first tile job.
    mapReaderThread = new CMapReaderThread(device);
}

//! Headlight offsets of the player's car.
void SetHeadlightOffsets()
{
    // Both offsets are relative to the car. With shaders the way from this point to the target is
    // (12, -1, 0), forward and slightly down; without them it is (0, -30, 0), straight down.
    headlightOffset.setTranslation(shaders ? core::vector3df(3.0f, 1.0f, 0) : core::vector3df(15.0f, 30.0f, 0));
    headlightTargetOffset.setTranslation(core::vector3df(15.0f, 0, 0));
}

//! The input receivers; the game receiver is left installed.
void CreateReceivers(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    video::IVideoDriver* driver = shell.driver;
    scene::ISceneManager* smgr = shell.smgr;
    gui::IGUIEnvironment* env = shell.env;
    // The receivers are handed the sky dome, the physics world and the sound engine, so all of
    // these must exist by now.
    shell.gameReceiver = new eventreceiver_game(device, skyDome, driver, smgr, env, shell.world, shell.soundEngine);
    shell.menuReceiver = new eventreceiver_menu(device, skyDome, driver, smgr, env, shell.world, shell.soundEngine);
    // The game and menu receivers point at each other, so the links can be set only when both
    // exist, and neither may be used once its partner is deleted.
    shell.gameReceiver->partner = shell.menuReceiver;
    shell.menuReceiver->partner = shell.gameReceiver;
    shell.dummyReceiver = new eventreceiver_dummy(device, skyDome, driver, smgr, env, shell.world, shell.soundEngine);
    // While the cursor is moved, the dummy is installed, so an event raised by the move does not
    // reach the game receiver as a mouse movement of the player.
    device->setEventReceiver(shell.dummyReceiver);
    // The float arguments choose the relative overload, in which 0 to 1 spans the window.
    device->getCursorControl()->setPosition(0.0f, 0.0f);
    device->setEventReceiver(shell.gameReceiver);
}

//! The resume rule: the interrupted game, the main menu, the saved game or a new one.
void ResumeOrStartGame(SShell& shell)
{
    // The physics clock is set before a game can be loaded or started, so that it does not begin
    // from an old value.
    lastPhysicsTime = shell.device->getTimer()->getTime();
    // The interrupted game wins over everything else. Failing that, start_with_mainmenu opens the
    // menu without looking at the saved game. Only with the menu switched off is save1.txt tried,
    // and stage 0 starts when that cannot be loaded.
    if (!LoadTempState())
    {
        if (start_with_mainmenu)
            shell.menuReceiver->OpenMainMenu();
        else if (!LoadGame("savegames/save1.txt"))
        {
            currentStage = 0;
            StartStage(0, nullptr);
        }
    }
}

//! Into the frame loop: clocks, the culling cone, the "Please wait" box hidden.
void PrepareFrameLoop(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    // Handles the events that piled up during loading and moves the engine's timer forward. The
    // timer changes only in run, so without this call the loading time would count as elapsed time
    // in the first frame.
    device->run();
    // Follows the run call, so that an Enter key press handled there is cleared as well.
    shell.menuReceiver->ResetEnterState();
    lastPhysicsTime = currentTick = device->getTimer()->getTime();
    // The field of view is in radians, as cosf expects. The value is computed once here from the
    // current camera and does not follow later changes by itself.
    shell.cameraFovCos = cosf(activeCamera->getFOV());
    physicsStepsLeft = 0;
    HideMessage();
}
}  // namespace

// Each step uses what earlier ones left in shell or in the globals, so the order is part of the
// contract: the device before its interfaces, sound before the physics materials, quads before HUD
// pictures, cameras and lights before shaders, the sky before the receivers. Failures that cannot
// be survived end the run inside the step concerned.
void StartGame(SShell& shell)
{
    ReadStartSettings();                      // 1-2
    CreateGameDevice(shell);                  // 3-5
    ActivateJoysticks(shell.device);          // 6
    OpenSoundAndInterfaces(shell);            // 7-9
    CreateScreenQuads(shell);                 // 10
    LoadPostEffectPictures(shell.driver);     // 11
    CreatePhysicsWorld(shell);                // 12
    CreateBackgroundAndHudTexts(shell);       // 13-19
    CreateSkinFontsAndFirstFrame(shell);      // 20-23
    CreateHudPictures(shell);                 // 24-28
    CreateCameras(shell);                     // 29-30
    CreateLights(shell.smgr);                 // 31-32
    ReportFeatures(shell.driver);             // 33
    SetUpShadersAndTargets(shell);            // 34-36
    CreateSkyAndSun(shell);                   // 37-38
    LoadSmokeAndDirtTextures(shell.driver);   // 39-40
    ReadDataLists(shell);                     // 41-48
    SetHeadlightOffsets();                    // 49
    CreateReceivers(shell);                   // 50
    ResumeOrStartGame(shell);                 // 51-52
    PrepareFrameLoop(shell);                  // 53
}

// Releases things roughly in reverse order of use: first the game, then the worker thread, the
// pools, physics and sound, and the engine last. Expects a shell that StartGame has completed.
int ShutDownGame(SShell& shell)
{
    IrrlichtDevice* device = shell.device;
    video::IVideoDriver* driver = shell.driver;
    scene::ISceneManager* smgr = shell.smgr;
    gui::IGUIEnvironment* env = shell.env;

    // Has to happen before EndGame, while the running game still exists and can be written.
    if (!saveStateOnExit)
        DeleteTempState();
    else
    {
        puts("save state");
        SaveTempState();
    }

    // Shutdown, in its fixed order.
    puts("end game");
    EndGame();
    puts("delete event receivers");
    DeleteReceivers(shell);
    puts("release game stuffs");
    ReleaseGameplay();
    puts("release competitors");
    if (!saveStateOnExit)
    {
        ReleaseCompetitors();
        delete playerCompetitor;
        playerCompetitor = nullptr;
        overallStandings.clear();
    }
    // The map-reader thread may still build for the pools and the physics world: it stops first.
    puts("stop map reader thread");
    // This call does not return when the worker handed over an error: it then ends the run with
    // exit code 1, and the steps below are not reached.
    StopMapReaderThread();
    puts("release pools");
    ReleasePools();
    puts("release itiner types");
    ReleaseItinerTypes();
    printf("delete vehiclePool");
    delete vehiclePool;
    vehiclePool = nullptr;
    puts("release fonts");
    ReleaseFonts();
    puts("cleanup materials");
    // Needs a living physics world, so it comes before NewtonDestroy.
    CleanupMaterials(shell.world);
    puts("destroy world");
    NewtonDestroy(shell.world);
    shell.world = nullptr;
    puts("sound engine drop");
#ifdef MARONT_IRRKLANG
    DropIrrKlangSoundEngine(shell.soundEngine);
#else
    // Released only after the receivers, vehicles and materials, which were all given this
    // pointer.
    delete shell.soundEngine;
#endif
    shell.soundEngine = nullptr;
    puts("cg shader gpu drop");
    ReleaseShaders(driver);
    puts("offsetmanager clean");
    // The entries go before the manager, so that the check below reports only entries somebody
    // else left behind. Such leftovers are announced but do not stop the shutdown.
    delete carCameraOffset;
    delete fpsCameraOffset;
    carCameraOffset = fpsCameraOffset = nullptr;
    if (!offsetManager->empty())
        puts("offsetManager is not empty");
    delete offsetManager;
    offsetManager = nullptr;
    puts("scene manager clean");
    // Removes all scene nodes, so the global pointers to cameras, lights, sky and flares are
    // invalid from here on.
    smgr->clear();
    puts("gui env clean");
    env->clear();
    ReleaseMessageText();
    puts("driver remove all textures");
    // Comes after the scene and the GUI have been cleared, so no node or element still shows a
    // texture. The global texture pointers must not be used afterwards.
    driver->removeAllTextures();
    puts("driver remove all hw buffers");
    driver->removeAllHardwareBuffers();
    // The driver belongs to the device, which releases it.
    puts("driver drop");
    puts("device drop");
    // closeDevice only asks for the end; the single run call lets the window system handle that
    // request before the last reference is dropped.
    device->closeDevice();
    device->run();
    device->drop();
    // The loop variable is a reference to the pointer, so setting it to null clears the slot in
    // shell and not a copy.
    for (CScreenQuad*& quad : shell.quads)
    {
        delete quad;
        quad = nullptr;
    }
    puts("return 0");
    return 0;
}

#ifndef MARONT_NO_MAIN
// Defining MARONT_NO_MAIN leaves out only this function, so StartGame and ShutDownGame can be
// linked into a program with its own main.
int main(int, char**)
{
    // The buffering of a stream may be changed only before its first use, so this precedes
    // StartGame, which prints.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Lives on the stack for the whole run; the objects it points to are released explicitly by
    // ShutDownGame.
    SShell shell;
    StartGame(shell);
    RunFrameLoop(shell);
    return ShutDownGame(shell);
}
#endif
