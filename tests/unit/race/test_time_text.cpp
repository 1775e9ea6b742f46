/*
 * Checks the text AddTimeToString writes for a count of seconds, from zero up to the largest u32,
 * and that it appends to the string it is given.
 */
#include <gtest/gtest.h>

#include "race/lists/time_text.h"

using namespace irr;

TEST(AddTimeToString, FormatsMinutesSecondsAndHours)
{
    // Hours appear from 3600 s on and are not padded; 4294967295 s is 1193046 h, 28 min and 15 s.
    const struct
    {
        u32 seconds;
        const wchar_t* text;
    } cases[] = {
        {0, L"00:00"},       {59, L"00:59"},       {60, L"01:00"},      {605, L"10:05"},
        {3599, L"59:59"},    {3600, L"1:00:00"},   {3661, L"1:01:01"},  {36000, L"10:00:00"},
        {4294967295u, L"1193046:28:15"},
    };
    for (const auto& c : cases)
    {
        core::stringw text;
        AddTimeToString(text, c.seconds);
        EXPECT_EQ(core::stringw(c.text), text) << c.seconds;
    }
}

TEST(AddTimeToString, AppendsToExistingText)
{
    core::stringw text(L"Your time is ");
    AddTimeToString(text, 125);
    EXPECT_EQ(core::stringw(L"Your time is 02:05"), text);
}
