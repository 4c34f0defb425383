// The local loop of a modeless dialog that its caller waits in: one waiting window message and one queued
// bus task at a time, so that bus messages keep flowing while the dialog is open.
#pragma once

#include <functional>

#include "platform/core/win32.h"

// Runs while `running` answers true. When the loop has nothing to do the owner hears WM_ENTERIDLE, as
// from the dialog manager's own loop, and the loop then sleeps until a message comes. Answers false when
// the program must close (a quit, or a close request to the main window); that message stays queued for
// the main loop.
bool RunDialogLoop(HWND dialog, HWND owner, const std::function<bool()>& running);
