// What the message box and file dialog windows share (their empty template, size, place and controls),
// and the hand-over of unanswered boxes to them on the screen's thread.
#include "platform/display/boxwindows.h"

#include <thread>

#include "platform/core/backend.h"
#include "platform/display/controls.h"
#include "platform/display/helpwindow.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"

namespace platform {

namespace boxes {

namespace {

// Builds and runs dialogs that start without controls or size, and offers this platform's box,
// file and help windows to the code that asks for them. RunEmptyDialog makes a template in memory
// and runs it modal; the dialog's procedure is then expected to measure text with TextExtent, add
// controls with AddControl and call SizeAndCentre. ScreenDialogs installs functions that open the
// windows only on the thread that constructed it, and takes them away when it ends.
void PutText(std::vector<WORD>& words, const std::string& text) {
    for (char c : text) words.push_back(static_cast<unsigned char>(c));
    words.push_back(0);
}

// Climbs from a control to the first window without WS_CHILD, since a modal dialog must disable
// and sit over the whole window and not a control in it. Null stays null.
HWND TopLevelOf(HWND window) {
    while (window != nullptr && (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) != 0)
        window = GetParent(window);
    return window;
}

}  // namespace

std::vector<WORD> EmptyTemplate(const std::string& caption) {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // The fixed head of a dialog template in 16-bit words: the style with its low half first, two
    // words of extended style, the number of controls, then x, y, width and height, all 0.
    std::vector<WORD> words{
        static_cast<WORD>(style & 0xFFFF), static_cast<WORD>(style >> 16), 0, 0, 0, 0, 0, 0, 0};
    words.push_back(0);  // no menu
    words.push_back(0);  // the system's dialog class
    PutText(words, caption);
    // The point size and the face name follow the caption only because the style has DS_SETFONT;
    // without that flag they must not be there.
    words.push_back(8);
    PutText(words, "MS Sans Serif");
    return words;
}

INT_PTR RunEmptyDialog(HWND owner, const std::string& caption, DLGPROC proc, LPARAM param) {
    std::vector<WORD> words = EmptyTemplate(caption);
    owner = TopLevelOf(owner);
    // A handle that no longer names a window is dropped, and the dialog runs without an owner.
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    // `words` has to live until the dialog is made; the call returns only after the dialog has
    // ended, so the local vector is enough.
    return DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(words.data()), owner, proc,
                                  param);
}

void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight) {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtr(dialog, GWL_EXSTYLE)));
    // The adjusted rectangle grows outwards from the client area, so its left and top may be
    // negative and the size is the difference of the edges.
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(dialog, GW_OWNER);
    // A hidden or minimised owner has no useful place, so the box is then centred on the screen.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    // With an owner from 100 to 500 and a box 300 wide, the left edge is 100 + (400 - 300) / 2 =
    // 150. A box larger than its owner gets a negative offset and overlaps it on both sides.
    const POINT centred{area.left + (area.right - area.left - width) / 2,
                        area.top + (area.bottom - area.top - height) / 2};
    // The caption stays on the screen, so that the box can always be seen and moved.
    const POINT at = KeptWithin(centred, SIZE{width, height},
                                RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    SetWindowPos(dialog, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND AddControl(HWND dialog, const char* className, const std::string& text, DWORD style, const RECT& place,
                int id) {
    // `place` holds edges, not a size, so width and height are differences. For a child window the
    // menu argument carries the control's id.
    HWND control = CreateWindowEx(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    // The control gets the same font that TextExtent measures with; otherwise sizes worked out
    // from the text would not fit it.
    if (control != nullptr) SendMessage(control, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), FALSE);
    return control;
}

SIZE TextExtent(HWND dialog, const std::string& text, int width) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    RECT box{0, 0, width > 0 ? width : 0x7FFF, 0};
    // DT_CALCRECT only measures and draws nothing. DT_NOPREFIX counts an ampersand as a character,
    // and lines are wrapped only when a width is given.
    const UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (width > 0 ? DT_WORDBREAK : 0u);
    DrawText(dc, text.c_str(), -1, &box, format);
    // The dialog's font is selected out again before the context goes, as it belongs to the dialog
    // and stays in use.
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{box.right - box.left, box.bottom - box.top};
}

}  // namespace boxes

ScreenDialogs::ScreenDialogs() {
    // Taken here and copied into the functions below, so the object must be constructed on the
    // thread that serves the screen's input.
    const std::thread::id screenThread = std::this_thread::get_id();
    DisplayDialogs dialogs;
    dialogs.messageBox = [screenThread](HWND owner, const std::string& text, const std::string& caption,
                                        UINT flags, int* answer) {
        // False means the request was not taken and `answer` is untouched, which leaves it to the
        // default.
        if (std::this_thread::get_id() != screenThread) return false;
        *answer = RunMessageBoxWindow(owner, text, caption, flags);
        return true;
    };
    dialogs.chooseFile = [screenThread](const OPENFILENAME& dialog, bool save,
                                        std::optional<std::string>* path) {
        if (std::this_thread::get_id() != screenThread) return false;
        *path = RunFileChooserWindow(dialog, save);
        // True even when `path` holds nothing: the user was asked and cancelled, so no other
        // answer is to be sought.
        return true;
    };
    SetDisplayDialogs(std::move(dialogs));
    SetHelpViewer(
        [screenThread](HWND owner, const std::string& file, UINT command, uintptr_t data, BOOL* answer) {
            if (std::this_thread::get_id() != screenThread) return false;
            *answer = RunHelpWindow(owner, file, command, data);
            return true;
        });
}

// Removes both hand-overs by setting empty ones, not by restoring what was installed before the
// constructor ran.
ScreenDialogs::~ScreenDialogs() {
    SetHelpViewer(nullptr);
    SetDisplayDialogs({});
}

}  // namespace platform
