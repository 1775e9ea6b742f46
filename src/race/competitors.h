// The competitors of the event and the overall standings.
#pragma once

#include <irrlicht.h>

//! One competitor of the event.
struct SCompetitor
{
    SCompetitor(int num, const char* name, const char* coName, const char* nationality,
                const char* teamName, int carType, int strength, bool ai);

    int num = 0;
    char name[256] = {};
    char coName[256] = {};
    char nationality[256] = {};
    char teamName[256] = {};
    int carType = 0;
    int strength = 0;
    bool ai = false;
    irr::u32 lastTime = 0;
    irr::u32 globalTime = 0;
};

extern irr::core::array<SCompetitor*> competitors;
extern irr::core::array<SCompetitor*> overallStandings;
extern SCompetitor* playerCompetitor;

//! Reads the competitors file; an unreadable file leaves the lists empty.
void ReadCompetitors(const char* path);

//! Deletes every competitor record.
void ReleaseCompetitors();
