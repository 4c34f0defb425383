// The A/I Order dialog.
#include "editor/dialogs/CAIOrderDlg.h"

#include "editor/dialogs/DialogChecks.h"
#include "editor/document/CScenario.h"

// Edits a private copy of one order, which the caller reads back with GetOrder. OnInitDialog puts
// the copy into the controls, a change of kind switches the target hex on or off, and OnOK checks
// the input before writing the copy. SetDocument must be called before a move can be accepted,
// since the hex is checked against that scenario's map.
CAIOrderDlg::CAIOrderDlg(const CAIOrder& order, HWND parent) : CDialog(IDD), order_(order) {
    m_hWndOwner = parent;
}

void CAIOrderDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, kOrderList, orderList_);
    DDX_Control(exchange, kTargetHex, targetHexBox_);
    DDX_Control(exchange, kTargetLabel, targetLabel_);
    editor::DDX_Number(exchange, kTargetHex, targetHex_);
    editor::DDX_Number(exchange, kDuration, duration_);
}

BOOL CAIOrderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (uint32_t kind = 0; kind < 4; ++kind)
        orderList_.SetItemData(orderList_.AddString(BehaviourNames[kind]), kind);
    // A kind outside 0 to 3 has no name, so no row is chosen; ChosenKind then returns that kind
    // and OK keeps it.
    if (order_.kind < 4) orderList_.SelectString(-1, BehaviourNames[order_.kind]);
    targetHex_ = order_.targetHex;
    duration_ = order_.duration;
    // Carries the two numbers set above into their boxes.
    UpdateData(FALSE);
    EnableTarget(order_.kind == kGroupMove);
    return TRUE;
}

BOOL CAIOrderDlg::OnCommand(UINT id, UINT code) {
    if (id == kOrderList && code == CBN_SELCHANGE) {
        OnSelChangeOrder();
        return TRUE;
    }
    return FALSE;
}

uint32_t CAIOrderDlg::ChosenKind() const {
    const int row = orderList_.GetCurSel();
    return row < 0 ? order_.kind : static_cast<uint32_t>(orderList_.GetItemData(row));
}

void CAIOrderDlg::EnableTarget(bool enable) {
    targetHexBox_.EnableWindow(enable ? TRUE : FALSE);
    targetLabel_.EnableWindow(enable ? TRUE : FALSE);
}

void CAIOrderDlg::OnSelChangeOrder() {
    UpdateData(TRUE);
    const bool move = ChosenKind() == kGroupMove;
    EnableTarget(move);
    // The box is zeroed so that OK stores hex 0 for an order changed to something other than a
    // move.
    if (!move) targetHexBox_.SetWindowText("0");
}

void CAIOrderDlg::OnOK() {
    // If the boxes cannot be read, the dialog stays open and the order is untouched.
    if (!UpdateData(TRUE)) return;
    const uint32_t kind = ChosenKind();
    if (duration_ < 1 || duration_ > 50) {
        editor::Tell(*this, "Duration must be between 1 and 50.");
        GetDlgItem(kDuration)->SetFocus();
        return;
    }
    // Without a document every move is refused; for other kinds the hex is not checked.
    if (kind == kGroupMove && (document_ == nullptr || !document_->map.IsOnMap(targetHex_))) {
        editor::Tell(*this, "Hex Number is invalid.");
        targetHexBox_.SetFocus();
        return;
    }
    // Reached after all checks, so a refused OK never leaves the order half changed. The duration,
    // 1 to 50, fits in 16 bits.
    order_.duration = static_cast<uint16_t>(duration_);
    order_.kind = kind;
    order_.targetHex = static_cast<uint16_t>(targetHex_);
    EndDialog(IDOK);
}
