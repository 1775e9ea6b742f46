/*
 * Splits seconds into clock parts and appends them to the caller's text: 3725 gives 1:02:05, 125
 * gives 02:05.
 */
#include "race/lists/time_text.h"

#include <cwchar>

using namespace irr;

void AddTimeToString(core::stringw& text, u32 seconds)
{
    const u32 h = seconds / 3600;
    const u32 m = (seconds / 60) % 60;
    const u32 s = seconds % 60;
    wchar_t buffer[32];
    if (h >= 1)
        std::swprintf(buffer, 32, L"%u:%02u:%02u", h, m, s);
    else
        std::swprintf(buffer, 32, L"%02u:%02u", m, s);
    text += buffer;
}
