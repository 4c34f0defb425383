/*
 * Backs a drawing surface with a native window: drawing goes into the bits of a WinG bitmap,
 * changes collect as dirty boxes, and a paint blits those boxes to the screen. The constructor
 * builds a first buffer and registers the window class. Create then makes the native window, and
 * its WM_CREATE binds the object and fits the buffer to the client area. After that HandleMessage
 * turns mouse input into display events or a popup, commands into bus posts, and erase or palette
 * messages into whole repaints. Size changes rebuild the buffer, and the old bitmap must be given
 * up before the next one is made.
 */
#include "framework/display/Window.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/LogicalPalette.h"
#include "framework/display/WindowMessages.h"
#include "framework/display/WindowsMenu.h"
#include "platform/display/cursors.h"
#include "platform/display/icons.h"
#include "platform/display/mdi.h"
#include "platform/display/window.h"

namespace {

constexpr const char* kWindowSource = "..\\BASALT\\WINWIND";
constexpr const char* kClassName = "GenericWindow";

constexpr int16_t kIconSide = 32;

// The casts keep the sign. While the mouse is captured, a pointer left of the client area sends a
// low word such as 0xFFFB, which must become -5 and not 65531.
Point PointFromLParam(LPARAM lParam) {
    return Point(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
}

}  // namespace

Window::Window(Point position, Dim size, const char* titleText, const char* name)
    : Display(size, name != nullptr && *name != '\0' ? name : "Unnamed Window"), windowPosition(position) {
    if (titleText != nullptr) title = titleText;
}

void Window::Redraw() {
    // A window's dirty list is what the next paint copies: emptying it here would lose what the tiles
    // just drew.
    layout.RedrawChildren();
}

void Window::Clear() {
    Fill(0);
}

void Window::OnActivate() {}

WindowsWindow::WindowsWindow(Point position, Dim size, const char* titleText, const char* menuName,
                             const char* iconName, const char* name)
    : Window(position, size, titleText, name != nullptr && *name != '\0' ? name : "Unnamed Windows Window") {
    if (menuName != nullptr) LoadMenuByName(menuName);
    // A null instance asks Windows for one of its predefined icons instead of a resource of the
    // program.
    icon = iconName != nullptr ? LoadIcon(AppInstance, iconName) : LoadIcon(nullptr, IDI_APPLICATION);
    cursor = LoadCursor(nullptr, IDC_ARROW);
    // The surface's pixels become the WinG bitmap's bits; there is no native window to show its colours
    // yet, and WM_CREATE builds the buffer again at the client's size.
    Bitmap::Resize(Dim());
    // The DC has to exist before the buffer, because BuildBackBuffer creates the bitmap on it and
    // selects it there.
    wingDC = WinGCreateDC();
    BuildBackBuffer(size, false);

    WNDCLASS windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &WindowsWindow::WindowProc;
    // Room for the object pointer that Bind stores at offset 0. Windows clears these bytes for a
    // new window, so BoundTo gives null until Bind has run.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = AppInstance;
    windowClass.hIcon = icon;
    windowClass.lpszClassName = kClassName;
    RegisterWindowClass(windowClass, "Unable to register the GenericWindow class.", kWindowSource, 428);
}

WindowsWindow::~WindowsWindow() {
    // The bitmap must leave the DC before the DC is deleted, so this comes ahead of DeleteDC.
    ReleaseBackBuffer();
    if (wingDC != nullptr) DeleteDC(wingDC);
    if (icon != nullptr) DestroyIcon(icon);
    // Messages that still arrive for the native window then find no object in WindowProc and take
    // the default procedure, instead of reaching a deleted one.
    if (hwnd != nullptr && BoundTo(hwnd) == this) SetWindowLongPtr(hwnd, 0, 0);
    // The menu goes with the object: a native window that outlives it shows none.
    if (hwnd != nullptr && menu != nullptr && IsWindow(hwnd) && ::GetMenu(hwnd) == menu->GetHandle())
        ::SetMenu(hwnd, nullptr);
}

void WindowsWindow::RegisterWindowClass(const WNDCLASS& windowClass, const char* failure, const char* source,
                                        int16_t line) {
    WNDCLASS known{};
    // The first window registers the class and later ones find it here. Registering a taken name
    // again would fail and trip the Assert.
    if (GetClassInfo(windowClass.hInstance, windowClass.lpszClassName, &known)) return;
    Assert(RegisterClass(&windowClass) != 0, failure, source, line);
}

WindowsWindow* WindowsWindow::BoundTo(HWND window) {
    return reinterpret_cast<WindowsWindow*>(GetWindowLongPtr(window, 0));
}

void WindowsWindow::Bind(HWND window) {
    SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(this));
    hwnd = window;
}

void WindowsWindow::ReleaseBackBuffer() {
    if (backBuffer == nullptr) return;
    // A bitmap cannot be deleted while it is selected into a DC, so the one the DC had before goes
    // back first.
    SelectObject(wingDC, previousBitmap);
    DeleteObject(backBuffer);
    backBuffer = nullptr;
    previousBitmap = nullptr;
    // The pixels went with the bitmap, so the surface must stop pointing at them.
    SetView(nullptr, GetSize(), GetRowPadding());
}

void WindowsWindow::BuildBackBuffer(Dim size, bool colours) {
    // Negative sides count as 0, which takes the empty path below.
    size = Dim(std::max<int16_t>(size.width, 0), std::max<int16_t>(size.height, 0));
    // Bitmap rows are aligned to 4 bytes. A width of 10 gives (4 - 2) % 4 = 2 bytes of padding; a
    // width of 12 gives 4 % 4 = 0, where the outer remainder keeps an exact width from gaining
    // four bytes.
    const int16_t padding = static_cast<int16_t>((4 - size.width % 4) % 4);
    BITMAPINFO header{};
    WinGRecommendDIBFormat(&header);
    // The recommended height is +1 (bottom-up) or -1 (top-down); the sign is kept whatever the size.
    const LONG orientation = header.bmiHeader.biHeight < 0 ? -1 : 1;
    // An empty size still makes a 1 by 1 bitmap, so that there is something to select and later
    // release, but the surface gets a null view with its real, empty size.
    const bool empty = size.width == 0 || size.height == 0;
    header.bmiHeader.biWidth = empty ? 1 : size.width;
    header.bmiHeader.biHeight = orientation * (empty ? 1 : size.height);
    header.bmiHeader.biSizeImage = empty ? 1 : static_cast<DWORD>((size.width + padding) * size.height);
    // Without an application or a palette, the header keeps the colours it had after
    // WinGRecommendDIBFormat.
    if (colours && GlobalApplication != nullptr && GlobalApplication->Palette() != nullptr) {
        const RGBQUAD* table = GlobalApplication->Palette()->ColourTable();
        std::copy_n(table, 256, header.bmiColors);
    }
    void* bits = nullptr;
    backBuffer = WinGCreateBitmap(wingDC, &header, &bits);
    // The replaced bitmap is kept because ReleaseBackBuffer has to select it again.
    previousBitmap = static_cast<HBITMAP>(SelectObject(wingDC, backBuffer));
    SetView(empty ? nullptr : static_cast<uint8_t*>(bits), size, padding);
}

Box WindowsWindow::Fill(uint8_t colour) {
    return Changed(FillRows(colour));
}

void WindowsWindow::Resize(Dim newSize) {
    // The order matters. The old boxes describe the old surface and are dropped before the new
    // buffer exists; Clear then marks the new surface dirty, and the layout comes last, so that
    // whatever the tiles draw lands on the cleared buffer.
    ReleaseBackBuffer();
    dirtyBoxes.Clear();
    BuildBackBuffer(newSize, true);
    Clear();
    layout.Resize(GetSize());
}

HDC WindowsWindow::PaletteDC(HWND target, BOOL background) {
    // GetDC of no window would be the screen's.
    HDC dc = target != nullptr ? GetDC(target) : nullptr;
    if (dc == nullptr) return nullptr;
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    if (palette != nullptr && palette->Handle() != nullptr) {
        // A DC from GetDC starts with the default palette, so the application's own is selected
        // and realised each time one is fetched here.
        SelectPalette(dc, palette->Handle(), background);
        RealizePalette(dc);
    }
    return dc;
}

void WindowsWindow::PaintDirty(HWND target) {
    HDC dc = PaletteDC(target, paletteBackground);
    // Leaving before the loop matters: TakeFirst removes boxes from the list, and they would be
    // lost without being copied.
    if (dc == nullptr) return;
    Box box;
    // The buffer covers the client area one to one, so the same coordinates serve as source and
    // target.
    while (dirtyBoxes.TakeFirst(box))
        WinGBitBlt(dc, box.x, box.y, box.width, box.height, wingDC, box.x, box.y);
    ReleaseDC(target, dc);
}

void WindowsWindow::Paint() {
    PaintDirty(hwnd);
}

void WindowsWindow::PaintWhole() {
    AddDirtyBox(Box::FromDim(GetSize()));
    Paint();
}

int16_t WindowsWindow::Create(Dim size, const char* className, DWORD windowStyle, HWND parent) {
    // The rectangle starts as the client area and AdjustWindowRect grows it outwards. A 200 by 100
    // client at (100, 80), with 3-pixel borders and a 20-pixel caption, becomes 206 by 126 at (97,
    // 57).
    RECT rect{windowPosition.x, windowPosition.y, windowPosition.x + size.width,
              windowPosition.y + size.height};
    // A child window has no menu bar: its menu argument would be its id.
    HMENU bar = menu != nullptr && (windowStyle & WS_CHILD) == 0 ? menu->GetHandle() : nullptr;
    AdjustWindowRect(&rect, windowStyle, bar != nullptr ? TRUE : FALSE);
    // The last argument comes back as lpCreateParams, which WindowProc casts to WindowsWindow*. It
    // must be passed as exactly that type, since a trip through void* adjusts no pointer for a
    // subclass with several bases.
    CreateWindowEx(0, className, GetTitle(), windowStyle, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, parent, bar, AppInstance, static_cast<WindowsWindow*>(this));
    // Bind sets hwnd while CreateWindowEx is still running; the call's own result is not used. A
    // class whose procedure does not bind the object leaves hwnd unset.
    return hwnd != nullptr && IsWindow(hwnd) ? 1 : 0;
}

LRESULT WindowsWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowsWindow* object = BoundTo(window);
    if (object == nullptr && message == WM_CREATE) {
        object = static_cast<WindowsWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        // Binding before the message is handled gives HandleMessage a valid hwnd for WM_CREATE
        // itself. Earlier messages, such as WM_NCCREATE, find no object and take the default.
        if (object != nullptr) object->Bind(window);
    }
    if (object == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return object->HandleMessage(message, wParam, lParam);
}

LRESULT WindowsWindow::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void WindowsWindow::ReportSystemKey() {
    if (GetBus() == nullptr) return;
    Query(msg::SystemKeyPressed);
}

LRESULT WindowsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (TakeMouseMessage(hwnd, message, lParam)) return 0;
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            RECT client{};
            GetClientRect(hwnd, &client);
            // The create structure holds the outer size, so the difference is frame, caption and
            // menu: 206 by 126 outside and 200 by 100 inside give 6 and 26. MoveTo and
            // OnWindowPosChanging both convert with these values.
            frameWidth = static_cast<int16_t>(create->cx - client.right);
            frameHeight = static_cast<int16_t>(create->cy - client.bottom);
            Resize(Dim(static_cast<int16_t>(client.right), static_cast<int16_t>(client.bottom)));
            return DefaultMessage(message, wParam, lParam);
        }
        case WM_PAINT:
            return PaintIconic();
        case WM_ERASEBKGND:
            if (!IsIconic(hwnd)) PaintWhole();
            // A nonzero result tells Windows that the background is done, so nothing is erased
            // over the pixels just copied.
            return 1;
        case WM_SETCURSOR:
            LeaveForPlainChild(hwnd, wParam, lParam);
            return TakeSetCursor(lParam) ? 1 : DefaultMessage(message, wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            return OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        case WM_SYSKEYDOWN:
            ReportSystemKey();
            // Passing the key on keeps the system's own handling, such as Alt+F4 and the menu
            // keys.
            return DefaultMessage(message, wParam, lParam);
        case WM_COMMAND:
            OnCommand(static_cast<int16_t>(LOWORD(wParam)), static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTEISCHANGING:
        case WM_PALETTECHANGED:
            RepaintForPalette(hwnd, message, wParam);
            return 0;
        default:
            return DefaultMessage(message, wParam, lParam);
    }
}

LRESULT WindowsWindow::OnWindowPosChanging(WINDOWPOS* position) {
    if (position == nullptr) return 0;
    // This message comes before the window takes its new size, so the buffer already fits when the
    // repaint follows.
    if ((position->flags & SWP_NOSIZE) == 0) {
        // The flags must match as a whole. An icon move sets the window's size but leaves the
        // buffer alone, so the surface survives being minimised.
        if (position->flags == kIconMove || position->flags == kIconMoveNoZOrder) {
            position->cx = kIconSide;
            position->cy = kIconSide;
        } else {
            // With a frame of 6 by 26, an outer size of 306 by 226 gives a client of 300 by 200.
            // An outer size smaller than the frame gives 0, not a negative side.
            const Dim client(static_cast<int16_t>(std::max(0, position->cx - frameWidth)),
                             static_cast<int16_t>(std::max(0, position->cy - frameHeight)));
            // An unchanged size is skipped because Resize wipes the surface and lays the tiles out
            // again.
            if (client != GetSize()) Resize(client);
        }
    }
    if ((position->flags & SWP_NOMOVE) == 0)
        windowPosition = Point(static_cast<int16_t>(position->x), static_cast<int16_t>(position->y));
    return 0;
}

void WindowsWindow::DispatchMouseMessage(UINT message, LPARAM lParam) {
    // Whatever is not one of the three button messages becomes a move, so callers should pass only
    // the four messages that TakeMouseMessage lets through.
    const int16_t kind = message == WM_LBUTTONDOWN     ? kLeftButtonDown
                         : message == WM_LBUTTONUP     ? kLeftButtonUp
                         : message == WM_LBUTTONDBLCLK ? kLeftDoubleClick
                                                       : kMouseMove;
    DispatchMouseEvent(kind, PointFromLParam(lParam));
}

bool WindowsWindow::TakeSetCursor(LPARAM lParam) {
    // This test comes before the hit test so that the wait cursor also stays over the frame, where
    // the default procedure would set its own.
    if (GlobalApplication != nullptr && !GlobalApplication->IsNotWaiting()) return true;
    if (LOWORD(lParam) != HTCLIENT) return false;
    ::SetCursor(cursor);
    return true;
}

void WindowsWindow::LeaveForPlainChild(HWND window, WPARAM wParam, LPARAM lParam) {
    // A child drawn by a display takes the pointer over its client area itself and passes nothing on.
    if (reinterpret_cast<HWND>(wParam) == window || LOWORD(lParam) != HTCLIENT) return;
    if (GlobalApplication != nullptr) GlobalApplication->SetHoverTarget(nullptr, Point(0, 0), 0);
}

LRESULT WindowsWindow::NonClientMouseMove(HWND window, LPARAM lParam) {
    POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    // Points over the caption come out negative: with the client area starting at screen row 80, a
    // pointer at row 70 gives -10.
    ScreenToClient(window, &point);
    DispatchMouseEvent(kMouseMove, Point(static_cast<int16_t>(point.x), static_cast<int16_t>(point.y)));
    return 0;
}

bool WindowsWindow::TakeMouseMessage(HWND window, UINT message, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            DispatchMouseMessage(message, lParam);
            return true;
        case WM_RBUTTONDOWN:
            ShowPopupAt(window, PointFromLParam(lParam));
            return true;
        default:
            return false;
    }
}

LRESULT WindowsWindow::PaintIconic() {
    PAINTSTRUCT paint;
    // BeginPaint validates the update area even if nothing is drawn; without it Windows would keep
    // sending WM_PAINT. It also sends WM_ERASEBKGND when an erase is due, and that is where the
    // surface is copied.
    HDC dc = BeginPaint(hwnd, &paint);
    if (IsIconic(hwnd)) DrawIcon(dc, 0, 0, icon);
    EndPaint(hwnd, &paint);
    return 0;
}

void WindowsWindow::RepaintForPalette(HWND window, UINT message, WPARAM wParam) {
    // WM_QUERYNEWPALETTE names no window in wParam, so it is tested first. For the other two,
    // wParam is the window that caused the change. Skipping our own matters because PaintWhole
    // realises the palette again and could set off the same message without end.
    if (message == WM_QUERYNEWPALETTE || reinterpret_cast<HWND>(wParam) != window) PaintWhole();
}

void WindowsWindow::ShowPopupAt(HWND window, Point point) {
    Display* target = FindPopupTarget(point);
    Menu* popup = target->GetPopupMenu();
    if (popup == nullptr) return;
    // The target is looked up in client coordinates, but the menu is placed in screen coordinates,
    // so the point is converted in between.
    POINT screen{point.x, point.y};
    ClientToScreen(window, &screen);
    popup->TrackPopup(Point(static_cast<int16_t>(screen.x), static_cast<int16_t>(screen.y)));
}

void WindowsWindow::RegisterHandlers() {
    Display::RegisterHandlers();
}

void WindowsWindow::OnCommand(int16_t id, int16_t code) {
    if (GetBus() == nullptr) return;
    // The cast restores ids above 32767: 0x8001 arrives as -32767 and is posted as 32769.
    Post(static_cast<uint16_t>(id), Container<short>(code));
}

void WindowsWindow::Minimize() {
    ShowWindow(hwnd, SW_SHOWMINIMIZED);
}

void WindowsWindow::Maximize() {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
}

void WindowsWindow::SetMouseCapture(Display* holder) {
    // With the system capture, moves and the button's release still arrive when the pointer is
    // outside the window, so a drag can end there.
    SetCapture(hwnd);
    Display::SetMouseCapture(holder);
}

void WindowsWindow::ClearMouseCapture() {
    ReleaseCapture();
    Display::ClearMouseCapture();
}

Point WindowsWindow::GetCursorPos() {
    POINT point{};
    ::GetCursorPos(&point);
    ScreenToClient(hwnd, &point);
    return Point(static_cast<int16_t>(point.x), static_cast<int16_t>(point.y));
}

Menu* WindowsWindow::LoadMenu(const std::string& name) {
    return name.empty() ? nullptr : new WindowsMenu(name, MenuKind::kMenuBar);
}

void WindowsWindow::ReplaceMenu(const std::string& name) {
    // Read before the new menu is loaded, while the window still has its old bar. A window that
    // shows no bar is not given one.
    const bool shown = hwnd != nullptr && ::GetMenu(hwnd) != nullptr;
    LoadMenuByName(name);
    if (shown) ::SetMenu(hwnd, menu != nullptr ? menu->GetHandle() : nullptr);
}

void WindowsWindow::MoveTo(Point point) {
    // Adding the frame back makes OnWindowPosChanging arrive at the same client size, so a move
    // does not rebuild the buffer: 200 + 6 here, 206 - 6 there.
    MoveWindow(hwnd, point.x, point.y, GetWidth() + frameWidth, GetHeight() + frameHeight, FALSE);
}

void WindowsWindow::SetIcon(const char* name) {
    if (icon != nullptr) DestroyIcon(icon);
    icon = LoadIcon(AppInstance, name);
}

void WindowsWindow::SetCursor(const char* name) {
    if (cursorFromResources) DestroyCursor(cursor);
    cursor = name != nullptr ? LoadCursor(AppInstance, name) : nullptr;
    // A name that cannot be loaded ends like a null one: the flag is false and the arrow is used,
    // so the next call does not destroy a system cursor.
    cursorFromResources = cursor != nullptr;
    if (cursor == nullptr) cursor = LoadCursor(nullptr, IDC_ARROW);
}

void WindowsWindow::SetTitle(const char* text) {
    if (text != nullptr)
        title = text;
    else
        title.reset();
    // Before the native window exists only the stored title changes, and Create hands it over. The
    // native window shows an empty text for a null title.
    if (hwnd != nullptr) SetWindowText(hwnd, text != nullptr ? text : "");
}
