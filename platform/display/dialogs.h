// The dialog manager: dialogs built from DLGTEMPLATE resources, modal and modeless, the default dialog
// procedure, dialog units, and keyboard navigation between the controls (IsDialogMessage is declared
// with the other input functions of the core).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "platform/display/gdi.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#define DS_ABSALIGN 0x0001L
#define DS_SYSMODAL 0x0002L
#define DS_3DLOOK 0x0004L
#define DS_LOCALEDIT 0x0020L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L
#define DS_NOIDLEMSG 0x0100L
#define DS_SETFOREGROUND 0x0200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L

// The system's dialog class, used by templates that name none.
#define WC_DIALOG "#32770"

// A dialog class reserves these extra bytes for the dialog manager: pointer-sized slots for the
// message result, the dialog procedure and the program's own value.
#define DLGWINDOWEXTRA 30
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16

#define WM_NEXTDLGCTL 0x0028
#define WM_GETDLGCODE 0x0087
#define WM_INITDIALOG 0x0110
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define MSGF_DIALOGBOX 0

// The fixed part of a template, as it lies in the resource (2-byte packing); the menu, class, title
// and font follow, then each item on a 4-byte boundary.
#pragma pack(push, 2)
struct DLGTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
};
struct DLGITEMTEMPLATE {
    DWORD style;
    DWORD dwExtendedStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    WORD id;
};
#pragma pack(pop)
using LPCDLGTEMPLATE = const DLGTEMPLATE*;

// Creates the dialog and its controls, sends WM_INITDIALOG with `param` (a TRUE answer puts the focus
// on the first control that takes it), shows it, disables the owner, and runs the modal loop, with the
// program's modal-loop work on each turn, until EndDialog; answers EndDialog's value after enabling the
// owner again. Answers -1 when the template is damaged or its class or a control class is unknown. A
// template in the program's resources is read no further than its resource; any other is read no
// further than its own counts say, and never past 65535 bytes.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param);
// The same without the loop: answers the dialog window (null on failure), shown when its style says so.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param);
// The same from the module's RT_DIALOG resource of that name.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog: its loop returns `result` once the current message is handled. FALSE for a
// window that is not a modal dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The dialog manager's procedure: calls the dialog procedure first and does the rest by default
// (WM_CLOSE as IDCANCEL, the default button, the focus kept across activation).
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog units to pixels with the dialog's font (x × average width / 4, y × height / 8, rounded).
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of dialogs without a font of their own: the average width in the low word, the
// height in the high word.
LONG GetDialogBaseUnits();

// The next (or previous) control with WS_TABSTOP that is visible and enabled, around the dialog.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the control's group (WS_GROUP starts a group), around the group.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other buttons with ids from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);

namespace platform {

// A dialog template read into its parts: every count, text and offset checked against the bytes given.
struct DialogItem {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className;  // the ordinals 0x0080 to 0x0085 as their class names
    std::string title;      // a numbered title (an icon's resource) as "#n"
    std::vector<BYTE> creationData;
};
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;       // empty for none, "#n" for a numbered one
    std::string className;  // empty for the system's dialog class
    std::string title;
    WORD pointSize = 0;  // with DS_SETFONT
    std::string faceName;
    std::vector<DialogItem> items;
};
// Reads a template; on a damaged one answers false and says what is wrong in `error`.
bool ReadDialogTemplate(const BYTE* bytes, std::size_t size, DialogTemplate* out, std::string* error);
// The font a dialog of the template is shown with: a new one of its own (DS_SETFONT), which the caller
// deletes, else null for the system font.
HFONT CreateDialogTemplateFont(const DialogTemplate& t);
// The base units a font gives dialogs: its average character width and its height (null: the system font).
SIZE DialogFontBaseUnits(HFONT font);
// The base units of dialogs made from the template.
SIZE DialogTemplateBaseUnits(const DialogTemplate& t);
// A box of dialog units in pixels of a dialog with those base units, as the dialog manager places the
// dialog and its controls: each edge x × width / 4 and y × height / 8, rounded.
RECT DialogUnitsToPixels(SIZE base, int x, int y, int cx, int cy);
// Why the last dialog could not be made: a damaged template, or a class that is not registered.
const std::string& LastDialogError();
// The window runs modal over `blocked`, which its loop keeps disabled meanwhile (a modal dialog's does
// so itself); null once it no longer does. The desktop shows the window over `blocked`.
void SetModalOver(HWND window, HWND blocked);

}  // namespace platform
