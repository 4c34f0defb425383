// Message boxes and the open-file dialog under the test platform's scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/testing.h"

namespace {

// Replaces the user in message boxes and the open-file dialog with answers queued on the test
// platform. A test scripts its answers first, then opens the boxes, which take them in order, and
// finally reads the recorded calls. Running out of answers, or scripting one the box does not
// offer, throws TestError, so a test cannot hang on a box. Outside a test platform the installed
// policy decides instead.
TEST(MessageBox, ScriptedAnswersAreGivenInOrderAndEveryBoxIsRecorded) {
    platform::TestPlatform test;
    test.ScriptMessageBox(IDYES);
    test.ScriptMessageBox(IDOK);
    // A made-up handle is enough, since the owner is only recorded and compared.
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x42));
    EXPECT_EQ(IDYES, MessageBox(owner, "Abort?", "Failure in BUS at line 3.", MB_YESNO | MB_ICONSTOP));
    // Both functions draw on the same script and add to the same record.
    EXPECT_EQ(IDOK, BWCCMessageBox(nullptr, "Can't find x", "Vexillor", MB_OK));
    ASSERT_EQ(2u, test.MessageBoxes().size());
    const platform::ShownMessageBox& first = test.MessageBoxes()[0];
    EXPECT_EQ(owner, first.owner);
    EXPECT_EQ("Abort?", first.text);
    EXPECT_EQ("Failure in BUS at line 3.", first.caption);
    EXPECT_EQ(MB_YESNO | MB_ICONSTOP, first.flags);
    EXPECT_EQ(IDYES, first.answer);
    EXPECT_EQ("Can't find x", test.MessageBoxes()[1].text);
}

TEST(MessageBox, AnUnscriptedBoxFailsTheTestNamingCaptionAndText) {
    platform::TestPlatform test;
    try {
        MessageBox(nullptr, "Scenario missing", "Vexillor", MB_OK);
        FAIL() << "no exception";
    } catch (const platform::TestError& error) {
        EXPECT_NE(nullptr, std::strstr(error.what(), "Vexillor"));
        EXPECT_NE(nullptr, std::strstr(error.what(), "Scenario missing"));
    }
    // The box is recorded before the exception leaves, so a test can still inspect it.
    EXPECT_EQ(1u, test.MessageBoxes().size());
}

TEST(MessageBox, AnAnswerThatIsNotAButtonOfTheBoxIsATestError) {
    platform::TestPlatform test;
    test.ScriptMessageBox(IDYES);
    // The answer is checked against the buttons when the box opens, not when it is scripted. MB_OK
    // offers no Yes button.
    EXPECT_THROW(MessageBox(nullptr, "text", "caption", MB_OK), platform::TestError);
}

TEST(MessageBox, WithoutATestPlatformTheTestRunStillRefusesBoxes) {
    // The runner sets VX_TEST, so the program's default policy throws rather than answering.
    EXPECT_THROW(MessageBox(nullptr, "text", "caption", MB_OK), platform::TestError);
}

TEST(MessageBox, TheSafeAnswerGoesOn) {
    struct Case {
        UINT flags;
        int answer;
    };
    // The answer is the declining one where the box has one: Cancel, No or Abort. A box with OK
    // alone gets OK. The icon bit in the MB_YESNO case must not affect the choice.
    for (Case c :
         {Case{MB_OK, IDOK}, Case{MB_OKCANCEL, IDCANCEL}, Case{MB_YESNO | MB_ICONSTOP, IDNO},
          Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_RETRYCANCEL, IDCANCEL}, Case{MB_ABORTRETRYIGNORE, IDABORT}})
        EXPECT_EQ(c.answer, platform::SafeMessageBoxAnswer(c.flags)) << c.flags;
}

TEST(MessageBox, AnInstalledPolicyIsRestoredByTheTestPlatform) {
    auto previous = platform::SetMessageBoxPolicy(
        [](HWND, const std::string&, const std::string&, UINT) { return IDRETRY; });
    {
        // The inner scope matters: while this object lives its script answers, and its destructor
        // puts back the policy that answers IDRETRY.
        platform::TestPlatform test;
        test.ScriptMessageBox(IDCANCEL);
        EXPECT_EQ(IDCANCEL, MessageBox(nullptr, "t", "c", MB_RETRYCANCEL));
    }
    EXPECT_EQ(IDRETRY, MessageBox(nullptr, "t", "c", MB_RETRYCANCEL));
    // The policy is global, so leaving the lambda installed would change the tests that run later.
    platform::SetMessageBoxPolicy(previous);
}

TEST(OpenFileDialog, ScriptedPathIsCopiedWithItsNameAndExtension) {
    platform::TestPlatform test;
    test.ScriptOpenFile("C:\\VXLR\\Saves\\battle.vx");
    char file[64] = "";
    char title[16] = "";
    OPENFILENAME dialog{};
    // The filter is a run of zero-terminated strings closed by an empty one; the literal's own
    // terminator supplies the final zero. The record shows those separators as bars.
    dialog.lpstrFilter = "Saved games\0*.vx\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = sizeof title;
    dialog.lpstrTitle = "Load";
    ASSERT_TRUE(GetOpenFileName(&dialog));
    EXPECT_STREQ("C:\\VXLR\\Saves\\battle.vx", file);
    EXPECT_STREQ("battle.vx", title);
    // Offsets count from the start of the path. "C:\\VXLR\\Saves\\" is 14 characters, so the name
    // starts at 14, and "battle." adds 7, so the extension starts at 21.
    EXPECT_EQ(14, dialog.nFileOffset);
    EXPECT_EQ(21, dialog.nFileExtension);
    ASSERT_EQ(1u, test.FileDialogs().size());
    EXPECT_EQ("Load", test.FileDialogs()[0].title);
    EXPECT_EQ("Saved games|*.vx|", test.FileDialogs()[0].filter);
}

TEST(OpenFileDialog, CancelAndAPathTooLongForTheBufferBothAnswerFalse) {
    platform::TestPlatform test;
    test.ScriptOpenFileCancel();
    test.ScriptOpenFile("0123456789");
    // The scripted path has 10 characters and needs 11 bytes with its terminator, one more than
    // the buffer holds. The old content must survive both the cancel and this failure.
    char file[10] = "keep";
    OPENFILENAME dialog{};
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    EXPECT_FALSE(GetOpenFileName(&dialog));
    EXPECT_FALSE(GetOpenFileName(&dialog));
    EXPECT_STREQ("keep", file);
    // Both scripted results are used up, so a third call is a test error rather than another
    // cancel.
    EXPECT_THROW(GetOpenFileName(&dialog), platform::TestError);
}

}  // namespace
