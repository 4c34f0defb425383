// The nine battles' maps as the build makes them, drawn by the game's landscapes at every zoom in both views:
// every hex is drawn as what the rules make of it. Land stands at its own level, with tiles of that level;
// water is a river's ford the rules let units wade, or sea that the rules close: impassable itself and cut
// off from every hex that is not sea by impassable hexsides. With VX_BATTLE_PICTURES naming a folder, the
// places of the battles with high ground or a coast are drawn there as pictures to look at.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/display/Bitmap.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/presentation/VXLandscape.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/fixtures/DrawnGround.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/PalettePicture.h"

namespace {

using fixtures::DrawnGround;

constexpr int16_t kHexsides[] = {1, 2, 4, 5, 6, 8};
constexpr int16_t kViews[] = {0, 1, 2, 4, 5, 6};

// A battle's map read by the game, and its landscape at one zoom and view built from it.
struct Battle {
    explicit Battle(size_t scenario) : scenario(scenario) {
        std::string file = rules::kScenarioTable[scenario].file;
        file.replace(file.find('.'), std::string::npos, ".MAP");
        loaded = map.LoadMap(std::string(VX_GAME_DATA) + "/" + file) == 1;
        for (int16_t i = 0; i < map.GetRegionCount(); ++i) regions.Append(*map.GetRegion(i));
    }
    std::unique_ptr<VXLandscape> Drawn(int16_t flags) {
        std::unique_ptr<VXLandscape> landscape = VXLandscape::Create(flags);
        landscape->AttachToBus(&bus);
        const Point size = map.GetSize();
        landscape->BeginLandscape(LandscapeDefinition{static_cast<int16_t>(scenario), size.x, size.y,
                                                      map.GetRegionCount(), map.GetArtValue()});
        landscape->CreateRegions(regions);
        landscape->EndLandscape();
        return landscape;
    }
    const char* Name() const { return rules::kScenarioTable[scenario].file; }

    size_t scenario;
    VXLogicalLandscape map;
    List<LogicalRegion> regions;
    bool loaded = false;
    Bus bus{"layer"};
};

// The group of the base tile a block was given: its item's name without the item's number.
std::string BaseGroupOf(const VXLandscape& landscape, int16_t index) {
    const PhysicalBlock* block = landscape.BlockAt(index);
    const Bitmap* image = block != nullptr ? block->GetImage(1, 0) : nullptr;
    if (image == nullptr) return "";
    const std::string name = image->GetName();
    return name.substr(0, name.rfind(' '));
}

class BattleMaps : public ::testing::TestWithParam<size_t> {
  protected:
    fixtures::AppFixture fixture{VX_GAME_DATA};
};

TEST_P(BattleMaps, DrawEveryHexAsTheRulesPlayIt) {
    Battle battle(GetParam());
    ASSERT_TRUE(battle.loaded) << battle.Name();
    const VXLogicalLandscape& map = battle.map;
    // The second base set is the parched ground of one battle.
    const std::string set =
        VXLandscape::ArtOf(static_cast<int32_t>(battle.scenario)).baseGroupOffset ? "Dry " : "";
    std::vector<std::pair<int16_t, std::string>> expected;  // hex, base group
    for (const LogicalRegion& region : battle.regions) {
        const int16_t hex = region.hex;
        const std::string where = std::string(battle.Name()) + " hex " + std::to_string(hex);
        const int16_t level = region.position.z;
        expected.emplace_back(hex, level == 0 ? set + "River" : set + "Level " + std::to_string(level));
        switch (fixtures::GroundOf(region)) {
            case DrawnGround::kLand:
                EXPECT_EQ(map.HexHasTerrain(hex, fixtures::kImpassableCode), 0) << where << ": land closed";
                EXPECT_EQ(map.HexHasTerrain(hex, fixtures::kMajorRiverCode), 0)
                    << where << ": a major river drawn as land";
                break;
            case DrawnGround::kRiver:
                EXPECT_EQ(map.HexHasTerrain(hex, fixtures::kImpassableCode), 0) << where << ": a closed ford";
                break;
            case DrawnGround::kSea:
                EXPECT_EQ(map.HexHasTerrain(hex, fixtures::kImpassableCode), 1) << where << ": open sea";
                for (const int16_t side : kHexsides) {
                    const int16_t next = map.GetNeighbourHex(hex, side);
                    if (next == -1 || !map.IsInsideMap(next)) continue;
                    if (fixtures::GroundOf(*map.GetRegionOfHex(next)) == DrawnGround::kSea) continue;
                    EXPECT_EQ(map.HexsideBetweenHasFeature(next, hex, fixtures::kImpassableCode), 1)
                        << where << ": the sea is open from hex " << next;
                }
                break;
        }
    }
    for (const int16_t flags : kViews) {
        std::unique_ptr<VXLandscape> landscape = battle.Drawn(flags);
        for (const auto& [hex, group] : expected) {
            const int16_t index = landscape->RegionToBlock(hex);
            if (landscape->BlockAt(index) == nullptr) continue;  // the half hex beyond a row's end
            EXPECT_EQ(BaseGroupOf(*landscape, index), group)
                << battle.Name() << " hex " << hex << " in view " << flags;
            // Marsh is drawn where the rules charge for it.
            EXPECT_EQ(landscape->BlockAt(index)->HasImage(2, 1), map.HexHasTerrain(hex, 3))
                << battle.Name() << " hex " << hex << " in view " << flags;
        }
        landscape->DetachFromBus();
    }
}

// A place of a battle, by the corners of its block of hexes.
struct Place {
    const char* name;
    size_t scenario;
    int16_t column1, row1, column2, row2;
};

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
    std::vector<png_byte> bytes;
    for (const uint32_t value : rgb)
        bytes.insert(bytes.end(), {static_cast<png_byte>(value >> 16), static_cast<png_byte>(value >> 8),
                                   static_cast<png_byte>(value)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

TEST_P(BattleMaps, PicturesOfTheirHighGroundAndCoasts) {
    const char* folder = std::getenv("VX_BATTLE_PICTURES");
    if (folder == nullptr) GTEST_SKIP() << "VX_BATTLE_PICTURES names no folder";
    static constexpr Place kPlaces[] = {{"sabis_camp", 8, 16, 1, 27, 18},
                                        {"munda_slope_and_town", 4, 14, 0, 27, 18},
                                        {"thapsus_coast", 3, 6, 0, 20, 10},
                                        {"bibracte_hill", 7, 15, 2, 30, 27}};
    Battle battle(GetParam());
    ASSERT_TRUE(battle.loaded);
    for (const Place& place : kPlaces) {
        if (place.scenario != battle.scenario) continue;
        for (const int16_t flags : kViews) {
            std::unique_ptr<VXLandscape> landscape = battle.Drawn(flags);
            int32_t left = INT16_MAX, top = INT16_MAX, right = INT16_MIN, bottom = INT16_MIN;
            for (const int16_t column : {place.column1, place.column2})
                for (const int16_t row : {place.row1, place.row2}) {
                    const Point3D centre =
                        landscape->GetRegionLocation(static_cast<int16_t>(column * 100 + row));
                    left = std::min<int32_t>(left, centre.x);
                    right = std::max<int32_t>(right, centre.x);
                    top = std::min<int32_t>(top, centre.y);
                    bottom = std::max<int32_t>(bottom, centre.y);
                }
            const Dim block = landscape->GetBlockSize();
            const Dim size(static_cast<int16_t>(right - left + block.width),
                           static_cast<int16_t>(bottom - top + block.height));
            Bitmap image(size, kPixelsOpaque);
            landscape->Draw(image, Point(static_cast<int16_t>(left - block.width / 2),
                                         static_cast<int16_t>(top - block.height / 2)));
            const std::string zooms[] = {"normal", "half", "quarter"};
            const std::string path = std::string(folder) + "/" + place.name + "_" + zooms[flags & 3] +
                                     ((flags & kViewReversed) ? "_reversed" : "") + ".png";
            EXPECT_TRUE(WritePng(path, size.width, size.height, fixtures::Rgb(image))) << path;
            landscape->DetachFromBus();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Built, BattleMaps, ::testing::Range(size_t{0}, size_t{9}),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = rules::kScenarioTable[info.param].file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
