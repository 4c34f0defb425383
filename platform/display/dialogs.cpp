// The dialog manager: building dialogs from templates, the modal loop, the default dialog procedure,
// dialog units, and keyboard navigation (tab order, groups, the default button, mnemonics).
#include "platform/display/dialogs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/core/backend.h"
#include "platform/core/resources.h"
#include "platform/display/controls.h"
#include "platform/display/controlstate.h"
#include "platform/display/menus.h"
#include "platform/display/popups.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

using platform::controls::StyleOf;

// What the manager remembers for one dialog window, from its creation in CreateFromTemplate to
// WM_NCDESTROY. EndDialog writes `ended` and `result`, and the modal loop reads them. `ownFont`
// tells whether the font was made for this dialog and has to be deleted with it, and `base` is the
// measure that turns dialog units into pixels.
struct DialogState {
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    bool ownFont = false;
    SIZE base{7, 16};
    HWND savedFocus = nullptr;
    // The default button's id once DM_SETDEFID has named one; 0 while the dialog's own push buttons say.
    int defaultId = 0;
};

// A map keeps its entries in place when others are added or removed, so a pointer from Find
// survives the opening of another dialog. It does not survive the end of its own dialog.
std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

// Also drops the entry of a handle that is no longer a window, so null means the dialog is gone or
// was not made here. Look the state up again after anything that can run program code, as the
// modal loop does.
DialogState* Find(HWND dialog) {
    auto found = Dialogs().find(dialog);
    if (found == Dialogs().end()) return nullptr;
    if (!IsWindow(dialog)) {
        Dialogs().erase(found);
        return nullptr;
    }
    return &found->second;
}

// Asks a control which keys it wants. With a message, the control can answer for that very key;
// with null it describes itself in general.
UINT CodeOf(HWND control, const MSG* msg) {
    return static_cast<UINT>(
        SendMessage(control, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Tab stops at a control that has WS_TABSTOP, is visible and is not disabled. Only the control's
// own style bits are looked at.
bool TakesTab(HWND control) {
    DWORD style = StyleOf(control);
    return (style & WS_TABSTOP) != 0 && (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

// The dialog's direct children, in tab (z) order.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        controls.push_back(child);
    return controls;
}

// The control of the dialog that holds `window` (the window itself, or its ancestor below the dialog).
HWND ControlOf(HWND dialog, HWND window) {
    // Climbs parent by parent, so the edit field inside a combo box leads to the combo box.
    // Reaching a window without WS_CHILD ends the climb with null: the window belongs to something
    // else, or is the top-level dialog itself.
    while (window != nullptr && GetParent(window) != dialog) {
        if ((StyleOf(window) & WS_CHILD) == 0) return nullptr;
        window = GetParent(window);
    }
    return window;
}

HWND FirstTabItem(HWND dialog) {
    for (HWND control : Controls(dialog))
        if (TakesTab(control)) return control;
    return nullptr;
}

// Moves the focus as the keyboard does: a control that reports DLGC_HASSETSEL gets its whole text
// selected, so typing replaces it. WM_ACTIVATE uses plain SetFocus instead, which leaves the
// selection as it was.
void FocusControl(HWND control) {
    SetFocus(control);
    if ((CodeOf(control, nullptr) & DLGC_HASSETSEL) != 0) SendMessage(control, EM_SETSEL, 0, -1);
}

HWND ButtonWithId(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Reports a click to the dialog without going through a button. `control` may be null, since Enter
// and Escape send their command even where no control has the id.
void Command(HWND dialog, int id, HWND control) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// Asks by message so that the dialog's own procedure can answer before DefDlgProc does. Without a
// default button the answer is IDOK.
int DefaultId(HWND dialog) {
    LRESULT answer = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
}

// The character after the first single '&' of the text, in lower case; 0 when there is none.
char Mnemonic(const std::string& text) {
    // Stops one short of the end, so a trailing '&' marks nothing. In "Save && E&xit" the doubled
    // '&' is skipped as a pair and the result is 'x'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The buffer holds 255 characters and the terminator; longer text is cut, and a mnemonic beyond
// that point is not seen.
std::string TextOf(HWND window) {
    char buffer[256];
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// Alt and a letter, or a letter in a control that takes no characters: the control marked with it.
bool HandleMnemonic(HWND dialog, char key) {
    // Both sides are lowered, so Shift makes no difference. The cast to unsigned char is needed
    // because tolower is undefined for negative values.
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    std::vector<HWND> controls = Controls(dialog);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        // Passes only a control that is visible and not disabled. If two such controls share a
        // letter, the first in tab order gets it.
        if ((StyleOf(control) & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
        if (Mnemonic(TextOf(control)) != key) continue;
        UINT code = CodeOf(control, nullptr);
        if ((code & DLGC_STATIC) != 0) {
            // A label hands its key to the control after it.
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (TakesTab(controls[j])) {
                    FocusControl(controls[j]);
                    return true;
                }
            // The key counts as used even when no control after the label can take the focus.
            return true;
        }
        FocusControl(control);
        // Focus goes first, so the button already has it when its click reaches the dialog. Other
        // controls are only focused.
        if ((code & DLGC_BUTTON) != 0) SendMessage(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// Handles one message for the dialog. FALSE means the message belongs to another window and the
// caller must dispatch it; TRUE means it has been dealt with here, either as a navigation key or
// by the dispatch at the end, and must not be dispatched again.
BOOL DialogMessage(HWND dialog, LPMSG msg) {
    HWND control = ControlOf(dialog, msg->hwnd);
    if (msg->hwnd != dialog && control == nullptr) return FALSE;
    // The question goes to the window that received the key, which may lie deeper than `control`.
    // The dialog itself is not asked and counts as wanting nothing.
    UINT code = msg->hwnd != dialog ? CodeOf(msg->hwnd, msg) : 0;
    bool wantsAll = (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0;
    if (msg->message == WM_KEYDOWN && !wantsAll) {
        switch (msg->wParam) {
            case VK_TAB:
                // Leaving the switch hands the key on to the ordinary dispatch below, so the
                // control receives it.
                if ((code & DLGC_WANTTAB) != 0) break;
                if (HWND next = GetNextDlgTabItem(dialog, control, GetKeyState(VK_SHIFT) < 0))
                    FocusControl(next);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                // A control that uses the arrows itself, or a key sent to the dialog itself, gets
                // ordinary dispatch.
                if ((code & DLGC_WANTARROWS) != 0 || control == nullptr) break;
                HWND next =
                    GetNextDlgGroupItem(dialog, control, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
                // GetNextDlgGroupItem returns the same control when the group has no other usable
                // one; then nothing moves and nothing is clicked.
                if (next != nullptr && next != control) {
                    FocusControl(next);
                    // Moving through radio buttons also chooses them, so the one reached is
                    // clicked. Other controls only gain the focus.
                    if ((CodeOf(next, nullptr) & DLGC_RADIOBUTTON) != 0) SendMessage(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            case VK_RETURN: {
                // Enter presses the push button that has the focus, whichever button is the
                // default. From other controls, such as a one-line edit, it goes to the default
                // button.
                bool pushButton = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
                int id = pushButton ? GetDlgCtrlID(control) : DefaultId(dialog);
                HWND button = ButtonWithId(dialog, id);
                // A disabled button beeps and sends nothing. If no control has the id the command
                // still goes out, so a dialog without an OK button receives IDOK.
                if (button != nullptr && !IsWindowEnabled(button)) {
                    MessageBeep(0);
                } else {
                    Command(dialog, id, button);
                }
                return TRUE;
            }
            case VK_ESCAPE:
                Command(dialog, IDCANCEL, ButtonWithId(dialog, IDCANCEL));
                return TRUE;
            default:
                break;
        }
    }
    if (msg->message == WM_SYSCHAR && HandleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
    // A bare letter works as a mnemonic only where the control takes no characters. The test
    // against ' ' keeps out the space, which presses buttons, and the control characters.
    if (msg->message == WM_CHAR && !wantsAll && (code & DLGC_WANTCHARS) == 0 && msg->wParam > ' ' &&
        HandleMnemonic(dialog, static_cast<char>(msg->wParam)))
        return TRUE;
    // Keys used above return before this point, so they are not translated and no WM_CHAR follows
    // them.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// The class procedure forwards everything to DefDlgProc, which calls the DLGPROC stored in the
// window.
LRESULT SystemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, message, wParam, lParam);
}

// Moves a top-level dialog the least way that puts it wholly on the part of the screen windows may use; one
// wider or higher than that part keeps its left or top edge, and so its caption, on it.
void KeepOnScreen(HWND dialog) {
    RECT box{};
    if (!GetWindowRect(dialog, &box)) return;
    const POINT at =
        platform::PopupOnScreen(POINT{box.left, box.top}, SIZE{box.right - box.left, box.bottom - box.top});
    // A dialog that already fits is left alone and gets no needless move messages.
    if (at.x != box.left || at.y != box.top)
        SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

namespace platform::controls {

void RegisterAll();

void RegisterDialogClass() {
    WNDCLASS windowClass{};
    windowClass.style = CS_DBLCLKS | CS_SAVEBITS;
    windowClass.lpfnWndProc = SystemDialogProc;
    // Reserves the bytes behind DWLP_MSGRESULT and DWLP_DLGPROC. DefDlgProc depends on them for
    // the dialog's procedure and its answers.
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = WC_DIALOG;
    RegisterClass(&windowClass);
}

}  // namespace platform::controls

namespace {

// One string for the whole program: each failure in CreateFromTemplate replaces the text of the
// one before.
std::string& LastError() {
    static std::string error;
    return error;
}

// Builds the window hidden, then its controls, then lets the dialog's procedure initialise it, and
// only then places and shows it. Null means that nothing is left open, and on a failure the reason
// is in LastError.
HWND CreateFromTemplate(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal) {
    auto* bytes = reinterpret_cast<const BYTE*>(dialogTemplate);
    if (bytes == nullptr) {
        LastError() = "no dialog template";
        return nullptr;
    }
    // The limit for reading a template whose length is not known, unless ResourceHolding stores
    // another size through the pointer.
    std::size_t size = 0xFFFF;
    ResourceHolding(bytes, &size);
    platform::DialogTemplate t;
    if (!platform::ReadDialogTemplate(bytes, size, &t, &LastError())) return nullptr;
    platform::controls::RegisterAll();
    DialogState state;
    state.modal = modal;
    // The font comes before any measurement, because the template's sizes are in units of it. The
    // stock font used as a fallback is shared, so ownFont stays false and it is not deleted.
    state.font = platform::CreateDialogTemplateFont(t);
    state.ownFont = state.font != nullptr;
    if (state.font == nullptr) state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    state.base = platform::DialogFontBaseUnits(state.font);
    auto pixels = [&state](SHORT x, SHORT y, SHORT cx, SHORT cy) {
        return platform::DialogUnitsToPixels(state.base, x, y, cx, cy);
    };
    RECT box = pixels(t.x, t.y, t.cx, t.cy);
    HMENU menu = t.menu.empty() ? nullptr : LoadMenu(instance, t.menu.c_str());
    // WS_VISIBLE is held back so that the half-built dialog does not appear; t.style keeps the bit
    // for the decision at the end.
    DWORD style = t.style & ~WS_VISIBLE;
    if ((t.style & DS_MODALFRAME) != 0) t.exStyle |= WS_EX_DLGMODALFRAME;
    // The template gives the size of the client area, and the adjustment adds the frame and
    // caption around it. frame.left and frame.top usually become negative: with -8, a client area
    // meant for x = 100 puts the window at 92.
    RECT frame{0, 0, box.right - box.left, box.bottom - box.top};
    AdjustWindowRectEx(&frame, style, menu != nullptr, t.exStyle);
    POINT at{box.left, box.top};
    if ((style & WS_CHILD) != 0 || (t.style & DS_ABSALIGN) == 0) {
        // A top-level dialog is placed relative to its owner's client area but created in screen
        // coordinates. A child keeps its position, which is already relative to the parent.
        if (owner != nullptr && (style & WS_CHILD) == 0) ClientToScreen(owner, &at);
    }
    if ((t.style & DS_CENTER) != 0) {
        // Centres the outer window, not the client area. Taking frame.left off cancels its
        // addition at creation: with a screen of 1024, an outer width of 324 and frame.left of -8,
        // at.x is 358 and the window starts at 350.
        at.x = (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2 - frame.left;
        at.y = (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2 - frame.top;
    }
    const char* className = t.className.empty() ? WC_DIALOG : t.className.c_str();
    HWND dialog =
        CreateWindowEx(t.exStyle, className, t.title.c_str(), style, at.x + frame.left, at.y + frame.top,
                       frame.right - frame.left, frame.bottom - frame.top, owner, menu, instance, nullptr);
    // No window has taken over the menu or the font yet, so both are released here.
    if (dialog == nullptr) {
        LastError() = "the dialog's class " + std::string(className) + " is not registered";
        if (menu != nullptr) DestroyMenu(menu);
        if (state.ownFont) DeleteObject(state.font);
        return nullptr;
    }
    // Messages sent during CreateWindowEx find no state and no dialog procedure. From here on both
    // are in place, so WM_SETFONT below is the first message the procedure is sent from this
    // function.
    Dialogs()[dialog] = state;
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    // Controls are created in template order, and that order becomes their tab order.
    for (const platform::DialogItem& item : t.items) {
        RECT place = pixels(item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowEx(
            item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.title.c_str(),
            item.style | WS_CHILD, place.left, place.top, place.right - place.left, place.bottom - place.top,
            dialog, reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance,
            item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
        if (control == nullptr) {
            LastError() = "the control class " + item.className + " of control " + std::to_string(item.id) +
                          " is not registered";
            // One missing class gives up the whole dialog. Destroying the window takes the earlier
            // controls with it, and WM_NCDESTROY releases the font and the state.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    HWND first = FirstTabItem(dialog);
    // A nonzero answer asks for the focus to go to the first tab stop; zero means the procedure
    // has set it itself. The procedure may also have destroyed that control, or the dialog, hence
    // the IsWindow tests from here on.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 && first != nullptr &&
        IsWindow(first))
        FocusControl(first);
    // Wherever the template and the dialog's own initialisation put it, it is shown on the screen.
    if (IsWindow(dialog) && (style & WS_CHILD) == 0) KeepOnScreen(dialog);
    // A modal dialog is shown by DialogBoxIndirectParam instead, after its owner has been blocked.
    if (IsWindow(dialog) && (t.style & WS_VISIBLE) != 0 && !modal) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace

namespace platform::display {

// IsDialogMessage of the core goes through the dialog manager (install.cpp).
void InstallDialogKeys() {
    platform::SetDialogMessageHandler(DialogMessage);
}

}  // namespace platform::display

namespace platform {

// Returns the shared string itself, so copy it if it must outlast the next failed creation.
const std::string& LastDialogError() {
    return LastError();
}

}  // namespace platform

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return CreateFromTemplate(instance, dialogTemplate, owner, proc, param, false);
}

namespace {

// What a modal loop takes while it runs and gives back however it is left, by the dialog's end or by an
// exception out of a message: the window it blocks is disabled only if it is enabled, and only then enabled
// again and made active when the dialog's window has gone.
class ModalScope {
  public:
    // A window that is already disabled is not taken over: whatever disabled it, perhaps an outer
    // modal dialog, is left to enable it again.
    ModalScope(HWND dialog, HWND blocked)
        : dialog_(dialog), blocked_(blocked != nullptr && IsWindowEnabled(blocked) ? blocked : nullptr) {}
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    // The order matters: the blocked window is enabled before the dialog is destroyed, since the
    // system passes activation on at that moment and would otherwise skip it for some other
    // window.
    ~ModalScope() {
        if (disabled_ && IsWindow(blocked_)) EnableWindow(blocked_, TRUE);
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        if (blocked_ != nullptr && IsWindow(blocked_)) SetActiveWindow(blocked_);
    }
    // Separate from the constructor so that a dialog which ended during WM_INITDIALOG does not
    // disable its owner at all.
    void Block() {
        if (blocked_ == nullptr || !IsWindowEnabled(blocked_)) return;
        EnableWindow(blocked_, FALSE);
        disabled_ = true;
    }

  private:
    HWND dialog_;
    HWND blocked_;
    bool disabled_ = false;
};

}  // namespace

// Runs a dialog to its end and returns the value given to EndDialog, 0 if the window went away
// without one, or -1 if it could not be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    // The owner hears that the dialog waits; the window blocked while it is open may be another.
    const HWND idleOwner = owner;
    const HWND blocked = platform::ModalOwnerOf(owner);
    HWND dialog = CreateFromTemplate(instance, dialogTemplate, owner, proc, param, true);
    if (dialog == nullptr) return -1;
    INT_PTR result = 0;
    bool quit = false;
    WPARAM quitCode = 0;
    {
        // Declared inside the block so that its destructor has run before the quit request is
        // posted again and the result returned.
        ModalScope scope(dialog, blocked);
        DialogState* state = Find(dialog);
        // The procedure may have called EndDialog while handling WM_INITDIALOG; then the dialog is
        // not shown and the loop ends at its first test.
        if (state != nullptr && !state->ended) {
            if (blocked != nullptr) platform::SetModalOver(dialog, blocked);
            scope.Block();
            ShowWindow(dialog, SW_SHOWNORMAL);
        }
        for (;;) {
            platform::RunModalLoopWork();
            // Looked up anew each time, because the work just done may have destroyed the dialog
            // and its state.
            state = Find(dialog);
            if (state == nullptr || state->ended) break;
            MSG msg;
            // An empty queue means the loop is about to wait, which is when the owner is told. Its
            // handler may end the dialog, so the state is tested again before GetMessage blocks.
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && idleOwner != nullptr)
                SendMessage(idleOwner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            state = Find(dialog);
            if (state == nullptr || state->ended) break;
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                quit = true;
                quitCode = msg.wParam;
                break;
            }
            if (!IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        // Must happen before the scope closes: destroying the window there erases the state and
        // the result with it.
        state = Find(dialog);
        if (state != nullptr) result = state->result;
    }
    // The loop that waits for the program's end must see the quit request too.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

void platform::SetModalOver(HWND window, HWND blocked) {
    if (platform::WindowRecord* record = platform::FindWindowRecord(window)) record->blocks = blocked;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    HRSRC resource = FindResource(instance, name, RT_DIALOG);
    // The same -1 as for a dialog that could not be created. The modeless CreateDialogParam
    // reports a missing resource with null.
    if (resource == nullptr) return -1;
    return DialogBoxIndirectParam(instance,
                                  static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(instance, resource))),
                                  owner, proc, param);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    HRSRC resource = FindResource(instance, name, RT_DIALOG);
    if (resource == nullptr) return nullptr;
    return CreateDialogIndirectParam(
        instance, static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(instance, resource))), owner, proc,
        param);
}

// Only marks the dialog as ended and hides it. The modal loop sees the mark and destroys the
// window, so the caller can go on using the handle until it returns. A modeless dialog gets FALSE
// and is closed with DestroyWindow.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = Find(dialog);
    if (state == nullptr || !state->modal) return FALSE;
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Gives the dialog's own procedure the first chance at a message and falls back to the standard
// behaviour when it answers 0.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc != nullptr) {
        // Cleared first, so a procedure that handles a message without setting a result returns 0
        // and not a value left by an earlier message.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (handled != 0) {
            // For these messages the procedure's return value is the answer itself, such as the
            // brush for a colour message. For the others it only says that the message was
            // handled, and the answer is in DWLP_MSGRESULT.
            bool direct =
                message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
            return direct ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
        // The procedure may have destroyed the dialog; the cases below need a live window.
        if (!IsWindow(dialog)) return 0;
    }
    switch (message) {
        case WM_INITDIALOG:
            // Asks CreateFromTemplate to focus the first tab stop, which suits a dialog that does
            // not handle the message.
            return TRUE;
        case WM_ERASEBKGND: {
            // A dialog's ground is the brush it answers for WM_CTLCOLORDLG, whatever its class gives.
            auto dc = reinterpret_cast<HDC>(wParam);
            auto brush = reinterpret_cast<HBRUSH>(
                SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
            if (dc == nullptr || brush == nullptr) break;
            RECT client{};
            GetClientRect(dialog, &client);
            FillRect(dc, &client, brush);
            return 1;
        }
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // Closing acts as Cancel: the dialog's procedure decides what happens and nothing is
            // destroyed here. A disabled Cancel button therefore blocks closing as well.
            if (cancel == nullptr || IsWindowEnabled(cancel)) Command(dialog, IDCANCEL, cancel);
            return 0;
        }
        case DM_GETDEFID:
            // An id named by DM_SETDEFID wins. Otherwise the first control that reports itself as
            // a default push button supplies it.
            if (const DialogState* state = Find(dialog); state != nullptr && state->defaultId != 0)
                return MAKELPARAM(state->defaultId, DC_HASDEFID);
            for (HWND control : Controls(dialog))
                if ((CodeOf(control, nullptr) & DLGC_DEFPUSHBUTTON) != 0)
                    return MAKELPARAM(GetDlgCtrlID(control), DC_HASDEFID);
            return 0;
        case DM_SETDEFID:
            if (DialogState* state = Find(dialog)) state->defaultId = static_cast<int>(LOWORD(wParam));
            // Only plain push buttons take the default's look: a button the dialog draws itself keeps
            // being drawn by the dialog.
            for (HWND control : Controls(dialog)) {
                UINT code = CodeOf(control, nullptr);
                if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0 ||
                    (StyleOf(control) & BS_TYPEMASK) == BS_OWNERDRAW)
                    continue;
                // The chosen button gains the default look and the other plain ones lose it, so no
                // two differ from the stored id.
                bool chosen = GetDlgCtrlID(control) == static_cast<int>(LOWORD(wParam));
                SendMessage(control, BM_SETSTYLE, chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
            }
            return TRUE;
        case WM_NEXTDLGCTL: {
            // With lParam set, wParam is the handle of the control to focus. Without it, wParam is
            // a direction: 0 for the next tab stop, anything else for the previous one.
            HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                                      : GetNextDlgTabItem(dialog, ControlOf(dialog, GetFocus()), wParam != 0);
            if (target != nullptr) FocusControl(target);
            return 0;
        }
        case WM_ACTIVATE: {
            DialogState* state = Find(dialog);
            if (state == nullptr) break;
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // Remembers the control so that reactivation returns to it. A focus already
                // outside the dialog leaves the earlier memory as it is.
                if (focus != nullptr && IsChild(dialog, focus)) state->savedFocus = focus;
                return 0;
            }
            // The remembered control may have been destroyed meanwhile; then the first tab stop
            // takes its place.
            HWND focus = state->savedFocus != nullptr && IsWindow(state->savedFocus) ? state->savedFocus
                                                                                     : FirstTabItem(dialog);
            if (focus != nullptr) SetFocus(focus);
            return 0;
        }
        case WM_SETFONT:
            if (DialogState* state = Find(dialog)) state->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT: {
            DialogState* state = Find(dialog);
            return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
        }
        case WM_NCDESTROY: {
            // Reads the map directly, because Find drops entries whose window no longer counts as
            // one, and the font's owner flag is needed here first.
            auto found = Dialogs().find(dialog);
            if (found != Dialogs().end()) {
                if (found->second.ownFont) DeleteObject(found->second.font);
                Dialogs().erase(found);
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

// Uses the measure taken from the font at creation. A later WM_SETFONT does not change it, so
// converted rectangles keep matching the controls' layout.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* state = Find(dialog);
    if (state == nullptr || rect == nullptr) return FALSE;
    *rect = platform::DialogUnitsToPixels(state->base, rect->left, rect->top, rect->right - rect->left,
                                          rect->bottom - rect->top);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    const SIZE base = platform::DialogFontBaseUnits(nullptr);
    // Width in the low word and height in the high word: 8 by 16 gives 0x00100008.
    return static_cast<LONG>(MAKELPARAM(base.cx, base.cy));
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty()) return nullptr;
    std::size_t count = controls.size();
    // Starting from the last position makes the first step forward land on index 0, so a null
    // control yields the first tab stop. Going backwards, a null control starts at 0 and the first
    // step wraps to the last one.
    std::size_t at = count - 1;
    for (std::size_t i = 0; i < count; ++i)
        if (controls[i] == control) at = i;
    if (control == nullptr && previous) at = 0;
    // Runs for `count` steps so that the starting control is tried last. With four controls and a
    // start at 3, going forward tries 0, 1, 2 and 3.
    for (std::size_t step = 1; step <= count; ++step) {
        std::size_t i = previous ? (at + count - step) % count : (at + step) % count;
        if (TakesTab(controls[i])) return controls[i];
    }
    return control;
}

// Finds the neighbour that an arrow key reaches. WS_TABSTOP is not asked for, since in a group of
// radio buttons often just one carries it. Null means that `control` is not a direct child of the
// dialog.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = Controls(dialog);
    std::size_t at = controls.size();
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i] == control) at = i;
    if (at == controls.size()) return nullptr;
    // The group runs from the control with WS_GROUP at or before it up to the next one with WS_GROUP.
    std::size_t first = at;
    while (first > 0 && (StyleOf(controls[first]) & WS_GROUP) == 0) --first;
    std::size_t last = at + 1;
    while (last < controls.size() && (StyleOf(controls[last]) & WS_GROUP) == 0) ++last;
    std::size_t size = last - first;
    for (std::size_t step = 1; step < size; ++step) {
        // Wraps inside the group by counting from its first member. For a group at 2 to 4, going
        // forward from 4 gives 2 + (2 + 1) % 3 = 2, and going back from 2 gives 2 + (0 + 3 - 1) %
        // 3 = 4.
        std::size_t i = first + (previous ? (at - first + size - step) % size : (at - first + step) % size);
        DWORD style = StyleOf(controls[i]);
        if ((style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0) return controls[i];
    }
    return control;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // A missing button reads as 0, the same as an unchecked one.
    return button != nullptr ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

// Goes through the ids from first to last, so the group's buttons need consecutive ids. Gaps do no
// harm, and a `check` outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    std::string text = TextOf(GetDlgItem(dialog, id));
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12" passes, "12a" and "12 " do not, while leading spaces
    // are accepted by strtoll. Parsing in 64 bits lets the range test catch values too large for
    // 32, such as 4294967296.
    bool ok = !text.empty() && end != nullptr && *end == '\0' && (isSigned || value >= 0) &&
              value >= (isSigned ? INT32_MIN : 0) && value <= (isSigned ? INT32_MAX : UINT32_MAX);
    if (translated != nullptr) *translated = ok ? TRUE : FALSE;
    // A failure and a real 0 look alike here; `translated` tells them apart. A signed -5 comes
    // back as 4294967291, to be cast to int by the caller.
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 4294967291 is written as "-5" when signed and as itself when
    // not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}
