// The windowed link base: the hidden "CommBox" window, the wait and download dialogs, and the download
// block's CRC check.
#include "framework/net/WinSerialIO.h"

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "framework/bus/WinApp.h"
#include "platform/display/dialogs.h"

namespace {

// The constructor stores the link's address in its window and hands it to its dialogs as their
// creation parameter, which lets the plain Win32 procedures below reach the object. Window
// messages then go to the virtual WindowProc and the dialogs' cancel buttons to the link's Cancel,
// while ShowDownloadBox pumps messages until one of the link's flags ends its loop. The destructor
// cuts these ties again. The two CRC functions at the end use no shared state.
constexpr int kDownloadTextControl = 101;

int32_t shownWaitDialogs = 0;
// The links the two dialogs were made for; only the GUI thread touches them.
WinSerialIO* waitDialogLink = nullptr;
WinSerialIO* downloadDialogLink = nullptr;

INT_PTR WaitDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW:
            if (wParam) ++shownWaitDialogs;
            return FALSE;
        case WM_INITDIALOG:
            waitDialogLink = reinterpret_cast<WinSerialIO*>(lParam);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // Lowered by hand, because the hide that follows sends WM_SHOWWINDOW with a zero
                // wParam, which the case above does not count.
                --shownWaitDialogs;
                ShowWindow(dialog, SW_HIDE);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                if (waitDialogLink) waitDialogLink->Cancel();
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

INT_PTR DownloadDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        downloadDialogLink = reinterpret_cast<WinSerialIO*>(lParam);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        if (downloadDialogLink) downloadDialogLink->Cancel();
        return TRUE;
    }
    return FALSE;
}

}  // namespace

WinSerialIO::WinSerialIO(Mode mode, const std::string& connectionName, uint32_t connectionValue,
                         const std::string& componentName)
    : SerialIO(mode, connectionName, connectionValue, componentName) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = CommBoxWindowProc;
    // Room for the link's address at offset 0; without it SetWindowLongPtr and GetWindowLongPtr
    // would have no slot to use.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = AppInstance;
    windowClass.lpszClassName = "CommBox";
    // A class registered already refuses a second registration; the window below tells whether it is there.
    RegisterClass(&windowClass);
    linkWindow = CreateWindow("CommBox", "X", WS_CAPTION, 0, 0, 0, 0, nullptr, nullptr, AppInstance, nullptr);
    Assert(linkWindow != nullptr, "Unable to create window class.", "WINSERIO", 47);
    // Messages sent while CreateWindow runs find the slot still zero and take the default
    // procedure.
    if (linkWindow) SetWindowLongPtr(linkWindow, 0, reinterpret_cast<LONG_PTR>(this));
    waitDialog = CreateDialogParam(AppInstance, "WaitBox", MainWindowHandle, WaitDialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

WinSerialIO::~WinSerialIO() {
    if (linkWindow) {
        // DestroyWindow sends further messages, and by now the derived part that implements
        // WindowProc is gone, so the slot must be zero first.
        SetWindowLongPtr(linkWindow, 0, 0);
        DestroyWindow(linkWindow);
    }
    if (waitDialog) DestroyWindow(waitDialog);
    if (waitDialogLink == this) waitDialogLink = nullptr;
    if (downloadDialogLink == this) downloadDialogLink = nullptr;
}

int16_t WinSerialIO::ShowDownloadBox(const std::string& text) {
    const BusyScope inUse(*this);
    // While this is set, WinSocketIO's window procedure leaves FD_READ alone.
    downloading = 1;
    downloadDialog = CreateDialogParam(AppInstance, "DownloadBox", MainWindowHandle, DownloadDialogProc,
                                       reinterpret_cast<LPARAM>(this));
    if (downloadDialog) SetDlgItemText(downloadDialog, kDownloadTextControl, text.c_str());
    Application* app = GlobalApplication;
    while (downloading && !cancelled && app) {
        // Blocks only when no task is pending and no message waits; a pending task would otherwise
        // sit until the next message.
        if (app->PendingTasks() == 0 && !app->IsMessageWaiting()) app->WaitForMessage(UINT32_MAX);
        if (!app->PumpOnce()) break;
    }
    // Taken down before the cancel check, so that the throwing exit leaves no dialog behind
    // either.
    if (downloadDialog) DestroyWindow(downloadDialog);
    downloadDialog = nullptr;
    if (cancelled) {
        WriteText(kCancelText, 0);
        downloading = 0;
        cancelled = 0;
        throw CommError("Transaction Cancelled", CommError::CANCELLED);
    }
    downloading = 0;
    return 0;
}

LRESULT CommBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* link = reinterpret_cast<WinSerialIO*>(GetWindowLongPtr(window, 0));
    if (!link) return DefWindowProc(window, message, wParam, lParam);
    const SerialIO::BusyScope inUse(*link);
    return link->WindowProc(window, message, wParam, lParam);
}

int32_t ShownWaitDialogs() {
    return shownWaitDialogs;
}

uint16_t CheckDownloadBlock(uint8_t (&block)[kDownloadBlockSize]) {
    // For example 0x03 and 0x01 become 0x31. The block is changed in place, so a second call on it
    // would pack the already packed bytes.
    block[64] = static_cast<uint8_t>((block[64] << 4) | (block[65] & 0x0F));
    block[65] = static_cast<uint8_t>((block[66] << 4) | (block[67] & 0x0F));
    // With the sender's CRC packed high byte first behind the 64 data bytes, an intact block gives
    // 0.
    return ComputeCrc16(block, 66);
}

uint16_t ComputeCrc16(const uint8_t* bytes, int32_t count) {
    uint16_t crc = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The byte enters at the top. A single 0x01 makes 0x0100, seven shifts bring it to 0x8000,
        // and the eighth drops the top bit and leaves 0x1021.
        crc = static_cast<uint16_t>(crc ^ (bytes[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}
