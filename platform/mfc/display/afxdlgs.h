// The file dialog the editor opens and saves its files through.
#pragma once

#include <string>

#include "platform/mfc/display/afxcmn.h"

#define OFN_OVERWRITEPROMPT 0x00000002

class CFileDialog {
  public:
    // `filter` pairs descriptions and patterns separated by '|' and ends with "||"
    // ("Map Files|*.map||"); `fileName` is the name offered at opening.
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                HWND parent = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a file chosen, IDCANCEL otherwise.
    INT_PTR DoModal();
    std::string GetPathName() const { return path_; }
    // The chosen name without its folder.
    std::string GetFileName() const;

    OPENFILENAME m_ofn{};

  private:
    bool open_;
    std::string defaultExtension_;
    std::string filter_;
    std::string path_;
};
