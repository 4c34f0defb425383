// The file dialog: the filter as the platform's pairs, a saved name without an extension taking the
// default one, and Cancel.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/mfc/display/afxdlgs.h"

namespace {

// Scripts the user's choice before each DoModal and checks the path the dialog then reports.
TEST(CFileDialog, ASavedNameWithoutExtensionTakesTheDefaultOneAndAnOpenedNameStaysAsChosen) {
    platform::TestPlatform test;
    // The default extension is psf, yet the second name keeps its own .scn. The third has none and
    // stays bare, because that dialog opens a file.
    const struct {
        BOOL open;
        const char* chosen;
        const char* path;
    } cases[] = {
        {FALSE, "C:\\Battles\\cannae", "C:\\Battles\\cannae.psf"},
        {FALSE, "C:\\Battles.old\\cannae.scn", "C:\\Battles.old\\cannae.scn"},
        {TRUE, "C:\\Battles\\cannae", "C:\\Battles\\cannae"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CFileDialog dialog(c.open, "psf", nullptr, OFN_HIDEREADONLY, "Packed Scenario Files|*.psf||");
        test.ScriptOpenFile(c.chosen);
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_EQ(c.path, dialog.GetPathName());
        // The closing double bar of the filter arrives as a single one.
        EXPECT_EQ("Packed Scenario Files|*.psf|", test.FileDialogs().back().filter);
    }
    // Cancel leaves the initial name in place.
    CFileDialog dialog(TRUE, "psf", "kept.psf");
    test.ScriptOpenFileCancel();
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("kept.psf", dialog.GetPathName());
}

}  // namespace
