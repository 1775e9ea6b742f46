// The menu receiver's life, the open rule every window follows, and the window stack.
#include "ui/MenuReceiver.h"

#include "effects/shaders.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#ifdef MARONT_IRRKLANG
#include "sound_irrklang/irrklang_sounds.h"
#else
#include "shell/sound/sound_openal.h"
#endif
#include "ui/menu_links.h"

using namespace irr;

namespace
{
const char* const MENU_TEXTURE_DIR = "data/menu_textures/";

// The position in this list is the index into menuTextures, so the order matters to the code that
// draws them. Too few names would leave null pointers at the end.
const char* const MENU_TEXTURE_FILES[MENU_TEXTURE_COUNT] = {
    "bg_frame_main.png",       "bg_frame_select.png",     "button_bg_next.png",
    "button_bg_resume.png",    "button_bg_restart.png",   "button_bg_continue.png",
    "button_bg_new.png",       "button_bg_load.png",      "button_bg_save.png",
    "button_bg_options.png",   "button_bg_help.png",      "button_bg_standings.png",
    "button_bg_quit.png",      "button_bg_sel_new.png",   "button_bg_sel_next.png",
    "button_bg_sel_prev.png",  "button_bg_sel_back.png",
};
}  // namespace

eventreceiver_menu::eventreceiver_menu(IrrlichtDevice* device_, scene::ISceneNode* skyDomeNode_,
                                       video::IVideoDriver* driver_, scene::ISceneManager* smgr_,
                                       gui::IGUIEnvironment* guienv_, NewtonWorld* world_,
                                       GameSoundEngine* soundEngine_)
    : eventreceiver(device_, skyDomeNode_, driver_, smgr_, guienv_, world_, soundEngine_)
{
#ifdef MARONT_IRRKLANG
    openWindowSound = MakeMenuSound(soundEngine, "data/menu_sounds/open_window.wav");
    clickSound = MakeMenuSound(soundEngine, "data/menu_sounds/click.wav");
    closeWindowSound = MakeMenuSound(soundEngine, "data/menu_sounds/close_window.wav");
#else
    if (soundEngine)
    {
        openWindowSound = soundEngine->CreateSoundAtListener("data/menu_sounds/open_window.wav", false, true);
        clickSound = soundEngine->CreateSoundAtListener("data/menu_sounds/click.wav", false, true);
        closeWindowSound = soundEngine->CreateSoundAtListener("data/menu_sounds/close_window.wav", false, true);
        // A sound that could not be created is null and is skipped here; PlaySound ignores it
        // later too.
        for (OpenALSound* s : {openWindowSound, clickSound, closeWindowSound})
            if (s)
                s->SetVolume(0.2f);
    }
#endif

    // The entries point at the global settings themselves, so writing through the table changes
    // the assignment at once. Entry k belongs to item k + 1 of CONTROL_ITEMS in menu_options.cpp.
    // Only the array is owned here, and ReleaseResources frees it.
    joystickSettingTable = new int*[JOYSTICK_SETTING_COUNT]{
        &joy_axis_accel, &joy_axis_steer,  &joy_axis_clutch,  &joy_accel,       &joy_brake,
        &joy_handbrake,  &joy_left,        &joy_right,        &joy_look_left,   &joy_look_right,
        &joy_reset_car,  &joy_change_view, &joy_change_light, &joy_show_map,    &joy_repair_car,
        &joy_gear_up,    &joy_gear_down,   &joy_gear1,        &joy_gear2,       &joy_gear3,
        &joy_gear4,      &joy_gear5,       &joy_gear6,        &joy_menu};

    if (driver)
    {
        // The preview is drawn into a square texture, with half the side length under Direct3D 8.
        const u32 side = driver_type == video::EDT_DIRECT3D8 ? 512 : 1024;
        previewTexture = driver->addRenderTargetTexture(core::dimension2d<u32>(side, side), "rt", video::ECF_UNKNOWN);
        for (int i = 0; i < MENU_TEXTURE_COUNT; ++i)
        {
            core::stringc path = MENU_TEXTURE_DIR;
            // The first two entries are the large frames, which have a smaller variant for screens
            // up to 1280 wide. From 1281 on, the names in the table are used for them as well.
            if (i <= 1 && screenWidth <= 1280)
                path += i == 0 ? "bg_frame_main_1280.png" : "bg_frame_select_1280.png";
            else
                path += MENU_TEXTURE_FILES[i];
            // The driver caches and owns these textures, so the destructor does not drop them.
            menuTextures[i] = driver->getTexture(path);
        }
    }
}

eventreceiver_menu::~eventreceiver_menu()
{
    // Windows waiting in closedWindows still hold one reference each. The flush below gives it
    // back; without it they would leak.
    ReleaseResources();
    engineGuiDepth = 0;
    FlushClosedWindows();
}

void eventreceiver_menu::ReleaseResources()
{
    // May run more than once, since the destructor calls it again: deleting a null pointer does
    // nothing. previewCar is only forgotten here, so a vehicle window closed afterwards has no car
    // to return.
    delete[] joystickSettingTable;
    joystickSettingTable = nullptr;
    previewCar = nullptr;
}

void eventreceiver_menu::ResetEnterState() { enterState = EnterStateReset(enterState); }

void eventreceiver_menu::PlaySound(GameSound* sound)
{
#ifdef MARONT_IRRKLANG
    PlayMenuSound(soundEngine, sound);
#else
    if (!sound)
        return;
    // Moved to the listener before each play, so the menu is heard at the same strength wherever
    // the camera has gone.
    if (soundEngine)
        sound->SetPosition(soundEngine->GetListenerPosition());
    sound->Play();
#endif
}

// Opens one level of the window stack. The caller creates its window afterwards and sets
// currentWindow itself; each call has to be matched by one CloseWindow.
void eventreceiver_menu::BeginWindow(bool& openFlag, EMenuWindow which, bool setLatches)
{
    // Leftovers are freed only outside the engine's dispatch of a GUI event, for the reason given
    // in RemoveWindowElement.
    if (engineGuiDepth == 0)
        FlushClosedWindows();
    openFlag = true;
    // Only the first window takes over the input and pauses the game. LeaveWindowLevel undoes both
    // when the last one closes, so windows opened in between must not repeat them.
    if (openWindowDepth == 0)
    {
        if (setLatches)
            povLatch = button0Latch = button1Latch = 1;
        IEventReceiver* installed = device ? device->getEventReceiver() : nullptr;
        // If the menu is already installed, partner keeps its old value. Storing this would make
        // the last close hand the input back to the menu. The cast is unchecked, so an installed
        // receiver has to be an eventreceiver.
        if (installed != this)
            partner = static_cast<eventreceiver*>(installed);
        if (device)
            device->setEventReceiver(this);
        PauseGame();
    }
    returnTo[which] = currentWindow;
    ++openWindowDepth;
}

void eventreceiver_menu::RemoveWindowElement(gui::IGUIElement* element)
{
    if (!element)
        return;
    if (element == focusWindow)
        focusWindow = nullptr;
    // Inside the engine's dispatch of a GUI event the element (or its child) may still be on
    // the call stack: take it out of the tree now and free it once the dispatch is over.
    element->grab();
    // remove() drops the parent's reference, which could be the last one without the grab before
    // it. The grabbed reference now belongs to closedWindows, and FlushClosedWindows drops it.
    element->remove();
    closedWindows.push_back(element);
    if (engineGuiDepth == 0)
        FlushClosedWindows();
}

void eventreceiver_menu::FlushClosedWindows()
{
    for (u32 i = 0; i < closedWindows.size(); ++i)
        closedWindows[i]->drop();
    closedWindows.clear();
    // The request is dealt with after the drops, and only if the help window still has its scroll
    // bar. ForgetWindow withdraws it when help is closed.
    if (redirectHelpFocus)
    {
        redirectHelpFocus = false;
        if (helpScrollBar && guienv)
            guienv->setFocus(helpScrollBar);
    }
}

// Both parameters are references to members, so the flag and the pointer are cleared together and
// OpenWindowIndex no longer finds the window.
void eventreceiver_menu::DropWindow(bool& openFlag, gui::IGUIElement*& window)
{
    openFlag = false;
    RemoveWindowElement(window);
    window = nullptr;
}

void eventreceiver_menu::ForgetStandingsElements()
{
    standingsTabs = nullptr;
    stageText = overallText = nullptr;
    stageScrollBar = overallScrollBar = nullptr;
}

// Closes a window anywhere in the stack, not just the top one. After ForgetWindow the element may
// already be freed, so PassOnReturnTarget uses the pointer only for comparison and must not call
// through it.
void eventreceiver_menu::CloseWindow(gui::IGUIElement* window, bool silent)
{
    const int which = OpenWindowIndex(window);
    if (which < 0)
        return;  // not an open window: the stack is left alone
    LeaveWindowLevel(silent);
    const bool wasCurrent = window == currentWindow;
    if (wasCurrent)
        focusWindow = nullptr;
    ForgetWindow(which);
    PassOnReturnTarget(which, window, wasCurrent);
    FocusCurrentWindow();
}

int eventreceiver_menu::OpenWindowIndex(gui::IGUIElement* window) const
{
    int which = -1;
    gui::IGUIElement* const windows[MW_COUNT] = {mainMenuWindow, vehicleWindow, optionsWindow,
                                                 helpWindow,     messagesWindow, standingsWindow};
    // The position in the array is the window's EMenuWindow value, so the two orders have to
    // match. The test for null matters because closed windows are null here too, and a null
    // argument would otherwise match one of them.
    for (int k = 0; k < MW_COUNT; ++k)
        if (window && windows[k] == window)
            which = k;
    return which;
}

void eventreceiver_menu::LeaveWindowLevel(bool silent)
{
    // Relies on CloseWindow having turned away windows that are not open. An extra decrement would
    // break the tests for 0 here and in BeginWindow.
    --openWindowDepth;
    if (!silent)
        PlaySound(closeWindowSound);
    if (openWindowDepth == 0)
    {
        showMap = false;
        for (int& latch : gameJoystickLatches)
            latch = 1;
        // Gives the input back to the receiver that BeginWindow found installed.
        if (device)
            device->setEventReceiver(partner);
        ResumeGame();
    }
}

void eventreceiver_menu::ForgetWindow(int which)
{
    switch (which)
    {
    case MW_MAIN:
        DropWindow(mainMenuOpen, mainMenuWindow);
        break;
    case MW_OPTIONS:
        DropWindow(optionsOpen, optionsWindow);
        ForgetOptionsElements();
        break;
    case MW_HELP:
        DropWindow(helpOpen, helpWindow);
        helpText = nullptr;
        helpScrollBar = nullptr;
        redirectHelpFocus = false;
        break;
    case MW_MESSAGES:
        // The list belongs to the window, so it has to be emptied before DropWindow, which may
        // free both.
        if (messagesList)
            messagesList->clear();
        DropWindow(messagesOpen, messagesWindow);
        messagesList = nullptr;
        break;
    case MW_STANDINGS:
        DropWindow(standingsOpen, standingsWindow);
        ForgetStandingsElements();
        break;
    case MW_VEHICLE:
        DropWindow(vehicleOpen, vehicleWindow);
        ForgetVehicleWindowElements();
        break;
    }
}

// These elements are children of the options window and go with it. The pointers also tell whether
// an optional row exists: AddControllerOptions places its rows by joystickCombo, so a value left
// over from the last opening would mislead it.
void eventreceiver_menu::ForgetOptionsElements()
{
    optionsTabs = nullptr;
    optionsSaveButton = optionsCloseButton = nullptr;
    controlList = nullptr;
    assignmentText = nullptr;
    difficultyText = gravityText = tyrePressureText = springText = damperText = lengthText = nullptr;
    transparencyText = viewDistanceText = visibilityText = densityText = deadZoneText = nullptr;
    driverTypeCombo = resolutionCombo = antiAliasingCombo = effectsCombo = nullptr;
    terrainCombo = shadowDetailCombo = textureCombo = joystickCombo = nullptr;
    textureNote = nullptr;
    playerNameBox = teamNameBox = nullptr;
}

void eventreceiver_menu::ForgetVehicleWindowElements()
{
    vehicleNameText = nullptr;
    previewImage = nullptr;
    currentShadowMap = shadowMap;
    // The borrowed car goes back once, and the pointer is cleared after that so that a second call
    // does not return it again.
    if (previewCar)
    {
        if (previewCamera)
            previewCamera->removeAnimators();
        ReturnPreviewCar(previewCar);
        previewCar = nullptr;
    }
}

void eventreceiver_menu::PassOnReturnTarget(int which, gui::IGUIElement* window, bool wasCurrent)
{
    // A window that opened over the closed one now returns to what the closed one returned to.
    for (int k = 0; k < MW_COUNT; ++k)
        if (k != which && returnTo[k] == window)
            returnTo[k] = returnTo[which];
    if (wasCurrent)
        currentWindow = returnTo[which];
    returnTo[which] = nullptr;
    // Closing the vehicle window shows the window beneath it again.
    if (which == MW_VEHICLE && currentWindow)
        currentWindow->setVisible(true);
}

void eventreceiver_menu::FocusCurrentWindow()
{
    if (currentWindow)
    {
        // The closed window may have held the focus, so it moves to the window now on top, and the
        // focus list is rebuilt for that one.
        if (guienv)
            guienv->setFocus(currentWindow);
        RebuildFocusList();
    }
    else
    {
        if (guienv)
            guienv->setFocus(nullptr);
        focusWindow = nullptr;
        focusList.clear();
        focusIndex = 0;
    }
}

bool eventreceiver_menu::CloseCurrentWindow()
{
    // Without a car the main menu stays open, as there is no race to go back to. Other windows can
    // be closed at any time. The result is true even when nothing was closed.
    if (currentWindow && (car || currentWindow != mainMenuWindow))
        CloseWindow(currentWindow, false);
    return true;
}
