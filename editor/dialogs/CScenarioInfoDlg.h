// The Scenario Information dialog: title, author and description, each side's nation, rout edge and
// army withdrawal level, and the turn limit with the side it applies to. The two sides never have the
// same nation: each list leaves out the other side's.
#pragma once

#include <string>

#include "editor/model/EditorTables.h"
#include "platform/mfc/display/afxcmn.h"

class CScenario;

class CScenarioInfoDlg : public CDialog {
  public:
    enum { IDD = 140 };
    static constexpr int kTitle = 1026;
    static constexpr int kAuthor = 1027;
    static constexpr int kDescription = 1028;
    static constexpr int kHomeNation = 1108;
    static constexpr int kVisitorNation = 1109;
    static constexpr int kHomeWest = 1110;
    static constexpr int kHomeNorth = 1111;
    static constexpr int kVisitorNorth = 1115;
    static constexpr int kHomeWithdrawal = 1118;
    static constexpr int kVisitorWithdrawal = 1119;
    static constexpr int kUseTurnLimit = 1121;
    static constexpr int kTurnLimit = 1122;
    static constexpr int kHomeTeam = 1123;
    static constexpr int kVisitingTeam = 1124;
    static constexpr int kTurnLimitLabel = 1125;
    static constexpr int kAppliesToLabel = 1126;

    explicit CScenarioInfoDlg(HWND parent = nullptr);
    // The scenario told whether the information is complete.
    void SetDocument(CScenario* document) { document_ = document; }
    void SetHomeNation(NATION nation) { homeNation_ = nation; }
    void SetVisitorNation(NATION nation) { visitorNation_ = nation; }
    NATION GetHomeNation() const { return homeNation_; }
    NATION GetVisitorNation() const { return visitorNation_; }
    // Both nation lists are disabled.
    void LockNations() { nationsLocked_ = true; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnUseTurnLimit();
    void OnSelChangeHomeNation();
    void OnSelChangeVisitorNation();

    std::string author;
    std::string description;
    std::string title;
    // Rout edges as radio indices: 0 N, 1 E, 2 S, 3 W; -1 none.
    int homeRoutEdge = -1;
    int homeWithdrawal = 1;
    // 0 the home side, 1 the visitors; -1 none.
    int turnLimitSide = -1;
    short turnLimit = 1;
    bool useTurnLimit = false;
    int visitorRoutEdge = -1;
    short visitorWithdrawal = 1;

  private:
    static void FillNations(CComboBox& list);
    static void RemoveNation(CComboBox& list, NATION nation);
    static void SelectNation(CComboBox& list, NATION nation);
    // Refills `list` with every nation but `excluded` and selects `selected`.
    static void OfferNations(CComboBox& list, NATION excluded, NATION selected);
    static NATION ChosenNation(const CComboBox& list);

    CScenario* document_ = nullptr;
    NATION homeNation_ = -1;
    NATION visitorNation_ = -1;
    bool nationsLocked_ = false;
    CComboBox homeList_;
    CComboBox visitorList_;
    CWnd turnLimitBox_;
    CWnd turnLimitLabel_;
    CWnd appliesToLabel_;
};
