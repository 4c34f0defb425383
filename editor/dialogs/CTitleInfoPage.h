// The page asking for a scenario's title, with an example of one. Nothing in the editor shows it.
#pragma once

#include <string>

#include "platform/mfc/display/afxcmn.h"

class CTitleInfoPage : public CPropertyPage {
  public:
    enum { IDD = 150 };
    static constexpr int kTitle = 1152;

    CTitleInfoPage() : CPropertyPage(IDD) {}
    void DoDataExchange(CDataExchange* exchange) override;

    std::string m_title;
};
