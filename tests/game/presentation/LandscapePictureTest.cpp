// Golden pictures of the battlefield in the game's own art: a map of 10 columns and 12 rows holding every
// terrain feature, drawn whole at the three zooms in the normal and the reversed view, with a few battle
// scars and the hex grid on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/presentation/VXLandscape.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/FeatureMap.h"
#include "tests/game/presentation/PalettePicture.h"

namespace {

constexpr int16_t kColumns = 10;
constexpr int16_t kRows = 12;

class LandscapePictureTest : public ::testing::TestWithParam<int16_t> {
  protected:
    fixtures::AppFixture fixture{VX_GAME_DATA};
    Bus bus{"layer"};
};

TEST_P(LandscapePictureTest, TheTestMapInTheGamesArt) {
    const int16_t flags = GetParam();
    std::unique_ptr<VXLandscape> landscape = VXLandscape::Create(flags);
    landscape->AttachToBus(&bus);
    landscape->BeginLandscape(LandscapeDefinition{5, kColumns, kRows, kColumns * kRows, 0});
    landscape->CreateRegions(fixtures::FeatureMap(kColumns, kRows));
    landscape->EndLandscape();
    landscape->AddBattleScars(fixtures::ListOf<short>({105, 206, 604}));
    landscape->ShowHexGrid(flags == 0 || flags == 6 ? 1 : 0);
    const Dim block = landscape->GetBlockSize();
    const auto lift = static_cast<int16_t>(3 * landscape->GetElevationStep());
    const Dim size(
        static_cast<int16_t>(kRows * block.width),
        static_cast<int16_t>(kColumns * 2 * landscape->GetCellSize().height + block.height + lift));
    Bitmap image(size, kPixelsOpaque);
    landscape->Draw(image, Point(0, static_cast<int16_t>(-lift)));
    const std::string names[] = {"normal", "half", "quarter"};
    const std::string name = "landscape_" + names[flags & 3] + ((flags & kViewReversed) ? "_reversed" : "");
    EXPECT_TRUE(fixtures::MatchesGoldenPicture(name, size.width, size.height, fixtures::Rgb(image)));
    landscape->DetachFromBus();
}

INSTANTIATE_TEST_SUITE_P(ZoomsAndViews, LandscapePictureTest, ::testing::Values(0, 1, 2, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "Flags" + std::to_string(info.param);
                         });

}  // namespace
