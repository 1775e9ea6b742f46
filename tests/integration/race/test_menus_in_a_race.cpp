// The menus on a real race: the standings window with its "Run Down" button and scroll bars,
// the vehicle choice lending preview cars from the real pool, the main menu's save, load and
// next-stage buttons with their messages, and the options window's "Save settings".
//
// The game runs in a folder of its own whose data/ links to the sample data, so the menus'
// fixed paths (savegames/save1.txt, data/settings.txt) are written there.
#include "race_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/base/globals.h"
#include "shell/base/settings.h"
#include "ui/MenuReceiver.h"
#include "ui/MenuTestView.h"

using namespace irr;
using race_test::StageFlow;

namespace
{
class MenusInARace : public StageFlow
{
protected:
    void SetUp() override
    {
        StageFlow::SetUp();
        EnterGameFolder();

        env = device->getGUIEnvironment();
        screenWidth = 800;
        screenHeight = 600;
        openWindowDepth = 0;
        stageLoading = 0;
        game = new eventreceiver_game(device, nullptr, driver, smgr, env, world, nullptr);
        menu = new eventreceiver_menu(device, nullptr, driver, smgr, env, world, nullptr);
        game->partner = menu;
        menu->partner = game;
        device->setEventReceiver(game);
    }
    void TearDown() override
    {
        device->setEventReceiver(nullptr);
        delete menu;
        delete game;
        menu = nullptr;
        game = nullptr;
        openWindowDepth = 0;
        std::filesystem::current_path(MARONT_SOURCE_DIR);
        StageFlow::TearDown();
    }
    gui::IGUIElement* Find(s32 id) { return env->getRootGUIElement()->getElementFromId(id, true); }
    //! Sends the click of a button as the engine does.
    void Click(s32 id)
    {
        gui::IGUIElement* button = Find(id);
        ASSERT_NE(button, nullptr) << id;
        SendGuiEvent(button, gui::EGET_BUTTON_CLICKED);
    }
    //! Sends the menu a GUI event of `caller` as the engine does.
    void SendGuiEvent(gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type)
    {
        SEvent e;
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.Element = nullptr;
        e.GUIEvent.EventType = type;
        menu->OnEvent(e);
    }
    //! A click of a main-menu button that the menu does not offer now (a click that arrives
    //! after the menu changed): a button of that id on the main menu stands in for it.
    void StaleClick(s32 id)
    {
        ASSERT_NE(view().window(MW_MAIN), nullptr);
        ASSERT_EQ(Find(id), nullptr) << "offered: " << id;
        env->addButton(core::rect<s32>(0, 0, 10, 10), view().window(MW_MAIN), id);
        Click(id);
    }
    int CountElements(s32 id)
    {
        int n = 0;
        const core::list<gui::IGUIElement*>& children = env->getRootGUIElement()->getChildren();
        for (auto it = children.begin(); it != children.end(); ++it)
            n += (*it)->getID() == id;
        return n;
    }
    size_t FreeCars()
    {
        size_t n = 0;
        for (u32 t = 0; t < pool->types.size(); ++t)
            n += pool->types[t]->freeCars.size();
        return n;
    }
    //! Flushes the windows closed during an event, as the next input event does.
    void NextInput()
    {
        SEvent e;
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_MOUSE_MOVED;
        e.MouseInput.X = e.MouseInput.Y = 0;
        e.MouseInput.Wheel = 0;
        e.MouseInput.ButtonStates = 0;
        e.MouseInput.Shift = e.MouseInput.Control = false;
        menu->OnEvent(e);
    }

    //! The player crosses the start, every checkpoint and the end line within one second.
    void FinishTheStage()
    {
        bigWorld->Update(bigWorld->startPos.X, bigWorld->startPos.Z, density_objects, false, false);
        ASSERT_TRUE(bigWorld->raceStarted);
        bigWorld->currentTime = 1;
        for (u32 i = 0; i < bigWorld->checkpoints.size(); ++i)
            bigWorld->Update(bigWorld->checkpoints[i].X, bigWorld->checkpoints[i].Z, density_objects, false, false);
        bigWorld->Update(bigWorld->endPos.X, bigWorld->endPos.Z, density_objects, false, false);
        ASSERT_TRUE(bigWorld->raceEnded);
    }

    gui::IGUIEnvironment* env = nullptr;
    eventreceiver_game* game = nullptr;
    eventreceiver_menu* menu = nullptr;
    MenuTestView view() const { return MenuTestView(*menu); }
};
}  // namespace

// "Run Down" is offered only once the player has crossed the end line while rivals are still
// racing; it races them to the end and rebuilds the window without the button.
TEST_F(MenusInARace, StandingsOfferRunDownOnlyAfterTheEndAndRebuildWithoutIt)
{
    StartStage(0, nullptr);
    ASSERT_NE(raceEngine, nullptr);
    const s32 H = static_cast<s32>(screenHeight);

    menu->OpenStandingsWindow();
    ASSERT_NE(view().window(MW_STANDINGS), nullptr);
    EXPECT_EQ(Find(MENU_ID_RUN_DOWN), nullptr);  // the player is still on the stage
    EXPECT_EQ(Find(MENU_ID_STAGE_PANE)->getRelativePosition().LowerRightCorner.Y, H - 223);
    menu->CloseWindow(view().window(MW_STANDINGS), true);
    NextInput();
    EXPECT_EQ(openWindowDepth, 0);

    FinishTheStage();
    menu->OpenStandingsWindow();
    gui::IGUIElement* button = Find(MENU_ID_RUN_DOWN);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getParent(), view().window(MW_STANDINGS));
    EXPECT_EQ(button->getRelativePosition(), core::rect<s32>(800 - 240, H - 147, 800 - 125, H - 115));
    EXPECT_EQ(Find(MENU_ID_STAGE_PANE)->getRelativePosition().LowerRightCorner.Y, H - 248);
    bool waiting = false;
    for (u32 i = 0; i < raceEngine->starters.size(); ++i)
        waiting |= raceEngine->starters[i]->competitor != playerCompetitor &&
                   raceEngine->starters[i]->competitor->lastStageTime == 0;
    ASSERT_TRUE(waiting);

    gui::IGUIElement* before = view().window(MW_STANDINGS);
    Click(MENU_ID_RUN_DOWN);
    NextInput();
    ASSERT_NE(view().window(MW_STANDINGS), nullptr);
    EXPECT_NE(view().window(MW_STANDINGS), before);
    EXPECT_EQ(CountElements(MENU_ID_STANDINGS_WINDOW), 1);  // the old window is gone
    EXPECT_EQ(Find(MENU_ID_RUN_DOWN), nullptr);
    EXPECT_EQ(Find(MENU_ID_STAGE_PANE)->getRelativePosition().LowerRightCorner.Y, H - 223);
    EXPECT_TRUE(raceEngine->finished);
    for (u32 i = 0; i < raceEngine->starters.size(); ++i)
        if (raceEngine->starters[i]->competitor != playerCompetitor)
            EXPECT_GT(raceEngine->starters[i]->competitor->lastStageTime, 0u) << i;
    // Every starter has a time now: no "Start in" or "Passed" status is left.
    const core::stringw text = view().stageText()->getText();
    EXPECT_EQ(text.find(L"Start in"), -1);
    EXPECT_EQ(text.find(L"Passed"), -1);
    EXPECT_EQ(openWindowDepth, 1);

    // After the run-down the button is never offered again.
    menu->CloseWindow(view().window(MW_STANDINGS), true);
    NextInput();
    menu->OpenStandingsWindow();
    EXPECT_EQ(Find(MENU_ID_RUN_DOWN), nullptr);
}

// A text taller than its pane gets a scroll bar reaching exactly the overflow, with the focus;
// moving it scrolls the text up by the bar's position. A text that fits gets none.
TEST_F(MenusInARace, StandingsScrollBars)
{
    StartStage(0, nullptr);
    screenHeight = 300;  // a pane of 77 pixels: the stage's fifteen rows do not fit
    menu->OpenStandingsWindow();
    const s32 B = 300 - 223;
    gui::IGUIScrollBar* bar = view().stageScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Find(MENU_ID_STAGE_SCROLL), bar);
    const s32 height = view().stageText()->getTextHeight();
    EXPECT_EQ(bar->getMax(), height - B);
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_EQ(bar->getSmallStep(), 10);
    EXPECT_EQ(bar->getLargeStep(), B - 5);
    EXPECT_EQ(env->getFocus(), bar);
    EXPECT_EQ(view().stageText()->getRelativePosition().getHeight(), height);
    // The overall text gets its own bar, without taking the focus.
    ASSERT_NE(view().overallScrollBar(), nullptr);
    EXPECT_EQ(view().overallScrollBar()->getMax(), view().overallText()->getTextHeight() - B);

    bar->setPos(25);
    SendGuiEvent(bar, gui::EGET_SCROLL_BAR_CHANGED);
    EXPECT_EQ(view().stageText()->getRelativePosition().UpperLeftCorner.Y, -25);
    EXPECT_EQ(view().stageText()->getRelativePosition().getHeight(), height);
    menu->CloseWindow(view().window(MW_STANDINGS), true);
    NextInput();

    // At full height the stage fits: no bar, the focus stays on the window.
    screenHeight = 600;
    menu->OpenStandingsWindow();
    EXPECT_EQ(view().stageScrollBar(), nullptr);
    EXPECT_EQ(Find(MENU_ID_STAGE_SCROLL), nullptr);
    EXPECT_EQ(view().overallScrollBar(), nullptr);
    EXPECT_EQ(env->getFocus(), view().window(MW_STANDINGS));
}

// The vehicle choice lends its preview car from the pool, changes it with next and previous
// (both wrapping), gives it back on leaving, and Start begins the first stage with the chosen
// type.
TEST_F(MenusInARace, VehicleChoiceLendsAndReturnsPreviewCars)
{
    const int types = pool->GetTypeCount();
    ASSERT_GE(types, 2);
    const size_t free = FreeCars();
    menu->OpenMainMenu();
    for (int round = 0; round < 3; ++round)
    {
        carType = 0;
        menu->OpenVehicleSelect();
        ASSERT_NE(view().previewCar(), nullptr);
        EXPECT_EQ(view().previewCar()->GetTypeIndex(), 0);
        EXPECT_NE(view().previewCar()->GetBody(), nullptr);  // activated for the preview
        ASSERT_EQ(pool->activeCars.size(), 1u);
        EXPECT_EQ(pool->activeCars[0], view().previewCar());
        EXPECT_EQ(FreeCars(), free - 1);
        Click(MENU_ID_SELECT_BACK);
        NextInput();
        EXPECT_EQ(view().previewCar(), nullptr);
        EXPECT_TRUE(pool->activeCars.empty());
        EXPECT_EQ(FreeCars(), free);
        EXPECT_EQ(view().currentWindow(), view().window(MW_MAIN));
    }

    carType = 0;
    menu->OpenVehicleSelect();
    // Previous from the first type shows the last one; next from the last shows the first.
    Click(MENU_ID_SELECT_PREV);
    EXPECT_EQ(carType, types - 1);
    ASSERT_NE(view().previewCar(), nullptr);
    EXPECT_EQ(view().previewCar()->GetTypeIndex(), types - 1);
    EXPECT_NE(view().previewCar()->GetBody(), nullptr);
    EXPECT_TRUE(pool->GetTypeName(types - 1) == view().vehicleNameText()->getText());
    EXPECT_EQ(pool->activeCars.size(), 1u);
    EXPECT_EQ(FreeCars(), free - 1);
    Click(MENU_ID_SELECT_NEXT);
    EXPECT_EQ(carType, 0);
    EXPECT_EQ(view().previewCar()->GetTypeIndex(), 0);
    EXPECT_TRUE(pool->GetTypeName(0) == view().vehicleNameText()->getText());
    // The name's box is as wide as the name and its pane's margins (10 on each side).
    const core::rect<s32> label = view().vehicleNameText()->getRelativePosition();
    EXPECT_EQ(label.getWidth(), view().vehicleNameText()->getTextWidth() + 20);
    Click(MENU_ID_SELECT_NEXT);
    EXPECT_EQ(carType, 1);
    EXPECT_EQ(view().previewCar()->GetTypeIndex(), 1);
    EXPECT_EQ(pool->activeCars.size(), 1u);

    // Start: both windows close, the preview goes back and the first stage starts with the
    // chosen type.
    Click(MENU_ID_SELECT_START);
    NextInput();
    EXPECT_EQ(view().previewCar(), nullptr);
    EXPECT_EQ(view().window(MW_VEHICLE), nullptr);
    EXPECT_EQ(view().window(MW_MAIN), nullptr);
    EXPECT_EQ(openWindowDepth, 0);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetTypeIndex(), 1);
    EXPECT_EQ(currentStage, 0);
    EXPECT_EQ(loadedStage, 0);
    EXPECT_TRUE(HistoryHas(L"Stage 1 started!"));
    int lent = 0;
    for (u32 i = 0; i < pool->activeCars.size(); ++i)
        lent += pool->activeCars[i] == car;
    EXPECT_EQ(lent, 1);
}

// Load and next stage without a game say why they cannot and reopen the main menu; save writes
// the game, load brings it back, and next stage goes on only after the end line.
TEST_F(MenusInARace, SaveLoadAndNextStageButtonsAndTheirMessages)
{
    // A saved game that cannot be read: the load says so and the main menu comes back.
    std::filesystem::create_directories("savegames");
    std::ofstream("savegames/save1.txt") << "not a saved game\n";
    menu->OpenMainMenu();
    Click(MENU_ID_LOAD);
    NextInput();
    EXPECT_TRUE(HistoryHas(L"Unable to load game!!!"));
    EXPECT_EQ(car, nullptr);
    EXPECT_NE(view().window(MW_MAIN), nullptr);  // reopened
    EXPECT_EQ(view().currentWindow(), view().window(MW_MAIN));
    // Without a finished stage the next stage is not offered; a click that comes anyway is
    // refused with its message.
    StaleClick(MENU_ID_NEXT_STAGE);
    NextInput();
    EXPECT_TRUE(HistoryHas(L"You cannot go to the next stage!!!"));
    EXPECT_EQ(bigWorld, nullptr);
    EXPECT_NE(view().window(MW_MAIN), nullptr);
    menu->CloseWindow(view().window(MW_MAIN), true);
    NextInput();
    std::filesystem::remove("savegames/save1.txt");

    StartStage(0, nullptr);
    ASSERT_NE(car, nullptr);
    // A file in the way of the saved game: the save fails and says so.
    std::filesystem::create_directories("savegames/save1.txt.tmp");
    messageHistory.clear();
    menu->OpenMainMenu();
    Click(MENU_ID_SAVE);
    NextInput();
    EXPECT_TRUE(HistoryHas(L"Unable to save game!!!"));
    EXPECT_FALSE(HistoryHas(L"Game saved"));
    EXPECT_FALSE(std::filesystem::exists("savegames/save1.txt"));
    EXPECT_EQ(view().window(MW_MAIN), nullptr);  // with a car the menu closes first
    std::filesystem::remove_all("savegames/save1.txt.tmp");

    bigWorld->currentTime = 321;
    menu->OpenMainMenu();
    Click(MENU_ID_SAVE);
    NextInput();
    EXPECT_TRUE(HistoryHas(L"Game saved"));
    ASSERT_TRUE(std::filesystem::exists("savegames/save1.txt"));

    // Loading brings the saved stage clock back without a message.
    bigWorld->currentTime = 900;
    messageHistory.clear();
    menu->OpenMainMenu();
    Click(MENU_ID_LOAD);
    NextInput();
    EXPECT_FALSE(HistoryHas(L"Unable to load game!!!"));
    ASSERT_NE(bigWorld, nullptr);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(bigWorld->currentTime, 321u);
    EXPECT_EQ(view().window(MW_MAIN), nullptr);

    // Before the end line the next stage is refused and the stage runs on.
    BigTerrain* running = bigWorld;
    menu->OpenMainMenu();
    StaleClick(MENU_ID_NEXT_STAGE);
    NextInput();
    EXPECT_TRUE(HistoryHas(L"You cannot go to the next stage!!!"));
    EXPECT_EQ(bigWorld, running);
    EXPECT_EQ(currentStage, 0);
    EXPECT_EQ(view().window(MW_MAIN), nullptr);  // a car: no menu reopened

    FinishTheStage();
    menu->OpenMainMenu();
    Click(MENU_ID_NEXT_STAGE);
    NextInput();
    EXPECT_EQ(currentStage, 1);
    EXPECT_EQ(loadedStage, 1);
    EXPECT_TRUE(HistoryHas(L"Stage 2 started!"));
    ASSERT_NE(car, nullptr);
}

// A next stage or a new game that cannot start (its stage map does not read) leaves the running
// stage with its own stage number and start mode, so the next stage after it is still the next
// one and the finished stage's time still counts.
TEST_F(MenusInARace, RefusedStartsFromTheMenuKeepTheRunningStage)
{
    const std::string path = stages[1]->path;
    StartStage(0, nullptr);
    FinishTheStage();
    BigTerrain* running = bigWorld;
    std::snprintf(stages[1]->path, sizeof stages[1]->path, "%s", "/nonexistent/stage.txt");
    menu->OpenMainMenu();
    Click(MENU_ID_NEXT_STAGE);
    NextInput();
    EXPECT_EQ(bigWorld, running);
    EXPECT_EQ(currentStage, 0);
    EXPECT_EQ(loadedStage, 0);
    std::snprintf(stages[1]->path, sizeof stages[1]->path, "%s", path.c_str());
    menu->OpenMainMenu();
    Click(MENU_ID_NEXT_STAGE);
    NextInput();
    ASSERT_EQ(loadedStage, 1);
    EXPECT_EQ(currentStage, 1);
    EXPECT_EQ(globalTime, 1u);  // the first stage's time

    // A new game whose first stage does not read: stage 2 runs on as it was started.
    running = bigWorld;
    const std::string first = stages[0]->path;
    std::snprintf(stages[0]->path, sizeof stages[0]->path, "%s", "/nonexistent/stage.txt");
    menu->OpenMainMenu();
    menu->OpenVehicleSelect();
    Click(MENU_ID_SELECT_START);
    NextInput();
    EXPECT_EQ(bigWorld, running);
    EXPECT_EQ(currentStage, 1);
    EXPECT_EQ(stageStartMode, 0);
    std::snprintf(stages[0]->path, sizeof stages[0]->path, "%s", first.c_str());
}

// "Save settings" writes the names with underscores for blanks and says so; a write that fails
// says that and keeps the old file.
TEST_F(MenusInARace, SaveSettingsWritesTheFileAndSaysSo)
{
    const std::string player = player_name, team = team_name;
    const std::string before = Slurp("data/settings.txt");
    ASSERT_FALSE(before.empty());
    menu->OpenOptionsWindow();
    ASSERT_NE(view().playerNameBox(), nullptr);
    ASSERT_NE(view().teamNameBox(), nullptr);
    view().playerNameBox()->setText(L"Big Joe");
    view().teamNameBox()->setText(L"Red Team Two");
    Click(MENU_ID_SAVE_SETTINGS);
    EXPECT_TRUE(HistoryHas(L"Settings saved"));
    const std::string saved = Slurp("data/settings.txt");
    EXPECT_NE(saved.find("Big_Joe"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Red_Team_Two"), std::string::npos);
    EXPECT_STREQ(player_name, "Big_Joe");
    EXPECT_TRUE(std::filesystem::is_symlink("data/vehicles"));  // the sample data stays linked

    std::filesystem::create_directories("data/settings.txt.tmp");
    messageHistory.clear();
    view().playerNameBox()->setText(L"Somebody Else");
    Click(MENU_ID_SAVE_SETTINGS);
    EXPECT_TRUE(HistoryHas(L"Unable to save settings!!!"));
    EXPECT_FALSE(HistoryHas(L"Settings saved"));
    EXPECT_EQ(Slurp("data/settings.txt"), saved);
    std::filesystem::remove_all("data/settings.txt.tmp");
    std::snprintf(player_name, SETTINGS_TEXT_SIZE, "%s", player.c_str());
    std::snprintf(team_name, SETTINGS_TEXT_SIZE, "%s", team.c_str());
}
