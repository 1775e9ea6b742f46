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
