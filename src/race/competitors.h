// The entrants of the event: the computer-driven rivals of the competitors file and the player.
//
// `competitors` owns the rivals' records in file order; the game shell makes `playerCompetitor`
// itself and frees both at shutdown. The stage flow, the race engine, the standings and the
// saved games read and write the times, which outlive the stages. The competitors file holds one
// entrant a line: "num name secondText thirdText teamName vehicleType strength", any blanks or
// line ends between the fields, words of at most 255 characters.
#pragma once

#include <irrlicht.h>

#include <cstdio>

//! One entrant of the event.
struct SCompetitor
{
    SCompetitor(int num, const char* name, const char* secondText, const char* thirdText,
                const char* teamName, int vehicleType, int strength, bool aiControlled);

    //! The texts as wide strings, one wide character per byte (signed char).
    irr::core::stringw GetName() const;
    irr::core::stringw GetSecondText() const;
    irr::core::stringw GetThirdText() const;
    irr::core::stringw GetTeamName() const;

    int num = 0;               //!< competitor number; the player has 444
    char name[256] = {};
    char secondText[256] = {};
    char thirdText[256] = {};  //!< also in brackets after the name on a rival's label
    char teamName[256] = {};
    int vehicleType = 0;       //!< vehicle type index of the entrant's car
    int strength = 0;          //!< percent; scales a rival's simulated speed
    bool aiControlled = false;
    irr::u32 lastStageTime = 0;  //!< seconds of the last finished stage, penalties included
    irr::u32 overallTime = 0;    //!< seconds: sum of the finished stage times
    irr::u32 stagePenalty = 0;   //!< seconds: a rival's penalty of the current stage
    irr::u32 totalPenalty = 0;   //!< seconds: sum of a rival's stage penalties
};

//! Player's competitor number.
constexpr int PLAYER_COMPETITOR_NUM = 444;

extern irr::core::array<SCompetitor*> competitors;       //!< rivals in file order (owned)
extern irr::core::array<SCompetitor*> overallStandings;  //!< overall classification (not owned)
extern SCompetitor* playerCompetitor;

//! Reads the competitors file into `competitors` and copies the pointers into
//! `overallStandings`; an unreadable file leaves both as they were.
void ReadCompetitors(const char* path);
//! Reads entrants from an open stream to its end or to a line that does not give all seven
//! fields; such a line prints a console line that names path.
void ReadCompetitorsFrom(FILE* file, irr::core::array<SCompetitor*>& out, const char* path = "");

//! The first entrant of `list` with competitor number `num` (null entries passed over); null
//! when there is none.
SCompetitor* FindCompetitor(const irr::core::array<SCompetitor*>& list, int num);
//! The entrant of the event with number `num`: a rival of `competitors` or `playerCompetitor`.
SCompetitor* FindEntrant(int num);

//! Deletes every record of `competitors` and empties the array.
void ReleaseCompetitors();
