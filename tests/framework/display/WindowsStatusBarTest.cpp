// The status bar as a child window of a frame: its pieces of art across the bar, the width its own text
// gets beside the panes, where each pane's separator and text go and where they are cut, and texts set
// from the program and from the bus reaching the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "framework/display/WindowsStatusBar.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/GlyphFiles.h"

extern const HINSTANCE GameResources;

namespace {

using fixtures::PixelAt;

constexpr uint8_t kLeft = 60, kCentre = 61, kRight = 62, kSeparator = 63;
// Text is drawn in black, which is colour 0 of the test palette; the art has none.
constexpr uint8_t kText = 0;
constexpr int16_t kCap = 4, kSeparatorWidth = 6;
constexpr Point kTextOrigin{24, 3};

// "Bar Pieces": the four pieces 20 high, caps 4 wide, the centre 8 and the separator 6; "No Pieces" has
// none of them.
void WriteStatusArt(const std::string& folder) {
    auto piece = [](const char* name, int width, uint8_t colour) {
        return fixtures::Glyph(name, width, 0, 20, colour, 1);
    };
    std::ofstream(folder + "pieces.vxs", std::ios::binary)
        << fixtures::Container(
               {{"sbArt",
                 {piece("left", kCap, kLeft), piece("center", 8, kCentre), piece("right", kCap, kRight),
                  piece("separator", kSeparatorWidth, kSeparator)}}})
               .file;
    std::ofstream(folder + "none.vxs", std::ios::binary)
        << fixtures::Container({{"Other", {piece("Other", 4, 9)}}}).file;
    std::ofstream(folder + "tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"pieces.vxs", "Bar Pieces"}, {"none.vxs", "No Pieces"}});
}

// The first and last columns in the rows from `top` to `bottom` that hold the colour, or (-1, -1).
std::pair<int, int> ColumnsOf(const Bitmap& bitmap, uint8_t colour, int top, int bottom) {
    std::pair<int, int> found{-1, -1};
    for (int x = 0; x < bitmap.GetWidth(); ++x)
        for (int y = top; y < bottom; ++y)
            if (PixelAt(bitmap, x, y) == colour) {
                if (found.first < 0) found.first = x;
                found.second = x;
            }
    return found;
}

class StatusBarWindowTest : public ::testing::Test {
  protected:
    StatusBarWindowTest() {
        WriteStatusArt(folder);
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        frame.Create(Dim(400, 150), "GenericWindow", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
    }
    ~StatusBarWindowTest() override {
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // A one-line bar of the art with panes of those widths, laid across the frame's bottom `width` wide
    // as the frame does.
    // With `panesFor`, the panes' widths are for a bar that wide.
    std::unique_ptr<WindowsStatusBar> MakeBar(int16_t width, const std::vector<int16_t>& panes = {},
                                              const std::string& art = "Bar Pieces", int16_t panesFor = 0) {
        auto bar = std::make_unique<WindowsStatusBar>(art, frame.GetHwnd(), kTextOrigin, 1);
        for (size_t k = 0; k < panes.size(); ++k)
            bar->AddPane(BusMessage(static_cast<int32_t>(k + 1)), panes[k]);
        bar->SetPaneWidthsFor(panesFor);
        MoveWindow(bar->GetHwnd(), 0, 150 - bar->GetHeight(), width, bar->GetHeight(), TRUE);
        fixture.platform.DispatchPending();
        return bar;
    }
    // The text rows of the first line.
    std::pair<int, int> TextColumns(const Bitmap& bitmap) { return ColumnsOf(bitmap, kText, 0, 20); }

    const std::string folder = fixtures::TestFolder("vx-status-bar");
    fixtures::AppFixture fixture{folder};
    platform::TestDisplay display;
    fixtures::ShiftPalette palette;
    WindowsWindow frame{Point(20, 30), Dim(10, 10), "Frame", nullptr, nullptr, nullptr};
};

TEST_F(StatusBarWindowTest, TheCapsEndTheBarAndTheCentreFillsItBetween) {
    auto bar = MakeBar(101);
    EXPECT_EQ(bar->GetHeight(), 20);
    EXPECT_EQ(GetParent(bar->GetHwnd()), frame.GetHwnd());
    ASSERT_EQ(bar->GetSize(), Dim(101, 20));
    EXPECT_EQ(ColumnsOf(*bar, kLeft, 19, 20), std::make_pair(0, 3));
    EXPECT_EQ(ColumnsOf(*bar, kCentre, 19, 20), std::make_pair(4, 96));
    EXPECT_EQ(ColumnsOf(*bar, kRight, 19, 20), std::make_pair(97, 100));
    EXPECT_EQ(TextColumns(*bar), std::make_pair(-1, -1));
}

struct FreeWidthCase {
    std::string what;
    int16_t barWidth;
    std::vector<int16_t> panes;
    int16_t free;
};

class FreeWidthTest : public StatusBarWindowTest, public ::testing::WithParamInterface<FreeWidthCase> {};

// The caps take 8 pixels and each pane its separator's 6 besides its own width.
TEST_P(FreeWidthTest, TheBarsOwnTextTakesWhatThePanesLeaveAndAtLeast200Pixels) {
    auto bar = MakeBar(GetParam().barWidth, GetParam().panes);
    EXPECT_EQ(bar->FreeWidth(), GetParam().free);
}

INSTANTIATE_TEST_SUITE_P(Widths, FreeWidthTest,
                         ::testing::Values(FreeWidthCase{"NoPanes", 300, {}, 292},
                                           FreeWidthCase{"PanesLeaveMore", 300, {50}, 236},
                                           FreeWidthCase{"PanesLeaveLess", 300, {150}, 200},
                                           FreeWidthCase{"NarrowBar", 150, {100}, 142}),
                         fixtures::NameFromWhat());

TEST_F(StatusBarWindowTest, EachPaneHasItsSeparatorAndItsTextIsCutAtTheRightCap) {
    // Panes 56 and 206 wide with their separators: 262 of 292, so the bar's own text keeps 200.
    auto bar = MakeBar(300, {50, 200});
    EXPECT_EQ(ColumnsOf(*bar, kSeparator, 19, 20), std::make_pair(200, 261));
    EXPECT_EQ(PixelAt(*bar, 206, 19), kCentre);
    EXPECT_EQ(PixelAt(*bar, 255, 19), kCentre);

    const std::string wide(40, 'W');
    bar->OnSetItemText(SetTextData(BusMessage(2), wide, 1));
    // The second pane's column starts at 56 + 6 + 200 + 24 - 20 and ends at the right cap.
    EXPECT_NEAR(TextColumns(*bar).first, 266, 2);
    EXPECT_LE(TextColumns(*bar).second, 300 - kCap - 1);
    EXPECT_GE(TextColumns(*bar).second, 290);

    bar->OnSetItemText(SetTextData(BusMessage(2), "", 1));
    bar->SetText(wide, 1);
    // The bar's own line from its origin to the first pane's separator.
    EXPECT_NEAR(TextColumns(*bar).first, kTextOrigin.x, 2);
    EXPECT_LE(TextColumns(*bar).second, 199);
    EXPECT_GE(TextColumns(*bar).second, 190);
}

// Every text of a bar filled with long ones, each alone on a bar: the columns it takes.
TEST_F(StatusBarWindowTest, NoTextRunsPastItsPaneAndATextSetAnewDrawsAsTheWholeBar) {
    const std::vector<int16_t> widths = {50, 30, 60};
    const std::string wide(60, 'W');
    // The bar's own text, then each pane's, to the separator of the next (the right cap after the last).
    auto bar = MakeBar(380, widths);
    const int free = bar->FreeWidth();
    std::vector<int> ends;
    int x = free;
    for (int16_t width : widths) {
        x += width + kSeparatorWidth;
        ends.push_back(x);
    }
    ends.back() = 380 - kCap;
    ends.insert(ends.begin(), free);
    for (std::size_t k = 0; k < ends.size(); ++k) {
        auto alone = MakeBar(380, widths);
        if (k == 0)
            alone->SetText(wide, 1);
        else
            alone->OnSetItemText(SetTextData(BusMessage(static_cast<int32_t>(k)), wide, 1));
        const std::pair<int, int> columns = TextColumns(*alone);
        EXPECT_GE(columns.first, k == 0 ? 0 : ends[k - 1]) << k;
        EXPECT_LT(columns.second, ends[k]) << k;
    }
    // Texts set one by one, over others set before, leave the pixels of a bar drawn whole with them.
    bar->SetText("Old text of the bar", 1);
    bar->OnSetItemText(SetTextData(BusMessage(2), "Old", 1));
    bar->SetText(wide, 1);
    bar->OnSetItemText(SetTextData(BusMessage(1), wide, 1));
    bar->OnSetItemText(SetTextData(BusMessage(2), "New", 1));
    auto whole = MakeBar(380, widths);
    whole->OnSetItemText(SetTextData(BusMessage(1), wide, 1));
    whole->OnSetItemText(SetTextData(BusMessage(2), "New", 1));
    whole->SetText(wide, 1);
    whole->Redraw();
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 380; ++column)
            ASSERT_EQ(PixelAt(*bar, column, row), PixelAt(*whole, column, row)) << column << ", " << row;
}

// Whatever texts come to the bar and its panes, in any order, no text is drawn over a separator or the
// right cap, and the bar shows what a bar given the last of each text and drawn whole shows.
TEST_F(StatusBarWindowTest, AfterAnyTextsNoneCrossesASeparatorAndTheBarIsAsDrawnWhole) {
    const std::vector<int16_t> widths = {40, 70, 30};
    constexpr int16_t kWidth = 400;
    auto bar = MakeBar(kWidth, widths);
    std::vector<int> separators;
    int x = bar->FreeWidth();
    for (int16_t width : widths) {
        separators.push_back(x);
        x += width + kSeparatorWidth;
    }
    std::mt19937 random(53);
    std::vector<std::string> last(widths.size() + 1);
    for (int step = 0; step < 60; ++step) {
        const std::size_t where = random() % last.size();
        std::string text;
        for (std::size_t n = random() % 50; n > 0; --n) text.push_back("Wi .#Mj"[random() % 7]);
        if (where == 0)
            bar->SetText(text, 1);
        else
            bar->OnSetItemText(SetTextData(BusMessage(static_cast<int32_t>(where)), text, 1));
        last[where] = text;
        for (int separator : separators)
            for (int column = separator; column < separator + kSeparatorWidth; ++column)
                for (int row = 0; row < 20; ++row)
                    ASSERT_NE(PixelAt(*bar, column, row), kText) << "step " << step << " at " << column;
        for (int column = kWidth - kCap; column < kWidth; ++column)
            for (int row = 0; row < 20; ++row)
                ASSERT_NE(PixelAt(*bar, column, row), kText) << "step " << step;
        auto whole = MakeBar(kWidth, widths);
        for (std::size_t k = 1; k < last.size(); ++k)
            whole->OnSetItemText(SetTextData(BusMessage(static_cast<int32_t>(k)), last[k], 1));
        whole->SetText(last[0], 1);
        whole->Redraw();
        for (int row = 0; row < 20; ++row)
            for (int column = 0; column < kWidth; ++column)
                ASSERT_EQ(PixelAt(*bar, column, row), PixelAt(*whole, column, row))
                    << "step " << step << " at " << column << ", " << row;
    }
}

// Panes given for a bar 300 wide: on a bar as wide or narrower the bar is drawn as with panes of fixed
// widths; on one twice as wide every pane and its separator is twice as wide, and its text has the room.
TEST_F(StatusBarWindowTest, PanesGivenForABarWidthGrowWithAWiderBarOnly) {
    const std::vector<int16_t> widths = {30, 40};
    const std::string wide(60, 'W');
    const auto fill = [&wide](WindowsStatusBar& bar) {
        bar.SetText("Ave", 1);
        bar.OnSetItemText(SetTextData(BusMessage(1), "Vale", 1));
        bar.OnSetItemText(SetTextData(BusMessage(2), wide, 1));
    };
    for (const int16_t width : {int16_t{150}, int16_t{260}, int16_t{300}}) {
        auto growing = MakeBar(width, widths, "Bar Pieces", 300);
        auto fixed = MakeBar(width, widths);
        fill(*growing);
        fill(*fixed);
        EXPECT_EQ(growing->FreeWidth(), fixed->FreeWidth()) << width;
        for (int row = 0; row < 20; ++row)
            for (int column = 0; column < width; ++column)
                ASSERT_EQ(PixelAt(*growing, column, row), PixelAt(*fixed, column, row))
                    << width << " at " << column << ", " << row;
    }
    // 600 wide: the panes take 2 x (36 + 46) of the 592 between the caps.
    auto bar = MakeBar(600, widths, "Bar Pieces", 300);
    fill(*bar);
    EXPECT_EQ(bar->FreeWidth(), 428);
    EXPECT_EQ(ColumnsOf(*bar, kSeparator, 19, 20), std::make_pair(428, 505));
    EXPECT_EQ(PixelAt(*bar, 434, 19), kCentre);
    EXPECT_EQ(PixelAt(*bar, 499, 19), kCentre);
    // The second pane's column from 500 + 6 + 24 - 20 to the right cap.
    const std::pair<int, int> text = ColumnsOf(*bar, kText, 0, 20);
    EXPECT_GE(text.second, 590);
    EXPECT_LE(text.second, 600 - kCap - 1);
}

// A line too wide for its room ends at its last whole field (fields stand two spaces apart), else at its
// last whole word, at every width of the room: never "Size: 1" for "Size: 10".
TEST_F(StatusBarWindowTest, ALineTooWideForItsRoomEndsAtItsLastWholeFieldOrWord) {
    const std::string line = "Gallic Medium Infantry (MI) TQ: 6  Hits: 0  Size: 10";
    // The ink width of each run of whole words, drawn as the bar's own text on a bar wide enough for it,
    // and whether the run ends a field.
    struct Run {
        int ink;
        bool field;
    };
    std::vector<Run> runs;
    for (std::size_t end = line.find(' ');; end = line.find(' ', end + 1)) {
        const std::string words = line.substr(0, end);
        if (words.back() != ' ') {
            auto wide = MakeBar(600);
            wide->SetText(words, 1);
            const std::pair<int, int> ink = TextColumns(*wide);
            ASSERT_LT(ink.second, wide->FreeWidth() - 1) << words;
            runs.push_back({ink.second - ink.first, line.compare(words.size(), 2, "  ") == 0});
        }
        if (end == std::string::npos) break;
    }
    // One pane w wide on a bar 600 wide: its text has exactly w pixels to the right cap. Between the
    // width of one run of words and the next, and a pixel short of the next, the line shows the longest
    // field that fits, else the run.
    const auto drawnIn = [&](int room) {
        auto bar = MakeBar(600, {static_cast<int16_t>(room)});
        bar->OnSetItemText(SetTextData(BusMessage(1), line, 1));
        const std::pair<int, int> ink = TextColumns(*bar);
        return ink.second - ink.first;
    };
    int field = -1;
    for (std::size_t k = 0; k + 1 < runs.size() && runs[k + 1].ink <= 386; ++k) {
        if (runs[k].field) field = runs[k].ink;
        for (const int room : {(runs[k].ink + runs[k + 1].ink) / 2, runs[k + 1].ink - 1})
            EXPECT_EQ(drawnIn(room), field >= 0 ? field : runs[k].ink) << "in a room " << room << " wide";
    }
    EXPECT_GE(field, 0) << "no room held a whole field";
}

TEST_F(StatusBarWindowTest, APaneThatStartsPastTheRightCapShowsNoText) {
    // The bar leaves 142 between the caps; the panes' columns start at 152 and 258 of a bar 150 wide.
    auto bar = MakeBar(150, {100, 50});
    bar->OnSetItemText(SetTextData(BusMessage(1), "Ave", 1));
    bar->OnSetItemText(SetTextData(BusMessage(2), "Vale", 1));
    EXPECT_EQ(TextColumns(*bar), std::make_pair(-1, -1));
}

TEST_F(StatusBarWindowTest, TextsFromTheProgramAndTheBusReachTheScreen) {
    auto bar = MakeBar(300, {50});
    bar->AttachToBus(&fixture.app);
    EXPECT_EQ(bar->GetBus(), &fixture.app);
    auto onScreen = [&] {
        std::optional<platform::SurfaceView> view = platform::WindowSurface(bar->GetHwnd());
        std::vector<int> columns;
        for (int x = 0; view && x < bar->GetWidth(); ++x)
            for (int y = 0; y < bar->GetHeight(); ++y)
                if (view->top[static_cast<std::ptrdiff_t>(y + view->origin.y) * view->stride + x +
                              view->origin.x] == kText) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    EXPECT_TRUE(onScreen().empty());
    bar->SetText("Ave", 1);
    ASSERT_FALSE(onScreen().empty());
    EXPECT_LT(onScreen().back(), 100) << "the bar's own text only";

    fixtures::Sender sender;
    sender.AttachToBus(&fixture.app);
    sender.Post(msg::SetItemText, SetTextData(BusMessage(1), "Vale", 1));
    fixture.platform.DispatchPending();
    // The pane's column starts at 0 + 6 + 236 + 24 - 20.
    EXPECT_GE(onScreen().back(), 246);
    sender.DetachFromBus();
    bar->DetachFromBus();
}

// A bar of two lines from y = 11 on art 20 high: the bar is made as high as its lines, and the second
// line of its own text and of each pane shows on it, below the first.
TEST_F(StatusBarWindowTest, ABarIsAsHighAsTheLinesItHoldsOnArtLowerThanThem) {
    WindowsStatusBar bar("Bar Pieces", frame.GetHwnd(), Point(24, 11), 2);
    bar.AddPane(BusMessage(1), 60);
    MoveWindow(bar.GetHwnd(), 0, 0, 400, bar.GetHeight(), TRUE);
    bar.SetText("Ave", 1);
    bar.SetText("Vale", 2);
    bar.OnSetItemText(SetTextData(BusMessage(1), "Unit", 1));
    bar.OnSetItemText(SetTextData(BusMessage(1), "TQ 7", 2));
    fixture.platform.DispatchPending();
    SIZE letter{};
    GetTextExtentPoint(bar.GetWingDC(), "A", 1, &letter);
    const int line = letter.cy;
    EXPECT_GE(bar.GetHeight(), 11 + 2 * line);
    ASSERT_EQ(bar.GetSize().height, bar.GetHeight());
    const int pane = bar.GetWidth() - kCap - 60 - kSeparatorWidth;
    for (const auto& [left, right] : {std::pair{0, pane}, std::pair{pane, 400}})
        for (int row = 0; row < 2; ++row) {
            int ink = 0;
            for (int x = left; x < right; ++x)
                for (int y = 11 + row * line; y < 11 + (row + 1) * line && y < bar.GetSize().height; ++y)
                    ink += PixelAt(bar, x, y) == kText ? 1 : 0;
            EXPECT_GT(ink, 0) << "line " << row + 1 << " from x = " << left;
        }
}

TEST_F(StatusBarWindowTest, ABarWithoutItsPiecesIsClearedAndHasNoHeight) {
    auto bar = MakeBar(300, {50}, "No Pieces");
    EXPECT_EQ(bar->GetHeight(), 0);
    MoveWindow(bar->GetHwnd(), 0, 130, 300, 20, TRUE);
    bar->Fill(9);
    bar->SetText("Ave", 1);
    EXPECT_EQ(ColumnsOf(*bar, 9, 0, 20), std::make_pair(-1, -1));
}

}  // namespace
