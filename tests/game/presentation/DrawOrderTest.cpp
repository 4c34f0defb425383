// Soldiers whose feet stand just in front of and just behind the foot of the battlefield's walls, towers and
// trees, in the normal and the reversed view, drawn by the map view at each zoom: where a soldier and the
// thing he stands by overlap, the one in front shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/WindowsPalette.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXLandscapeTile.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/landscape/display/LandscapeFixture.h"
#include "tests/game/presentation/MapViewWorld.h"

namespace draw_order {

constexpr int16_t kColumns = 8;
constexpr int16_t kRows = 8;
// The battle of the game's table whose towers stand at columns 1 and 3 of row 2.
constexpr int16_t kTowerBattle = 1;

// A wall along the north-west and south-west sides of column 5, rows 1 to 6, given to the hexes on both
// sides of it as a map gives it; woods at columns 1 and 6 of row 6.
List<LogicalRegion> WalledMap() {
    List<LogicalRegion> regions = fixtures::FeatureMap(kColumns, kRows);
    std::vector<std::pair<int16_t, int16_t>> walls;  // hex, side
    for (int16_t row = 1; row <= 6; ++row) {
        // Column 5 is odd: its north-west neighbour is (4, row), its south-west one (4, row + 1).
        walls.push_back({static_cast<int16_t>(500 + row), 8});
        walls.push_back({static_cast<int16_t>(400 + row), 4});
        walls.push_back({static_cast<int16_t>(500 + row), 6});
        walls.push_back({static_cast<int16_t>(400 + row + 1), 2});
    }
    List<LogicalRegion> made;
    for (LogicalRegion region : regions) {
        region.position.z = 1;
        region.hexsides = LogicalRegion().hexsides;
        region.terrainCount = 0;
        if (region.hex == 106 || region.hex == 606) {
            region.terrain[0] = 1;
            region.terrainCount = 1;
        }
        for (const auto& [hex, side] : walls)
            if (hex == region.hex) region.hexsides.Set(side, 2);
        made.Append(region);
    }
    return made;
}

// The row of the picture's lowest opaque pixel, from its hot spot.
int16_t LowestRow(const Bitmap& picture) {
    const Point hot = picture.GetHotSpot();
    for (int y = picture.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.IsOpaqueAt(Point(static_cast<int16_t>(x - hot.x), static_cast<int16_t>(y - hot.y))) !=
                0)
                return static_cast<int16_t>(y - hot.y);
    return 0;
}

// The soldiers' picture: standing, facing the screen's west.
constexpr int16_t kFrame = 6;

// What stands at a place on the battlefield: a decoration of a group, in the hex, and where its picture
// stands on the ground from the point it is placed at.
struct Thing {
    const char* group;
    int16_t hex;
    Point foot;
};

class DrawOrder : public ::testing::TestWithParam<int16_t> {
  protected:
    DrawOrder() {
        palette = std::make_unique<WindowsPalette>("palette.pal");
        fixture.app.SetPalette(palette.get());
    }
    ~DrawOrder() override { fixture.app.SetPalette(nullptr); }

    // The map view of the zoom over the whole battlefield, drawn from nothing.
    static std::vector<uint8_t> Drawn(fixtures::FeatureBattlefield& field, int16_t zoom, Point& origin) {
        fixtures::FeatureBattlefield::View view(field, zoom, Dim(1400, 700));
        view.tile->InvalidateAll();
        origin = view.tile->GetOrigin();
        return fixtures::PixelsOf(*view.tile);
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    std::unique_ptr<WindowsPalette> palette;
    fixtures::Artwork cohort{"Cohort"};
};

TEST_P(DrawOrder, ASoldierInFrontOfAWallTowerOrTreeCoversItAndOneBehindIsCovered) {
    const int16_t zoom = GetParam();
    for (const bool reversed : {false, true}) {
        fixtures::FeatureBattlefield field(kColumns, kRows, WalledMap(), reversed, kTowerBattle);
        // The wall of column 5 is drawn by the hexes of column 5 on the normal view, where it stands on their
        // upper sides, and of column 4 on the reversed view.
        const int16_t wallColumn = reversed ? 400 : 500;
        const Thing things[] = {{"Walls", static_cast<int16_t>(wallColumn + 2), Point(0, 2)},
                                {"Walls", static_cast<int16_t>(wallColumn + 5), Point(0, 2)},
                                {reversed ? "Tower Reverse" : "Tower", 102, Point(0, 6)},
                                {reversed ? "Tower Reverse" : "Tower", 302, Point(0, 6)},
                                {"Trees", 106, Point(16, 16)},
                                {"Trees", 606, Point(16, 16)}};
        // The soldier's feet, the lowest row of his picture, lie this far below the point he stands at.
        const int16_t feet = LowestRow(*cohort.normal.GetItemAt(kFrame, cohort.normal.FindGroup("Standing")));
        auto* decorations = dynamic_cast<VXLandscape*>(field.layer.GetLandscape(2));
        ASSERT_NE(decorations, nullptr);
        const ZoomLandscape* full = field.layer.GetLandscape(0);
        struct Pair {
            VXSprite* thing;
            VXSprite* soldier;
            bool soldierInFront;
            std::string what;
        };
        std::vector<Pair> pairs;
        for (size_t k = 0; k < std::size(things); ++k) {
            const Thing& thing = things[k];
            VXSprite* found = nullptr;
            for (Sprite* sprite : decorations->OwnedSprites()) {
                auto* game = dynamic_cast<VXSprite*>(sprite);
                if (game != nullptr && game->GetRegion() == thing.hex &&
                    game->GetFrame().name == thing.group &&
                    (found == nullptr || game->GetZoomPosition(0).x < found->GetZoomPosition(0).x))
                    found = game;
            }
            ASSERT_NE(found, nullptr) << thing.group << " at " << thing.hex << (reversed ? " reversed" : "");
            // By the first of each two, soldiers' feet stand six rows in front of its foot, by the second six
            // rows behind it, from its left end to its right.
            const bool inFront = k % 2 == 0;
            const Point3D centre = full->GetRegionLocation(thing.hex);
            const Point at = found->GetZoomPosition(0);
            for (const int16_t dx : {-48, -24, 0, 24, 48}) {
                const Point offset(
                    static_cast<int16_t>(at.x + thing.foot.x + dx - centre.x),
                    static_cast<int16_t>(at.y + thing.foot.y + (inFront ? 6 : -6) - feet - centre.y));
                VXSprite& soldier = field.Stand(thing.hex, offset, cohort, kFrame + 1);
                pairs.push_back({found, &soldier, inFront,
                                 std::string(thing.group) + " at " + std::to_string(thing.hex) +
                                     ", soldier " + std::to_string(dx) + (inFront ? " in front" : " behind") +
                                     (reversed ? ", reversed view" : ", normal view")});
            }
        }
        Point origin;
        const std::vector<uint8_t> all = Drawn(field, zoom, origin);
        const int width = 1400;
        int overlaps = 0;
        // Each thing with its soldiers: drawn again without the ones behind, the pixels where a soldier and
        // the thing both show are as before.
        for (size_t first = 0; first < pairs.size(); first += 5) {
            for (size_t p = first; p < first + 5; ++p)
                (pairs[p].soldierInFront ? pairs[p].thing : pairs[p].soldier)->Hide();
            Point again;
            const std::vector<uint8_t> frontOnly = Drawn(field, zoom, again);
            ASSERT_EQ(again, origin);
            for (size_t p = first; p < first + 5; ++p)
                (pairs[p].soldierInFront ? pairs[p].thing : pairs[p].soldier)->Show();
            for (size_t p = first; p < first + 5; ++p) {
                const Pair& pair = pairs[p];
                const Box box = pair.thing->GetBoxAtZoom(zoom).Intersection(pair.soldier->GetBoxAtZoom(zoom));
                int overlap = 0, wrong = 0;
                for (int y = box.y; y < box.y + box.height; ++y)
                    for (int x = box.x; x < box.x + box.width; ++x) {
                        const Point at(static_cast<int16_t>(x), static_cast<int16_t>(y));
                        if (!pair.thing->ContainsAtZoom(at, zoom) || !pair.soldier->ContainsAtZoom(at, zoom))
                            continue;
                        const int px = x - origin.x, py = y - origin.y;
                        ASSERT_TRUE(px >= 0 && py >= 0 && px < width && py < 700) << pair.what;
                        ++overlap;
                        const size_t i = static_cast<size_t>(py * width + px);
                        wrong += all[i] != frontOnly[i] ? 1 : 0;
                    }
                overlaps += overlap;
                EXPECT_EQ(wrong, 0) << pair.what << " at zoom " << zoom << ": " << wrong << " of " << overlap
                                    << " pixels where both show are the one behind";
            }
        }
        EXPECT_GT(overlaps, 4000 >> (2 * zoom))
            << "zoom " << zoom << (reversed ? " reversed view" : " normal view");
    }
}

std::string ZoomName(const ::testing::TestParamInfo<int16_t>& info) {
    return info.param == 0 ? "Full" : info.param == 1 ? "Half" : "Quarter";
}

INSTANTIATE_TEST_SUITE_P(Zooms, DrawOrder, ::testing::Values(int16_t{0}, int16_t{1}, int16_t{2}), ZoomName);

}  // namespace draw_order
