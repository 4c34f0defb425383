// The about box's version line and credits, the battle details from a file or its absence, a video that
// cannot be played, and the A/I file name kept on Escape and taken on OK.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/shell/InfoDialogs.h"
#include "platform/display/controls.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Each test queues user steps on `driver` and then calls the dialog's Run, which plays them and
// returns 1 after OK and 0 after Escape or when the video cannot be opened. Texts are copied into
// locals by a queued step, while the window is still up, and compared once Run has returned. Text
// reads a window's words for these steps through a 256-byte buffer, so anything past 255
// characters is cut.
class InfoDialogsTest : public shelltest::DialogApp {
  protected:
    static std::string Text(HWND window) {
        char text[256] = {};
        GetWindowText(window, text, sizeof text);
        return text;
    }
};

TEST_F(InfoDialogsTest, TheAboutBoxShowsTheSavedGamesVersionAndTheCreditsOrTheirAbsence) {
    EXPECT_EQ(About::VersionLine(), "Version: 1.2") << "the version saved games carry";
    // False has to come before true: once credits.rtf is written nothing in the loop removes it,
    // so the missing-file case must run first.
    for (bool withCredits : {false, true}) {
        if (withCredits)
            std::ofstream(std::string(app->DataPath(7)) + "/credits.rtf")
                << "{\\rtf1 Drawn and written by us.}";
        About about;
        std::string version, credits;
        driver.Then([&](HWND) {
            version = about.GetItemText(About::kVersion);
            credits = Text(about.CreditsBox());
        });
        driver.Click(IDOK);
        EXPECT_EQ(about.Run(About::kTemplate), 1);
        EXPECT_EQ(version, "Version: 1.2");
        EXPECT_EQ(credits, withCredits ? "Drawn and written by us." : "Credits are not available.");
    }
}

TEST_F(InfoDialogsTest, BattleDetailsShowTheFileUnderTheCaptionOrSayItIsMissing) {
    const std::string path = data.primary() + "/details.rtf";
    std::ofstream(path) << "{\\rtf1 Zama, 202 BC}";
    // Only `path` was written above; the second name is never created, and the caption must be the
    // same for both.
    for (const std::string& file : {path, data.primary() + "/missing.rtf"}) {
        BattleDetailsDlg details(file, "Zama");
        std::string caption, text;
        driver.Then([&](HWND window) {
            caption = Text(window);
            text = Text(details.TextBox());
        });
        driver.Click(IDOK);
        EXPECT_EQ(details.Run(BattleDetailsDlg::kTemplate), 1);
        EXPECT_EQ(caption, "Zama");
        EXPECT_EQ(text, file == path ? "Zama, 202 BC" : "File not found.");
    }
}

// No driver step is queued, so Run has to return 0 without any click.
TEST_F(InfoDialogsTest, AVideoThatCannotBeOpenedEndsTheDialogAtOnce) {
    VideoDlg video("intro.avi");
    EXPECT_EQ(video.Path(), std::string(app->DataPath(7)) + "/intro.avi");
    EXPECT_EQ(video.Run(VideoDlg::kTemplate), 0);
    EXPECT_FALSE(video.IsActive());
}

TEST_F(InfoDialogsTest, TheAIFileNameIsKeptOnEscapeAndTakenOnOK) {
    AIFileNameDlg kept("basicman.ai");
    // The typed "x" must be dropped: Escape leaves Name at the constructor's value.
    driver.Type(AIFileNameDlg::kName, "x");
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(kept.Run(AIFileNameDlg::kTemplate), 0);
    EXPECT_EQ(kept.Name(), "basicman.ai");

    AIFileNameDlg edited("");
    driver.Type(AIFileNameDlg::kName, "zama");
    driver.Click(IDOK);
    EXPECT_EQ(edited.Run(AIFileNameDlg::kTemplate), 1);
    EXPECT_EQ(edited.Name(), "zama");
}

}  // namespace
