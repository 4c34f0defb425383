// The MDI frame: MainWindow is the frame's half beside its Window (the toolbar, the status bar, the children
// and the menu bar), WindowsMainWindow the frame window ("GenericMDI") with its MDI client ("SUPERMDI"),
// whose area its surface covers. The frame routes commands (its own window commands, then the active
// child, then the bus), lays the bars out around the client and reports each child window that goes.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/display/Window.h"

class ChildWindow;
class Menu;
class StatusBar;
class Toolbar;

// The frame's private window messages.
inline constexpr UINT WM_CHILD_DESTROYED = WM_USER;  // posted; lParam the ChildWindow
inline constexpr UINT WM_SHOW_FRAME = WM_USER + 1;   // posted; wParam the show command
inline constexpr UINT WM_ADD_CHILD = WM_USER + 2;    // sent; lParam the ChildWindow

// The frame's window commands, and the ids it leaves to the default procedure.
enum FrameCommand : uint16_t {
    kCommandClose = 101,
    kCommandTile = 103,
    kCommandCascade = 104,
    kCommandArrangeIcons = 105,
    kCommandTileHorizontally = 106,
    kCommandTileVertically = 107,
    kCommandCloseAll = 108,
};
inline constexpr uint16_t kFirstChildId = 3000;
inline constexpr uint16_t kLastChildId = 3999;
inline constexpr uint16_t kFirstSystemCommand = 0xF000;

// The MDI client of the frame; set when the frame creates it.
extern HWND MDIClientHandle;

class MainWindow {
  public:
    // Lets the application's status text reach the status bar of a main window that is a MainWindow.
    MainWindow();
    virtual ~MainWindow() = default;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Places the bars in a client area of that size and answers the box left between them.
    virtual Box LayoutBars(Dim size) = 0;
    virtual void AddChild(ChildWindow* child) = 0;
    virtual void ChildDestroyed(ChildWindow* child) = 0;
    virtual void RestoreChild(HWND child) = 0;
    virtual void ActivateChild(HWND child) = 0;
    virtual HWND GetActiveChild() = 0;
    // The frame's own menu bar comes back.
    virtual void OnActivate();
    // The menu's bar (the frame's own for null), with its second-last popup as the window menu.
    virtual void ShowMenu(Menu* menu) = 0;
    // Neither bar is owned.
    virtual void SetToolbar(Toolbar* bar) { toolbar = bar; }
    virtual void SetStatusBar(StatusBar* bar) { statusBar = bar; }
    // Line `line` of the status bar; nothing without one.
    virtual void SetStatusText(const std::string& text, int16_t line);

    Toolbar* GetToolbar() const { return toolbar; }
    StatusBar* GetStatusBar() const { return statusBar; }

  protected:
    Toolbar* toolbar = nullptr;
    StatusBar* statusBar = nullptr;
};

class WindowsMainWindow : public WindowsWindow, public MainWindow {
  public:
    // Registers the frame's classes the first time, then creates and (through a posted message) shows the
    // frame. The surface starts empty and takes the client's size once the bars are placed.
    WindowsMainWindow(Point position, Dim size, const char* title, const char* menuName, const char* iconName,
                      const char* childIconName, const char* name, int showCommand);
    // Unbinds the client; no native window is destroyed.
    ~WindowsMainWindow() override;

    Box LayoutBars(Dim size) override;
    void AddChild(ChildWindow* child) override;
    void ChildDestroyed(ChildWindow* child) override;
    void RestoreChild(HWND child) override;
    void ActivateChild(HWND child) override;
    HWND GetActiveChild() override;
    void OnActivate() override;
    void ShowMenu(Menu* menu) override;

    // The procedures of the frame and of its client.
    virtual LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT ClientMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The frame's window commands; any other goes to the active child, else on the bus, and the toolbar
    // hears of it. Child activations and system commands are left to the default procedure.
    void OnCommand(int16_t id, int16_t code) override;
    // A top-level frame whatever `parent` says; 1 when it exists, and then the application knows it.
    virtual int16_t Create(Dim size, const char* className, DWORD windowStyle, HWND parent, int showCommand);
    // "Command", then the display's menu messages.
    void RegisterHandlers() override;
    // The frame paints into its client.
    void Paint() override;

    void Cascade();
    void ArrangeIcons();
    void TileHorizontally();
    void TileVertically();
    // Closes the children one by one, each asked first; stops at the first that refuses.
    void CloseAllChildren();

    HWND GetClient() const { return client; }
    HICON GetChildIcon() const { return childIcon; }

    static LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND client = nullptr;
    HICON childIcon = nullptr;

  private:
    using WindowsWindow::Create;
    void RegisterClasses();
    void OnCommandMessage(const BusMessage& command);
    // The first child of the client that no other window owns, or null.
    HWND FirstChild() const;
    void CreateChild(ChildWindow* child);
    void SendToChildren(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PlaceClient(WINDOWPOS* position);
    LRESULT CallClientDefault(UINT message, WPARAM wParam, LPARAM lParam);

    // Where the client sits between the bars, and the size it was last given.
    bool clientPlaced = false;
    Point clientPosition;
    Dim clientSize;
    Dim clientBoxSize;
};
