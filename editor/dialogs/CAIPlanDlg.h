// The A/I Plan dialog: the twenty orders of the active group, each changed in the A/I Order dialog by a
// double click, copied back into the group only by OK.
#pragma once

#include <array>
#include <string>

#include "editor/model/CGroup.h"
#include "platform/mfc/display/afxcmn.h"

class CScenario;

class CAIPlanDlg : public CDialog {
  public:
    enum { IDD = 165 };
    static constexpr int kOrders = 1181;

    explicit CAIPlanDlg(HWND parent = nullptr);
    // The scenario whose active group the plan shows.
    void SetDocument(CScenario* document) { document_ = document; }

    // Without an active group the dialog closes at once, as cancelled.
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnDblClkOrder();
    void FillOrders();

    // The line the list shows for the order in place `index` (0 to 19).
    static std::string OrderLine(int index, const CAIOrder& order);

  private:
    CScenario* document_ = nullptr;
    std::array<CAIOrder, editor::kOrderSlotCount> orders_{};
    CListBox list_;
};
