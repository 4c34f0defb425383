// The spinner: steps held at the limits still announced, a value shown as set, presses that miss the
// arrows or reach a switched-off spinner, and the held arrow's repeat on the driven clock, paused while
// the pointer is off the arrow.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/display/Spinner.h"
#include "framework/display/Window.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

using fixtures::WhereColour;

// Arrows 6 x 5 of one colour each, their hot spots at their top left corners.
std::vector<fixtures::GroupSketch> ArrowArt() {
    auto arrow = [](const std::string& name, uint8_t colour) {
        return fixtures::Glyph(name, 6, 0, 5, colour);
    };
    return {{"Vertical",
             {arrow("Top end up", 200), arrow("Top end down", 201), arrow("Bottom end up", 202),
              arrow("Bottom end down", 203)}}};
}

constexpr uint8_t kTopUp = 200, kTopDown = 201, kBottomUp = 202, kBottomDown = 203;

// A root that clears what it redraws, as a window repaints its background, and a spinner 40 x 14 at
// (10, 5) on a bus where a recorder hears its two messages. Its arrows lie at (33, 1) and (33, 7).
class SpinnerTest : public ::testing::Test {
  protected:
    struct Window : fixtures::Root {
        using fixtures::Root::Root;
        void Redraw() override {
            Bitmap::Fill(0);
            fixtures::Root::Redraw();
        }
    };

    SpinnerTest() {
        std::ofstream(folder + "glyphs.vxs", std::ios::binary)
            << fixtures::Container(fixtures::DialogGlyphs()).file;
        std::ofstream(folder + "spinner.vxs", std::ios::binary) << fixtures::Container(ArrowArt()).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"glyphs.vxs", "MS Sans Serif 2"}, {"spinner.vxs", "Spinner"}});
        fixture.app.SetPalette(&palette);
    }
    ~SpinnerTest() override { fixture.app.SetPalette(nullptr); }

    // Builds the spinner on the tree and the bus.
    Spinner& Make(int16_t minimum, int16_t maximum, int16_t value, int16_t step) {
        spinner = std::make_unique<Spinner>(minimum, maximum, value, step);
        spinner->AttachTo(&root, LayoutMetrics());
        spinner->SetBounds(Box(10, 5, 40, 14));
        spinner->AttachToBus(&bus);
        return *spinner;
    }
    // A press and later a release at a point of the spinner, through the window.
    void Press(Point p, int16_t kind = kLeftButtonDown) {
        root.cursor = p.Add(Point(10, 5));
        root.DispatchMouseEvent(kind, root.cursor);
    }
    void Release() { root.DispatchMouseEvent(kLeftButtonUp, root.cursor); }
    void MovePointer(Point p) { root.cursor = p.Add(Point(10, 5)); }
    // The value drawn in the window, read along the first row that holds a digit: the glyphs are 4 wide
    // in the colour of their codes.
    std::string Shown() {
        for (int y = 5; y < 19; ++y) {
            std::string digits;
            for (int x = 10; x < 50; ++x) {
                const auto c = static_cast<char>(fixtures::PixelAt(root, x, y));
                if (c >= '0' && c <= '9') digits += c;
            }
            if (digits.empty()) continue;
            std::string text;
            for (size_t k = 0; k < digits.size(); k += 4) text += digits[k];
            return text;
        }
        return "";
    }

    const std::string folder = fixtures::TestFolder("vx-spinner");
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    Window root{Dim(60, 30)};
    Bus bus{"Dialog"};
    fixtures::Trace trace;
    fixtures::Recorder recorder{
        "owner",
        &trace,
        {RegisterMessageName("SPINNER_INCREMENT"), RegisterMessageName("SPINNER_DECREMENT")}};
    std::unique_ptr<Spinner> spinner;

    void SetUp() override { recorder.AttachToBus(&bus); }
};

// A window that, as a dialog does, keeps its ground (colour 7) under its tiles and draws the ground again
// only when it is cleared.
struct SpinnerGroundWindow : Window {
    explicit SpinnerGroundWindow(Dim size) : Window(Point(0, 0), size, nullptr, "Ground") {}
    void SetMouseCapture(Display* holder) override { Display::SetMouseCapture(holder); }
    void ClearMouseCapture() override { Display::ClearMouseCapture(); }
    void OnCommand(int16_t, int16_t) override {}
    void Clear() override { Fill(7); }
    void Minimize() override {}
    void Maximize() override {}
    void SetIcon(const char*) override {}
    void SetCursor(const char*) override {}
    void SetTitle(const char*) override {}
    void MoveTo(Point) override {}
    Point GetCursorPos() override { return Point(); }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
};

TEST_F(SpinnerTest, ANewValueLeavesThePixelsOfASpinnerDrawnWholeWithIt) {
    const struct {
        int16_t from;
        int16_t to;
    } steps[] = {{5, 12}, {12, 5}, {88, 1}, {7, 7}};
    for (const auto& step : steps) {
        auto drawn = [](int16_t value, SpinnerGroundWindow& window) {
            auto made = std::make_unique<Spinner>(0, 100, value, 1);
            made->AttachTo(&window, LayoutMetrics());
            made->SetBounds(Box(10, 5, 40, 14));
            window.Clear();
            window.Redraw();
            return made;
        };
        SpinnerGroundWindow stepped(Dim(60, 30)), whole(Dim(60, 30));
        auto first = drawn(step.from, stepped);
        first->SetValue(step.to);
        auto second = drawn(step.to, whole);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(fixtures::PixelAt(stepped, x, y), fixtures::PixelAt(whole, x, y))
                    << step.from << " to " << step.to << " at " << x << ", " << y;
        first->Detach();
        second->Detach();
    }
}

TEST_F(SpinnerTest, ArrowsSitInTheTopRightCornerAndFollowAResize) {
    Spinner& s = Make(0, 10, 0, 1);
    EXPECT_EQ(s.GetArrowSize(), Dim(6, 5));
    EXPECT_EQ(s.TopBox(), Box(33, 1, 6, 5));
    EXPECT_EQ(s.BottomBox(), Box(33, 7, 6, 5));
    s.SetBounds(Box(10, 5, 30, 14));
    EXPECT_EQ(s.TopBox(), Box(23, 1, 6, 5));
    EXPECT_EQ(s.BottomBox(), Box(23, 7, 6, 5));
}

TEST_F(SpinnerTest, StepsStopAtTheLimitsAndAreStillAnnounced) {
    Spinner& s = Make(0, 10, 9, 3);
    const std::string up = "owner " + std::to_string(RegisterMessageName("SPINNER_INCREMENT")) + "/1=0";
    const std::string down = "owner " + std::to_string(RegisterMessageName("SPINNER_DECREMENT")) + "/1=0";
    s.Increment();
    EXPECT_EQ(s.GetValue(), 10);
    s.Increment();
    EXPECT_EQ(s.GetValue(), 10);
    s.SetValue(2);
    s.Decrement();
    EXPECT_EQ(s.GetValue(), 0);
    s.Decrement();
    EXPECT_EQ(s.GetValue(), 0);
    EXPECT_EQ(trace, (fixtures::Trace{up, up, down, down}));
    EXPECT_EQ(Shown(), "0");
    // Near the ends of 16 bits a step does not wrap round.
    s.SetMinimum(-32768);
    s.SetMaximum(32767);
    s.SetStep(100);
    s.SetValue(32700);
    s.Increment();
    EXPECT_EQ(s.GetValue(), 32767);
    s.SetValue(-32700);
    s.Decrement();
    EXPECT_EQ(s.GetValue(), -32768);
}

TEST_F(SpinnerTest, ASetValueIsShownAsItIsOutsideTheLimits) {
    Spinner& s = Make(0, 10, 3, 1);
    s.SetValue(50);
    EXPECT_EQ(s.GetValue(), 50);
    EXPECT_EQ(Shown(), "50");
    // The text is centred left of the arrows on a baseline below the middle: "50" is 8 wide and 7 high
    // (ascent 4, descent 3), so its pen is (33 / 2 - 4, 7 + 3) and its glyphs stand 4 rows above it.
    EXPECT_EQ(WhereColour(root, '5'), Point(10 + 12, 5 + 6));
    EXPECT_EQ(WhereColour(root, kTopUp), Point(10 + 33, 5 + 1));
    EXPECT_EQ(WhereColour(root, kBottomUp), Point(10 + 33, 5 + 7));
    EXPECT_TRUE(trace.empty());
}

TEST_F(SpinnerTest, PressesOnTheArrowsStepAndMissesOrASwitchedOffSpinnerDoNothing) {
    Spinner& s = Make(0, 10, 5, 1);
    Press(Point(20, 6));  // on the text
    Press(Point(35, 6));  // between the arrows
    EXPECT_EQ(s.GetValue(), 5);
    EXPECT_FALSE(s.IsRepeating());
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);

    Press(Point(35, 3));
    EXPECT_EQ(s.GetValue(), 6);
    EXPECT_EQ(WhereColour(root, kTopDown), Point(10 + 33, 5 + 1));
    EXPECT_EQ(root.GetCaptureHolder(), &s);
    Release();
    EXPECT_EQ(WhereColour(root, kTopUp), Point(10 + 33, 5 + 1));
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
    EXPECT_FALSE(s.IsRepeating());

    // A double click steps again, as a press does.
    Press(Point(35, 9));
    Release();
    Press(Point(35, 9), kLeftDoubleClick);
    Release();
    EXPECT_EQ(s.GetValue(), 4);
    EXPECT_EQ(trace.size(), 3u);

    s.SetEnabled(0);
    Press(Point(35, 3));
    Press(Point(35, 9), kLeftDoubleClick);
    EXPECT_EQ(s.GetValue(), 4);
    EXPECT_FALSE(s.IsRepeating());
    s.SetEnabled(1);
    Press(Point(35, 3));
    EXPECT_EQ(s.GetValue(), 5);
    Release();
    // A spinner switched off before it is attached stays off once it is.
    Spinner off(0, 10, 5, 1);
    off.SetEnabled(0);
    off.AttachTo(&root, LayoutMetrics());
    EXPECT_EQ(off.DispatchMouseEvent(kLeftButtonDown, Point(0, 0)), 0);
}

TEST_F(SpinnerTest, AHeldArrowRepeatsAfterAQuarterSecondAndPausesOffTheArrow) {
    Spinner& s = Make(0, 100, 50, 1);
    Press(Point(35, 9));
    EXPECT_EQ(s.GetValue(), 49);
    fixture.platform.RunFor(200);
    EXPECT_EQ(s.GetValue(), 49);
    fixture.platform.RunFor(50);  // the fifth tick
    EXPECT_EQ(s.GetValue(), 48);
    fixture.platform.RunFor(100);
    EXPECT_EQ(s.GetValue(), 46);
    EXPECT_EQ(WhereColour(root, kBottomDown), Point(10 + 33, 5 + 7));

    // Off the arrow, the arrow comes up and the value rests; back on it, the steps go on.
    MovePointer(Point(35, 3));
    fixture.platform.RunFor(200);
    EXPECT_EQ(s.GetValue(), 46);
    EXPECT_EQ(WhereColour(root, kBottomUp), Point(10 + 33, 5 + 7));
    EXPECT_EQ(WhereColour(root, kBottomDown), Point(-1, -1));
    MovePointer(Point(34, 8));
    fixture.platform.RunFor(100);
    EXPECT_EQ(s.GetValue(), 44);
    EXPECT_EQ(WhereColour(root, kBottomDown), Point(10 + 33, 5 + 7));

    Release();
    fixture.platform.RunFor(500);
    EXPECT_EQ(s.GetValue(), 44);
    EXPECT_EQ(Application::ActiveTimerCount, 0);
    EXPECT_EQ(trace.size(), 6u);
    EXPECT_EQ(Shown(), "44");
}

TEST_F(SpinnerTest, ASpinnerDeletedWhileHeldStopsItsRepeat) {
    Make(0, 100, 50, 1);
    Press(Point(35, 3));
    EXPECT_EQ(Application::ActiveTimerCount, 1);
    spinner.reset();
    EXPECT_EQ(Application::ActiveTimerCount, 0);
    fixture.platform.RunFor(500);
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(SpinnerTest, WithoutItsArtOrAWindowItStillSteps) {
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"glyphs.vxs", "MS Sans Serif 2"}, {"spinner.vxs", "Elsewhere"}});
    fixture.platform.ScriptMessageBox(IDNO);  // the missing container is reported; go on
    Spinner bare(0, 5, 4, 2);
    EXPECT_EQ(bare.GetArrowSize(), Dim(0, 0));
    bare.Increment();
    bare.Redraw();
    EXPECT_EQ(bare.GetValue(), 5);
}

}  // namespace
