// Runs the editor's dialogs in windows of the headless platform, from the editor's own templates, and
// drives them as a person would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/mfc/display/afxcmn.h"
#include "resources/editor/EditorResources.h"
#include "tests/platform/display/DialogDriver.h"

namespace editortest {

class DialogFixture : public ::testing::Test {
  protected:
    DialogFixture() { AfxEnableDialogWindows(EditorResources); }
    ~DialogFixture() override { AfxEnableDialogWindows(nullptr); }

    // Empties the box and types the text into it.
    void Retype(int id, const std::string& text) {
        driver.Then([id](HWND dialog) { SetDlgItemText(dialog, id, ""); });
        driver.Type(id, text);
    }
    // Gives the step the dialog's window while the dialog is open.
    void Look(platform::testing::DialogDriver::Step step) { driver.Then(std::move(step)); }
    // The texts of the message boxes shown since the test began.
    std::vector<std::string> Told() const {
        std::vector<std::string> texts;
        for (const auto& box : test.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    static std::string Text(HWND dialog, int id) {
        std::string text(static_cast<std::size_t>(GetWindowTextLength(GetDlgItem(dialog, id))) + 1, '\0');
        text.resize(
            static_cast<std::size_t>(GetDlgItemText(dialog, id, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    static std::string WindowTitle(HWND window) {
        char title[128] = {};
        GetWindowText(window, title, sizeof title);
        return title;
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{test};
};

}  // namespace editortest
