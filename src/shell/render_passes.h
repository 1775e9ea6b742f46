// The render passes of a frame: culling, shadow, depth, screen and scene.
#pragma once

#include "shell/shell.h"

//! The parts of a frame whose time the frame benchmark reports.
enum EFramePart
{
    FP_SHADOW,       //!< shadow map from the sun's side
    FP_PREVIEW,      //!< the receiver's vehicle preview
    FP_DEPTH,        //!< depth picture of the player's car
    FP_SCENE,        //!< the scene, to the screen or to its targets
    FP_COMPOSITION,  //!< blur and composition quads
    FP_HUD_GUI,      //!< gear picture, overview map, GUI, overlay, gauge
    FP_PHYSICS,      //!< the 16 ms physics steps
    FP_COUNT
};

//! Milliseconds spent in each part, summed over the frames while `framePartTimes` is set (only
//! the frame benchmark sets it). `sync` (if any) runs at each part's end, so that a renderer that
//! queues its work (the software renderer does) is charged to the part that gave it.
struct SFramePartTimes
{
    double ms[FP_COUNT] = {};
    void (*sync)() = nullptr;
};
extern SFramePartTimes* framePartTimes;

//! Adds the time from its making to its end to one part, while `framePartTimes` is set.
class CFramePartClock
{
public:
    explicit CFramePartClock(EFramePart part);
    ~CFramePartClock() { Stop(); }
    void Stop();

private:
    EFramePart part;
    bool running;
    unsigned long long startNs;
};

//! Runs the passes up to and including the scene draw; calls the installed receiver's
//! RenderPreview after the shadow pass. The screen is left either cleared and drawn, or wholly
//! covered by the composition quad: the frame's begin-scene need not clear it.
void RenderFramePasses(SShell& shell);

//! The view test of the culled nodes: near nodes are always drawn, others only inside the
//! camera's cone and nearer than the visibility limit. viewDir must be normalised.
bool CullVisible(const irr::core::vector3df& cameraPos, const irr::core::vector3df& viewDir,
                 const irr::core::vector3df& nodePos, float cosFov, float visibilityLimit);
//! The camera's normalised view direction (left as it is when its length is about 0).
irr::core::vector3df ViewDirection(const irr::core::vector3df& cameraPos, const irr::core::vector3df& target);
