// The options window: four tabs of settings, the car set-up and the joystick assignment, with
// "Save settings" and "Close" at its bottom. Building it only reads the settings; the changes
// are carried out by menu_option_changes.cpp.
#include "ui/MenuReceiver.h"

#include "effects/shaders.h"
#include "race/gameplay.h"
#include "race/competitors.h"
#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "shell/sound/sound_openal.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"
#include "ui/reading_pane.h"

using namespace irr;

namespace
{
//! The driver types this platform offers, in list order (Direct3D has no driver here).
struct SDriverChoice
{
    int type;
    const wchar_t* text;
};
// The combo box on the Graphic2 tab is filled in this order, and DriverTypeItem supplies the
// number of the entry to select. The order here and the numbers it returns have to agree.
const SDriverChoice DRIVER_CHOICES[] = {{video::EDT_OPENGL, L"OpenGL"}, {video::EDT_BURNINGSVIDEO, L"Software"}};

// Entry 0 is only a prompt. The other 24 follow the order of joystickSettingTable in the
// menu_receiver.cpp constructor, shifted by one: item 3, the clutch axis, belongs to table entry
// 2, &joy_axis_clutch. A new control has to go into both lists at the same place.
const wchar_t* const CONTROL_ITEMS[25] = {
    L"select item", L"accelerate/brake - AXIS", L"steer - AXIS", L"clutch - AXIS", L"accelerate - BUTTON",
    L"brake - BUTTON", L"handbrake", L"left", L"right", L"look left", L"look right", L"reset car",
    L"change view", L"switch car light", L"show map", L"repair car", L"gear up", L"gear down", L"gear 1",
    L"gear 2", L"gear 3", L"gear 4", L"gear 5", L"gear 6", L"Main menu"};

//! Places the rows of one tab.
struct SRowBuilder
{
    gui::IGUIEnvironment* env;
    gui::IGUIElement* tab;
    // Width of the window, not of the tab. The tab control runs from 15 to w - 15, so it is w - 30
    // wide, and a row that ends at w - 60 keeps the same 30 pixel margin on the right as the
    // labels have on the left.
    s32 w;

    // The new element is a child of the tab, so y counts from the top of the tab and the element
    // goes away with the window. The returned pointer carries no reference for the caller to drop.
    gui::IGUIStaticText* Text(const wchar_t* text, const core::rect<s32>& r) const
    {
        gui::IGUIStaticText* t = env->addStaticText(text, r, false, false, tab, -1, false);
        UseReadingText(t);
        return t;
    }
    gui::IGUIStaticText* Label(s32 y, const wchar_t* text) const { return Text(text, core::rect<s32>(30, y, 160, y + 16)); }
    gui::IGUIStaticText* Wide(s32 y, const wchar_t* text) const { return Text(text, core::rect<s32>(30, y, w - 60, y + 16)); }
    gui::IGUIStaticText* Note(s32 y, const wchar_t* text) const { return Text(text, core::rect<s32>(220, y, w - 60, y + 16)); }
    gui::IGUIStaticText* Value(s32 y, const wchar_t* text) const { return Text(text, core::rect<s32>(w - 110, y, w - 60, y + 16)); }
    // The middle column, between Label and Value. With w = 750 a label covers x 30 to 160, the
    // control 190 to 610 and the value 640 to 690. Rows are 16 high, so a step of 20 leaves a gap
    // of 4.
    core::rect<s32> Control(s32 y) const { return core::rect<s32>(190, y, w - 140, y + 16); }

    // The range is set before the position because Irrlicht clamps setPos to the current range.
    // With the position first, a bar meant to stand at 5000 would stop at the default maximum of
    // 100.
    gui::IGUIScrollBar* Scroll(const core::rect<s32>& r, s32 id, s32 max, s32 small, s32 large, s32 pos) const
    {
        gui::IGUIScrollBar* bar = env->addScrollBar(true, r, tab, id);
        bar->setMin(0);
        // A computed maximum can be negative, as for the visibility bar when the world holds fewer
        // than two cells. The bar then has the single position 0.
        bar->setMax(max > 0 ? max : 0);
        bar->setSmallStep(small);
        bar->setLargeStep(large);
        bar->setPos(pos);
        return bar;
    }
    //! A labelled scroll bar with its value text; returns the value text.
    gui::IGUIStaticText* ScrollRow(s32 y, const wchar_t* label, s32 id, s32 max, s32 small, s32 large, s32 pos,
                                   const core::stringw& value) const
    {
        // Only the value text is handed back, since that is what changes while the bar moves. A
        // caller that needs the bar itself looks it up by id, as AddGraphicOptions does.
        Label(y, label);
        Scroll(Control(y), id, max, small, large, pos);
        return Value(y, value.c_str());
    }
    gui::IGUICheckBox* Check(s32 y, const wchar_t* label, s32 id, bool checked, const wchar_t* text) const
    {
        Label(y, label);
        // The box is 16 pixels wide and has no room for its own text, so the caption the player
        // reads is the label to its left.
        return env->addCheckBox(checked, core::rect<s32>(190, y, 206, y + 16), tab, id, text);
    }
    gui::IGUIComboBox* Combo(const core::rect<s32>& r, s32 id) const { return env->addComboBox(r, tab, id); }
};

core::stringw Number(s32 v)
{
    core::stringw t;
    t += v;
    return t;
}

// Call it after the items are added. An item the list lacks, say 3 in a list of two entries, shows
// entry 0 instead; the setting behind the list is not touched.
void Select(gui::IGUIComboBox* box, s32 item)
{
    box->setSelected(item >= 0 && static_cast<u32>(item) < box->getItemCount() ? item : 0);
}

core::stringw JoystickItemText(u32 i, const SJoystickInfo& info)
{
    // Joysticks are numbered from 1 for the player, so index 0 with four axes and twelve buttons
    // reads "1. Name | Axes: 4 | Buttons: 12 | Hat is present".
    core::stringw t;
    t += static_cast<s32>(i + 1);
    t += L". ";
    t += info.Name.c_str();
    t += L" | Axes: ";
    t += static_cast<s32>(info.Axes);
    t += L" | Buttons: ";
    t += static_cast<s32>(info.Buttons);
    t += L" | Hat is ";
    if (info.PovHat == SJoystickInfo::POV_HAT_PRESENT)
        t += L"present";
    else if (info.PovHat == SJoystickInfo::POV_HAT_ABSENT)
        t += L"absent";
    else
        t += L"unknown\n";
    return t;
}
core::stringw ModeText(int width, int height, int depth)
{
    // Width, height and colour depth in one text: 1920, 1080 and 32 give "1920x1080x32".
    core::stringw t;
    t += width;
    t += L"x";
    t += height;
    t += L"x";
    t += depth;
    return t;
}

//! The two automatic choices, the device's modes and, selected, the resolution in force.
void FillResolutionList(gui::IGUIComboBox* box, IrrlichtDevice* device)
{
    // The two automatic entries take items 0 and 1, so the mode at index i of modeList is item i +
    // 2. Code that turns a chosen item back into a mode depends on this offset.
    box->addItem(L"Auto detect - Optimal");
    box->addItem(L"Auto detect - Highest");
    std::vector<SVideoModeEntry> modeList;
    // Without a device or a mode list the loop is skipped, and the box holds the automatic choices
    // and, if needed, the resolution in force.
    if (video::IVideoModeList* modes = device ? device->getVideoModeList() : nullptr)
    {
        for (s32 i = 0; i < modes->getVideoModeCount(); ++i)
        {
            const core::dimension2d<u32> size = modes->getVideoModeResolution(i);
            modeList.push_back({static_cast<int>(size.Width), static_cast<int>(size.Height),
                                modes->getVideoModeDepth(i)});
        }
    }
    for (const SVideoModeEntry& m : modeList)
        box->addItem(ModeText(m.width, m.height, m.depth).c_str());
    // A fixed resolution the device does not list (a window on a desktop of another depth) is
    // shown as it stands; choosing it again changes nothing.
    const s32 item = ResolutionItem(auto_resolution, resolution[0], resolution[1], display_bits, modeList);
    // This number is one past the last listed mode. With three modes the items are 0 to 4, and a
    // result of 5 means the resolution is not among them. Adding it makes item 5 exist; otherwise
    // Select would fall back to item 0 and show an automatic choice that is not in force.
    if (item == static_cast<s32>(modeList.size()) + 2)
        box->addItem(ModeText(resolution[0], resolution[1], display_bits).c_str());
    Select(box, item);
}
}  // namespace

void eventreceiver_menu::OpenOptionsWindow()
{
    // A second request while the window is open is ignored, and so is one made while a stage
    // loads. Without the first test a second BeginWindow would raise the window depth with only
    // one window to close.
    if (optionsOpen || stageLoading >= 1)
        return;
    PlaySound(openWindowSound);
    // Has to run before AddOptionsFrame, because it stores currentWindow as the window to return
    // to and AddOptionsFrame then overwrites currentWindow with the new one. The false leaves the
    // hat and button latches as they are.
    BeginWindow(optionsOpen, MW_OPTIONS, false);
    calibratePending = true;

    const s32 W = static_cast<s32>(screenWidth);
    // g is the margin on either side. A screen 1024 wide gives g = 137 and w = 750; one 640 wide
    // gives g = 0 and w = 640.
    const s32 g = W >= 750 ? (W - 750) / 2 : 0;  // narrow screens: the window fills the width
    const s32 w = W - 2 * g;
    gui::IGUIWindow* window = AddOptionsFrame(g, w);
    const s32 game = AddGameOptions(optionsTabs->getTab(0), w);
    const s32 graphic = AddGraphicOptions(optionsTabs->getTab(1), w);
    const s32 graphic2 = AddGraphic2Options(optionsTabs->getTab(2), w);
    const s32 controller = AddControllerOptions(optionsTabs->getTab(3), w);
    // Each tab function returns a height in tab coordinates. The window is sized once for the
    // tallest tab, so switching tabs does not resize it.
    FitOptionsWindow(window, core::max_(core::max_(game, graphic), core::max_(controller, graphic2)), g, w);

    guienv->setFocus(window);
    // Comes after FitOptionsWindow, which adds the bottom buttons; a rebuild before it would run
    // without them.
    RebuildFocusList();
}

gui::IGUIWindow* eventreceiver_menu::AddOptionsFrame(s32 g, s32 w)
{
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);
    gui::IGUIWindow* window = guienv->addWindow(core::rect<s32>(g, g, W - g, H - g), false, L"  Options", nullptr,
                                                MENU_ID_OPTIONS_WINDOW);
    // optionsWindow is what OpenWindowIndex compares with to recognise this window when it is
    // closed, and currentWindow makes it the top of the window stack.
    optionsWindow = currentWindow = window;
    // The window is as tall as the screen until its rows are known; the pane is clipped with it.
    AddReadingPane(guienv, window);
    optionsTabs = guienv->addTabControl(core::rect<s32>(15, 50, w - 15, H - 2 * g - 15), window, true, true, -1);
    // OpenOptionsWindow fetches the tabs by number, 0 to 3, so a change of order here has to be
    // repeated there.
    for (const wchar_t* name : {L"Game", L"Graphic", L"Graphic2", L"Controller"})
        MakeReadingPane(optionsTabs->addTab(name, -1));
    return window;
}

s32 eventreceiver_menu::AddGameOptions(gui::IGUITab* tab, s32 w)
{
    SRowBuilder r{guienv, tab, w};
    // Start of the rows below the names. With a player the two name rows use y 10 and 30 and
    // Difficulty lands at 50; without one it moves up to 30, and the later rows follow.
    const s32 c = playerCompetitor ? 30 : 10;
    if (playerCompetitor)
    {
        r.Label(10, L"Player name");
        playerNameBox = guienv->addEditBox(PlayerName().c_str(), r.Control(10), true, tab, MENU_ID_PLAYER_NAME);
        r.Label(30, L"Team name");
        teamNameBox = guienv->addEditBox(PlayerTeamName().c_str(), r.Control(30), true, tab, MENU_ID_TEAM_NAME);
        // One less than SETTINGS_TEXT_SIZE, so that the typed characters and a terminating zero
        // fit into that size.
        playerNameBox->setMax(SETTINGS_TEXT_SIZE - 1);
        teamNameBox->setMax(SETTINGS_TEXT_SIZE - 1);
        UseReadingText(playerNameBox);
        UseReadingText(teamNameBox);
    }
    {
        const s32 y = c + 20;
        r.Label(y, L"Difficulty");
        // Five levels, 0 to 4. The bar ends 30 pixels earlier than on other rows because the name
        // of a level needs a wider text than a number does.
        r.Scroll(core::rect<s32>(190, y, w - 170, y + 16), MENU_ID_DIFFICULTY, 4, 1, 1, difficulty);
        difficultyText = r.Text(core::stringw(DifficultyName(difficulty)).c_str(), core::rect<s32>(w - 140, y, w - 60, y + 16));
    }
    r.Check(c + 60, L"Draw hud", MENU_ID_DRAW_HUD, draw_hud, L"Hello2");
    // gear_type is a character, not a flag: 'a' ticks the box, and a different value leaves it
    // empty.
    r.Check(c + 80, L"Auto gear", MENU_ID_AUTO_GEAR, gear_type == 'a', L"Hello12");
    r.Check(c + 100, L"Show names", MENU_ID_SHOW_NAMES, show_names, L"Hello75");
    r.Check(c + 120, L"Damage", MENU_ID_DAMAGE, use_damage, L"Hello78");
    r.Check(c + 140, L"FPS correction", MENU_ID_FPS_CORRECTION, fps_compensation, L"Hello79");
    r.Check(c + 160, L"Ghost car", MENU_ID_GHOST_CAR, ghost_car, L"Hello80");
    // Scroll starts its bars at 0, so gravity is stored on the bar with 100 added: positions 0 to
    // 150 stand for -100 to 50, and a gravity of -10 sits at 90. The text shows the real value.
    // Code that reads the bar has to take the 100 off again.
    gravityText = r.ScrollRow(c + 180, L"Gravity", MENU_ID_GRAVITY, 150, 1, 5, static_cast<s32>(gravity) + 100,
                              Number(static_cast<s32>(gravity)));
    r.Wide(c + 220, L"Car settings (will be saved at save game)");
    // The four set-up bars show a multiplier in hundredths, cut off and not rounded, so 0.999 sits
    // at 99. The text beside the bar shows the resulting figure instead: a multiplier of 0.5 puts
    // this bar at 50 and gives 8 * 0.5 = 4.
    tyrePressureText = r.ScrollRow(c + 245, L"Tyre pressure", MENU_ID_TYRE_PRESSURE, 100, 1, 5,
                                   static_cast<s32>(tyrePressureMulti * 100), SetupValueText(8 * tyrePressureMulti));
    // The spring text runs from 0.4 at position 0 to 2.5 at 100. Damper and length below both run
    // from 0.5 to 2.0. If a formula changes, the code that updates these texts while a bar moves
    // has to use the same one.
    springText = r.ScrollRow(c + 265, L"Susp. const.", MENU_ID_SPRING, 100, 1, 5, static_cast<s32>(springMulti * 100),
                             SetupValueText(2.1f * springMulti + 0.4f));
    damperText = r.ScrollRow(c + 285, L"Susp. damper", MENU_ID_DAMPER, 100, 1, 5, static_cast<s32>(damperMulti * 100),
                             SetupValueText(1.5f * damperMulti + 0.5f));
    lengthText = r.ScrollRow(c + 305, L"Susp. length", MENU_ID_SUSP_LENGTH, 100, 1, 5,
                             static_cast<s32>(suspensionLengthMulti * 100), SetupValueText(1.5f * suspensionLengthMulti + 0.5f));
    // The top of the last row, not its bottom: 335 with a player, 315 without. FitOptionsWindow
    // adds the room for the row itself.
    return c + 305;
}

s32 eventreceiver_menu::AddGraphicOptions(gui::IGUITab* tab, s32 w)
{
    SRowBuilder r{guienv, tab, w};
    // The alpha of the skin's window colour serves as the current setting, so the bar shows what
    // is on screen.
    const s32 alpha = static_cast<s32>(guienv->getSkin()->getColor(gui::EGDC_WINDOW).getAlpha());
    transparencyText = r.ScrollRow(10, L"Transparency", MENU_ID_TRANSPARENCY, 255, 1, 5, alpha, Number(alpha));
    r.Check(50, L"Smoke", MENU_ID_SMOKE, smokes, L"Hello");
    viewDistanceText = r.ScrollRow(90, L"View distance", MENU_ID_VIEW_DISTANCE, 10000, VIEW_DISTANCE_SMALL_STEP,
                                   VIEW_DISTANCE_LARGE_STEP, static_cast<s32>(far_value),
                                   Number(static_cast<s32>(far_value)));
    // No shorter view distance than the stage plays at (the settings file is held to it too).
    if (auto* bar = static_cast<gui::IGUIScrollBar*>(tab->getElementFromId(MENU_ID_VIEW_DISTANCE)))
        bar->setMin(static_cast<s32>(VIEW_DISTANCE_MIN));
    r.Wide(130, L"Object settings");
    // How many object cells fit into one tile, or into 2000 units in a small world. The smallest
    // multiplier is 2, so bar positions are the multiplier minus 2: cells of 100 in 2000 units
    // give 20, hence a maximum of 18, and a multiplier of 5 sits at 3. A cell size of zero skips
    // the division and leaves the bar with position 0 alone.
    const float cells = obj_wire_size > 0 ? (bigWorld ? TileSize() : 2000.0f) / obj_wire_size : 2.0f;
    visibilityText = r.ScrollRow(155, L"Visibility limit", MENU_ID_VISIBILITY, static_cast<s32>(cells) - 2, 1, 3,
                                 static_cast<s32>(obj_wire_mult) - 2, Number(static_cast<s32>(object_visibility_limit)));
    densityText = r.ScrollRow(175, L"Density", MENU_ID_DENSITY, 100, 1, 5, density_objects, Number(density_objects));
    return 175;
}

s32 eventreceiver_menu::AddGraphic2Options(gui::IGUITab* tab, s32 w)
{
    SRowBuilder r{guienv, tab, w};
    // Both conditions are needed for the shadow, shadow detail and texture rows. Without a driver
    // rtt is false, and those rows are left out.
    const bool rtt = driver && driver->queryFeature(video::EVDF_RENDER_TO_TARGET);
    const bool shaderRows = shaderOptionsAvailable && rtt;
    r.Wide(10, L"Device settings (restart require)");
    r.Label(35, L"Driver type");
    driverTypeCombo = r.Combo(r.Control(35), MENU_ID_DRIVER_TYPE);
    for (const SDriverChoice& d : DRIVER_CHOICES)
        driverTypeCombo->addItem(d.text);
    Select(driverTypeCombo, DriverTypeItem(driver_type));

    r.Label(55, L"Resolution");
    resolutionCombo = r.Combo(r.Control(55), MENU_ID_RESOLUTION);
    FillResolutionList(resolutionCombo, device);

    r.Label(75, L"Anti aliasing");
    antiAliasingCombo = r.Combo(r.Control(75), MENU_ID_ANTI_ALIASING);
    for (const wchar_t* t : {L"0x", L"2x", L"4x", L"8x", L"16x"})
        antiAliasingCombo->addItem(t);
    Select(antiAliasingCombo, AntiAliasingItem(anti_aliasing));

    r.Check(95, L"Full screen", MENU_ID_FULL_SCREEN, full_screen, L"Hello3");
    r.Check(115, L"Vsync", MENU_ID_VSYNC, vsync, L"Hello5");
    if (shaderRows)
    {
        r.Check(135, L"Shadows", MENU_ID_SHADOWS, shadows, L"Hello8");
        r.Note(135, L"(Shadows generated by shaders, only if shader is set.)");
    }
    // The last row used so far. Later rows are placed from it, so leaving out Shadows closes the
    // gap: Stencil Shadow is at 155 with that row and at 135 without.
    const s32 Y = shaderRows ? 135 : 115;
    r.Check(Y + 20, L"Stencil Shadow", MENU_ID_STENCIL, stencil_shadows, L"Hello15");
    r.Note(Y + 20, L"(Works without shaders, but give some performace drop)");
    r.Wide(Y + 50, L"Effects (restart require)");
    r.Label(Y + 75, L"Effects detail");
    effectsCombo = r.Combo(r.Control(Y + 75), MENU_ID_EFFECTS_DETAIL);
    effectsCombo->addItem(L"None - No shaders");
    effectsCombo->addItem(L"Low - No shaders: basic light");
    // Without shader support the list ends after two entries, and a stored detail of 2 or 3 is
    // then shown as "None" by Select.
    if (shaderOptionsAvailable)
    {
        effectsCombo->addItem(L"Medium - Shaders 2.0: nicer terrain and light, car dirt, night");
        effectsCombo->addItem(L"High - Shaders 3.0: only with OpenGL");
    }
    Select(effectsCombo, EffectsDetailItem(light, shaders, cg_shaders, adv_cg_shaders));
    r.Label(Y + 95, L"Terrain detail");
    terrainCombo = r.Combo(r.Control(Y + 95), MENU_ID_TERRAIN_DETAIL);
    for (const wchar_t* t : {L"Low (9)", L"Medium (17)", L"Hight (33)"})
        terrainCombo->addItem(t);
    Select(terrainCombo, TerrainDetailItem(LOD_distance));
    s32 last = Y + 95;
    if (shaderRows)
    {
        r.Label(Y + 115, L"Shadow detail");
        shadowDetailCombo = r.Combo(r.Control(Y + 115), MENU_ID_SHADOW_DETAIL);
        for (const wchar_t* t : {L"Very low (256)", L"Low (512)", L"Medium (1024)", L"High (2048)",
                                 L"Very high (4096 - require strong hardware)"})
            shadowDetailCombo->addItem(t);
        Select(shadowDetailCombo, ShadowDetailItem(shadow_map_size));
        r.Label(Y + 135, L"Texture detail");
        textureCombo = r.Combo(r.Control(Y + 135), MENU_ID_TEXTURE_DETAIL);
        textureCombo->addItem(L"Medium");
        textureCombo->addItem(L"High");
        Select(textureCombo, use_highres_textures ? 1 : 0);
        // Occupies the same rectangle as the combo box, and exactly one of the two is visible,
        // depending on shaders. Code that changes shaders while the window is open has to switch
        // both.
        textureNote = r.Text(L"Only available at medium and high effects detail level", r.Control(Y + 135));
        textureCombo->setVisible(shaders);
        textureNote->setVisible(!shaders);
        last = Y + 135;
    }
    const s32 L = last;
    if (rtt && !adv_cg_shaders)
    {
        r.Wide(L + 30, L"RTT - Post effects");
        if (shaderOptionsAvailable)
        {
            r.Check(L + 55, L"Use post effects", MENU_ID_POST_EFFECTS, use_screen_rtt, L"Hello16");
            r.Note(L + 55, L"(For some special effects.)");
        }
        else
            r.Wide(L + 55, L"Your graphic card does not support shader model 2.0.");
        last = L + 55;
    }
    // The height depends on which rows exist. With shader rows and post effects it is 270 + 55 +
    // 10 = 335; without render-to-target support it is 210 + 10 = 220.
    return last + 10;
}

s32 eventreceiver_menu::AddControllerOptions(gui::IGUITab* tab, s32 w)
{
    SRowBuilder r{guienv, tab, w};
    r.Wide(10, L"Select joystic options, then push the button or push pedal or steer the wheel, or press DEL to remove assoc.");
    r.Wide(30, L"Before set, set all axis to center and push calibrate, then you should see the wait... or w...");
    // Below the second line, which runs the tab's width (beside it, the button hid its end).
    guienv->addButton(core::rect<s32>(w - 160, 50, w - 60, 66), tab, MENU_ID_CALIBRATE, L"Calibrate");
#ifdef _IRR_COMPILE_WITH_JOYSTICK_EVENTS_
    // A constant instead of further #ifdef blocks, so both branches below are compiled in every
    // build.
    const bool joystickSupport = true;
#else
    const bool joystickSupport = false;
#endif
    if (!joystickSupport)
        r.Wide(70, L"Joystick support is not enabled.");
    else
    {
        core::stringw t = L"Joystick support is enabled and ";
        t += static_cast<s32>(joystickInfo.size());
        t += L" joystick(s) are present";
        r.Wide(70, t.c_str());
    }
    // The list is built only when there is a joystick to show. Otherwise this tab writes a setting
    // instead of reading one: the clutch axis becomes -1.
    if (joystickSupport && !joystickInfo.empty())
    {
        joystickCombo = r.Combo(core::rect<s32>(30, 100, w - 60, 116), MENU_ID_JOYSTICK_LIST);
        for (u32 i = 0; i < joystickInfo.size(); ++i)
            joystickCombo->addItem(JoystickItemText(i, joystickInfo[i]).c_str());
        Select(joystickCombo, chosenJoystick);
    }
    else
        joy_axis_clutch = -1;
    // Rows start lower when the joystick list is there: Control items is at 140 with it and at 110
    // without. The test relies on ForgetOptionsElements having cleared joystickCombo when the
    // window was last closed.
    const s32 J = joystickCombo ? 100 : 70;
    r.Label(J + 40, L"Control items");
    controlList = r.Combo(r.Control(J + 40), MENU_ID_CONTROL_LIST);
    for (const wchar_t* t : CONTROL_ITEMS)
        controlList->addItem(t);
    assignmentText = r.Value(J + 40, L"");
    r.Check(J + 60, L"Linear steer", MENU_ID_LINEAR_STEER, joy_steer_linear, L"Hello12");
    // Stored as a fraction and shown in hundredths: 0.25 sits at 25. The bar ends at 99, which
    // keeps a dead zone set with it below 1.
    const s32 deadPos = static_cast<s32>(joy_dead_zone * 100);
    deadZoneText = r.ScrollRow(J + 80, L"Dead zone", MENU_ID_DEAD_ZONE, 99, 1, 5, deadPos, DeadZoneText(joy_dead_zone, deadPos));
    return J + 80;
}

void eventreceiver_menu::FitOptionsWindow(gui::IGUIWindow* window, s32 h, s32 g, s32 w)
{
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);
    // Centres a window of height h + 150, or starts it at the top edge if the screen is too low.
    // For H = 768 and h = 335 the height is 485 and t is 141.
    const s32 t = H - h - 150 >= 0 ? (H - h - 150) / 2 : 0;
    window->setRelativePosition(core::rect<s32>(g, t, W - g, t + h + 150));
    // Ends 45 pixels above the bottom of the window, which leaves the strip for the buttons.
    optionsTabs->setRelativePosition(core::rect<s32>(15, 50, w - 15, h + 105));
    // Equals the window height, give or take a pixel of rounding, when the window fits. When it
    // does not, t is 0 and b is the screen height, so the buttons stay on the screen although the
    // window reaches below it.
    const s32 b = H - 2 * t;
    if (show_reinitialize_button)
        guienv->addButton(core::rect<s32>(w - 420, b - 42, w - 300, b - 10), window, MENU_ID_RESTART, L"Restart program");
    optionsSaveButton = guienv->addButton(core::rect<s32>(w - 270, b - 42, w - 150, b - 10), window,
                                          MENU_ID_SAVE_SETTINGS, L"Save settings");
    optionsCloseButton = guienv->addButton(core::rect<s32>(w - 120, b - 42, w - 10, b - 10), window,
                                           MENU_ID_OPTIONS_CLOSE, L"Close");
}
