// Runs the editor's dialogs in windows of the headless platform, from the editor's own templates, and
// drives them as a person would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "editor/model/EditorTables.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "platform/mfc/display/afxcmn.h"
#include "resources/editor/EditorResources.h"
#include "tests/platform/display/DialogDriver.h"

namespace editortest {

// Nations the dialogs are shown with, in the editor's numbering.
inline constexpr NATION kGreek = 0;
inline constexpr NATION kRoman = 6;

// Chooses the row of a list or combo box by its text, as a click on it does.
inline void ChooseRow(platform::testing::DialogDriver& driver, int id, const std::string& text) {
    driver.Then([id, text](HWND dialog) {
        HWND list = GetDlgItem(dialog, id);
        const bool combo = SendMessage(list, CB_GETCOUNT, 0, 0) > 0;
        const LRESULT row = SendMessage(list, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                        static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(row, 0) << text;
        SendMessage(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list));
    });
}

// Empties the box and types the text into it.
inline void Retype(platform::testing::DialogDriver& driver, int id, const std::string& text) {
    driver.Then([id](HWND dialog) { SetDlgItemText(dialog, id, ""); });
    driver.Type(id, text);
}

class DialogFixture : public ::testing::Test {
  protected:
    DialogFixture() { AfxEnableDialogWindows(EditorResources); }
    ~DialogFixture() override { AfxEnableDialogWindows(nullptr); }

    void Retype(int id, const std::string& text) { editortest::Retype(driver, id, text); }
    void Choose(int id, const std::string& text) { ChooseRow(driver, id, text); }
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
