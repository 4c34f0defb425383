// The A/I Order dialog: one order of a group's plan, its kind, its duration and, for a move, the hex
// it goes towards.
#pragma once

#include "editor/model/CGroup.h"
#include "platform/mfc/display/afxcmn.h"

class CScenario;

class CAIOrderDlg : public CDialog {
  public:
    enum { IDD = 149 };
    static constexpr int kOrderList = 1138;
    static constexpr int kTargetLabel = 1139;
    static constexpr int kTargetHex = 1140;
    static constexpr int kDuration = 1141;
    // The kind of order that goes towards a hex.
    static constexpr uint32_t kGroupMove = 2;

    explicit CAIOrderDlg(const CAIOrder& order, HWND parent = nullptr);
    // The scenario whose map the target hex must lie on.
    void SetDocument(CScenario* document) { document_ = document; }
    // The order as edited: changed only by OK.
    const CAIOrder& GetOrder() const { return order_; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSelChangeOrder();

  private:
    // The kind of the chosen row; the order's own when no row is chosen.
    uint32_t ChosenKind() const;
    void EnableTarget(bool enable);

    CScenario* document_ = nullptr;
    CAIOrder order_;
    CComboBox orderList_;
    CWnd targetHexBox_;
    CWnd targetLabel_;
    int targetHex_ = 0;
    int duration_ = 0;
};
