// Feeds arbitrary bytes to the best-run reader as the run of stage 1 with a four-tyre vehicle on
// a stage of two checkpoints. What it keeps must write out and read back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "race/best_run.h"

namespace
{
std::string Text(const CBestRun& run)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    if (!f || !WriteBestRun(f, run))
        __builtin_trap();
    std::fclose(f);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    SBestRunKey key;
    key.stage = 1;
    key.vehicle = "Rally_Car";
    key.tyres = 4;
    key.checkpoints = 2;
    CBestRun run;
    const bool ok = ReadBestRun(f, "fuzz", key, run);
    std::fclose(f);
    if (!ok)
        return 0;
    // Every pose of the run can be drawn.
    for (irr::u32 ms = 0; ms <= run.SampleCount() * BEST_RUN_STEP_MS; ms += 37)
        run.PoseAt(ms);
    const std::string once = Text(run);
    FILE* again = fmemopen(const_cast<char*>(once.data()), once.size(), "rb");
    CBestRun back;
    if (!again || !ReadBestRun(again, "fuzz again", key, back))
        __builtin_trap();  // the writer's own text is refused
    std::fclose(again);
    if (Text(back) != once)
        __builtin_trap();  // the written file does not read back to itself
    return 0;
}
