// The map view tile: the edge scroll driven by pointer positions and ticks (its cursors, its positions, the
// start delay near the top only), steps and centring held inside the battlefield, INVALIDATE_VIEW boxes
// scaled to the zoom, and a small battlefield in the game's art with soldiers on it drawn at the three zooms,
// which after random animation ticks still equals a tile drawn from nothing.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXLandscapeTile.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXOverviewMap.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSprite.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/GoldenPicture.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/landscape/display/LandscapeFixture.h"
#include "tests/game/presentation/MapViewFixture.h"
#include "tests/game/presentation/MapViewWorld.h"
#include "tests/game/presentation/PalettePicture.h"

namespace {

// What the tile says on its bus: the cursors it asks for and its flybys, in order.
class Listener : public Component {
  public:
    Listener() : Component("listener") {}
    void RegisterHandlers() override {
        Subscribe<&Listener::OnCursor>(msg::ChangeCursor);
        Subscribe<&Listener::OnFlyby>(msg::VXPointFlyby);
    }
    void OnCursor(const std::string& name) { heard.push_back(name); }
    void OnFlyby(const PointInfo& at) {
        heard.push_back("flyby " + std::to_string(at.point.x) + "," + std::to_string(at.point.y) + " zoom " +
                        std::to_string(at.value));
    }
    std::vector<std::string> heard;
};

// A tile of 400 x 300 at full size over a battlefield of 20 hexes across and 30 rows down: 42 x 57 units, a
// view of 6 x 9 units, standing at (1, 6).
class EdgeScrollTest : public ::testing::Test {
  protected:
    EdgeScrollTest() {
        listener.AttachToBus(&bus);
        Place(tile);
    }
    ~EdgeScrollTest() override {
        tile.DetachFromBus();
        listener.DetachFromBus();
    }
    void Place(VXLandscapeTile& view) {
        view.AttachToBus(&bus);
        fixtures::Attach(view, window);
        view.SetBounds(Box(0, 0, 400, 300));
        view.ScrollTo(Point(1, 6));
        view.ClearDirtyBoxes();
    }
    void MoveTo(Point p) {
        window.cursor = p;
        tile.OnMouseMove(p);
    }
    // A tenth of a second: one call of the edge-scroll callback.
    Point Tick() {
        fixture.platform.RunFor(100);
        return tile.GetOriginInUnits();
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    Bus bus{"viewport"};
    fixtures::RootWindow window{Dim(400, 300)};
    Listener listener;
    VXLandscapeTile tile{nullptr, Dim(0, 0), Dim(20, 30), 0, Point(0, 0), 0, 0};
};

TEST_F(EdgeScrollTest, APointerHeldInTheBandScrollsAUnitATickWaitingFiveTicksOnlyNearTheTop) {
    struct Case {
        Point pointer;
        std::vector<Point> positions;  // after each tick
        std::vector<std::string> heard;
    };
    const Point start(1, 6);
    const std::vector<Case> cases = {
        // Near the top left: half a second's wait, then up and left to the corner, then up alone (the left
        // step cut), then nothing to scroll: the callback stops and the arrow comes back.
        {Point(10, 10),
         {start, start, start, start, start, Point(0, 5), Point(0, 4), Point(0, 3), Point(0, 2), Point(0, 1),
          Point(0, 0), Point(0, 0), Point(0, 0)},
         {"NW.ani", "ArrowCursor"}},
        // The left band 100 pixels down: at once.
        {Point(10, 100), {Point(0, 6), Point(0, 6), Point(0, 6)}, {"W.ani", "ArrowCursor"}},
        // The bottom right corner, still scrolling.
        {Point(390, 290), {Point(2, 7), Point(3, 8), Point(4, 9)}, {"SE.ani"}},
        {Point(200, 290), {Point(1, 7), Point(1, 8)}, {"S.ani"}},
        // The delay holds above the 15th pixel only.
        {Point(390, 14), {start, start, start, start, start, Point(2, 5)}, {"NE.ani"}},
        {Point(390, 15), {Point(2, 5)}, {"NE.ani"}},
    };
    for (const Case& c : cases) {
        tile.ScrollTo(start);
        listener.heard.clear();
        MoveTo(c.pointer);
        std::vector<Point> positions;
        for (size_t k = 0; k < c.positions.size(); ++k) positions.push_back(Tick());
        EXPECT_EQ(positions, c.positions) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(listener.heard, c.heard) << c.pointer.x << "," << c.pointer.y;
        // Into the inner area: the next tick stops the scroll.
        MoveTo(Point(200, 150));
        Tick();
        EXPECT_EQ(tile.IsEdgeScrolling(), 0);
    }
}

TEST_F(EdgeScrollTest, InTheBandNoFlybyIsPostedAndLeavingItBringsTheArrowBack) {
    MoveTo(Point(10, 100));
    MoveTo(Point(12, 120));  // the same direction: no new cursor
    MoveTo(Point(10, 290));  // down and left now
    MoveTo(Point(200, 150));
    Tick();
    const int16_t x = static_cast<int16_t>(1 * 65 - 65), y = static_cast<int16_t>(6 * 32 - 6 * 32);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"W.ani", "SW.ani", "ArrowCursor",
                                                        "flyby " + std::to_string(200 + x) + "," +
                                                            std::to_string(150 + y) + " zoom 0",
                                                        "ArrowCursor"}));
    EXPECT_EQ(tile.IsEdgeScrolling(), 0);
}

TEST_F(EdgeScrollTest, StepsAndCentringStayInsideTheBattlefield) {
    struct Step {
        Point from;
        Dim step;
        Point to;
    };
    for (const Step& s : std::vector<Step>{{Point(0, 0), Dim(-1, 0), Point(0, 0)},
                                           {Point(0, 0), Dim(1, 1), Point(1, 1)},
                                           {Point(0, 0), Dim(-1, 1), Point(0, 1)},
                                           {Point(36, 48), Dim(1, 0), Point(36, 48)},
                                           {Point(36, 48), Dim(0, 1), Point(36, 48)},
                                           {Point(35, 47), Dim(1, 1), Point(36, 48)}}) {
        tile.ScrollTo(s.from);
        tile.ScrollStep(s.step);
        EXPECT_EQ(tile.GetOriginInUnits(), s.to) << s.from.x << "," << s.from.y;
    }
    struct Centre {
        Point point;
        Point units;
    };
    // (p + border) / unit less half the view, held in 0 .. extent - view.
    for (const Centre& c : std::vector<Centre>{{Point(0, 0), Point(0, 2)},
                                               {Point(650, 640), Point(8, 22)},
                                               {Point(5000, 5000), Point(36, 48)}}) {
        tile.CenterOnPoint(c.point);
        EXPECT_EQ(tile.GetOriginInUnits(), c.units) << c.point.x << "," << c.point.y;
    }
}

TEST_F(EdgeScrollTest, ABattlefieldNarrowerThanTheViewIsCentredAndNeverScrollsAcross) {
    VXLandscapeTile narrow{nullptr, Dim(0, 0), Dim(1, 30), 0, Point(0, 0), 0, 0};
    tile.DetachFromBus();
    tile.Detach();
    Place(narrow);
    EXPECT_EQ(narrow.GetExtent(), Dim(4, 57));
    narrow.CenterOnPoint(Point(60, 640));
    // Half of what the view has more than the battlefield lies on its left: one unit, 65 pixels, beyond
    // the border's 65.
    EXPECT_EQ(narrow.GetOrigin().x, -130);
    narrow.ScrollStep(Dim(1, 0));
    EXPECT_EQ(narrow.GetOrigin().x, -130);
    window.cursor = Point(10, 100);
    narrow.OnMouseMove(Point(10, 100));
    EXPECT_EQ(narrow.IsEdgeScrolling(), 0);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].rfind("flyby ", 0), 0u);
    narrow.DetachFromBus();
}

TEST(LandscapeTileZoom, InvalidateViewBoxesAreScaledToTheZoom) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    Bus bus{"viewport"};
    fixtures::Sender sender;
    sender.AttachToBus(&bus);
    struct Case {
        int16_t flags;
        Box scaled;
    };
    // A full-size box whose y and height are (64, 96) covers rows 32 to 80 at half size and 16 to 40 at
    // quarter size; x and width follow the unit widths 65, 33 and 17.
    for (const Case& c : std::vector<Case>{{0, Box(130, 64, 65, 96)},
                                           {1, Box(66, 32, 33, 48)},
                                           {2, Box(34, 16, 17, 24)},
                                           {6, Box(34, 16, 17, 24)}}) {
        fixtures::RootWindow window{Dim(400, 300)};
        VXLandscapeTile tile{nullptr, Dim(0, 0), Dim(20, 30), c.flags, Point(0, 0), 0, 0};
        tile.AttachToBus(&bus);
        fixtures::Attach(tile, window);
        tile.SetBounds(Box(0, 0, 400, 300));
        tile.ScrollTo(Point(1, 6));  // origin (0, 0)
        ASSERT_EQ(tile.GetOrigin(), Point(0, 0));
        tile.ClearDirtyBoxes();
        sender.Post(INVALIDATE_VIEW, Container<Box>(Box(130, 64, 65, 96)));
        // Without a landscape nothing is drawn and the box stays dirty.
        EXPECT_EQ(fixtures::Values(tile.DirtyBoxes()), std::vector<Box>{c.scaled}) << "flags " << c.flags;
        EXPECT_EQ(tile.GetZoomCode(), c.flags & 3);
        tile.DetachFromBus();
    }
    sender.DetachFromBus();
}

constexpr int16_t kDown = 10;
constexpr int16_t kAcross = 12;
constexpr Dim kView{320, 240};
constexpr size_t kCohorts = 36;

// A battlefield of 12 hexes across and 10 rows down holding every terrain feature, in the game's art, on
// the primary layer; cohorts stand behind the ridge and hoplites on it, six men a hex.
class Battlefield : public ::testing::Test {
  protected:
    Battlefield() {
        // The battles' titles name their overview pictures.
        AppInstance = GameResources;
        palette = std::make_unique<WindowsPalette>("palette.pal");
        fixture.app.SetPalette(palette.get());
        const Point offsets[] = {Point(41, 30), Point(65, 30), Point(89, 30),
                                 Point(53, 44), Point(77, 44), Point(101, 44)};
        for (const int16_t hex : {802, 803, 804, 805, 902, 903})
            for (const Point& offset : offsets) field.Stand(hex, offset, cohort, 7);
        for (const int16_t hex : {203, 204, 205, 304, 506})
            for (const Point& offset : offsets) field.Stand(hex, offset, hoplite, 3);
    }
    ~Battlefield() override {
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // A tile of the zoom, centred on the middle of the cohorts.
    struct View : fixtures::FeatureBattlefield::View {
        View(Battlefield& test, int16_t flags, int32_t scenario = 5, int16_t overview = 0)
            : fixtures::FeatureBattlefield::View(test.field, flags, kView, scenario, overview) {
            int32_t x = 0, y = 0;
            for (size_t k = 0; k < kCohorts; ++k) {
                const Point at = test.field.sprites[k]->GetZoomPosition(static_cast<int16_t>(flags & 3));
                x += at.x;
                y += at.y;
            }
            tile->CenterOnPoint(Point(static_cast<int16_t>(x / int32_t{kCohorts}),
                                      static_cast<int16_t>(y / int32_t{kCohorts})));
        }
    };
    std::vector<uint8_t> FromScratch(int16_t flags, Point units) {
        View fresh(*this, flags);
        fresh.tile->ScrollTo(units);
        fresh.tile->InvalidateAll();
        return fixtures::PixelsOf(*fresh.tile);
    }

    fixtures::AppFixture fixture{VX_GAME_DATA};
    std::unique_ptr<WindowsPalette> palette;
    fixtures::Artwork cohort{"Cohort"};
    fixtures::Artwork hoplite{"Greek Hoplites"};
    fixtures::FeatureBattlefield field{kDown, kAcross};
    VXPhysicalLayer& layer = field.layer;
    std::vector<std::unique_ptr<VXSprite>>& sprites = field.sprites;
};

class BattlefieldTest : public Battlefield, public ::testing::WithParamInterface<int16_t> {};

TEST_P(BattlefieldTest, SoldiersLowerAndFurtherLeftCoverTheOthersAndTheHillsInFrontCoverThem) {
    const int16_t flags = GetParam();
    View view(*this, flags);
    VXLandscapeTile* tile = view.tile.get();
    tile->InvalidateAll();
    const std::string names[] = {"full", "half", "quarter"};
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("tile_battlefield_" + names[flags & 3], kView.width,
                                               kView.height, fixtures::Rgb(*tile)));
}

TEST_P(BattlefieldTest, AfterRandomAnimationTicksTheTileEqualsOneDrawnFromNothing) {
    const int16_t flags = GetParam();
    View view(*this, flags);
    VXLandscapeTile* tile = view.tile.get();
    tile->InvalidateAll();
    std::mt19937 dice(224);
    std::uniform_int_distribution<int> offset(-70, 140);
    std::uniform_int_distribution<int> duration(200, 900);
    List<FrameInfo> walk;
    for (int16_t k = 0; k < 4; ++k) walk.Append(FrameInfo("N", k));
    int32_t now = 1000;
    for (int round = 0; round < 30; ++round) {
        if (round % 6 == 0)
            for (size_t k = 0; k < sprites.size(); k += 1 + static_cast<size_t>(dice() % 3))
                sprites[k]->AddFramesEvent(-1,
                                           Point4D(static_cast<int16_t>(offset(dice)),
                                                   static_cast<int16_t>(offset(dice) / 2), 0, duration(dice)),
                                           walk, -1, kEventMove, 0);
        now += 100;
        ZoomBoxes dirty;
        for (auto& sprite : sprites) {
            const ZoomBoxes boxes = sprite->UpdateAtZooms(now);
            if (boxes[0].IsEmpty()) continue;
            layer.RemoveSprite(sprite.get());
            layer.AddSprite(sprite.get());
            for (size_t z = 0; z < dirty.size(); ++z)
                for (const Box& box : boxes[z]) dirty[z].Append(box);
        }
        for (int16_t z = 0; z < 3; ++z) layer.GetLandscape(z)->RedrawBoxes(dirty[static_cast<size_t>(z)]);
        if (round % 5 == 4) {
            ASSERT_EQ(fixtures::PixelsOf(*tile), FromScratch(flags, tile->GetOriginInUnits()))
                << "round " << round;
        }
    }
}

// The colour the player sees at a pixel of a bitmap.
uint32_t ColourAt(const Bitmap& bitmap, int x, int y) {
    static const std::vector<uint32_t> colours = fixtures::PaletteColours();
    return colours[fixtures::PixelOf(bitmap, x, y)];
}

// Where the small map of the overview shows the hex: the first pixel of its map area on it.
Point PlaceOf(int16_t hex, const VXOverviewMap& overview) {
    const Box track = overview.GetTrack();
    for (int y = 0; y < track.height; ++y)
        for (int x = 0; x < track.width; ++x)
            if (overview::HexAt(x, y, track.Size(), kAcross, kDown, overview.IsReversed() != 0) == hex)
                return Point(static_cast<int16_t>(track.x + x), static_cast<int16_t>(track.y + y));
    return Point(-1, -1);
}

bool IsWaterBlue(uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16), g = static_cast<int>((rgb >> 8) & 0xFF),
              b = static_cast<int>(rgb & 0xFF);
    return b > r + 40 && b > g + 10;
}

TEST_F(Battlefield, ABattleOfThePlayersOwnShowsItsOwnMapOnTheOverviewFromEitherSide) {
    // Scenario 9 has no title: its overview is the blank scroll with this battle's map drawn into it, not
    // another battle's picture. Column 4 of the map is a river, column 2 dry land.
    EXPECT_EQ(VXLandscapeTile::OverviewGroupOf(9), "Own Battle");
    View view(*this, 1, 9, 1);
    VXOverviewMap& overview = *view.tile->GetOverview();
    for (int side = 0; side < 2; ++side) {
        ASSERT_NE(overview.GetPicture(), nullptr);
        const Point river = PlaceOf(405, overview), land = PlaceOf(205, overview);
        EXPECT_TRUE(IsWaterBlue(ColourAt(*overview.GetPicture(), river.x, river.y))) << "side " << side;
        EXPECT_FALSE(IsWaterBlue(ColourAt(*overview.GetPicture(), land.x, land.y))) << "side " << side;
        view.tile->ReverseOverview();
    }
}

TEST_F(Battlefield, EachOfOurBattlesHasItsOverviewPicture) {
    for (int32_t scenario = 0; scenario <= 9; ++scenario) {
        View view(*this, 2, scenario, 1);
        VXOverviewMap& overview = *view.tile->GetOverview();
        ASSERT_NE(overview.GetPicture(), nullptr) << VXLandscapeTile::OverviewGroupOf(scenario);
        EXPECT_EQ(overview.GetPicture()->GetName(), "Scroll 1");
        view.tile->ReverseOverview();
        ASSERT_NE(overview.GetPicture(), nullptr) << VXLandscapeTile::OverviewGroupOf(scenario);
        EXPECT_EQ(overview.GetPicture()->GetName(), "Scroll 2");
        EXPECT_EQ(overview.IsReversed(), 1);
    }
}

TEST_F(Battlefield, TheOverviewSitsTopRightAtItsPictureSizeWithTheUnitsOverItsMap) {
    View view(*this, 1, 0, 1);
    VXLandscapeTile& tile = *view.tile;
    VXOverviewMap& overview = *tile.GetOverview();
    const Dim size = overview.GetPicture()->GetSize();
    const Box placed(static_cast<int16_t>(kView.width - size.width), 0, size.width, size.height);
    EXPECT_EQ(overview.GetBox(), placed);
    tile.HideOverview();
    tile.HideOverview();
    EXPECT_EQ(overview.GetParent(), nullptr);
    EXPECT_EQ(tile.IsOverviewShown(), 0);
    tile.ShowOverview();
    tile.ShowOverview();
    EXPECT_EQ(overview.GetParent(), &tile);
    EXPECT_EQ(tile.Tiles().Count(), 1);
    EXPECT_EQ(overview.GetBox(), placed);
    // The layer's picture of the units, at the size of the map area, is drawn over it.
    ASSERT_NE(overview.GetUnitBitmap(), nullptr);
    EXPECT_EQ(overview.GetUnitBitmap()->GetSize(), overview.GetTrack().Size());
    const uint8_t red = palette->NearestIndex(255, 0, 0);
    const auto dots = [&] {
        int count = 0;
        const Box track = overview.GetTrack();
        for (int y = 0; y < track.height; ++y)
            for (int x = 0; x < track.width; ++x)
                if (fixtures::PixelOf(tile, placed.x + track.x + x, track.y + y) == red) ++count;
        return count;
    };
    EXPECT_EQ(dots(), 0);
    layer.PaintCell(3, 4, 0x0000FF);
    tile.InvalidateAll();
    EXPECT_EQ(dots(), 4);
}

TEST_F(Battlefield, AnOwnBattlesOverviewShowsItsMapWithTheUnitsAtTheTopRight) {
    View view(*this, 1, 9, 1);
    // The layer's dots of the two sides where they stand.
    ASSERT_NE(view.tile->GetOverview()->GetUnitBitmap(), nullptr);
    for (const int16_t hex : {802, 803, 804, 805, 902, 903, 203, 204, 205, 304, 506}) {
        int16_t u = 0, v = 0;
        ASSERT_TRUE(layer.RegionCell(hex, u, v));
        layer.PaintCell(u, v, hex >= 800 ? 0x0000FF : 0xFF0000);
    }
    view.tile->InvalidateAll();
    EXPECT_TRUE(fixtures::MatchesGoldenPicture("tile_overview_own_battle", kView.width, kView.height,
                                               fixtures::Rgb(*view.tile)));
}

// The tile's pop-up is a copy of the window's "Leader" menu, kept in step by the menu messages the window's
// bus carries.
TEST(LandscapeTilePopup, IsACopyOfTheWindowsLeaderMenuKeptInStep) {
    fixtures::Battlefield field;
    VXMapWindow& window = field.Open();
    Menu* popup = window.GetTile()->GetPopupMenu();
    ASSERT_NE(popup, nullptr);
    for (const MessageId id : {209, 212, 248, 259, 260, 224}) EXPECT_NE(popup->FindItem(id), nullptr) << id;
    fixtures::Sender sender;
    sender.AttachToBus(window.GetBus());
    sender.Post(DISABLE_MENU_ITEM, Container<BusMessage>(BusMessage(212)));
    EXPECT_FALSE(popup->IsEnabled(212));
    sender.Post(ENABLE_MENU_ITEM, Container<BusMessage>(BusMessage(212)));
    EXPECT_TRUE(popup->IsEnabled(212));
    sender.DetachFromBus();
}

INSTANTIATE_TEST_SUITE_P(Zooms, BattlefieldTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int16_t>& info) {
                             return "Flags" + std::to_string(info.param);
                         });

}  // namespace
