// The Map Information dialog: a map's file name, name and size, or those of an existing map file. The
// map's own EditMapInformation fills it, runs it and applies it.
#pragma once

#include <string>

#include "platform/mfc/display/afxcmn.h"

class CMapInfoDlg : public CDialog {
  public:
    enum { IDD = 130 };
    static constexpr int kMapName = 1002;
    static constexpr int kHeight = 1005;
    static constexpr int kWidth = 1006;
    static constexpr int kHeightSpin = 1007;
    static constexpr int kWidthSpin = 1008;
    static constexpr int kLush = 1009;
    static constexpr int kStartNumber = 1011;
    static constexpr int kLoadExistingMap = 1012;
    static constexpr int kFileName = 1013;

    explicit CMapInfoDlg(HWND parent = nullptr);
    // The file name box is disabled: the map's file name may not change.
    void LockFileName() { fileNameLocked = true; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, UINT code) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnLoadExistingMap();

    // The map's number of rows and of columns.
    BYTE width = 0;
    BYTE height = 0;
    // 0 lush, 1 desert, -1 none.
    int hexSet = -1;
    std::string mapName;
    int startNumber = 0;
    // As the system names files (UTF-8); the box shows it in the windows' page.
    std::string mapFileName;
    bool fileNameLocked = false;

  private:
    CSpinButtonCtrl widthSpin_;
    CSpinButtonCtrl heightSpin_;
};
