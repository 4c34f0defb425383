// The game program's entry: one copy at a time, the out-of-memory box with its reserve, the application
// object and its run.
#pragma once

#include <cstdint>

#include "platform/core/win32/types.h"

// The named mutex that keeps a second copy of the game from starting.
inline constexpr const char* kSingleInstanceMutex = "VXLR's Fading Mutex";

// What the memory manager reports: its first word is the error code, 2 for "out of memory".
struct MemoryErrorRecord {
    uint32_t code = 0;
};
inline constexpr uint32_t kOutOfMemory = 2;
inline constexpr size_t kMemoryReserveBytes = 20000;

// The memory manager's error hook: 1 to retry the allocation (Retry, with a new reserve taken), the default
// answer 0 (let the allocation fail) for another code or when the box gives no answer; Cancel ends the
// process with exit code 0.
int HandleMemoryError(const MemoryErrorRecord& record);
// Installs the hook as the heap's out-of-memory handler and takes the reserve; RemoveMemoryErrorHandler
// gives both back.
void InstallMemoryErrorHandler();
void RemoveMemoryErrorHandler();
// Whether the reserve is held now.
bool MemoryReserveHeld();

// The one-copy check: the single-instance mutex, owned, when no other copy runs; null when one does.
HANDLE ClaimSingleInstance();
// The program entry after its one-copy check passed with `claimed`, which it releases and closes at the
// end: what WinMain answers but 1.
int RunGame(HINSTANCE instance, HANDLE claimed);

// 1 when another copy already runs; 2 when start-up could not go on (the reason shown in a box); 3 when
// the player chose to abort at a failure box; else 0 after the run. The arguments other than the instance
// are not used.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
