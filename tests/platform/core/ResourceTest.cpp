// Compiled resources: the string table and accelerator tables known by name or by number.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/core/resources/TestResources.h"

namespace {

// Loads strings and accelerator tables from the resources compiled for these tests, and checks the
// length, the terminator and the answers for missing ones. Loading needs no test platform. Only
// the last test builds one, to send key messages through both tables and see in Recorder's log
// which commands arrive.
TEST(StringTable, LoadsAText) {
    char buffer[256];
    EXPECT_EQ(8, LoadString(PlatformTestResources, 1, buffer, sizeof buffer));
    EXPECT_STREQ("Headless", buffer);
}

TEST(StringTable, CopiesAtMostSizeMinusOneCharactersAndTerminates) {
    char buffer[8] = "xxxxxxx";
    // Room for 5 gives 4 characters and a terminator; the result counts the characters only.
    EXPECT_EQ(4, LoadString(PlatformTestResources, 1, buffer, 5));
    EXPECT_STREQ("Head", buffer);
    // Room for 1 holds just the terminator, so the old text is gone.
    EXPECT_EQ(0, LoadString(PlatformTestResources, 1, buffer, 1));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, LoadString(PlatformTestResources, 1, buffer, 0));
    EXPECT_EQ(0, LoadString(PlatformTestResources, 1, nullptr, 8));
}

TEST(StringTable, AMissingIdOrModuleGivesAnEmptyText) {
    char buffer[16] = "old";
    EXPECT_EQ(0, LoadString(PlatformTestResources, 9999, buffer, sizeof buffer));
    // A missing id also clears the text that was in the buffer.
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, LoadString(nullptr, 1, buffer, sizeof buffer));
}

TEST(AcceleratorTables, AreFoundByNameWithoutRegardToCaseOrByNumber) {
    HACCEL main = LoadAccelerators(PlatformTestResources, "Main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(main, LoadAccelerators(PlatformTestResources, "MAIN"));
    HACCEL numbered = LoadAccelerators(PlatformTestResources, MAKEINTRESOURCE(7));
    ASSERT_NE(nullptr, numbered);
    EXPECT_NE(main, numbered);
    EXPECT_EQ(nullptr, LoadAccelerators(PlatformTestResources, "Other"));
    // The text "7" is a name and does not match the table numbered 7.
    EXPECT_EQ(nullptr, LoadAccelerators(PlatformTestResources, "7"));
    // Number 1 exists as a string, but that does not make it an accelerator table.
    EXPECT_EQ(nullptr, LoadAccelerators(PlatformTestResources, MAKEINTRESOURCE(1)));
    EXPECT_EQ(nullptr, LoadAccelerators(nullptr, "Main"));

    platform::TestPlatform test;
    Recorder recorder;
    HWND window = Recorder::Create();
    // Creating the window already logged messages; they are cleared so that the count below covers
    // the translations alone.
    Recorder::Log().clear();
    MSG f1{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_NE(0, TranslateAccelerator(window, main, &f1));
    EXPECT_EQ(0, TranslateAccelerator(window, numbered, &f1));
    MSG f2{window, WM_KEYDOWN, VK_F2, 0, 0, {0, 0}};
    EXPECT_NE(0, TranslateAccelerator(window, numbered, &f2));
    // Two translated keys and no third entry: the refused F1 sent nothing to the window.
    ASSERT_EQ(2u, Recorder::Log().size());
    // The low word is the command, 101 for F1; a high word of 1 marks it as coming from an
    // accelerator.
    EXPECT_EQ(MAKEWPARAM(101, 1), Recorder::Log()[0].wParam);
    EXPECT_EQ(MAKEWPARAM(102, 1), Recorder::Log()[1].wParam);
}

}  // namespace
