// Scroll controls: the view and thumb kept inside their range and track, the conversions, SCROLL_TO and its
// payload check.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/ScrollControl.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/BoxPrinter.h"

namespace {

// A scroll control with its state in view.
struct Control : ScrollControl {
    using ScrollControl::ScrollControl;
    void OnAttached() override {}
    using ScrollControl::scaleX;
    using ScrollControl::scaleY;
    using ScrollControl::thumb;
    using ScrollControl::track;
    using ScrollControl::view;
};

TEST(ScrollControlTest, TheViewStaysInTheRangeAndIsCentredWhenWider) {
    struct Case {
        Dim range;
        Box view;
        Point clamped;
    };
    const Case cases[] = {
        {{100, 0}, {30, 0, 20, 0}, {30, 0}},      // inside: unchanged
        {{100, 0}, {-5, 0, 20, 0}, {0, 0}},       // before the start
        {{100, 0}, {90, 0, 20, 0}, {80, 0}},      // past the end
        {{100, 0}, {7, 0, 140, 0}, {-20, 0}},     // wider: centred
        {{100, 0}, {0, 0, 141, 0}, {-20, 0}},     // halved toward zero, not down
        {{100, 50}, {30, 45, 20, 10}, {30, 40}},  // the other axis alike
    };
    for (const Case& c : cases) {
        Control control(c.range);
        control.view = c.view;
        EXPECT_EQ(control.ClampView(), c.view.Origin() == c.clamped ? 0 : 1)
            << testing::PrintToString(c.view);
        EXPECT_EQ(control.view, Box::FromPointDim(c.clamped, c.view.Size()))
            << testing::PrintToString(c.view);
    }
}

TEST(ScrollControlTest, TheThumbStaysInTheTrackAndIsCentredWhenWider) {
    struct Case {
        Box thumb;
        int16_t x;
    };
    const Case cases[] = {
        {{30, 1, 20, 4}, 30}, {{0, 1, 20, 4}, 4}, {{95, 1, 20, 4}, 84}, {{0, 1, 141, 4}, -16}};
    for (const Case& c : cases) {
        Control control(Dim(100, 0));
        control.track = Box(4, 1, 100, 4);
        control.thumb = c.thumb;
        EXPECT_EQ(control.ClampThumb(), c.thumb.x == c.x ? 0 : 1);
        EXPECT_EQ(control.thumb, Box(c.x, 1, c.thumb.width, 4));
    }
}

TEST(ScrollControlTest, UnitsAndPixelsConvertThroughTheTrackAndTheScales) {
    Control control(Dim(200, 100));
    control.track = Box(4, 2, 100, 50);
    control.scaleX = 0.5f;
    control.scaleY = 0.5f;
    EXPECT_EQ(control.UnitsToPixels(Point(31, 9)), Point(19, 6));
    EXPECT_EQ(control.PointToValue(Point(19, 7)), Point(30, 10));
    EXPECT_EQ(control.DimToPixels(Dim(41, 20)), Dim(20, 10));
    // The view follows an update: clamped, then shown.
    control.SetViewSize(Dim(40, 30));
    control.SetPosition(Point(190, -3));
    EXPECT_EQ(control.view, Box(160, 0, 40, 30));
    EXPECT_EQ(control.thumb, Box(84, 2, 20, 15));
    control.MovePosition(Dim(-20, 5));
    EXPECT_EQ(control.view, Box(140, 5, 40, 30));
}

// A control listening on the bus, and a sender.
class ScrollToTest : public ::testing::Test {
  protected:
    ScrollToTest() {
        control.AttachToBus(&fixture.app);
        sender.AttachToBus(&fixture.app);
        control.track = Box(0, 0, 100, 100);
        control.scaleX = control.scaleY = 1;
        control.SetViewSize(Dim(10, 10));
    }

    fixtures::AppFixture fixture;
    Control control{Dim(100, 100)};
    fixtures::Sender sender;
};

TEST_F(ScrollToTest, APointScrollsToItAndAnExtentScrollsByIt) {
    sender.Post(msg::ScrollTo, Point(30, 95));
    EXPECT_EQ(control.view.Origin(), Point(30, 90));
    sender.Post(msg::ScrollBy, Dim(-5, -10));
    EXPECT_EQ(control.view.Origin(), Point(25, 80));
    EXPECT_EQ(control.thumb, Box(25, 80, 10, 10));
}

// A step beyond 16 bits stops at the end of the range instead of wrapping round to the other end, and a
// view of negative size is a view of none.
TEST_F(ScrollToTest, AHugeStepStopsAtTheEndAndANegativeViewIsEmpty) {
    sender.Post(msg::ScrollTo, Point(90, 90));
    sender.Post(msg::ScrollBy, Dim(32767, 32767));
    EXPECT_EQ(control.view.Origin(), Point(90, 90));
    sender.Post(msg::ScrollBy, Dim(-32768, -32768));
    sender.Post(msg::ScrollBy, Dim(-32768, -32768));
    EXPECT_EQ(control.view.Origin(), Point(0, 0));
    control.SetViewSize(Dim(-10, -20));
    EXPECT_EQ(control.view, Box(0, 0, 0, 0));
}

TEST_F(ScrollToTest, AnyOtherPayloadIsReportedAndMovesNothing) {
    sender.Post(msg::ScrollTo, Point(30, 40));
    fixture.platform.ScriptMessageBox(IDNO);
    sender.Post(SCROLL_TO, Container<short>(7));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message -- SCROLL_TO  Abort?");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Failure in ..\\BASALT\\SCROLCTL at line 294.");
    EXPECT_EQ(control.view.Origin(), Point(30, 40));
}

}  // namespace
