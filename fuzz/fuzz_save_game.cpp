// Feeds arbitrary bytes to the saved-game readers (the game lines, then the race-engine block):
// counts are bounded before anything is allocated, and a record that reads writes back and
// reads again to the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "race/RaceEngine.h"
#include "race/gameplay.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    SGameState state;
    int flag = 0;
    const bool lines = ReadGameStateLines(f, "fuzz", state, flag);
    SRaceEngineBlock block;
    if (lines && flag == 1)
        (void)ReadRaceEngineBlock(f, block);
    std::fclose(f);
    if (!lines)
        return 0;
    if (state.cpTime.size() != state.cpTimed.size())
        std::abort();

    FILE* g = std::tmpfile();
    if (!g)
        return 0;
    int ret = 0;
    if (WriteGameStateLines(g, state, irr::core::vector3df(0, 0, 0), ret))
    {
        std::fputs("race_engine: 0\n", g);
        std::rewind(g);
        SGameState again;
        int flag2 = 1;
        if (!ReadGameStateLines(g, "again", again, flag2) || flag2 != 0 ||
            again.cpTime.size() != state.cpTime.size() || again.current_stage != state.current_stage ||
            again.car_type != state.car_type)
            std::abort();
    }
    std::fclose(g);
    return 0;
}
