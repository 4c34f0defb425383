// The MDI frame and child frames: window classes whose procedures find their objects.
#include "platform/mfc/display/afxmdi.h"

#include <map>

#include "platform/display/window.h"

namespace {

// Ties MDI frame and child windows to C++ objects through one map from window handle to object.
// Create sets the object in creating, and the first message of the new window adopts it, so that
// even messages sent during creation reach the object's WindowProc. From there unhandled messages
// go on to the platform's frame or child defaults. WM_NCDESTROY removes the entry and clears
// m_hWnd, leaving the object without a window. The map and creating are shared, unlocked state, so
// windows have to be made and served on one thread.
constexpr const char* kFrameClass = "VxMdiFrame";
constexpr const char* kChildClass = "VxMdiChild";

// The objects of the frames and children that have windows, and the one whose window is being made:
// it takes the first message of a window not known yet.
std::map<HWND, CWnd*> objects;
CWnd* creating = nullptr;

CWnd* ObjectOf(HWND window) {
    // Known windows are looked up first, so an existing window that gets a message during
    // another's creation does not take the waiting object.
    const auto found = objects.find(window);
    if (found != objects.end()) return found->second;
    if (creating == nullptr) return nullptr;
    CWnd* adopted = creating;
    // Cleared on adoption, so that OnCreate, which runs inside the frame's own creation, can make
    // a child that waits here in its turn.
    creating = nullptr;
    adopted->m_hWnd = window;
    objects[window] = adopted;
    return adopted;
}

// Undoes both directions of the link, handle to object and object to handle; a window that is not
// in the map is ignored.
void Forget(HWND window) {
    const auto found = objects.find(window);
    if (found == objects.end()) return;
    found->second->m_hWnd = nullptr;
    objects.erase(found);
}

// A window that failed to be made leaves its object without one.
void ForgetObject(CWnd* object) {
    // Searches by object because a failed creation returns no handle, although the window may have
    // been adopted before it failed.
    std::erase_if(objects, [&](const auto& entry) { return entry.second == object; });
    object->m_hWnd = nullptr;
    if (creating == object) creating = nullptr;
}

}  // namespace

LRESULT MdiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* frame = static_cast<CMDIFrameWnd*>(ObjectOf(window));
    if (frame == nullptr) return DefFrameProc(window, nullptr, message, wParam, lParam);
    return frame->WindowProc(message, wParam, lParam);
}

LRESULT MdiChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* child = static_cast<CMDIChildWnd*>(ObjectOf(window));
    if (message == WM_NCDESTROY && child != nullptr) {
        // The default runs while the object still has its handle, then the link goes, and only
        // then is the object told. OnWindowGone therefore sees m_hWnd as null, and nothing touches
        // the object after it, so an override may delete it.
        const LRESULT result = DefMDIChildProc(window, message, wParam, lParam);
        Forget(window);
        child->OnWindowGone();
        return result;
    }
    if (child == nullptr) return DefMDIChildProc(window, message, wParam, lParam);
    return child->WindowProc(message, wParam, lParam);
}

namespace {

// Registered whenever a window is made, as the classes go when the platform is reset; a class that is
// already registered stays as it is.
void RegisterFrameClass(HICON icon) {
    WNDCLASS frameClass{};
    frameClass.lpfnWndProc = MdiFrameProc;
    frameClass.hIcon = icon;
    // What the bars and the client leave of the frame shows the face of the bars.
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    frameClass.lpszClassName = kFrameClass;
    RegisterClass(&frameClass);
}

void RegisterChildClass() {
    WNDCLASS childClass{};
    childClass.lpfnWndProc = MdiChildProc;
    childClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    childClass.lpszClassName = kChildClass;
    RegisterClass(&childClass);
}

}  // namespace

CMDIFrameWnd::~CMDIFrameWnd() {
    // By now the derived part is gone, so the messages of this destruction reach CMDIFrameWnd's
    // own WindowProc and not an override.
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

BOOL CMDIFrameWnd::Create(LPCSTR title, DWORD style, HMENU menu, HMENU windowMenu, HICON icon) {
    if (m_hWnd != nullptr) return FALSE;
    RegisterFrameClass(icon);
    // Stored before the window is made, because WM_CREATE arrives inside CreateWindow and hands
    // this menu to the client.
    windowMenu_ = windowMenu;
    creating = this;
    // The frame covers the part of the screen the desktop leaves to windows, as a program's main window
    // opens.
    const RECT area = platform::UsableScreenArea();
    HWND window =
        CreateWindow(kFrameClass, title, style | WS_CLIPCHILDREN, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, nullptr, menu, nullptr, nullptr);
    creating = nullptr;
    if (window == nullptr) ForgetObject(this);
    return window != nullptr ? TRUE : FALSE;
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Kept in a local because m_hWnd turns null once the window is destroyed, which can happen
    // while a message is being handled.
    HWND window = m_hWnd;
    switch (message) {
        case WM_CREATE: {
            CLIENTCREATESTRUCT settings{windowMenu_, AFX_IDM_FIRST_MDICHILD};
            m_hWndMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                                           0, window, nullptr, nullptr, &settings);
            // An answer of -1 to WM_CREATE makes Windows destroy the new window and CreateWindow
            // return null, which Create then reports as FALSE.
            if (m_hWndMDIClient == nullptr) return -1;
            return OnCreate() == -1 ? -1 : 0;
        }
        case WM_COMMAND:
            // A command that OnCommand declines must still reach DefFrameProc, which serves the
            // window menu's entries and a maximised child's buttons.
            if (OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
            break;
        case WM_NCDESTROY: {
            // The default is given the client's handle for the last time before both handles are
            // cleared.
            const LRESULT result = DefFrameProc(window, m_hWndMDIClient, message, wParam, lParam);
            m_hWndMDIClient = nullptr;
            Forget(window);
            return result;
        }
        default:
            break;
    }
    return DefFrameProc(window, m_hWndMDIClient, message, wParam, lParam);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    if (m_hWndMDIClient == nullptr) return nullptr;
    HWND active = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    const auto found = objects.find(active);
    // The map holds frames as well as children, hence the checked cast. With no active child the
    // handle is null, which is not in the map, and the answer is null.
    return found != objects.end() ? dynamic_cast<CMDIChildWnd*>(found->second) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
    if (m_hWndMDIClient != nullptr && child != nullptr && child->m_hWnd != nullptr)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDICascade() {
    if (m_hWndMDIClient != nullptr) ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CMDIFrameWnd::MDITile() {
    if (m_hWndMDIClient != nullptr) ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}

void CMDIFrameWnd::MDIIconArrange() {
    if (m_hWndMDIClient != nullptr) ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU menu, HMENU windowMenu) {
    if (m_hWndMDIClient == nullptr) return nullptr;
    return reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                                                 reinterpret_cast<WPARAM>(menu),
                                                 reinterpret_cast<LPARAM>(windowMenu)));
}

CMDIChildWnd::~CMDIChildWnd() {
    // A derived OnWindowGone is no longer reached from here, as the derived part is already
    // destroyed.
    MDIDestroy();
}

BOOL CMDIChildWnd::Create(LPCSTR title, CMDIFrameWnd* frame, DWORD style) {
    if (m_hWnd != nullptr || frame == nullptr || frame->m_hWndMDIClient == nullptr) return FALSE;
    RegisterChildClass();
    // Set before the window is made, so GetMDIFrame already answers for messages that arrive
    // during creation.
    frame_ = frame;
    // CW_USEDEFAULT leaves the child's place and size to the client.
    MDICREATESTRUCT create{kChildClass,   title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, style, 0};
    creating = this;
    // The client makes the child within this call, so creating has to stay set only until it
    // returns.
    HWND window = reinterpret_cast<HWND>(
        ::SendMessage(frame->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    creating = nullptr;
    if (window == nullptr) ForgetObject(this);
    return window != nullptr ? TRUE : FALSE;
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::MDIDestroy() {
    // The order of the tests matters: once the frame's windows are gone the child's m_hWnd is
    // null, and frame_ is not followed. The client is asked to destroy the child, since it also
    // looks after activation and the window menu.
    if (m_hWnd == nullptr || frame_ == nullptr || frame_->m_hWndMDIClient == nullptr) return;
    ::SendMessage(frame_->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
