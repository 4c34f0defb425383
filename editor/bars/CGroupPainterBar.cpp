// The group painter bar.
#include "editor/bars/CGroupPainterBar.h"

// Fills a combo box with the groups of a borrowed list and passes the chosen one on to the
// document as its active group. A choice by the user and one made through SelectGroupOfLeader both
// end in OnSelChangeGroup, which tells the document first and then sets the radio buttons from the
// behaviour it reports. A click on a radio button goes the other way, through SetBehaviour into
// the document. Rows carry plain CGroup pointers, so the list must be filled again when groups are
// added or removed.
void CGroupPainterBar::SetDocView(CVxeditDoc* document, CView* view) {
    document_ = document;
    view_ = dynamic_cast<CVxeditView*>(view);
}

CGroup* CGroupPainterBar::Chosen() const {
    const int row = combo_.GetCurSel();
    return row < 0 ? nullptr : static_cast<CGroup*>(combo_.GetItemDataPtr(row));
}

// A group without a leader gets a blank line. The pointer is stored at the row AddString returns,
// so it stays with its name even if the box sorts its lines. Refilling drops the selection.
void CGroupPainterBar::Fill() {
    combo_.ResetContent();
    if (groups_ == nullptr) return;
    for (const auto& group : *groups_)
        combo_.SetItemDataPtr(combo_.AddString(group->leader != nullptr ? group->leader->name : ""),
                              group.get());
}

void CGroupPainterBar::SetGroupList(GroupList* groups) {
    if (groups == groups_) return;
    groups_ = groups;
    // Before the control exists the list is merely remembered; RefreshGroups can fill the box
    // later.
    if (combo_.m_hWnd == nullptr) return;
    Fill();
    if (combo_.GetCount() > 0) SelectGroupOfLeader(static_cast<CGroup*>(combo_.GetItemDataPtr(0))->leader);
}

void CGroupPainterBar::SelectGroupOfLeader(const CLeader* leader) {
    if (leader != nullptr) {
        int found = -1;
        for (int row = 0; row < combo_.GetCount() && found < 0; ++row)
            if (static_cast<CGroup*>(combo_.GetItemDataPtr(row))->leader == leader) found = row;
        // A leader that heads no listed group leaves the choice and the document's active group as
        // they were.
        if (found < 0) return;
        combo_.SetCurSel(found);
    } else {
        combo_.SetCurSel(-1);
    }
    // SetCurSel sends no CBN_SELCHANGE, so the handler has to be called by hand.
    OnSelChangeGroup();
}

void CGroupPainterBar::OnSelChangeGroup() {
    if (combo_.m_hWnd == nullptr) return;
    CGroup* group = Chosen();
    if (document_ != nullptr) document_->SetActiveGroup(group);
    if (group == nullptr) {
        CheckDlgButton(m_hWnd, kOffensive, BST_UNCHECKED);
        CheckDlgButton(m_hWnd, kDefensive, BST_UNCHECKED);
        return;
    }
    ShowBehaviour(document_ != nullptr ? document_->GetActiveGroupBehaviour() : group->behaviour);
}

// Any behaviour other than offensive shows as Defensive. CheckDlgButton sends no BN_CLICKED, so
// showing a value does not write it back.
void CGroupPainterBar::ShowBehaviour(int32_t behaviour) {
    const bool offensive = behaviour == CGroup::kOffensive;
    CheckDlgButton(m_hWnd, kOffensive, offensive ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kDefensive, offensive ? BST_UNCHECKED : BST_CHECKED);
}

void CGroupPainterBar::SetBehaviour(bool offensive) {
    if (combo_.m_hWnd == nullptr || Chosen() == nullptr || document_ == nullptr) return;
    document_->SetActiveGroupBehaviour(BehaviourCode(offensive));
}

void CGroupPainterBar::RefreshGroups() {
    // The old pointer is compared but not followed, so a group removed meanwhile simply leaves no
    // line chosen.
    CGroup* kept = Chosen();
    Fill();
    for (int row = 0; row < combo_.GetCount(); ++row)
        if (combo_.GetItemDataPtr(row) == kept) combo_.SetCurSel(row);
}

void CGroupPainterBar::Highlight() {
    if (CGroup* group = Chosen(); view_ != nullptr && group != nullptr) view_->HighlightGroup(group->id);
}

void CGroupPainterBar::EnableControls(bool enable) {
    for (int id : {kLabel, kGroups, kOffensive, kDefensive, kHighlight, kCustomize})
        GetDlgItem(id)->EnableWindow(enable ? TRUE : FALSE);
}

void CGroupPainterBar::Disable() {
    combo_.ResetContent();
    CheckDlgButton(m_hWnd, kOffensive, BST_UNCHECKED);
    CheckDlgButton(m_hWnd, kDefensive, BST_UNCHECKED);
    EnableControls(false);
}

void CGroupPainterBar::Enable() {
    EnableControls(true);
}

BOOL CGroupPainterBar::OnCommand(UINT id, UINT code) {
    if (id == kGroups && code == CBN_SELCHANGE) {
        OnSelChangeGroup();
        return TRUE;
    }
    if (id == kOffensive && code == BN_CLICKED) {
        OnOffensive();
        return TRUE;
    }
    if (id == kDefensive && code == BN_CLICKED) {
        OnDefensive();
        return TRUE;
    }
    return CDialogBar::OnCommand(id, code);
}
