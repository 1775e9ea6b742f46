// The race of the current stage: the start list, the race clock and the computer-driven rivals.
//
// \brief One `SStarter` per competitor (the player included) waits in start order; only the
// first starter still waiting counts its start delay down, one race second per per-second step,
// so the starts follow each other at the intervals of StartDelay. A started rival is simulated
// far from the camera: it gains `speedFactor` of route distance per race second along the
// stage's AI route. Within the take radius of the camera (and only in a normal frame) it takes a
// car from the vehicle pool and drives it with a simple steering and speed controller, about ten
// times a second, with time penalties when it gets stuck or damaged. It keeps clear of the other
// cars (the player's and the other driven rivals'): it goes past a car on its way with room or
// waits behind it, and its stuck resets and the take of a car put the car where none stands.
// Beyond the release radius, at its finish, or in the fast-forward and run-down modes it gives
// the car back and goes on by simulation from its route distance. Finishers are kept in
// stage-time order.
//
// StartStage makes the engine and fast-forwards it (mode 0) to the player's start; the frame
// loop updates it in mode 1; EndGame and the standings' "Run Down" run it down (mode 2) and
// rebuild the standings (UpdateStandings), which also give the next stage's start order. There
// is at most one engine, `raceEngine`. Everything runs on the main thread.
#pragma once

#include <irrlicht.h>

#include <cstdio>
#include <string>

#include "race/race_rules.h"

class BigTerrain;
class NewtonRaceCar;
class RaceEngine;
struct OffsetObject;
struct SCompetitor;
struct SRaceEngineBlock;

//! One point of the AI route as the race engine keeps it: absolute x, y, z and the cumulative XZ
//! distance from the first point.
struct SRoutePoint
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float distance = 0.0f;
};

//! The stage's AI route and reference values, copied from the stage world.
struct SRaceRoute
{
    irr::core::array<SRoutePoint> points;
    float length = 0.0f;       //!< aiRouteLength
    irr::u32 stageTime = 0;    //!< aiStageTime, seconds
    float aiSpeed = 60.0f;     //!< km/h reference of the driven rivals
};

//! Copies the route of a stage world (empty for null).
SRaceRoute RouteOfWorld(BigTerrain* world);

//! One competitor's part in the current stage.
struct SStarter
{
    SStarter(irr::scene::ISceneManager* smgr, BigTerrain* bigWorld, RaceEngine* engine,
             SCompetitor* competitor, irr::u32 startDelay, irr::u32 index);
    ~SStarter();
    SStarter(const SStarter&) = delete;
    SStarter& operator=(const SStarter&) = delete;

    //! One step of a started rival; false only when it had already finished.
    bool Drive(irr::u32 second, const irr::core::vector3df& camera, bool normal);
    //! One step along the route; past the last point, the finish.
    void Advance(irr::u32 second, bool normal);
    //! Takes and activates a car from the pool (nothing when none is free).
    void UpdateCar();
    //! Gives the car back and goes on by simulation from the car's position.
    void ReleaseCar();
    //! Recomputes `speedFactor` from the route and the strength.
    void UpdateSpeedFactor();
    //! Ends a rival that can never reach the end (console line); see RACE_STEP_LIMIT.
    void ForceFinish(irr::u32 second);

    BigTerrain* bigWorld = nullptr;
    SCompetitor* competitor = nullptr;
    irr::u32 countdown = 0;
    irr::u32 startTime = 0;
    irr::u32 runTime = 0;       //!< 0 while not finished
    int progress = 0;           //!< index of the next AI point to reach
    float posX = 0.0f, posZ = 0.0f;
    bool hasCar = false;
    NewtonRaceCar* aiCar = nullptr;
    RaceEngine* engine = nullptr;
    irr::u32 stuckCount = 0;
    irr::u32 softResetCount = 0;
    irr::u32 movingCount = 500;
    float pointBonus = 0.0f;
    irr::scene::ITextSceneNode* label = nullptr;
    OffsetObject* labelOffset = nullptr;
    float routeDistance = 0.0f;
    float speedFactor = 0.0f;
    float startBonus = 0.0f;
    float pacedDistance = 0.0f;  //!< route distance the simulated pace gives while a car is driven
    irr::u32 pacedAt = 0;        //!< the engine's update time when pacedDistance was last advanced
    bool unknownTypeReported = false;  //!< the console has been told of a vehicle type that does not exist

private:
    bool DriveCar(irr::u32 second, const irr::core::vector3df& camera, bool normal);
    // The steps of DriveCar.
    //! Counts the next point when the car has reached it (e the distance to the point then
    //! aimed at); false when that was the finish.
    bool ReachPoint(irr::u32 second, bool normal, float& e);
    //! The speed to drive at to keep the simulated pace; `elapsed` the milliseconds it covers.
    float PacedTarget(irr::u32& elapsed);
    //! What the cars on the way ahead call for.
    SAvoidance LookForCars(const irr::core::array<SCarBox>& cars) const;
    //! Counts stuck steps and resets the car (with its penalty) to a place clear of `cars`.
    void HandleStuck(float v, const irr::core::vector3df& p, const irr::core::vector3df& offset,
                     bool waiting, const irr::core::array<SCarBox>& cars);
    //! Repairs a damaged car at once, with its penalty.
    void RepairIfDamaged();
    //! Puts the controls on the car: towards the next point or past a car on the way.
    void Steer(float target, float v, float e, const SAvoidance& avoid);
    void FinishNow(irr::u32 second, bool normal);
};

class RaceEngine
{
public:
    RaceEngine(irr::scene::ISceneManager* smgr, BigTerrain* bigWorld, int stageIndex);
    ~RaceEngine();
    RaceEngine(const RaceEngine&) = delete;
    RaceEngine& operator=(const RaceEngine&) = delete;

    //! One step (mode 0 fast-forward, 1 normal frame, 2 run-down); true when a starter counted
    //! down or moved in a per-second step.
    bool Update(irr::u32 now, const irr::core::vector3df& camera, SCompetitor* player, int mode);
    //! The frame loop's form; the device is not needed.
    bool Update(irr::u32 now, const irr::core::vector3df& camera, SCompetitor* player,
                irr::IrrlichtDevice*, int mode)
    {
        return Update(now, camera, player, mode);
    }
    //! Inserts a finisher by `lastStageTime` (equal times go behind); its 1-based place.
    int AddFinisher(SCompetitor* competitor);
    //! Re-attaches the engine and its starters to a stage world; recomputes the speed factors.
    void SetBigTerrain(BigTerrain* world);
    //! Replaces the route (SetBigTerrain does it from the world; tests give their own).
    void SetRoute(const SRaceRoute& route);
    //! Shows the labels of the rivals that drive a car as `show_names` says.
    void ShowNames();
    //! Rebuilds the three standings arrays from the starters.
    void UpdateStandings();

    //! Writes the race-engine block of a saved game.
    bool Save(FILE* file);
    //! Reads the race-engine block into this engine; false (one console line) on a bad block,
    //! keeping the starters read before it.
    bool Load(FILE* file, irr::scene::ISceneManager* smgr);
    //! Builds the starters of a parsed block; false at a competitor number that
    //! `overallStandings` does not hold, keeping the starters made before it.
    bool LoadBlock(const SRaceEngineBlock& block, irr::scene::ISceneManager* smgr);

    BigTerrain* bigWorld = nullptr;
    irr::core::array<SStarter*> starters;
    irr::core::array<SStarter*> drivingStarters;
    irr::core::array<SCompetitor*> finishers;
    irr::u32 lastSecond = 0;
    irr::u32 lastTenth = 0;
    irr::u32 currentTime = 0;
    bool finished = false;
    irr::u32 updateTime = 0;  //!< `now` of the latest update, milliseconds
    SRaceRoute route;
    irr::scene::ISceneManager* smgr = nullptr;
};

extern RaceEngine* raceEngine;

//! The one bound on the race engine's per-second steps outside the frame loop, in race seconds.
//! The run-down finishes at once a rival that would need longer than this to reach the end at
//! its speed (ForceFinish), and the fast-forward and run-down loops stop after this many steps
//! with a console line, so neither a rival without speed nor a saved start countdown of more
//! seconds can hang the game.
constexpr irr::u32 RACE_STEP_LIMIT = 1000000;

//! Steps `engine` in `mode` (0 fast-forward, 2 run-down) while a step reports a starter that
//! counted down or moved, at most RACE_STEP_LIMIT steps; at the bound a console line naming
//! `what` ("fast-forward", "run-down").
void RunRaceSteps(RaceEngine& engine, SCompetitor* player, int mode, const char* what);

//! Stage classification (starters of `raceEngine`, not owned) and its competitors, index by
//! index; the latter is the next stage's start order. `overallStandings` is in competitors.h.
extern irr::core::array<SStarter*> stageStandings;
extern irr::core::array<SCompetitor*> stageStandingsCompetitors;

//! Empties the three standings arrays and frees their storage.
void ClearStandings();

// ---- the starter lines of a saved game, parsed before anything is committed ----------------

//! One starter line of the race-engine block.
struct SStarterRecord
{
    int num = 0;
    irr::u32 lastStageTime = 0, stagePenalty = 0, overallTime = 0, totalPenalty = 0;
    irr::u32 countdown = 0, startTime = 0, runTime = 0;
    int progress = 0;
    float posX = 0.0f, posZ = 0.0f, routeDistance = 0.0f;
};

//! The race-engine block of a saved game.
struct SRaceEngineBlock
{
    irr::u32 currentTime = 0;
    irr::core::array<SStarterRecord> starters;
};

//! Parses a race-engine block; false at the first bad line, with its reason in `why` when given
//! (else a console line). Counts above the number of competitors the game can hold are refused.
bool ReadRaceEngineBlock(FILE* file, SRaceEngineBlock& block, std::string* why = nullptr);
