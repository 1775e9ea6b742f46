/*
 * Turns a whitespace-separated text file into heap records for the rivals, looks entrants up by
 * number and frees the records again. ReadCompetitors opens the file and leaves the parsing to
 * ReadCompetitorsFrom, which stops at the first incomplete record and keeps those before it. The
 * overall standings then get the same pointers, so both arrays share one set of records.
 */
#include "race/competitors.h"

#include <cstring>

#include "shell/base/data_scan.h"

using namespace irr;

core::array<SCompetitor*> competitors;
core::array<SCompetitor*> overallStandings;
SCompetitor* playerCompetitor = nullptr;

static void CopyText(char (&dst)[256], const char* src)
{
    // A null text is stored as an empty one; snprintf cuts a long one to 255 characters and still
    // ends it with a zero.
    std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

static core::stringw Widen(const char* text)
{
    core::stringw out;
    // Bytes from 128 up pass through a negative value: 0xE4 becomes -28, which is 0xFFE4 where
    // wchar_t has 16 bits.
    for (const char* p = text; *p; ++p)
        out.append(static_cast<wchar_t>(static_cast<signed char>(*p)));
    return out;
}

SCompetitor::SCompetitor(int num_, const char* name_, const char* secondText_, const char* thirdText_,
                         const char* teamName_, int vehicleType_, int strength_, bool aiControlled_)
    : num(num_), vehicleType(vehicleType_), strength(strength_), aiControlled(aiControlled_)
{
    CopyText(name, name_);
    CopyText(secondText, secondText_);
    CopyText(thirdText, thirdText_);
    CopyText(teamName, teamName_);
}

core::stringw SCompetitor::GetName() const { return Widen(name); }
core::stringw SCompetitor::GetSecondText() const { return Widen(secondText); }
core::stringw SCompetitor::GetThirdText() const { return Widen(thirdText); }
core::stringw SCompetitor::GetTeamName() const { return Widen(teamName); }

void ReadCompetitorsFrom(FILE* f, core::array<SCompetitor*>& out, const char* path)
{
    // Each word read is bounded to its 255-character field; a longer word is cut there and its
    // rest fails the next numeric field, which ends the list as any garbled line does. The
    // file's end after a whole line ends it without a word.
    for (int record = 1; MoreData(f); ++record)
    {
        int num = 0, type = 0, strength = 0;
        char name[256], second[256], third[256], team[256];
        const int n = std::fscanf(f, "%d %255s %255s %255s %255s %d %d\n", &num, name, second, third,
                                  team, &type, &strength);
        // A 300-character name fills its field with 255, the other 45 land in the second text and
        // each later word moves on by one, so a number is sought in the team name and fscanf
        // returns 5.
        if (n < 7)
        {
            printf("competitor file %s: record %d cut short, reading stops there\n", path, record);
            break;
        }
        out.push_back(new SCompetitor(num, name, second, third, team, type, strength, true));
    }
}

void ReadCompetitors(const char* path)
{
    // Reading appends, so a second load would list the rivals twice.
    if (!competitors.empty())
    {
        printf("no not read competitor file, because of existinf competitors: %s\n", path);
        return;
    }
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("unable to open competitor file: %s\n", path);
        return;
    }
    ReadCompetitorsFrom(f, competitors, path);
    std::fclose(f);
    overallStandings = competitors;
}

SCompetitor* FindCompetitor(const core::array<SCompetitor*>& list, int num)
{
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->num == num)
            return list[i];
    return nullptr;
}

SCompetitor* FindEntrant(int num)
{
    if (SCompetitor* rival = FindCompetitor(competitors, num))
        return rival;
    return playerCompetitor && playerCompetitor->num == num ? playerCompetitor : nullptr;
}

void ReleaseCompetitors()
{
    for (u32 i = 0; i < competitors.size(); ++i)
    {
        delete competitors[i];
        competitors[i] = nullptr;
    }
    competitors.clear();
}
