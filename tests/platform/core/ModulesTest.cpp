// Libraries by name, the custom controls' registration, replaced window procedures, the beep and the help
// viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/testing.h"
#include "platform/core/win32.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/sync.h"

namespace {

TEST(ModulesTest, OnlyTheLibrariesThePlatformHoldsLoad) {
    const HMODULE richEdit = LoadLibraryA("RICHED32.DLL");
    ASSERT_NE(richEdit, nullptr);
    EXPECT_EQ(LoadLibraryA("c:\\windows\\system\\riched32.dll"), richEdit) << "folder and case do not matter";
    EXPECT_TRUE(FreeLibrary(richEdit));
    EXPECT_EQ(LoadLibraryA("WINMM.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_TRUE(BWCCRegister(nullptr));
}

// Weighs the two arguments differently, so swapping them shows: 5 + 2 * 10 is 25, but 10 + 2 * 5
// would be 20.
LRESULT Doubling(HWND, UINT message, WPARAM wParam, LPARAM) {
    return static_cast<LRESULT>(message + 2 * wParam);
}

TEST(ModulesTest, CallWindowProcCallsTheProcedureAndBeepIsThePlainBeep) {
    platform::TestPlatform test;
    EXPECT_EQ(CallWindowProc(&Doubling, nullptr, 5, 10, 0), 25);
    EXPECT_EQ(CallWindowProc(nullptr, nullptr, 5, 10, 0), 0);
    // Pitch and length leave no trace in the record; the call counts as the plain beep,
    // 0xFFFFFFFF.
    EXPECT_TRUE(Beep(440, 100));
    EXPECT_EQ(test.Beeps(), std::vector<UINT>{0xFFFFFFFFu});
}

TEST(HelpTest, ATopicIsShownByItsContextAndTheContentsByTheirOwn) {
    platform::TestPlatform test;
    const std::string path = (std::filesystem::temp_directory_path() / "vxhelp-test.hlp").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // WinHelpA opens it. The line after a bracketed key is the caption and the rest is the text.
    // For topic 42 the carriage return and the trailing blank line are dropped.
    std::ofstream(path)
        << "# The test help\n[contents]\nContents\nEvery topic.\n[42]\nThe answer\nLine one\r\n"
           "Line two\n\n[43]\nNext\nOther\n";
    test.ScriptMessageBox(IDOK);
    EXPECT_TRUE(WinHelpA(nullptr, path.c_str(), HELP_CONTEXT, 42));
    test.ScriptMessageBox(IDOK);
    EXPECT_TRUE(WinHelpA(nullptr, path.c_str(), HELP_CONTENTS, 0));
    ASSERT_EQ(test.MessageBoxes().size(), 2u);
    EXPECT_EQ(test.MessageBoxes()[0].caption, "The answer");
    EXPECT_EQ(test.MessageBoxes()[0].text, "Line one\nLine two");
    EXPECT_EQ(test.MessageBoxes()[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(test.MessageBoxes()[1].caption, "Contents");
    EXPECT_FALSE(WinHelpA(nullptr, path.c_str(), HELP_CONTEXT, 44)) << "no such topic";
    EXPECT_FALSE(WinHelpA(nullptr, "/nonexistent/help.hlp", HELP_CONTEXT, 42));
    EXPECT_FALSE(WinHelpA(nullptr, path.c_str(), 0x99, 42));
    EXPECT_TRUE(WinHelpA(nullptr, path.c_str(), HELP_QUIT, 0));
    // Still two: neither the failed calls nor HELP_QUIT opened a box, and no answer was scripted
    // for them.
    EXPECT_EQ(test.MessageBoxes().size(), 2u);
    std::filesystem::remove(path);
}

}  // namespace
