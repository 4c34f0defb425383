// Answers the game's drawn message boxes in shell tests and keeps what each said.
#pragma once

#include <string>
#include <vector>

#include "framework/net/InformationDialogs.h"
#include "tests/platform/display/DialogDriver.h"

namespace shelltest {

// The next dialog the driver meets is a drawn message box: the text of its shown lines goes to `texts`, and
// it is answered with OK.
inline void AnswerBox(platform::testing::DialogDriver& driver, std::vector<std::string>& texts) {
    driver.Then([&texts](HWND dialog) {
        std::string text;
        for (int line = 0; line < InformationDlg::kShownLines; ++line) {
            char shown[128] = {};
            GetWindowText(GetDlgItem(dialog, InformationDlg::kFirstLineControl + line), shown, sizeof shown);
            text += shown;
        }
        texts.push_back(text);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
}

}  // namespace shelltest
