// MDI child windows: ChildWindow is the child's half beside its Window (the frame it belongs to and the
// menu bar it brings), WindowsChildWindow the native MDI child ("ChildWindow"), made by the frame when the
// child is opened.
#pragma once

#include <cstdint>

#include "framework/display/Window.h"

class MainWindow;

class ChildWindow {
  public:
    // Belongs to the application's main window when that is a MainWindow.
    ChildWindow();
    virtual ~ChildWindow() = default;
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    virtual void Open() {}
    // The frame shows the child's menu bar (its own when the child has none).
    virtual void OnActivate();

    MainWindow* GetMainWindow() const { return mainWindow; }

  protected:
    // The menu the child brings to the frame's bar; null: the frame's own.
    virtual Menu* ChildMenu() const { return nullptr; }

    MainWindow* mainWindow = nullptr;
};

class WindowsChildWindow : public WindowsWindow, public ChildWindow {
  public:
    // A position coordinate of -1 is left to the frame's client to choose.
    WindowsChildWindow(Point position, Dim size, const char* title, const char* menuName,
                       const char* iconName, const char* name);

    // Has the frame make the native window.
    void Open() override;
    void OnActivate() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Nothing while painting is suspended.
    void Paint() override;

    // The close box minimises the child instead.
    void SetMinimizeOnClose(bool on) { minimizeOnClose = on; }
    // Switching painting on paints at once.
    void EnablePaint(bool on);
    bool IsPaintSuspended() const { return paintSuspended; }

    // The procedure of the class "ChildWindow".
    static LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  protected:
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The child's own menu, which the frame shows while the child is active.
    Menu* ChildMenu() const override { return GetMenu(); }

    bool minimizeOnClose = false;
    bool paintSuspended = false;
};
