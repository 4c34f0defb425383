// Displays: dirty boxes kept apart and merged, invalidation up to the root and down to the children, mouse
// routing with capture and hover, popup targets, and the children's layout and redraw.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/BoxPrinter.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/GlyphFiles.h"

namespace fixtures {
static void PrintTo(const MouseEvent& event, std::ostream* out) {
    *out << "kind " << event.kind << " at (" << event.at.x << ", " << event.at.y << ")";
}
}  // namespace fixtures

namespace {

using fixtures::Attach;
using fixtures::MouseEvent;
using fixtures::Probe;
using fixtures::Root;

std::vector<Box> Dirty(const Display& display) {
    return std::vector<Box>(display.DirtyBoxes().begin(), display.DirtyBoxes().end());
}

struct DirtyCase {
    std::string what;
    std::vector<Box> added;
    std::vector<Box> kept;
};

void PrintTo(const DirtyCase& dirtyCase, std::ostream* out) {
    *out << dirtyCase.what;
}

class DirtyBoxTest : public ::testing::TestWithParam<DirtyCase> {
  protected:
    fixtures::AppFixture fixture;
};

TEST_P(DirtyBoxTest, BoxesAreClippedAndTouchingOnesMerged) {
    Root root(Dim(40, 30));
    for (const Box& box : GetParam().added) root.AddDirtyBox(box);
    EXPECT_EQ(Dirty(root), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyBoxTest,
    ::testing::Values(
        DirtyCase{"SharedEdgeMerges", {{0, 0, 10, 10}, {10, 0, 5, 5}}, {{0, 0, 15, 10}}},
        // The third touches the second only at a corner; their union reaches the first, met again only
        // because the walk restarts after each merge.
        DirtyCase{"CornerMergeRestartsTheWalk",
                  {{15, 0, 5, 5}, {0, 0, 10, 10}, {10, 10, 10, 10}},
                  {{0, 0, 20, 20}}},
        DirtyCase{"ApartBoxesStay", {{0, 0, 5, 5}, {7, 0, 3, 3}}, {{0, 0, 5, 5}, {7, 0, 3, 3}}},
        DirtyCase{"PartlyOutsideIsClipped", {{-5, 25, 10, 10}}, {{0, 25, 5, 5}}},
        DirtyCase{"OutsideOrOnlyOnTheEdgeIsDropped", {{50, 0, 5, 5}, {40, 0, 5, 5}, {0, -5, 5, 5}}, {}},
        DirtyCase{"NoAreaIsDropped", {{3, 3, 0, 5}, {3, 3, 5, 0}, {3, 3, -2, 4}}, {}}),
    fixtures::NameFromWhat());

// A root 100 x 80 holding `outer` at (10, 10) 50 x 40, which holds `inner` at (5, 5) 20 x 20.
class DisplayTreeTest : public ::testing::Test {
  protected:
    DisplayTreeTest() {
        Attach(outer, root);
        Attach(inner, outer);
        root.ClearDirtyBoxes();
        outer.ClearDirtyBoxes();
        inner.ClearDirtyBoxes();
    }

    fixtures::AppFixture fixture;
    std::vector<std::string> redraws;
    Root root{Dim(100, 80)};
    Probe outer{Box(10, 10, 50, 40), "outer", &redraws};
    Probe inner{Box(5, 5, 20, 20), "inner", &redraws};
};

TEST_F(DisplayTreeTest, DrawingInANestedTileReachesTheRootInRootCoordinates) {
    EXPECT_EQ(inner.Fill(7), Box(0, 0, 20, 20));
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(15, 15, 20, 20)});
    // A change is not a request to redraw: only the root, which copies it to the screen, lists it.
    EXPECT_TRUE(Dirty(outer).empty());
    EXPECT_TRUE(Dirty(inner).empty());
    // The tile's pixels are the root's, in the root's row order.
    EXPECT_EQ(fixtures::PixelAt(root, 15, 15), 7);
    EXPECT_EQ(fixtures::PixelAt(root, 34, 34), 7);
    EXPECT_EQ(fixtures::PixelAt(root, 14, 15), 0);
    EXPECT_EQ(fixtures::PixelAt(root, 35, 34), 0);
}

TEST_F(DisplayTreeTest, DrawingOnTheRootMakesTheTilesBelowDirtyInTheirOwnCoordinates) {
    Bitmap stamp(Dim(20, 20), kPixelsOpaque);
    root.Draw(Point(0, 0), stamp, 1);
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(0, 0, 20, 20)});
    EXPECT_EQ(Dirty(outer), std::vector<Box>{Box(0, 0, 10, 10)});
    EXPECT_EQ(Dirty(inner), std::vector<Box>{Box(0, 0, 5, 5)});
}

TEST_F(DisplayTreeTest, InvalidationOperationsDifferInWhoseListsTheyReach) {
    inner.MarkChanged(Box(1, 1, 2, 2));
    EXPECT_TRUE(Dirty(inner).empty());
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(16, 16, 2, 2)});

    root.ClearDirtyBoxes();
    outer.Invalidate(Box(0, 0, 4, 4));
    EXPECT_EQ(Dirty(outer), std::vector<Box>{Box(0, 0, 4, 4)});
    EXPECT_TRUE(Dirty(inner).empty());
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(10, 10, 4, 4)});

    outer.InvalidateDeep(Box(0, 0, 8, 8));
    EXPECT_EQ(Dirty(outer), std::vector<Box>{Box(0, 0, 8, 8)});
    EXPECT_EQ(Dirty(inner), std::vector<Box>{Box(0, 0, 3, 3)});
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(10, 10, 8, 8)});

    // The root keeps its list for the screen; a root's InvalidateDeep reaches its children too.
    root.ClearDirtyBoxes();
    root.InvalidateDeep(Box(0, 0, 100, 80));
    EXPECT_EQ(Dirty(outer), std::vector<Box>{Box(0, 0, 50, 40)});
}

TEST_F(DisplayTreeTest, RedrawGoesToTheNewestChildFirstAndEmptiesTheLists) {
    Probe later(Box(70, 0, 10, 10), "later", &redraws);
    Attach(later, root);
    root.InvalidateDeep(Box(0, 0, 100, 80));
    root.Redraw();
    EXPECT_EQ(redraws, (std::vector<std::string>{"later", "outer", "inner"}));
    for (const Display* display : {static_cast<const Display*>(&root), static_cast<const Display*>(&outer),
                                   static_cast<const Display*>(&inner), static_cast<const Display*>(&later)})
        EXPECT_TRUE(display->DirtyBoxes().IsEmpty()) << display->Name();
}

TEST_F(DisplayTreeTest, ALaidOutTileFollowsItsMetricsAndALeavingTileLeavesTheLayout) {
    LayoutMetrics metrics;
    metrics.SetUnits(LayoutUnits::Pixels);
    metrics.x.relationship = metrics.y.relationship = LayoutRelationship::Absolute;
    metrics.width.relationship = metrics.height.relationship = LayoutRelationship::Absolute;
    metrics.x.value = 30;
    metrics.y.value = 20;
    metrics.width.value = 40;
    metrics.height.value = 10;
    root.SetTileMetrics(&outer, metrics);
    EXPECT_EQ(outer.GetBox(), Box(30, 20, 40, 10));
    LayoutMetrics kept;
    ASSERT_TRUE(root.GetTileMetrics(&outer, &kept));
    EXPECT_EQ(kept.x.value, 30);
    // The nested tile is laid out again inside the smaller box and cut at its edge.
    EXPECT_EQ(inner.GetBox(), Box(5, 5, 20, 5));
    outer.Fill(9);
    EXPECT_EQ(fixtures::PixelAt(root, 30, 20), 9);
    EXPECT_EQ(fixtures::PixelAt(root, 69, 29), 9);

    outer.Detach();
    EXPECT_FALSE(root.GetTileMetrics(&outer, &kept));
    EXPECT_TRUE(root.Tiles().IsEmpty());
    // Detached, the tiles have no pixels: drawing there draws nothing and reports nothing.
    root.ClearDirtyBoxes();
    EXPECT_EQ(inner.Fill(3), Box());
    EXPECT_EQ(outer.Fill(3), Box());
    EXPECT_TRUE(Dirty(root).empty());
    EXPECT_EQ(outer.GetTopDisplay(), nullptr);
    EXPECT_EQ(inner.GetTopDisplay(), nullptr);
}

TEST_F(DisplayTreeTest, AResizedRootLaysItsTilesOutAgainInItsNewPixels) {
    root.Resize(Dim(40, 30));
    // The new extent, as far as the old one reached.
    EXPECT_EQ(Dirty(root), std::vector<Box>{Box(0, 0, 40, 30)});
    EXPECT_EQ(outer.GetBox(), Box(10, 10, 30, 20));
    EXPECT_EQ(inner.GetBox(), Box(5, 5, 20, 15));
    inner.Fill(6);
    EXPECT_EQ(fixtures::WhereColour(root, 6), Point(15, 15));
    EXPECT_EQ(fixtures::PixelAt(root, 34, 29), 6);
}

TEST_F(DisplayTreeTest, ATileCannotBeAttachedInsideItself) {
    fixture.platform.ScriptMessageBox(IDNO);
    outer.AttachTo(&inner, LayoutMetrics());
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Tile attached inside itself  Abort?");
    EXPECT_EQ(outer.GetParent(), &root);
    EXPECT_TRUE(inner.Tiles().IsEmpty());
}

TEST_F(DisplayTreeTest, ADisplayGoingAwayDetachesItsTilesEvenOnesAddedWithoutAttaching) {
    Probe loose(Box(0, 0, 5, 5), "loose");
    {
        Root other(Dim(20, 20));
        Attach(inner, other);
        other.AddTile(&loose, LayoutMetrics());
    }
    EXPECT_EQ(inner.GetParent(), nullptr);
    EXPECT_EQ(inner.Fill(1), Box());
    EXPECT_TRUE(outer.Tiles().IsEmpty());
}

TEST_F(DisplayTreeTest, TheFirstChildUnderThePointerTakesTheEventAndTheOthersAreNotAsked) {
    Probe over(Box(10, 10, 50, 40), "over");  // attached second, right over `outer`
    Attach(over, root);
    over.EnableMouseEvent(kLeftButtonDown);
    root.EnableMouseEvent(kLeftButtonDown);

    // `outer` does not handle clicks, `over` is not asked, and the root handles it itself.
    EXPECT_EQ(root.DispatchMouseEvent(kLeftButtonDown, Point(40, 40)), 1);
    EXPECT_TRUE(over.events.empty());
    EXPECT_EQ(root.events, (std::vector<MouseEvent>{{kLeftButtonDown, Point(40, 40)}}));

    // The deepest display that wants it gets it, in its own coordinates; the root then is not told.
    root.events.clear();
    inner.EnableMouseEvent(kLeftButtonDown);
    EXPECT_EQ(root.DispatchMouseEvent(kLeftButtonDown, Point(20, 21)), 1);
    EXPECT_EQ(inner.events, (std::vector<MouseEvent>{{kLeftButtonDown, Point(5, 6)}}));
    EXPECT_TRUE(root.events.empty());

    // Nobody wants button ups.
    EXPECT_EQ(root.DispatchMouseEvent(kLeftButtonUp, Point(20, 21)), 0);

    // A tile that leaves its parent forgets its switches.
    inner.Detach();
    Attach(inner, outer);
    root.DispatchMouseEvent(kLeftButtonDown, Point(20, 21));
    EXPECT_EQ(inner.events.size(), 1u);
    EXPECT_EQ(root.events.size(), 1u);
}

TEST_F(DisplayTreeTest, ACaptureDeepInTheTreeGetsEveryEventInItsOwnCoordinates) {
    Probe deepest(Box(3, 3, 10, 10), "deepest");
    Attach(deepest, inner);
    deepest.EnableMouseEvent(kMouseMove);
    root.EnableMouseEvent(kMouseMove);
    deepest.CaptureMouse();
    EXPECT_EQ(root.GetCaptureHolder(), &deepest);
    EXPECT_EQ(outer.GetCaptureHolder(), &deepest);

    // Far outside its box, the point arrives moved by every tile between: (10, 10) + (5, 5) + (3, 3).
    EXPECT_EQ(root.DispatchMouseEvent(kMouseMove, Point(90, 70)), 1);
    EXPECT_EQ(deepest.events, (std::vector<MouseEvent>{{kMouseMove, Point(72, 52)}}));
    EXPECT_TRUE(root.events.empty());

    deepest.ReleaseMouse();
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    root.DispatchMouseEvent(kMouseMove, Point(90, 70));
    EXPECT_EQ(root.events, (std::vector<MouseEvent>{{kMouseMove, Point(90, 70)}}));
}

TEST_F(DisplayTreeTest, ATileLeavingWithTheCaptureTakesItAlong) {
    {
        Probe deepest(Box(3, 3, 10, 10), "deepest");
        Attach(deepest, inner);
        deepest.CaptureMouse();
    }
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    EXPECT_EQ(inner.GetCaptureHolder(), nullptr);
    root.EnableMouseEvent(kLeftButtonDown);
    EXPECT_EQ(root.DispatchMouseEvent(kLeftButtonDown, Point(90, 70)), 1);
}

TEST_F(DisplayTreeTest, MisusedCaptureShowsTheFailureBoxAndGoesOnWhenAsked) {
    fixture.platform.ScriptMessageBox(IDNO);
    fixture.platform.ScriptMessageBox(IDNO);
    inner.ReleaseMouse();
    inner.CaptureMouse();
    inner.CaptureMouse();
    const auto& boxes = fixture.platform.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Invalid attempt to release the mouse  Abort?");
    EXPECT_EQ(boxes[0].caption, "Failure in ..\\BASALT\\DISPLAY at line 287.");
    EXPECT_EQ(boxes[1].text, "Mouse has already been captured  Abort?");
    EXPECT_EQ(root.GetCaptureHolder(), &inner);
}

TEST_F(DisplayTreeTest, AnUnknownEventKindIsRefused) {
    fixture.platform.ScriptMessageBox(IDNO);
    root.EnableMouseEvent(kMouseMove);
    EXPECT_EQ(root.DispatchMouseEvent(7, Point(1, 1)), 0);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Mouse event of unknown kind 7  Abort?");
    EXPECT_TRUE(root.events.empty());
}

TEST_F(DisplayTreeTest, TheTileUnderARestingPointerGetsEnterHoverAndLeave) {
    AddTimerCallback(&fixture.app, &Application::HoverTickCallback, 2);
    for (Display* display : {static_cast<Display*>(&root), static_cast<Display*>(&inner)}) {
        display->EnableMouseEvent(kMouseHover);
        display->EnableMouseEvent(kMouseEnter);
        display->EnableMouseEvent(kMouseLeave);
    }
    // `inner` does not handle moves, yet it becomes the hover target, not its parents.
    EXPECT_EQ(root.DispatchMouseEvent(kMouseMove, Point(20, 21)), 0);
    EXPECT_EQ(fixture.app.HoverTarget(), &inner);
    EXPECT_EQ(inner.events, (std::vector<MouseEvent>{{kMouseEnter, Point(5, 6)}}));

    // Two ticks of the twice-a-second hover clock.
    fixture.platform.RunFor(900);
    EXPECT_EQ(inner.events.size(), 1u);
    fixture.platform.RunFor(200);
    EXPECT_EQ(inner.events,
              (std::vector<MouseEvent>{{kMouseEnter, Point(5, 6)}, {kMouseHover, Point(5, 6)}}));

    root.DispatchMouseEvent(kMouseMove, Point(90, 70));
    EXPECT_EQ(inner.events.back(), (MouseEvent{kMouseLeave, Point(90, 70)}));
    EXPECT_EQ(root.events, (std::vector<MouseEvent>{{kMouseEnter, Point(90, 70)}}));

    // A hover target that goes away is forgotten, and the hover clock finds nobody to tell.
    {
        Probe resting(Box(70, 60, 10, 10), "resting");
        Attach(resting, root);
        root.DispatchMouseEvent(kMouseMove, Point(75, 65));
        EXPECT_EQ(fixture.app.HoverTarget(), &resting);
    }
    EXPECT_EQ(fixture.app.HoverTarget(), nullptr);
    fixture.platform.RunFor(1100);
    RemoveTimerCallback(&fixture.app, &Application::HoverTickCallback);
}

TEST_F(DisplayTreeTest, ARightClickFindsTheDeepestTileWithAPopupMenuOrTheDisplayItself) {
    alignas(8) static char menuStandIn = 0;
    EXPECT_EQ(root.FindPopupTarget(Point(20, 21)), &root);
    EXPECT_EQ(root.rightClicks, std::vector<Point>{Point(20, 21)});

    root.rightClicks.clear();
    outer.popup = reinterpret_cast<Menu*>(&menuStandIn);
    EXPECT_EQ(root.FindPopupTarget(Point(20, 21)), &outer);
    EXPECT_EQ(outer.rightClicks.back(), Point(10, 11));
    EXPECT_TRUE(root.rightClicks.empty());
}

}  // namespace
