// Menus: menu bars and pop-up menus built by calls or from menu templates, their items and states,
// the menu bar of a window with mouse and keyboard access, and TrackPopupMenu.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/core/win32.h"
#include "platform/display/gdi.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_HILITE 0x00000080L
#define MF_HELP 0x00004000L
// In a menu template: the last item of its menu.
#define MF_END 0x00000080L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
// Sent to the owner as a menu loop moves from item to item, and with 0xFFFF in the flags when it ends.
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups. FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the command id, or the pop-up's handle with MF_POPUP; `content` the text (MF_STRING), the
// bitmap handle (MF_BITMAP) or nothing (MF_SEPARATOR).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, LPCSTR content);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR content);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR content);
// DeleteMenu destroys a pop-up it removes; RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Answer the previous state (MF_CHECKED, or MF_GRAYED | MF_DISABLED), -1 for a missing item. By
// command, the pop-ups are searched too.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; for a pop-up, its item count in the high byte. -1 (as UINT) for a missing item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The command id at a position; -1 (as UINT) for a pop-up or a missing position.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);

// The module's RT_MENU resource of that name, built as a menu bar; null when it is missing or damaged.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
// A menu template in memory; read no further than its resource when it lies in one, else than 65535
// bytes.
HMENU LoadMenuIndirect(const void* menuTemplate);

// Gives a window without WS_CHILD its menu bar (null: none) and redraws its frame.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
BOOL DrawMenuBar(HWND window);
// Shows the pop-up at a screen point and runs its loop until a choice or a dismissal; a choice is sent
// to `owner` as WM_COMMAND, or answered with TPM_RETURNCMD. Answers FALSE (0) when nothing was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace platform {

// Reads a menu template into `menu`; on a damaged one destroys what it built, answers null and says
// what is wrong in `error`.
HMENU ReadMenuTemplate(const BYTE* bytes, std::size_t size, std::string* error);

}  // namespace platform

#define MSGF_MENU 2

namespace platform {

// Draws a window's menu bar into `bar` (whole-window coordinates of `dc`), item `highlighted`
// (-1: none) shown selected. The frame drawing calls it.
void DrawMenuBarItems(HDC dc, const RECT& bar, HMENU menu, int highlighted);
// The bitmap of an MF_BITMAP item; null for another item or a missing one.
HBITMAP MenuItemBitmap(HMENU menu, int position);
// The item of the window's menu bar under a screen point; -1 for none.
int MenuBarItemAt(HWND window, POINT screen);
// The item of the window's menu bar that a menu loop has selected now; -1 for none.
int TrackedMenuBarItem(HWND window);
// Runs the menu bar of `window` as a person opens it: with the mouse on item `item`, or from the
// keyboard (`item` -1: the first item selected and nothing open; a character: the item it marks).
void TrackMenuBar(HWND window, int item, char mnemonic);
// Ends the menu loop of a menu open in `window` (its owner is the window or one inside it) at once, as
// when the window is disabled under a modal window: its pop-ups close, the bar shows nothing selected and
// the loop chooses nothing. Another loop, or none, is left alone.
void EndMenuOf(HWND window);
// The window whose menu bar the keys of `window` reach (its top-level window), or null when it has none.
HWND MenuBarWindowOf(HWND window);

// The 8 by 8 pictures of the buttons that minimise, maximise, restore and close a window, on its
// caption or, for a maximised MDI child, on the frame's menu bar: '#' is black, anything else the face.
using ButtonGlyph = std::array<const char*, 8>;
inline constexpr ButtonGlyph kMinimiseGlyph{"........", "........", "........", "........",
                                            "........", "........", ".######.", ".######."};
inline constexpr ButtonGlyph kMaximiseGlyph{"########", "########", "#......#", "#......#",
                                            "#......#", "#......#", "########", "........"};
inline constexpr ButtonGlyph kRestoreGlyph{"..######", "..#....#", "######.#", "#....#.#",
                                           "#....###", "#....#..", "######..", "........"};
inline constexpr ButtonGlyph kCloseGlyph{"##....##", ".##..##.", "..####..", "...##...",
                                         "..####..", ".##..##.", "##....##", "........"};

}  // namespace platform
