// The multiple-document frame and its child frames over the platform's MDI client: each window hands
// its messages to its object, and the object goes on existing when its window goes.
#pragma once

#include "platform/display/mdi.h"
#include "platform/mfc/afxwin.h"

// The id the client gives its first child; the window menu lists children from it on.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

class CMDIChildWnd;

class CMDIFrameWnd : public CWnd {
  public:
    CMDIFrameWnd() = default;
    // Destroys the window and its children's windows.
    ~CMDIFrameWnd() override;

    // Makes the frame window over the whole screen with `title`, `style` and the menu bar `menu`, then its
    // MDI client listing the children in `windowMenu` (may be null), then OnCreate. FALSE, with no window
    // left, when a window cannot be made or OnCreate answers -1. `icon` (may be null) is the icon of the
    // frames' window class, which the first frame made registers: the program's icon.
    BOOL Create(LPCSTR title, DWORD style, HMENU menu, HMENU windowMenu, HICON icon = nullptr);
    // Called once the client exists: 0 to go on, -1 to fail the creation.
    virtual int OnCreate() { return 0; }
    // A command from the menu, an accelerator or a control; TRUE when handled. The rest go to the
    // platform's frame default (the window menu's children, a maximised child's buttons).
    virtual BOOL OnCommand(UINT id, UINT code) {
        (void)id, (void)code;
        return FALSE;
    }

    // The active child frame, or null.
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    void MDICascade();
    void MDITile();
    void MDIIconArrange();
    // Shows `menu` on the bar with `windowMenu` as the window menu; answers the menu shown before.
    HMENU MDISetMenu(HMENU menu, HMENU windowMenu);

    HWND m_hWndMDIClient = nullptr;

  protected:
    // Every message of the frame's window; the default makes the client, routes commands to OnCommand and
    // hands the rest to the platform's frame default.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    friend LRESULT MdiFrameProc(HWND, UINT, WPARAM, LPARAM);

    HMENU windowMenu_ = nullptr;
};

class CMDIChildWnd : public CWnd {
  public:
    CMDIChildWnd() = default;
    // Destroys the window through its client.
    ~CMDIChildWnd() override;

    // Makes the child window with `title` in the frame's client; it becomes the active child.
    BOOL Create(LPCSTR title, CMDIFrameWnd* frame, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    // Destroys the window through its client; the object stays, without a window.
    void MDIDestroy();
    CMDIFrameWnd* GetMDIFrame() const { return frame_; }
    // Called when the window is gone (closed by the user or destroyed).
    virtual void OnWindowGone() {}

  protected:
    // Every message of the child's window but its last; the default is the platform's child default.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  private:
    friend LRESULT MdiChildProc(HWND, UINT, WPARAM, LPARAM);

    CMDIFrameWnd* frame_ = nullptr;
};
