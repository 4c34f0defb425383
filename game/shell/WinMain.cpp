// The game program's entry and its out-of-memory hook.
#include "game/shell/WinMain.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "framework/bus/Utils.h"
#include "framework/bus/WinApp.h"
#include "framework/display/WindowsStatusBar.h"
#include "game/presentation/VXMainWindow.h"
#include "game/shell/VXApp.h"
#include "game/shell/VXToolbar.h"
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

namespace {

constexpr uint32_t kFrameTitleString = 1;
// The leader's pane (his name, his initiative and orders) and the unit's (its name and type, TQ, hits and
// size) on a bar 640 pixels wide: they hold what their second lines tell in the bar's font, and the bar's own
// text keeps room for its longest second line, a missile unit's supply and range with the hex's number and
// elevation. On a wider screen every part of the bar grows with it, so that a unit's whole name shows.
constexpr int16_t kLeaderPaneWidth = 100, kUnitPaneWidth = 140, kPaneWidthsFor = 640;

// The game's frame around the application: the main window with the status bar across its bottom and the
// battle toolbar across its top, made before the run and deleted after it, before the application.
class GameFrame {
  public:
    explicit GameFrame(VXApp& app) : app(app) {
        window = std::make_unique<VXMainWindow>(Point(50, 50), Dim(700, 500),
                                                app.LoadString(kFrameTitleString).c_str(), SW_SHOWMAXIMIZED);
        window->AttachToBus(&app);
        app.SetMainWindow(window.get());
        statusBar = std::make_unique<WindowsStatusBar>("StatusBarArt", window->GetHwnd(), Point(20, 11), 2,
                                                       "VX Status Bar");
        statusBar->AddPane(BusMessage(1), kLeaderPaneWidth);
        statusBar->AddPane(BusMessage(2), kUnitPaneWidth);
        statusBar->SetPaneWidthsFor(kPaneWidthsFor);
        statusBar->AttachToBus(&app);
        window->SetStatusBar(statusBar.get());
        toolbar = std::make_unique<VXToolbar>(window->GetHwnd());
        toolbar->AttachToBus(&app);
        window->SetToolbar(toolbar.get());
    }
    ~GameFrame() {
        window->SetStatusBar(nullptr);
        statusBar->DetachFromBus();
        statusBar.reset();
        window->SetToolbar(nullptr);
        toolbar->DetachFromBus();
        toolbar.reset();
        app.SetMainWindow(nullptr);
        window->DetachFromBus();
        window.reset();
    }
    GameFrame(const GameFrame&) = delete;
    GameFrame& operator=(const GameFrame&) = delete;

  private:
    VXApp& app;
    std::unique_ptr<VXMainWindow> window;
    std::unique_ptr<WindowsStatusBar> statusBar;
    std::unique_ptr<VXToolbar> toolbar;
};

}  // namespace

HANDLE ClaimSingleInstance() {
    HANDLE mutex = CreateMutex(nullptr, TRUE, kSingleInstanceMutex);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return mutex;
    CloseHandle(mutex);
    return nullptr;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    HANDLE mutex = ClaimSingleInstance();
    return mutex != nullptr ? RunGame(instance, mutex) : 1;
}

int RunGame(HINSTANCE instance, HANDLE mutex) {
    AppInstance = instance;
    BWCCRegister(instance);
    LoadLibraryA("RICHED32.DLL");
    InstallMemoryErrorHandler();
    int result = 0;
    try {
        VXApp app;
        GameFrame frame(app);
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
