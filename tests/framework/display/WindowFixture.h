// What window tests share: the application on the headless platform and display with the game's resources
// and a palette, and the pixels a window shows.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "framework/display/Bitmap.h"
#include "platform/display/screen.h"
#include "platform/display/window.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"

extern const HINSTANCE GameResources;

namespace fixtures {

// The pixel value at (x, y) of a view's drawer, row 0 at the top whatever the memory order.
inline BYTE At(const platform::SurfaceView& view, int x, int y) {
    return view.top[static_cast<std::ptrdiff_t>(y + view.origin.y) * view.stride + x + view.origin.x];
}

class WindowFixture : public ::testing::Test {
  protected:
    WindowFixture() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
    }
    ~WindowFixture() override {
        fixture.app.SetPalette(nullptr);
        fixture.app.SetMainWindow(nullptr);
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
        Bitmap::ForgetRowOrder();
    }

    fixtures::AppFixture fixture;
    platform::TestDisplay display;
    fixtures::ShiftPalette palette;
};

}  // namespace fixtures
