// Events that one thread signals and another waits for, mutexes that one thread at a time owns, thread
// priorities, and names registered as window messages. Only the network links and the sound code use them,
// so they stay out of the umbrella header: include this one where needed.
#pragma once

#include "platform/core/win32/messages.h"
#include "platform/core/win32/types.h"

#define WAIT_ABANDONED 0x00000080u
#define ERROR_NOT_OWNER 288L
#define ERROR_ALREADY_EXISTS 183L

// The error of this thread's last failed mutex or priority call; CreateMutex also sets it on success (0,
// or ERROR_ALREADY_EXISTS when it opened a mutex of that name that already existed).
DWORD GetLastError();
void SetLastError(DWORD error);

// An event, reset by hand or (`manualReset` FALSE) by the one wait it releases. Names are not supported:
// `name` must be null. `attributes` are ignored.
HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// A mutex, owned at first by the calling thread when `initialOwner`. A named one is shared by every
// handle opened on its name (compared with case) while any of them is open: a second CreateMutex of the
// name answers a new handle to the same mutex, ignores `initialOwner` and sets ERROR_ALREADY_EXISTS.
// Other processes see the name too: while one holds it, CreateMutex of the name in another sets
// ERROR_ALREADY_EXISTS and gives a handle that is not owned; ownership itself stays within a process.
// `attributes` are ignored.
HANDLE CreateMutex(void* attributes, BOOL initialOwner, LPCSTR name);
// Gives up one ownership of the calling thread (a thread that waited n times releases n times); FALSE
// with ERROR_NOT_OWNER when the thread does not own it, ERROR_INVALID_HANDLE when it is no mutex.
BOOL ReleaseMutex(HANDLE mutex);

// For an event: WAIT_OBJECT_0 when it is signalled within `timeoutMs` (INFINITE: no limit). For a mutex:
// WAIT_OBJECT_0 when the calling thread owns it within `timeoutMs`, at once when it owns it already.
// WAIT_TIMEOUT when not. An object closed while a thread waits for it, or a handle that is not (or no
// longer) an event or a mutex, answers WAIT_ABANDONED, which is how a waiting thread is told to end. The
// wait is on the real clock, also under the driven test clock (only other threads signal or release).
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
// Closes an event or a mutex handle; an event's waiters, and a mutex's once its last handle is closed,
// wake with WAIT_ABANDONED.
BOOL CloseHandle(HANDLE handle);

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// The calling thread, as a handle that only means "this thread" to the priority calls.
HANDLE GetCurrentThread();
// Sets the calling thread's priority level (one of the THREAD_PRIORITY_ values); FALSE with
// ERROR_INVALID_PARAMETER for another level, ERROR_INVALID_HANDLE for another handle than
// GetCurrentThread's. The level is kept for the thread and answered by GetThreadPriority; an ordinary
// program is given no other scheduling here, so threads keep sharing the processors as before.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The calling thread's level (THREAD_PRIORITY_NORMAL until set); THREAD_PRIORITY_ERROR_RETURN for another
// handle than GetCurrentThread's.
int GetThreadPriority(HANDLE thread);

// The message id of `name` (0xC000 to 0xFFFF): the same id for the same name, compared without case,
// for as long as the program runs; 0 for a null or empty name.
UINT RegisterWindowMessage(LPCSTR name);
