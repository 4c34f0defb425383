/*
 * Ties MDI child windows to the application's main window: a child looks that window up when
 * constructed, is added to it by Open, and has it show the child's menu on activation. ChildProc
 * binds each new window handle to its object and passes messages to HandleMessage, which deals
 * with a few itself and leaves the others to WindowsWindow.
 */
#include "framework/display/ChildWindow.h"

#include "framework/bus/Application.h"
#include "framework/display/MainWindow.h"
#include "platform/display/mdi.h"

ChildWindow::ChildWindow() {
    Display* main = GlobalApplication != nullptr ? GlobalApplication->MainWindow() : nullptr;
    // Null when there is no application or its main window is of another type, so each use tests
    // it.
    mainWindow = dynamic_cast<MainWindow*>(main);
}

void ChildWindow::OnActivate() {
    if (mainWindow != nullptr) mainWindow->ShowMenu(ChildMenu());
}

WindowsChildWindow::WindowsChildWindow(Point position, Dim size, const char* title, const char* menuName,
                                       const char* iconName, const char* name)
    : WindowsWindow(position, size, title, menuName, iconName,
                    name != nullptr && *name != '\0' ? name : "Unnamed Windows Child Window") {}

void WindowsChildWindow::Open() {
    if (mainWindow != nullptr) mainWindow->AddChild(this);
}

void WindowsChildWindow::OnActivate() {
    ChildWindow::OnActivate();
}

LRESULT WindowsChildWindow::ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowsWindow* object = BoundTo(window);
    if (object == nullptr && message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // For an MDI child the creation parameter points to an MDICREATESTRUCT, whose lParam
        // carries the object. Messages before WM_CREATE find no object and get the default
        // handling.
        const auto* mdi = static_cast<const MDICREATESTRUCT*>(create->lpCreateParams);
        object = mdi != nullptr ? reinterpret_cast<WindowsWindow*>(mdi->lParam) : nullptr;
        if (object != nullptr) object->Bind(window);
    }
    if (object == nullptr) return DefMDIChildProc(window, message, wParam, lParam);
    return object->HandleMessage(message, wParam, lParam);
}

LRESULT WindowsChildWindow::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProc(hwnd, message, wParam, lParam);
}

LRESULT WindowsChildWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCDESTROY:
            if (mainWindow != nullptr) mainWindow->ChildDestroyed(this);
            break;
        case WM_NCMOUSEMOVE:
            return NonClientMouseMove(hwnd, lParam);
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of wParam internally, so they are masked off: 0xF063
            // still counts as SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) == SC_CLOSE && minimizeOnClose)
                return SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
            break;
        case WM_MDIACTIVATE:
            // lParam is the window being activated. When it is 0 no child takes over, so the main
            // window's own activation runs.
            if (reinterpret_cast<HWND>(lParam) == hwnd)
                OnActivate();
            else if (lParam == 0 && mainWindow != nullptr)
                mainWindow->OnActivate();
            return 0;
        default:
            break;
    }
    return WindowsWindow::HandleMessage(message, wParam, lParam);
}

void WindowsChildWindow::Paint() {
    if (!paintSuspended) PaintDirty(hwnd);
}

void WindowsChildWindow::EnablePaint(bool on) {
    paintSuspended = !on;
    // Paint does nothing while suspended, so resuming paints at once.
    if (on) Paint();
}
