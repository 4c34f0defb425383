// The art of the drawn controls, and the controls, fonts and palette the build made drawn together: every
// control in every state, the title font and wrapped dialog text, against a golden picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/DialogControl.h"
#include "framework/display/Font.h"
#include "framework/display/WindowsPalette.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/TestApp.h"
#include "tests/tools/vxart/SurfacePicture.h"
#include "tools/vxart/ControlArt.h"

namespace {

TEST(ControlArt, DrawsEveryItemOfTheGroupsTheControlsRead) {
    vximageset::Manifest manifest;
    std::vector<std::vector<vximageset::Picture>> pictures;
    vxart::DrawControlArt(manifest, pictures);
    ASSERT_EQ(manifest.groups.size(), 4u);
    EXPECT_EQ(manifest.container, "DialogButtons");
    for (size_t g = 0; g < manifest.groups.size(); ++g)
        for (size_t k = 0; k < manifest.groups[g].items.size(); ++k) {
            const vximageset::Picture& picture = pictures[g][k];
            ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(picture.width * picture.height * 4));
            // Keyed art: round things are see-through at their corners, and everything is solid somewhere.
            const std::string& group = manifest.groups[g].name;
            const std::string& name = manifest.groups[g].items[k].name;
            if (group != "CheckBox" && name != "Check") {
                EXPECT_LT(picture.rgba[3], 64) << group << " " << name;
            }
            bool solid = false;
            for (size_t at = 3; at < picture.rgba.size(); at += 4) solid = solid || picture.rgba[at] == 255;
            EXPECT_TRUE(solid) << group << " " << name;
        }
}

class GameControlsTest : public ::testing::Test {
  protected:
    GameControlsTest() { fixture.app.SetPalette(&palette); }
    ~GameControlsTest() override { fixture.app.SetPalette(nullptr); }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    WindowsPalette palette{"palette.pal"};
};

// Columns: push button, check box, radio button; rows: up, focused, pressed, disabled, checked. Above them
// a title in the chiselled capitals, below them wrapped text in the dialog font.
TEST_F(GameControlsTest, DrawEachControlInEachStateWithTheGamesArtAndFonts) {
    constexpr int kCellWidth = 110, kCellHeight = 30, kTop = 30;
    Bitmap canvas(Dim(3 * kCellWidth, kTop + 5 * kCellHeight + 50), kPixelsOpaque);
    canvas.Fill(palette.NearestIndex(200, 188, 156));
    AllCapsFont title("Chiseled Text");
    title.DrawText(&canvas, Point(8, static_cast<int16_t>(4 + title.Ascent())), "Vexillor 1234", 1);

    DialogButton button(nullptr, "&Help", Point(-1, -1), "DialogButtons", 0, 0);
    DialogCheck check(nullptr, "Check &me", "DialogButtons", 0);
    DialogRadio radio(nullptr, "&Radio", "DialogButtons");
    DialogButton* controls[] = {&button, &check, &radio};
    const uint32_t states[] = {0, ODS_FOCUS, ODS_SELECTED, ODS_DISABLED, 0};
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column) {
            controls[column]->SetState(row == 4 ? 1 : 0);
            BitmapReference cell(canvas, Box(static_cast<int16_t>(column * kCellWidth + 4),
                                             static_cast<int16_t>(kTop + row * kCellHeight + 3),
                                             kCellWidth - 8, kCellHeight - 6));
            controls[column]->Draw(&cell, states[row]);
        }
    DialogFont* font = DialogControl::SharedFont();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->Ascent(), 6);
    EXPECT_GT(font->Descent(), 1);
    const int16_t bottom = font->DrawTextInBox(
        &canvas, Box(8, static_cast<int16_t>(kTop + 5 * kCellHeight + 12), 3 * kCellWidth - 16, 40),
        "The legions hold the ford; the elephants wait behind the hill.\nChoose your orders.", 3);
    EXPECT_LT(bottom, canvas.GetHeight());

    const std::vector<uint32_t> rgb = fixtures::SurfaceColours(canvas, palette.ColourTable());
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("dialog_controls_and_fonts", canvas.GetWidth(),
                                               canvas.GetHeight(), rgb));
}

}  // namespace
