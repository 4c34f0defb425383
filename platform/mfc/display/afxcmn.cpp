// Dialogs in windows: the dialog procedure that hands a window's messages to its CDialog, the control
// wrappers and the data exchange.
#include "platform/mfc/display/afxcmn.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Null until AfxEnableDialogWindows sets it. While it is null, RunModal answers nothing and
// CDialogBar::Create answers FALSE, so no window is made from a template.
HINSTANCE resourceHandle = nullptr;

std::string WindowText(HWND window);

// Shows a control the dialog holds in the window's control of its id: its text, and a progress bar's
// range and position.
void ShowHeldControl(HWND dialog, int id, CWnd& held) {
    HWND control = ::GetDlgItem(dialog, id);
    // A held control whose id the template does not have is passed over; its values stay in the
    // CWnd.
    if (control == nullptr) return;
    if (const auto* progress = dynamic_cast<const CProgressCtrl*>(&held)) {
        int lower = 0;
        int upper = 0;
        progress->GetRange(lower, upper);
        // Both limits travel in one LPARAM, the lower in the low word, so each is cut to 16 bits:
        // 0 and 100 go as 0x00640000. The range goes before the position because the bar clips a
        // position to the range it has at that moment.
        SendMessage(control, PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
        SendMessage(control, PBM_SETPOS, static_cast<WPARAM>(progress->GetPos()), 0);
        return;
    }
    // Set only when it differs, so that a window shown again and again does not flicker.
    const std::string text = held.GetWindowText();
    if (WindowText(control) != text) SetWindowText(control, text.c_str());
}

// Serves modal dialogs and dialog bars alike. The CDialog pointer arrives as the creation
// parameter of WM_INITDIALOG and is kept in the window's DWLP_USER slot until WM_DESTROY; each
// message between them finds its object there. TRUE means the message was handled, FALSE leaves it
// to the system's default dialog handling.
INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // Stored before any handler runs: OnInitDialog may set texts or states, and the
        // notifications this causes re-enter this procedure, which would drop them without the
        // pointer.
        SetWindowLongPtr(window, DWLP_USER, lParam);
        dialog->WindowStarted(window);
        const BOOL focus = dialog->OnInitDialog();
        // Comes after OnInitDialog so that what the handler wrote to the held controls shows from
        // the start.
        for (const auto& [id, held] : dialog->HeldControls()) ShowHeldControl(window, id, *held);
        // For WM_INITDIALOG the answer has its own meaning: TRUE lets the system give the focus to
        // the default control, FALSE says the handler has placed it itself.
        return focus;
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtr(window, DWLP_USER));
    // Some messages, such as WM_SETFONT, come before WM_INITDIALOG, and others, such as
    // WM_NCDESTROY, after the slot was cleared; neither has an object to go to.
    if (dialog == nullptr) return FALSE;
    switch (message) {
        case WM_SERVEDIALOG:
            dialog->ServeOtherThreads([window](int id, CWnd& held) { ShowHeldControl(window, id, held); });
            return TRUE;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            const UINT code = HIWORD(wParam);
            // The dialog's own handler comes before the built-in OK and Cancel, so an override
            // that answers TRUE for IDOK or IDCANCEL keeps OnOK or OnCancel from running.
            if (dialog->OnCommand(id, code)) return TRUE;
            // Only clicks may end the dialog. The code is 0, which is also what the Enter and
            // Escape keys send with IDOK and IDCANCEL.
            if (code != BN_CLICKED) return FALSE;
            if (id == IDOK) {
                dialog->OnOK();
                return TRUE;
            }
            if (id == IDCANCEL) {
                dialog->OnCancel();
                return TRUE;
            }
            return FALSE;
        }
        case WM_TIMER:
            dialog->OnTimer(wParam);
            return TRUE;
        case WM_NCLBUTTONDOWN:
            // A bar's caption moves the bar as its frame docks it, not as a window of its own.
            if (wParam == HTCAPTION && dynamic_cast<CDialogBar*>(dialog) != nullptr)
                if (HWND frame = GetParent(window);
                    frame != nullptr &&
                    SendMessage(frame, WM_BARCAPTIONDOWN, reinterpret_cast<WPARAM>(window), lParam) != 0)
                    return TRUE;
            return FALSE;
        case WM_ENTERIDLE:
            // The loop of a dialog this one owns waits: its owners hear of it too.
            if (HWND owner = GetWindow(window, GW_OWNER)) SendMessage(owner, WM_ENTERIDLE, wParam, lParam);
            return TRUE;
        case WM_DESTROY:
            // Cleared before WindowEnded so that messages still sent while the window goes no
            // longer reach the object, which may be deleted soon after.
            SetWindowLongPtr(window, DWLP_USER, 0);
            dialog->WindowEnded();
            return FALSE;
        default:
            return FALSE;
    }
}

class DialogWindows : public CDialog::Windows {
  public:
    std::optional<INT_PTR> RunModal(CDialog& dialog) override {
        const LPCSTR name = MAKEINTRESOURCE(dialog.GetTemplateId());
        // The template is looked up first so that a missing one gives no value, and the dialog
        // runs headless, instead of a failure code from DialogBoxParam that would pass for the
        // dialog's result.
        if (resourceHandle == nullptr || FindResource(resourceHandle, name, RT_DIALOG) == nullptr)
            return std::nullopt;
        HWND owner = dialog.m_hWndOwner != nullptr ? dialog.m_hWndOwner : GetActiveWindow();
        try {
            return DialogBoxParam(resourceHandle, name, owner, DialogProc, reinterpret_cast<LPARAM>(&dialog));
        } catch (...) {
            // A loop left by an exception leaves no window that would call on the dialog object as it goes;
            // the loop itself gives back the input it took.
            if (dialog.m_hWnd != nullptr && IsWindow(dialog.m_hWnd)) {
                // The slot must be cleared first: DestroyWindow sends WM_DESTROY before it
                // returns, and DialogProc would hand it to the dialog.
                SetWindowLongPtr(dialog.m_hWnd, DWLP_USER, 0);
                DestroyWindow(dialog.m_hWnd);
            }
            throw;
        }
    }
    // The result given here is what DialogBoxParam returns, and so what RunModal answers.
    void End(CDialog& dialog, int result) override { ::EndDialog(dialog.m_hWnd, result); }
};

// One object without state serves all dialogs; CDialog::windows points at it while windows are
// switched on.
DialogWindows dialogWindows;

// The pointer lives only as long as the string, so it suits SendMessage, which returns after the
// control has read the text, but not a posted message.
LPARAM Text(const std::string& text) {
    return reinterpret_cast<LPARAM>(text.c_str());
}

// The control's window for the exchange; null (and nothing exchanged) headless.
HWND Control(CDataExchange* exchange, int id) {
    // The gate that makes the rest of an exchange do nothing after a failure. Going through
    // PrepareCtrl also records the control as the one a later Fail puts the focus on.
    return exchange->Failed() ? nullptr : exchange->PrepareCtrl(id);
}

std::string WindowText(HWND window) {
    // One character more than the length, for the terminator GetWindowText writes; the resize then
    // cuts to the count really copied. "Hello" needs a buffer of 6 and ends as 5.
    std::string text(static_cast<std::size_t>(GetWindowTextLength(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The whole text as a decimal number, blanks around it allowed; nothing when it holds anything else or
// lies outside [minimum, maximum].
std::optional<long long> ParseInteger(const std::string& text, long long minimum, long long maximum) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // The end stays at the beginning when there are no digits, as for an empty text; without this
    // check that would count as 0.
    if (end == begin || errno == ERANGE) return std::nullopt;
    while (*end == ' ' || *end == '\t') ++end;
    // " 12 " gives 12, while "12a" stops at the letter and is refused. "256" is read whole but
    // refused when the maximum is 255.
    if (*end != '\0' || value < minimum || value > maximum) return std::nullopt;
    return value;
}

// Shows or takes one number. A refused text leaves the member as it was. The limits must lie
// within the range of Integer, or the cast after the check would change the value.
template <class Integer>
void ExchangeInteger(CDataExchange* exchange, int id, Integer& value, long long minimum, long long maximum,
                     const char* complaint) {
    HWND control = Control(exchange, id);
    if (control == nullptr) return;
    if (!exchange->m_bSaveAndValidate) {
        // to_string takes a BYTE as an int, so 65 shows as "65" and not as the letter "A".
        SetWindowText(control, std::to_string(value).c_str());
        return;
    }
    if (const std::optional<long long> parsed = ParseInteger(WindowText(control), minimum, maximum)) {
        value = static_cast<Integer>(*parsed);
        return;
    }
    // The box comes before Fail, so that the focus is set once the user has closed the box.
    AfxMessageBox(complaint, MB_ICONEXCLAMATION);
    exchange->Fail();
}

// A state the control answers to `get` and takes from `set` as its wParam.
void ExchangeState(CDataExchange* exchange, int id, int& value, UINT get, UINT set) {
    // Used for check states and for selected rows. A row of -1 widens to a WPARAM of all ones,
    // which the control reads as -1 again and clears its selection.
    HWND control = Control(exchange, id);
    if (control == nullptr) return;
    if (exchange->m_bSaveAndValidate)
        value = static_cast<int>(SendMessage(control, get, 0, 0));
    else
        SendMessage(control, set, static_cast<WPARAM>(value), 0);
}

constexpr const char* kEnterInteger = "Please enter an integer.";

}  // namespace

void AfxEnableDialogWindows(HINSTANCE resources) {
    resourceHandle = resources;
    CDialog::windows = resources != nullptr ? &dialogWindows : nullptr;
}

HINSTANCE AfxGetResourceHandle() {
    return resourceHandle;
}

CDialogBar::~CDialogBar() {
    // Destroyed here, while the object is still a CDialogBar with its members: WM_DESTROY comes
    // back through DialogProc and calls WindowEnded on it.
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
}

BOOL CDialogBar::OnCommand(UINT id, UINT code) {
    // Buttons are commands; the other notifications of the controls stay with the bar.
    if (m_hWnd != nullptr && code == BN_CLICKED)
        if (HWND frame = GetParent(m_hWnd))
            SendMessage(frame, WM_COMMAND, MAKEWPARAM(id, code),
                        reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, static_cast<int>(id))));
    // TRUE for every notification, so DialogProc never goes on to OnOK or OnCancel for a bar;
    // those would end a modal loop that a bar does not have.
    return TRUE;
}

BOOL CDialogBar::Create(HWND parent, UINT templateId, UINT barId) {
    barId_ = barId;
    if (resourceHandle == nullptr) return FALSE;
    // The parameter must be a CDialog pointer, as DialogProc casts it back to exactly that type.
    // WM_INITDIALOG is handled inside this call, so OnInitDialog has run when it returns.
    HWND window = CreateDialogParam(resourceHandle, MAKEINTRESOURCE(templateId), parent, DialogProc,
                                    reinterpret_cast<LPARAM>(static_cast<CDialog*>(this)));
    if (window == nullptr) return FALSE;
    // The bar's id becomes its child window id only now; OnInitDialog can rely on GetBarId but not
    // yet on the window's id.
    SetWindowLongPtr(window, GWLP_ID, static_cast<LONG_PTR>(barId));
    return TRUE;
}

namespace afx {

int RowControl::AddString(const std::string& text) {
    // The control answers the new row's index, which in a sorted list need not be the last; a
    // negative value means failure.
    return static_cast<int>(SendMessage(messages_.add, 0, Text(text)));
}

int RowControl::InsertString(int index, const std::string& text) {
    return static_cast<int>(SendMessage(messages_.insert, static_cast<WPARAM>(index), Text(text)));
}

int RowControl::DeleteString(int index) {
    return static_cast<int>(SendMessage(messages_.remove, static_cast<WPARAM>(index)));
}

int RowControl::SetCurSel(int index) {
    return static_cast<int>(SendMessage(messages_.setSelection, static_cast<WPARAM>(index)));
}

DWORD_PTR RowControl::GetItemData(int index) const {
    // For a missing row the -1 becomes a DWORD_PTR of all ones, the same as stored data of that
    // value.
    return static_cast<DWORD_PTR>(SendMessage(messages_.getData, static_cast<WPARAM>(index)));
}

int RowControl::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(
        SendMessage(messages_.setData, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

std::string RowControl::RowText(int index) const {
    const LRESULT length = SendMessage(messages_.textLength, static_cast<WPARAM>(index));
    // A negative length means there is no such row. Otherwise it leaves out the terminator, hence
    // the extra character in the buffer and the cut after reading.
    if (length < 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(messages_.text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int RowControl::FindString(int after, const std::string& text) const {
    // The search starts below `after` and goes on from the top when it reaches the end, so a row
    // above can be found too.
    return static_cast<int>(SendMessage(messages_.find, static_cast<WPARAM>(after), Text(text)));
}

int RowControl::FindStringExact(int after, const std::string& text) const {
    return static_cast<int>(SendMessage(messages_.findExact, static_cast<WPARAM>(after), Text(text)));
}

}  // namespace afx

int CComboBox::SelectString(int after, const std::string& text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(after), Text(text)));
}

void CSpinButtonCtrl::SetRange(int lower, int upper) {
    // An up-down control wants the upper limit in the low word, the reverse of the progress bar: 0
    // to 100 goes as 0x00000064.
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    const LRESULT range = SendMessage(UDM_GETRANGE);
    // The words carry signed 16-bit values; without the cast to short a lower limit of -10 would
    // read as 65526.
    lower = static_cast<short>(HIWORD(range));
    upper = static_cast<short>(LOWORD(range));
}

int CSpinButtonCtrl::SetPos(int position) {
    // Answers the position before the change. Only 16 bits travel, so positions outside the range
    // of a short do not survive.
    return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0))));
}

int CSpinButtonCtrl::GetPos() const {
    return static_cast<short>(LOWORD(SendMessage(UDM_GETPOS)));
}

void DDX_Text(CDataExchange* exchange, int id, std::string& value) {
    HWND control = Control(exchange, id);
    if (control == nullptr) return;
    if (exchange->m_bSaveAndValidate)
        value = WindowText(control);
    else
        SetWindowText(control, value.c_str());
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    ExchangeInteger(exchange, id, value, INT_MIN, INT_MAX, kEnterInteger);
}

void DDX_Text(CDataExchange* exchange, int id, short& value) {
    ExchangeInteger(exchange, id, value, SHRT_MIN, SHRT_MAX, kEnterInteger);
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value) {
    // The limits are compared as long long, so "-1" is refused instead of wrapping to a large
    // value; 0 is accepted.
    ExchangeInteger(exchange, id, value, 0, UINT_MAX, "Please enter a positive integer.");
}

void DDX_Text(CDataExchange* exchange, int id, BYTE& value) {
    ExchangeInteger(exchange, id, value, 0, 255, "Please enter an integer between 0 and 255.");
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    ExchangeState(exchange, id, value, BM_GETCHECK, BM_SETCHECK);
}

void DDX_Check(CDataExchange* exchange, int id, bool& value) {
    // Starts from the member so that an exchange that does nothing, headless or after a failure,
    // gives the same value back. When taking, the indeterminate state counts as false.
    int state = value ? BST_CHECKED : BST_UNCHECKED;
    DDX_Check(exchange, id, state);
    value = state == BST_CHECKED;
}

// Walks the sibling windows in their order from the first button, counting radio buttons only:
// with three buttons and the second checked, the member becomes 1, even if a label stands between
// them.
void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    HWND first = Control(exchange, id);
    if (first == nullptr) return;
    // Set beforehand, so it remains when the walk finds no checked button.
    if (exchange->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND button = first; button != nullptr; button = GetWindow(button, GW_HWNDNEXT)) {
        // WS_GROUP marks the start of the next group. The first button normally carries it itself
        // and is therefore exempt.
        if (button != first && (GetWindowLongPtr(button, GWL_STYLE) & WS_GROUP) != 0) break;
        if ((SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) == 0) continue;
        if (exchange->m_bSaveAndValidate) {
            if (SendMessage(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            SendMessage(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& value) {
    ExchangeState(exchange, id, value, CB_GETCURSEL, CB_SETCURSEL);
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& value) {
    ExchangeState(exchange, id, value, LB_GETCURSEL, LB_SETCURSEL);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // Does not go through Control, so it attaches in both directions and even after a failed
    // check. Headless, the member keeps its null window and works as a plain CWnd.
    if (exchange->m_pDlgWnd->m_hWnd == nullptr) return;
    control.m_hWnd = GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
    // Call it right after the DDX_Text of the same value, since Fail puts the focus on the control
    // last prepared. If that exchange already failed, the test of Failed keeps a second box from
    // appearing.
    if (!exchange->m_bSaveAndValidate || exchange->Failed() || (value >= minimum && value <= maximum)) return;
    const std::string complaint = "Please enter an integer between " + std::to_string(minimum) + " and " +
                                  std::to_string(maximum) + ".";
    AfxMessageBox(complaint.c_str(), MB_ICONEXCLAMATION);
    exchange->Fail();
}
