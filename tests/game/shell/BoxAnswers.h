// Answers the game's drawn message boxes in shell tests and keeps what each said.
#pragma once

#include <string>
#include <vector>

#include "tests/framework/net/MessageBoxLines.h"
#include "tests/platform/display/DialogDriver.h"

namespace shelltest {

// The next dialog the driver meets is a drawn message box: the text of its shown lines goes to `texts`, and
// it is answered with OK.
inline void AnswerBox(platform::testing::DialogDriver& driver, std::vector<std::string>& texts) {
    driver.Then([&texts](HWND dialog) {
        texts.push_back(nettest::ShownLines(dialog));
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
}

}  // namespace shelltest
