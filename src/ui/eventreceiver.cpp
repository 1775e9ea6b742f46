#include "ui/eventreceiver.h"

using namespace irr;

eventreceiver::eventreceiver(IrrlichtDevice* device_, scene::ISceneNode* skyDomeNode_,
                             video::IVideoDriver* driver_, scene::ISceneManager* smgr_,
                             gui::IGUIEnvironment* guienv_, NewtonWorld* world_,
                             OpenALSoundEngine* soundEngine_)
    : skyDomeNode(skyDomeNode_), device(device_), driver(driver_), smgr(smgr_), guienv(guienv_),
      world(world_), soundEngine(soundEngine_), lastJoystickState()
{
    if (skyDomeNode)
        skyDomeNode->setVisible(true);
}

// Driving input is not built yet: events pass on to the GUI and the scene (the free camera).
bool eventreceiver_game::OnEvent(const SEvent&) { return false; }
