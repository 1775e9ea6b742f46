#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "key_event.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "shell/base/settings.h"
#include "shell/base/fonts.h"
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"
#include "ui/menu_links.h"
#include "ui/MenuTestView.h"

using namespace irr;

namespace
{
class MenuReceiverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsToDefaults();
        device = createDevice(video::EDT_NULL, core::dimension2d<u32>(1024, 768));
        ASSERT_NE(nullptr, device);
        env = device->getGUIEnvironment();
        screenWidth = 1024;
        screenHeight = 768;
        openWindowDepth = 0;
        stageLoading = 0;
        quitGame = false;
        saveStateOnExit = false;
        car = nullptr;
        bigWorld = nullptr;
        game = new eventreceiver_game(device, nullptr, device->getVideoDriver(), device->getSceneManager(), env,
                                      nullptr, nullptr);
        menu = new eventreceiver_menu(device, nullptr, device->getVideoDriver(), device->getSceneManager(), env,
                                      nullptr, nullptr);
        game->partner = menu;
        menu->partner = game;
        device->setEventReceiver(game);
    }

    void TearDown() override
    {
        device->setEventReceiver(nullptr);
        delete menu;
        delete game;
        device->drop();
        openWindowDepth = 0;
        messageHistory.clear();
    }

    void Key(EKEY_CODE key, bool down, bool control = false, bool shift = false)
    {
        device->postEventFromUser(KeyEvent(key, down, control, shift));
    }
    void Press(EKEY_CODE key, bool control = false, bool shift = false)
    {
        Key(key, true, control, shift);
        Key(key, false, control, shift);
    }
    void Mouse(EMOUSE_INPUT_EVENT type, s32 x, s32 y, u32 buttons)
    {
        SEvent e;
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = type;
        e.MouseInput.X = x;
        e.MouseInput.Y = y;
        e.MouseInput.Wheel = 0;
        e.MouseInput.ButtonStates = buttons;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        device->postEventFromUser(e);
    }
    void Click(gui::IGUIElement* element)
    {
        const core::position2di c = element->getAbsolutePosition().getCenter();
        Mouse(EMIE_MOUSE_MOVED, c.X, c.Y, 0);
        Mouse(EMIE_LMOUSE_PRESSED_DOWN, c.X, c.Y, EMBSM_LEFT);
        Mouse(EMIE_LMOUSE_LEFT_UP, c.X, c.Y, 0);
    }
    void Joystick(u32 buttons, u16 pov = 65535, u8 index = 0)
    {
        SEvent e;
        e.EventType = EET_JOYSTICK_INPUT_EVENT;
        e.JoystickEvent = SEvent::SJoystickEvent();
        e.JoystickEvent.ButtonStates = buttons;
        for (s16& a : e.JoystickEvent.Axis)
            a = 0;
        e.JoystickEvent.POV = pov;
        e.JoystickEvent.Joystick = index;
        device->postEventFromUser(e);
    }
    //! Sends a change event of an element as the engine would.
    bool Changed(gui::IGUIElement* element, gui::EGUI_EVENT_TYPE type)
    {
        SEvent e;
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = e.GUIEvent.Element = element;
        e.GUIEvent.EventType = type;
        return menu->OnEvent(e);
    }
    gui::IGUIElement* Find(s32 id) { return env->getRootGUIElement()->getElementFromId(id, true); }
    s32 FocusedId() { return view().focusList()[view().focusIndex()]->getID(); }
    void SetBar(s32 id, s32 pos)
    {
        auto* bar = static_cast<gui::IGUIScrollBar*>(Find(id));
        ASSERT_NE(nullptr, bar) << id;
        bar->setPos(pos);
        Changed(bar, gui::EGET_SCROLL_BAR_CHANGED);
    }
    void Select(s32 id, s32 item)
    {
        auto* box = static_cast<gui::IGUIComboBox*>(Find(id));
        ASSERT_NE(nullptr, box) << id;
        box->setSelected(item);
        Changed(box, gui::EGET_COMBO_BOX_CHANGED);
    }

    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* env = nullptr;
    eventreceiver_game* game = nullptr;
    eventreceiver_menu* menu = nullptr;
    MenuTestView view() const { return MenuTestView(*menu); }
};
}  // namespace

TEST_F(MenuReceiverTest, FirstWindowInstallsTheMenuAndLastCloseGivesBackTheDrivingReceiver)
{
    menu->OpenMainMenu();
    EXPECT_EQ(1, openWindowDepth);
    EXPECT_EQ(menu, device->getEventReceiver());
    EXPECT_EQ(game, menu->partner);
    menu->OpenHelpWindow();
    EXPECT_EQ(2, openWindowDepth);
    EXPECT_EQ(menu, device->getEventReceiver());
    EXPECT_EQ(game, menu->partner);
    EXPECT_EQ(view().window(MW_MAIN), view().returnTo(MW_HELP));

    // ESC closes help and returns to the main menu, first button focused.
    Press(KEY_DOWN);
    Press(KEY_ESCAPE);
    EXPECT_EQ(1, openWindowDepth);
    EXPECT_EQ(view().window(MW_MAIN), view().currentWindow());
    EXPECT_EQ(nullptr, Find(MENU_ID_HELP_WINDOW));
    EXPECT_EQ(MENU_ID_NEW_GAME, FocusedId());

    // Without a car ESC leaves the main menu open.
    Press(KEY_ESCAPE);
    EXPECT_EQ(1, openWindowDepth);

    for (int& l : gameJoystickLatches)
        l = 0;
    menu->CloseWindow(view().window(MW_MAIN), true);
    EXPECT_EQ(0, openWindowDepth);
    EXPECT_EQ(game, device->getEventReceiver());
    EXPECT_EQ(nullptr, view().currentWindow());
    for (int l : gameJoystickLatches)
        EXPECT_EQ(1, l);
}

TEST_F(MenuReceiverTest, WindowsRefuseWhenOpenOrLoading)
{
    menu->OpenHelpWindow();
    menu->OpenHelpWindow();
    EXPECT_EQ(1, openWindowDepth);
    menu->OpenMainMenu();  // a window is current
    EXPECT_EQ(1, openWindowDepth);
    menu->OpenVehicleSelect();  // only over the main menu
    EXPECT_EQ(1, openWindowDepth);
    menu->CloseWindow(view().window(MW_HELP), false);
    menu->CloseWindow(nullptr, false);  // not open: nothing
    EXPECT_EQ(0, openWindowDepth);
    stageLoading = 1;
    menu->OpenMainMenu();
    menu->OpenOptionsWindow();
    menu->OpenMessagesWindow();
    EXPECT_EQ(0, openWindowDepth);
    stageLoading = 0;
}

TEST_F(MenuReceiverTest, ClosingAWindowBelowTheTopKeepsTheStackWhole)
{
    menu->OpenMainMenu();
    menu->OpenOptionsWindow();
    menu->OpenHelpWindow();
    ASSERT_EQ(view().window(MW_OPTIONS), view().returnTo(MW_HELP));
    menu->CloseWindow(view().window(MW_OPTIONS), false);
    EXPECT_EQ(view().window(MW_HELP), view().currentWindow());
    EXPECT_EQ(2, openWindowDepth);
    menu->CloseWindow(view().window(MW_HELP), false);
    EXPECT_EQ(view().window(MW_MAIN), view().currentWindow());
    EXPECT_EQ(1, openWindowDepth);
}

TEST_F(MenuReceiverTest, MainMenuFocusWrapsAndEnterActsOnlyAfterStartUp)
{
    menu->OpenMainMenu();
    ASSERT_EQ(4u, view().focusList().size());  // no save file, no car
    const s32 ids[4] = {MENU_ID_NEW_GAME, MENU_ID_OPTIONS, MENU_ID_HELP, MENU_ID_QUIT};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ids[i], view().focusList()[i]->getID());
    Press(KEY_UP);
    EXPECT_EQ(MENU_ID_QUIT, FocusedId());
    EXPECT_EQ(view().focusList()[3], env->getFocus());
    Press(KEY_DOWN);
    EXPECT_EQ(MENU_ID_NEW_GAME, FocusedId());
    Press(KEY_UP);

    // ENTER pressed during start-up and released after it does nothing.
    Key(KEY_RETURN, true);
    menu->ResetEnterState();
    Key(KEY_RETURN, false);
    EXPECT_FALSE(quitGame);
    Press(KEY_RETURN);
    EXPECT_TRUE(quitGame);
}

TEST_F(MenuReceiverTest, MouseHoverMovesTheFocusAndAClickActs)
{
    menu->ResetEnterState();
    menu->OpenMainMenu();
    gui::IGUIElement* help = Find(MENU_ID_HELP);
    ASSERT_NE(nullptr, help);
    const core::position2di c = help->getAbsolutePosition().getCenter();
    Mouse(EMIE_MOUSE_MOVED, c.X - 5, c.Y, 0);  // the first hover after the cursor shows is ignored
    Mouse(EMIE_MOUSE_MOVED, 1, 1, 0);
    Mouse(EMIE_MOUSE_MOVED, c.X, c.Y, 0);
    EXPECT_EQ(MENU_ID_HELP, FocusedId());
    Click(help);
    ASSERT_NE(nullptr, view().window(MW_HELP));
    EXPECT_EQ(2, openWindowDepth);
    // The help window's close box closes it.
    Changed(view().window(MW_HELP), gui::EGET_ELEMENT_CLOSED);
    EXPECT_EQ(1, openWindowDepth);
    Click(Find(MENU_ID_QUIT));
    EXPECT_TRUE(quitGame);
}

TEST_F(MenuReceiverTest, HelpAndMessagesWindows)
{
    menu->OpenHelpWindow();
    // 768 high: the help text does not fit and gets its scroll bar, focused.
    ASSERT_NE(nullptr, view().helpScrollBar());
    EXPECT_EQ(view().helpScrollBar(), env->getFocus());
    EXPECT_TRUE(view().focusList().empty());
    EXPECT_FALSE(menu->FocusNext());
    // Scrolling moves the text up by the position, keeping its height.
    const s32 h = view().helpText()->getRelativePosition().getHeight();
    SetBar(MENU_ID_HELP_SCROLL, 30);
    EXPECT_EQ(-30, view().helpText()->getRelativePosition().UpperLeftCorner.Y);
    EXPECT_EQ(h, view().helpText()->getRelativePosition().getHeight());
    // The text is no wider than its clipping area.
    EXPECT_LE(view().helpText()->getAbsolutePosition().LowerRightCorner.X,
              view().helpText()->getParent()->getAbsolutePosition().LowerRightCorner.X);
    menu->CloseWindow(view().window(MW_HELP), true);

    AddMessageToHistory(L"one\ntwo");
    menu->OpenMessagesWindow();
    ASSERT_NE(nullptr, view().messagesList());
    EXPECT_EQ(messageHistory.size(), view().messagesList()->getItemCount());
    EXPECT_GT(view().messagesList()->getItemCount(), 0u);
    Click(Find(MENU_ID_CLEAR_MESSAGES));
    EXPECT_EQ(0u, messageHistory.size());
    EXPECT_EQ(0u, view().messagesList()->getItemCount());
}

// The preview draws the car alone: its camera's far plane takes in the whole car from the
// camera's circle, whatever the view distance (at 1.5, as the options once gave, it showed nothing).
TEST_F(MenuReceiverTest, ThePreviewCameraSeesTheWholeCarAtAnyViewDistance)
{
    scene::ISceneManager* smgr = device->getSceneManager();
    for (float distance : {1.5f, VIEW_DISTANCE_MIN, 10000.0f})
    {
        far_value = distance;
        previewCamera = smgr->addCameraSceneNode();
        previewCamera->setFarValue(far_value);  // as the start-up makes it
        menu->OpenMainMenu();
        menu->OpenVehicleSelect();
        ASSERT_NE(nullptr, view().window(MW_VEHICLE));
        // Without a car of the pool the camera keeps the circle of a small car (4 x 1.5 x 2).
        const core::aabbox3df box(-2, 0, -1, 2, 1.5f, 1);
        const SPreviewOrbit o = PreviewOrbit(box, previewCamera->getFOV(), previewCamera->getAspectRatio());
        const core::vector3df eye = o.centre + core::vector3df(o.radius, 0, 0);
        core::vector3df corners[8];
        box.getEdges(corners);
        for (const core::vector3df& p : corners)
            EXPECT_LT(p.getDistanceFrom(eye), previewCamera->getFarValue()) << distance;
        EXPECT_LT(previewCamera->getFarValue(), 100.0f) << distance;  // and keeps depth precision
        Click(Find(MENU_ID_SELECT_BACK));
        menu->CloseWindow(view().window(MW_MAIN), true);
        previewCamera->remove();
        previewCamera = nullptr;
    }
}

TEST_F(MenuReceiverTest, VehicleChoiceOpensOverTheMainMenuAndBackShowsIt)
{
    menu->OpenMainMenu();
    menu->OpenVehicleSelect();
    ASSERT_NE(nullptr, view().window(MW_VEHICLE));
    EXPECT_FALSE(view().window(MW_MAIN)->isVisible());
    EXPECT_EQ(2, openWindowDepth);
    EXPECT_EQ(MENU_ID_SELECT_START, FocusedId());
    EXPECT_EQ(nullptr, view().previewCar());  // the pool lends no car: no preview
    menu->RenderPreview();                 // draws nothing without a car
    Click(Find(MENU_ID_SELECT_BACK));
    EXPECT_EQ(nullptr, view().window(MW_VEHICLE));
    EXPECT_TRUE(view().window(MW_MAIN)->isVisible());
    EXPECT_EQ(view().window(MW_MAIN), view().currentWindow());
    EXPECT_EQ(MENU_ID_NEW_GAME, FocusedId());
    EXPECT_EQ(1, openWindowDepth);
}

TEST_F(MenuReceiverTest, OptionsFocusListAndTabs)
{
    menu->OpenOptionsWindow();
    ASSERT_NE(nullptr, view().optionsTabs());
    EXPECT_EQ(view().optionsTabs(), view().focusList()[0]);
    EXPECT_EQ(view().optionsSaveButton(), view().focusList()[view().focusList().size() - 2]);
    EXPECT_EQ(view().optionsCloseButton(), view().focusList()[view().focusList().size() - 1]);
    EXPECT_EQ(nullptr, Find(MENU_ID_RESTART));  // show_reinitialize_button is off
    // RIGHT on the tab control shows the next tab; the focus stays on the tab control.
    Press(KEY_RIGHT);
    EXPECT_EQ(1, view().optionsTabs()->getActiveTab());
    EXPECT_EQ(view().optionsTabs(), view().focusList()[view().focusIndex()]);
    // Ctrl+TAB cycles forward, Ctrl+Shift+TAB back, wrapping.
    Press(KEY_TAB, true);
    Press(KEY_TAB, true);
    EXPECT_EQ(3, view().optionsTabs()->getActiveTab());
    Press(KEY_TAB, true);
    EXPECT_EQ(0, view().optionsTabs()->getActiveTab());
    Press(KEY_TAB, true, true);
    EXPECT_EQ(3, view().optionsTabs()->getActiveTab());
    // Keys on a focused scroll bar change nothing; the hat moves it by its small step.
    Press(KEY_TAB, true);  // Game tab
    gui::IGUIElement* bar = Find(MENU_ID_DIFFICULTY);
    int i = 0;
    while (view().focusList()[view().focusIndex()] != bar && i++ < 40)
        Press(KEY_DOWN);
    ASSERT_EQ(bar, view().focusList()[view().focusIndex()]);
    EXPECT_FALSE(menu->FocusedValueUp(false));
    Joystick(0, 9000);
    EXPECT_EQ(3, difficulty);
    EXPECT_STREQ(L"Easy", view().difficultyText()->getText());
    Joystick(0, 9000);  // held: no repeat
    EXPECT_EQ(3, difficulty);
    Joystick(0);
    Joystick(0, 9000);
    Joystick(0);
    Joystick(0, 9000);
    EXPECT_EQ(4, difficulty);  // not past the maximum
    // ESC closes the options window.
    Press(KEY_ESCAPE);
    EXPECT_EQ(0, openWindowDepth);
}

TEST_F(MenuReceiverTest, OptionChangesSetTheSettings)
{
    menu->OpenOptionsWindow();
    EXPECT_EQ((int)(2000 / obj_wire_size) - 2, static_cast<gui::IGUIScrollBar*>(Find(MENU_ID_VISIBILITY))->getMax());
    SetBar(MENU_ID_VISIBILITY, 0);
    EXPECT_FLOAT_EQ(2.0f, obj_wire_mult);
    EXPECT_FLOAT_EQ(2 * obj_wire_size, object_visibility_limit);
    SetBar(MENU_ID_GRAVITY, 0);
    EXPECT_FLOAT_EQ(-100.0f, gravity);
    SetBar(MENU_ID_GRAVITY, 150);
    EXPECT_FLOAT_EQ(50.0f, gravity);
    EXPECT_STREQ(L"50", view().gravityText()->getText());
    SetBar(MENU_ID_TYRE_PRESSURE, 50);
    EXPECT_FLOAT_EQ(0.5f, tyrePressureMulti);
    EXPECT_STREQ(L"4.00", view().tyrePressureText()->getText());
    SetBar(MENU_ID_DEAD_ZONE, 10);
    EXPECT_FLOAT_EQ(0.1f, joy_dead_zone);
    EXPECT_STREQ(L"0.10", view().deadZoneText()->getText());
    // The bar's least position is the least view distance the stage plays at, as a settings
    // file's is; the text shows it.
    EXPECT_EQ(static_cast<s32>(VIEW_DISTANCE_MIN), static_cast<gui::IGUIScrollBar*>(Find(MENU_ID_VIEW_DISTANCE))->getMin());
    SetBar(MENU_ID_VIEW_DISTANCE, 0);
    EXPECT_FLOAT_EQ(VIEW_DISTANCE_MIN, far_value);
    EXPECT_STREQ(L"500", view().viewDistanceText()->getText());
    SetBar(MENU_ID_VIEW_DISTANCE, 3000);
    EXPECT_FLOAT_EQ(3000.0f, far_value);
    SetBar(MENU_ID_DENSITY, 42);
    EXPECT_EQ(42, density_objects);
    SetBar(MENU_ID_TRANSPARENCY, 100);
    EXPECT_EQ(100u, env->getSkin()->getColor(gui::EGDC_3D_FACE).getAlpha());
    EXPECT_STREQ(L"100", view().transparencyText()->getText());

    auto* autoGear = static_cast<gui::IGUICheckBox*>(Find(MENU_ID_AUTO_GEAR));
    autoGear->setChecked(false);
    EXPECT_TRUE(Changed(autoGear, gui::EGET_CHECKBOX_CHANGED));
    EXPECT_EQ('m', gear_type);
    auto* smoke = static_cast<gui::IGUICheckBox*>(Find(MENU_ID_SMOKE));
    const bool wasSmoke = smokes;
    smoke->setChecked(!wasSmoke);
    Changed(smoke, gui::EGET_CHECKBOX_CHANGED);
    EXPECT_EQ(!wasSmoke, smokes);

    Select(MENU_ID_DRIVER_TYPE, 1);
    EXPECT_EQ(video::EDT_BURNINGSVIDEO, driver_type);
    Select(MENU_ID_ANTI_ALIASING, 4);
    EXPECT_EQ(16, anti_aliasing);
    Select(MENU_ID_TERRAIN_DETAIL, 1);
    EXPECT_EQ(17, LOD_distance);
    Select(MENU_ID_EFFECTS_DETAIL, 1);
    EXPECT_TRUE(light);
    EXPECT_FALSE(shaders || cg_shaders || adv_cg_shaders);
    Select(MENU_ID_RESOLUTION, 1);
    EXPECT_EQ(1, auto_resolution);

    // Reopening shows the changed values.
    Press(KEY_ESCAPE);
    menu->OpenOptionsWindow();
    EXPECT_EQ(1, static_cast<gui::IGUIComboBox*>(Find(MENU_ID_DRIVER_TYPE))->getSelected());
    EXPECT_STREQ(L"Software", static_cast<gui::IGUIComboBox*>(Find(MENU_ID_DRIVER_TYPE))->getItem(1));
    EXPECT_EQ(2u, static_cast<gui::IGUIComboBox*>(Find(MENU_ID_DRIVER_TYPE))->getItemCount());
    EXPECT_FALSE(static_cast<gui::IGUICheckBox*>(Find(MENU_ID_AUTO_GEAR))->isChecked());
    EXPECT_EQ(1, static_cast<gui::IGUIComboBox*>(Find(MENU_ID_RESOLUTION))->getSelected());
}

TEST_F(MenuReceiverTest, JoystickAssignmentThroughTheControlList)
{
    chosenJoystick = 0;
    joy_handbrake = 3;
    joy_gear_up = -1;
    menu->OpenOptionsWindow();
    Joystick(0);  // the first event is the calibration
    Select(MENU_ID_CONTROL_LIST, 16);  // gear up
    EXPECT_STREQ(L"w...-1", view().assignmentText()->getText());
    env->setFocus(view().controlList());
    Joystick(1u << 3);
    EXPECT_EQ(3, joy_gear_up);
    EXPECT_EQ(-1, joy_handbrake);
    EXPECT_STREQ(L"SB: 3", view().assignmentText()->getText());
    Joystick(0);
    EXPECT_STREQ(L"w...3", view().assignmentText()->getText());
    // Events of another joystick are ignored.
    Joystick(1u << 5, 65535, 1);
    EXPECT_STREQ(L"w...3", view().assignmentText()->getText());
    // DEL removes the assignment.
    Press(KEY_DELETE);
    EXPECT_EQ(-1, joy_gear_up);
    EXPECT_STREQ(L"wait...", view().assignmentText()->getText());
    // With "select item" DEL changes nothing.
    joy_accel = 4;
    Select(MENU_ID_CONTROL_LIST, 0);
    Press(KEY_DELETE);
    EXPECT_EQ(4, joy_accel);
    // No joystick on this machine: the clutch axis is unset.
    EXPECT_EQ(-1, joy_axis_clutch);
}

TEST_F(MenuReceiverTest, JoystickButtonsActOncePerPress)
{
    menu->ResetEnterState();
    menu->OpenMainMenu();  // sets the latches: a button held from driving does not act
    Joystick(1u << 0);
    EXPECT_EQ(nullptr, view().window(MW_VEHICLE));
    Joystick(0);
    Joystick(1u << 0);  // new game
    EXPECT_NE(nullptr, view().window(MW_VEHICLE));
    Joystick(0);
    Joystick(1u << 1);  // back out of the vehicle choice
    EXPECT_EQ(nullptr, view().window(MW_VEHICLE));
    Joystick(1u << 1);  // still held
    Joystick(0);
    Joystick(1u << 1);  // main menu without a car: stays
    EXPECT_EQ(1, openWindowDepth);
    // The hat: 45 degrees raises the value and moves back; 180 only moves.
    Joystick(0, 18000);
    EXPECT_EQ(MENU_ID_OPTIONS, FocusedId());
    Joystick(0);
    Joystick(0, 4500);
    EXPECT_EQ(MENU_ID_NEW_GAME, FocusedId());
}

TEST_F(MenuReceiverTest, OptionsShowTheSettingsInForce)
{
    // The settings file holds a fixed 1024 x 768 x 32, which the device's list does not offer.
    auto_resolution = 0;
    resolution[0] = 1024;
    resolution[1] = 768;
    display_bits = 32;
    menu->OpenOptionsWindow();
    auto* box = static_cast<gui::IGUIComboBox*>(Find(MENU_ID_RESOLUTION));
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ(L"1024x768x32", box->getItem(box->getSelected()));
    Select(MENU_ID_RESOLUTION, box->getSelected());  // choosing it again keeps it
    EXPECT_EQ(0, auto_resolution);
    EXPECT_EQ(1024, resolution[0]);
    EXPECT_EQ(32, display_bits);
    // The view distance's arrows move it by a visible step.
    auto* view = static_cast<gui::IGUIScrollBar*>(Find(MENU_ID_VIEW_DISTANCE));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(VIEW_DISTANCE_SMALL_STEP, view->getSmallStep());
    EXPECT_GE(view->getSmallStep(), 100);
    EXPECT_GT(view->getLargeStep(), view->getSmallStep());
}

// In the game's font every text of every options tab fits its box and no control lies over it
// (the Controller tab's calibrate button once sat over the end of its second line).
TEST_F(MenuReceiverTest, NoOptionsTextIsCutOrCovered)
{
    gui::IGUIFont* font = env->getFont(MARONT_SOURCE_DIR "/data/fonts/verdana_10px_b.xml");
    ASSERT_NE(nullptr, font) << "run tools/make_data data first";
    ASSERT_GT(font->getDimension(L"Calibrate").Width, 40u);  // the font's glyphs were read
    env->getSkin()->setFont(font);
    menu->OpenOptionsWindow();
    gui::IGUITabControl* tabs = view().optionsTabs();
    ASSERT_NE(nullptr, tabs);
    for (s32 t = 0; t < tabs->getTabCount(); ++t)
    {
        const core::list<gui::IGUIElement*>& children = tabs->getTab(t)->getChildren();
        for (gui::IGUIElement* text : children)
        {
            if (text->getType() != gui::EGUIET_STATIC_TEXT || !text->isVisible() || !*text->getText())
                continue;
            const core::rect<s32> box = text->getRelativePosition();
            const core::stringc what = core::stringc(text->getText());
            EXPECT_LE(static_cast<s32>(font->getDimension(text->getText()).Width), box.getWidth())
                << "tab " << t << ": " << what.c_str();
            EXPECT_LE(static_cast<s32>(font->getDimension(text->getText()).Height), box.getHeight() + 2)
                << "tab " << t << ": " << what.c_str();
            for (gui::IGUIElement* other : children)
                if (other != text && other->isVisible() && other->getType() != gui::EGUIET_STATIC_TEXT)
                    EXPECT_FALSE(box.isRectCollided(other->getRelativePosition()))
                        << "tab " << t << ": " << what.c_str() << " under element " << other->getID();
        }
    }
}

TEST_F(MenuReceiverTest, HelpTextIsOpaqueAndCountsTheStageList)
{
    SStage one, two;
    stages.clear();
    stages.push_back(&one);
    stages.push_back(&two);
    for (int i = 2; i < MAX_STAGES; ++i)
        stages.push_back(nullptr);
    menu->OpenHelpWindow();
    stages.clear();
    ASSERT_NE(nullptr, view().helpText());
    EXPECT_NE(-1, core::stringw(view().helpText()->getText()).find(L"You race 2 stages"));
    // Under the text an opaque pane covers the window's client area.
    const core::rect<s32> text = view().helpText()->getParent()->getAbsolutePosition();
    bool opaque = false;
    for (gui::IGUIElement* child : view().window(MW_HELP)->getChildren())
        if (child->getType() == gui::EGUIET_TAB)
        {
            auto* tab = static_cast<gui::IGUITab*>(child);
            if (tab->isDrawingBackground() && tab->getBackgroundColor().getAlpha() == 255 &&
                tab->getAbsolutePosition().isRectCollided(text) &&
                tab->getAbsolutePosition().getArea() >= text.getArea())
                opaque = true;
        }
    EXPECT_TRUE(opaque);
    EXPECT_EQ(255u, view().helpText()->getOverrideColor().getAlpha());
    EXPECT_TRUE(view().helpText()->isOverrideColorEnabled());
}

namespace
{
//! Relative luminance in 0..1, enough to tell light text from a dark pane.
float Luminance(video::SColor c) { return (0.2126f * c.getRed() + 0.7152f * c.getGreen() + 0.0722f * c.getBlue()) / 255; }

//! The colour the text is drawn in where it overrides the skin's; none (transparent) otherwise.
video::SColor Ink(gui::IGUIStaticText* text)
{
    return text->isOverrideColorEnabled() ? text->getOverrideColor() : video::SColor(0);
}

//! The background of the topmost opaque tab in the window that covers the rectangle, or none.
bool OpaqueUnder(gui::IGUIElement* element, const core::rect<s32>& r, video::SColor& colour)
{
    bool found = false;
    if (element->getType() == gui::EGUIET_TAB)
    {
        auto* tab = static_cast<gui::IGUITab*>(element);
        const core::rect<s32> a = tab->getAbsolutePosition();
        if (tab->isDrawingBackground() && tab->getBackgroundColor().getAlpha() == 255 &&
            a.isPointInside(r.UpperLeftCorner) && a.isPointInside(r.LowerRightCorner - core::position2di(1, 1)))
        {
            colour = tab->getBackgroundColor();
            found = true;
        }
    }
    for (gui::IGUIElement* child : element->getChildren())
        found = OpaqueUnder(child, r, colour) || found;
    return found;
}
}  // namespace

TEST_F(MenuReceiverTest, TextWindowsReadOverAnOpaquePane)
{
    // Each window that shows text over the race or the menu: the text's visible area lies on an
    // opaque pane, and the text is opaque and much lighter than the pane.
    messageHistory.push_back(L"Stage 1 started!");
    struct SCase
    {
        const char* name;
        std::function<void()> open;
        std::function<gui::IGUIElement*()> window;
        std::function<gui::IGUIElement*()> text;
        std::function<video::SColor()> textColour;
    };
    const SCase cases[] = {
        {"help", [&] { menu->OpenHelpWindow(); }, [&] { return view().window(MW_HELP); },
         [&] { return static_cast<gui::IGUIElement*>(view().helpText()); },
         [&] { return Ink(view().helpText()); }},
        {"messages", [&] { menu->OpenMessagesWindow(); }, [&] { return view().window(MW_MESSAGES); },
         [&] { return static_cast<gui::IGUIElement*>(view().messagesList()); },
         [&] {
             auto* list = view().messagesList();
             return list->getItemCount() > 0 && list->hasItemOverrideColor(0, gui::EGUI_LBC_TEXT)
                        ? list->getItemOverrideColor(0, gui::EGUI_LBC_TEXT)
                        : video::SColor(0);
         }},
        {"standings", [&] { menu->FillStandings(false); }, [&] { return view().window(MW_STANDINGS); },
         [&] { return static_cast<gui::IGUIElement*>(view().stageText()); },
         [&] { return Ink(view().stageText()); }},
        {"options", [&] { menu->OpenOptionsWindow(); }, [&] { return view().window(MW_OPTIONS); },
         [&] { return static_cast<gui::IGUIElement*>(view().difficultyText()); },
         [&] { return Ink(view().difficultyText()); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.open();
        gui::IGUIElement* window = c.window();
        gui::IGUIElement* text = c.window() ? c.text() : nullptr;
        ASSERT_NE(nullptr, text);
        core::rect<s32> shown = text->getAbsolutePosition();
        shown.clipAgainst(text->getParent()->getAbsolutePosition());
        video::SColor pane;
        EXPECT_TRUE(OpaqueUnder(window, shown, pane));
        const video::SColor ink = c.textColour();
        EXPECT_EQ(255u, ink.getAlpha());
        EXPECT_GT(Luminance(ink) - Luminance(pane), 0.6f);
        window->setVisible(false);
    }
}

// The vehicle's name stands over the preview: it draws near-white on an opaque dark background
// of its own, like the text windows' panes.
TEST_F(MenuReceiverTest, VehicleNameReadsOverTheScene)
{
    menu->OpenMainMenu();
    menu->OpenVehicleSelect();
    gui::IGUIStaticText* name = view().vehicleNameText();
    ASSERT_NE(nullptr, name);
    EXPECT_TRUE(name->isDrawBackgroundEnabled());
    const video::SColor background = name->getBackgroundColor();
    EXPECT_EQ(255u, background.getAlpha());
    const video::SColor ink = Ink(name);
    EXPECT_EQ(255u, ink.getAlpha());
    EXPECT_GT(Luminance(ink) - Luminance(background), 0.6f);
}

// The vehicle's name is where the eye goes: large, inside the preview's frame, centred above the
// car, and drawn over the preview (once it was a small label over the frame's top right corner).
TEST_F(MenuReceiverTest, VehicleNameStandsLargeAboveTheCarInsideThePreview)
{
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(MARONT_SOURCE_DIR);
    LoadFonts(env);
    menu->OpenMainMenu();
    menu->OpenVehicleSelect();
    gui::IGUIStaticText* name = view().vehicleNameText();
    gui::IGUIImage* preview = view().previewImage();
    ASSERT_NE(nullptr, name);
    ASSERT_NE(nullptr, preview);
    const core::rect<s32> box = name->getAbsolutePosition(), frame = preview->getAbsolutePosition();
    EXPECT_TRUE(frame.isRectCollided(box) && frame.isPointInside(box.UpperLeftCorner) &&
                frame.isPointInside(box.LowerRightCorner));
    EXPECT_NEAR(box.getCenter().X, frame.getCenter().X, 1);
    EXPECT_LT(box.LowerRightCorner.Y, frame.UpperLeftCorner.Y + frame.getHeight() / 5);  // above the car
    EXPECT_GE(name->getActiveFont()->getDimension(L"Desert Truck").Height, 18u);
    // Drawn after the preview, so over it.
    const core::list<gui::IGUIElement*>& order = view().window(MW_VEHICLE)->getChildren();
    int previewAt = -1, nameAt = -1, i = 0;
    for (gui::IGUIElement* e : order)
    {
        previewAt = e == preview ? i : previewAt;
        nameAt = e == name ? i : nameAt;
        ++i;
    }
    EXPECT_GT(nameAt, previewAt);
    menu->CloseWindow(view().window(MW_VEHICLE), true);
    ReleaseFonts();
    std::filesystem::current_path(cwd);
}

// The name box for a text, inside the preview: centred, padded, cut to the preview's width.
TEST(MenuRules, VehicleNameRectIsCentredAcrossThePreviewsTop)
{
    const core::rect<s32> preview(300, 100, 1000, 700);
    const core::rect<s32> r = VehicleNameRect(preview, core::dimension2du(120, 20), 10, 14);
    EXPECT_EQ(core::rect<s32>(580, 114, 720, 144), r);
    const core::rect<s32> wide = VehicleNameRect(preview, core::dimension2du(2000, 20), 10, 14);
    EXPECT_EQ(preview.UpperLeftCorner.X, wide.UpperLeftCorner.X);
    EXPECT_EQ(preview.LowerRightCorner.X, wide.LowerRightCorner.X);
}
