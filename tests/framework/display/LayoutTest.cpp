// The layout solver: boxes from metrics to the pixel, as the fixed-point rules round them; layout units from
// the main window's font; siblings placed against a removed one; circular and self-cancelling equations.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/bus/WinApp.h"
#include "framework/display/Layout.h"
#include "platform/core/testing.h"
#include "platform/display/controls.h"
#include "platform/display/text.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/framework/display/BoxPrinter.h"

namespace {

using Edge = LayoutEdge;
using Rel = LayoutRelationship;

constexpr int kParent = -1;

// A child window that keeps the box the layout gives it.
struct LayoutPane : LayoutChild {
    explicit LayoutPane(Box start = Box()) : box(start) {}
    Box GetBox() const override { return box; }
    void SetBounds(Box given) override { box = given; }
    void Redraw() override {}
    Box box;
};

// One constraint, with the sibling it is placed against by its number among the panes.
struct Rule {
    Edge myEdge;
    Rel relationship = Rel::AsIs;
    int16_t value = 0;
    Edge otherEdge = Edge::Left;
    int against = kParent;
    LayoutUnits units = LayoutUnits::Pixels;
};

Rule Absolute(Edge my, int16_t value, LayoutUnits units = LayoutUnits::Pixels) {
    return {my, Rel::Absolute, value, my, kParent, units};
}

// X, Y, Width and Height; the start box is where the pane is before the layout.
struct PaneSketch {
    std::array<Rule, 4> rules{Rule{Edge::Left}, Rule{Edge::Top}, Rule{Edge::Width}, Rule{Edge::Height}};
    Box start = Box();
};

// The usual pane: X and Y as given, Width and Height absolute in pixels.
PaneSketch At(Rule x, Rule y, int16_t width, int16_t height) {
    return {{x, y, Absolute(Edge::Width, width), Absolute(Edge::Height, height)}};
}

class LayoutTest : public ::testing::Test {
  protected:
    // Attaches the panes, oldest first, and lays them out in a parent of the given size.
    void Lay(const std::vector<PaneSketch>& sketches, Dim parent = Dim(200, 100)) {
        panes.clear();
        for (const PaneSketch& sketch : sketches) panes.emplace_back(sketch.start);
        layout = std::make_unique<TLayoutWindow>(parent);
        for (std::size_t i = 0; i < sketches.size(); ++i) layout->SetMetrics(&panes[i], Metrics(sketches[i]));
        layout->Solve();
    }
    LayoutMetrics Metrics(const PaneSketch& sketch) {
        LayoutMetrics metrics;
        for (int16_t k = 0; k < 4; ++k) {
            const Rule& rule = sketch.rules[static_cast<std::size_t>(k)];
            LayoutConstraint& c = metrics.Constraint(k);
            c.myEdge = rule.myEdge;
            c.relationship = rule.relationship;
            c.value = rule.value;
            c.otherEdge = rule.otherEdge;
            c.units = rule.units;
            c.relativeWindow =
                rule.against == kParent ? nullptr : &panes[static_cast<std::size_t>(rule.against)];
        }
        return metrics;
    }
    std::vector<Box> Boxes() const {
        std::vector<Box> boxes;
        for (const LayoutPane& pane : panes) boxes.push_back(pane.box);
        return boxes;
    }

    platform::TestPlatform platform;
    std::deque<LayoutPane> panes;
    std::unique_ptr<TLayoutWindow> layout;
};

struct PlacedCase {
    const char* what;
    std::vector<PaneSketch> panes;
    std::vector<Box> boxes;
    Dim parent = Dim(200, 100);
};

// Sizes and places of a 200 x 100 parent unless the case says otherwise.
const PlacedCase kPlaced[] = {
    {"absolute", {At(Absolute(Edge::Left, 10), Absolute(Edge::Top, 20), 100, 30)}, {Box(10, 20, 100, 30)}},
    {"absolute whatever the parent's size",
     {At(Absolute(Edge::Left, 10), Absolute(Edge::Top, 20), 100, 30)},
     {Box(10, 20, 100, 30)},
     Dim(50, 40)},
    {"percent of the parent's width and height",
     {{{Absolute(Edge::Left, 0), Absolute(Edge::Top, 0), Rule{Edge::Width, Rel::PercentOf, 50, Edge::Width},
        Rule{Edge::Height, Rel::PercentOf, 25, Edge::Height}}}},
     {Box(0, 0, 100, 25)}},
    // 33% is 0.328125 once cut to 8 fraction bits: 65 pixels of 200, not 66.
    {"percent rounded down by the fixed point",
     {{{Absolute(Edge::Left, 0), Absolute(Edge::Top, 0), Rule{Edge::Width, Rel::PercentOf, 33, Edge::Width},
        Absolute(Edge::Height, 10)}}},
     {Box(0, 0, 65, 10)}},
    {"right of a sibling plus 5",
     {At(Absolute(Edge::Left, 10), Absolute(Edge::Top, 0), 20, 10),
      At(Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Right, 0}, Absolute(Edge::Top, 0), 30, 10)},
     {Box(10, 0, 20, 10), Box(34, 0, 30, 10)}},
    {"right edge left of a sibling minus 5",
     {At(Absolute(Edge::Left, 100), Absolute(Edge::Top, 0), 20, 10),
      At(Rule{Edge::Right, Rel::AboveOrLeftOf, 4, Edge::Left, 0}, Absolute(Edge::Top, 0), 20, 10)},
     {Box(100, 0, 20, 10), Box(76, 0, 20, 10)}},
    {"below a sibling and as wide",
     {At(Absolute(Edge::Left, 10), Absolute(Edge::Top, 5), 40, 10),
      {{Absolute(Edge::Left, 0), Rule{Edge::Top, Rel::BelowOrRightOf, 0, Edge::Bottom, 0},
        Rule{Edge::Width, Rel::SameAs, 0, Edge::Width, 0}, Absolute(Edge::Height, 7)}}},
     {Box(10, 5, 40, 10), Box(0, 15, 40, 7)}},
    {"centred in the parent",
     {At(Rule{Edge::Centre, Rel::SameAs, 0, Edge::Centre}, Rule{Edge::Centre, Rel::SameAs, 0, Edge::Centre},
         50, 20)},
     {Box(75, 40, 50, 20)}},
    // The centre falls at 99.5 of 0..199: the left edge 74.5 rounds down.
    {"centred with an odd width rounds down",
     {At(Rule{Edge::Centre, Rel::SameAs, 0, Edge::Centre}, Absolute(Edge::Top, 0), 51, 10)},
     {Box(74, 0, 51, 10)}},
    // The font height is 16: 8 units are 16 pixels, 3 are 6, -3 are -5.5 cut toward zero, 5 are 10.5.
    {"layout units with font height 16",
     {{{Absolute(Edge::Left, 8, LayoutUnits::LayoutUnits), Absolute(Edge::Top, -3, LayoutUnits::LayoutUnits),
        Absolute(Edge::Width, 3, LayoutUnits::LayoutUnits),
        Absolute(Edge::Height, 5, LayoutUnits::LayoutUnits)}}},
     {Box(16, -5, 6, 10)}},
    {"as is keeps the box the child has", {{.start = Box(7, 8, 9, 10)}}, {Box(7, 8, 9, 10)}},
};

class PlacedTest : public LayoutTest, public ::testing::WithParamInterface<PlacedCase> {};

TEST_P(PlacedTest, GivesTheBoxesToThePixel) {
    const PlacedCase& placed = GetParam();
    Lay(placed.panes, placed.parent);
    EXPECT_EQ(Boxes(), placed.boxes);
    EXPECT_EQ(layout->PendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layout, PlacedTest, ::testing::ValuesIn(kPlaced), fixtures::NameFromWhat());

TEST_F(LayoutTest, ResizeRunsThePlanAgainAndNewMetricsRebuildIt) {
    Lay({{{Absolute(Edge::Left, 0), Absolute(Edge::Top, 0),
           Rule{Edge::Width, Rel::PercentOf, 50, Edge::Width}, Absolute(Edge::Height, 10)}}});
    layout->Resize(Dim(400, 100));
    EXPECT_EQ(panes[0].box, Box(0, 0, 200, 10));

    layout->SetMetrics(&panes[0], Metrics(At(Absolute(Edge::Left, 3), Absolute(Edge::Top, 4), 5, 6)));
    EXPECT_EQ(layout->ChildCount(), 1);
    layout->Solve();
    EXPECT_EQ(panes[0].box, Box(3, 4, 5, 6));
}

TEST_F(LayoutTest, LayoutUnitsFollowTheMainWindowsFont) {
    static HFONT font = nullptr;
    font = CreateFont(24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    ASSERT_NE(font, nullptr);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font);
        return DefWindowProc(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = "LayoutMain";
    RegisterClass(&windowClass);
    MainWindowHandle =
        CreateWindow("LayoutMain", "main", 0, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);

    Lay({At(Absolute(Edge::Left, 8, LayoutUnits::LayoutUnits),
            Absolute(Edge::Top, 3, LayoutUnits::LayoutUnits), 10, 10)});
    EXPECT_EQ(layout->FontHeight(), 24);
    EXPECT_EQ(panes[0].box, Box(24, 9, 10, 10));

    MainWindowHandle = nullptr;
    DeleteObject(font);
}

// A placed against B's right edge, B against A's: every edge of the circle stays 0, and neither equation
// pair is run.
TEST_F(LayoutTest, CircularEquationsSolveToZero) {
    Lay({At(Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Right, 1}, Absolute(Edge::Top, 3), 10, 10),
         At(Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Right, 0}, Absolute(Edge::Top, 30), 10, 10)});
    EXPECT_EQ(Boxes(), (std::vector<Box>{Box(0, 3, 1, 10), Box(0, 30, 1, 10)}));
    EXPECT_EQ(layout->PendingCount(), 4u);
}

// A child placed against its own right edge with a coefficient of 1.0, then given a width: its left edge
// would cancel out of the equation that determines it, which must stay circular instead of being divided
// by zero.
TEST_F(LayoutTest, AnEdgeThatCancelsOutOfItsEquationStaysCircular) {
    for (Rel relationship : {Rel::SameAs, Rel::PercentOf}) {
        const int16_t value = relationship == Rel::PercentOf ? 100 : 0;
        Lay({At(Rule{Edge::Left, relationship, value, Edge::Right, 0}, Absolute(Edge::Top, 2), 10, 10)});
        EXPECT_EQ(panes[0].box, Box(0, 2, 1, 10)) << static_cast<int>(relationship);
        EXPECT_EQ(layout->PendingCount(), 2u);
    }
}

TEST_F(LayoutTest, RemovingASiblingPlacesItsDependantsAgainstWhatItWasPlacedAgainst) {
    // 0 is placed against the parent; 1 right of 0 and as wide; 2 right of 1, and 3 below 1.
    Lay({At(Absolute(Edge::Left, 10), Absolute(Edge::Top, 0), 20, 10),
         {{Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Right, 0},
           Rule{Edge::Top, Rel::SameAs, 3, Edge::Top, 0}, Rule{Edge::Width, Rel::SameAs, 0, Edge::Width, 0},
           Absolute(Edge::Height, 10)}},
         At(Rule{Edge::Left, Rel::BelowOrRightOf, 0, Edge::Right, 1}, Absolute(Edge::Top, 0), 5, 5),
         At(Absolute(Edge::Left, 0), Rule{Edge::Top, Rel::BelowOrRightOf, 1, Edge::Bottom, 1}, 5, 5)});
    EXPECT_EQ(Boxes(),
              (std::vector<Box>{Box(10, 0, 20, 10), Box(34, 3, 20, 10), Box(54, 0, 5, 5), Box(0, 14, 5, 5)}));

    ASSERT_TRUE(layout->Forget(&panes[0]));
    layout->Solve();
    // 1 now stands 5 after the parent's left edge (what 0 was placed against), 3 below the parent's top, and
    // keeps its width; 2 and 3 are placed against 1 as before.
    EXPECT_EQ(panes[1].box, Box(5, 3, 20, 10));
    EXPECT_EQ(panes[2].box, Box(25, 0, 5, 5));
    EXPECT_EQ(panes[3].box, Box(0, 14, 5, 5));
    EXPECT_EQ(layout->ChildCount(), 3);
    LayoutMetrics metrics;
    ASSERT_TRUE(layout->GetMetrics(&panes[1], &metrics));
    EXPECT_EQ(metrics.x.relativeWindow, nullptr);
    EXPECT_EQ(metrics.x.otherEdge, Edge::Left);
    EXPECT_EQ(metrics.width.relationship, Rel::AsIs);

    // 2 was placed against 1, which was placed against the parent's left: 2 now stands right of that.
    ASSERT_TRUE(layout->Forget(&panes[1]));
    layout->Solve();
    EXPECT_EQ(panes[2].box, Box(1, 0, 5, 5));
    EXPECT_EQ(panes[3].box, Box(0, 2, 5, 5));
    EXPECT_FALSE(layout->Forget(&panes[1]));
    EXPECT_FALSE(layout->GetMetrics(&panes[1], &metrics));
}

// Two equations give pane 1's right edge (its X by the right edge, and its Width too): removing the pane
// takes both away, so none is left to write into the forgotten pane.
TEST_F(LayoutTest, RemovingAPaneTakesEveryEquationOfItsEdges) {
    Lay({At(Absolute(Edge::Left, 1), Absolute(Edge::Top, 1), 2, 2),
         {{Rule{Edge::Right, Rel::SameAs, 0, Edge::Right}, Absolute(Edge::Top, 0),
           Rule{Edge::Right, Rel::PercentOf, 50, Edge::Right}, Absolute(Edge::Height, 10)}}});
    ASSERT_TRUE(layout->Forget(&panes[1]));
    layout->Solve();
    EXPECT_EQ(panes[0].box, Box(1, 1, 2, 2));
    EXPECT_EQ(layout->Plan().size() + layout->PendingCount(), 2u);
}

TEST_F(LayoutTest, RemovingASiblingPlacedAgainstAnotherKeepsTheOtherEdge) {
    Lay({At(Absolute(Edge::Left, 50), Absolute(Edge::Top, 0), 10, 10),
         At(Rule{Edge::Left, Rel::SameAs, 0, Edge::Right, 0}, Absolute(Edge::Top, 0), 10, 10),
         At(Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Right, 1}, Absolute(Edge::Top, 0), 10, 10)});
    EXPECT_EQ(panes[2].box, Box(73, 0, 10, 10));
    ASSERT_TRUE(layout->Forget(&panes[1]));
    layout->Solve();
    // Now right of 0's right edge.
    EXPECT_EQ(panes[2].box, Box(64, 0, 10, 10));
}

TEST_F(LayoutTest, AWindowThatIsNoSiblingIsReportedAndThePaneGoesAgainstTheParent) {
    LayoutPane stranger(Box(100, 100, 10, 10));
    panes.emplace_back();
    layout = std::make_unique<TLayoutWindow>(Dim(200, 100));
    LayoutMetrics metrics =
        Metrics(At(Rule{Edge::Left, Rel::BelowOrRightOf, 4, Edge::Left}, Absolute(Edge::Top, 0), 10, 10));
    metrics.x.relativeWindow = &stranger;
    layout->SetMetrics(&panes[0], metrics);
    platform.ScriptMessageBox(IDNO);
    layout->Solve();
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_NE(platform.MessageBoxes()[0].text.find("not its sibling"), std::string::npos);
    EXPECT_EQ(panes[0].box, Box(5, 0, 10, 10));
}

// Every edge, relationship and unit with the largest values, against the parent, a sibling and the pane
// itself, including codes no constraint names: the layout wraps in 32 bits and never faults.
TEST_F(LayoutTest, ExtremeMetricsNeverFault) {
    const Edge edges[] = {Edge::Left,   Edge::Top,   Edge::Right,  Edge::Bottom,
                          Edge::Centre, Edge::Width, Edge::Height, static_cast<Edge>(15)};
    const int16_t values[] = {INT16_MIN, -1, INT16_MAX};
    for (int relationship = 0; relationship <= 6; ++relationship)
        for (Edge my : edges)
            for (Edge other : edges)
                for (int16_t value : values)
                    for (int against : {kParent, 0, 1}) {
                        Rule rule{my,      static_cast<Rel>(relationship), value, other,
                                  against, LayoutUnits::LayoutUnits};
                        PaneSketch both{{rule, rule, rule, rule}, Box(INT16_MAX, INT16_MIN, INT16_MAX, 1)};
                        Lay({At(Absolute(Edge::Left, 1), Absolute(Edge::Top, 1), 2, 2), both},
                            Dim(INT16_MAX, 1));
                    }
}

}  // namespace
