// Feeds arbitrary bytes to the competitors file reader: every text it keeps must fit its field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "race/competitors.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fuzz_input::Open(data, size);
    if (!f)
        return 0;
    irr::core::array<SCompetitor*> out;
    ReadCompetitorsFrom(f, out);
    std::fclose(f);
    for (irr::u32 i = 0; i < out.size(); ++i)
    {
        const SCompetitor* c = out[i];
        if (!c->aiControlled || strnlen(c->name, 256) > 255 || strnlen(c->secondText, 256) > 255 ||
            strnlen(c->thirdText, 256) > 255 || strnlen(c->teamName, 256) > 255)
            std::abort();
        (void)c->GetName();
        delete c;
    }
    return 0;
}
