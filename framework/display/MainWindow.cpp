/*
 * Runs the application's MDI frame window and the client window inside it that holds the children.
 * Both windows keep a pointer to one object in their extra bytes; their static procedures look it
 * up there and pass messages to FrameMessage and ClientMessage. The window classes must be
 * registered before the frame is created, and the client is created during the frame's WM_CREATE.
 * Commands from menus, accelerators and the bus meet in OnCommand, which handles the window
 * commands and offers most others to the active child. Whenever the client is offered a new size,
 * the toolbar and status bar are laid out first and the client gets the rest.
 */
#include "framework/display/MainWindow.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/StatusBar.h"
#include "framework/display/Toolbar.h"
#include "framework/display/WindowMessages.h"
#include "framework/display/WindowsMenu.h"
#include "platform/display/icons.h"
#include "platform/display/mdi.h"
#include "platform/display/menus.h"
#include "platform/display/window.h"

// Set while the frame handles WM_CREATE, and cleared by the destructor if it still names that
// frame's client.
HWND MDIClientHandle = nullptr;

namespace {

constexpr const char* kMainWindowSource = "..\\BASALT\\WNMAINWN";
constexpr const char* kFrameClass = "GenericMDI";
constexpr const char* kClientClass = "SUPERMDI";
constexpr const char* kChildClass = "ChildWindow";
constexpr DWORD kFrameStyle = 0x02CF0000;  // WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN
// Child, visible, clipping its children, all child styles. The scroll bars of the client are left out: here
// they would stand even while every child lies inside the client, hiding a strip of the blocks.
constexpr DWORD kClientStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES;
constexpr UINT kMciNotify = 0x03B9;

// Whether the item of `command` on the frame's menu bar shown is greyed or disabled: its accelerator then
// gives no command, as the item gives none.
bool FrameItemOff(HWND frame, UINT command) {
    HMENU bar = GetMenu(frame);
    if (bar == nullptr) return false;
    const UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
    // GetMenuState gives -1 for a command that is not on the bar. All its bits are set, so without
    // the first test such a command would count as greyed.
    return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

// The procedure of the system's MDI client, which "SUPERMDI" passes on to, and where in its extra bytes
// the object stands.
WNDPROC mdiClientProc = nullptr;
int clientObjectOffset = 0;

// The sink is handed a general display; one that is no main window, or null, is ignored.
void DeliverStatusText(Display* mainWindow, const std::string& text, uint16_t pane) {
    if (auto* frame = dynamic_cast<MainWindow*>(mainWindow))
        frame->SetStatusText(text, static_cast<int16_t>(pane));
}

// Extra bytes start as zero, so the result is null until the object is bound. The slot holds a
// WindowsWindow pointer and must be read as exactly that type before the dynamic cast.
WindowsMainWindow* FrameOf(HWND window) {
    return dynamic_cast<WindowsMainWindow*>(reinterpret_cast<WindowsWindow*>(GetWindowLongPtr(window, 0)));
}

// The same lookup for the client, whose slot lies behind the extra bytes that the system's class
// uses itself.
WindowsMainWindow* FrameOfClient(HWND window) {
    return dynamic_cast<WindowsMainWindow*>(
        reinterpret_cast<WindowsWindow*>(GetWindowLongPtr(window, clientObjectOffset)));
}

}  // namespace

MainWindow::MainWindow() {
    WinApp::SetStatusTextSink(&DeliverStatusText);
}

// Null asks for the frame's own menu, in place of one that a child may have shown.
void MainWindow::OnActivate() {
    ShowMenu(nullptr);
}

void MainWindow::SetStatusText(const std::string& text, int16_t line) {
    // Without a status bar the text is dropped.
    if (statusBar != nullptr) statusBar->SetText(text, line);
}

// The base class gets an empty size; the real one goes to Create.
WindowsMainWindow::WindowsMainWindow(Point position, Dim size, const char* title, const char* menuName,
                                     const char* iconName, const char* childIconName, const char* name,
                                     int showCommand)
    : WindowsWindow(position, Dim(), title, menuName, iconName,
                    name != nullptr && *name != '\0' ? name : "Unnamed Windows Main Window") {
    // Must be loaded before RegisterClasses, which puts it into the class of the child windows.
    childIcon = LoadIcon(AppInstance, childIconName);
    RegisterClasses();
    Create(size, kFrameClass, kFrameStyle, nullptr, showCommand);
}

WindowsMainWindow::~WindowsMainWindow() {
    // The client may still receive messages after this object is gone. With the slot cleared,
    // ClientProc passes them to the system's procedure.
    if (client != nullptr && FrameOfClient(client) == this) SetWindowLongPtr(client, clientObjectOffset, 0);
    // The globals are cleared only while they name this frame's windows, so those of another frame
    // would stay.
    if (MDIClientHandle == client) MDIClientHandle = nullptr;
    if (MainWindowHandle == hwnd) MainWindowHandle = nullptr;
}

// Registers the frame, the children and a client class derived from the system's MDICLIENT, whose
// procedure is kept so that unhandled messages can be passed on to it.
void WindowsMainWindow::RegisterClasses() {
    WNDCLASS frame{};
    frame.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    frame.lpfnWndProc = &WindowsMainWindow::FrameProc;
    // Room for the one object pointer, which FrameOf reads at offset 0.
    frame.cbWndExtra = sizeof(LONG_PTR);
    frame.hInstance = AppInstance;
    frame.hIcon = icon;
    frame.lpszClassName = kFrameClass;
    RegisterWindowClass(frame, "Unable to register GenericMDI class.", kMainWindowSource, 103);

    WNDCLASS child{};
    child.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    child.lpfnWndProc = &WindowsChildWindow::ChildProc;
    child.cbWndExtra = sizeof(LONG_PTR);
    child.hInstance = AppInstance;
    child.hIcon = childIcon;
    child.lpszClassName = kChildClass;
    RegisterWindowClass(child, "Unable to register MDI ChildWindow class.", kMainWindowSource, 121);

    WNDCLASS system{};
    const BOOL found = GetClassInfo(nullptr, "MDICLIENT", &system);
    Assert(found, "Unable to access MDICLIENT's WNDCLASS.", kMainWindowSource, 147);
    // mdiClientProc then stays null, which is why its callers test it.
    if (!found) return;
    mdiClientProc = system.lpfnWndProc;
    // The object pointer goes right behind the system's own extra bytes; a smaller offset would
    // overwrite the MDI client's data.
    clientObjectOffset = system.cbWndExtra;
    WNDCLASS super = system;
    super.lpfnWndProc = &WindowsMainWindow::ClientProc;
    super.cbWndExtra = system.cbWndExtra + static_cast<int>(sizeof(LONG_PTR));
    super.style |= CS_DBLCLKS;
    // No brush is needed, because ClientMessage answers WM_ERASEBKGND by painting the surface
    // itself.
    super.hbrBackground = nullptr;
    super.hInstance = AppInstance;
    super.lpszClassName = kClientClass;
    RegisterWindowClass(super, "Unable to register SUPERMDI Window class.", kMainWindowSource, 159);
}

// When the base call returns, WM_CREATE has been handled and the client made. Showing is posted
// and not done here, so it waits until the message loop runs.
int16_t WindowsMainWindow::Create(Dim size, const char* className, DWORD windowStyle, HWND, int showCommand) {
    if (WindowsWindow::Create(size, className, windowStyle, nullptr) == 0) return 0;
    MainWindowHandle = hwnd;
    PostMessage(hwnd, WM_SHOW_FRAME, static_cast<WPARAM>(showCommand), 0);
    return 1;
}

// Messages that arrive before WM_CREATE find no object and get the default treatment. WM_CREATE
// takes the object from the create parameters, binds it and builds the client.
LRESULT WindowsMainWindow::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowsMainWindow* object = FrameOf(window);
    if (object == nullptr && message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        object = dynamic_cast<WindowsMainWindow*>(static_cast<WindowsWindow*>(create->lpCreateParams));
        if (object == nullptr) return DefWindowProc(window, message, wParam, lParam);
        object->Bind(window);
        // The frame menu's handle is the client's identifier.
        HMENU identifier = object->menu != nullptr ? object->menu->GetHandle() : nullptr;
        // The returned handle is not needed: ClientProc stores it in the object while this call is
        // still running. The size of zero is replaced when the frame first sizes its client.
        CreateWindowEx(0, kClientClass, nullptr, kClientStyle, 0, 0, 0, 0, window, identifier, AppInstance,
                       static_cast<WindowsWindow*>(object));
        MDIClientHandle = object->client;
        Assert(object->client != nullptr, "Unable to create SuperMDI client window!!", kMainWindowSource,
               766);
    }
    if (object == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return object->FrameMessage(message, wParam, lParam);
}

// Finds the object as FrameProc does, but without one falls back to the system's MDI client
// procedure, both before WM_CREATE and after the frame's object is destroyed.
LRESULT WindowsMainWindow::ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowsMainWindow* object = FrameOfClient(window);
    if (object == nullptr && message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        object = dynamic_cast<WindowsMainWindow*>(static_cast<WindowsWindow*>(create->lpCreateParams));
        if (object != nullptr) {
            // Stored as a WindowsWindow pointer, the type FrameOfClient reads back.
            SetWindowLongPtr(window, clientObjectOffset,
                             reinterpret_cast<LONG_PTR>(static_cast<WindowsWindow*>(object)));
            object->client = window;
            // The client lists no children in a window menu of its own; their ids start at 3000.
            static CLIENTCREATESTRUCT settings{nullptr, kFirstChildId};
            // The system's procedure expects a CLIENTCREATESTRUCT here, so the object pointer is
            // swapped for one once it has been read.
            create->lpCreateParams = &settings;
        }
    }
    if (object == nullptr)
        return mdiClientProc != nullptr ? mdiClientProc(window, message, wParam, lParam) : 0;
    return object->ClientMessage(message, wParam, lParam);
}

// A frame needs DefFrameProc instead of DefWindowProc: it sizes the client and activates children
// chosen from the window menu.
LRESULT WindowsMainWindow::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(hwnd, client, message, wParam, lParam);
}

LRESULT WindowsMainWindow::CallClientDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    return mdiClientProc != nullptr ? mdiClientProc(client, message, wParam, lParam) : 0;
}

// The next sibling is asked for after the child has handled the message, so a child destroyed by
// it would end the walk early.
void WindowsMainWindow::SendToChildren(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        SendMessage(child, message, wParam, lParam);
}

// Windows with an owner are skipped: they are the titles of minimized children and not children
// themselves.
HWND WindowsMainWindow::FirstChild() const {
    for (HWND child = GetWindow(client, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindow(child, GW_OWNER) == nullptr) return child;
    return nullptr;
}

// Cases that return have dealt with the message completely; those that break also let DefFrameProc
// see it.
LRESULT WindowsMainWindow::FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            return PaintIconic();
        case WM_CLOSE:
            // The application may refuse before any child is touched.
            if (GlobalApplication != nullptr && !GlobalApplication->CanTerminate()) return 0;
            // Sent and not posted, so the children have closed or refused before the next test
            // looks for one.
            SendMessage(hwnd, WM_COMMAND, kCommandCloseAll, 0);
            // The frame goes only when every child went; the loop then ends with its WM_DESTROY.
            if (FirstChild() == nullptr) DestroyWindow(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGING: {
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            // The flags are compared as a whole, so only these two exact combinations force the
            // size to 32 by 32.
            if (position != nullptr &&
                (position->flags == kIconMove || position->flags == kIconMoveNoZOrder)) {
                position->cx = 32;
                position->cy = 32;
            }
            return 0;
        }
        case WM_NCMOUSEMOVE:
            return NonClientMouseMove(client, lParam);
        case WM_SYSKEYDOWN:
            ReportSystemKey();
            break;
        case WM_COMMAND:
            // A high word of 1 with no control handle marks an accelerator. If its menu item is
            // off, OnCommand is skipped and only the default handling remains.
            if (HIWORD(wParam) == 1 && lParam == 0 && FrameItemOff(hwnd, LOWORD(wParam))) break;
            OnCommand(static_cast<int16_t>(LOWORD(wParam)), static_cast<int16_t>(HIWORD(wParam)));
            break;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTEISCHANGING:
        case WM_PALETTECHANGED:
            // The client is among these children and relays the message to the MDI children in
            // turn.
            SendToChildren(hwnd, message, wParam, lParam);
            return 0;
        case kMciNotify:
            if (GetBus() != nullptr) DirectQuery(msg::MCINotify, static_cast<short>(wParam));
            break;
        case WM_CHILD_DESTROYED:
            if (GetBus() != nullptr) Post(msg::ViewportDestroyed, reinterpret_cast<ChildWindow*>(lParam));
            return 0;
        case WM_SHOW_FRAME:
            ShowWindow(hwnd, static_cast<int>(wParam));
            UpdateWindow(hwnd);
            // Arranges the children that were added before the frame was shown.
            Cascade();
            return 0;
        case WM_ADD_CHILD:
            CreateChild(reinterpret_cast<ChildWindow*>(lParam));
            return 0;
        default:
            break;
    }
    return DefaultMessage(message, wParam, lParam);
}

// Mouse messages are offered to the display first, and one that it takes goes no further. The rest
// are handled here or left to the system's client procedure.
LRESULT WindowsMainWindow::ClientMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (TakeMouseMessage(client, message, lParam)) return 0;
    switch (message) {
        case WM_PAINT: {
            // Painting takes the update area, and erasing it paints the frame's surface there.
            PAINTSTRUCT paint;
            BeginPaint(client, &paint);
            EndPaint(client, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            PaintWhole();
            // Tells the system that the background is done.
            return 1;
        case WM_SETCURSOR:
            LeaveForPlainChild(client, wParam, lParam);
            return TakeSetCursor(lParam) ? 1 : CallClientDefault(message, wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            return PlaceClient(reinterpret_cast<WINDOWPOS*>(lParam));
        case WM_SYSKEYDOWN:
            ReportSystemKey();
            break;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTEISCHANGING:
        case WM_PALETTECHANGED:
            // The client repaints for itself before its children hear of the change.
            RepaintForPalette(client, message, wParam);
            SendToChildren(client, message, wParam, lParam);
            return 0;
        default:
            break;
    }
    return CallClientDefault(message, wParam, lParam);
}

// Rewrites the position proposed for the client, so that it covers only the space between the
// bars. Changes that leave the size alone pass untouched.
LRESULT WindowsMainWindow::PlaceClient(WINDOWPOS* position) {
    if (position == nullptr || (position->flags & SWP_NOSIZE) != 0) return 0;
    if (!clientPlaced) {
        // The first position is remembered because no layout runs, and so none sets it, if the
        // first size equals the stored one.
        clientPlaced = true;
        clientPosition = Point(static_cast<int16_t>(position->x), static_cast<int16_t>(position->y));
    }
    const Dim size(static_cast<int16_t>(std::max(0, position->cx)),
                   static_cast<int16_t>(std::max(0, position->cy)));
    // Compared with the size offered, not the one granted, so repeated requests for the same size
    // move no bars and cause no Resize.
    if (size != clientSize) {
        clientSize = size;
        const Box box = LayoutBars(size);
        clientPosition = box.Origin();
        clientBoxSize = box.Size();
        Resize(clientBoxSize);
    }
    // Written back even when nothing changed, since the proposal again asks for the full area and
    // would cover the bars.
    position->x = clientPosition.x;
    position->y = clientPosition.y;
    position->cx = clientBoxSize.width;
    position->cy = clientBoxSize.height;
    return 0;
}

// A bar that does not exist takes no space. With 800 by 600, a toolbar of 30 and a status bar of
// 20, the result starts at y = 30 and is 550 high.
Box WindowsMainWindow::LayoutBars(Dim size) {
    Box box(0, 0, size.width, size.height);
    if (auto* bar = dynamic_cast<WindowsWindow*>(toolbar)) {
        const int16_t height = toolbar->GetHeight();
        box.y = static_cast<int16_t>(box.y + height);
        box.height = static_cast<int16_t>(box.height - height);
        MoveWindow(bar->GetHwnd(), 0, 0, size.width, height, TRUE);
    }
    if (auto* bar = dynamic_cast<WindowsWindow*>(statusBar)) {
        const int16_t height = statusBar->GetHeight();
        box.height = static_cast<int16_t>(box.height - height);
        MoveWindow(bar->GetHwnd(), 0, size.height - height, size.width, height, TRUE);
    }
    // An area lower than both bars would give a negative height: 40 less 30 and 20 is -10, which
    // becomes 0.
    box.height = std::max<int16_t>(box.height, 0);
    return box;
}

// Window commands are carried out here and end at once. The rest go to the active child, or to the
// base class when there is none, and then to the toolbar's buttons.
void WindowsMainWindow::OnCommand(int16_t command, int16_t code) {
    // Unsigned, so that identifiers from 0x8000 up compare as large numbers and not as negative
    // ones.
    const auto id = static_cast<uint16_t>(command);
    switch (id) {
        case kCommandClose:
            // Posted, so the current command is finished before closing begins.
            PostMessage(hwnd, WM_CLOSE, 0, 0);
            return;
        case kCommandTile:
            SendMessage(client, WM_MDITILE, 0, 0);
            return;
        case kCommandCascade:
            Cascade();
            return;
        case kCommandArrangeIcons:
            ArrangeIcons();
            return;
        case kCommandTileHorizontally:
            TileHorizontally();
            return;
        case kCommandTileVertically:
            TileVertically();
            return;
        case kCommandCloseAll:
            CloseAllChildren();
            return;
        default:
            break;
    }
    HWND active = GetActiveChild();
    // Child identifiers and system commands are left to DefFrameProc, which FrameMessage calls
    // afterwards. Coming from the bus, they have no effect.
    if ((id >= kFirstChildId && id <= kLastChildId) || id >= kFirstSystemCommand) return;
    // The child gets a high word of 0, whatever code the frame received.
    if (active != nullptr && IsWindow(active))
        SendMessage(active, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    else
        WindowsWindow::OnCommand(command, code);
    if (toolbar != nullptr) toolbar->NotifyButtons(id);
}

// A bus command takes the same path as a menu choice, with a code of 0.
void WindowsMainWindow::OnCommandMessage(const BusMessage& command) {
    OnCommand(static_cast<int16_t>(command.Id()), 0);
}

void WindowsMainWindow::RegisterHandlers() {
    Subscribe<&WindowsMainWindow::OnCommandMessage>(msg::Command);
    WindowsWindow::RegisterHandlers();
}

// The visible surface belongs to the client, so that is the window painted.
void WindowsMainWindow::Paint() {
    PaintDirty(client);
}

// Sent, so CreateChild has run by the time this returns.
void WindowsMainWindow::AddChild(ChildWindow* child) {
    SendMessage(hwnd, WM_ADD_CHILD, 0, reinterpret_cast<LPARAM>(child));
}

// Posted, so the bus hears of it only from a later turn of the message loop and not in the middle
// of the destruction.
void WindowsMainWindow::ChildDestroyed(ChildWindow* child) {
    PostMessage(hwnd, WM_CHILD_DESTROYED, 0, reinterpret_cast<LPARAM>(child));
}

void WindowsMainWindow::RestoreChild(HWND child) {
    SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
}

void WindowsMainWindow::ActivateChild(HWND child) {
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
}

HWND WindowsMainWindow::GetActiveChild() {
    return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
}

void WindowsMainWindow::OnActivate() {
    MainWindow::OnActivate();
}

void WindowsMainWindow::ShowMenu(Menu* shown) {
    // The given menu's bar, else the frame's own, else the bar the frame shows now.
    if (shown == nullptr) shown = menu;
    HMENU bar = shown != nullptr ? shown->GetHandle() : ::GetMenu(hwnd);
    if (bar == nullptr) return;
    // The client keeps its list of open children in this popup, so it has to be handed over along
    // with the bar.
    HMENU windowMenu = WindowsMenu::WindowMenuOf(bar);
    SendMessage(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), reinterpret_cast<LPARAM>(windowMenu));
    // Setting the menu through the client does not redraw the bar.
    DrawMenuBar(hwnd);
}

void WindowsMainWindow::Cascade() {
    SendMessage(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
}

void WindowsMainWindow::ArrangeIcons() {
    SendMessage(client, WM_MDIICONARRANGE, 0, 0);
}

void WindowsMainWindow::TileHorizontally() {
    SendMessage(client, WM_MDITILE, MDITILE_SKIPDISABLED | MDITILE_HORIZONTAL, 0);
}

void WindowsMainWindow::TileVertically() {
    SendMessage(client, WM_MDITILE, MDITILE_SKIPDISABLED | MDITILE_VERTICAL, 0);
}

// Starts again from the first child each time, as the previous one was destroyed. The loop ends
// only when no child is left or one refuses.
void WindowsMainWindow::CloseAllChildren() {
    for (HWND child = FirstChild(); child != nullptr; child = FirstChild()) {
        RestoreChild(child);
        // A refusal leaves this child and the remaining ones open, and WM_CLOSE then keeps the
        // frame because it still finds a child.
        if (SendMessage(child, WM_QUERYENDSESSION, 0, 0) == 0) return;
        SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    }
}

// Anything that is not a WindowsChildWindow, null included, is ignored.
void WindowsMainWindow::CreateChild(ChildWindow* child) {
    auto* window = dynamic_cast<WindowsChildWindow*>(child);
    if (window == nullptr) return;
    const Point at = window->GetWindowPosition();
    MDICREATESTRUCT create{};
    create.szClass = kChildClass;
    create.szTitle = window->GetTitle();
    create.hOwner = const_cast<ModuleObject*>(AppInstance);
    // A coordinate of -1 lets the system choose the place.
    create.x = at.x == -1 ? CW_USEDEFAULT : at.x;
    create.y = at.y == -1 ? CW_USEDEFAULT : at.y;
    create.cx = window->GetWidth();
    create.cy = window->GetHeight();
    create.style = window->GetStyle();
    // Passed as a WindowsWindow pointer, the same type the frame and client use, and available to
    // the child when it is created.
    create.lParam = reinterpret_cast<LPARAM>(static_cast<WindowsWindow*>(window));
    // The structure is local, which works because the message is sent and handled before this
    // method returns.
    SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create));
}
