// Feeds arbitrary bytes to the stage list reader: at most 27 records, texts within their fields,
// running totals of the AI stage times.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "race/gameplay.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    SStage* out[MAX_STAGES];
    const int n = ReadStageListFrom(f, out);
    std::fclose(f);
    if (n < 0 || n > MAX_STAGES)
        std::abort();
    irr::u32 total = 0;
    for (int i = 0; i < MAX_STAGES; ++i)
    {
        if ((out[i] != nullptr) != (i < n))
            std::abort();
        if (!out[i])
            continue;
        total += out[i]->aiStageTime;
        if (strnlen(out[i]->path, 256) > 255 || strnlen(out[i]->text, 1024) > 1023 ||
            out[i]->stageTime != total)
            std::abort();
        delete out[i];
    }
    return 0;
}
