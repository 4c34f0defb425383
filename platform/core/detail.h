// Internal seams between the parts of the platform core and its test support; not for other folders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/win32.h"

namespace platform::detail {

// True when the program runs under the test runner (VX_TEST set in the environment).
bool InTestRun();

// Lower-case copy, for names compared without regard to case.
std::string Lower(const std::string& text);

// Everything of the window manager: windows, classes, the queue, timers, keys, cursor, capture and the
// clock. A test installs a fresh one and puts the old one back afterwards.
struct UserState;
std::shared_ptr<UserState> NewUserState(bool drivenClock, DWORD startTime);
std::shared_ptr<UserState> InstallUserState(std::shared_ptr<UserState> state);
// Puts the always-on-top top-level windows (WS_EX_TOPMOST, and the windows they own) above all others in
// the z-order, each group keeping its own order; called with the state's lock held whenever the order
// changes.
void KeepTopmostOnTop(UserState& s);
// When the active window `going` is hidden, minimised or destroyed, the activation goes to its owner if it
// can take it, else to the highest shown, enabled top-level window; to none when there is none. Called
// without the state's lock; nothing when `going` is not the active window.
void HandOnActivation(HWND going);
// Driven clock only: sets the time and marks the timers that fell due.
void SetDrivenTime(DWORD time);
// The earliest due time of a live timer, if any.
bool NextTimerDue(DWORD* due);
// Thread and window timers set and not yet killed.
std::size_t LiveTimerCount();
HCURSOR CurrentCursor();
const std::vector<UINT>& BeepRecord();

// Polls the sockets that have notifications to come, up to `timeoutMs`, and appends the notifications
// due (time and point left 0). False when no socket has any to come. The wait ends at once when another
// thread calls WakeSocketWait during it or since the last wait: a message posted to a loop that waits on
// its sockets is taken without waiting out the poll.
bool CollectSocketEvents(int timeoutMs, std::vector<MSG>* events);
void WakeSocketWait();

// The registry store; a test installs one kept in memory only.
struct RegistryStore;
std::shared_ptr<RegistryStore> NewMemoryRegistry();
std::shared_ptr<RegistryStore> InstallRegistry(std::shared_ptr<RegistryStore> store);

// Discards every unlocked discardable block of global memory, as the system may when memory runs short.
void DiscardUnlockedMemory();

// Whether a TestPlatform is in force: the clock is the test's, and so is the dice's seed.
bool TestPlatformInForce();

// The run-time generator's state, and the shown generator's.
uint32_t GeneratorState();
void SetGeneratorState(uint32_t state);
uint32_t ShownGeneratorState();
void SetShownGeneratorState(uint32_t state);

}  // namespace platform::detail
