// Best runs: recording and interpolation, the tyres' poses, the file's round trip, the files
// that are refused, and which finish replaces the kept run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "race/best_run.h"

using namespace irr;

namespace
{
// The defaults match DrivenRun and Car, so a file written from that run is accepted when it is
// read with the same key. The refusal tests keep this key and change the file.
SBestRunKey Key(u32 tyres = 2)
{
    SBestRunKey k;
    k.stage = 1;
    k.vehicle = "Rally_Car";
    k.tyres = tyres;
    k.checkpoints = 2;
    return k;
}

core::matrix4 Pose(const core::vector3df& p, const core::vector3df& degrees)
{
    core::matrix4 m;
    m.setRotationDegrees(degrees);
    m.setTranslation(p);
    return m;
}

//! The car at p, its tyres standing at (+-1, 0.5, 0.8) under it, all attached.
SCarSnapshot Car(const core::vector3df& p, float yaw = 0.0f, u32 tyres = 2)
{
    // A tyre's pose is first given relative to the car, then multiplied by the car's matrix,
    // because the snapshot holds world poses. Even tyres stand at x = 1, odd ones at -1; with six,
    // three share each place.
    SCarSnapshot s;
    s.car = Pose(p, core::vector3df(0, yaw, 0));
    for (u32 t = 0; t < tyres; ++t)
    {
        s.tyres.push_back(s.car * Pose(core::vector3df(t % 2 ? -1.0f : 1.0f, 0.5f, 0.8f), core::vector3df()));
        s.tyreRotations.push_back(core::matrix4());
        s.attached.push_back(true);
    }
    return s;
}

// The heading in degrees, found by turning the x axis and measuring where it points. An axis
// turned to (0, 0, -1) gives -atan2(-1, 0), which is 90.
float Yaw(const core::quaternion& q)
{
    core::vector3df e;
    q.toEuler(e);
    core::matrix4 m;
    m.setRotationRadians(e);
    core::vector3df x(1, 0, 0);
    m.rotateVect(x);
    return -std::atan2(x.Z, x.X) * core::RADTODEG;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Text(const CBestRun& run)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    EXPECT_TRUE(WriteBestRun(f, run));
    // buffer and size are settled only once the stream is flushed or closed, so the string is
    // built after this. The memory then belongs to the caller, hence the free.
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

//! Reads the text as a file named "run.txt"; the console output in `console`.
bool Read(const std::string& text, const SBestRunKey& key, CBestRun& out, std::string& console)
{
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (text.empty())
        f = std::tmpfile();
    ::testing::internal::CaptureStdout();
    const bool ok = ReadBestRun(f, "run.txt", key, out);
    std::fflush(stdout);
    console = ::testing::internal::GetCapturedStdout();
    std::fclose(f);
    return ok;
}

//! A run of 2 s driving along x at 10 per second with a reset to x = 50 at 1.5 s.
CBestRun DrivenRun()
{
    CRunRecorder r;
    r.Begin(Key());
    for (u32 ms = 0; ms <= 2000; ms += 100)
    {
        const bool reset = ms == 1500;
        // Just before the reset x is 1400 * 0.01 = 14; at 1500 ms it is 50 and by 2000 ms 55.
        const float x = ms < 1500 ? ms * 0.01f : 50.0f + (ms - 1500) * 0.01f;
        r.Record(ms, Car(core::vector3df(1000.0f + x, 30.0f, 2000.0f), ms * 0.01f), reset);
    }
    CBestRun run = r.Run();
    // The run gets its finish and checkpoint times here, in seconds. They must fit together for
    // the reader: the samples end at 2 s, within the time of 3, and neither checkpoint lies past
    // it.
    run.time = 3;
    run.checkpoints = {1, 2};
    return run;
}
}  // namespace

TEST(BestRun, InterpolatesBetweenSamplesAndShowsAJumpAsItHappened)
{
    const CBestRun run = DrivenRun();
    ASSERT_EQ(21u, run.SampleCount());
    // Half way between the samples of 0.5 s (x 5) and 0.6 s (x 6), the heading half way too.
    const SRunPose mid = run.PoseAt(550);
    EXPECT_NEAR(1005.5f, mid.position.X, 0.01f);
    EXPECT_NEAR(30.0f, mid.position.Y, 0.01f);
    EXPECT_NEAR(5.5f, std::fabs(Yaw(mid.rotation)), 0.05f);
    // The reset at 1.5 s: the ghost stays at x 14 until then, not sliding towards 50.
    EXPECT_NEAR(1014.0f, run.PoseAt(1450).position.X, 0.01f);
    EXPECT_NEAR(1014.0f, run.PoseAt(1499).position.X, 0.01f);
    EXPECT_NEAR(1050.0f, run.PoseAt(1500).position.X, 0.01f);
    EXPECT_NEAR(1050.5f, run.PoseAt(1550).position.X, 0.01f);
    // Before the start at the first sample, after the finish at the last.
    EXPECT_NEAR(1000.0f, run.PoseAt(0).position.X, 0.01f);
    EXPECT_NEAR(1055.0f, run.PoseAt(60000).position.X, 0.01f);
}

TEST(BestRun, RecordsEveryStepDueAndOnlyARunFromTheStart)
{
    CRunRecorder r;
    r.Begin(Key());
    // Samples stand 100 ms apart and those due by now are filled in: 437 ms gives the ones at 0,
    // 100, 200, 300 and 400.
    r.Record(437, Car(core::vector3df(1, 2, 3)), false);  // the clock starts part way into a second
    EXPECT_EQ(5u, r.Run().SampleCount());
    r.Record(480, Car(core::vector3df(2, 2, 3)), false);
    EXPECT_EQ(5u, r.Run().SampleCount());
    // The samples at 500, 600 and 700 fall due together. The reset marks the first of them, number
    // 5, as the jump; number 6 goes on from there without one.
    r.Record(720, Car(core::vector3df(4, 2, 3)), true);  // a slow frame and a reset
    EXPECT_EQ(8u, r.Run().SampleCount());
    EXPECT_TRUE(r.Run().IsJump(5));
    EXPECT_FALSE(r.Run().IsJump(6));
    EXPECT_TRUE(r.Complete());

    CRunRecorder resumed;
    resumed.Begin(Key());
    // A first call at 61 s comes too late to stand for the start, so nothing is recorded and the
    // run doesn't count as complete.
    resumed.Record(61000, Car(core::vector3df(1, 2, 3)), false);  // a saved game goes on mid-stage
    EXPECT_FALSE(resumed.Complete());
    EXPECT_EQ(0u, resumed.Run().SampleCount());
}

TEST(BestRun, TyresKeepTheirDropAndSteerAndRollTheRightWay)
{
    // A tyre as the car's joint poses it: turned about its axle, the axle steered about the car's
    // up axis, dropped below its point, then the mesh's own fixed rotation.
    const core::vector3df base(1.2f, 0.7f, -0.7f);
    core::matrix4 meshTurn;
    meshTurn.setRotationDegrees(core::vector3df(0, 90, 0));
    SRunTyrePose steered;
    steered.drop = 0.1f;
    steered.steer = 12.0f;
    SCarSnapshot s = Car(core::vector3df(500, 20, 700), 33.0f, 1);
    SRunTyrePose rest;
    // The sample at 0 shows the tyre at rest and the one at 100 ms shows it dropped by 0.1 and
    // steered by 12 degrees. The recorder sees finished world matrices, so it must take out the
    // car's pose, the mesh's turn and the roll to find those two numbers again.
    s.tyres[0] = s.car * ComposeTyre(rest, base, 0, meshTurn, 0.7f);
    s.tyreRotations[0] = meshTurn;
    CRunRecorder r;
    r.Begin(Key(1));
    r.Record(0, s, false);
    s.tyres[0] = s.car * ComposeTyre(steered, base, 0, meshTurn, 2.1f);
    r.Record(100, s, false);
    const CBestRun& run = r.Run();
    EXPECT_NEAR(base.Y, run.tyreBase[0].Y, 1e-4f);
    EXPECT_EQ(0, run.tyreHeading[0]);
    const SRunPose p = run.PoseAt(100);
    EXPECT_NEAR(0.1f, p.tyres[0].drop, 0.011f);
    EXPECT_NEAR(12.0f, p.tyres[0].steer, 0.5f);
    // Roll is handed to ComposeTyre apart from the recorded pose, here the same 2.1 as in the
    // snapshot, so the two matrices can be compared entry by entry.
    const core::matrix4 drawn = ComposeTyre(p.tyres[0], run.tyreBase[0], 0, meshTurn, 2.1f);
    core::matrix4 local;
    s.car.getInverse(local);
    local = local * s.tyres[0];
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(local[i], drawn[i], 0.02f) << i;

    // Rolling forward a little: the point of the tyre on the ground stays where it is.
    const float radius = 0.4f;
    const core::vector3df move(0.01f, 0, 0);
    // Over 0.01 with a radius of 0.4 the tyre must turn by 0.01 / 0.4 = 0.025 radians. Turned the
    // right way, the ground point moves back about as far as the axle moves on; turned the wrong
    // way it would end about 0.02 off, ten times the limit.
    const float turn = RollAngle(move, TyreAxle(0.0f), radius);
    const core::matrix4 a = ComposeTyre(rest, base, 0, core::matrix4(), 0.0f);
    const core::matrix4 b = ComposeTyre(rest, base + move, 0, core::matrix4(), turn);
    core::vector3df onGround(0, -radius, 0), before = onGround, after = onGround;
    a.transformVect(before);
    b.transformVect(after);
    EXPECT_LT(after.getDistanceFrom(before), 0.002f) << "rolled the wrong way";
}

TEST(BestRun, FileReadsBackTheSameRun)
{
    CBestRun run = DrivenRun();
    // A detached tyre and a move too long for a delta line.
    run.tyreValues[2 * 2 * 20] = BEST_RUN_DETACHED;
    // Samples 19 and 20 are moved alike, so just the step from 18 to 19 is too long. The index is
    // sample * 3 plus the axis, here x; tyreValues has two values per tyre, so 2 * 2 * 20 is the
    // first tyre at the last sample.
    run.pos[3 * 19] += 3000000;
    run.pos[3 * 20] += 3000000;
    const std::string text = Text(run);
    EXPECT_EQ(0u, text.find(std::string(BEST_RUN_FORMAT) + "\n"));
    EXPECT_NE(std::string::npos, text.find("\nj "));
    CBestRun back;
    std::string console;
    ASSERT_TRUE(Read(text, Key(), back, console)) << console;
    EXPECT_EQ("", console);
    EXPECT_EQ(run.pos, back.pos);
    EXPECT_EQ(run.rot, back.rot);
    EXPECT_EQ(run.tyreValues, back.tyreValues);
    EXPECT_EQ(run.jumps, back.jumps);
    EXPECT_EQ(run.time, back.time);
    EXPECT_EQ(run.checkpoints, back.checkpoints);
    for (u32 t = 0; t < 2; ++t)
        EXPECT_TRUE(run.tyreBase[t].equals(back.tyreBase[t], 1e-4f));
    EXPECT_FALSE(back.PoseAt(2000).tyres[0].attached);
    EXPECT_EQ(text, Text(back));
}

TEST(BestRun, ThirtyMinutesStayWellUnderAMegabyte)
{
    // Six tyres (the truck) at 120 km/h, turning and bumping all the way.
    CRunRecorder r;
    r.Begin(Key(6));
    core::vector3df p(100, 50, 100);
    // 1800000 / 100 + 1 = 18001 samples. The limits below therefore leave about 38 bytes a sample
    // in memory and 33 in the file, all six tyres included. A step of 3.3 is what 120 km/h covers
    // in 100 ms.
    for (u32 ms = 0; ms <= 30u * 60u * 1000u; ms += 100)
    {
        const float heading = ms * 0.0005f;
        p += core::vector3df(std::cos(heading * core::DEGTORAD), 0.01f * std::sin(ms * 0.01f),
                             std::sin(heading * core::DEGTORAD)) * 3.3f;
        r.Record(ms, Car(p, heading, 6), false);
    }
    const size_t file = Text(r.Run()).size();
    const size_t memory = r.Run().MemoryBytes();
    std::printf("30 minutes, 6 tyres: %zu bytes in memory, %zu bytes on disk\n", memory, file);
    EXPECT_LT(memory, 700000u);
    EXPECT_LT(file, 600000u);
}

TEST(BestRun, DamagedCutForeignOrNotFiniteFilesAreRefusedWithOneLine)
{
    const std::string good = Text(DrivenRun());
    // Changes one piece of a good file at a time. The search is checked, since a text that no
    // longer occurs would leave the file good and the case would test nothing.
    const auto replace = [&good](const std::string& from, const std::string& to) {
        std::string s = good;
        const size_t at = s.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const size_t firstDelta = good.find("\nd") + 1;
    struct SCase
    {
        const char* what;
        std::string text;
        const char* reason;
    };
    const SCase cases[] = {
        {"empty", "", "it is not a best-run file of this game"},
        {"a saved game", "carpos: 1 2 3\n", "it is not a best-run file of this game"},
        {"a later format", replace("best run 1", "best run 2"), "it is not a best-run file of this game"},
        {"another stage", replace("stage: 1", "stage: 2"), "it is of another stage"},
        {"another vehicle", replace("vehicle: Rally_Car", "vehicle: Desert_Truck"), "it is of another vehicle"},
        {"other tyres", replace("tyres: 2", "tyres: 4"), "its tyres do not match the vehicle"},
        {"other checkpoints", replace("checkpoints: 2 1 2", "checkpoints: 1 1"), "its checkpoints do not match"},
        {"checkpoint past the finish", replace("checkpoints: 2 1 2", "checkpoints: 2 1 9"), "past the finish"},
        {"time not a number", replace("time: 3", "time: x"), "line 4 does not give the time"},
        {"tyre not finite", replace("tyre: 1.0000", "tyre: nan"), "line 7 holds a number that is not finite"},
        {"tyre infinite", replace("tyre: 1.0000", "tyre: inf"), "line 7 holds a number that is not finite"},
        {"tyre far off", replace("tyre: 1.0000", "tyre: 1e30"), "line 7 puts a tyre far off the car"},
        {"no samples", replace("samples: 21", "samples: 0"), "line 9 does not give the samples"},
        {"samples beyond the time", replace("samples: 21", "samples: 500"), "more samples than its time"},
        {"cut in the header", good.substr(0, good.find("tyres:")), "it is cut short"},
        {"cut in the samples", good.substr(0, firstDelta + 30), "it is cut short"},
        {"cut in a line", good.substr(0, firstDelta + 5), "it is cut short"},
        {"no end line", good.substr(0, good.size() - 4), "it is cut short"},
        {"more after the end", good + "d000000000000000\n", "it goes on after its end line"},
        {"a letter outside the alphabet", std::string(good).replace(firstDelta + 3, 1, "*"), "line 11 is not a sample"},
        {"a short delta line", std::string(good).erase(firstDelta + 3, 1), "line 11 is not a sample"},
        {"a rotation out of range", replace("a 100000 3000 200000 0", "a 100000 3000 200000 3600"), "line 10 is not a sample"},
        {"a position past any stage", replace("a 100000 3000", "a 2000000000 3000"), "line 10 is not a sample"},
        {"a first delta line", replace("\na 100000", "\nd"), "line 10 is not a sample"},
        {"an overlong line", replace("vehicle: Rally_Car", "vehicle: " + std::string(2000, 'x')), "line 3 is too long"},
    };
    for (const SCase& c : cases)
    {
        CBestRun out;
        out.time = 77;
        std::string console;
        EXPECT_FALSE(Read(c.text, Key(), out, console)) << c.what;
        EXPECT_EQ(0u, console.find("best run run.txt refused: ")) << c.what << ": " << console;
        EXPECT_NE(std::string::npos, console.find(c.reason)) << c.what << ": " << console;
        EXPECT_EQ(1, std::count(console.begin(), console.end(), '\n')) << c.what << ": " << console;
        EXPECT_EQ(77u, out.time) << c.what << ": a refused file leaves the run as it was";
    }
}

TEST(BestRun, GapTextAndStageClock)
{
    // The first time minus the second, in seconds: 100 - 112 = -12. Hours show up once needed, as
    // 3661 = 3600 + 60 + 1.
    EXPECT_EQ(core::stringw(L"-00:12"), GapText(100, 112));
    EXPECT_EQ(core::stringw(L"+00:05"), GapText(105, 100));
    EXPECT_EQ(core::stringw(L"+00:00"), GapText(100, 100));
    EXPECT_EQ(core::stringw(L"+1:01:01"), GapText(3661, 0));
    // The second on the clock plus the milliseconds since it began: 12 * 1000 + (1000345 - 1000 *
    // 1000) = 12345. The added part is held between 0 and 999, which gives 12999 and 12000 below.
    EXPECT_EQ(12345u, StageClockMs(12, 1000, 1000345));
    EXPECT_EQ(12999u, StageClockMs(12, 1000, 1009000));  // a held clock waits at its second's end
    EXPECT_EQ(12000u, StageClockMs(12, 1000, 999000));
    EXPECT_EQ(std::string("Desert_Truck"), BestRunVehicleName(L"Desert Truck"));
    // Dots and slashes turn into underscores one for one, so a vehicle's name can't lead the path
    // out of its folder.
    EXPECT_EQ(std::string("___etc_x"), BestRunVehicleName(L"../etc/x"));
    EXPECT_EQ(std::string("savegames/best_2_Rally_Car.txt"), BestRunPath(2, "Rally_Car"));
}

TEST(BestRunKeeper, ABetterFinishReplacesTheKeptRunAWorseOneLeavesIt)
{
    const std::string path = ::testing::TempDir() + "savegames/best_1_Rally_Car.txt";
    std::filesystem::remove_all(::testing::TempDir() + "savegames");
    const u32 cps[2] = {100, 200};
    const auto drive = [&path](CBestRunKeeper& k, u32 firstMs) {
        // Begin looks up the kept run at path, so a drive is compared with what the last finish
        // left on disk.
        k.Begin(Key(), path);
        for (u32 ms = firstMs; ms <= firstMs + 500; ms += 100)
            k.Recorder().Record(ms, Car(core::vector3df(ms * 0.01f, 0, 0)), false);
    };
    CBestRunKeeper k;
    drive(k, 0);
    EXPECT_FALSE(k.HasKept());
    EXPECT_EQ(core::stringw(), k.CheckpointText(0, 100));
    EXPECT_NE(-1, k.FinishText(300, cps, 2).find(L"A new best run on this stage!"));
    const std::string first = Slurp(path);
    ASSERT_FALSE(first.empty());

    drive(k, 0);
    ASSERT_TRUE(k.HasKept());
    // The kept run passed checkpoint 1 at 200 s and checkpoint 0 at 100 s, so 188 is 12 ahead and
    // 105 is 5 behind.
    EXPECT_EQ(core::stringw(L"Gap to your best run: -00:12\n"), k.CheckpointText(1, 188));
    EXPECT_EQ(core::stringw(L"Gap to your best run: +00:05\n"), k.CheckpointText(0, 105));
    EXPECT_NE(-1, k.FinishText(300, cps, 2).find(L"Your best run on this stage: 05:00"));
    EXPECT_EQ(first, Slurp(path)) << "an equal time leaves the kept run";
    drive(k, 0);
    k.FinishText(310, cps, 2);
    EXPECT_EQ(first, Slurp(path)) << "a worse time leaves the kept run";

    drive(k, 60000);  // resumed from a saved game mid-stage: driven, not recorded
    // 200 s would beat the kept 300, but a run without its start can't be replayed from the
    // beginning and must not replace it.
    EXPECT_NE(-1, k.FinishText(200, cps, 2).find(L"not kept"));
    EXPECT_EQ(first, Slurp(path));

    drive(k, 0);
    EXPECT_NE(-1, k.FinishText(290, cps, 2).find(L"A new best run on this stage, before 05:00!"));
    EXPECT_NE(first, Slurp(path));
    CBestRun kept;
    ASSERT_TRUE(LoadBestRun(path.c_str(), Key(), kept));
    EXPECT_EQ(290u, kept.time);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // A damaged file counts as none, and the next finish replaces it.
    std::ofstream(path, std::ios::trunc) << "maront best run 1\nstage: 1\n";
    ::testing::internal::CaptureStdout();
    drive(k, 0);
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ("best run " + path + " refused: it is cut short\n", console);
    EXPECT_FALSE(k.HasKept());
    // 400 s is worse than the 290 kept before, and is still written because the damaged file
    // counts as no run.
    k.FinishText(400, cps, 2);
    ASSERT_TRUE(LoadBestRun(path.c_str(), Key(), kept));
    EXPECT_EQ(400u, kept.time);
}
