// The Scenario Information dialog.
#include "editor/dialogs/CScenarioInfoDlg.h"

#include "editor/dialogs/DialogChecks.h"
#include "editor/document/CScenario.h"

// Edits a scenario's texts, nations, rout edges, withdrawal levels and turn limit. Texts and
// numbers travel through the data exchange, while the nations live in `homeNation_` and
// `visitorNation_`, from which the two lists are rebuilt. A choice in one list refills the other
// without that nation. OK checks the nations, then the number ranges, and tells the document, if
// there is one, when a nation is missing or the information is accepted.
CScenarioInfoDlg::CScenarioInfoDlg(HWND parent) : CDialog(IDD) {
    m_hWndOwner = parent;
}

void CScenarioInfoDlg::DoDataExchange(CDataExchange* exchange) {
    DDX_Control(exchange, kTurnLimitLabel, turnLimitLabel_);
    DDX_Control(exchange, kAppliesToLabel, appliesToLabel_);
    DDX_Control(exchange, kVisitorNation, visitorList_);
    // The turn limit box is attached as a control for enabling it and exchanged below as a number
    // for its value.
    DDX_Control(exchange, kTurnLimit, turnLimitBox_);
    DDX_Control(exchange, kHomeNation, homeList_);
    DDX_Text(exchange, kAuthor, author);
    DDX_Text(exchange, kDescription, description);
    DDX_Text(exchange, kTitle, title);
    DDX_Radio(exchange, kHomeNorth, homeRoutEdge);
    editor::DDX_Number(exchange, kHomeWithdrawal, homeWithdrawal);
    DDX_Radio(exchange, kHomeTeam, turnLimitSide);
    editor::DDX_Number(exchange, kTurnLimit, turnLimit);
    DDX_Check(exchange, kUseTurnLimit, useTurnLimit);
    DDX_Radio(exchange, kVisitorNorth, visitorRoutEdge);
    editor::DDX_Number(exchange, kVisitorWithdrawal, visitorWithdrawal);
}

void CScenarioInfoDlg::FillNations(CComboBox& list) {
    list.ResetContent();
    // The nation is kept as item data because rows and nations part ways once RemoveNation has
    // deleted a row.
    for (NATION nation = 0; nation < editor::kNationCount; ++nation)
        list.SetItemData(list.AddString(NationNames[nation]), static_cast<DWORD_PTR>(nation));
}

void CScenarioInfoDlg::RemoveNation(CComboBox& list, NATION nation) {
    for (int row = 0; row < list.GetCount(); ++row)
        if (static_cast<NATION>(list.GetItemData(row)) == nation) {
            list.DeleteString(row);
            // Rows after the deleted one have moved up, so the loop must not go on. A nation of -1
            // matches no row and removes nothing.
            return;
        }
}

void CScenarioInfoDlg::SelectNation(CComboBox& list, NATION nation) {
    // Cleared first, so a nation the list does not offer leaves it without a choice.
    list.SetCurSel(-1);
    for (int row = 0; row < list.GetCount(); ++row)
        if (static_cast<NATION>(list.GetItemData(row)) == nation) list.SetCurSel(row);
}

// Selecting comes last, since refilling drops the selection and deleting a row shifts those below
// it.
void CScenarioInfoDlg::OfferNations(CComboBox& list, NATION excluded, NATION selected) {
    FillNations(list);
    RemoveNation(list, excluded);
    SelectNation(list, selected);
}

NATION CScenarioInfoDlg::ChosenNation(const CComboBox& list) {
    const int row = list.GetCurSel();
    return row < 0 ? -1 : static_cast<NATION>(list.GetItemData(row));
}

BOOL CScenarioInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The boxes take no more than the scenario file can hold.
    for (int box : {kTitle, kAuthor}) SendDlgItemMessage(m_hWnd, box, EM_LIMITTEXT, CScenario::kMaxText, 0);
    // The base call has attached the lists by now. If both sides came in with the same nation,
    // each list would leave it out and show no choice.
    OfferNations(homeList_, visitorNation_, homeNation_);
    OfferNations(visitorList_, homeNation_, visitorNation_);
    // Brings the turn limit controls in line with the check box as it was loaded.
    OnUseTurnLimit();
    if (nationsLocked_) {
        homeList_.EnableWindow(FALSE);
        visitorList_.EnableWindow(FALSE);
    }
    return TRUE;
}

BOOL CScenarioInfoDlg::OnCommand(UINT id, UINT code) {
    if (id == kUseTurnLimit && code == BN_CLICKED) {
        OnUseTurnLimit();
        return TRUE;
    }
    if (id == kHomeNation && code == CBN_SELCHANGE) {
        OnSelChangeHomeNation();
        return TRUE;
    }
    if (id == kVisitorNation && code == CBN_SELCHANGE) {
        OnSelChangeVisitorNation();
        return TRUE;
    }
    return FALSE;
}

void CScenarioInfoDlg::OnUseTurnLimit() {
    UpdateData(TRUE);
    const BOOL enable = useTurnLimit ? TRUE : FALSE;
    for (CWnd* control : {&turnLimitBox_, &turnLimitLabel_, &appliesToLabel_}) control->EnableWindow(enable);
    // The two radio buttons have no member of their own and are reached by id.
    GetDlgItem(kHomeTeam)->EnableWindow(enable);
    GetDlgItem(kVisitingTeam)->EnableWindow(enable);
}

// This list never offered the visitors' nation, so their selection survives the refill.
void CScenarioInfoDlg::OnSelChangeHomeNation() {
    homeNation_ = ChosenNation(homeList_);
    OfferNations(visitorList_, homeNation_, visitorNation_);
}

void CScenarioInfoDlg::OnSelChangeVisitorNation() {
    visitorNation_ = ChosenNation(visitorList_);
    OfferNations(homeList_, visitorNation_, homeNation_);
}

void CScenarioInfoDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Both lists are tested before anything is said, so one message can name both.
    editor::InvalidFields invalid;
    // A list shows the chosen nation's name; only a list without a choice is empty.
    if (ChosenNation(visitorList_) < 0) invalid.Add(*this, kVisitorNation, "Visitor Nation");
    if (ChosenNation(homeList_) < 0) invalid.Add(*this, kHomeNation, "Home Nation");
    if (!invalid.Empty()) {
        editor::Tell(*this, invalid.Message());
        if (document_ != nullptr) document_->SetScenarioInfoEntered(false);
        return;
    }
    // The turn limit counts only when it is used: a limit out of range in the disabled box, which the
    // user cannot change there, must not keep a scenario without one from being accepted.
    const struct {
        bool failed;
        const char* complaint;
        int box;
    } checks[] = {
        {useTurnLimit && (turnLimit < 1 || turnLimit > 5000), "Turn limit must be from 1 to 5000.",
         kTurnLimit},
        {homeWithdrawal < 1 || homeWithdrawal > 5000, "Home withdrawal level must be from 1 to 5000.",
         kHomeWithdrawal},
        {visitorWithdrawal < 1 || visitorWithdrawal > 5000,
         "Visitor withdrawal level must be from 1 to 5000.", kVisitorWithdrawal},
    };
    // Stops at the first failure and moves the focus there. With the limit unused, a turn limit of
    // 6000 passes and a home withdrawal of 0 is what gets reported.
    for (const auto& check : checks)
        if (check.failed) {
            editor::Tell(*this, check.complaint);
            GetDlgItem(check.box)->SetFocus();
            return;
        }
    if (document_ != nullptr) document_->SetScenarioInfoEntered(true);
    CDialog::OnOK();
}
