// The three input receivers of the run: the entry function makes them at the end of start-up
// and deletes them at shutdown, after taking the installed one back from the device.
#pragma once

#include "shell/shell.h"

//! Uninstalls the device's receiver (the device would hand it the events of its last runs),
//! then deletes the menu, driving and dummy receivers and clears their slots.
void DeleteReceivers(SShell& shell);
