// Events that one thread signals and another waits for, and names registered as window messages. Only the
// network links use them, so they stay out of the umbrella header: include this one where needed.
#pragma once

#include "platform/core/win32/messages.h"
#include "platform/core/win32/types.h"

#define WAIT_ABANDONED 0x00000080u

// An event, reset by hand or (`manualReset` FALSE) by the one wait it releases. Names are not supported:
// `name` must be null. `attributes` are ignored.
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// WAIT_OBJECT_0 when the event is signalled within `timeoutMs` (INFINITE: no limit), WAIT_TIMEOUT when
// not. An event closed while a thread waits for it, or a handle that is not (or no longer) an event,
// answers WAIT_ABANDONED, which is how a waiting thread is told to end. The wait is on the real clock,
// also under the driven test clock (only other threads wait for events).
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// Closes an event; its waiters wake with WAIT_ABANDONED.
BOOL CloseHandle(HANDLE handle);

// The message id of `name` (0xC000 to 0xFFFF): the same id for the same name, compared without case,
// for as long as the program runs; 0 for a null or empty name.
UINT RegisterWindowMessage(LPCSTR name);
