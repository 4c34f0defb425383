// Window: a display that is also a native window, with its place on the screen, a title, an icon and a
// cursor. The frame and child halves (MainWindow, ChildWindow) are interfaces beside it, so a window that
// combines them holds one Window. WindowsWindow gives it a WinG back buffer whose bits are the surface's
// pixels, copies the dirty boxes to the screen, and turns the window's messages into mouse events, bus
// commands and repaints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/display/Display.h"
#include "platform/display/wing.h"

class Window : public Display {
  public:
    // A null title stays null; a null or empty name gives "Unnamed Window".
    Window(Point position, Dim size, const char* title, const char* name);
    ~Window() override = default;

    // Every window captures the system mouse as well as recording the holder.
    void SetMouseCapture(Display* holder) override = 0;
    void ClearMouseCapture() override = 0;
    // The children redraw what is dirty in them, and what they draw is added to this window's dirty list,
    // which stays for the paint that copies it to the screen.
    void Redraw() override;

    virtual void OnCommand(int16_t id, int16_t code) = 0;
    // Colour 0 over the whole surface, which becomes dirty.
    virtual void Clear();
    virtual void OnActivate();
    virtual void Minimize() = 0;
    virtual void Maximize() = 0;
    virtual void SetIcon(const char* name) = 0;
    virtual void SetCursor(const char* name) = 0;
    virtual void SetTitle(const char* text) = 0;
    virtual void MoveTo(Point point) = 0;

    HWND GetHwnd() const { return hwnd; }
    // Null when the window has no title.
    const char* GetTitle() const { return title ? title->c_str() : nullptr; }
    HICON GetIcon() const { return icon; }
    HCURSOR GetCursor() const { return cursor; }
    Point GetWindowPosition() const { return windowPosition; }
    Box GetWindowBox() const { return Box::FromPointDim(windowPosition, GetSize()); }

  protected:
    Point windowPosition;
    std::optional<std::string> title;
    HWND hwnd = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
};

class WindowsWindow : public Window {
  public:
    // Null names give no menu, the system's application icon and "Unnamed Windows Window". Builds a back
    // buffer of that size; the native window comes with Create (or through the frame for an MDI child).
    WindowsWindow(Point position, Dim size, const char* title, const char* menuName, const char* iconName,
                  const char* name);
    // Frees the back buffer and the icon and unbinds a native window that outlives the object; the native
    // window itself is not destroyed.
    ~WindowsWindow() override;

    // Copies every dirty box from the back buffer to `target`, one blit each, and empties the list. Nothing
    // is copied, and the list stays, while there is no window to copy to.
    virtual void PaintDirty(HWND target);
    // Makes the native window: the window position and this client size grown by the frame of `style`
    // (and a menu bar when there is a menu); 1 when the window exists afterwards.
    virtual int16_t Create(Dim size, const char* className, DWORD style, HWND parent);
    // The window's own procedure; subclasses pass on what they do not handle.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RegisterHandlers() override;
    // Posts the command id on the window's bus with the notification code.
    void OnCommand(int16_t id, int16_t code) override;
    // Every row of the back buffer; the surface changed and its children are invalidated.
    Box Fill(uint8_t colour) override;
    // A new back buffer of that size in the palette's colours, cleared, and the tiles laid out again.
    void Resize(Dim newSize) override;
    void Minimize() override;
    void Maximize() override;
    void SetMouseCapture(Display* holder) override;
    void ClearMouseCapture() override;
    Point GetCursorPos() override;
    // A new menu bar built from the named menu resource; null for an empty name.
    Menu* LoadMenu(const std::string& name) override;
    // Keeps the client size: the window is moved with the frame around the surface.
    void MoveTo(Point point) override;
    void SetIcon(const char* name) override;
    // Null: the system arrow. A cursor loaded from the program's resources replaces the last one loaded
    // there; system cursors, and cursors a subclass loaded elsewhere, are never destroyed here.
    void SetCursor(const char* name) override;
    void SetTitle(const char* text) override;
    void Paint() override;
    // Replaces the display's menu with the menu bar built from the named resource, which a top-level
    // window then shows.
    void ReplaceMenu(const std::string& name);

    // The procedure of the class "GenericWindow": the object bound to the window, else the default.
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Binds the object to the native window at its WM_CREATE: the extra long at offset 0 and `hwnd`.
    void Bind(HWND window);

    Dim GetFrameSize() const { return Dim(frameWidth, frameHeight); }
    HDC GetWingDC() const { return wingDC; }
    HBITMAP GetBackBuffer() const { return backBuffer; }
    DWORD GetStyle() const { return style; }

  protected:
    // The flags of the move that minimises a window to its icon, with and without SWP_NOZORDER: the window
    // is then given the icon's size.
    static constexpr UINT kIconMove = 0x0170;
    static constexpr UINT kIconMoveNoZOrder = 0x0174;

    // What the window procedure does with what it does not handle: DefWindowProc here, DefMDIChildProc
    // for an MDI child.
    virtual LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The whole surface becomes dirty and is painted.
    void PaintWhole();
    // A device context of `target` with the application's palette selected and realised (in the background
    // when `background` is set); null without a window. ReleaseDC ends it.
    static HDC PaletteDC(HWND target, BOOL background);
    // A pointer move over the frame, given on the screen, reaches the display in the client coordinates of
    // `window` (the native window its surface covers).
    LRESULT NonClientMouseMove(HWND window, LPARAM lParam);
    // WM_SETCURSOR: true when taken here (the window's cursor over the client area, or the wait cursor left
    // while the application is busy), false when the default procedure is to set it.
    bool TakeSetCursor(LPARAM lParam);
    // WM_SETCURSOR that `window` hears for a child under the pointer: a child the platform draws (a list,
    // an edit field, a rich text box) tells no display of the pointer's moves, so the display the pointer
    // rested on last is left as it would be for another display.
    static void LeaveForPlainChild(HWND window, WPARAM wParam, LPARAM lParam);
    // WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP or WM_LBUTTONDBLCLK as the display's mouse event at the
    // point of lParam (signed 16-bit coordinates).
    void DispatchMouseMessage(UINT message, LPARAM lParam);
    // The right button's popup at a point of `window`'s client area.
    void ShowPopupAt(HWND window, Point point);
    // WM_MOUSEMOVE, the left button's messages and WM_RBUTTONDOWN over `window`'s client area: the display's
    // mouse event, or the right button's popup. False for any other message, which is left to the caller.
    bool TakeMouseMessage(HWND window, UINT message, LPARAM lParam);
    // WM_PAINT: the update area is taken, and a minimised window shows its icon. The surface itself is
    // painted when the background is erased.
    LRESULT PaintIconic();
    // WM_QUERYNEWPALETTE, WM_PALETTEISCHANGING or WM_PALETTECHANGED heard by `window`: the whole surface is
    // painted again, but for a change `window` made itself.
    void RepaintForPalette(HWND window, UINT message, WPARAM wParam);
    // "System Key Pressed" on the bus, when the window is attached to one.
    void ReportSystemKey();
    // Registers a window class whose name is not taken yet, through the framework's check.
    static void RegisterWindowClass(const WNDCLASS& windowClass, const char* failure, const char* source,
                                    int16_t line);
    // The first 32-bit value of a window's extra bytes as the object bound there, or null.
    static WindowsWindow* BoundTo(HWND window);

    int16_t frameWidth = 0;
    int16_t frameHeight = 0;
    HDC wingDC = nullptr;
    HBITMAP backBuffer = nullptr;
    HBITMAP previousBitmap = nullptr;
    DWORD style = 0x56CF0000;
    int16_t paletteBackground = 0;
    // The current cursor came from the program's resources.
    bool cursorFromResources = false;

    // Gives the back buffer up: the surface keeps its size without pixels.
    void ReleaseBackBuffer();

  private:
    // Steps 2 and 4 of building the buffer, and step 3 when `colours` is set.
    void BuildBackBuffer(Dim size, bool colours);
    LRESULT OnWindowPosChanging(WINDOWPOS* position);
};
