#include "shell/render_passes.h"

#include "ui/eventreceiver.h"

using namespace irr;

// Only the scene pass is drawn yet: no culling, shadow, depth or screen effects.
void RenderFramePasses(SShell& shell)
{
    if (eventreceiver* receiver = static_cast<eventreceiver*>(shell.device->getEventReceiver()))
        receiver->RenderPreview();
    shell.smgr->drawAll();
}

core::vector3df ViewDirection(const core::vector3df& cameraPos, const core::vector3df& target)
{
    core::vector3df v = target - cameraPos;
    if (!core::equals(v.getLengthSQ(), 0.0f, 1e-8f))
        v.normalize();
    return v;
}

bool CullVisible(const core::vector3df& cameraPos, const core::vector3df& viewDir, const core::vector3df& nodePos,
                 float cosFov, float visibilityLimit)
{
    core::vector3df d = nodePos - cameraPos;
    const float dist = d.getLength();
    if (dist < 70.0f)
        return true;
    if (!core::equals(d.getLengthSQ(), 0.0f, 1e-8f))
        d.normalize();
    return viewDir.dotProduct(d) > cosFov && dist < visibilityLimit;
}
