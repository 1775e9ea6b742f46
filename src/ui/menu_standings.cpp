// The standings window: the stage and the overall classification on two tabs, and the
// "Run Down" button that races the rest of the stage at once.
#include "ui/MenuReceiver.h"

#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"
#include "ui/reading_pane.h"

using namespace irr;

namespace
{
//! Sets the text, adds a scroll bar when it is taller than the pane; returns the bar or null.
gui::IGUIScrollBar* PlaceText(gui::IGUIEnvironment* env, gui::IGUIStaticText* text, const core::stringw& value,
                              gui::IGUIElement* tab, s32 id, s32 W, s32 B, int& top)
{
    text->setText(value.c_str());
    // The height is that of the text wrapped to the element's present width, so the text must be
    // set first and the element created at its final width.
    const s32 height = text->getTextHeight();
    // The scroll offset belongs to the caller and starts again at 0 with each new text.
    top = 0;
    gui::IGUIScrollBar* bar = nullptr;
    if (height - B >= 1)
    {
        bar = env->addScrollBar(false, core::rect<s32>(W - 210, 15, W - 190, B), tab, id);
        // The bar's range is the number of pixels by which the text exceeds B: a height of 900
        // with B at 600 gives 0 to 300.
        bar->setMax(height - B);
        bar->setSmallStep(10);
        bar->setLargeStep(B - 5);
        bar->setPos(0);
    }
    // The text is as wide as its pane (30 .. W - 210), so no line runs under the scroll bar.
    text->setRelativePosition(core::rect<s32>(0, top, W - 240, height + top));
    return bar;
}
}  // namespace

// Builds the whole window from the current standings, which the caller must have updated. The text
// elements, scroll bars and offsets are kept in members, so a rebuild replaces them all.
void eventreceiver_menu::FillStandings(bool offer)
{
    // The button needs the caller's offer, a race still unfinished, and either no stage world or a
    // stage that has ended.
    const bool button = offer && RaceNotFinished() && (!bigWorld || StageEnded());
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);
    // With the button, the panes end 25 pixels higher to leave it room below the tabs.
    const s32 B = button ? H - 248 : H - 223;

    gui::IGUIWindow* window = AddTextWindow(L"  Standings", MENU_ID_STANDINGS_WINDOW, standingsWindow);
    standingsTabs = guienv->addTabControl(core::rect<s32>(30, 40, W - 130, B + 93), window, true, true,
                                          MENU_ID_STANDINGS_TABS);
    gui::IGUITab* stageTab = standingsTabs->addTab(L"Stage", -1);
    gui::IGUITab* overallTab = standingsTabs->addTab(L"Overall", -1);
    // Each text sits in a pane inside its tab, so a text taller than the pane is clipped there,
    // while the scroll bar is a child of the tab beside it.
    gui::IGUITab* stagePane = guienv->addTab(core::rect<s32>(30, 15, W - 210, B), stageTab, MENU_ID_STAGE_PANE);
    gui::IGUITab* overallPane = guienv->addTab(core::rect<s32>(30, 15, W - 210, B), overallTab, MENU_ID_OVERALL_PANE);
    stageText = guienv->addStaticText(L" ", core::rect<s32>(0, 0, W - 240, B), false, true, stagePane, -1, false);
    overallText = guienv->addStaticText(L" ", core::rect<s32>(0, 0, W - 240, B), false, true, overallPane, -1, false);
    MakeReadingPane(stagePane);
    MakeReadingPane(overallPane);
    UseReadingText(stageText);
    UseReadingText(overallText);

    stageScrollBar = PlaceText(guienv, stageText, BuildStageText(StageHeader(), StageStandingsRows(), StageAiPointCount()),
                               stageTab, MENU_ID_STAGE_SCROLL, W, B, stageTextTop);
    // Focus goes to the stage tab's scroll bar when there is one, so keys can scroll at once;
    // otherwise the window takes it.
    guienv->setFocus(stageScrollBar ? static_cast<gui::IGUIElement*>(stageScrollBar) : window);
    overallScrollBar = PlaceText(guienv, overallText, BuildOverallText(OverallStandingsRows()), overallTab,
                                 MENU_ID_OVERALL_SCROLL, W, B, overallTextTop);
    if (button)
        guienv->addButton(core::rect<s32>(W - 240, H - 147, W - 125, H - 115), window, MENU_ID_RUN_DOWN, L"Run Down");
    // Comes last, once the tabs, scroll bars and button exist.
    RebuildFocusList();
}

// Does nothing if the window is open, a stage is loading or there are no standings to show.
void eventreceiver_menu::OpenStandingsWindow()
{
    if (standingsOpen || stageLoading >= 1 || !StandingsAvailable())
        return;
    PlaySound(openWindowSound);
    BeginWindow(standingsOpen, MW_STANDINGS, false);
    // The rows are read while the window is filled, so the update has to come first.
    UpdateStandings();
    FillStandings(true);
}

// Replaces the window with a new one holding the results. BeginWindow isn't called again, because
// the window still counts as open.
void eventreceiver_menu::RunDown()
{
    PlaySound(clickSound);
    if (standingsWindow)
    {
        gui::IGUIElement* old = standingsWindow;
        // The members are cleared before the element is removed, so none of them is left pointing
        // at a deleted element; the local copy serves for the comparison and the removal.
        standingsWindow = nullptr;
        ForgetStandingsElements();
        if (currentWindow == old)
            focusWindow = nullptr;
        RemoveWindowElement(old);
    }
    RunDownRace();
    UpdateStandings();
    // Passing false leaves the button out, even if the race isn't finished.
    FillStandings(false);
}
