// The ghost car and the best-run session of a running stage.
//
// The ghost is a see-through copy of the player's car (its mesh and tyre meshes, one additive
// transparent material, no shadow, no collision, no sound, no dust, in none of the render
// passes' node lists) that drives the kept best run of the stage and vehicle type in step with
// the stage clock: at its first sample before the start, at its last after it. It follows the
// floating origin through an entry of its own.
//
// The session is begun by the stage start and ended by the stage end; the frame updates it once
// (recording the player's car, posing the ghost), the stage rules ask it for the checkpoint gap
// and the finish lines. Without a session every call does nothing and adds no text.
#pragma once

#include <irrlicht.h>

#include <vector>

#include "race/best_run.h"

class NewtonRaceCar;
struct OffsetObject;

class CGhostCar
{
public:
    //! Builds the ghost from the car's nodes, hidden until it is first posed.
    CGhostCar(irr::scene::ISceneManager* smgr, NewtonRaceCar* model, const CBestRun& run);
    ~CGhostCar();
    CGhostCar(const CGhostCar&) = delete;
    CGhostCar& operator=(const CGhostCar&) = delete;

    //! Poses the ghost at the run's pose for the stage time (absolute; the origin's offset is
    //! taken off); its tyres turn by the distance it rolled since the last pose.
    void Pose(irr::u32 stageMs, const irr::core::vector3df& origin);
    void SetVisible(bool visible);
    irr::scene::ISceneNode* Root() const { return root; }

private:
    const CBestRun& run;
    irr::scene::ISceneNode* root = nullptr;
    std::vector<irr::scene::IMeshSceneNode*> tyres;
    std::vector<irr::core::matrix4> tyreRotations;
    std::vector<float> radius;
    std::vector<float> spin;
    OffsetObject* entry = nullptr;
    irr::core::vector3df lastPosition;
    bool posed = false;
    bool visible = true;
};

//! Stage start: the best run of the stage (index from 0) and vehicle type, a new recording, and
//! the ghost made from the player's car when a run is kept.
void BeginBestRunSession(int stageIndex, int vehicleType, NewtonRaceCar* playerCar,
                         irr::scene::ISceneManager* smgr);
void EndBestRunSession();
//! Once a frame: records the player's car while racing and poses the ghost.
void UpdateBestRunSession(irr::u32 nowMs);
//! The checkpoint message's gap line, or empty (no session, no kept run, ghost car off).
irr::core::stringw BestRunCheckpointText(irr::u32 index, irr::u32 seconds);
//! The finish message's best-run lines; a better run recorded from the start is kept.
irr::core::stringw BestRunFinishText(irr::u32 seconds, const irr::core::array<irr::u32>& cpTimed);
//! The options window's switch: shows or hides the ghost of the running stage.
void ShowGhostCar(bool visible);
//! What a best run of the running stage (index from 0) with the car of the vehicle type must match.
SBestRunKey StageBestRunKey(int stageIndex, int vehicleType, const NewtonRaceCar& car);
//! What the recorder reads of a car now.
SCarSnapshot CarSnapshot(NewtonRaceCar& car);
//! The session's ghost, or null (tests and the frame benchmark).
CGhostCar* SessionGhost();
