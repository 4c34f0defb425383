// The layers' map windows in a saved game's header: each layer's list, its windows made again at their
// places, zooms, overviews and centres on the layer they showed, and a damaged list refused whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/SuperString.h"
#include "game/presentation/VXMapWindow.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/win32/windows.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/presentation/MapViewFixture.h"

namespace {

// Saves map windows to a byte stream, makes them again from it, and checks that nothing is lost or
// half read. The fixture holds a battlefield with two layers, and Windows turns a layer's
// viewports into lines of text so that two states compare as vectors. The round trip takes those
// lines, writes both layers to one stream, closes the windows, reads the layers back in the order
// they were written and compares the lines again. The second test builds lists by hand, with one
// wrong value in each, and expects a failed stream and an empty layer.
class LayerWindowsTest : public ::testing::Test {
  protected:
    // Every window of a layer: its placement's rectangle and show state, and its record.
    std::vector<std::string> Windows(const VXPhysicalLayer& layer) {
        std::vector<std::string> lines;
        for (Viewport* viewport : layer.Viewports()) {
            auto* window = dynamic_cast<VXMapWindow*>(viewport->GetWindow());
            WINDOWPLACEMENT placement{};
            placement.length = sizeof placement;
            GetWindowPlacement(window->GetHwnd(), &placement);
            const MapWindowState state = window->GetState();
            const RECT& r = placement.rcNormalPosition;
            lines.push_back(std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                            std::to_string(r.right) + "," + std::to_string(r.bottom) + " show " +
                            std::to_string(placement.showCmd) + " flags " + std::to_string(state.viewFlags) +
                            " overview " + std::to_string(state.overviewShown) + " centre " +
                            std::to_string(state.centreX) + "," + std::to_string(state.centreY));
        }
        return lines;
    }
    void CloseWindows() {
        for (VXPhysicalLayer* layer : {&field.primary, &field.reversedView}) {
            Viewport* viewport = nullptr;
            // Closing a window changes the list, so the list is not walked while windows are
            // destroyed. The inner loop just finds the last viewport; its window goes, pending
            // messages are dispatched, and the list is asked again.
            while (!layer->Viewports().IsEmpty()) {
                for (Viewport* each : layer->Viewports()) viewport = each;
                DestroyWindow(dynamic_cast<VXMapWindow*>(viewport->GetWindow())->GetHwnd());
                field.fixture.platform.DispatchPending();
            }
        }
    }

    fixtures::Battlefield field;
};

TEST_F(LayerWindowsTest, EachLayersWindowsComeBackWhereTheyWereAtTheirZoomAndCentre) {
    VXMapWindow& first = field.Open();
    dynamic_cast<MainWindow&>(field.frame).RestoreChild(first.GetHwnd());
    MoveWindow(first.GetHwnd(), 10, 20, 300, 200, TRUE);
    first.OnCommand(VXMapWindow::kZoomIn, 0);
    first.GetTile()->CenterOnPoint(Point(700, 300));
    VXMapWindow& second = field.Open();
    second.OnCommand(VXMapWindow::kHideOverview, 0);
    VXMapWindow& third = field.Open();
    // This takes the third window out of the primary layer and into the reversed one, hence the
    // counts of two and one below.
    third.OnCommand(VXMapWindow::kReverseView, 0);
    field.fixture.platform.DispatchPending();
    ASSERT_EQ(field.primary.Viewports().Count(), 2);
    ASSERT_EQ(field.reversedView.Viewports().Count(), 1);
    const std::vector<std::string> primary = Windows(field.primary), reversed = Windows(field.reversedView);

    SuperString header;
    field.primary.WriteMapWindows(header);
    field.reversedView.WriteMapWindows(header);
    // A window takes 52 bytes: 44 for the placement and 8 for a record of four 16-bit values.
    // Three windows and two 2-byte counts make 160.
    EXPECT_EQ(header.GetLength(), 2 + 2 * 52 + 2 + 52) << "a count, then a placement and a record a window";
    CloseWindows();
    ASSERT_EQ(VXPhysicalLayer::ViewedLayerNumber(), -1);
    field.primary.ActivateObject(7);
    field.reversedView.ActivateObject(7);

    // Both lists lie in one stream, divided by nothing but their counts, so the layers must read
    // in the order they wrote.
    ASSERT_TRUE(field.primary.ReadMapWindows(header));
    ASSERT_TRUE(field.reversedView.ReadMapWindows(header));
    field.fixture.platform.DispatchPending();
    EXPECT_EQ(Windows(field.primary), primary);
    EXPECT_EQ(Windows(field.reversedView), reversed);
    EXPECT_EQ(field.primary.TicksPerSecond(), VXPhysicalLayer::kViewedTicksPerSecond);
    EXPECT_EQ(field.reversedView.TicksPerSecond(), VXPhysicalLayer::kViewedTicksPerSecond);
    EXPECT_EQ(VXPhysicalLayer::ViewedLayerNumber(), 0);
    field.primary.DeactivateObject(7);
    field.reversedView.DeactivateObject(7);
}

TEST_F(LayerWindowsTest, ADamagedListOfWindowsMakesNone) {
    // A list that says `count` windows and holds one, with a placement of `length` bytes and those view
    // flags.
    const auto list = [](int16_t count, int32_t length, int16_t flags) {
        // The bytes hold exactly one window whatever count and length claim: eleven 32-bit values,
        // then four 16-bit ones.
        fixtures::FieldBytes bytes;
        bytes.Short(count).Long(length).Long(0).Long(1);
        for (int k = 0; k < 4; ++k) bytes.Long(-1);
        bytes.Long(0).Long(0).Long(100).Long(100).Shorts({flags, 1, 0, 0});
        return bytes.Bytes();
    };
    // Each row departs from list(1, 44, 1) in one argument, so a refusal can be put down to that
    // value alone.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"more windows than the list holds", list(2, 44, 1)},
        {"a placement of another length", list(1, 40, 1)},
        {"half and quarter size at once", list(1, 44, 3)},
        {"the reversed view in the primary layer's list", list(1, 44, 5)},
        {"a negative count", list(-1, 44, 1)},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        SuperString stream;
        stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_FALSE(field.primary.ReadMapWindows(stream));
        EXPECT_TRUE(stream.Failed());
        // With a count of 2 the first window's bytes are whole, and still it must not be left on
        // the layer.
        EXPECT_TRUE(field.primary.Viewports().IsEmpty());
    }
}

}  // namespace
