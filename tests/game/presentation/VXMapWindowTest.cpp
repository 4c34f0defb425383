// Map windows on the test battlefield: a new window's view items, the zoom commands' check marks and the
// landscape that takes the tile, the overview items, reversal onto the other layer keeping the centre hex,
// whether a combat fits, cursors, and the layer's pointing: one flyby per hex, clicks, the developer's
// pointing kept out of battles, and the end of a battle with a window that uses the units' picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/MainWindow.h"
#include "framework/display/Tessel.h"
#include "framework/display/Viewport.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/PointedIsometricHexLandscape.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXSprite.h"
#include "game/presentation/VXViewport.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/backend.h"
#include "platform/display/cursors.h"
#include "platform/display/gdi.h"
#include "platform/display/gdidetail.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/presentation/MapViewFixture.h"

namespace {

using Lines = std::vector<std::string>;

class VXMapWindowTest : public ::testing::Test {
  protected:
    VXMapWindowTest() { recorder.AttachToBus(&field.root); }
    ~VXMapWindowTest() override {
        // Key states and the developer's pointing are static and outlive the fixture. They are
        // reset here and not in the tests, so that a test ended early by a failed ASSERT leaves
        // nothing behind for the next one.
        for (int key : {int{VK_CONTROL}, int{VK_SHIFT}, int{'J'}}) platform::SetKeyDown(key, false);
        VXPhysicalLayer::SetDebugPointing(false);
        recorder.DetachFromBus();
    }

    // The menu lines since the last call.
    Lines Taken() {
        // Menu lines can depend on window messages still in the queue, so those are dispatched
        // before the log is taken.
        field.fixture.platform.DispatchPending();
        Lines lines;
        lines.swap(field.log.lines);
        return lines;
    }
    // Returns the values of every trace line with this id since the test began. Unlike Taken it
    // does not empty the trace, so a second call repeats the earlier values. The slash in the
    // prefix keeps id 12 from matching 123: for id 12, "root 12/1=405" gives "405".
    Lines Heard(MessageId id) {
        field.fixture.platform.DispatchPending();
        Lines heard;
        const std::string prefix = "root " + std::to_string(id) + "/";
        for (const std::string& line : trace)
            if (line.rfind(prefix, 0) == 0) heard.push_back(line.substr(line.find('=') + 1));
        return heard;
    }
    // A point of the hex's block at the zoom, in that zoom's pixels.
    PointInfo PointOf(int16_t hex, int16_t zoom) {
        // The location has a height as well, which is dropped. The point carries its zoom with it,
        // so it need not be the zoom the window shows.
        const Point3D at = field.primary.GetLandscape(zoom)->GetRegionLocation(hex);
        return PointInfo(Point(at.x, at.y), zoom);
    }

    fixtures::Battlefield field;
    fixtures::Trace trace;
    fixtures::Recorder recorder{"root", &trace, {REGION_SELECTED, REGION_FLYBY, msg::CenterOnRegion.Id()}};
};

TEST_F(VXMapWindowTest, ANewWindowOpensAtHalfSizeOnThePrimaryLayerAndEnablesItsViewItems) {
    VXMapWindow& window = field.Open();
    EXPECT_TRUE(window.IsActive());
    EXPECT_EQ(1, window.ViewFlags());
    EXPECT_TRUE(window.IsOverviewShown());
    EXPECT_EQ(0, VXPhysicalLayer::ViewedLayerNumber());
    // The layer and the tile hand out different pointer types for the landscape. The cast brings
    // both to Landscape*, so that the same object compares equal.
    EXPECT_EQ(dynamic_cast<Landscape*>(field.primary.GetLandscape(1)), window.GetTile()->GetLandscape());
    // The window shows the battlefield at once: its middle holds what the landscape drew there.
    const auto middle = [](const Bitmap& image) {
        // Rows are a stride apart, not a width, since a row may be padded. For an image 100 wide
        // and 50 high with a stride of 104, the middle is at 25 * 104 + 50 = 2650.
        return image.GetPixels()[image.GetHeight() / 2 * image.GetStride() + image.GetWidth() / 2];
    };
    EXPECT_EQ(middle(*window.GetTile()->GetOffscreenImage()), middle(window));
    // Two blank images would also agree, so the pixel must be something that was drawn.
    EXPECT_NE(0, middle(window));
    // Eleven items are enabled first, then the three zoom marks are set for half size, and last
    // comes command 251, which shows the overview and so enables 250 and disables 251. The test of
    // activating another window relies on the marks starting at index 11.
    EXPECT_EQ(Lines({"enable 251", "enable 250", "enable 223", "enable 218", "enable 217", "enable 216",
                     "enable 107", "enable 106", "enable 104", "enable 257", "enable 258", "uncheck 218",
                     "check 217", "uncheck 216", "command 251", "enable 250", "disable 251"}),
              Taken());
}

// The commands in before are given first and their menu lines thrown away. The flags are the view
// flags expected afterwards; with the view not reversed they equal the zoom number, so the test
// also uses them to pick the landscape.
struct ZoomCase {
    std::vector<int16_t> before;
    int16_t command;
    Lines checks;
    int32_t flags;
};

class ZoomCommandTest : public VXMapWindowTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomCommandTest, SendsItsCheckMarksAndHandsTheTileToTheLandscapeOfItsZoom) {
    const ZoomCase& c = GetParam();
    VXMapWindow& window = field.Open();
    for (int16_t command : c.before) window.OnCommand(command, 0);
    Taken();
    window.OnCommand(c.command, 0);
    EXPECT_EQ(c.checks, Taken());
    EXPECT_EQ(c.flags, window.ViewFlags());
    EXPECT_EQ(dynamic_cast<Landscape*>(field.primary.GetLandscape(static_cast<int16_t>(c.flags))),
              window.GetTile()->GetLandscape());
    EXPECT_EQ(c.flags, window.GetTile()->GetZoom());
}

// The menu commands send the marks in the order 218, 217, 216, whichever of them is checked. Zoom
// 2 is quarter size, 1 is half size and 0 is full size.
const Lines kOutChecks = {"uncheck 218", "uncheck 217", "check 216"};
const Lines kNormalChecks = {"uncheck 218", "check 217", "uncheck 216"};
const Lines kInChecks = {"check 218", "uncheck 217", "uncheck 216"};

// Some cases repeat the zoom the window already has, such as 216 after 216. The marks are sent
// again all the same, and the zoom stays.
INSTANTIATE_TEST_SUITE_P(
    Commands, ZoomCommandTest,
    ::testing::Values(ZoomCase{{}, 216, kOutChecks, 2}, ZoomCase{{216}, 216, kOutChecks, 2},
                      ZoomCase{{216}, 217, kNormalChecks, 1}, ZoomCase{{}, 217, kNormalChecks, 1},
                      ZoomCase{{}, 218, kInChecks, 0}, ZoomCase{{218}, 218, kInChecks, 0},
                      ZoomCase{{216}, 218, kInChecks, 0}),
    [](const ::testing::TestParamInfo<ZoomCase>& info) {
        // Builds names such as "New216" for a fresh window and "216Then217" for a command that
        // follows another. GoogleTest needs them unique within the suite and made of letters and
        // digits.
        std::string name;
        for (int16_t command : info.param.before) name += std::to_string(command) + "Then";
        return (name.empty() ? "New" : name) + std::to_string(info.param.command);
    });

// The rules engine's zooms: what a window at a zoom does on the request and on the one that ends it.
struct RequestCase {
    const char* name;
    std::vector<int16_t> before;
    // Chooses the pair of requests: true for the combat's zoom in and its end, false for the
    // rout's zoom out and its end. The values during and after are the view flags expected between
    // the two requests and once the second is done.
    bool combat;
    int32_t during;
    int32_t after;
};

class ZoomRequestTest : public VXMapWindowTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(ZoomRequestTest, ZoomsOnlyWhenItHasToAndComesBackToTheZoomItHad) {
    const RequestCase& c = GetParam();
    VXMapWindow& window = field.Open();
    for (int16_t command : c.before) window.OnCommand(command, 0);
    if (c.combat) {
        field.primary.CombatCenterOnRegion(405);
    } else {
        field.sender.Query(msg::ZoomOutForRout);
    }
    EXPECT_EQ(c.during, window.ViewFlags());
    if (c.combat) {
        field.sender.Query(msg::ZoomOutAfterCombat);
    } else {
        field.sender.Query(msg::ZoomInAfterRout);
    }
    EXPECT_EQ(c.after, window.ViewFlags());
    // Both notes of a zoom made on request must be cleared by the end, or a later request would
    // start from a stale one.
    EXPECT_EQ(0, window.ZoomedInForCombat());
    EXPECT_EQ(0, window.ZoomedOutForRout());
}

// A combat goes to full size and a rout to quarter size. From quarter size a combat runs 2, 0, 2,
// while a rout finds the window at 2 already and must leave it there at the end too, not zoom in.
INSTANTIATE_TEST_SUITE_P(Requests, ZoomRequestTest,
                         ::testing::Values(RequestCase{"CombatAtQuarterSize", {216}, true, 0, 2},
                                           RequestCase{"CombatAtHalfSize", {}, true, 0, 1},
                                           RequestCase{"CombatAtFullSize", {218}, true, 0, 0},
                                           RequestCase{"RoutAtHalfSize", {}, false, 2, 1},
                                           RequestCase{"RoutAtFullSize", {218}, false, 2, 0},
                                           RequestCase{"RoutAtQuarterSize", {216}, false, 2, 2}),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST_F(VXMapWindowTest, ZoomingInForACombatChecksZoomInAndCentresOnTheHex) {
    VXMapWindow& window = field.Open();
    window.OnCommand(VXMapWindow::kZoomOut, 0);
    Taken();
    field.primary.CombatCenterOnRegion(405);
    // The order here is 216, 217, 218, the reverse of what the menu commands send, so kInChecks
    // does not fit.
    EXPECT_EQ(Lines({"uncheck 216", "uncheck 217", "check 218"}), Taken());
    const VXLandscapeTile& tile = *window.GetTile();
    const Point centre(static_cast<int16_t>(tile.GetOrigin().x + tile.GetWidth() / 2),
                       static_cast<int16_t>(tile.GetOrigin().y + tile.GetHeight() / 2));
    const Point3D hex = field.primary.GetLandscape(0)->GetRegionLocation(405);
    // The tolerance is the step by which the arrow keys scroll at full size, 65 across and 32
    // down. The centre has to be that near and need not be exact.
    EXPECT_LE(std::abs(centre.x - hex.x), 65) << "within a unit of the hex's place";
    EXPECT_LE(std::abs(centre.y - hex.y), 32);
}

TEST_F(VXMapWindowTest, ASavedWindowComesBackAtItsZoomWithItsOverviewAndCentre) {
    VXMapWindow& window = field.Open();
    window.OnCommand(VXMapWindow::kZoomIn, 0);
    window.OnCommand(VXMapWindow::kHideOverview, 0);
    // Moves the view to a chosen point, so that the saved centre is not merely the one a new
    // window starts with.
    window.GetTile()->CenterOnPoint(Point(700, 300));
    const MapWindowState state = window.GetState();
    EXPECT_EQ(0, state.viewFlags);
    EXPECT_EQ(0, state.overviewShown);
    SuperString bytes;
    StreamForm<MapWindowState>::Write(bytes, state);
    // The stream holds four shorts in this order: the view flags, the overview, then the centre's
    // x and y. Any change of order or width fails here, as it would make states already written
    // unreadable.
    EXPECT_EQ(fixtures::FieldBytes().Short(0).Short(0).Short(state.centreX).Short(state.centreY).Bytes(),
              bytes.Bytes());
    MapWindowState read;
    StreamForm<MapWindowState>::Read(bytes, read);
    ASSERT_EQ(state, read);

    auto* restored = new VXMapWindow(read, nullptr, Dim(0, 0),
                                     Dim(fixtures::Battlefield::kRows, fixtures::Battlefield::kColumns), 5);
    field.primary.AddViewport(new VXViewport(restored, "VX Map Viewport"));
    // The window finds its viewport through the bus it is on, so the viewport has to be built
    // around it first.
    restored->SetViewport(dynamic_cast<VXViewport*>(restored->GetBus()));
    dynamic_cast<MainWindow&>(field.frame).AddChild(restored);
    restored->Maximize();
    field.fixture.platform.DispatchPending();
    // The centre depends on the size of the tile, so it is restored only after the window has been
    // maximized and the pending messages dispatched. An earlier call would work with a size that
    // is still to change.
    restored->RestoreCentre(read);
    EXPECT_EQ(0, restored->ViewFlags());
    EXPECT_FALSE(restored->IsOverviewShown());
    EXPECT_EQ(dynamic_cast<Landscape*>(field.primary.GetLandscape(0)), restored->GetTile()->GetLandscape());
    EXPECT_EQ(state, restored->GetState());
}

TEST_F(VXMapWindowTest, TheOverviewCommandsSwapWhichOfTheTwoItemsIsEnabled) {
    VXMapWindow& window = field.Open();
    Taken();
    window.OnCommand(VXMapWindow::kHideOverview, 0);
    EXPECT_FALSE(window.IsOverviewShown());
    EXPECT_EQ(Lines({"enable 251", "disable 250"}), Taken());
    window.OnCommand(VXMapWindow::kShowOverview, 0);
    EXPECT_TRUE(window.IsOverviewShown());
    EXPECT_EQ(Lines({"enable 250", "disable 251"}), Taken());
}

TEST_F(VXMapWindowTest, ReversingMovesTheViewportToLayerFourAndCentresOnTheHexThatWasInTheCentre) {
    VXMapWindow& window = field.Open();
    const LandscapeTile& tile = *window.GetTile();
    const Point centre(static_cast<int16_t>(tile.GetOrigin().x + tile.GetWidth() / 2),
                       static_cast<int16_t>(tile.GetOrigin().y + tile.GetHeight() / 2));
    // The hex has to be found before the reversal, because the command puts the other layer's
    // landscape into the same tile and the old centre point would then mean another place.
    const int16_t hex =
        dynamic_cast<PointedIsometricHexLandscape*>(field.primary.GetLandscape(1))->FindRegion(centre);
    ASSERT_NE(-1, hex);
    window.OnCommand(VXMapWindow::kReverseView, 0);
    // Reversal is a flag of its own beside the zoom number, so half size stays half size in the
    // reversed view.
    EXPECT_EQ(1 | VXMapWindow::kReversed, window.ViewFlags());
    EXPECT_TRUE(field.primary.Viewports().IsEmpty());
    ASSERT_EQ(1, field.reversedView.Viewports().Count());
    for (Viewport* viewport : field.reversedView.Viewports()) EXPECT_EQ(&window, viewport->GetWindow());
    EXPECT_EQ(4, VXPhysicalLayer::ViewedLayerNumber());
    EXPECT_EQ(dynamic_cast<Landscape*>(field.reversedView.GetLandscape(1)), tile.GetLandscape());
    // Hexes have the same number in both layers, so the number found in the primary landscape is
    // the one the reversed layer is asked to centre on.
    EXPECT_EQ(Lines({std::to_string(hex)}), Heard(msg::CenterOnRegion.Id()));
    // Back again: the viewport returns to the primary layer.
    window.OnCommand(VXMapWindow::kReverseView, 0);
    EXPECT_EQ(1, window.ViewFlags());
    EXPECT_TRUE(field.reversedView.Viewports().IsEmpty());
    EXPECT_EQ(0, VXPhysicalLayer::ViewedLayerNumber());
}

// The reversed view builds no block for the foot of an even column (hex 211 here), a hex of the battle: a
// figure that falls there, one that walks there from the other view and an arrow that starts there are drawn
// where the hex lies, half off the landscape's right edge beside the hex above it, not at its top-left
// corner.
TEST_F(VXMapWindowTest, FiguresAndArrowsOnAHexTheReversedViewLeavesOutStandWhereItLies) {
    auto* landscape = dynamic_cast<VXLandscape*>(field.reversedView.GetLandscape(0));
    ASSERT_NE(landscape, nullptr);
    // The case under test needs a hex without a block. If the landscape ever built one for 211,
    // the checks below would pass without proving anything.
    ASSERT_EQ(landscape->BlockAt(landscape->RegionToBlock(211)), nullptr);
    const Point3D above = landscape->GetRegionLocation(210), higher = landscape->GetRegionLocation(209);
    const Point3D at = landscape->GetRegionLocation(211);
    // The place is worked out from the two hexes above: x goes on by the same step and y stays
    // that of 210. With 209 at x 100 and 210 at x 165, hex 211 would lie at 2 * 165 - 100 = 230.
    EXPECT_EQ(at, Point3D(static_cast<int16_t>(2 * above.x - higher.x), above.y, above.z));
    VXSprite fallen(211, Point3D(10, -20, 0), FrameInfo("Standing", 0), -1, nullptr, 1, nullptr, nullptr,
                    nullptr, 1);
    // Differs from the fallen figure in its last argument, 0 in place of 1, and gets to the
    // reversed view by the move below. Both must end in the same spot.
    VXSprite walker(211, Point3D(10, -20, 0), FrameInfo("Standing", 0), -1, nullptr, 1, nullptr, nullptr,
                    nullptr, 0);
    walker.MoveToReversedLayer();
    for (int16_t zoom = 0; zoom < 3; ++zoom) {
        const Point3D hex = field.reversedView.GetLandscape(zoom)->GetRegionLocation(211);
        // The figure's offset shrinks with the zoom by a shift: 10 becomes 10, 5 and 2, and 20
        // becomes 20, 10 and 5. The hex's own location comes from the landscape of that zoom and
        // is not shifted.
        const Point expected(static_cast<int16_t>(hex.x + (10 >> zoom)),
                             static_cast<int16_t>(hex.y - (20 >> zoom)));
        EXPECT_EQ(fallen.GetZoomPosition(zoom), expected) << zoom;
        EXPECT_EQ(walker.GetZoomPosition(zoom), expected) << zoom;
    }
    landscape->AddBattleArrow(BattleArrowStruct(211, 210, DIRECTION_NORTH));
    ASSERT_EQ(landscape->BattleArrows().Count(), 1);
    const auto* arrow = dynamic_cast<const VXSprite*>(landscape->BattleArrows().begin().operator*().arrow);
    ASSERT_NE(arrow, nullptr);
    // The arrow from 211 to 210 stands 32 below the place worked out for 211, so it too uses that
    // place and not a missing block's.
    EXPECT_EQ(arrow->GetZoomPosition(0), Point(at.x, static_cast<int16_t>(at.y + 32)));
    landscape->RemoveAllBattleArrows();
}

TEST_F(VXMapWindowTest, ACombatFitsWhenTheFullSizeExtentOfItsCornersFitsTheView) {
    field.Open();
    // The query gives back an optional. The fallback of -1 keeps a query that nobody answered
    // apart from the answer 0, which means that the combat does not fit.
    EXPECT_EQ(1, field.sender.Query(msg::WillCombatFit, WillCombatFitStruct(405, 405, 405, 405)).value_or(-1))
        << "a combat in one hex always fits";
    EXPECT_EQ(1,
              field.sender.Query(msg::WillCombatFit, WillCombatFitStruct(404, 403, 504, 503)).value_or(-1));
    // These are the corner hexes of the map. The last two digits run from 00 to 11 down a column
    // and the hundreds from 0 to 9 across.
    EXPECT_EQ(0, field.sender.Query(msg::WillCombatFit, WillCombatFitStruct(11, 0, 911, 900)).value_or(-1))
        << "the whole map is wider than the view at full size";
}

TEST_F(VXMapWindowTest, ReversingMovesTheTickRatesWithTheView) {
    field.primary.ActivateObject(7);
    field.reversedView.ActivateObject(7);
    EXPECT_EQ(VXPhysicalLayer::kUnviewedTicksPerSecond, field.primary.TicksPerSecond());
    // Opening a window on the primary layer makes it the viewed one, which is what raises its rate
    // from the unviewed one.
    VXMapWindow& window = field.Open();
    EXPECT_EQ(VXPhysicalLayer::kViewedTicksPerSecond, field.primary.TicksPerSecond());
    EXPECT_EQ(VXPhysicalLayer::kUnviewedTicksPerSecond, field.reversedView.TicksPerSecond());
    window.OnCommand(VXMapWindow::kReverseView, 0);
    EXPECT_EQ(VXPhysicalLayer::kUnviewedTicksPerSecond, field.primary.TicksPerSecond());
    EXPECT_EQ(VXPhysicalLayer::kViewedTicksPerSecond, field.reversedView.TicksPerSecond());
    // A change for a window no layer holds changes nothing.
    fixtures::RootWindow stranger(Dim(8, 8));
    // The request names layer 4, which is viewed already, but a window that is in neither layer's
    // viewports. Both lists and the viewed layer must come out as they were.
    field.sender.Query(msg::ChangeViewport, ViewportInfo{&stranger, nullptr, 4, 0});
    EXPECT_EQ(1, field.reversedView.Viewports().Count());
    EXPECT_TRUE(field.primary.Viewports().IsEmpty());
    EXPECT_EQ(4, VXPhysicalLayer::ViewedLayerNumber());
}

TEST_F(VXMapWindowTest, ActivatingAnotherWindowShowsItsZoomInTheSharedMenu) {
    VXMapWindow& first = field.Open();
    first.OnCommand(VXMapWindow::kZoomOut, 0);
    VXMapWindow& second = field.Open();
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(first.GetMenu(), second.GetMenu());
    EXPECT_EQ(VXMapWindow::SharedMenu(), field.sender.Query(msg::GetActiveChildMenu).value_or(nullptr));
    Taken();
    // The menu is shared, so after the second window opened it shows that window's half size.
    // Activating the first must set the marks back to quarter size.
    field.frame.ActivateChild(first.GetHwnd());
    const Lines lines = Taken();
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(Lines({"uncheck 218", "uncheck 217", "check 216"}),
              Lines(lines.begin() + 11, lines.begin() + 14));
    EXPECT_TRUE(first.IsActive());
}

TEST_F(VXMapWindowTest, TheHexGridSwitchesChangeTheMenusOnceEach) {
    field.Open();
    Taken();
    field.sender.Post(msg::ToggleHexGridOn);
    // The second post finds the grid shown already and must add nothing: two layers with two lines
    // each make four, not eight.
    field.sender.Post(msg::ToggleHexGridOn);
    // Both layers switch, each telling the menus.
    EXPECT_EQ(Lines({"enable 258", "disable 257", "enable 258", "disable 257"}), Taken());
    EXPECT_EQ(1, field.primary.HexGridShown());
    EXPECT_EQ(1, field.reversedView.HexGridShown());
    field.sender.Post(msg::ToggleHexGridOff);
    field.sender.Post(msg::ToggleHexGridOff);
    EXPECT_EQ(Lines({"enable 257", "disable 258", "enable 257", "disable 258"}), Taken());
    EXPECT_EQ(0, field.primary.HexGridShown());
}

TEST_F(VXMapWindowTest, ThePalettesAnimatedEntriesReachTheBackBufferAtEachPaint) {
    VXMapWindow& window = field.Open();
    // Reads the colour table afresh at each call, so that what is compared is the buffer after the
    // paint.
    const auto colours = [&window] {
        return platform::gdi::Find<platform::gdi::Bitmap>(window.GetBackBuffer(), OBJ_BITMAP)->colours;
    };
    // The palette cycle reserves its entries and turns them as the animator does.
    field.palette.ReserveForAnimation(241, 242);
    // AnimatePalette changes only entries that were reserved, so 241 and 242 are reserved above
    // before it is called.
    const PALETTEENTRY cycled[2] = {{10, 20, 30, PC_RESERVED}, {40, 50, 60, PC_RESERVED}};
    AnimatePalette(field.palette.Handle(), 241, 2, cycled);
    // The back buffer has a colour table of its own, which AnimatePalette does not touch. The
    // paint has to carry the new colours over: entry 241 becomes 10, 20, 30 and entry 242 becomes
    // 40, 50, 60.
    window.Paint();
    for (int k = 0; k < 2; ++k) {
        const RGBQUAD colour = colours()[241 + k];
        EXPECT_EQ(cycled[k].peRed, colour.rgbRed);
        EXPECT_EQ(cycled[k].peGreen, colour.rgbGreen);
        EXPECT_EQ(cycled[k].peBlue, colour.rgbBlue);
        // The palette's reserved flag must not come along with the colours.
        EXPECT_EQ(0, colour.rgbReserved);
    }
    field.palette.ReleaseAnimation(241, 242);
}

TEST_F(VXMapWindowTest, AnAnimatedCursorIsTheEightBitFileFromTheDataFolderUntilTheArrowReplacesIt) {
    VXMapWindow& window = field.Open();
    // The build makes every cursor in both forms; this display takes the 8-bit one.
    ASSERT_TRUE(std::filesystem::exists(field.folder + "sword8.ani"));
    window.OnChangeCursor("sword.ani");
    // The handle is kept so that its destruction can be checked after the window has let it go.
    const HCURSOR sword = window.GetCursor();
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), sword);
    EXPECT_NE(nullptr, platform::CursorImageOf(sword)) << "the display has 8 bits a pixel: sword8.ani";
    // This name stands for the system's arrow and not for a file. LoadCursor gives the same shared
    // handle each time, so comparing handles is enough.
    window.OnChangeCursor("ArrowCursor");
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), window.GetCursor());
    EXPECT_EQ(nullptr, platform::CursorImageOf(sword)) << "the file's cursor was destroyed";
}

TEST_F(VXMapWindowTest, TheArrowKeysScrollTheViewAUnitAtATime) {
    VXMapWindow& window = field.Open();
    window.OnCommand(VXMapWindow::kZoomIn, 0);
    const VXLandscapeTile& tile = *window.GetTile();
    const Point start = tile.GetOrigin();
    SendMessage(window.GetHwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(window.GetHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    // One step is 65 across and 32 down. The keys are sent straight to the window procedure, so
    // the origin has moved without a dispatch.
    EXPECT_EQ(Point(static_cast<int16_t>(start.x + 65), static_cast<int16_t>(start.y + 32)),
              tile.GetOrigin());
    SendMessage(window.GetHwnd(), WM_KEYDOWN, VK_LEFT, 0);
    SendMessage(window.GetHwnd(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(start, tile.GetOrigin());
}

TEST_F(VXMapWindowTest, ACursorFileThatCannotBeLoadedLeavesTheArrow) {
    VXMapWindow& window = field.Open();
    // The build's cursors load; a file that is not there leaves the arrow.
    window.OnChangeCursor("sword.ani");
    EXPECT_NE(window.GetCursor(), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), window.GetCursor());
    // The sword is still set at this point, so a failed load has to put the arrow in its place and
    // not keep the earlier cursor.
    window.OnChangeCursor("nosuch.ani");
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), window.GetCursor());
    window.OnChangeCursor("ArrowCursor");
    EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), window.GetCursor());
}

TEST_F(VXMapWindowTest, TwoHoversOverOneHexGiveOneFlybyAndAClickSelectsTheHex) {
    field.Open();
    field.pointer.Post(msg::VXPointFlyby, PointOf(405, 1));
    field.pointer.Post(msg::VXPointFlyby, PointOf(405, 1));
    // This point is in full-size pixels while the window is at half size. The layer must look it
    // up at the zoom the point carries.
    field.pointer.Post(msg::VXPointFlyby, PointOf(304, 0));
    EXPECT_EQ(Lines({"405", "304"}), Heard(REGION_FLYBY));
    field.pointer.Post(msg::VXPointSelected, PointOf(304, 0));
    EXPECT_EQ(Lines({"304"}), Heard(REGION_SELECTED));
}

TEST_F(VXMapWindowTest, AClickOnAFigureSelectsItsHexWhateverTheGroundBelowAndAPassiveOneLetsTheClickThrough) {
    field.Open();
    Tessel<Bitmap> normal("Leader"), half("Leader (Half size)"), quarter("Leader (Quarter size)");
    // A leader of hex 405 standing two rows up, over another hex's ground.
    VXSprite leader(405, Point3D(0, -100, 0), FrameInfo("Standing", 0), 1, nullptr, 1, &normal, &half,
                    &quarter, 0);
    field.primary.AddSprite(&leader);
    const Box box = leader.GetBoxAtZoom(0);
    ASSERT_FALSE(box.IsEmpty());
    // A point of the figure itself: its box holds transparent pixels too.
    PointInfo at(Point(box.x, box.y), 0);
    // Looks for an opaque point row by row, from a quarter of the way down the box, and both loops
    // stop at the first one found. The rows can run past the foot of the box; the ASSERT below
    // ends the test if no point was found.
    for (int16_t dy = 0; dy < box.height && !leader.ContainsAtZoom(at.point, 0); ++dy)
        for (int16_t dx = 0; dx < box.width && !leader.ContainsAtZoom(at.point, 0); ++dx)
            at.point =
                Point(static_cast<int16_t>(box.x + dx), static_cast<int16_t>(box.y + box.height / 4 + dy));
    ASSERT_TRUE(leader.ContainsAtZoom(at.point, 0));
    const int16_t ground =
        dynamic_cast<PointedIsometricHexLandscape*>(field.primary.GetLandscape(0))->FindRegion(at.point);
    // Were the ground hex 405 as well, the two clicks would give the same answer and could not be
    // told apart.
    ASSERT_NE(405, ground);
    EXPECT_EQ(&leader, field.primary.SpriteAtPoint(at));
    field.pointer.Post(msg::VXPointSelected, at);
    leader.SetPassive(1);
    field.pointer.Post(msg::VXPointSelected, at);
    EXPECT_EQ(Lines({"405", std::to_string(ground)}), Heard(REGION_SELECTED));
    // The sprite is on the stack and the layer holds only its address, so it must be taken out
    // before the test returns.
    field.primary.RemoveSprite(&leader);
}

// A figure for the developer's horses: it notes the commands queued on it.
class NotedHorse : public PhysicalObject {
  public:
    explicit NotedHorse(int16_t hex) : PhysicalObject("", hex, 0) {}
    // Stands in for the layer's way of making figures and notes the image set and hex of each one,
    // as in "Horse A 304". It is static because it is handed over as a plain function pointer, so
    // the list it fills is static too and has to be cleared by the test.
    static PhysicalObject* Make(const std::string& imageSet, int16_t hex) {
        made.push_back(imageSet + " " + std::to_string(hex));
        return new NotedHorse(hex);
    }
    inline static Lines made;
};

TEST_F(VXMapWindowTest, ACtrlOrShiftClickIsAPlainClickUnlessTheDevelopersPointingIsOn) {
    field.Open();
    NotedHorse::made.clear();
    platform::SetKeyDown(VK_CONTROL, true);
    platform::SetKeyDown('J', true);
    field.pointer.Post(msg::VXPointSelected, PointOf(304, 0));
    platform::SetKeyDown(VK_CONTROL, false);
    platform::SetKeyDown(VK_SHIFT, true);
    field.pointer.Post(msg::VXPointSelected, PointOf(405, 0));
    // With the developer's pointing off, both clicks select their hexes and no figure is made,
    // although the keys are down.
    EXPECT_EQ(Lines({"304", "405"}), Heard(REGION_SELECTED));
    EXPECT_TRUE(NotedHorse::made.empty());

    VXPhysicalLayer::SetDebugPointing(true, &NotedHorse::Make);
    platform::SetKeyDown(VK_SHIFT, false);
    // J has been down since the first click, so this click comes with Ctrl and J together and
    // makes four figures on hex 304.
    platform::SetKeyDown(VK_CONTROL, true);
    field.pointer.Post(msg::VXPointSelected, PointOf(304, 0));
    // Heard returns everything since the start of the test, so an unchanged list means that this
    // click added no selection.
    EXPECT_EQ(Lines({"304", "405"}), Heard(REGION_SELECTED)) << "the developer's click selects nothing";
    EXPECT_EQ(Lines(4, "Horse A 304"), NotedHorse::made);
    EXPECT_EQ(4, field.primary.Objects().Count());
}

// A window that holds the layer's picture of the units, as an overview map does, and reads it as it goes.
struct PictureWindow : fixtures::RootWindow, ChildWindow {
    PictureWindow() : RootWindow(Dim(8, 8)) {}
    // Reads the picture while the window is being destroyed. If the layer deleted the picture
    // before the viewports, this would read freed memory, which a memory checker reports.
    ~PictureWindow() override {
        if (units != nullptr) seen = units->GetPixels()[0];
    }
    Bitmap* units = nullptr;
    uint8_t seen = 0;
};

TEST_F(VXMapWindowTest, TheEndOfABattleDeletesTheViewportsBeforeThePictureTheirWindowsUse) {
    auto* window = new PictureWindow;
    field.primary.AddViewport(new Viewport(window, "units"));
    window->units = field.primary.GetUnitBitmap(Dim(40, 30));
    // The destructor skips the read when there is no picture, so without one the test would prove
    // nothing about the order.
    ASSERT_NE(nullptr, window->units);
    field.primary.CloseGame();
    EXPECT_TRUE(field.primary.Viewports().IsEmpty());
}

}  // namespace
