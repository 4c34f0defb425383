// The About box shows the program's version and closes with OK.
#include <string>

#include "editor/app/CAboutDlg.h"
#include "tests/editor/dialogs/DialogFixture.h"

namespace {

using AboutBox = editortest::DialogFixture;

TEST_F(AboutBox, ShowsTheVersionAndClosesWithOK) {
    CAboutDlg dialog;
    std::string title;
    bool versionShown = false;
    // The look and the click are both set up before DoModal, which returns only once the box has
    // closed.
    Look([&](HWND window) {
        title = WindowTitle(window);
        // Walks the box's direct children; once one matches, the flag stays set whatever the later
        // ones say.
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT))
            versionShown = versionShown || WindowTitle(child) == "vxedit Version 1.0";
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("About vxedit", title);
    EXPECT_TRUE(versionShown);
}

}  // namespace
