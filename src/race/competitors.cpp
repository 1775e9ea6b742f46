#include "race/competitors.h"

#include <cstdio>
#include <cstring>

using namespace irr;

core::array<SCompetitor*> competitors;
core::array<SCompetitor*> overallStandings;
SCompetitor* playerCompetitor = nullptr;

static void CopyText(char (&dst)[256], const char* src)
{
    std::snprintf(dst, sizeof dst, "%s", src ? src : "");
}

SCompetitor::SCompetitor(int num_, const char* name_, const char* coName_, const char* nationality_,
                         const char* teamName_, int carType_, int strength_, bool ai_)
    : num(num_), carType(carType_), strength(strength_), ai(ai_)
{
    CopyText(name, name_);
    CopyText(coName, coName_);
    CopyText(nationality, nationality_);
    CopyText(teamName, teamName_);
}

// The competitors file is not read yet: the lists stay empty.
void ReadCompetitors(const char* path)
{
    FILE* f = std::fopen(path, "r");
    if (!f)
    {
        printf("unable to open competitor file: %s\n", path);
        return;
    }
    std::fclose(f);
}

void ReleaseCompetitors()
{
    for (u32 i = 0; i < competitors.size(); ++i)
        delete competitors[i];
    competitors.clear();
}
