// The Choose Unit Type dialog of the unit editor's New, and the Associate Artwork dialog of its Change
// Artwork.
#pragma once

#include <vector>

#include "editor/model/EditorTables.h"
#include "platform/mfc/display/afxcmn.h"

class CChooseUnitType : public CDialog {
  public:
    enum { IDD = 157 };
    static constexpr int kTypes = 1171;

    explicit CChooseUnitType(HWND parent = nullptr);
    // The chosen unit-type code; -1 for none or Cancel.
    int GetType() const { return result_; }

    // Every unit type but the oxybele, which has no class of its own.
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kTypes, list_); }

  private:
    CListBox list_;
    int result_ = -1;
};

class CChooseArtDlg : public CDialog {
  public:
    enum { IDD = 147 };
    static constexpr int kArtworks = 1101;

    // `offered` (artwork indices) stays the caller's.
    CChooseArtDlg(const std::vector<SCENARIO_ARTWORK>& offered, SCENARIO_ARTWORK current,
                  HWND parent = nullptr);
    // The artwork chosen last, the current one until a line is chosen.
    SCENARIO_ARTWORK GetResult() const { return result_; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, kArtworks, list_); }

  private:
    const std::vector<SCENARIO_ARTWORK>& offered_;
    CListBox list_;
    SCENARIO_ARTWORK result_;
};
