// The About box: the program's name and version, and OK.
#pragma once

#include "platform/mfc/display/afxcmn.h"

class CAboutDlg : public CDialog {
  public:
    enum { IDD = 100 };
    explicit CAboutDlg(HWND parent = nullptr) : CDialog(IDD) { m_hWndOwner = parent; }
};
