// Our stand-in for the Windows kernel and user services the game calls, one header a concern under
// win32/; programs include this one. Drawing, GDI and real on-screen windows live in the display part of
// the platform, not here.
#pragma once

#include "platform/core/win32/dialogs.h"
#include "platform/core/win32/dib.h"
#include "platform/core/win32/files.h"
#include "platform/core/win32/guid.h"
#include "platform/core/win32/input.h"
#include "platform/core/win32/memory.h"
#include "platform/core/win32/messages.h"
#include "platform/core/win32/registry.h"
#include "platform/core/win32/resources.h"
#include "platform/core/win32/timers.h"
#include "platform/core/win32/types.h"
#include "platform/core/win32/windows.h"
#include "platform/core/win32/winsock.h"
