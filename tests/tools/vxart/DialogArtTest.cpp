// The dialogs' background art, and a dialog with its controls drawn through the art, fonts and palette the
// build made, against a golden picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/display/Dialog.h"
#include "framework/display/WindowsPalette.h"
#include "platform/display/screen.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/TemplateModule.h"
#include "tests/platform/display/DialogDriver.h"
#include "tests/tools/vxart/SurfacePicture.h"
#include "tools/vxart/DialogArt.h"
#include "tools/vxart/LogoArt.h"
#include "tools/vxart/MenuArt.h"

namespace {

using vximageset::Picture;

// The pixels lie row by row, four bytes each, with the opacity as channel 3. In a picture 10 wide,
// channel 3 of pixel (2, 1) is byte (1 * 10 + 2) * 4 + 3 = 51. Nothing here checks the range, so
// callers keep x and y inside the picture.
int Channel(const Picture& picture, int x, int y, int c) {
    return picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + c)];
}

// The largest step in any colour channel between two pixels.
int Step(const Picture& picture, int x0, int y0, int x1, int y1) {
    int most = 0;
    // Opacity is left out, as the tests check it on its own. Colours (200, 180, 150) and (196,
    // 190, 150) differ by 4, 10 and 0, which gives a step of 10.
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(Channel(picture, x0, y0, c) - Channel(picture, x1, y1, c)));
    return most;
}

TEST(DialogArt, TheBackgroundIsAnOpaqueTileWhoseEdgesRunOnIntoEachOther) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawDialogArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "Dialog Bitmaps");
    // The groups are indexed from here on, so a wrong count has to end the test rather than be
    // noted and passed over.
    ASSERT_EQ(manifest.groups.size(), 3u);
    EXPECT_EQ(manifest.groups[0].name, "Intro");
    ASSERT_EQ(manifest.groups[0].items.size(), 1u);
    EXPECT_EQ(manifest.groups[0].items[0].name, "Background");
    EXPECT_EQ(manifest.groups[0].items[0].type, 1);
    const Picture& tile = pictures[0][0];
    // Starting at 3 and going on by 4 visits the opacity bytes alone, and at / 4 turns the byte
    // back into a pixel number: byte 51 is pixel 12.
    for (size_t at = 3; at < tile.rgba.size(); at += 4)
        ASSERT_EQ(tile.rgba[at], 255) << "opaque at " << at / 4;
    // Across the seams the colour steps no more than it does anywhere inside the tile.
    int inside = 0;
    // Steps along the rows and down the columns feed one maximum, so both seams are held to the
    // same limit. The x + 1 bound keeps the right-hand neighbour inside the tile.
    for (int y = 0; y < tile.height; ++y)
        for (int x = 0; x + 1 < tile.width; ++x) inside = std::max(inside, Step(tile, x, y, x + 1, y));
    for (int x = 0; x < tile.width; ++x)
        for (int y = 0; y + 1 < tile.height; ++y) inside = std::max(inside, Step(tile, x, y, x, y + 1));
    // When the tile repeats, its last column stands beside its own first column, and its last row
    // above its first. Those are the pairs compared here, at the same height or the same column.
    for (int k = 0; k < tile.height; ++k)
        EXPECT_LE(Step(tile, tile.width - 1, k, 0, k), inside) << "row " << k;
    for (int k = 0; k < tile.width; ++k)
        EXPECT_LE(Step(tile, k, tile.height - 1, k, 0), inside) << "column " << k;
}

// The main menu's and the scenario chooser's pictures are opaque and large enough for the buttons their
// templates place beyond the templates' edges; the logos are one size, keyed, with their own outlines.
TEST(DialogArt, TheMenuPicturesAndTheLogos) {
    vximageset::Manifest manifest;
    std::vector<std::vector<Picture>> pictures;
    vxart::DrawDialogArt(manifest, pictures);
    struct Expected {
        const char* group;
        int width, height;
    } expected[] = {{"Start Game", vxart::kStartGameWidth, vxart::kStartGameHeight},
                    {"Scenario Map", vxart::kScenarioMapWidth, vxart::kScenarioMapHeight}};
    // Group 0 is the tiled background, which the test above covers, so entry k of the table is
    // matched with group k + 1.
    for (size_t k = 0; k < std::size(expected); ++k) {
        ASSERT_EQ(manifest.groups[k + 1].name, expected[k].group);
        EXPECT_EQ(manifest.groups[k + 1].items[0].type, 1);
        const Picture& picture = pictures[k + 1][0];
        EXPECT_EQ(picture.width, expected[k].width);
        EXPECT_EQ(picture.height, expected[k].height);
        for (size_t at = 3; at < picture.rgba.size(); at += 4)
            ASSERT_EQ(picture.rgba[at], 255) << expected[k].group << " opaque at " << at / 4;
    }
    // The furthest button of the main menu ends at 466 dialog units, 699 pixels with the dialog font.
    EXPECT_GE(vxart::kStartGameWidth, 699);

    // The same manifest and pictures are handed on while still full of the dialog art. The counts
    // below hold only if drawing the logos replaces that content instead of adding to it.
    vxart::DrawLogoArt(manifest, pictures);
    EXPECT_EQ(manifest.container, "Company Logos");
    ASSERT_EQ(manifest.groups.size(), 2u);
    for (size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(manifest.groups[g].name, g == 0 ? "Kestrow" : "Dunmere");
        EXPECT_EQ(manifest.groups[g].items[0].name, "Logo");
        EXPECT_EQ(manifest.groups[g].items[0].type, 2);
        const Picture& logo = pictures[g][0];
        EXPECT_EQ(logo.width, vxart::kLogoWidth);
        EXPECT_EQ(logo.height, vxart::kLogoHeight);
        size_t clear = 0;
        // Counts the pixels that are fully clear; a partly clear one does not count. The limits
        // are in bytes, four to a pixel, so they stand for a tenth and three quarters of the
        // picture: a logo of 100 by 80 has 32000 bytes and needs more than 800 and fewer than 6000
        // clear pixels.
        for (size_t at = 3; at < logo.rgba.size(); at += 4) clear += logo.rgba[at] == 0 ? 1 : 0;
        EXPECT_GT(clear, logo.rgba.size() / 40) << "a keyed outline, not a box";
        EXPECT_LT(clear, logo.rgba.size() * 3 / 16);
    }
}

// The test depends on several of these numbers: 11 opens the radio group, 14 is the check box it
// looks up, and 2 is IDCANCEL, which it clicks. WS_GROUP on 11 and again on 14 bounds the radio
// group to 11, 12 and 13. The disabled Help button brings the greyed look into the picture.
const char* const kOrders = R"(
Orders DIALOG 10, 10, 180, 104
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE
CLASS "MerovinDialog"
CAPTION "Orders"
FONT 8, "MS Sans Serif"
{
  LTEXT "Orders for the left wing:", -1, 8, 6, 110, 9
  RADIOBUTTON "&Advance", 11, 10, 20, 70, 11, WS_GROUP
  RADIOBUTTON "&Hold the ford", 12, 10, 33, 70, 11
  RADIOBUTTON "&Withdraw", 13, 10, 46, 70, 11
  AUTOCHECKBOX "&Skirmishers first", 14, 10, 64, 90, 11, WS_GROUP
  LTEXT "Turn 3 of 12", 15, 8, 84, 80, 9
  DEFPUSHBUTTON "OK", 1, 120, 20, 50, 15
  PUSHBUTTON "Cancel", 2, 120, 40, 50, 15
  PUSHBUTTON "&Help", 3, 120, 60, 50, 15, WS_DISABLED
}
)";

HINSTANCE OrdersTemplate() {
    // Being static, the module is built on the first call and lives until the program ends, so the
    // handle stays good for every later test.
    static fixtures::TemplateModule templates(kOrders);
    return templates.Instance();
}

class GameDialogTest : public ::testing::Test {
  protected:
    // The body runs after all the members below are built, so the application is given a finished
    // palette.
    GameDialogTest() {
        fixture.app.SetPalette(&palette);
        AppInstance = OrdersTemplate();
    }
    // The body runs before the members are destroyed, so the application lets go of the palette
    // while it still exists.
    ~GameDialogTest() override {
        AppInstance = nullptr;
        fixture.app.SetPalette(nullptr);
    }

    // Members are built in the order written and destroyed in reverse. The driver takes the
    // fixture's platform, so the fixture has to stay ahead of it.
    fixtures::AppFixture fixture{VX_GAME_DATA};
    // Before the palette, whose system object belongs to the display's state.
    platform::TestDisplay display;
    WindowsPalette palette{"palette.pal"};
    platform::testing::DialogDriver driver{fixture.platform};
};

TEST_F(GameDialogTest, ADialogWithItsControlsOnParchment) {
    Dialog dialog("Dialog Bitmaps", "Intro");
    std::vector<uint32_t> rgb;
    Dim size;
    // Both steps are queued before Run, because a modal dialog keeps Run from returning until it
    // is closed. This step captures the open dialog, and the click on Cancel then ends it.
    driver.Then([&](HWND window) {
        dialog.SetRadioSelection(11, 1);
        static_cast<DialogButton*>(dialog.ControlOf(GetDlgItem(window, 14)))->SetState(1);
        // Paints at once whatever the two state changes left invalid, so that the copy taken below
        // shows them.
        UpdateWindow(window);
        size = dialog.GetSize();
        // The picture and its size are copied into variables outside the lambda, since the
        // comparison takes place after the dialog has closed.
        rgb = fixtures::SurfaceColours(dialog, palette.ColourTable());
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(dialog.Run("Orders", Dialog::kModal, 0, driver.owner), 0);
    // An empty copy means the queued step never ran, and there would be nothing to compare.
    ASSERT_FALSE(rgb.empty());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("dialog_on_parchment", size.width, size.height, rgb));
}

}  // namespace
