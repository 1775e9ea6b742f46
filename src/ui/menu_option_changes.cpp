// The options window's changes: each element writes its setting at once and, where the game
// has a running counterpart, updates it (camera, stage objects, car set-up, name labels,
// shadow maps, render targets). Only "Save settings" writes the settings file.
#include "ui/MenuReceiver.h"

#include "effects/shaders.h"
#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "race/ghost_car.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "shell/base/sky_dome.h"
#include "shell/sound/sound_openal.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"

using namespace irr;

namespace
{
void SetNumber(gui::IGUIStaticText* text, s32 value)
{
    // A label may be missing; the setting is then still changed and only its display is left out.
    if (!text)
        return;
    core::stringw t;
    t += value;
    text->setText(t.c_str());
}

void SetText(gui::IGUIStaticText* text, const core::stringw& value)
{
    if (text)
        text->setText(value.c_str());
}

//! The table's entry of the element id, or null.
template <class T, size_t N>
const T* FindOption(const T (&table)[N], s32 id)
{
    for (const T& option : table)
        if (option.id == id)
            return &option;
    return nullptr;
}
}  // namespace

// Each case stores the setting first, then updates the running game and the label. The result is
// false on every path, for known ids as well.
bool eventreceiver_menu::OnOptionScrollBar(s32 id, gui::IGUIScrollBar* bar)
{
    if (!bar)
        return false;
    const s32 p = bar->getPos();
    switch (id)
    {
    case MENU_ID_TRANSPARENCY:
    {
        gui::IGUISkin* skin = guienv->getSkin();
        // Every skin colour keeps its red, green and blue and takes the bar position as its alpha.
        // The label then shows the alpha read back from the skin.
        for (s32 i = 0; i < gui::EGDC_COUNT; ++i)
        {
            video::SColor c = skin->getColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i));
            c.setAlpha(static_cast<u32>(p));
            skin->setColor(static_cast<gui::EGUI_DEFAULT_COLOR>(i), c);
        }
        SetNumber(transparencyText, static_cast<s32>(skin->getColor(gui::EGDC_WINDOW).getAlpha()));
        break;
    }
    case MENU_ID_VISIBILITY:
        // Position 0 still gives a multiplier of 2, so the limit cannot shrink to nothing. With a
        // wire size of 50, position 3 gives 5 * 50 = 250.
        obj_wire_mult = static_cast<float>(p + 2);
        object_visibility_limit = obj_wire_mult * obj_wire_size;
        if (bigWorld)
            ApplyVisibilityLimit(object_visibility_limit, density_objects);
        SetNumber(visibilityText, static_cast<s32>(object_visibility_limit));
        break;
    case MENU_ID_VIEW_DISTANCE:
        // The distance never falls below the fixed minimum or the one required by the near value.
        // The label shows the resulting distance, which can be greater than the bar position.
        far_value = core::max_(static_cast<float>(p), core::max_(VIEW_DISTANCE_MIN, MinViewDistance(near_value)));
        if (activeCamera)
            activeCamera->setFarValue(far_value);
        // The dome is fitted after the distance has been raised to its minimum, so it matches what
        // the camera uses.
        FitSkyDome(skyDome, far_value, near_value);
        SetNumber(viewDistanceText, static_cast<s32>(far_value));
        break;
    case MENU_ID_DENSITY:
        density_objects = p;
        if (bigWorld)
            RegenerateObjects(p);
        SetNumber(densityText, p);
        break;
    case MENU_ID_GRAVITY:
        // The bar is shifted by 100 so that it can reach negative values: position 90 gives -10.
        gravity = static_cast<float>(p - 100);
        SetNumber(gravityText, static_cast<s32>(gravity));
        break;
    case MENU_ID_TYRE_PRESSURE:
        // The divisor is a float, so fractions survive: position 50 gives 0.5. The car receives
        // this multiplier, while the label shows a converted figure, here 8 * 0.5 = 4.
        tyrePressureMulti = p / 100.0f;
        if (car)
            ApplyTirePressure(tyrePressureMulti);
        SetText(tyrePressureText, SetupValueText(8 * tyrePressureMulti));
        break;
    case MENU_ID_SPRING:
        springMulti = p / 100.0f;
        if (car)
            ApplySuspensionSpring(springMulti);
        // The scale and offset serve the label only: a multiplier of 0.5 shows as 2.1 * 0.5 + 0.4
        // = 1.45.
        SetText(springText, SetupValueText(2.1f * springMulti + 0.4f));
        break;
    case MENU_ID_DAMPER:
        damperMulti = p / 100.0f;
        if (car)
            ApplySuspensionDamper(damperMulti);
        // Here 0.5 shows as 1.5 * 0.5 + 0.5 = 1.25; the length below uses the same formula.
        SetText(damperText, SetupValueText(1.5f * damperMulti + 0.5f));
        break;
    case MENU_ID_SUSP_LENGTH:
        suspensionLengthMulti = p / 100.0f;
        if (car)
            ApplySuspensionLength(suspensionLengthMulti);
        SetText(lengthText, SetupValueText(1.5f * suspensionLengthMulti + 0.5f));
        break;
    case MENU_ID_DEAD_ZONE:
        joy_dead_zone = p / 100.0f;
        SetText(deadZoneText, DeadZoneText(joy_dead_zone, p));
        break;
    case MENU_ID_DIFFICULTY:
        difficulty = p;
        SetText(difficultyText, core::stringw(DifficultyName(difficulty)));
        break;
    default:
        break;
    }
    return false;
}

// Each option check box and combo box stands once, in its handler's table: the id and what a
// change does. An id missing from the tables is no option element of that kind.

bool eventreceiver_menu::OnOptionCheckBox(s32 id, gui::IGUICheckBox* box)
{
    struct SCheckOption
    {
        s32 id;
        // A plain function pointer, so the lambdas in the table cannot capture anything. What they
        // need of the menu comes in through m; the settings are globals.
        void (*apply)(eventreceiver_menu& m, bool v);
    };
    static const SCheckOption options[] = {
        {MENU_ID_SMOKE, [](eventreceiver_menu&, bool v) { smokes = v; }},
        {MENU_ID_DRAW_HUD,
         [](eventreceiver_menu&, bool v) {
             draw_hud = v;
             // The HUD picture stays hidden while cg_shaders is on, whatever the box says.
             if (bigWorld && hudImage)
                 hudImage->setVisible(v && !cg_shaders);
         }},
        {MENU_ID_SHOW_NAMES,
         [](eventreceiver_menu&, bool v) {
             show_names = v;
             if (raceEngine)
                 ShowRivalNames();
         }},
        {MENU_ID_DAMAGE, [](eventreceiver_menu&, bool v) { use_damage = v; }},
        {MENU_ID_GHOST_CAR,
         [](eventreceiver_menu&, bool v) {
             ghost_car = v;
             ShowGhostCar(v);
         }},
        {MENU_ID_FPS_CORRECTION, [](eventreceiver_menu&, bool v) { fps_compensation = v; }},
        {MENU_ID_FULL_SCREEN, [](eventreceiver_menu&, bool v) { full_screen = v; }},
        {MENU_ID_VSYNC, [](eventreceiver_menu&, bool v) { vsync = v; }},
        {MENU_ID_SHADOWS,
         [](eventreceiver_menu& m, bool v) {
             shadows = v;
             // The maps are made on first need: shadows and both shader settings on, no map yet,
             // and a driver that can render to textures. Switching shadows off keeps them, so
             // switching on again makes no second pair.
             if (v && shaders && cg_shaders && !currentShadowMap && m.driver &&
                 m.driver->queryFeature(video::EVDF_RENDER_TO_TARGET))
             {
                 // The size is read at this moment; a later change of the shadow detail only
                 // stores the new number.
                 const core::dimension2d<u32> size(shadow_map_size, shadow_map_size);
                 shadowMap = currentShadowMap = m.driver->addRenderTargetTexture(size, "RTT1", video::ECF_UNKNOWN);
                 shadowMap2 = m.driver->addRenderTargetTexture(size, "RTT1", video::ECF_UNKNOWN);
             }
         }},
        {MENU_ID_STENCIL, [](eventreceiver_menu&, bool v) { stencil_shadows = v; }},
        {MENU_ID_POST_EFFECTS,
         [](eventreceiver_menu& m, bool v) {
             // One box drives two settings, and both are written before the render targets are set
             // up, so that the setup can go by the new values.
             use_screen_rtt = depth_effect = v;
             SetupRenderTargets(m.driver);
         }},
        {MENU_ID_LINEAR_STEER, [](eventreceiver_menu&, bool v) { joy_steer_linear = v; }},
        {MENU_ID_AUTO_GEAR, [](eventreceiver_menu&, bool v) { gear_type = v ? 'a' : 'm'; }},
    };
    const SCheckOption* option = FindOption(options, id);
    // False tells the caller that the id is no check box of the options. A known id gives true
    // even when the box is null and nothing was applied.
    if (!option)
        return false;
    if (box)
    {
        PlaySound(clickSound);
        option->apply(*this, box->isChecked());
    }
    return true;
}

bool eventreceiver_menu::OnOptionComboBox(s32 id, gui::IGUIComboBox* box)
{
    struct SComboOption
    {
        s32 id;
        void (*apply)(eventreceiver_menu& m, s32 i);
    };
    static const SComboOption options[] = {
        {MENU_ID_ANTI_ALIASING,
         [](eventreceiver_menu&, s32 i) {
             // Item 3 stands for 8 samples. An index outside the table, such as -1 for no
             // selection, turns anti-aliasing off.
             static const int values[5] = {0, 2, 4, 8, 16};
             anti_aliasing = i >= 0 && i < 5 ? values[i] : 0;
         }},
        {MENU_ID_DRIVER_TYPE,
         [](eventreceiver_menu&, s32 i) {
             driver_type = static_cast<video::E_DRIVER_TYPE>(DriverTypeFromItem(i, driver_type));
         }},
        {MENU_ID_RESOLUTION,
         [](eventreceiver_menu& m, s32 i) {
             // Items 0 and 1 are the two automatic choices; the video modes follow, shifted by 2,
             // so item 5 is mode 3. No selection changes nothing.
             if (i == 0)
                 auto_resolution = 2;
             else if (i == 1)
                 auto_resolution = 1;
             else if (i >= 2)
             {
                 video::IVideoModeList* modes = m.device ? m.device->getVideoModeList() : nullptr;
                 // auto_resolution is cleared only once the mode is known to exist, so an index
                 // past the end leaves all the resolution settings as they were.
                 if (modes && i - 2 < modes->getVideoModeCount())
                 {
                     auto_resolution = 0;
                     const core::dimension2d<u32> size = modes->getVideoModeResolution(i - 2);
                     resolution[0] = static_cast<int>(size.Width);
                     resolution[1] = static_cast<int>(size.Height);
                     display_bits = modes->getVideoModeDepth(i - 2);
                 }
             }
         }},
        {MENU_ID_TERRAIN_DETAIL,
         [](eventreceiver_menu&, s32 i) {
             // Items 0, 1 and 2 give 9, 17 and 33; other indices keep the present value.
             if (i >= 0 && i <= 2)
                 LOD_distance = i == 0 ? 9 : i == 1 ? 17 : 33;
         }},
        {MENU_ID_JOYSTICK_LIST,
         [](eventreceiver_menu&, s32 i) {
             if (i >= 0)
                 chosenJoystick = i;
         }},
        {MENU_ID_CONTROL_LIST,
         [](eventreceiver_menu& m, s32 i) { SetText(m.assignmentText, AssignmentWaitText(m.joystickSettingTable, i)); }},
        {MENU_ID_SHADOW_DETAIL,
         [](eventreceiver_menu&, s32 i) {
             // Item 2 gives 1024. Unlike anti-aliasing, an index outside the table keeps the old
             // size instead of falling back to a default.
             static const int sizes[5] = {256, 512, 1024, 2048, 4096};
             if (i >= 0 && i < 5)
                 shadow_map_size = sizes[i];
         }},
        {MENU_ID_EFFECTS_DETAIL,
         [](eventreceiver_menu& m, s32 i) {
             // This has to run first, because the visibility below follows the new value of
             // shaders: the note shows without shaders, the texture combo box with them, never
             // both.
             EffectsFromItem(i, light, shaders, cg_shaders, adv_cg_shaders);
             if (shaderOptionsAvailable)
             {
                 if (m.textureNote)
                     m.textureNote->setVisible(!shaders);
                 if (m.textureCombo)
                     m.textureCombo->setVisible(shaders);
             }
         }},
        {MENU_ID_TEXTURE_DETAIL,
         [](eventreceiver_menu&, s32 i) {
             if (i == 0 || i == 1)
                 use_highres_textures = i == 1;
         }},
    };
    // A null box skips the search altogether. The handler returns false whether or not an option
    // was applied, so its result does not tell if the id was known.
    if (const SComboOption* option = box ? FindOption(options, id) : nullptr)
    {
        PlaySound(closeWindowSound);
        option->apply(*this, box->getSelected());
    }
    return false;
}

bool eventreceiver_menu::OnOptionEditBox(s32 id, gui::IGUIEditBox* box)
{
    if ((id != MENU_ID_PLAYER_NAME && id != MENU_ID_TEAM_NAME) || !box)
        return false;
    PlaySound(closeWindowSound);
    if (id == MENU_ID_PLAYER_NAME)
    {
        // The text is converted into the setting, bounded by the setting's size, and the
        // competitor then gets that stored name and not the raw text, so both start from the same
        // characters.
        NameFromEditText(box->getText(), player_name, SETTINGS_TEXT_SIZE);
        SetPlayerName(player_name);
    }
    else
    {
        NameFromEditText(box->getText(), team_name, SETTINGS_TEXT_SIZE);
        SetPlayerTeamName(team_name);
    }
    return false;
}

void eventreceiver_menu::OnAssignmentEvent()
{
    // Both the label and the list are needed: the list gives the control to assign, and the label
    // shows the text that AssignJoystick returns.
    if (!assignmentText || !controlList)
        return;
    SetText(assignmentText,
            AssignJoystick(joystickSettingTable, controlList->getSelected(), lastJoystickState, calibration));
}

void eventreceiver_menu::RemoveAssignment()
{
    if (!controlList || !joystickSettingTable)
        return;
    // Item 0 of the list has no setting, so item s belongs to table entry s - 1: item 3 clears
    // entry 2. Item 0, no selection (-1) and anything past the last setting are turned away before
    // the table is touched.
    const s32 s = controlList->getSelected();
    if (s < 1 || s > JOYSTICK_SETTING_COUNT)
        return;
    *joystickSettingTable[s - 1] = -1;
    SetText(assignmentText, L"wait...");
}

void eventreceiver_menu::SaveSettingsFromWindow()
{
    // The boxes are read again here, since a name typed without pressing Enter has not reached the
    // settings yet. Without a box the current name is kept.
    if (playerNameBox)
        NameFromEditText(playerNameBox->getText(), player_name, SETTINGS_TEXT_SIZE);
    if (teamNameBox)
        NameFromEditText(teamNameBox->getText(), team_name, SETTINGS_TEXT_SIZE);
    SetPlayerName(player_name);
    SetPlayerTeamName(team_name);
    // The names must be stored before this call, which writes the file and picks the message by
    // whether that succeeded.
    ShowMessage(WriteSettings("data/settings.txt") ? L"Settings saved" : L"Unable to save settings!!!", 5, false, true);
}
