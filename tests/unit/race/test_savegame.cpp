// Saved games: the game lines round trip, and files that are bad or do not fit the game are
// refused before the running race is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"

using namespace irr;

namespace
{
// Mode "w" replaces the file, so repeated calls with one name leave just the newest text.
std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

// A state that fits the test stage used below: stage 0, a position on its map and two checkpoints.
// Tests of a refusal spoil one value of it, so everything else here has to stay acceptable to the
// loader.
SGameState Sample()
{
    SGameState s;
    s.carpos.set(100, 5, 200);
    s.carrot.set(0, 45.5f, 0);
    s.current_time = 321;
    // One checkpoint left agrees with cpTimed below, where the first was passed at 140 and the
    // second still holds 0.
    s.cps = 1;
    s.penality = 60;
    s.started = true;
    s.cpTime.push_back(150);
    s.cpTime.push_back(300);
    s.cpTimed.push_back(140);
    s.cpTimed.push_back(0);
    s.time_offset = 123456;
    s.current_stage = 0;
    s.global_time = 999;
    s.car_type = 1;
    s.view_num = 4;
    s.car_dirt = 7;
    s.car_dirt_delta = 3000;
    s.use_dyn_cam = true;
    s.car_pressure_multi = 0.25f;
    return s;
}

// WriteGameStateLines does not write the race_engine line, though ReadGameStateLines expects it as
// the last one. It is added here, which lets a caller put in another flag.
std::string GameLines(const SGameState& s, const char* engineFlag = "race_engine: 1\n")
{
    FILE* f = std::tmpfile();
    int ret = 0;
    EXPECT_TRUE(WriteGameStateLines(f, s, core::vector3df(0, 0, 0), ret));
    std::fputs(engineFlag, f);
    // The position after the last write is the length of the text, so it must be taken before the
    // rewind.
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    EXPECT_EQ(std::fread(&text[0], 1, text.size(), f), text.size());
    std::fclose(f);
    return text;
}

TEST(SaveGameLines, RoundTripWithTheOffsetAndTheLift)
{
    FILE* f = std::tmpfile();
    int ret = 0;
    const SGameState s = Sample();
    // The offset is added to the position: 100 + 2560 = 2660 and 200 + 5120 = 5320. The height is
    // also lifted by 1.7, from 5 to 6.7.
    ASSERT_TRUE(WriteGameStateLines(f, s, core::vector3df(2560, 0, 5120), ret));
    std::fputs("race_engine: 1\n", f);
    std::rewind(f);
    char first[128] = {};
    ASSERT_NE(std::fgets(first, sizeof first, f), nullptr);
    EXPECT_STREQ(first, "carpos: 2660.000000 6.700000 5320.000000\n");
    // The check of the first line has consumed it, so the reader has to start again from the top.
    std::rewind(f);
    SGameState r;
    int flag = 0;
    ASSERT_TRUE(ReadGameStateLines(f, "t", r, flag));
    std::fclose(f);
    EXPECT_EQ(flag, 1);
    // Reading does not take the offset or the lift off again: the state holds the position as it
    // was written.
    EXPECT_FLOAT_EQ(r.carpos.X, 2660.0f);
    EXPECT_FLOAT_EQ(r.carpos.Y, 6.7f);
    EXPECT_FLOAT_EQ(r.carrot.Y, 45.5f);
    EXPECT_EQ(r.current_time, 321u);
    EXPECT_EQ(r.cps, 1);
    EXPECT_EQ(r.penality, 60u);
    EXPECT_TRUE(r.started);
    // Sample leaves this flag alone, so its default must survive the trip as well.
    EXPECT_FALSE(r.ended);
    ASSERT_EQ(r.cpTime.size(), 2u);
    EXPECT_EQ(r.cpTime[1], 300u);
    EXPECT_EQ(r.cpTimed[0], 140u);
    EXPECT_EQ(r.time_offset, 123456);
    EXPECT_EQ(r.global_time, 999u);
    EXPECT_EQ(r.car_type, 1);
    EXPECT_EQ(r.view_num, 4);
    EXPECT_EQ(r.car_dirt, 7);
    EXPECT_EQ(r.car_dirt_delta, 3000);
    EXPECT_TRUE(r.use_dyn_cam);
    EXPECT_FLOAT_EQ(r.car_pressure_multi, 0.25f);

    // No checkpoints: cpsize 0 and no cptimes lines.
    SGameState none = Sample();
    none.cpTime.clear();
    none.cpTimed.clear();
    const std::string text = GameLines(none);
    EXPECT_NE(text.find("cpsize: 0\n"), std::string::npos);
    EXPECT_EQ(text.find("cptimes"), std::string::npos);
}

// Builds a small running race in the globals that LoadGame works on, so that a refused load can be
// shown to have changed none of it.
class LoadRefusal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearStandings();
        rival = new SCompetitor(7, "R", "S", "T", "U", 0, 100, true);
        competitors.push_back(rival);
        // The player is not put into competitors, so ReleaseCompetitors does not concern it and
        // the unique_ptr stays its owner. Starter 444 of the saved block is found through
        // playerCompetitor.
        player = std::make_unique<SCompetitor>(444, "Me", "", "-", "T", 0, 100, false);
        playerCompetitor = player.get();
        stages.set_used(MAX_STAGES);
        // A null entry means that there is no stage of that number; stage 9 in the refusals relies
        // on it.
        for (u32 i = 0; i < stages.size(); ++i)
            stages[i] = nullptr;
        // The sample test stage (two checkpoints, 4 x 4 tiles) is what saved games name.
        std::filesystem::current_path(MARONT_SOURCE_DIR);
        // The path is relative, so it is found only from the source directory set just above.
        stages[0] = new SStage();
        std::snprintf(stages[0]->path, sizeof stages[0]->path, "%s", "data/bigterrains/test_stage/stage.txt");
        // The running race: one rival 100 s into the stage.
        stageStandingsCompetitors.push_back(rival);
        // The engine takes its starters from stageStandingsCompetitors, so the rival must be in
        // that list first; this gives the single starter that the next line uses.
        running = new RaceEngine(nullptr, nullptr, 0);
        running->starters[0]->routeDistance = 100.0f;
        // Together with the route distance, a value other than the default, so that a load that
        // reset the race would show.
        rival->stagePenalty = 60;
        raceEngine = running;
        overallStandings.push_back(rival);
        overallStandings.push_back(player.get());
    }
    void TearDown() override
    {
        // The engine goes first, while the competitors its starters refer to still exist.
        delete raceEngine;
        raceEngine = nullptr;
        ClearStandings();
        ReleaseCompetitors();
        // Cleared here because the player itself is destroyed with the fixture, after this method.
        playerCompetitor = nullptr;
        ReleaseGameplay();
    }
    //! The race is as it was before the load.
    void ExpectRunningRaceKept()
    {
        EXPECT_EQ(raceEngine, running);
        // An ASSERT, since the next line indexes the first starter. It leaves just this helper,
        // not the test that called it.
        ASSERT_EQ(running->starters.size(), 1u);
        EXPECT_FLOAT_EQ(running->starters[0]->routeDistance, 100.0f);
        EXPECT_EQ(rival->stagePenalty, 60u);
        EXPECT_EQ(rival->overallTime, 0u);
        EXPECT_EQ(overallStandings.size(), 2u);
        // A refused file must not leave a loaded engine waiting to be taken over later.
        EXPECT_EQ(loadedRaceEngine, nullptr);
        // Holds only if the test has set the mode to 1 before its loads.
        EXPECT_EQ(stageStartMode, 1);
    }
    // Also listed in competitors, which is what keeps it until TearDown.
    SCompetitor* rival = nullptr;
    std::unique_ptr<SCompetitor> player;
    // A second pointer to the engine in raceEngine, kept to notice if a load swaps the global.
    RaceEngine* running = nullptr;
};

TEST_F(LoadRefusal, BadAndMismatchedFilesKeepTheRunningRace)
{
    stageStartMode = 1;
    // Complete game lines with the engine flag 1, but without the engine block that has to follow;
    // the cases append a block of their own.
    const std::string good = GameLines(Sample());
    // An engine block that fits the fixture: starter 7 is the rival and 444 the player.
    const std::string block =
        "current_time: 50\nstarters: 2\n"
        "starter[0]: 7 1000 60 5000 90 0 10 0 3 1.000000 2.000000 3.000000\n"
        "starter[1]: 444 0 0 0 0 0 200 0 0 0.000000 0.000000 0.000000\n";
    SGameState otherStage = Sample();
    // Stage 9 is an empty entry of the table, while -3 below is no index at all; both must be
    // refused before the entry is used.
    otherStage.current_stage = 9;
    SGameState badStage = Sample();
    badStage.current_stage = -3;
    // Numbers that are no numbers or out of their ranges, and records that do not fit the stage:
    // refused with a line naming the file.
    auto with = [&](const std::function<void(SGameState&)>& change, const std::string& starters = "") {
        // Each case begins with a fresh valid state and changes one thing, so the reason printed
        // belongs to that change and not to an earlier check.
        SGameState s = Sample();
        change(s);
        return GameLines(s) + (starters.empty() ? block : starters);
    };
    // Has to name the same file as the Write call in the loop, because the output is compared with
    // it.
    const std::string refused = "savegame " + ::testing::TempDir() + "load_refusal.txt refused";
    // One starter line for the rival; the tail supplies its position and, as the last number, its
    // route distance.
    auto starterLine = [](const char* tail) {
        return std::string("current_time: 50\nstarters: 1\nstarter[0]: 7 0 0 0 0 0 10 0 3 ") + tail + "\n";
    };
    // Every refusal is one line naming the file, "refused" and the reason.
    struct
    {
        const char* what;
        std::string text;
        // A part of the line that must be printed. An off-map position shows X and Z, so X -5 with
        // the sample's Z 200 reads "-5, 200".
        const char* reason;
    } refusals[] = {
        {"empty", "", "its game lines end after 0 of 24 values"},
        {"cut in the cptimes lines", good.substr(0, good.find("cptimes[1]")), "checkpoint line 2 of 2 does not read"},
        {"no race engine line", good.substr(0, good.find("race_engine")), "its race_engine line does not read"},
        {"no race engine", GameLines(Sample(), "race_engine: 0\n") + block, "it holds no race engine"},
        {"cut in the starter lines", good + block.substr(0, block.size() - 30), "race engine block has a starter line cut short"},
        {"short starter line", good + "current_time: 50\nstarters: 1\nstarter[0]: 7 1000 60\n",
         "race engine block has a starter line cut short"},
        {"no starters line", good + "current_time: 50\n", "race engine block ends before its starters line"},
        {"starter count out of range", good + "current_time: 50\nstarters: -2\n", "starter count out of range"},
        {"stage not in the list", GameLines(otherStage) + block, "it names stage 9, which is not in the stage list"},
        {"negative stage", GameLines(badStage) + block, "it names stage -3, which is not in the stage list"},
        {"unknown competitor", good + "current_time: 1\nstarters: 1\nstarter[0]: 99 0 0 0 0 0 0 0 0 0 0 0\n",
         "competitor 99 of starter 0 is not in the competitor list"},
        // The unchanged file passes every check and fails only for want of a vehicle pool.
        {"vehicle type that does not exist", good + block, "vehicle type 1 does not exist"},
        {"car at NaN", with([](SGameState& s) { s.carpos.set(NAN, NAN, NAN); }), "the car's position or rotation is not a number"},
        {"car at infinity", with([](SGameState& s) { s.carpos.Y = INFINITY; }), "the car's position or rotation is not a number"},
        {"car at 1e30", with([](SGameState& s) { s.carpos.X = 1e30f; }), "is off the stage map"},
        {"car high above the map", with([](SGameState& s) { s.carpos.Y = 1e30f; }), "is off the stage map"},
        {"car west of the map", with([](SGameState& s) { s.carpos.X = -5.0f; }), "the car's position -5, 200 is off the stage map"},
        {"car south of the map", with([](SGameState& s) { s.carpos.Z = 20000.0f; }), "the car's position 100, 20000 is off the stage map"},
        {"rotation NaN", with([](SGameState& s) { s.carrot.Y = NAN; }), "the car's position or rotation is not a number"},
        {"tyre pressure above its range", with([](SGameState& s) { s.car_pressure_multi = 1.5f; }), "a car set-up value 1.5 is outside 0 to 1"},
        {"spring below its range", with([](SGameState& s) { s.car_ss_multi = -0.1f; }), "a car set-up value -0.1 is outside 0 to 1"},
        {"damper NaN", with([](SGameState& s) { s.car_sd_multi = NAN; }), "is outside 0 to 1"},
        {"suspension length 1e30", with([](SGameState& s) { s.car_sl_multi = 1e30f; }), "a car set-up value 1e+30 is outside 0 to 1"},
        {"one checkpoint of two", with([](SGameState& s) { s.cpTime.erase(1); s.cpTimed.erase(1); }), "it has 1 checkpoints, the stage 2"},
        {"three checkpoints of two", with([](SGameState& s) { s.cpTime.push_back(1); s.cpTimed.push_back(0); }), "it has 3 checkpoints, the stage 2"},
        {"more checkpoints left than the stage has", with([](SGameState& s) { s.cps = 3; }), "3 checkpoints left of 2"},
        {"checkpoints left negative", with([](SGameState& s) { s.cps = -1; }), "-1 checkpoints left of 2"},
        {"starter at NaN", with([](SGameState&) {}, starterLine("nan 2.000000 3.000000")), "starter 0 has a position or route distance that is not a number"},
        {"starter at infinity", with([](SGameState&) {}, starterLine("1.000000 inf 3.000000")), "starter 0 has a position or route distance that is not a number"},
        {"starter off the map", with([](SGameState&) {}, starterLine("1e30 2.000000 3.000000")), "starter 0 stands off the stage map"},
        {"route distance NaN", with([](SGameState&) {}, starterLine("1.000000 2.000000 nan")), "starter 0 has a position or route distance that is not a number"},
        // Spellings of numbers that the line scanner takes, met while fuzzing the loader.
        {"car at -nan", [&] {
             std::string t = good + block;
             // carpos is the first line, so everything up to the first line break is replaced. Y
             // and Z stay valid and X alone is at fault.
             t.replace(0, t.find('\n'), "carpos: -nan 5.0 200.0");
             return t;
         }(), "the car's position or rotation is not a number"},
        {"car at a hexadecimal 2^40", [&] {
             std::string t = good + block;
             // 0x1p40 is 1099511627776, a finite number: it passes the number check and has to be
             // caught by the map check.
             t.replace(0, t.find('\n'), "carpos: 0x1p40 5.0 200.0");
             return t;
         }(), "is off the stage map"},
        {"tyre pressure INFINITY", [&] {
             std::string t = good + block;
             const size_t at = t.find("car_pressure_multi: ");
             // The second search starts at the label and so finds the end of that same line; the
             // line break stays. The scanner accepts the word as an infinite value, which the
             // range check then refuses and prints as inf.
             t.replace(at, t.find('\n', at) - at, "car_pressure_multi: INFINITY");
             return t;
         }(), "a car set-up value inf is outside 0 to 1"},
        {"a competitor twice", with([](SGameState&) {},
                                    "current_time: 50\nstarters: 2\n"
                                    "starter[0]: 7 0 0 0 0 0 10 0 3 1.0 2.0 3.0\n"
                                    "starter[1]: 7 0 0 0 0 0 10 0 3 1.0 2.0 3.0\n"), "competitor 7 starts twice"},
    };
    // The fixture is not rebuilt between cases, so every refusal has to leave the race fit for the
    // next load.
    for (const auto& c : refusals)
    {
        const std::string path = Write("load_refusal.txt", c.text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadGame(path.c_str())) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        // A search backwards from position 0 can match only at the very start, so this tests how
        // the line begins.
        EXPECT_EQ(out.rfind(refused + ": ", 0), 0u) << c.what << ": " << out;
        EXPECT_NE(out.find(c.reason), std::string::npos) << c.what << ": " << out;
        // One line break means one reason: a refusal must stop at its first failed check and not
        // report others after it.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        ExpectRunningRaceKept();
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadGame("/nonexistent/save1.txt"));
    // A file that cannot be opened has its own message, without the refusal wording of the loop.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("savegame file unable to open: /nonexistent/save1.txt"),
              std::string::npos);
    ExpectRunningRaceKept();
}

// Having nothing to save counts as success: the result is true although the directory does not
// exist and no file could be opened there.
TEST(SaveGame, NothingToSaveWithoutAStage)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(SaveGame("/nonexistent/dir/save.txt"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("There is nothing to save into the save game."),
              std::string::npos);
}
}  // namespace
