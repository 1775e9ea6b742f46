// The main menu (a column of picture buttons over a full-screen frame), the help window and
// the messages window.
#include "ui/MenuReceiver.h"

#include "race/gameplay.h"
#include "shell/base/globals.h"
#include "shell/base/messages.h"
#include "ui/menu_links.h"
#include "ui/menu_rules.h"
#include "ui/reading_pane.h"

using namespace irr;

void eventreceiver_menu::OpenMainMenu()
{
    // The main menu opens only when no other window is current and no stage is loading.
    if (mainMenuOpen || stageLoading > 0 || currentWindow)
        return;
    const SMenuColumn c = MenuColumn(screenHeight);
    // These answers are taken once, so the hidden count and the button rows below are based on the
    // same state.
    const bool saveExists = FileExists("savegames/save1.txt");
    const bool nextOffered = NextStageOffered();
    const int hidden = MainMenuHiddenCount(car != nullptr, saveExists, nextOffered);

    BeginWindow(mainMenuOpen, MW_MAIN, true);
    // The background picture and start-up text are shown unless car and world both exist; with
    // both, the stage stays visible behind the menu.
    if (!(car && bigWorld))
    {
        if (backgroundImage)
            backgroundImage->setVisible(true);
        if (introText)
            introText->setVisible(true);
    }

    gui::IGUIImage* window = guienv->addImage(
        core::rect<s32>(0, 0, static_cast<s32>(screenWidth), static_cast<s32>(screenHeight)), nullptr, -1,
        L"bg_frame");
    window->setScaleImage(true);
    window->setImage(menuTextures[0]);
    window->setUseAlphaChannel(true);
    // currentWindow must be set before RebuildFocusList, which gathers the buttons from it.
    mainMenuWindow = currentWindow = window;
    guienv->setFocus(window);

    struct SButtonRow
    {
        s32 id;
        int texture;
        bool made;
    };
    // The row order is the order on screen and also the focus order. The load id stands twice with
    // different pictures, and without a car but with a save both are made. With a car and a save
    // but no next stage, 8 buttons are made; with none of the three, 4.
    const SButtonRow rows[] = {
        {MENU_ID_NEXT_STAGE, 2, nextOffered},
        {MENU_ID_RESUME, 3, car != nullptr},
        {MENU_ID_STANDINGS, 11, car != nullptr},
        {MENU_ID_LOAD, 5, !car && saveExists},
        {MENU_ID_NEW_GAME, 6, true},
        {MENU_ID_LOAD, 7, saveExists},
        {MENU_ID_SAVE, 8, car != nullptr},
        {MENU_ID_OPTIONS, 9, true},
        {MENU_ID_HELP, 10, true},
        {MENU_ID_QUIT, 12, true},
    };
    // The buttons are counted before any is created, because the placing of the whole column
    // depends on how many there are.
    int shown = 0;
    for (const SButtonRow& row : rows)
        shown += row.made ? 1 : 0;
    // The column ends above the HUD's text box at the lower left, which shows during a race.
    const s32 hudTop = static_cast<s32>(screenHeight) - HUD_BOX_HEIGHT;
    const SColumnPlace place = PlaceMenuColumn(c, hidden, shown, hudTop - c.gap);
    s32 y = place.firstY;
    for (const SButtonRow& row : rows)
    {
        if (!row.made)
            continue;
        gui::IGUIButton* b = guienv->addButton(core::rect<s32>(c.left, y, c.left + c.width, y + place.buttonHeight),
                                               window, row.id, L"");
        b->setImage(menuTextures[row.texture]);
        b->setScaleImage(true);
        b->setUseAlphaChannel(true);
        // Only rows that are made move y on, so a skipped row leaves no gap.
        y += place.pitch;
    }
    // Comes after the buttons are added. It also moves the focus from the frame to the first
    // button.
    RebuildFocusList();
    PlaySound(openWindowSound);
}

// Stores the window both in the caller's slot and in currentWindow. RebuildFocusList compares the
// two to recognise a text window. A screen of 800 by 600 gives a window from 50, 50 to 750, 550.
gui::IGUIWindow* eventreceiver_menu::AddTextWindow(const wchar_t* title, s32 id, gui::IGUIElement*& slot)
{
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);
    gui::IGUIWindow* window = guienv->addWindow(core::rect<s32>(50, 50, W - 50, H - 50), false, title, nullptr, id);
    slot = currentWindow = window;
    guienv->setFocus(window);
    AddReadingPane(guienv, window);
    return window;
}

void eventreceiver_menu::OpenHelpWindow()
{
    // Unlike the main menu, this window may open while another is current.
    if (helpOpen || stageLoading > 0)
        return;
    PlaySound(openWindowSound);
    BeginWindow(helpOpen, MW_HELP, false);
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);

    gui::IGUIWindow* window = AddTextWindow(L"  Help", MENU_ID_HELP_WINDOW, helpWindow);
    gui::IGUITab* area = guienv->addTab(core::rect<s32>(40, 40, W - 160, H - 140), window, MENU_ID_HELP_AREA);
    // Text and list are as wide as their clipping areas (40 .. W - 160), so nothing of them, nor
    // the list's own scroll bar, is cut off at the area's right edge.
    helpText = guienv->addStaticText(L" ", core::rect<s32>(0, 0, W - 200, H - 180), false, true, area,
                                     MENU_ID_HELP_TEXT, false);
    helpText->setText(HelpText(StageCount()).c_str());
    UseReadingText(helpText);
    // The height is measured only after the text and its style are set, since both affect the
    // wrapping.
    const s32 th = helpText->getTextHeight();
    // The part of the text that does not fit, which is also the scroll range. On a screen 600 high
    // the area shows 420 pixels: a text of 1000 leaves 580 to scroll, while one of 420 or less
    // gets no bar and helpScrollBar stays null.
    const s32 d = th - (H - 180);
    helpTextTop = 0;
    helpScrollBar = nullptr;
    if (d > 0)
    {
        helpScrollBar = guienv->addScrollBar(false, core::rect<s32>(W - 160, 40, W - 140, H - 140), window,
                                             MENU_ID_HELP_SCROLL);
        helpScrollBar->setMax(d);
        helpScrollBar->setSmallStep(10);
        // A page is 5 pixels less than the visible height, so a little of the previous page stays
        // in view: 415 of 420 on a screen 600 high.
        helpScrollBar->setLargeStep(H - 185);
        helpScrollBar->setPos(0);
        guienv->setFocus(helpScrollBar);
    }
    // The label gets the full height of its text, and the area around it clips what does not fit.
    helpText->setRelativePosition(core::rect<s32>(0, helpTextTop, W - 200, th + helpTextTop));
    RebuildFocusList();
}

void eventreceiver_menu::OpenMessagesWindow()
{
    if (messagesOpen || stageLoading > 0)
        return;
    PlaySound(openWindowSound);
    BeginWindow(messagesOpen, MW_MESSAGES, false);
    const s32 W = static_cast<s32>(screenWidth), H = static_cast<s32>(screenHeight);

    gui::IGUIWindow* window = AddTextWindow(L"  Messages", MENU_ID_MESSAGES_WINDOW, messagesWindow);
    // The area ends 20 pixels higher than in the help window, which leaves room below it for the
    // Clear button.
    gui::IGUITab* area = guienv->addTab(core::rect<s32>(40, 40, W - 160, H - 160), window, MENU_ID_MESSAGES_AREA);
    messagesList = guienv->addListBox(core::rect<s32>(0, 0, W - 200, H - 200), area, MENU_ID_MESSAGES_LIST);
    messagesList->setDrawBackground(false);
    for (const core::stringw& line : messageHistory)
        AddReadingLine(messagesList, line.c_str());
    guienv->addButton(core::rect<s32>(W - 240, H - 147, W - 125, H - 115), window, MENU_ID_CLEAR_MESSAGES, L"Clear");
    // The list box gets the keyboard, and RebuildFocusList leaves it there because it empties the
    // focus list for this window.
    guienv->setFocus(messagesList);
    RebuildFocusList();
}
