// Marsh and rough ground hex by hex: no two neighbouring hexes show the same marsh picture, nor the same heap
// of stones at the same place, in either view; and the heaps do not all lie at one place of their hexes. A
// minor river along sides that higher neighbours lift runs at their height.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "framework/bus/Bus.h"
#include "framework/landscape/LandscapeMessages.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/landscape/display/HexArt.h"
#include "tests/framework/landscape/display/LandscapeFixture.h"

namespace overlay_decorations {

using P = PointedIsometricHexLandscape;

class OverlayDecorationTest : public ::testing::Test {
  protected:
    OverlayDecorationTest() { fixtures::WriteHexArt(folder); }

    // A map of marsh with stones everywhere, at mixed heights.
    void Build(fixtures::HexLandscape& landscape, int16_t columns, int16_t rows) {
        landscape.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        sender.Post(msg::BeginLandscape,
                    LandscapeDefinition{0, columns, rows, static_cast<int16_t>(columns * rows), 0});
        sender.Post(msg::CreateRegion, fixtures::MapOf(columns, rows, [](int b, int a) {
                        fixtures::Terrain terrain;
                        terrain.elevation = static_cast<int16_t>(1 + (a * 7 + b * 3) % 3);
                        terrain.codes = {3, 2};
                        return terrain;
                    }));
        sender.Post(msg::EndLandscape);
        sender.DetachFromBus();
        landscape.DetachFromBus();
    }

    const std::string folder = fixtures::TestFolder("vx-overlays");
    fixtures::AppFixture fixture{folder};
    Bus bus{"layer"};
    fixtures::Sender sender;
};

TEST_F(OverlayDecorationTest, NeighboursNeverShowTheSameMarshOrTheSameHeapAtTheSamePlace) {
    constexpr int16_t kColumns = 12, kRows = 10;
    for (const int16_t view : {int16_t{0}, kViewReversed}) {
        fixtures::HexLandscape landscape(static_cast<int16_t>(view | kViewQuarter));
        Build(landscape, kColumns, kRows);
        std::map<int16_t, std::string> heaps;  // hex -> frame and offset
        std::set<std::pair<int16_t, int16_t>> places;
        for (const auto& d : landscape.decorations) {
            heaps[d.hex] =
                std::to_string(d.frame) + "@" + std::to_string(d.offset.x) + "," + std::to_string(d.offset.y);
            places.insert({d.offset.x, d.offset.y});
        }
        EXPECT_GT(places.size(), heaps.size() / 2) << "the heaps lie at one place of every hex";
        int pairs = 0;
        for (int16_t i = 0; i < kColumns * kRows; ++i) {
            if (!landscape.Exists(i)) continue;
            for (const int16_t d : {P::kNE, P::kE, P::kSE, P::kSW, P::kW, P::kNW}) {
                const int16_t next = landscape.BlockNeighbour(i, d);
                if (next == -1) continue;
                ++pairs;
                const std::string marsh = fixtures::ImageName(landscape, i, 2, 1);
                ASSERT_EQ(marsh.rfind("Marsh ", 0), 0u);
                EXPECT_NE(marsh, fixtures::ImageName(landscape, next, 2, 1))
                    << "view " << view << ": blocks " << i << " and " << next;
                const int16_t hex = landscape.BlockToRegion(i), other = landscape.BlockToRegion(next);
                EXPECT_NE(heaps[hex], heaps[other])
                    << "view " << view << ": hexes " << hex << " and " << other;
            }
        }
        EXPECT_GT(pairs, 400);
    }
}

// A river along the north-west and north-east sides of a hex whose neighbours there stand one level higher:
// their sides show at their height, and so do the river's piece and ends; on level ground they stay.
TEST_F(OverlayDecorationTest, ARiverAlongSidesHigherNeighboursLiftRunsAtTheirHeight) {
    for (const int16_t rise : {int16_t{1}, int16_t{0}}) {
        fixtures::HexLandscape landscape(0);
        landscape.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        sender.Post(msg::BeginLandscape, LandscapeDefinition{0, 4, 4, 16, 0});
        // Block (2, 1) has the river; (1, 1) and (1, 2) are its north-west and north-east neighbours.
        sender.Post(msg::CreateRegion, fixtures::MapOf(4, 4, [&](int b, int a) {
                        fixtures::Terrain terrain;
                        if (b == 1 && (a == 1 || a == 2)) terrain.elevation = static_cast<int16_t>(1 + rise);
                        if (b == 2 && a == 1) terrain.sides = {{6, 1}, {8, 1}};
                        return terrain;
                    }));
        sender.Post(msg::EndLandscape);
        sender.DetachFromBus();
        landscape.DetachFromBus();
        const PhysicalBlock* block = landscape.BlockAt(9);
        ASSERT_NE(block, nullptr);
        for (const int16_t item : {2, 8, 14}) {
            ASSERT_EQ(block->HasImage(2, item), 1) << item;
            EXPECT_EQ(block->GetItemOffset(2, item), Point(0, static_cast<int16_t>(-2 * rise)))
                << "rise " << rise << ", item " << item;
        }
    }
}

}  // namespace overlay_decorations
