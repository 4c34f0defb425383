// The local dialog loop, on the application's one-message step when there is an application.
#include "framework/display/DialogLoop.h"

#include <cstdint>

#include "framework/bus/Application.h"
#include "platform/display/dialogs.h"

// Pumps messages while `running` holds, on one of two paths fixed at entry. With an application,
// each pass handles one message and then runs a bus task; without one, messages go directly
// through the Win32 calls. Idleness is tested again before waiting, since the owner's WM_ENTERIDLE
// handler may have queued work.
bool RunDialogLoop(HWND dialog, HWND owner, const std::function<bool()>& running) {
    Application* app = GlobalApplication;
    auto idle = [app] {
        MSG waiting;
        if (app != nullptr) return !app->IsMessageWaiting() && app->PendingTasks() == 0;
        return PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE) == FALSE;
    };
    while (running()) {
        if (idle() && owner != nullptr)
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
        // The owner's handler may have ended the dialog, and waiting now could block with nothing
        // left to wake it.
        if (!running()) break;
        if (app == nullptr) {
            MSG msg;
            if (GetMessage(&msg, nullptr, 0, 0) <= 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (idle()) app->WaitForMessage(UINT32_MAX);
        if (app->HandleOneMessage() == 0) return false;
        app->RunTask();
    }
    return true;
}
