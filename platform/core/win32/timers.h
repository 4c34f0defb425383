// The clock and timers. Time is milliseconds since the program started, or the driven clock of the
// tests.
#pragma once

#include "platform/core/win32/types.h"

DWORD GetTickCount();

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

// A window's timer is known by (window, id) and is replaced when set again; with a null window the
// answer is `id` itself when it names a live thread timer, which is then replaced, and otherwise the
// lowest id that no live thread timer has, so that an id freed by KillTimer is handed out again.
// A due timer has at most one WM_TIMER pending, delivered when no posted message is waiting; 0 on
// failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// Removes the timer and its pending WM_TIMER.
BOOL KillTimer(HWND window, UINT_PTR id);
