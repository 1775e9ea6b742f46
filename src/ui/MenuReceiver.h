// The menu receiver: every menu window and its keyboard, joystick and mouse handling.
//
// The menu receiver owns the six menu windows (main menu, vehicle choice, options, help,
// messages, standings) and keeps them as a stack: each window remembers the window that was on
// top when it opened, and closing the top window brings that one back. The first window to open
// installs this receiver in the device and pauses the game; closing the last one puts the
// previous receiver (`partner`) back and resumes the game. The windows' elements belong to the
// GUI environment; the receiver only borrows pointers to them, and forgets them when the window
// closes. The receiver owns its joystick-setting table; the menu sounds, textures and the
// preview render target stay until the program ends (the driver frees its textures).
//
// Element ids are fixed per window; the event handler dispatches on them. Windows are built by
// menu_main.cpp, menu_vehicle.cpp, menu_standings.cpp and menu_options.cpp; the focus list is in
// menu_focus.cpp, the event handling in menu_events.cpp and the option changes in
// menu_option_changes.cpp. The text windows (help, messages, standings) draw their text on a
// reading pane (reading_pane.h). The state is private; tests read it through MenuTestView.
#pragma once

#include <irrlicht.h>

#include "ui/eventreceiver.h"

class NewtonRaceCar;

//! Number of joystick settings the options window's control list can assign.
constexpr int JOYSTICK_SETTING_COUNT = 24;
//! Number of menu textures loaded by the constructor.
constexpr int MENU_TEXTURE_COUNT = 17;

//! Element ids of the menu windows.
enum EMenuId
{
    MENU_ID_OPTIONS_CLOSE = 101,
    MENU_ID_TRANSPARENCY = 102,
    MENU_ID_VISIBILITY = 103,
    MENU_ID_VIEW_DISTANCE = 104,
    MENU_ID_DENSITY = 105,
    MENU_ID_GRAVITY = 107,
    MENU_ID_TYRE_PRESSURE = 108,
    MENU_ID_SPRING = 109,
    MENU_ID_DAMPER = 110,
    MENU_ID_SUSP_LENGTH = 111,
    MENU_ID_DEAD_ZONE = 112,
    MENU_ID_DIFFICULTY = 113,
    MENU_ID_CALIBRATE = 117,
    MENU_ID_RESTART = 118,
    MENU_ID_SMOKE = 120,
    MENU_ID_DRAW_HUD = 121,
    MENU_ID_SHOW_NAMES = 122,
    MENU_ID_DAMAGE = 123,
    MENU_ID_FPS_CORRECTION = 124,
    MENU_ID_FULL_SCREEN = 125,
    MENU_ID_ANTI_ALIASING = 127,
    MENU_ID_VSYNC = 128,
    MENU_ID_SHADOWS = 131,
    MENU_ID_STENCIL = 134,
    MENU_ID_POST_EFFECTS = 135,
    MENU_ID_LINEAR_STEER = 140,
    MENU_ID_AUTO_GEAR = 141,
    MENU_ID_NEW_GAME = 142,
    MENU_ID_SELECT_START = 143,
    MENU_ID_SELECT_NEXT = 144,
    MENU_ID_SELECT_PREV = 145,
    MENU_ID_SELECT_BACK = 146,
    MENU_ID_RESUME = 147,
    MENU_ID_NEXT_STAGE = 149,
    MENU_ID_LOAD = 150,
    MENU_ID_SAVE = 151,
    MENU_ID_SAVE_SETTINGS = 152,
    MENU_ID_OPTIONS = 153,
    MENU_ID_HELP = 154,
    MENU_ID_STANDINGS = 155,
    MENU_ID_QUIT = 156,
    MENU_ID_RUN_DOWN = 157,
    MENU_ID_CLEAR_MESSAGES = 158,
    MENU_ID_DRIVER_TYPE = 159,
    MENU_ID_RESOLUTION = 160,
    MENU_ID_TERRAIN_DETAIL = 162,
    MENU_ID_JOYSTICK_LIST = 163,
    MENU_ID_CONTROL_LIST = 164,
    MENU_ID_SHADOW_DETAIL = 165,
    MENU_ID_EFFECTS_DETAIL = 166,
    MENU_ID_TEXTURE_DETAIL = 167,
    MENU_ID_PLAYER_NAME = 171,
    MENU_ID_TEAM_NAME = 172,
    MENU_ID_OPTIONS_WINDOW = 173,
    MENU_ID_HELP_WINDOW = 174,
    MENU_ID_STANDINGS_WINDOW = 175,
    MENU_ID_MESSAGES_WINDOW = 177,
    MENU_ID_HELP_TEXT = 178,
    MENU_ID_HELP_SCROLL = 179,
    MENU_ID_HELP_AREA = 180,
    MENU_ID_STAGE_SCROLL = 182,
    MENU_ID_STAGE_PANE = 183,
    MENU_ID_OVERALL_SCROLL = 185,
    MENU_ID_OVERALL_PANE = 186,
    MENU_ID_STANDINGS_TABS = 187,
    MENU_ID_MESSAGES_LIST = 188,
    MENU_ID_MESSAGES_AREA = 189,
    MENU_ID_GHOST_CAR = 190,
};

//! Index of each window in the window tables (`returnTo`).
enum EMenuWindow
{
    MW_MAIN = 0,
    MW_VEHICLE,
    MW_OPTIONS,
    MW_HELP,
    MW_MESSAGES,
    MW_STANDINGS,
    MW_COUNT
};

class eventreceiver_menu : public eventreceiver
{
public:
    eventreceiver_menu(irr::IrrlichtDevice* device, irr::scene::ISceneNode* skyDomeNode,
                       irr::video::IVideoDriver* driver, irr::scene::ISceneManager* smgr,
                       irr::gui::IGUIEnvironment* guienv, NewtonWorld* world,
                       GameSoundEngine* soundEngine);
    ~eventreceiver_menu() override;

    bool OnEvent(const irr::SEvent& event) override;
    //! The frame around the focused element.
    void DrawOverlay() override;
    //! The vehicle preview into its render target.
    void RenderPreview() override;
    //! Frees the joystick-setting table and forgets the preview car.
    void ReleaseResources() override;

    // ---- windows (each refuses by itself when it may not open) ----------------------------
    void OpenMainMenu();
    void OpenHelpWindow();
    void OpenMessagesWindow();
    void OpenVehicleSelect();
    void OpenStandingsWindow();
    void OpenOptionsWindow();
    //! Builds the standings window; offer shows the "Run Down" button where it applies.
    void FillStandings(bool offer);
    //! Closes the window; silent plays no sound.
    void CloseWindow(irr::gui::IGUIElement* window, bool silent);
    //! Closes the current window unless it is the main menu without a player car; true.
    bool CloseCurrentWindow();
    //! Settles the ENTER state at the end of start-up.
    void ResetEnterState();

    // ---- focus navigation ------------------------------------------------------------------
    void RebuildFocusList();
    bool FocusNext();
    bool FocusPrev();
    bool ActivateFocused();
    bool FocusedValueUp(bool allowScrollBar);
    bool FocusedValueDown(bool allowScrollBar);

    //! Removes the windows closed during a GUI event's dispatch; safe outside the dispatch.
    void FlushClosedWindows();

    //! The window on top of the stack, or null; read by the frame benchmark to close them all.
    irr::gui::IGUIElement* currentWindow = nullptr;

private:
    friend class MenuTestView;  //!< what the tests read of the state below

    // ---- state -----------------------------------------------------------------------------
    irr::gui::IGUIElement* mainMenuWindow = nullptr;
    irr::gui::IGUIElement* vehicleWindow = nullptr;
    irr::gui::IGUIElement* optionsWindow = nullptr;
    irr::gui::IGUIElement* helpWindow = nullptr;
    irr::gui::IGUIElement* messagesWindow = nullptr;
    irr::gui::IGUIElement* standingsWindow = nullptr;
    irr::gui::IGUIElement* returnTo[MW_COUNT] = {};

    // Options window elements.
    irr::gui::IGUITabControl* optionsTabs = nullptr;
    irr::gui::IGUIStaticText* difficultyText = nullptr;
    irr::gui::IGUIStaticText* gravityText = nullptr;
    irr::gui::IGUIStaticText* tyrePressureText = nullptr;
    irr::gui::IGUIStaticText* springText = nullptr;
    irr::gui::IGUIStaticText* damperText = nullptr;
    irr::gui::IGUIStaticText* lengthText = nullptr;
    irr::gui::IGUIStaticText* transparencyText = nullptr;
    irr::gui::IGUIStaticText* viewDistanceText = nullptr;
    irr::gui::IGUIStaticText* visibilityText = nullptr;
    irr::gui::IGUIStaticText* densityText = nullptr;
    irr::gui::IGUIStaticText* deadZoneText = nullptr;
    irr::gui::IGUIComboBox* driverTypeCombo = nullptr;
    irr::gui::IGUIComboBox* resolutionCombo = nullptr;
    irr::gui::IGUIComboBox* antiAliasingCombo = nullptr;
    irr::gui::IGUIComboBox* effectsCombo = nullptr;
    irr::gui::IGUIComboBox* terrainCombo = nullptr;
    irr::gui::IGUIComboBox* shadowDetailCombo = nullptr;
    irr::gui::IGUIComboBox* textureCombo = nullptr;
    irr::gui::IGUIStaticText* textureNote = nullptr;  //!< shares the texture combo box's place
    irr::gui::IGUIComboBox* joystickCombo = nullptr;
    irr::gui::IGUIComboBox* controlList = nullptr;
    irr::gui::IGUIStaticText* assignmentText = nullptr;

    irr::gui::IGUITabControl* standingsTabs = nullptr;
    irr::gui::IGUIStaticText* helpText = nullptr;
    irr::gui::IGUIStaticText* stageText = nullptr;
    irr::gui::IGUIStaticText* overallText = nullptr;
    irr::gui::IGUIScrollBar* helpScrollBar = nullptr;
    irr::gui::IGUIScrollBar* stageScrollBar = nullptr;
    irr::gui::IGUIScrollBar* overallScrollBar = nullptr;
    irr::gui::IGUIListBox* messagesList = nullptr;
    int helpTextTop = 0;
    int stageTextTop = 0;
    int overallTextTop = 0;

    GameSound* openWindowSound = nullptr;
    GameSound* clickSound = nullptr;
    GameSound* closeWindowSound = nullptr;

    bool optionsOpen = false;
    bool helpOpen = false;
    bool messagesOpen = false;
    bool standingsOpen = false;
    bool mainMenuOpen = false;
    bool vehicleOpen = false;

    int** joystickSettingTable = nullptr;  //!< owned; 24 pointers to the joystick settings
    bool calibratePending = false;
    irr::SEvent::SJoystickEvent calibration = {};

    irr::core::array<irr::gui::IGUIElement*> focusList;
    int focusIndex = 0;
    irr::gui::IGUIElement* focusWindow = nullptr;
    irr::gui::IGUIButton* optionsSaveButton = nullptr;
    irr::gui::IGUIButton* optionsCloseButton = nullptr;

    bool cursorJustShown = true;
    int povLatch = 0;
    int button0Latch = 0;
    int button1Latch = 0;

    irr::video::ITexture* previewTexture = nullptr;
    NewtonRaceCar* previewCar = nullptr;
    irr::core::vector3df previewTarget;  //!< where the preview camera aims: the car's centre
    irr::gui::IGUIStaticText* vehicleNameText = nullptr;
    irr::gui::IGUIImage* previewImage = nullptr;
    int enterState = -1;
    irr::video::ITexture* menuTextures[MENU_TEXTURE_COUNT] = {};
    irr::gui::IGUIEditBox* playerNameBox = nullptr;
    irr::gui::IGUIEditBox* teamNameBox = nullptr;
    bool mouseButtonHeld = false;

    //! Plays a menu sound at the listener; nothing for a null sound.
    void PlaySound(GameSound* sound);
    //! The shared open steps: flag set, hand-over at depth 0, return-to, depth + 1.
    void BeginWindow(bool& openFlag, EMenuWindow which, bool setLatches);
    //! Passes a GUI event of our own making to OnEvent.
    bool SendOwnEvent(irr::gui::IGUIElement* element, irr::gui::EGUI_EVENT_TYPE type);
    //! Removes the element now, or after the GUI dispatch that is running.
    void RemoveWindowElement(irr::gui::IGUIElement* element);
    //! The help, messages and standings windows' frame: inset 50 from the screen's edges, on
    //! top of the stack (and in its slot), focused, with the reading pane over its client area.
    irr::gui::IGUIWindow* AddTextWindow(const wchar_t* title, irr::s32 id, irr::gui::IGUIElement*& slot);
    //! A closing window's last steps: its open flag cleared, its element removed and forgotten.
    void DropWindow(bool& openFlag, irr::gui::IGUIElement*& window);
    //! Forgets the standings window's tabs, texts and scroll bars (their window is going).
    void ForgetStandingsElements();
    // CloseWindow's steps (menu_receiver.cpp), in its order.
    //! The slot of window among the open windows; -1 when it is none of them.
    int OpenWindowIndex(irr::gui::IGUIElement* window) const;
    //! One window fewer open, with the closing sound unless silent; at none, back to the game.
    void LeaveWindowLevel(bool silent);
    //! Drops the window of slot which and forgets its elements.
    void ForgetWindow(int which);
    void ForgetOptionsElements();
    //! Forgets the vehicle window's texts and gives the preview car back to the pool.
    void ForgetVehicleWindowElements();
    //! Windows that returned to the closed one return to what it returned to; the current
    //! window becomes that one when the closed one was current.
    void PassOnReturnTarget(int which, irr::gui::IGUIElement* window, bool wasCurrent);
    //! Focus on the current window and its focus list, or on nothing.
    void FocusCurrentWindow();
    //! Steps the focused combo box (or scroll bar, where allowed) one item in the direction.
    bool StepFocusedValue(int direction, bool allowScrollBar);
    void ChangePreviewCar();
    void ActivatePreview();
    //! Circles the preview camera around the preview car at a distance that shows it whole.
    void FitPreviewCamera();
    //! Sizes the vehicle name label to the name, right-aligned above the preview.
    void PlaceVehicleName();

    // The options window's steps (menu_options.cpp), in the order OpenOptionsWindow calls them.
    //! The window and its four empty tabs (Game, Graphic, Graphic2, Controller), full height.
    irr::gui::IGUIWindow* AddOptionsFrame(irr::s32 g, irr::s32 w);
    //! Each tab's rows; each returns the height its rows need.
    irr::s32 AddGameOptions(irr::gui::IGUITab* tab, irr::s32 w);
    irr::s32 AddGraphicOptions(irr::gui::IGUITab* tab, irr::s32 w);
    irr::s32 AddGraphic2Options(irr::gui::IGUITab* tab, irr::s32 w);
    irr::s32 AddControllerOptions(irr::gui::IGUITab* tab, irr::s32 w);
    //! Fits the window to the tallest tab, centred on the screen, and adds its buttons.
    void FitOptionsWindow(irr::gui::IGUIWindow* window, irr::s32 rowsHeight, irr::s32 g, irr::s32 w);

    bool OnKeyEvent(const irr::SEvent::SKeyInput& key);
    bool OnMouseEvent(const irr::SEvent::SMouseInput& mouse);
    bool OnJoystickEvent(const irr::SEvent::SJoystickEvent& joy);
    bool OnGuiEvent(const irr::SEvent::SGUIEvent& gui);
    bool OnButtonClicked(irr::gui::IGUIElement* caller, irr::s32 id);
    // What the buttons do (menu_events.cpp).
    //! The vehicle window's start: its windows closed, the first stage started afresh.
    void StartNewGame(irr::gui::IGUIElement* window);
    //! The next (direction 1) or previous vehicle type in the preview, round the list.
    void StepVehicleType(int direction);
    //! The next stage when the running one has ended, else a message; the main menu when no
    //! car is left.
    void GoToNextStage(irr::gui::IGUIElement* window);
    //! The saved game loaded, or a message; the main menu when no car is left.
    void LoadSavedGame(irr::gui::IGUIElement* window);
    //! The message history and its list emptied.
    void ClearMessages();
    void OnTextScrolled(irr::s32 id, irr::gui::IGUIScrollBar* bar);
    void RunDown();
    void ShowCursor(bool visible);

    // Option changes (menu_option_changes.cpp).
    bool OnOptionScrollBar(irr::s32 id, irr::gui::IGUIScrollBar* bar);
    bool OnOptionCheckBox(irr::s32 id, irr::gui::IGUICheckBox* box);
    bool OnOptionComboBox(irr::s32 id, irr::gui::IGUIComboBox* box);
    bool OnOptionEditBox(irr::s32 id, irr::gui::IGUIEditBox* box);
    void OnAssignmentEvent();
    void RemoveAssignment();
    void SaveSettingsFromWindow();

    int ownEventDepth = 0;   //!< GUI events of our own making being handled
    int engineGuiDepth = 0;  //!< GUI events from the engine's dispatch being handled
    irr::core::array<irr::gui::IGUIElement*> closedWindows;  //!< hidden, grabbed, to remove
    bool redirectHelpFocus = false;
};
