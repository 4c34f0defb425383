// The "Multiple Scenarios - One Map" dialog.
#include "editor/dialogs/COverwriteMapFile.h"

// Lists the given scenario titles, showing "-- No Name --" for an empty one; the vector is held by
// reference and must outlive the dialog.
COverwriteMapFile::COverwriteMapFile(const std::vector<std::string>& titles, HWND parent)
    : CDialog(IDD), titles_(titles) {
    m_hWndOwner = parent;
}

BOOL COverwriteMapFile::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const std::string& title : titles_)
        SendDlgItemMessage(m_hWnd, kTitles, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(title.empty() ? "-- No Name --" : title.c_str()));
    GetDlgItem(kDoNotAsk)->ShowWindow(SW_HIDE);
    return TRUE;
}
