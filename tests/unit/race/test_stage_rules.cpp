// The start, checkpoint and end rules, the stage clock and the penalties, on a plain record of
// the stage world's race fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/stage_rules.h"
#include "shell/base/messages.h"

using namespace irr;

namespace
{
// The rule functions accept this record in place of the stage world, so its field names must match
// those they use. They also call HidePassedGate for it, which is found through the argument's
// type.
struct TestStage
{
    bool raceStarted = false, raceEnded = false;
    // Times are whole seconds, while the clock handed to the rule functions is in milliseconds.
    u32 currentTime = 0, lastClockSecond = 0, penalty = 0;
    int cpsLeft = 0;
    // Start at X 0, checkpoints every 200 and the end at 1000: far enough apart that one position
    // never lies in two gates.
    core::vector3df startPos{0, 0, 0}, endPos{1000, 0, 0};
    core::array<core::vector3df> checkpoints;
    core::array<u32> cpTimed;
    std::vector<std::string> hidden;

    explicit TestStage(int cps)
    {
        for (int i = 0; i < cps; ++i)
        {
            // Three checkpoints stand at X 200, 400 and 600. The 0 stored beside each means not
            // passed yet.
            checkpoints.push_back(core::vector3df(200.0f * (i + 1), 0, 0));
            cpTimed.push_back(0);
        }
        cpsLeft = cps;
    }
};

// Records the gate instead of hiding anything. The index counts only for checkpoints, from 0, so
// the first becomes "cp0".
void HidePassedGate(TestStage& s, EStageGate gate, u32 index)
{
    s.hidden.push_back(gate == GATE_START ? "start" : gate == GATE_END ? "end" : "cp" + std::to_string(index));
}

class StageRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null driver opens no window but still supplies the GUI environment that the message
        // text needs.
        device = createDevice(video::EDT_NULL, core::dimension2du(800, 600));
        messageHistory.clear();
        CreateMessageText(device, device->getGUIEnvironment(), 800, 600);
        player = new SCompetitor(444, "Me", "", "-", "T", 0, 100, false);
        playerCompetitor = player;
        // Without an engine there are no rivals to compare with, so the player's position comes
        // out as 1.
        raceEngine = nullptr;
        stages.set_used(MAX_STAGES);
        for (u32 i = 0; i < stages.size(); ++i)
            stages[i] = nullptr;
        stages[0] = new SStage();
        // With an entry after it, stage 0 is not the last one and its end gives the ordinary
        // message.
        stages[1] = new SStage();
        loadedStage = 0;
    }
    void TearDown() override
    {
        for (u32 i = 0; i < stages.size(); ++i)
            delete stages[i];
        stages.clear();
        // The message text was made from the device's GUI, so it is released before the device is
        // dropped.
        ReleaseMessageText();
        messageHistory.clear();
        playerCompetitor = nullptr;
        delete player;
        device->drop();
    }
    //! The newest message, its lines joined by line breaks.
    std::wstring LastMessage()
    {
        std::wstring out;
        // The history has the newest line first. Separators ahead of any text are skipped, and the
        // first one after some text ends the message.
        for (auto it = messageHistory.begin(); it != messageHistory.end(); ++it)
        {
            if (*it == MESSAGE_SEPARATOR)
            {
                if (!out.empty())
                    break;
                continue;
            }
            out += std::wstring((*it).c_str()) + L"\n";
        }
        return out;
    }
    IrrlichtDevice* device = nullptr;
    SCompetitor* player = nullptr;
};

// The gate is a square and not a circle: 9.99, 9.99 passes although it is about 14.1 away, while
// exactly 10 on one axis fails.
TEST_F(StageRules, StartTestsAreStrictPerAxis)
{
    struct
    {
        float x, z;
        bool passes;
    } cases[] = {{10.0f, 0.0f, false}, {0.0f, -10.0f, false}, {9.99f, 9.99f, true}, {-9.99f, 0, true}};
    for (const auto& c : cases)
    {
        TestStage s(0);
        ApplyStageRules(s, c.x, c.z, 7500);
        EXPECT_EQ(s.raceStarted, c.passes) << c.x << "," << c.z;
        if (c.passes)
        {
            // 7500 ms lie in second 7, from which the stage clock then goes on counting.
            EXPECT_EQ(s.lastClockSecond, 7u);
            EXPECT_EQ(s.hidden, std::vector<std::string>{"start"});
        }
    }
    EXPECT_NE(LastMessage().find(L"Start point passed of stage 1!"), std::wstring::npos);
}

TEST_F(StageRules, CheckpointsInAnyOrderAndMissedOnesAtTheEnd)
{
    struct Step
    {
        float x;
        u32 clock;
        // Null where the step's message is not checked.
        const wchar_t* message;
    };
    struct Case
    {
        const char* what;
        int cps;
        std::vector<Step> route;
        // Seconds added on arrival at X 400, as a reset during the stage would do.
        u32 penaltyBefore;
        u32 finalTime;
        // Null means that the stage must not end at all, as when the end is reached before the
        // start.
        const wchar_t* endText;
    } cases[] = {
        {"all in order", 3, {{0, 0, nullptr}, {200, 0, L"Checkpoint 1 passed!\n2 checkpoint(s) remaining."},
                             {400, 10, nullptr}, {600, 20, L"Only the end point remaining."}, {1000, 30, nullptr}},
         0, 30, L"You don't have any penality!"},
        {"third before first", 3, {{0, 0, nullptr}, {600, 5, L"Checkpoint 3 passed!"}, {200, 9, L"Checkpoint 1 passed!"},
                                   {400, 12, nullptr}, {1000, 40, nullptr}},
         0, 40, L"You have reached the endpoint of stage 1!"},
        {"two missed and a reset", 3, {{0, 0, nullptr}, {400, 5, nullptr}, {1000, 100, L"but you missed 2 checkpoint(s)"}},
         120, 820, L"Your penality is 12:00"},
        {"no checkpoints", 0, {{0, 0, nullptr}, {1000, 50, nullptr}}, 0, 50, L"!\n"},
        {"end before the start", 0, {{1000, 50, nullptr}}, 0, 50, nullptr},
    };
    for (const auto& c : cases)
    {
        TestStage s(c.cps);
        for (const auto& step : c.route)
        {
            s.currentTime = step.clock;
            // The penalty goes in before the rules run. In the reset case 120 + 2 missed
            // checkpoints at 300 make 720, shown as 12:00, and the clock of 100 ends at 820.
            if (step.x == 400.0f && c.penaltyBefore)
                s.penalty += c.penaltyBefore;
            ApplyStageRules(s, step.x, 0.0f, 0);
            if (step.message)
                EXPECT_NE(LastMessage().find(step.message), std::wstring::npos) << c.what << ": " << step.x;
        }
        if (!c.endText)
        {
            EXPECT_FALSE(s.raceEnded) << c.what;
            continue;
        }
        EXPECT_TRUE(s.raceEnded) << c.what;
        EXPECT_EQ(s.currentTime, c.finalTime) << c.what;
        EXPECT_EQ(player->lastStageTime, c.finalTime) << c.what;
        EXPECT_NE(LastMessage().find(c.endText), std::wstring::npos) << c.what;
        EXPECT_NE(LastMessage().find(L"Your current position is 1"), std::wstring::npos) << c.what;
        EXPECT_EQ(s.hidden.back(), "end") << c.what;
        // The player outlives the case, and an overall time left over would carry into the next
        // one.
        player->lastStageTime = player->overallTime = 0;
    }
}

// As 0 stands for not passed, a passing at clock 0 is stored as 1. Otherwise the third call would
// count the checkpoint again and bring cpsLeft to -1.
TEST_F(StageRules, CheckpointAtClockZeroIsStoredAsOne)
{
    TestStage s(1);
    ApplyStageRules(s, 0, 0, 0);
    ApplyStageRules(s, 200, 0, 0);
    EXPECT_EQ(s.cpTimed[0], 1u);
    EXPECT_EQ(s.cpsLeft, 0);
    ApplyStageRules(s, 200, 0, 0);
    EXPECT_EQ(s.cpsLeft, 0);  // passed once only
}

TEST_F(StageRules, LastStageCongratulatesAndPlacesByTheRaceEngine)
{
    // The stage shown as 2 is the last one, since the entry after it is null.
    loadedStage = 1;  // no stage 2 in the list
    TestStage s(0);
    ApplyStageRules(s, 0, 0, 0);
    // 3661 = 3600 + 60 + 1, shown as 1:01:01.
    s.currentTime = 3661;
    ApplyStageRules(s, 1000, 0, 0);
    const std::wstring m = LastMessage();
    EXPECT_EQ(m.find(L"Congratulation!!! You have successfully completed the Maront 2011."), 0u);
    EXPECT_NE(m.find(L"Your time is 1:01:01."), std::wstring::npos);
}

TEST_F(StageRules, ClockCountsOnlyWhileRacing)
{
    TestStage s(0);
    CountStageClock(s, 5000);
    EXPECT_EQ(s.currentTime, 0u);
    s.raceStarted = true;
    s.lastClockSecond = 5;
    // 5999 ms is still second 5, the last one counted, so nothing is added.
    CountStageClock(s, 5999);
    EXPECT_EQ(s.currentTime, 0u);
    // Second 6 adds one, 6500 is the same second and adds none, and second 9 adds one more: 2 in
    // all.
    CountStageClock(s, 6000);
    CountStageClock(s, 6500);
    CountStageClock(s, 9000);  // a long frame still counts one second
    EXPECT_EQ(s.currentTime, 2u);
    s.raceEnded = true;
    CountStageClock(s, 20000);
    EXPECT_EQ(s.currentTime, 2u);
}

TEST_F(StageRules, PenaltiesBeforeDuringAndAfterTheStage)
{
    TestStage s(0);
    // Before the start: a reset is refused; a collision is kept and counted once at the end.
    EXPECT_EQ(AddStagePenalty(s, 90, false), -1);
    EXPECT_EQ(AddStagePenalty(s, 200, true), 200);
    EXPECT_EQ(s.currentTime, 0u);
    EXPECT_EQ(player->overallTime, 0u);
    ApplyStageRules(s, 0, 0, 0);
    EXPECT_EQ(AddStagePenalty(s, 90, false), 290);
    s.currentTime = 100;
    ApplyStageRules(s, 1000, 0, 0);
    // The kept penalty is added at the end, once: 100 + 200 + 90 = 390.
    EXPECT_EQ(s.currentTime, 390u);
    EXPECT_EQ(player->lastStageTime, 390u);
    EXPECT_EQ(player->overallTime, 390u);
    // After the end: a collision goes into the clock and the player's times; a reset is refused.
    EXPECT_EQ(AddStagePenalty(s, 200, true), 490);
    EXPECT_EQ(s.currentTime, 590u);
    EXPECT_EQ(player->lastStageTime, 590u);
    EXPECT_EQ(player->overallTime, 590u);
    EXPECT_EQ(AddStagePenalty(s, 90, false), -1);
    EXPECT_EQ(s.currentTime, 590u);
}
}  // namespace
