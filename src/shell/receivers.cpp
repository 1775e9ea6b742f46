/*
 * Detaches the device's receiver before deleting the three objects; the nulled slots let a second
 * call delete nothing.
 */
#include "shell/receivers.h"

#include "ui/MenuReceiver.h"
#include "ui/eventreceiver.h"

void DeleteReceivers(SShell& shell)
{
    if (shell.device)
        shell.device->setEventReceiver(nullptr);
    delete shell.menuReceiver;
    delete shell.gameReceiver;
    delete shell.dummyReceiver;
    shell.menuReceiver = nullptr;
    shell.gameReceiver = nullptr;
    shell.dummyReceiver = nullptr;
}
