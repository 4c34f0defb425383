// The toolbar's own part: where its buttons go, the buttons joining its bus, commands passed on to them,
// and the tip messages it takes from the bus.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/Toolbar.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

using ::testing::ElementsAre;

// A bar of a given height that records what it is asked to show.
class SketchBar : public Toolbar {
  public:
    // The height is what buttons are centred in, so it has to be set before the first one is
    // added.
    SketchBar(Display* surface, int16_t barHeight) : Toolbar(surface) { height = barHeight; }
    void ShowTip(int16_t show) override { shown.push_back(show); }
    std::vector<int16_t> shown;
};

// Groups "Small" 8 x 6, "Wide" 20 x 10 and "Tall" 6 x 17, each with its four pictures, and "Shrinking"
// 20 x 10 with compact pictures of 12 x 8 beside them.
std::vector<fixtures::GroupSketch> ToolbarArt() {
    std::vector<fixtures::GroupSketch> groups;
    // The first element names the tuple type and the others take it over.
    for (const auto& [group, width, height] :
         {std::tuple{"Small", 8, 6}, {"Wide", 20, 10}, {"Tall", 6, 17}, {"Shrinking", 20, 10}}) {
        groups.push_back({group, {}});
        for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
            groups.back().items.push_back(fixtures::Glyph(item, width, 0, height, 20));
    }
    // groups.back() is "Shrinking" only because it stands last in the list above. The compact
    // pictures are filled with 21 and the full ones with 20, so one pixel tells which was drawn.
    for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
        groups.back().items.push_back(
            fixtures::Glyph(Button::kCompactPrefix + std::string(item), 12, 0, 8, 21));
    return groups;
}

class ToolbarTest : public ::testing::Test {
  protected:
    ToolbarTest() {
        std::ofstream(folder + "art.vxs", std::ios::binary) << fixtures::Container(ToolbarArt()).file;
        std::ofstream(folder + "tesselfile.map", std::ios::binary)
            << fixtures::IndexFile({{"art.vxs", "Toolbar Art"}});
    }

    std::unique_ptr<Button> Make(const std::string& group, int32_t command = 300) {
        return std::make_unique<Button>("Toolbar Art", group, command, "", group);
    }
    // The pixel box the bar's metrics give the button.
    Box Placed(int16_t index) {
        // Asks the surface for the metrics instead of the button for its box: the box follows only
        // when the surface is laid out.
        LayoutMetrics metrics;
        EXPECT_TRUE(surface.GetTileMetrics(bar.GetButton(index), &metrics));
        return Box(metrics.x.value, metrics.y.value, metrics.width.value, metrics.height.value);
    }

    const std::string folder = fixtures::TestFolder("vx-toolbar");
    fixtures::AppFixture fixture{folder};
    // Declared before the bar, so the bar and its buttons go while the surface they are attached
    // to still exists.
    fixtures::Root surface{Dim(200, 12)};
    SketchBar bar{&surface, 12};
};

TEST_F(ToolbarTest, ButtonsRunLeftToRightCentredInTheBarWithGapsBetween) {
    bar.AddButton(Make("Small"));
    bar.AddSpace(5);
    bar.AddButton(Make("Wide"));
    bar.AddButton(Make("Tall"));
    bar.AddSpace(7);
    // Spaces count as well as buttons, the trailing one included: 46 in all.
    EXPECT_EQ(bar.GetNextX(), 8 + 5 + 20 + 6 + 7);
    ASSERT_EQ(bar.ButtonCount(), 3);
    // (12 - 6) / 2, (12 - 10) / 2, and (12 - 17) / 2 truncated toward zero: above the bar's top.
    EXPECT_EQ(Placed(0), Box(0, 3, 8, 6));
    // 8 for the first button and the space of 5 give 13. The next button follows without a gap, at
    // 13 + 20 = 33.
    EXPECT_EQ(Placed(1), Box(13, 1, 20, 10));
    EXPECT_EQ(Placed(2), Box(33, -2, 6, 17));
    for (int16_t k = 0; k < 3; ++k) EXPECT_EQ(bar.GetButton(k)->GetParent(), &surface);

    // The size stays the same; the call is there to have the surface lay out its tiles.
    surface.Resize(Dim(200, 12));
    EXPECT_EQ(bar.GetButton(1)->GetBox(), Box(13, 1, 20, 10)) << "laid out where the metrics say";
    EXPECT_EQ(bar.GetButton(3), nullptr);
}

// Three buttons with compact pictures, 5 apart: 70 wide in full, 46 compact.
TEST_F(ToolbarTest, ABarNarrowerThanTheRowShowsTheCompactPicturesAndAWideOneTheFullOnes) {
    for (int k = 0; k < 3; ++k) {
        if (k > 0) bar.AddSpace(5);
        bar.AddButton(Make("Shrinking"));
    }
    // This trailing space counts in GetNextX but not in the width the row needs: at 70 the buttons
    // are shown in full although the next x is 73.
    bar.AddSpace(3);
    struct Case {
        int16_t width;
        std::vector<Box> boxes;
        int16_t nextX;
    };
    // In full, the x steps are 20 + 5 and y is (12 - 10) / 2 = 1. Compact, the steps are 12 + 5
    // and y is (12 - 8) / 2 = 2.
    const std::vector<Box> full = {Box(0, 1, 20, 10), Box(25, 1, 20, 10), Box(50, 1, 20, 10)};
    const std::vector<Box> compact = {Box(0, 2, 12, 8), Box(17, 2, 12, 8), Box(34, 2, 12, 8)};
    // Narrower than the row, then as wide as it, then narrower than even the compact row: the compact
    // pictures are the smallest there are.
    for (const Case& c :
         {Case{69, compact, 49}, Case{70, full, 73}, Case{40, compact, 49}, Case{200, full, 73}}) {
        // The widths alternate between narrow and wide, so the bar must switch in both directions
        // and not only shrink.
        bar.FitButtons(c.width);
        for (int16_t k = 0; k < 3; ++k) {
            EXPECT_EQ(Placed(k), c.boxes[static_cast<size_t>(k)]) << "button " << k << " at " << c.width;
            EXPECT_EQ(bar.GetButton(k)->IsCompact(), c.boxes == compact) << c.width;
        }
        EXPECT_EQ(bar.GetNextX(), c.nextX) << c.width;
    }
    // The surface is resized before the fit, so the box checked below shows that FitButtons lays
    // the buttons out itself. The third ends at 34 + 12 = 46, exactly at the edge, and is not cut.
    surface.Resize(Dim(46, 12));
    bar.FitButtons(46);
    bar.GetButton(2)->Redraw();
    EXPECT_EQ(bar.GetButton(2)->GetBox(), Box(34, 2, 12, 8));
    EXPECT_EQ(fixtures::PixelAt(*bar.GetButton(2), 0, 0), 21) << "drawn in its compact picture";
}

TEST_F(ToolbarTest, ARowWithAButtonWithoutCompactPicturesStaysInFull) {
    bar.AddButton(Make("Shrinking"));
    bar.AddButton(Make("Wide"));
    // The row needs 40 and gets 10, but "Wide" has no compact pictures. One such button keeps the
    // whole row in full, the first one included.
    bar.FitButtons(10);
    EXPECT_EQ(Placed(0), Box(0, 1, 20, 10));
    EXPECT_EQ(Placed(1), Box(20, 1, 20, 10));
    EXPECT_FALSE(bar.GetButton(0)->IsCompact());
}

TEST_F(ToolbarTest, TheButtonsGoWithTheBar) {
    {
        SketchBar other(&surface, 12);
        other.AddButton(Make("Small"));
        other.AddButton(Make("Wide"));
        EXPECT_EQ(surface.Tiles().Count(), 2);
    }
    // Destroying the bar also takes its buttons out of the surface's tiles.
    EXPECT_EQ(surface.Tiles().Count(), 0);
}

TEST_F(ToolbarTest, AnExecutedCommandReachesEveryButtonAndStepsAMultiStateOne) {
    constexpr int32_t kMarch = 300, kHalt = 301;
    auto made = std::make_unique<MultiStateButton>(2, "Toolbar Art", "Small", kMarch, "", "March");
    made->DefineState(1, "Wide", kHalt, "", "Halt");
    // Kept because the bar takes over ownership below; the pointer is good for as long as the bar
    // holds the button.
    MultiStateButton* button = made.get();
    // An ordinary button with another command stands first, so the command has to be passed on
    // beyond it.
    bar.AddButton(Make("Small", 400));
    bar.AddButton(std::move(made));

    // The button is in state 0, whose command is kMarch. kHalt belongs to state 1 and must not
    // step it.
    bar.NotifyButtons(kHalt);
    EXPECT_EQ(button->GetCurrentState(), 0) << "not its current command";
    bar.NotifyButtons(kMarch);
    EXPECT_EQ(button->GetCurrentState(), 1);
    EXPECT_EQ(button->GetCommandId(), kHalt);
    // The button is now in state 1, so kHalt matches, and from the last of two states the step
    // goes back to 0.
    bar.NotifyButtons(WithKind(kHalt, POST_KIND));
    EXPECT_EQ(button->GetCurrentState(), 0) << "ids compare on their low 28 bits";
}

TEST_F(ToolbarTest, ButtonsJoinTheBarsBusAndTheTipMessagesReachTheBar) {
    // One button is added before the bar joins the bus and one after, since the two get their bus
    // in different ways.
    bar.AddButton(Make("Small"));
    bar.AttachToBus(&fixture.app);
    bar.AddButton(Make("Wide"));
    EXPECT_EQ(bar.GetButton(0)->GetBus(), &fixture.app) << "joined when the bar did";
    EXPECT_EQ(bar.GetButton(1)->GetBus(), &fixture.app) << "joined when added";

    fixtures::Sender sender;
    sender.AttachToBus(&fixture.app);
    sender.Post(msg::ToolTipText, std::string("Advance"));
    sender.Post(msg::ToolTipEnable, short{1});
    sender.Post(msg::ToolTipEnable, short{0});
    fixture.platform.DispatchPending();
    EXPECT_EQ(bar.GetTipText(), "Advance");
    // The payload of each enable message reaches ShowTip unchanged and in the order posted.
    EXPECT_THAT(bar.shown, ElementsAre(1, 0));

    // Two reports are expected, and each needs its own answer queued before the dispatch.
    fixture.platform.ScriptMessageBox(IDNO);
    fixture.platform.ScriptMessageBox(IDNO);
    // The payload types are swapped: a number where the text is expected, and a text where the
    // number is.
    sender.PostNamed("ToolTipText", Container<short>(1));
    sender.PostNamed("ToolTipEnable", Container<std::string>("1"));
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    for (const auto& box : fixture.platform.MessageBoxes()) {
        EXPECT_EQ(box.text, "Bad data passed in bus message to function  Abort?");
        EXPECT_THAT(box.caption, ::testing::HasSubstr("TOOLBAR"));
    }
    // Still the values of the valid messages: a refused payload neither clears the text nor calls
    // ShowTip.
    EXPECT_EQ(bar.GetTipText(), "Advance");
    EXPECT_THAT(bar.shown, ElementsAre(1, 0));
    // The sender is a local and ends with this body, so it leaves the bus first, while the
    // application is alive.
    sender.DetachFromBus();
    bar.DetachFromBus();
}

TEST_F(ToolbarTest, NoButtonIsRefusedWithAReport) {
    // The refusal raises a message box, whose answer must be queued beforehand. The bar then has
    // neither a button nor any width used up.
    fixture.platform.ScriptMessageBox(IDNO);
    bar.AddButton(nullptr);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(bar.ButtonCount(), 0);
    EXPECT_EQ(bar.GetNextX(), 0);
}

}  // namespace
