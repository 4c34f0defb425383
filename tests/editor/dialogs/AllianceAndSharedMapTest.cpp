// The Alliance dialog with its remembered answers, and the "Multiple Scenarios - One Map" dialog.
#include <string>
#include <vector>

#include "editor/dialogs/CFightingFor.h"
#include "editor/dialogs/COverwriteMapFile.h"
#include "tests/editor/dialogs/DialogFixture.h"

namespace {

using editortest::kGreek;
using editortest::kRoman;

// Runs the alliance question and the list of scenarios sharing a map as modal dialogs with queued
// steps. Run makes a new CFightingFor for each call but gives it the fixture's memory, so an
// answer kept in one call is there for the next, filed under the unit's nation.
constexpr NATION kIndian = 3;

class Alliance : public editortest::DialogFixture {
  protected:
    NATION Run(std::initializer_list<int> clicks, int end = IDOK) {
        CFightingFor dialog;
        dialog.SetNations(kGreek, kRoman);
        dialog.SetUnit("Porus", kIndian);
        dialog.SetMemory(&memory);
        for (int id : clicks) driver.Click(id);
        if (end == IDCANCEL)
            driver.Key(VK_ESCAPE);
        else
            driver.Click(end);
        dialog.DoModal();
        return dialog.GetResult();
    }

    // -1 marks a nation without an answer. Zero would not do, since it is the number of kGreek.
    CFightingFor::Memory memory = [] {
        CFightingFor::Memory none;
        none.fill(-1);
        return none;
    }();
};

TEST_F(Alliance, TheChosenSideIsTakenAndRememberedOnlyWhenAskedSoTheNextUnitIsNotAsked) {
    std::vector<std::string> shown;
    // Queued before the first Run, so it sees that dialog before any click: the home nation is
    // chosen already, and a plain OK returns it.
    Look([&](HWND dialog) {
        for (int id : {CFightingFor::kUnitName, CFightingFor::kUnitNation, CFightingFor::kHomeName,
                       CFightingFor::kVisitorName})
            shown.push_back(Text(dialog, id));
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), IsDlgButtonChecked(dialog, CFightingFor::kHomeNation));
    });
    EXPECT_EQ(kGreek, Run({}));
    EXPECT_EQ((std::vector<std::string>{"Porus", "Indian", "Greek", "Roman"}), shown);
    EXPECT_EQ(-1, memory[kIndian]);
    EXPECT_EQ(-1, Run({CFightingFor::kVisitorNation}, IDCANCEL)) << "Escape keeps the remembered answer";
    EXPECT_EQ(kRoman, Run({CFightingFor::kVisitorNation, CFightingFor::kAllUnits}));
    EXPECT_EQ(kRoman, memory[kIndian]);
    // Remembered: the dialog closes at once, without a step.
    CFightingFor again;
    // Another unit of the same nation: the answer was given for Porus and holds for Taxiles as
    // well.
    again.SetNations(kGreek, kRoman);
    again.SetUnit("Taxiles", kIndian);
    again.SetMemory(&memory);
    EXPECT_EQ(IDOK, again.DoModal());
    EXPECT_EQ(kRoman, again.GetResult());
}

TEST_F(Alliance, TheSharedMapDialogListsTheTitlesSortedAndHidesTheBoxNothingWouldHonour) {
    // An empty title is listed as "-- No Name --", which sorts before the letters.
    const std::vector<std::string> titles{"Zama", "", "Cannae"};
    COverwriteMapFile dialog(titles);
    std::vector<std::string> rows;
    // Starts as true, so the check at the end fails if the step did not run.
    bool boxVisible = true;
    Look([&](HWND window) {
        for (int row = 0; row < 3; ++row) {
            char text[64] = {};
            SendDlgItemMessage(window, COverwriteMapFile::kTitles, LB_GETTEXT, static_cast<WPARAM>(row),
                               reinterpret_cast<LPARAM>(text));
            rows.push_back(text);
        }
        boxVisible = IsWindowVisible(GetDlgItem(window, COverwriteMapFile::kDoNotAsk)) != FALSE;
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ((std::vector<std::string>{"-- No Name --", "Cannae", "Zama"}), rows);
    EXPECT_FALSE(boxVisible);
}

}  // namespace
