// The application's message box: captioned with the current application's name, plain without one.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/mfc/afx.h"

namespace {

// Scripts an answer before each box is asked, then checks both what the call returns and what the
// platform recorded of the box.
TEST(AfxMessageBox, IsCaptionedByTheCurrentApplication) {
    platform::TestPlatform platform;
    platform.ScriptMessageBox(IDOK);
    {
        CWinApp app("Map Maker");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxMessageBox("Hello"), IDOK);
    }
    // The inner block has ended the application's life, so the second box is asked with no current
    // application.
    EXPECT_EQ(AfxGetApp(), nullptr);
    platform.ScriptMessageBox(IDNO);
    EXPECT_EQ(AfxMessageBox("Again?", MB_YESNO), IDNO);

    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Map Maker");
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Hello");
    EXPECT_EQ(platform.MessageBoxes()[0].flags, MB_OK);
    EXPECT_EQ(platform.MessageBoxes()[1].flags, MB_YESNO);
}

}  // namespace
