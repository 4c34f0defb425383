// The list-choice dialog: its choices in the list, choosing by OK or a double click, and choices added
// while it is shown.
#include "framework/net/EnumDialog.h"

#include <vector>

#include "platform/display/controls.h"

// Shows named choices in a list and leaves the picked one's value in chosen. Each row carries its
// value as item data, so a pick is read from the row and never by its position in choices. Rows
// come from the opening fill or from AddItem while the dialog is up; it ends with 1 after a pick,
// 0 after a cancel.
EnumDialog::EnumDialog(const std::vector<enumeration>& choices, const std::string& caption, int cancelAllowed)
    : choices(choices), caption(caption), cancelAllowed(static_cast<int16_t>(cancelAllowed)) {}

void EnumDialog::OnInitDialog() {
    Centre();
    if (!cancelAllowed) ShowWindow(GetDlgItem(GetHwnd(), IDCANCEL), SW_HIDE);
    SetWindowText(GetHwnd(), caption.c_str());
    for (const enumeration& choice : choices) {
        // A sorted list box may insert anywhere, so the value goes to the index returned.
        const LRESULT index = SendDlgItemMessage(GetHwnd(), kList, LB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(choice.name.c_str()));
        SendDlgItemMessage(GetHwnd(), kList, LB_SETITEMDATA, static_cast<WPARAM>(index), choice.value);
    }
    SendDlgItemMessage(GetHwnd(), kList, LB_SETCURSEL, 0, 0);
    EnableItem(IDOK, choices.empty() ? 0 : 1);
}

void EnumDialog::AddItem(const std::string& name, intptr_t value) {
    // Without a live window the item is dropped, not kept for later.
    if (!IsActive() || !GetHwnd()) return;
    HWND list = GetDlgItem(GetHwnd(), kList);
    const auto count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The reported length omits the terminating null: "LAN" gives 3 and needs 4 bytes.
        std::vector<char> text(static_cast<std::size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)) + 1);
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        // Only an equal name and value make a duplicate; a namesake with another value gets its
        // own row.
        if (name == text.data() && SendMessage(list, LB_GETITEMDATA, i, 0) == value) return;
    }
    choices.push_back({name, value});
    const LRESULT index = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index), value);
    // An existing selection stays put.
    if (SendMessage(list, LB_GETCURSEL, 0, 0) == LB_ERR) SendMessage(list, LB_SETCURSEL, 0, 0);
    EnableItem(IDOK, 1);
}

void EnumDialog::Choose() {
    const LRESULT selected = SendDlgItemMessage(GetHwnd(), kList, LB_GETCURSEL, 0, 0);
    // With no row selected the dialog stays open.
    if (selected == LB_ERR) return;
    chosen = SendDlgItemMessage(GetHwnd(), kList, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    End(1);
}

void EnumDialog::OnCommand(int16_t id, int16_t notification) {
    if (id == IDOK || (id == kList && notification == kDoubleClick)) {
        Choose();
    } else if (id == IDCANCEL) {
        chosen = kNothingChosen;
        End(0);
    }
}
