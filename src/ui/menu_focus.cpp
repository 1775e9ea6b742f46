// Keyboard and joystick focus: the focus list of the current window, moving through it,
// changing and activating the focused element, and the frame drawn around it.
#include "ui/MenuReceiver.h"

using namespace irr;

namespace
{
//! Hands the environment the change event the engine would have sent for the element, so the
//! element's parents see it as well; nothing without an environment.
void PostGuiEvent(gui::IGUIEnvironment* env, gui::IGUIElement* e, gui::EGUI_EVENT_TYPE type)
{
    if (!env)
        return;
    SEvent ge;
    ge.EventType = EET_GUI_EVENT;
    ge.GUIEvent.Caller = ge.GUIEvent.Element = e;
    ge.GUIEvent.EventType = type;
    env->postEventFromUser(ge);
}
}  // namespace

namespace
{
// The sign is tested before the cast, so a negative index cannot turn into a huge unsigned one. An
// empty list rejects every index, including the 0 that RebuildFocusList starts from.
bool ValidIndex(const core::array<gui::IGUIElement*>& list, int index)
{
    return index >= 0 && static_cast<u32>(index) < list.size();
}
}  // namespace

// Collects the focusable elements of the current window in child order. A call for the same window
// as last time returns at once, so a window's elements must be added before its first call.
void eventreceiver_menu::RebuildFocusList()
{
    gui::IGUIElement* w = currentWindow;
    // In the options window the active tab page stands in for the window, so changing the page
    // counts as a new window and gets its own list.
    if (w && w == optionsWindow && optionsTabs)
        w = optionsTabs->getTab(optionsTabs->getActiveTab());
    if (w == focusWindow)
        return;
    focusWindow = w;
    focusList.clear();
    focusIndex = 0;
    if (!w)
        return;
    // The tab control takes index 0. After a page change the fresh list therefore starts on it
    // again, and repeated steps keep walking through the pages.
    if (currentWindow == optionsWindow && optionsTabs)
        focusList.push_back(optionsTabs);
    // Only direct children are considered. Hidden ones, pictures and plain labels are left out
    // because there is nothing on them to operate.
    for (gui::IGUIElement* child : w->getChildren())
    {
        const gui::EGUI_ELEMENT_TYPE t = child->getType();
        if (child->isVisible() && t != gui::EGUIET_IMAGE && t != gui::EGUIET_STATIC_TEXT)
            focusList.push_back(child);
    }
    // The two buttons are appended after the page's own elements. The early return leaves the
    // environment's focus as it is for this window.
    if (currentWindow == optionsWindow)
    {
        if (optionsSaveButton)
            focusList.push_back(optionsSaveButton);
        if (optionsCloseButton)
            focusList.push_back(optionsCloseButton);
        return;
    }
    // These windows end with an empty list: no frame is drawn, FocusNext and FocusPrev return
    // false, and the focus their opening code set (a scroll bar or list box) stays in place.
    if (currentWindow == helpWindow || currentWindow == messagesWindow || currentWindow == standingsWindow)
        focusList.clear();
    if (!focusList.empty() && guienv)
        guienv->setFocus(focusList[focusIndex]);
}

bool eventreceiver_menu::FocusNext()
{
    if (!ValidIndex(focusList, focusIndex))
        return false;
    // Moving on from the last element wraps to the first: with 4 elements, index 3 becomes 4 and
    // then 0.
    if (++focusIndex >= static_cast<int>(focusList.size()))
        focusIndex = 0;
    if (guienv)
        guienv->setFocus(focusList[focusIndex]);
    return true;
}

bool eventreceiver_menu::FocusPrev()
{
    if (!ValidIndex(focusList, focusIndex))
        return false;
    // Stepping back from the first element wraps to the last: with 4 elements, 0 becomes -1 and
    // then 3.
    if (--focusIndex < 0)
        focusIndex = focusList.size() > 0 ? static_cast<int>(focusList.size()) - 1 : 0;
    if (guienv)
        guienv->setFocus(focusList[focusIndex]);
    return true;
}

// Calls this receiver's OnEvent directly. ownEventDepth is above zero for the length of the call;
// being a counter and not a flag, it stays right when a handler sends another event before it
// returns.
bool eventreceiver_menu::SendOwnEvent(gui::IGUIElement* element, gui::EGUI_EVENT_TYPE type)
{
    SEvent e;
    e.EventType = EET_GUI_EVENT;
    e.GUIEvent.Caller = element;
    e.GUIEvent.Element = element;
    e.GUIEvent.EventType = type;
    ++ownEventDepth;
    const bool result = OnEvent(e);
    --ownEventDepth;
    return result;
}

// Without a valid focus the result is true, while a focused element of a type not listed here
// gives false.
bool eventreceiver_menu::ActivateFocused()
{
    if (!ValidIndex(focusList, focusIndex))
        return true;
    gui::IGUIElement* e = focusList[focusIndex];
    switch (e->getType())
    {
    case gui::EGUIET_BUTTON:
        return SendOwnEvent(e, gui::EGET_BUTTON_CLICKED);
    case gui::EGUIET_CHECK_BOX:
    {
        gui::IGUICheckBox* box = static_cast<gui::IGUICheckBox*>(e);
        // The box is toggled before the events go out, because the change handler reads the new
        // state from the box itself.
        box->setChecked(!box->isChecked());
        PostGuiEvent(guienv, e, gui::EGET_CHECKBOX_CHANGED);
        return SendOwnEvent(e, gui::EGET_CHECKBOX_CHANGED);
    }
    // The selection stays as it is; the event only reports the current item again.
    case gui::EGUIET_COMBO_BOX:
        return SendOwnEvent(e, gui::EGET_COMBO_BOX_CHANGED);
    case gui::EGUIET_EDIT_BOX:
        return SendOwnEvent(e, gui::EGET_EDITBOX_ENTER);
    default:
        return false;
    }
}

namespace
{
// Changes the element itself and tells the caller through the output arguments what must follow.
// False means the element was not stepped; type is written only in the branches that have an event
// to report.
bool StepValue(gui::IGUIElement* e, int direction, bool allowScrollBar, gui::IGUIEnvironment* env,
               bool& sendEvent, gui::EGUI_EVENT_TYPE& type, bool& rebuild)
{
    sendEvent = rebuild = false;
    switch (e->getType())
    {
    case gui::EGUIET_COMBO_BOX:
    {
        gui::IGUIComboBox* box = static_cast<gui::IGUIComboBox*>(e);
        const s32 count = static_cast<s32>(box->getItemCount());
        s32 next = box->getSelected() + direction;
        // Combo boxes wrap at both ends: with 5 items, up from 4 gives 5 and so 0, and down from 0
        // gives -1 and so 4.
        if (direction > 0)
            next = next < count ? next : 0;
        else
            next = next < 0 ? count - 1 : next;
        box->setSelected(next);
        sendEvent = true;
        type = gui::EGET_COMBO_BOX_CHANGED;
        return true;
    }
    case gui::EGUIET_SCROLL_BAR:
    {
        if (!allowScrollBar)
            return false;
        gui::IGUIScrollBar* bar = static_cast<gui::IGUIScrollBar*>(e);
        s32 pos = bar->getPos();
        // Scroll bars stop at their ends instead of wrapping. With a small step of 10 and a
        // maximum of 35, up from 30 gives 35 and down from 5 gives 0.
        if (direction > 0)
            pos = core::min_(pos + bar->getSmallStep(), bar->getMax());
        else
            pos = pos - bar->getSmallStep() > 0 ? pos - bar->getSmallStep() : 0;
        bar->setPos(pos);
        PostGuiEvent(env, e, gui::EGET_SCROLL_BAR_CHANGED);
        sendEvent = true;
        type = gui::EGET_SCROLL_BAR_CHANGED;
        return true;
    }
    case gui::EGUIET_TAB_CONTROL:
    {
        gui::IGUITabControl* tabs = static_cast<gui::IGUITabControl*>(e);
        const s32 count = tabs->getTabCount();
        // Tabs wrap as combo boxes do; the extra test on count keeps the index at 0 when there are
        // no tabs.
        s32 next = tabs->getActiveTab() + direction;
        if (direction > 0)
            next = next < count ? next : 0;
        else if (next < 0)
            next = count > 0 ? count - 1 : 0;
        tabs->setActiveTab(next);
        // The focus list still holds the old page's elements, so the caller has to rebuild it.
        rebuild = true;
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

bool eventreceiver_menu::FocusedValueUp(bool allowScrollBar) { return StepFocusedValue(+1, allowScrollBar); }

bool eventreceiver_menu::FocusedValueDown(bool allowScrollBar) { return StepFocusedValue(-1, allowScrollBar); }

bool eventreceiver_menu::StepFocusedValue(int direction, bool allowScrollBar)
{
    if (!ValidIndex(focusList, focusIndex))
        return true;
    gui::IGUIElement* e = focusList[focusIndex];
    bool sendEvent, rebuild;
    gui::EGUI_EVENT_TYPE type = gui::EGET_COMBO_BOX_CHANGED;
    if (!StepValue(e, direction, allowScrollBar, guienv, sendEvent, type, rebuild))
        return false;
    // A page change ends here without an event of its own; type still has its starting value in
    // that case and must not be sent.
    if (rebuild)
    {
        RebuildFocusList();
        return true;
    }
    return SendOwnEvent(e, type);
}

void eventreceiver_menu::DrawOverlay()
{
    // This comes before the focus list is read, so the drawing below works with whatever the flush
    // leaves there.
    if (engineGuiDepth == 0)
        FlushClosedWindows();
    if (!driver || !ValidIndex(focusList, focusIndex))
        return;
    gui::IGUIElement* e = focusList[focusIndex];
    core::rect<s32> r = e->getAbsolutePosition();
    // The tab control's rectangle takes in its pages, so the frame is cut to the top 33 pixels: a
    // control starting at y 100 is framed down to 133.
    if (e == optionsTabs)
        r.LowerRightCorner.Y = r.UpperLeftCorner.Y + 33;
    // Three outlines, dark, light and dark, each one pixel further out, keep the frame visible on
    // both dark and bright backgrounds. A 100 by 20 element ends up with an outer frame of 104 by
    // 24.
    driver->draw2DRectangleOutline(r, video::SColor(0xFF5A3636));
    r.UpperLeftCorner -= core::position2di(1, 1);
    r.LowerRightCorner += core::position2di(1, 1);
    driver->draw2DRectangleOutline(r, video::SColor(0xFFC89E9E));
    r.UpperLeftCorner -= core::position2di(1, 1);
    r.LowerRightCorner += core::position2di(1, 1);
    driver->draw2DRectangleOutline(r, video::SColor(0xFF5A3636));
}
