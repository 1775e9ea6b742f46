// The menus' pure rules: layout sizes, value texts, list selections, the ENTER state machine,
// the joystick assignment and the standings texts. None of them needs an engine device, so the
// tests call them directly; the windows and the event handler are built on them.
#pragma once

#include <irrlicht.h>

#include <vector>

// ---- layout ----------------------------------------------------------------------------------

//! The picture-button column of the main menu and the vehicle choice, scaled by height / 1368.
struct SMenuColumn
{
    irr::s32 left, width, buttonHeight, gap, pitch, top;
};
SMenuColumn MenuColumn(irr::u32 screenHeight);

//! Buttons left out of the main menu's column (they centre it).
int MainMenuHiddenCount(bool haveCar, bool saveExists, bool nextStageOffered);

//! y of the first button for a column with n hidden buttons.
inline irr::s32 FirstButtonY(const SMenuColumn& c, int hidden) { return c.top + c.gap + (hidden * c.pitch) / 2; }

//! The preview camera's circle for a car of the given bounding box: the camera aims at the box's
//! centre from far enough that the box's bounding sphere fits the narrower field of view.
struct SPreviewOrbit
{
    irr::core::vector3df centre;  //!< centre of the circle
    irr::core::vector3df target;  //!< aim point
    float radius;
    float farValue;  //!< the camera's far plane: past the car's far side with room to spare
};
SPreviewOrbit PreviewOrbit(const irr::core::aabbox3df& carBox, float fovY, float aspect);

//! The vehicle choice's name box for a text of the given size: centred across the top of the
//! preview, `top` pixels below its edge, `pad` pixels wider on each side and half as much taller
//! than the text on each, never wider than the preview.
irr::core::rect<irr::s32> VehicleNameRect(const irr::core::rect<irr::s32>& preview, const irr::core::dimension2du& text,
                                          irr::s32 pad, irr::s32 top);

//! The HUD's text box (damage, speed, time) begins this many pixels above the screen's bottom.
constexpr irr::s32 HUD_BOX_HEIGHT = 86;

//! Where a column of `shown` buttons goes when it must end above `bottom` (the HUD box during a
//! race): centred as FirstButtonY gives while it fits, else moved up but not above the column's
//! top, else with buttons and gaps shrunk alike until it fits.
struct SColumnPlace
{
    irr::s32 firstY, buttonHeight, pitch;
};
SColumnPlace PlaceMenuColumn(const SMenuColumn& c, int hidden, int shown, irr::s32 bottom);

//! The view-distance scroll bar's steps: an arrow click and a click in its track.
constexpr irr::s32 VIEW_DISTANCE_SMALL_STEP = 100;
constexpr irr::s32 VIEW_DISTANCE_LARGE_STEP = 1000;

//! One entry of the device's video-mode list.
struct SVideoModeEntry
{
    int width, height, depth;
};
//! The resolution list's item for the settings in force: 0 "Auto detect - Optimal" (2), 1
//! "Auto detect - Highest" (1), i + 2 for mode i equal to the fixed resolution and depth (0);
//! a fixed resolution not in the list gives modes.size() + 2, the item the window adds for it.
int ResolutionItem(int autoResolution, int width, int height, int bits, const std::vector<SVideoModeEntry>& modes);

// ---- ENTER key state -------------------------------------------------------------------------

int EnterStatePressed(int state);
//! The state after a release; activate tells whether the focused element acts.
int EnterStateReleased(int state, bool& activate);
int EnterStateReset(int state);

// ---- value texts -----------------------------------------------------------------------------

//! "4.05" for a shown value: n = (int)(v * 100), n / 100, a point, n % 100 as two digits.
irr::core::stringw SetupValueText(float value);
//! The difficulty's name, 0 "Very hard" to 4 "Very easy"; "" outside.
const char* DifficultyName(int difficulty);
//! "0.05" from the dead zone and its scroll position.
irr::core::stringw DeadZoneText(float deadZone, int position);

// ---- list selections of the options window ---------------------------------------------------

int DriverTypeItem(int driverType);
int DriverTypeFromItem(int item, int current);
int AntiAliasingItem(int antiAliasing);
int ShadowDetailItem(int shadowMapSize);
int TerrainDetailItem(int lodDistance);
int EffectsDetailItem(bool light, bool shaders, bool cgShaders, bool advCgShaders);
//! Sets the four effect flags from the effects detail item; other items change nothing.
void EffectsFromItem(int item, bool& light, bool& shaders, bool& cgShaders, bool& advCgShaders);

// ---- joystick assignment ---------------------------------------------------------------------

//! Carries out one assignment event: item s of the control list (0 none, 1-3 axes, 4-24
//! buttons), the table of the 24 settings, the last and the calibrated joystick states.
//! Returns the text of the assignment display.
irr::core::stringw AssignJoystick(int* const* table, int item, const irr::SEvent::SJoystickEvent& last,
                                  const irr::SEvent::SJoystickEvent& calibration);
//! The display for the selected item when nothing is moved: "wait..." or "w..." and the value.
irr::core::stringw AssignmentWaitText(int* const* table, int item);

// ---- standings texts -------------------------------------------------------------------------

struct SStandingsEntry
{
    irr::u32 time = 0;          //!< stage time (stage text) or overall time; 0 none yet
    int number = 0;
    irr::core::stringw name, second, third, team;
    irr::u32 penalty = 0;       //!< stage penalty (stage text) or total penalty
    bool finishedStage = false; //!< the last stage time is not 0
    irr::u32 countdown = 0;     //!< stage text: seconds until the start, 0 started
    int progress = 0;           //!< stage text: AI points passed
};

struct SStageHeader
{
    bool present = false;  //!< a stage world exists
    float routeLength = 0;
    irr::u32 aiStageTime = 0;
    int difficulty = 0;
};

irr::core::stringw BuildStageText(const SStageHeader& header, const std::vector<SStandingsEntry>& rows,
                                  int aiPointCount);
irr::core::stringw BuildOverallText(const std::vector<SStandingsEntry>& rows);

// ---- help ------------------------------------------------------------------------------------

//! The help window's text; stageCount is the number of stages in the stage list.
irr::core::stringw HelpText(int stageCount);

//! Blanks become underscores; the wide text is converted into out (at most size - 1 bytes,
//! never cut inside a character; characters without a narrow form become '?').
void NameFromEditText(const wchar_t* text, char* out, int size);
