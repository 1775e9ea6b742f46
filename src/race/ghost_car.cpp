/*
 * Replays a kept best run as an additive copy of the player's car, and holds the single session
 * that ties the recorder, the kept run and the ghost to the running stage. Beginning a session
 * loads the keeper first and builds the ghost only if a run is kept. The frame update then derives
 * one stage time and uses it both to record the player's car and to pose the ghost. The ghost
 * refers to the run without copying it, so the run has to outlive the ghost.
 */
#include "race/ghost_car.h"

#include <cmath>

#include "race/stage_state.h"
#include "shell/base/settings.h"
#include "vehicle/CVehiclePool.h"
#include "vehicle/NewtonRaceCar.h"
#include "world/BigTerrain.h"
#include "world/OffsetManager.h"

using namespace irr;

namespace
{
//! A move longer than this in one frame is a jump or a seek: the tyres do not turn for it.
constexpr float MAX_ROLL_PER_FRAME = 5.0f;

//! The see-through material: the model's textures added to the scene, unlit, not in the depth
//! buffer, so that the player's car and the road show through.
void MakeSeeThrough(scene::ISceneNode* node, scene::ISceneNode* model)
{
    for (u32 i = 0; i < node->getMaterialCount(); ++i)
    {
        video::SMaterial& m = node->getMaterial(i);
        // Materials beyond the model's count keep what the new node came with; the blend settings
        // below apply to both.
        if (model && i < model->getMaterialCount())
            m = model->getMaterial(i);
        m.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        m.Lighting = false;
        m.ZWriteEnable = false;
        m.BackfaceCulling = true;
    }
}

//! A mesh node of the first frame of the model's mesh under the parent: a copy, when `copy`,
//! so that the model's dents do not show on it.
scene::IMeshSceneNode* AddCopyNode(scene::ISceneManager* smgr, scene::ISceneNode* parent,
                                   scene::IAnimatedMeshSceneNode* model, bool copy)
{
    // A null result is stored by the constructor too, so tyre indices stay aligned, and Pose skips
    // it.
    if (!model || !model->getMesh() || !model->getMesh()->getMesh(0))
        return nullptr;
    scene::IMesh* mesh = model->getMesh()->getMesh(0);
    scene::IMesh* own = copy ? smgr->getMeshManipulator()->createMeshCopy(mesh) : mesh;
    scene::IMeshSceneNode* node = smgr->addMeshSceneNode(own, parent, -1);
    // The node holds its own reference to the mesh, so dropping ours leaves the node as owner of
    // the copy. A shared mesh was not created here and must not be dropped.
    if (copy)
        own->drop();
    if (!node)
        return nullptr;
    node->setScale(model->getScale());
    MakeSeeThrough(node, model);
    return node;
}
}  // namespace

CGhostCar::CGhostCar(scene::ISceneManager* smgr, NewtonRaceCar* model, const CBestRun& r) : run(r)
{
    root = smgr->addEmptySceneNode(nullptr, -1);
    AddCopyNode(smgr, root, model->node, true);
    // Takes the smaller of the two tyre counts. The four vectors grow together, so index t means
    // the same tyre in each.
    for (u32 t = 0; t < run.key.tyres && t < model->tyres.size(); ++t)
    {
        tyres.push_back(AddCopyNode(smgr, root, model->tyres[t]->node, false));
        tyreRotations.push_back(model->tyres[t]->rotation);
        // A radius of 0.01 or less becomes 0.3, so the roll calculation does not get a radius near
        // zero.
        radius.push_back(model->tyres[t]->radius > 0.01f ? model->tyres[t]->radius : 0.3f);
        spin.push_back(0.0f);
    }
    root->setVisible(false);
    entry = AddOffsetEntry(root, nullptr, true);
}

CGhostCar::~CGhostCar()
{
    // The entry was made for the root, so it goes while the root still exists. Removing the root
    // takes the body and tyre nodes, its children, with it.
    DeleteOffsetEntry(entry);
    root->remove();
}

// Stores the wish even before the first pose; Pose applies it once the ghost has a place.
void CGhostCar::SetVisible(bool v)
{
    visible = v;
    root->setVisible(v && posed);
}

void CGhostCar::Pose(u32 stageMs, const core::vector3df& origin)
{
    const SRunPose p = run.PoseAt(stageMs);
    core::vector3df euler;
    p.rotation.toEuler(euler);
    core::matrix4 turn;
    turn.setRotationRadians(euler);
    // Both positions are absolute, so a shift of the floating origin does not count as a move.
    const core::vector3df moved = p.position - lastPosition;
    // The first pose has no earlier position to measure from, so it turns no tyre.
    const bool rolls = posed && moved.getLength() < MAX_ROLL_PER_FRAME;
    core::vector3df d = moved;
    turn.inverseRotateVect(d);  // the move in the car's frame
    root->setPosition(p.position - origin);
    root->setRotation(euler * core::RADTODEG);
    for (u32 t = 0; t < tyres.size(); ++t)
    {
        if (!tyres[t])
            continue;
        // A pose with fewer tyres than the ghost falls back to a default one, which the const
        // reference keeps alive for this pass.
        const SRunTyrePose& tp = t < p.tyres.size() ? p.tyres[t] : SRunTyrePose();
        tyres[t]->setVisible(tp.attached);
        const core::vector3df axle = TyreAxle(static_cast<float>(run.tyreHeading[t]) + tp.steer);
        if (rolls)
            spin[t] = std::fmod(spin[t] + RollAngle(d, axle, radius[t]), 2.0f * core::PI);
        const core::matrix4 m = ComposeTyre(tp, run.tyreBase[t], run.tyreHeading[t], tyreRotations[t], spin[t]);
        tyres[t]->setPosition(m.getTranslation());
        tyres[t]->setRotation(m.getRotationDegrees());
    }
    lastPosition = p.position;
    posed = true;
    root->setVisible(visible);
}

// ---- the session ---------------------------------------------------------------------------

namespace
{
struct SBestRunSession
{
    bool active = false;
    CBestRunKeeper keeper;
    CGhostCar* ghost = nullptr;
    // The car's jump count at the last update; a different count marks a jump.
    u32 lastJumps = 0;
};
SBestRunSession session;

}  // namespace

SBestRunKey StageBestRunKey(int stageIndex, int vehicleType, const NewtonRaceCar& c)
{
    SBestRunKey key;
    key.stage = stageIndex + 1;
    key.vehicle = BestRunVehicleName(vehiclePool ? vehiclePool->GetTypeName(vehicleType).c_str() : L"");
    key.tyres = c.tyres.size();
    key.checkpoints = bigWorld ? bigWorld->cpTimed.size() : 0;
    return key;
}

// Takes the matrices and the origin's offset at the same moment, as they belong together; the
// three tyre lists share one index.
SCarSnapshot CarSnapshot(NewtonRaceCar& c)
{
    SCarSnapshot s;
    s.car = c.GetMatrix();
    if (offsetManager)
        s.origin = offsetManager->GetOffset();
    for (u32 t = 0; t < c.tyres.size(); ++t)
    {
        s.tyres.push_back(c.tyres[t]->tyreMatrix);
        s.tyreRotations.push_back(c.tyres[t]->rotation);
        s.attached.push_back(c.tyres[t]->attached);
    }
    return s;
}

void BeginBestRunSession(int stageIndex, int vehicleType, NewtonRaceCar* playerCar, scene::ISceneManager* smgr)
{
    EndBestRunSession();
    if (!bigWorld || !playerCar || !vehiclePool)
        return;
    const SBestRunKey key = StageBestRunKey(stageIndex, vehicleType, *playerCar);
    session.keeper.Begin(key, BestRunPath(key.stage, key.vehicle));
    session.active = true;
    // Starts from the car's present count, so that earlier jumps are not reported at the first
    // update.
    session.lastJumps = playerCar->poseJumps;
    if (session.keeper.HasKept() && smgr)
    {
        session.ghost = new CGhostCar(smgr, playerCar, session.keeper.Kept());
        session.ghost->SetVisible(ghost_car);
    }
}

// Also fine without a session, since deleting null does nothing. The keeper is left as it is until
// the next Begin.
void EndBestRunSession()
{
    delete session.ghost;
    session.ghost = nullptr;
    session.active = false;
}

void UpdateBestRunSession(u32 nowMs)
{
    if (!session.active || !bigWorld)
        return;
    const BigTerrain& w = *bigWorld;
    const u32 ms = w.raceStarted ? StageClockMs(w.currentTime, w.lastClockSecond, nowMs) : 0;
    if (car)
    {
        const bool jumped = car->poseJumps != session.lastJumps;
        // Updated before the start as well, so a jump made while waiting does not mark the first
        // recorded sample.
        session.lastJumps = car->poseJumps;
        if (w.raceStarted && !w.raceEnded)
            session.keeper.Recorder().Record(ms, CarSnapshot(*car), jumped);
    }
    // A hidden ghost is not posed. When it is shown again, a gap of 5 units or more counts as a
    // jump and its tyres do not turn.
    if (session.ghost && ghost_car)
        session.ghost->Pose(ms, offsetManager ? offsetManager->GetOffset() : core::vector3df());
}

core::stringw BestRunCheckpointText(u32 index, u32 seconds)
{
    if (!session.active || !ghost_car)
        return core::stringw();
    return session.keeper.CheckpointText(index, seconds);
}

// Unlike the checkpoint text, this does not depend on the ghost car setting.
core::stringw BestRunFinishText(u32 seconds, const core::array<u32>& cpTimed)
{
    if (!session.active)
        return core::stringw();
    return session.keeper.FinishText(seconds, cpTimed.const_pointer(), cpTimed.size());
}

void ShowGhostCar(bool visible)
{
    if (session.ghost)
        session.ghost->SetVisible(visible);
}

CGhostCar* SessionGhost() { return session.ghost; }
