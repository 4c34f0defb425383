// Golden pictures of the battlefield in the game's own art: a map of 10 columns and 12 rows holding every
// terrain feature, drawn whole at the three zooms in the normal and the reversed view, with a few battle
// scars and the hex grid on.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/presentation/VXLandscape.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/FeatureMap.h"

namespace {

constexpr int16_t kColumns = 10;
constexpr int16_t kRows = 12;

// The palette's colours as 0x00RRGGBB, from the file the build made.
std::vector<uint32_t> PaletteColours() {
    std::ifstream file(std::string(VX_GAME_DATA) + "/palette.pal", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> colours(256, 0);
    for (size_t k = 0; k < 256 && 15 + 4 * k + 3 < bytes.size(); ++k) {
        const auto at = [&](size_t n) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[15 + 4 * k + n]));
        };
        colours[k] = at(2) << 16 | at(1) << 8 | at(0);
    }
    return colours;
}

std::vector<uint32_t> Rgb(const Bitmap& image) {
    const std::vector<uint32_t> colours = PaletteColours();
    std::vector<uint32_t> rgb;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const int row = Bitmap::BottomUp() ? image.GetHeight() - 1 - y : y;
        for (int x = 0; x < image.GetWidth(); ++x)
            rgb.push_back(colours[image.GetPixels()[row * image.GetStride() + x]]);
    }
    return rgb;
}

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
    EXPECT_TRUE(fixtures::MatchesGoldenPicture(name, size.width, size.height, Rgb(image)));
    landscape->DetachFromBus();
}

INSTANTIATE_TEST_SUITE_P(ZoomsAndViews, LandscapePictureTest, ::testing::Values(0, 1, 2, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "Flags" + std::to_string(info.param);
                         });

}  // namespace
