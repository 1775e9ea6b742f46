// The receivers at shutdown: the device must not keep one that is about to be deleted, since
// its last runs (closing the window) still hand out events.
#include <gtest/gtest.h>

#include "key_event.h"
#include "shell/base/globals.h"
#include "shell/receivers.h"
#include "shell/base/settings.h"
#include "ui/eventreceiver.h"
#include "ui/MenuReceiver.h"

using namespace irr;

TEST(Receivers, TheDeviceLetsGoOfTheInstalledReceiverBeforeItIsDeleted)
{
    ResetSettingsToDefaults();
    IrrlichtDevice* device = createDevice(video::EDT_NULL, core::dimension2du(320, 240));
    ASSERT_NE(device, nullptr);
    SShell shell;
    shell.device = device;
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    shell.gameReceiver = new eventreceiver_game(device, nullptr, device->getVideoDriver(), device->getSceneManager(),
                                                env, nullptr, nullptr);
    shell.menuReceiver = new eventreceiver_menu(device, nullptr, device->getVideoDriver(), device->getSceneManager(),
                                                env, nullptr, nullptr);
    shell.dummyReceiver = new eventreceiver_dummy(device, nullptr, device->getVideoDriver(), device->getSceneManager(),
                                                  env, nullptr, nullptr);
    shell.gameReceiver->partner = shell.menuReceiver;
    shell.menuReceiver->partner = shell.gameReceiver;
    device->setEventReceiver(shell.gameReceiver);

    DeleteReceivers(shell);
    EXPECT_EQ(device->getEventReceiver(), nullptr);
    EXPECT_EQ(shell.gameReceiver, nullptr);
    EXPECT_EQ(shell.menuReceiver, nullptr);
    EXPECT_EQ(shell.dummyReceiver, nullptr);
    // An event of the device's last runs reaches no deleted receiver (the address checker
    // reports a use after free otherwise).
    device->postEventFromUser(KeyEvent(KEY_ESCAPE, true));
    device->closeDevice();
    device->run();
    device->drop();
}
