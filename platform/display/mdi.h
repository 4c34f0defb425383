// The multiple-document interface: the MDI client window ("MDICLIENT") that holds a frame's child
// windows, their creation, activation, maximising, minimising to icons with their titles, cascading,
// tiling and arranging, the menu swap and the window menu's list of children, and the default
// procedures of frames and children.
#pragma once

#include "platform/core/win32.h"

#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_MDIREFRESHMENU 0x0234

#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDIS_ALLCHILDSTYLES 0x0001

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};

struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};

// The frame's default: commands from the first child id on activate that child, the commands of a
// maximised child's items on the menu bar (SC_MINIMIZE, SC_RESTORE, SC_CLOSE) go to that child as
// WM_SYSCOMMAND, WM_SIZE fills the client area with the MDI client, and the rest goes to DefWindowProc.
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
// A child's default: closing destroys it through the client, the system commands maximise, minimise
// and restore it inside the client, and a child that takes the focus or a press becomes the active
// one. Minimised, a child is an icon among the others with its title below it, in a window that the
// child owns ("#32772"), so that it goes with the child; a new title shows in the window menu.
// Maximised, the active child fills the client with its caption and frame outside it, the frame's menu
// bar carries its system menu at the left and its minimise, restore and close buttons at the right,
// and the frame's title becomes "Frame - [Child]"; a child activated instead takes the maximised state
// over, and restoring, minimising or closing the last child gives the frame back its bar and title.
// The client lists its children, by their ids from the first child id on, as "&1 Title" to "&9 Title"
// at the end of the window menu (WM_MDISETMENU), after a separator, the active one checked; ids stay
// without a gap, since the child with the last id takes the id of one destroyed.
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
