// The menu receiver's event handling: keyboard and joystick navigation, ENTER once per
// stroke, the mouse cursor, and the actions of the windows' buttons, close boxes and text
// scroll bars, dispatched on the element ids.
#include "ui/MenuReceiver.h"

#include "race/competitors.h"
#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"

using namespace irr;

namespace
{
void Message(const wchar_t* text) { ShowMessage(text, 5, false, true); }

bool IsValueElement(const core::array<gui::IGUIElement*>& list, int index)
{
    if (index < 0 || static_cast<u32>(index) >= list.size())
        return false;
    const gui::EGUI_ELEMENT_TYPE t = list[index]->getType();
    return t == gui::EGUIET_COMBO_BOX || t == gui::EGUIET_SCROLL_BAR;
}

//! Moves the active tab one forward or back, wrapping at both ends.
void StepTab(gui::IGUITabControl* tabs, bool back)
{
    // With three tabs, forward from 2 gives 3 and wraps to 0, and back from 0 gives -1 and wraps
    // to 2. With no tabs both ways end at 0.
    const s32 count = tabs->getTabCount();
    s32 next = tabs->getActiveTab() + (back ? -1 : 1);
    if (next < 0)
        next = count > 0 ? count - 1 : 0;
    else if (next >= count)
        next = 0;
    tabs->setActiveTab(next);
}

}  // namespace

// Input events flush the closed windows before they are handled. The flush waits while an engine
// GUI event is being dispatched, as the engine may still use the element that sent it; a window
// closed by its own button is thus left alone until a later input event.
bool eventreceiver_menu::OnEvent(const SEvent& event)
{
    switch (event.EventType)
    {
    case EET_KEY_INPUT_EVENT:
        if (engineGuiDepth == 0)
            FlushClosedWindows();
        return OnKeyEvent(event.KeyInput);
    case EET_MOUSE_INPUT_EVENT:
        if (engineGuiDepth == 0)
            FlushClosedWindows();
        return OnMouseEvent(event.MouseInput);
    case EET_JOYSTICK_INPUT_EVENT:
        if (engineGuiDepth == 0)
            FlushClosedWindows();
        return OnJoystickEvent(event.JoystickEvent);
    case EET_GUI_EVENT:
    {
        // A nonzero ownEventDepth marks a GUI event that doesn't count as the engine's. The answer
        // is kept in a local, so the decrement matches the increment even if ownEventDepth changes
        // meanwhile. A count is used rather than a flag because handling one event can raise
        // another: the depth then goes 1, 2, 1, 0.
        const bool fromEngine = ownEventDepth == 0;
        if (fromEngine)
            ++engineGuiDepth;
        const bool result = OnGuiEvent(event.GUIEvent);
        if (fromEngine)
            --engineGuiDepth;
        return result;
    }
    default:
        return false;
    }
}

void eventreceiver_menu::ShowCursor(bool visible)
{
    if (device && device->getCursorControl())
        device->getCursorControl()->setVisible(visible);
}

// Navigation runs on key release. Presses note the ENTER stroke and hold back what the engine
// would do by itself.
bool eventreceiver_menu::OnKeyEvent(const SEvent::SKeyInput& key)
{
    if (key.PressedDown)
    {
        switch (key.Key)
        {
        case KEY_RETURN:
            enterState = EnterStatePressed(enterState);
            return false;
        case KEY_TAB:
            // Ctrl+Tab is kept from the engine's own Tab handling, since its release switches the
            // tab; a plain Tab passes on.
            return key.Control;
        case KEY_UP:
        case KEY_DOWN:
            // Combo boxes and scroll bars change their value on these presses. Swallowing them
            // leaves up and down free to move the focus on release.
            return IsValueElement(focusList, focusIndex);
        default:
            return false;
        }
    }

    if (key.Key != KEY_ESCAPE)
        ShowCursor(false);
    switch (key.Key)
    {
    case KEY_TAB:
        if (!key.Control)
            return false;
        if (currentWindow && currentWindow == optionsWindow && optionsTabs)
        {
            StepTab(optionsTabs, key.Shift);
            RebuildFocusList();
            return true;
        }
        if (currentWindow && currentWindow == standingsWindow && standingsTabs)
        {
            StepTab(standingsTabs, key.Shift);
            // The new tab shows other elements, so the list is rebuilt before the focus moves to
            // that tab's own scroll bar: the stage bar for tab 0, otherwise the overall one.
            RebuildFocusList();
            gui::IGUIElement* bar = standingsTabs->getActiveTab() != 0 ? overallScrollBar : stageScrollBar;
            guienv->setFocus(bar);
            return true;
        }
        return false;
    case KEY_RETURN:
    {
        bool activate = false;
        enterState = EnterStateReleased(enterState, activate);
        return activate ? ActivateFocused() : true;
    }
    case KEY_ESCAPE:
        return CloseCurrentWindow();
    case KEY_LEFT:
        return FocusedValueDown(false);
    case KEY_RIGHT:
        return FocusedValueUp(false);
    case KEY_UP:
        return FocusPrev();
    case KEY_DOWN:
        return FocusNext();
    case KEY_DELETE:
        if (optionsOpen)
            RemoveAssignment();
        return true;
    default:
        return false;
    }
}

// Keeps two facts for the hover handling in OnGuiEvent: whether a button is down, and whether this
// event has just brought the cursor back. It returns false so that the GUI still gets the mouse.
bool eventreceiver_menu::OnMouseEvent(const SEvent::SMouseInput& mouse)
{
    mouseButtonHeld = (mouse.ButtonStates & (EMBSM_LEFT | EMBSM_RIGHT | EMBSM_MIDDLE)) != 0;
    gui::ICursorControl* cursor = device ? device->getCursorControl() : nullptr;
    if (cursor)
    {
        if (!cursor->isVisible())
            cursorJustShown = true;
        cursor->setVisible(true);
    }
    return false;
}

// The hat changes values and moves the focus, button 0 activates like ENTER and button 1 closes
// like ESCAPE. A held button shows up in event after event, so latches make each act once per
// press.
bool eventreceiver_menu::OnJoystickEvent(const SEvent::SJoystickEvent& joy)
{
    if (joy.Joystick != chosenJoystick)
        return false;
    lastJoystickState = joy;
    if (calibratePending)
    {
        calibratePending = false;
        calibration = joy;
    }

    // A centred hat reports 65535, here 655, and clears the latch. Until then a deflected hat
    // gives one step, and turning it from 0 to 90 without centring does nothing more.
    const int p = joy.POV / 100;
    if (p > 359)
        povLatch = 0;
    else if (!povLatch)
    {
        povLatch = 1;
        ShowCursor(false);
        const bool valid = focusIndex >= 0 && static_cast<u32>(focusIndex) < focusList.size();
        if (valid)
        {
            if (p >= 1 && p <= 179)
                FocusedValueUp(true);
            else if (p >= 181 && p <= 359)
                FocusedValueDown(true);
        }
        // The value change may have rebuilt the list (a tab change): check again.
        if (focusIndex >= 0 && static_cast<u32>(focusIndex) < focusList.size())
        {
            const int n = static_cast<int>(focusList.size());
            // 90 and 270 change the value alone, 0 and 180 move the focus alone, and a diagonal
            // does both: 135 calls FocusedValueUp, then goes to the next element. The ends wrap,
            // so with 5 elements a step back from index 0 gives 4.
            if (p >= 91 && p <= 269)
            {
                focusIndex = focusIndex + 1 >= n ? 0 : focusIndex + 1;
                guienv->setFocus(focusList[focusIndex]);
            }
            else if (p < 90 || p > 270)
            {
                focusIndex = focusIndex - 1 < 0 ? n - 1 : focusIndex - 1;
                guienv->setFocus(focusList[focusIndex]);
            }
        }
    }

    // While this list has the focus, buttons are there to be assigned and must not activate or
    // close anything. The hat is handled earlier, so it can still move the focus away.
    if (controlList && guienv->getFocus() == controlList)
    {
        OnAssignmentEvent();
        return false;
    }
    if (joy.IsButtonPressed(0))
    {
        if (!button0Latch)
        {
            button0Latch = 1;
            ShowCursor(false);
            ActivateFocused();
        }
    }
    else
        button0Latch = 0;
    if (joy.IsButtonPressed(1))
    {
        if (!button1Latch)
        {
            button1Latch = 1;
            CloseCurrentWindow();
        }
    }
    else
        button1Latch = 0;
    return false;
}

bool eventreceiver_menu::OnGuiEvent(const SEvent::SGUIEvent& gui)
{
    gui::IGUIElement* caller = gui.Caller;
    const s32 id = caller ? caller->getID() : -1;
    switch (gui.EventType)
    {
    case gui::EGET_ELEMENT_FOCUSED:
        // The engine sets its focus after this event: move it on once the dispatch is over.
        if (id == MENU_ID_HELP_WINDOW || id == MENU_ID_HELP_TEXT)
            redirectHelpFocus = helpScrollBar != nullptr;
        return false;
    case gui::EGET_ELEMENT_HOVERED:
    {
        gui::IGUIElement* focused = guienv->getFocus();
        // Hovering moves the focus, except while a mouse button is held or a list box has the
        // focus.
        if (mouseButtonHeld || (focused && focused->getType() == gui::EGUIET_LIST_BOX))
            return false;
        // The first hover after the cursor's return is ignored. Otherwise a nudge of the mouse
        // would take the focus from the element chosen by keyboard or joystick.
        if (cursorJustShown)
        {
            cursorJustShown = false;
            return false;
        }
        for (u32 i = 0; i < focusList.size(); ++i)
            if (focusList[i] == caller)
            {
                focusIndex = static_cast<int>(i);
                guienv->setFocus(caller);
                break;
            }
        return false;
    }
    // Returning true cancels the engine's own closing of the window, which leaves the matter to
    // CloseWindow. Windows not listed close in the engine's way.
    case gui::EGET_ELEMENT_CLOSED:
        switch (id)
        {
        case MENU_ID_OPTIONS_WINDOW:
            CloseWindow(optionsWindow, false);
            return true;
        case MENU_ID_HELP_WINDOW:
            CloseWindow(helpWindow, false);
            return true;
        case MENU_ID_STANDINGS_WINDOW:
            CloseWindow(standingsWindow, false);
            return true;
        case MENU_ID_MESSAGES_WINDOW:
            CloseWindow(messagesWindow, false);
            return true;
        default:
            return false;
        }
    case gui::EGET_BUTTON_CLICKED:
        return OnButtonClicked(caller, id);
    case gui::EGET_SCROLL_BAR_CHANGED:
        if (id == MENU_ID_HELP_SCROLL || id == MENU_ID_STAGE_SCROLL || id == MENU_ID_OVERALL_SCROLL)
            OnTextScrolled(id, static_cast<gui::IGUIScrollBar*>(caller));
        else
            OnOptionScrollBar(id, static_cast<gui::IGUIScrollBar*>(caller));
        return false;
    case gui::EGET_CHECKBOX_CHANGED:
        return OnOptionCheckBox(id, static_cast<gui::IGUICheckBox*>(caller));
    case gui::EGET_COMBO_BOX_CHANGED:
        OnOptionComboBox(id, static_cast<gui::IGUIComboBox*>(caller));
        return false;
    case gui::EGET_EDITBOX_ENTER:
        OnOptionEditBox(id, static_cast<gui::IGUIEditBox*>(caller));
        return false;
    case gui::EGET_TAB_CHANGED:
        RebuildFocusList();
        return false;
    default:
        return false;
    }
}

void eventreceiver_menu::OnTextScrolled(s32 id, gui::IGUIScrollBar* bar)
{
    gui::IGUIStaticText* text = id == MENU_ID_HELP_SCROLL ? helpText : id == MENU_ID_STAGE_SCROLL ? stageText : overallText;
    const int offset = id == MENU_ID_HELP_SCROLL ? helpTextTop : id == MENU_ID_STAGE_SCROLL ? stageTextTop : overallTextTop;
    if (!text || !bar)
        return;
    core::rect<s32> r = text->getRelativePosition();
    // Scrolling moves the whole text element up: with a start of 20 and the bar at 50, the top is
    // -30. The lower edge follows from the text's height, so the element stays tall enough for its
    // full text.
    const s32 top = offset - bar->getPos();
    text->setRelativePosition(core::rect<s32>(r.UpperLeftCorner.X, top, r.LowerRightCorner.X, top + text->getTextHeight()));
}

bool eventreceiver_menu::OnButtonClicked(gui::IGUIElement* caller, s32 id)
{
    gui::IGUIElement* window = caller ? caller->getParent() : nullptr;
    switch (id)
    {
    case MENU_ID_OPTIONS_CLOSE:
    case MENU_ID_SELECT_BACK:
    case MENU_ID_RESUME:
        CloseWindow(window, false);
        return true;
    case MENU_ID_CALIBRATE:
        PlaySound(clickSound);
        calibration = lastJoystickState;
        return true;
    case MENU_ID_RESTART:
        // Restart leaves through quitGame as Quit does; saveStateOnExit is what sets it apart.
        saveStateOnExit = true;
        PlaySound(clickSound);
        quitGame = true;
        return true;
    case MENU_ID_NEW_GAME:
        OpenVehicleSelect();
        return true;
    case MENU_ID_SELECT_START:
        StartNewGame(window);
        return true;
    case MENU_ID_SELECT_NEXT:
    case MENU_ID_SELECT_PREV:
        StepVehicleType(id == MENU_ID_SELECT_NEXT ? 1 : -1);
        return true;
    case MENU_ID_NEXT_STAGE:
        GoToNextStage(window);
        return true;
    case MENU_ID_LOAD:
        LoadSavedGame(window);
        return true;
    case MENU_ID_SAVE:
        // The window closes before the save, and just when there is a car; without one the menu
        // stays open.
        if (car)
            CloseWindow(window, false);
        Message(SaveGame("savegames/save1.txt") ? L"Game saved" : L"Unable to save game!!!");
        return true;
    case MENU_ID_SAVE_SETTINGS:
        SaveSettingsFromWindow();
        return true;
    case MENU_ID_OPTIONS:
        OpenOptionsWindow();
        return true;
    case MENU_ID_HELP:
        OpenHelpWindow();
        return true;
    case MENU_ID_STANDINGS:
        OpenStandingsWindow();
        return true;
    case MENU_ID_QUIT:
        PlaySound(clickSound);
        quitGame = true;
        return true;
    case MENU_ID_RUN_DOWN:
        RunDown();
        return true;
    case MENU_ID_CLEAR_MESSAGES:
        ClearMessages();
        return true;
    default:
        return false;
    }
}

void eventreceiver_menu::StartNewGame(gui::IGUIElement* window)
{
    CloseWindow(window, true);
    if (currentWindow)
        CloseWindow(currentWindow, false);
    // A start that is refused leaves the running stage with its own number and start mode.
    const int runningStage = currentStage;
    const int runningMode = stageStartMode;
    currentStage = 0;
    stageStartMode = 1;
    // With stage 3 running, a refusal takes currentStage from 3 to 0 and back to 3. If the failed
    // start has left no world, there is no stage to match and the new values stay.
    if (!StartStage(0, nullptr) && bigWorld)
    {
        currentStage = runningStage;
        stageStartMode = runningMode;
    }
}

void eventreceiver_menu::StepVehicleType(int direction)
{
    // With 4 types, forward from 3 gives 0 and back from 0 gives 3; with none the index is 0. It
    // is set before the preview is changed.
    const int count = VehicleTypeCount();
    if (count <= 0)
        carType = 0;
    else if (direction > 0)
        carType = carType + 1 >= count ? 0 : carType + 1;
    else
        carType = carType - 1 < 0 ? count - 1 : carType - 1;
    ChangePreviewCar();
}

// In stage 2 this tries StartStage(3), and currentStage becomes 3 if that succeeds or if the
// failed start has left no world. A refusal with the old world still there keeps 2.
void eventreceiver_menu::GoToNextStage(gui::IGUIElement* window)
{
    CloseWindow(window, false);
    if (bigWorld && StageEnded())
    {
        // The stage number moves on unless the start was refused.
        if (StartStage(currentStage + 1, nullptr) || !bigWorld)
            ++currentStage;
    }
    else
    {
        PlaySound(clickSound);
        Message(L"You cannot go to the next stage!!!");
    }
    // Without a car there is nothing to drive, so the main menu opens again instead of leaving the
    // player with no window.
    if (!car)
        OpenMainMenu();
}

void eventreceiver_menu::LoadSavedGame(gui::IGUIElement* window)
{
    CloseWindow(window, false);
    if (!LoadGame("savegames/save1.txt"))
    {
        PlaySound(clickSound);
        Message(L"Unable to load game!!!");
    }
    if (!car)
        OpenMainMenu();
}

void eventreceiver_menu::ClearMessages()
{
    PlaySound(clickSound);
    // The history and the list box hold the messages separately, so both are emptied; the list box
    // may be null.
    messageHistory.clear();
    if (messagesList)
        messagesList->clear();
}
