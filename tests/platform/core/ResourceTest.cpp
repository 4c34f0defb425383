// The game's compiled resources: string table and accelerator tables.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "resources/game/GameResources.h"
#include "tests/platform/core/Recorder.h"

namespace {

TEST(StringTable, LoadsTheMainWindowTitle) {
    char buffer[256];
    EXPECT_EQ(8, LoadString(GameResources, 1, buffer, sizeof buffer));
    EXPECT_STREQ("Vexillor", buffer);
}

TEST(StringTable, CopiesAtMostSizeMinusOneCharactersAndTerminates) {
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(4, LoadString(GameResources, 1, buffer, 5));
    EXPECT_STREQ("Vexi", buffer);
    EXPECT_EQ(0, LoadString(GameResources, 1, buffer, 1));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, LoadString(GameResources, 1, buffer, 0));
    EXPECT_EQ(0, LoadString(GameResources, 1, nullptr, 8));
}

TEST(StringTable, AMissingIdOrModuleGivesAnEmptyText) {
    char buffer[16] = "old";
    EXPECT_EQ(0, LoadString(GameResources, 9999, buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, LoadString(nullptr, 1, buffer, sizeof buffer));
}

TEST(AcceleratorTables, MainIsFoundWithoutRegardToCaseAndTranslatesF1) {
    HACCEL main = LoadAccelerators(GameResources, "Main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(main, LoadAccelerators(GameResources, "MAIN"));
    EXPECT_EQ(nullptr, LoadAccelerators(GameResources, "Other"));
    EXPECT_EQ(nullptr, LoadAccelerators(GameResources, MAKEINTRESOURCE(1)));
    EXPECT_EQ(nullptr, LoadAccelerators(nullptr, "Main"));

    platform::TestPlatform test;
    Recorder recorder;
    HWND window = Recorder::Create();
    Recorder::Log().clear();
    MSG msg{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_NE(0, TranslateAccelerator(window, main, &msg));
    ASSERT_EQ(1u, Recorder::Log().size());
    EXPECT_EQ(MAKEWPARAM(101, 1), Recorder::Log()[0].wParam);
}

}  // namespace
