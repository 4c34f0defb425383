// The save and load dialog: what it lists, the names it makes, the listed game a typed description opens,
// the overwrite question and deleting.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/shell/LoadSaveDlg.h"
#include "platform/display/controls.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/game/shell/DialogApp.h"

namespace {

class LoadSaveDlgTest : public shelltest::DialogApp {
  protected:
    LoadSaveDlgTest() {
        Save("alpha.vx", "Alpha", 0);
        Save("beta.vx", "Beta", 1);
        data.Write(data.primary(), "old.vx", savegame::HeaderBytes({"Old", 9, "a.scn", 0}, 0x12345678));
    }
    void Save(const std::string& name, const std::string& description, int32_t type) {
        data.Write(data.primary(), name,
                   savegame::HeaderBytes({description, 9, "a.scn", type}, app->SaveVersion()));
    }
    // The list's lines, the file-name control and whether OK is enabled, seen in the driver's next step.
    void Look(std::vector<std::string>& lines, std::string& fileName, bool& okEnabled) {
        driver.Then([&](HWND dialog) {
            lines.clear();
            const auto count =
                static_cast<int>(SendDlgItemMessage(dialog, LoadSaveDlg::kList, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[256] = {};
                SendDlgItemMessage(dialog, LoadSaveDlg::kList, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(text));
                lines.emplace_back(text);
            }
            char text[256] = {};
            GetDlgItemText(dialog, LoadSaveDlg::kFileName, text, sizeof text);
            fileName = text;
            okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        });
    }

    std::vector<std::string> lines;
    std::string fileName;
    bool okEnabled = true;
};

TEST_F(LoadSaveDlgTest, LoadingListsThisVersionsGamesAndATypedDescriptionOpensTheListedFile) {
    LoadSaveDlg dialog(0, data.primary(), app->SaveVersion());
    Look(lines, fileName, okEnabled);
    driver.Type(LoadSaveDlg::kDescription, "Alph");
    driver.Then([](HWND) {});
    bool okForPart = true;
    std::string nameForPart;
    std::vector<std::string> unused;
    Look(unused, nameForPart, okForPart);
    driver.Type(LoadSaveDlg::kDescription, "a");
    std::string nameForWhole;
    bool okForWhole = false;
    Look(unused, nameForWhole, okForWhole);
    driver.Click(IDOK);
    ASSERT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"Alpha (Normal)", "Beta (Campaign)"}))
        << "the other version is hidden";
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(okForPart);
    EXPECT_EQ(nameForPart, "Alph.vx");
    EXPECT_TRUE(okForWhole);
    EXPECT_EQ(nameForWhole, "alpha.vx") << "the listed file, not the name the text would make";
    EXPECT_EQ(dialog.FileName(), "alpha.vx");
    EXPECT_EQ(dialog.Description(), "Alpha");
}

// The longest description an automatic save of the game's own battles writes (the longest title and
// leader's name, a two-figure turn) reads whole in the list, beside its own vertical bar, and in the
// description field.
TEST_F(LoadSaveDlgTest, TheLongestAutomaticSaveReadsWholeInTheListAndTheDescription) {
    const std::string longest = "Autosaved Campaign Game: Dyrrhachium, 48 BC; Turn #10; Thessor Kall";
    Save("autocamp.vx", longest, 1);
    LoadSaveDlg dialog(0, data.primary(), app->SaveVersion());
    struct Room {
        int id;
        std::string text;
        int margins;
        int needs = 0, has = 0;
    };
    std::vector<Room> rooms{{LoadSaveDlg::kList, longest + " (Campaign)", 2 + GetSystemMetrics(SM_CXVSCROLL)},
                            {LoadSaveDlg::kDescription, longest, 4}};
    driver.Then([&](HWND window) {
        for (Room& room : rooms) {
            HWND control = GetDlgItem(window, room.id);
            RECT client{};
            GetClientRect(control, &client);
            HDC dc = GetDC(control);
            HGDIOBJ previous =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint(dc, room.text.c_str(), static_cast<int>(room.text.size()), &size);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            room.needs = size.cx + room.margins;
            room.has = client.right;
        }
    });
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 0);
    for (const Room& room : rooms) EXPECT_LE(room.needs, room.has) << room.text;
}

TEST_F(LoadSaveDlgTest, SavingNamesAFreeFileAndAsksBeforeOverwritingAListedOne) {
    data.Write(data.primary(), "My_game.vx", "");
    LoadSaveDlg dialog(1, data.primary(), app->SaveVersion());
    driver.Type(LoadSaveDlg::kDescription, "My game");
    Look(lines, fileName, okEnabled);
    driver.Pick(LoadSaveDlg::kList, 1);
    driver.Click(IDOK);
    driver.Click(IDCANCEL);  // "&No" of the overwrite question
    std::string selectedName;
    bool unusedOk = false;
    std::vector<std::string> unused;
    Look(unused, selectedName, unusedOk);
    driver.Click(IDOK);
    driver.Click(IDOK);  // "&Yes"
    ASSERT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 1);
    EXPECT_EQ(fileName, "My_gam0.vx");
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(selectedName, "beta.vx") << "\"&No\" kept the dialog open";
    EXPECT_EQ(dialog.FileName(), "beta.vx");
    EXPECT_EQ(dialog.Description(), "Beta");
}

// File names are UTF-8 on disk while the dialog shows text in its single-byte page: the File name field
// shows a name as the page shows it ('?' for what the page lacks), and OK and Delete take the file itself.
TEST_F(LoadSaveDlgTest, TheFileNameShowsAUtf8NameInTheDialogsPageAndTheRealFileIsTaken) {
    Save("caf\xC3\xA9.vx", "Caf\xE9", 0);       // "café.vx", listed third, after alpha and beta
    Save("\xE6\x97\xA5\xC3\xA9.vx", "Sun", 0);  // a letter the page lacks before an "é"
    struct Case {
        const char* what;
        int16_t saveMode;
        int row;            // the listed game picked, or -1
        const char* typed;  // the description set, or null
        const char* shown;
        const char* file;
    } cases[] = {
        {"a listed UTF-8 name, loaded", 0, 2, nullptr, "caf\xE9.vx", "caf\xC3\xA9.vx"},
        {"a typed description opening it", 0, -1, "Caf\xE9", "caf\xE9.vx", "caf\xC3\xA9.vx"},
        {"a name the page cannot show", 0, 3, nullptr, "?\xE9.vx", "\xE6\x97\xA5\xC3\xA9.vx"},
        {"a save named from a description", 1, -1, "Caf\xE9 au lait", "Caf\xE9_au_lait.vx",
         "Caf\xC3\xA9_au_lait.vx"},
        {"a save over a listed one", 1, 3, nullptr, "?\xE9.vx", "\xE6\x97\xA5\xC3\xA9.vx"},
    };
    for (const Case& c : cases) {
        LoadSaveDlg dialog(c.saveMode, data.primary(), app->SaveVersion());
        if (c.row >= 0) driver.Pick(LoadSaveDlg::kList, c.row);
        if (c.typed != nullptr)
            driver.Then([&c](HWND window) { SetDlgItemText(window, LoadSaveDlg::kDescription, c.typed); });
        Look(lines, fileName, okEnabled);
        driver.Click(IDOK);
        if (c.saveMode != 0 && c.row >= 0) driver.Click(IDOK);  // "&Yes" to overwrite
        ASSERT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 1) << c.what;
        EXPECT_EQ(fileName, c.shown) << c.what;
        EXPECT_EQ(dialog.FileName(), c.file) << c.what;
    }

    // Delete removes the file a name the page cannot show stands for.
    LoadSaveDlg dialog(0, data.primary(), app->SaveVersion());
    driver.Pick(LoadSaveDlg::kList, 3);
    driver.Click(LoadSaveDlg::kDelete);
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 0);
    EXPECT_FALSE(std::filesystem::exists(data.primary() + "/\xE6\x97\xA5\xC3\xA9.vx"));
    EXPECT_TRUE(std::filesystem::exists(data.primary() + "/caf\xC3\xA9.vx"));
}

TEST_F(LoadSaveDlgTest, DeleteRemovesTheFileAtOnceAndListsAgain) {
    LoadSaveDlg dialog(0, data.primary(), app->SaveVersion());
    driver.Pick(LoadSaveDlg::kList, 0);
    driver.Click(LoadSaveDlg::kDelete);
    Look(lines, fileName, okEnabled);
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run(LoadSaveDlg::kTemplate), 0);
    EXPECT_FALSE(std::filesystem::exists(data.primary() + "/alpha.vx"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Beta (Campaign)"}));
    EXPECT_FALSE(okEnabled);
}

}  // namespace
