// The Choose Unit Type and Associate Artwork dialogs.
#include "editor/dialogs/CChooseUnitType.h"

// Two list dialogs that keep the choice in result_. CChooseUnitType reads the selected row when OK
// is pressed, while CChooseArtDlg starts from the current artwork and follows each change of
// selection.
CChooseUnitType::CChooseUnitType(HWND parent) : CDialog(IDD) {
    m_hWndOwner = parent;
}

BOOL CChooseUnitType::OnInitDialog() {
    CDialog::OnInitDialog();
    // Code 11 is not offered, so row numbers and codes part from there on; the code is therefore
    // kept as the row's data.
    for (int code = 0; code < editor::kUnitTypeCount; ++code)
        if (code != 11) list_.SetItemData(list_.AddString(UnitTypeNames[code]), static_cast<DWORD_PTR>(code));
    return TRUE;
}

void CChooseUnitType::OnOK() {
    const int row = list_.GetCurSel();
    // With no row selected, result_ keeps the value it had.
    if (row >= 0) result_ = static_cast<int>(list_.GetItemData(row));
    EndDialog(IDOK);
}

CChooseArtDlg::CChooseArtDlg(const std::vector<SCENARIO_ARTWORK>& offered, SCENARIO_ARTWORK current,
                             HWND parent)
    : CDialog(IDD), offered_(offered), result_(current) {
    m_hWndOwner = parent;
}

BOOL CChooseArtDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (SCENARIO_ARTWORK artwork : offered_)
        if (artwork >= 0 && artwork < editor::kArtworkCount)
            list_.SetItemData(list_.AddString(ArtworkNames[artwork]), static_cast<DWORD_PTR>(artwork));
    // A current artwork that is not among those offered selects nothing but remains the result
    // until a row is picked.
    if (result_ >= 0 && result_ < editor::kArtworkCount)
        list_.SetCurSel(list_.FindString(-1, ArtworkNames[result_]));
    return TRUE;
}

// The result changes at once, before OK, so it does not tell whether the dialog was confirmed.
BOOL CChooseArtDlg::OnCommand(UINT id, UINT code) {
    if (id != kArtworks || code != LBN_SELCHANGE) return FALSE;
    const int row = list_.GetCurSel();
    if (row >= 0) result_ = static_cast<SCENARIO_ARTWORK>(list_.GetItemData(row));
    return TRUE;
}
