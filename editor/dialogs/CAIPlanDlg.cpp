// The A/I Plan dialog.
#include "editor/dialogs/CAIPlanDlg.h"

#include "editor/dialogs/CAIOrderDlg.h"
#include "editor/document/CScenario.h"
#include "editor/model/Units.h"

// Shows the active group's orders and edits them in a copy of its own. OnInitDialog takes the
// copy, a double click passes one order through CAIOrderDlg and back, and OnOK writes the whole
// set to the group. Until then the group keeps its old plan, even after single orders were
// confirmed.
CAIPlanDlg::CAIPlanDlg(HWND parent) : CDialog(IDD) {
    m_hWndOwner = parent;
}

void CAIPlanDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, kOrders, list_);
}

// Place 0 with kind 2, duration 3 and hex 512 reads "1 - ", the name of kind 2, then " for 3
// turn(s) towards hex 512".
std::string CAIPlanDlg::OrderLine(int index, const CAIOrder& order) {
    std::string line = std::to_string(index + 1) + " - ";
    // A duration of 0 marks an unused place, shown under the name of kind 0 whatever its kind
    // field holds.
    if (order.duration == 0) return line + BehaviourNames[0];
    // A kind no order has (a damaged file) shows its number.
    line += order.kind < 4 ? BehaviourNames[order.kind] : "Order " + std::to_string(order.kind);
    line += " for " + std::to_string(order.duration) + " turn(s)";
    if (order.kind == CAIOrderDlg::kGroupMove) line += " towards hex " + std::to_string(order.targetHex);
    return line;
}

BOOL CAIPlanDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CGroup* group = document_ != nullptr ? document_->GetActiveGroup() : nullptr;
    if (group == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    orders_ = group->orders;
    const std::string leader = group->leader != nullptr ? group->leader->name : "";
    ::SetWindowText(m_hWnd, ("A/I Plan for " + leader).c_str());
    FillOrders();
    return TRUE;
}

void CAIPlanDlg::FillOrders() {
    list_.ResetContent();
    // Each row carries its place in orders_, so a double click finds the order without relying on
    // the row number.
    for (int i = 0; i < editor::kOrderSlotCount; ++i)
        list_.SetItemData(list_.AddString(OrderLine(i, orders_[i])), i);
}

BOOL CAIPlanDlg::OnCommand(UINT id, UINT code) {
    if (id == kOrders && code == LBN_DBLCLK) {
        OnDblClkOrder();
        return TRUE;
    }
    return FALSE;
}

void CAIPlanDlg::OnDblClkOrder() {
    const int row = list_.GetCurSel();
    if (row < 0) return;
    const auto place = static_cast<std::size_t>(list_.GetItemData(row));
    // A failed GetItemData gives -1, which becomes a huge unsigned number and is stopped here too.
    if (place >= orders_.size()) return;
    CAIOrderDlg order(orders_[place], m_hWnd);
    // Needed before DoModal, or the order dialog would refuse every move.
    order.SetDocument(document_);
    order.DoModal();
    // The result of DoModal need not be looked at: after a cancel GetOrder still returns the order
    // passed in.
    orders_[place] = order.GetOrder();
    FillOrders();
}

void CAIPlanDlg::OnOK() {
    if (CGroup* group = document_ != nullptr ? document_->GetActiveGroup() : nullptr) group->orders = orders_;
    EndDialog(IDOK);
}
