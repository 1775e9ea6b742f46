// The competitors file and the stage list readers, good and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "race/competitors.h"
#include "race/gameplay.h"

using namespace irr;

namespace
{
// The readers take an open stream, so the text goes through an anonymous temporary file, which
// disappears when the caller closes it.
FILE* FromText(const std::string& text)
{
    FILE* f = std::tmpfile();
    // Writing by size rather than as a C string keeps any byte the text may hold, such as the
    // control bytes of the garbage case.
    std::fwrite(text.data(), 1, text.size(), f);
    // The write leaves the position at the end; without the rewind a reader would find no text at
    // all.
    std::rewind(f);
    return f;
}

std::string Long(size_t n) { return std::string(n, 'x'); }

struct CompetitorCase
{
    // Goes into the failure messages, since the generated test names carry just an index.
    const char* what;
    std::string text;
    // Entrants that must be kept: those complete before the first bad record.
    u32 count;
    const char* line = "";  //!< console output: none for a whole file
};

// Records count from 1, so CUT_2 goes with one entrant kept and CUT_1 with none. The file name in
// both is the one that the test hands to the reader.
const char* const CUT_2 = "competitor file car.txt: record 2 cut short, reading stops there\n";
const char* const CUT_1 = "competitor file car.txt: record 1 cut short, reading stops there\n";

class CompetitorsFile : public ::testing::TestWithParam<CompetitorCase>
{
};

TEST_P(CompetitorsFile, ReadsTheEntrantsBeforeTheFirstBadLine)
{
    // The array holds raw pointers and does not free them, so the loop below deletes each entrant.
    core::array<SCompetitor*> out;
    FILE* f = FromText(GetParam().text);
    ::testing::internal::CaptureStdout();
    ReadCompetitorsFrom(f, out, "car.txt");
    // The whole output is compared, so a good file must print nothing and a bad one exactly its
    // single line.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().line) << GetParam().what;
    std::fclose(f);
    EXPECT_EQ(out.size(), GetParam().count) << GetParam().what;
    for (u32 i = 0; i < out.size(); ++i)
    {
        EXPECT_TRUE(out[i]->aiControlled);
        // The name has to end within 256 characters. The 300 character name is not shortened to
        // fit: its record is dropped, and the entrant before it stays.
        EXPECT_LT(std::string(out[i]->name).size(), 256u);
        delete out[i];
    }
}

// A record is seven fields separated by any white space, not a line: Anna's record spread over
// three lines still counts as 1, and trailing blank lines do not start a cut record. Vehicle type
// 99 is accepted here, as the reader checks that it is a number and not that such a type exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompetitorsFile,
    ::testing::Values(CompetitorCase{"empty", "", 0},
                      CompetitorCase{"two lines", "7 Anna X Y Team 2 95\n8 Bo X Y T 0 80\n", 2},
                      CompetitorCase{"fields across lines", "7 Anna\nX Y Team\n2 95\n", 1},
                      CompetitorCase{"blank lines at the end", "7 Anna X Y Team 2 95\n\n \n", 1},
                      CompetitorCase{"short last line", "7 Anna X Y Team 2 95\n8 Bo X Y\n", 1, CUT_2},
                      CompetitorCase{"non-numeric strength", "7 Anna X Y Team 2 strong\n", 0, CUT_1},
                      CompetitorCase{"garbage", "\x01\x02 zz 9\n", 0, CUT_1},
                      CompetitorCase{"over-long name ends the list",
                                     "7 Anna X Y Team 2 95\n8 " + Long(300) + " X Y T 0 80\n", 1, CUT_2},
                      CompetitorCase{"unknown vehicle type kept", "9 Cy X Y T 99 70\n", 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Competitors, FieldsOfALine)
{
    core::array<SCompetitor*> out;
    FILE* f = FromText("7 Anna X Y Team 2 95\n");
    // Without the third argument the reader falls back on a default for the name used in its
    // messages.
    ReadCompetitorsFrom(f, out);
    std::fclose(f);
    ASSERT_EQ(out.size(), 1u);
    const SCompetitor* c = out[0];
    EXPECT_EQ(c->num, 7);
    EXPECT_STREQ(c->name, "Anna");
    EXPECT_STREQ(c->secondText, "X");
    EXPECT_STREQ(c->thirdText, "Y");
    EXPECT_STREQ(c->teamName, "Team");
    EXPECT_EQ(c->vehicleType, 2);
    EXPECT_EQ(c->strength, 95);
    // A new entrant starts without times or penalties; one sum covers the four fields.
    EXPECT_EQ(c->lastStageTime + c->overallTime + c->stagePenalty + c->totalPenalty, 0u);
    EXPECT_TRUE(c->GetName() == L"Anna");
    delete c;
}

TEST(Competitors, MissingFileAndSecondReadLeaveTheListsAlone)
{
    // The two lists are globals that other tests of the same program may have filled, so both are
    // emptied before anything is counted.
    ReleaseCompetitors();
    overallStandings.clear();
    ReadCompetitors("/nonexistent/car.txt");
    EXPECT_TRUE(competitors.empty());
    EXPECT_TRUE(overallStandings.empty());

    const std::string path = ::testing::TempDir() + "car_test.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("1 A B C D 0 100\n2 E F G H 1 90\n", f);
    std::fclose(f);
    ReadCompetitors(path.c_str());
    ASSERT_EQ(competitors.size(), 2u);
    EXPECT_EQ(overallStandings.size(), 2u);
    // With the list already filled, a second read adds nothing: the count stays 2 instead of
    // becoming 4.
    ReadCompetitors(path.c_str());
    EXPECT_EQ(competitors.size(), 2u);
    ReleaseCompetitors();
    overallStandings.clear();
    EXPECT_TRUE(competitors.empty());
}

TEST(Competitors, EmptyNameGivesEmptyWideString)
{
    SCompetitor c(1, "", "", "", "", 0, 100, false);
    EXPECT_TRUE(c.GetName().empty());
    // Null texts are accepted by the constructor and end up as empty strings.
    SCompetitor nullTexts(1, nullptr, nullptr, nullptr, nullptr, 0, 100, false);
    EXPECT_STREQ(nullTexts.teamName, "");
}

struct StageCase
{
    const char* what;
    std::string text;
    int count;
    // A std::string, unlike in CompetitorCase, because StageCut builds its text at run time and a
    // plain pointer to it would dangle.
    std::string line = "";  //!< console output: none for a whole list
};

std::string StageCut(int stage)
{
    return "stage list gameplay.txt: stage " + std::to_string(stage) + " cut short, reading stops there\n";
}

class StageListFile : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(StageListFile, ReadsCompleteRecords)
{
    // Left without values on purpose of the check: the reader has to set every entry, the unused
    // ones to null, because the loop below tests and deletes all MAX_STAGES of them.
    SStage* out[MAX_STAGES];
    FILE* f = FromText(GetParam().text);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ReadStageListFrom(f, out, "gameplay.txt"), GetParam().count) << GetParam().what;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().line) << GetParam().what;
    std::fclose(f);
    for (int i = 0; i < MAX_STAGES; ++i)
    {
        // Complete records fill the table from the front without gaps, so entry i is set exactly
        // when i is below the count.
        EXPECT_EQ(out[i] != nullptr, i < GetParam().count);
        if (out[i])
            EXPECT_LT(std::string(out[i]->text).size(), 1024u);
        delete out[i];
    }
}

// Records(2) gives "s0.txt 10 word EOM" and "s1.txt 10 word EOM", one to a line.
std::string Records(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "s" + std::to_string(i) + ".txt 10 word EOM\n";
    return s;
}

// A text without EOM still counts as a stage, with a console line, while a lacking or unreadable
// number ends the list. The 28th record is dropped without a word.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageListFile,
    ::testing::Values(StageCase{"empty", "", 0}, StageCase{"one", "a.txt 600 Hello NL world EOM", 1},
                      StageCase{"blank lines at the end", "a.txt 600 Hello EOM\n\n \n", 1},
                      StageCase{"no EOM at the end", "a.txt 600 Hello world", 1,
                                "stage list gameplay.txt: the text of stage 1 has no EOM, it runs to the file's end\n"},
                      StageCase{"path only", "a.txt", 0, StageCut(1)},
                      StageCase{"number missing", "a.txt 600 x EOM b.txt nine x EOM", 1, StageCut(2)},
                      StageCase{"27 records", Records(27), 27},
                      StageCase{"28th ignored", Records(28), 27},
                      StageCase{"over-long path", Long(400) + " 10 x EOM", 0, StageCut(1)},
                      StageCase{"over-long text", "a.txt 10 " + [] {
                          // 200 words of 200 letters and a space make 40200 characters. The stored
                          // text stays below 1024, yet reading goes on to EOM, so b.txt is still
                          // found and the count is 2.
                          std::string t;
                          for (int i = 0; i < 200; ++i)
                              t += Long(200) + " ";
                          return t;
                      }() + "EOM b.txt 5 y EOM", 2}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StageList, TextJoinAndRunningTotal)
{
    SStage* out[MAX_STAGES];
    FILE* f = FromText("a.txt\n600\nHello NL world EOM\nb.txt 900 EOMx EOM\n");
    ASSERT_EQ(ReadStageListFrom(f, out), 2);
    std::fclose(f);
    EXPECT_STREQ(out[0]->path, "a.txt");
    EXPECT_EQ(out[0]->aiStageTime, 600u);
    EXPECT_EQ(out[0]->stageTime, 600u);
    // Each word is stored with a space after it and NL becomes a bare line break, hence the space
    // before the break and at the end.
    EXPECT_STREQ(out[0]->text, "Hello \nworld ");
    // stageTime runs on from stage to stage: 600 + 900 = 1500.
    EXPECT_EQ(out[1]->stageTime, 1500u);
    // Only the whole word EOM ends a text; EOMx is an ordinary word.
    EXPECT_STREQ(out[1]->text, "EOMx ");
    for (auto* s : out)
        delete s;
}

TEST(StageList, MissingFileLeavesAnEmptyTableAndStartDoesNothing)
{
    ReadStageList("/nonexistent/gameplay.txt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(stages.size(), static_cast<u32>(MAX_STAGES));
    for (u32 i = 0; i < stages.size(); ++i)
        EXPECT_EQ(stages[i], nullptr);
    // Set beforehand, so that the check below shows that neither call began loading.
    stageLoading = 0;
    // Stage 0 is an empty entry here, and 40 lies beyond the 27 records the list reader takes;
    // both calls must return without a world.
    StartStage(0, nullptr);
    StartStage(40, nullptr);
    EXPECT_EQ(stageLoading, 0);
    EXPECT_EQ(bigWorld, nullptr);
    ReleaseGameplay();
}
}  // namespace
