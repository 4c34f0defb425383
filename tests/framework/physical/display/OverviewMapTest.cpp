// The overview map in a window: its picture with the viewed part brightened and framed, the thumb dragged
// or clicked to with one SCROLL_TO on release, the panel dragged about the window and sticking to the edges
// it is pushed past, the view resized about its centre, and the two pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/display/OverviewMap.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

// A picture 40 x 30: a border 4 wide of `border` round the map of `map`, its top-left 3 x 3 corner
// transparent.
fixtures::ItemSketch Picture(const std::string& name, uint8_t border, uint8_t map) {
    fixtures::ItemSketch item{name, 40, 30, 0, 0, 2, {}};
    for (int y = 0; y < 30; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 4 && x < 36 && y >= 4 && y < 26;
            row.push_back(x < 3 && y < 3 ? 0 : inside ? map : border);
        }
        item.rows.push_back(row);
    }
    return item;
}

// Hears SCROLL_TO points and, like the map window, moves the overview there.
struct Owner : Component {
    explicit Owner(OverviewMap* map) : Component("owner"), map(map) {}
    void RegisterHandlers() override { Subscribe<&Owner::OnScrollTo>(msg::ScrollTo); }
    void OnScrollTo(Point to) {
        heard.push_back(to);
        map->SetPosition(to);
    }
    OverviewMap* map;
    std::vector<Point> heard;
};

// An overview of a 64 x 44 map, half a pixel a unit on the track (4, 4, 32, 22), viewing (8, 4, 16, 10)
// (the thumb (8, 6, 8, 5)), at (50, 40) in a window of 160 x 140.
class OverviewMapTest : public ::testing::Test {
  protected:
    OverviewMapTest() {
        std::ofstream(folder + "overview.vxs", std::ios::binary)
            << fixtures::Container({{"Overview", {Picture("Scroll 1", 20, 40), Picture("Scroll 2", 60, 80)}}})
                   .file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"overview.vxs", "Overview Art"}});
        fixture.app.SetPalette(&palette);
        Make(Dim(64, 44), Box(8, 4, 16, 10));
    }
    ~OverviewMapTest() override {
        owner.reset();
        map.reset();
        fixture.app.SetPalette(nullptr);
    }

    void Make(Dim range, Box view) {
        owner.reset();
        map = std::make_unique<OverviewMap>(range, view, "Overview Art", "Overview", Point(4, 4), Point(4, 4),
                                            0);
        LayoutMetrics metrics;
        metrics.SetUnits(LayoutUnits::Pixels);
        map->AttachTo(&root, metrics);
        map->SetBounds(Box(50, 40, 40, 30));
        map->AttachToBus(&fixture.app);
        owner = std::make_unique<Owner>(map.get());
        owner->AttachToBus(&fixture.app);
        Repaint();
    }
    void Repaint() {
        root.InvalidateDeep(Box::FromDim(root.GetSize()));
        root.Redraw();
    }
    // Mouse events at a point of the map's own coordinates, as the window delivers them.
    Point InRoot(Point p) const { return p.Add(map->GetPosition()); }
    void Press(Point p) { root.DispatchMouseEvent(kLeftButtonDown, InRoot(p)); }
    void Move(Point p) { root.DispatchMouseEvent(kMouseMove, InRoot(p)); }
    void Release(Point p) { root.DispatchMouseEvent(kLeftButtonUp, InRoot(p)); }
    uint8_t PixelOfMap(int x, int y) const {
        return fixtures::PixelAt(root, map->GetPosition().x + x, map->GetPosition().y + y);
    }

    const std::string folder = fixtures::TestFolder("vx-overview");
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    fixtures::RootWindow root{Dim(160, 140)};
    std::unique_ptr<OverviewMap> map;
    std::unique_ptr<Owner> owner;
};

TEST_F(OverviewMapTest, ThePictureShowsTheViewBrightenedAndFramed) {
    EXPECT_EQ(map->GetThumb(), Box(8, 6, 8, 5));
    EXPECT_EQ(PixelOfMap(1, 10), 20) << "border";
    EXPECT_EQ(PixelOfMap(20, 20), 40) << "map";
    EXPECT_EQ(PixelOfMap(8, 6), 0) << "the thumb's frame in the colour nearest black";
    EXPECT_EQ(PixelOfMap(10, 8), 43) << "the view through the brightening table";
}

TEST_F(OverviewMapTest, DraggingTheThumbRedrawsAsItGoesAndScrollsOnceOnRelease) {
    Press(Point(10, 8));
    Move(Point(14, 10));
    EXPECT_EQ(map->GetThumb(), Box(12, 8, 8, 5));
    EXPECT_EQ(PixelOfMap(13, 9), 43) << "redrawn at once";
    EXPECT_EQ(PixelOfMap(9, 7), 40) << "and gone from where it was";
    Move(Point(20, 12));
    Move(Point(50, 30));
    EXPECT_EQ(map->GetThumb(), Box(28, 21, 8, 5)) << "held inside the track";
    EXPECT_TRUE(owner->heard.empty());
    Release(Point(50, 30));
    EXPECT_EQ(owner->heard, (std::vector<Point>{Point(48, 34)}));
    EXPECT_EQ(map->GetView(), Box(48, 34, 16, 10));
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(OverviewMapTest, AClickCentresTheThumbOnItAndScrollsOnlyWhenItMoved) {
    struct Case {
        std::string what;
        Point at;
        std::vector<Point> scrolls;
        bool captures = true;
    };
    const std::vector<Case> cases = {
        {"in the track beside the thumb", Point(30, 20), {Point(44, 28)}},
        {"on the thumb off its centre", Point(9, 7), {Point(2, 2)}},
        {"on the thumb's centre", Point(12, 8), {}},
        {"near the track's corner, held inside", Point(34, 25), {Point(48, 34)}},
        {"on the border", Point(1, 20), {}},
        {"on a transparent pixel", Point(1, 1), {}, false},
    };
    for (const Case& c : cases) {
        Make(Dim(64, 44), Box(8, 4, 16, 10));
        Press(c.at);
        EXPECT_EQ(root.GetCaptureHolder(), c.captures ? map.get() : nullptr) << c.what;
        Release(c.at);
        EXPECT_EQ(owner->heard, c.scrolls) << c.what;
        EXPECT_EQ(map->GetPosition(), Point(50, 40)) << c.what;
    }
}

TEST_F(OverviewMapTest, ASecondPressWhileTheMouseIsHeldKeepsTheOneCapture) {
    Press(Point(10, 8));
    Press(Point(12, 9));
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    EXPECT_EQ(root.GetCaptureHolder(), map.get());
    Release(Point(12, 9));
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(OverviewMapTest, DraggingThePanelStopsAtTheLeftAndTopAndSticksToTheRightAndBottom) {
    Press(Point(1, 20));
    Move(Point(-19, 10));
    EXPECT_EQ(map->GetPosition(), Point(30, 30));
    Move(Point(-60, -60));
    EXPECT_EQ(map->GetPosition(), Point(0, 0));
    Move(Point(200, 200));
    EXPECT_EQ(map->GetPosition(), Point(120, 110));
    // Let go still past the corner (where the last move went), the panel stays stuck to both edges.
    Release(Point(80, 90));
    EXPECT_EQ(map->GetPosition(), Point(120, 110));
    EXPECT_TRUE(owner->heard.empty());
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    root.Resize(Dim(200, 180));
    EXPECT_EQ(map->GetPosition(), Point(160, 150)) << "still at the right and bottom edges";
}

TEST_F(OverviewMapTest, ANewViewSizeKeepsTheCentreAndAsksTheOwnerToScroll) {
    Make(Dim(100, 80), Box(20, 10, 40, 30));
    map->SetViewSize(Dim(20, 16));
    EXPECT_EQ(owner->heard, (std::vector<Point>{Point(30, 17)}));
    EXPECT_EQ(map->GetView(), Box(30, 17, 20, 16));
}

TEST_F(OverviewMapTest, TheTwoPicturesTakeTurns) {
    EXPECT_EQ(map->GetPicture()->GetName(), "Scroll 1");
    EXPECT_EQ(map->TogglePicture()->GetName(), "Scroll 2");
    EXPECT_EQ(map->TogglePicture()->GetName(), "Scroll 1");
}

}  // namespace
