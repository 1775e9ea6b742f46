// Feeds arbitrary bytes to the saved-game loader's reading and checking (ReadSavedGame), with
// the sample stage list, the sample competitors and the maps of the sample stages loaded, as
// LoadGame checks a file before it touches the running race. Counts are bounded before anything
// is allocated; a file that passes holds only finite numbers, a car and starters on the stage
// map and set-up values within 0 to 1; and a file that passes, written back with the game's own
// line formats, reads and passes again.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

#include "race/RaceEngine.h"
#include "race/competitors.h"
#include "race/gameplay.h"
#include "fuzz_input.h"

namespace
{
SStageExtent extents[MAX_STAGES];

bool Within(float v, float low, float high)
{
    return std::isfinite(v) && v >= low && v <= high;
}

void Check(const SGameState& s, const SRaceEngineBlock& b)
{
    const SStageExtent& e = extents[s.current_stage];
    if (!Within(s.carpos.X, 0, e.width) || !Within(s.carpos.Z, 0, e.depth) || !std::isfinite(s.carpos.Y) ||
        !std::isfinite(s.carrot.X) || !std::isfinite(s.carrot.Y) || !std::isfinite(s.carrot.Z))
        std::abort();
    for (float m : {s.car_pressure_multi, s.car_ss_multi, s.car_sd_multi, s.car_sl_multi})
        if (!Within(m, 0, 1))
            std::abort();
    if (s.cpTime.size() != e.checkpoints || s.cpTimed.size() != e.checkpoints)
        std::abort();
    for (irr::u32 i = 0; i < b.starters.size(); ++i)
        if (!Within(b.starters[i].posX, 0, e.width) || !Within(b.starters[i].posZ, 0, e.depth) ||
            !std::isfinite(b.starters[i].routeDistance))
            std::abort();
}
}  // namespace

void ReleaseLists()
{
    ReleaseGameplay();
    ClearStandings();
    ReleaseCompetitors();
    delete playerCompetitor;
    playerCompetitor = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (chdir(MARONT_SOURCE_DIR) != 0)
        std::abort();
    std::freopen("/dev/null", "w", stdout);  // the loader's console lines
    ReadStageList("data/gameplay/gameplay.txt", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ReadCompetitors("data/competitors/car.txt");
    playerCompetitor = new SCompetitor(444, "Me", "", "-", "Team", 0, 100, false);
    std::atexit(ReleaseLists);  // before the lists' own destructors
    for (int i = 0; i < MAX_STAGES; ++i)
        if (stages[i] && !ReadStageExtent(stages[i]->path, extents[i]))
            std::abort();  // the sample stages must read
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    SGameState state;
    SRaceEngineBlock block;
    const bool ok = ReadSavedGame(f, "fuzz", state, block, extents);
    std::fclose(f);
    if (!ok)
        return 0;
    Check(state, block);

    // Written back as SaveGame writes it (the lift taken off, as the car's own height) and read again.
    FILE* g = std::tmpfile();
    if (!g)
        return 0;
    SGameState out = state;
    out.carpos.Y -= 1.7f;
    int ret = 0;
    if (!WriteGameStateLines(g, out, irr::core::vector3df(0, 0, 0), ret))
        std::abort();
    std::fprintf(g, "race_engine: 1\ncurrent_time: %u\nstarters: %d\n", block.currentTime,
                 static_cast<int>(block.starters.size()));
    for (irr::u32 i = 0; i < block.starters.size(); ++i)
    {
        const SStarterRecord& r = block.starters[i];
        std::fprintf(g, "starter[%d]: %d %u %u %u %u %u %u %u %d %f %f %f\n", static_cast<int>(i), r.num,
                     r.lastStageTime, r.stagePenalty, r.overallTime, r.totalPenalty, r.countdown,
                     r.startTime, r.runTime, r.progress, r.posX, r.posZ, r.routeDistance);
    }
    std::rewind(g);
    SGameState again;
    SRaceEngineBlock againBlock;
    if (!ReadSavedGame(g, "again", again, againBlock, extents) || again.current_stage != state.current_stage ||
        again.car_type != state.car_type || againBlock.starters.size() != block.starters.size())
        std::abort();
    std::fclose(g);
    return 0;
}
