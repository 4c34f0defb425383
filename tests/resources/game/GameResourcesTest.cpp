// The game's compiled resources hold the icons its main frame and child windows load by name.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "platform/display/icons.h"
#include "resources/game/GameResources.h"
#include "tests/platform/display/Canvas.h"

namespace {

TEST(GameResources, TheFrameAndChildIconsLoadAndDraw) {
    platform::TestPlatform test;
    for (const char* name : {"AppIcon", "ChildIcon"}) {
        SCOPED_TRACE(name);
        HICON icon = LoadIcon(GameResources, name);
        ASSERT_NE(nullptr, icon);
        platform::testing::Canvas canvas(32, 32, 252);
        EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, icon));
        // A picture with clear corners: the ground shows there, and the picture in the middle.
        EXPECT_EQ(252, canvas.At(0, 31));
        EXPECT_NE(252, canvas.At(16, 16));
    }
}

}  // namespace
