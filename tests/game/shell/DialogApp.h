// The game application started on a data folder with the drawn dialogs' art, the game's resources and a
// dialog driver whose owner stands for the main window: the fixture of the shell's dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "game/shell/VXApp.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/game/shell/ShellData.h"
#include "tests/platform/display/DialogDriver.h"

namespace shelltest {

class DialogApp : public ::testing::Test {
  protected:
    DialogApp() {
        AppInstance = GameResources;
        data.WriteStandard();
        data.WriteDialogArt();
        app.emplace();
        app->SetPalette(&palette);
        MainWindowHandle = driver.owner;
    }
    ~DialogApp() override {
        app->SetPalette(nullptr);
        app.reset();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }

    platform::TestPlatform platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    fixtures::ShiftPalette palette;
    DataFolder data;
    std::optional<VXApp> app;
};

}  // namespace shelltest
