// The "Multiple Scenarios - One Map" dialog: the titles of the other scenarios that use the map being
// saved; Yes (OK) saves the map under another name.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/display/afxcmn.h"

class COverwriteMapFile : public CDialog {
  public:
    enum { IDD = 141 };
    static constexpr int kDoNotAsk = 1025;
    static constexpr int kTitles = 1149;

    explicit COverwriteMapFile(const std::vector<std::string>& titles, HWND parent = nullptr);

    // The "Do not ask this question again" box is hidden: the question is asked at every save that
    // shares a map, and nothing would keep the answer.
    BOOL OnInitDialog() override;

  private:
    const std::vector<std::string>& titles_;
};
