// The Alliance dialog.
#include "editor/dialogs/CFightingFor.h"

namespace {

// Fills the dialog with the unit and the two sides, checks the home side first and turns the
// checked button into a nation. An answer remembered for the unit's nation ends the dialog during
// initialization. OK stores a new answer there only when the all-units box is checked.
const char* NameOf(NATION nation) {
    return nation >= 0 && nation < editor::kNationCount ? NationNames[nation] : "";
}

}  // namespace

CFightingFor::CFightingFor(HWND parent) : CDialog(IDD) {
    m_hWndOwner = parent;
}

NATION* CFightingFor::Remembered() const {
    if (memory_ == nullptr || unitNation_ < 0 || unitNation_ >= editor::kNationCount) return nullptr;
    return &(*memory_)[static_cast<std::size_t>(unitNation_)];
}

BOOL CFightingFor::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kUnitName, unitName_);
    SetDlgItemText(kUnitNation, NameOf(unitNation_));
    SetDlgItemText(kHomeName, NameOf(home_));
    SetDlgItemText(kVisitorName, NameOf(visitor_));
    CheckRadioButton(m_hWnd, kHomeNation, kVisitorNation, kHomeNation);
    const NATION* remembered = Remembered();
    result_ = remembered != nullptr ? *remembered : -1;
    // -1 marks a nation without an answer, which leaves the dialog open for the user.
    if (result_ != -1) CDialog::OnOK();
    return TRUE;
}

void CFightingFor::OnOK() {
    result_ = IsDlgButtonChecked(m_hWnd, kHomeNation) == BST_CHECKED ? home_ : visitor_;
    if (IsDlgButtonChecked(m_hWnd, kAllUnits) == BST_CHECKED)
        if (NATION* remembered = Remembered()) *remembered = result_;
    EndDialog(IDOK);
}
