// The game program's entry and its out-of-memory hook.
#include "game/shell/WinMain.h"

#include <cstdlib>
#include <new>

#include "framework/bus/Utils.h"
#include "framework/bus/WinApp.h"
#include "game/shell/VXApp.h"
#include "platform/core/win32.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/sync.h"

namespace {

void* memoryReserve = nullptr;

void TakeReserve() {
    if (memoryReserve == nullptr) memoryReserve = std::malloc(kMemoryReserveBytes);
}

void FreeReserve() {
    std::free(memoryReserve);
    memoryReserve = nullptr;
}

// The heap's out-of-memory handler: returning lets the allocation try again.
void OnOutOfMemory() {
    if (HandleMemoryError(MemoryErrorRecord{kOutOfMemory}) != 1) throw std::bad_alloc();
}

constexpr const char* kOutOfMemoryText =
    "You have run out of memory.  Please close any\n"
    "open applications and click on Retry or click\n"
    "on Cancel to close VXLR";

}  // namespace

int HandleMemoryError(const MemoryErrorRecord& record) {
    if (record.code != kOutOfMemory) return 0;
    FreeReserve();
    const int answer = MessageBox(nullptr, kOutOfMemoryText, "Vexillor", MB_RETRYCANCEL);
    if (answer == IDRETRY) {
        TakeReserve();
        return 1;
    }
    if (answer == IDCANCEL) {
        std::set_new_handler(nullptr);
        std::_Exit(0);
    }
    return 0;
}

void InstallMemoryErrorHandler() {
    std::set_new_handler(&OnOutOfMemory);
    TakeReserve();
}

void RemoveMemoryErrorHandler() {
    std::set_new_handler(nullptr);
    FreeReserve();
}

bool MemoryReserveHeld() {
    return memoryReserve != nullptr;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HANDLE mutex = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return 1;
    }
    AppInstance = instance;
    BWCCRegister(instance);
    LoadLibraryA("RICHED32.DLL");
    InstallMemoryErrorHandler();
    int result = 0;
    try {
        VXApp app;
        // LATER(main window, status bar, toolbar): the game's frame is made here, before the run, and
        // deleted after it, before the application.
        app.Run();
    } catch (const StartupError& error) {
        MessageBox(nullptr, error.what(), "Vexillor", MB_OK | MB_ICONSTOP);
        result = 2;
    } catch (const Assertion&) {
        // The player chose to abort at a failure box: the program ends in order.
        result = 3;
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    RemoveMemoryErrorHandler();
    return result;
}
