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
    SketchBar(Display* surface, int16_t barHeight) : Toolbar(surface) { height = barHeight; }
    void ShowTip(int16_t show) override { shown.push_back(show); }
    std::vector<int16_t> shown;
};

// Groups "Small" 8 x 6, "Wide" 20 x 10 and "Tall" 6 x 17, each with its four pictures.
std::vector<fixtures::GroupSketch> ToolbarArt() {
    std::vector<fixtures::GroupSketch> groups;
    for (const auto& [group, width, height] :
         {std::tuple{"Small", 8, 6}, {"Wide", 20, 10}, {"Tall", 6, 17}}) {
        groups.push_back({group, {}});
        for (const char* item : {"UpEnabled", "DownEnabled", "UpDisabled", "DownDisabled"})
            groups.back().items.push_back(fixtures::Glyph(item, width, 0, height, 20));
    }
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
        LayoutMetrics metrics;
        EXPECT_TRUE(surface.GetTileMetrics(bar.GetButton(index), &metrics));
        return Box(metrics.x.value, metrics.y.value, metrics.width.value, metrics.height.value);
    }

    const std::string folder = fixtures::TestFolder("vx-toolbar");
    fixtures::AppFixture fixture{folder};
    fixtures::Root surface{Dim(200, 12)};
    SketchBar bar{&surface, 12};
};

TEST_F(ToolbarTest, ButtonsRunLeftToRightCentredInTheBarWithGapsBetween) {
    bar.AddButton(Make("Small"));
    bar.AddSpace(5);
    bar.AddButton(Make("Wide"));
    bar.AddButton(Make("Tall"));
    bar.AddSpace(7);
    EXPECT_EQ(bar.GetNextX(), 8 + 5 + 20 + 6 + 7);
    ASSERT_EQ(bar.ButtonCount(), 3);
    // (12 - 6) / 2, (12 - 10) / 2, and (12 - 17) / 2 truncated toward zero: above the bar's top.
    EXPECT_EQ(Placed(0), Box(0, 3, 8, 6));
    EXPECT_EQ(Placed(1), Box(13, 1, 20, 10));
    EXPECT_EQ(Placed(2), Box(33, -2, 6, 17));
    for (int16_t k = 0; k < 3; ++k) EXPECT_EQ(bar.GetButton(k)->GetParent(), &surface);

    surface.Resize(Dim(200, 12));
    EXPECT_EQ(bar.GetButton(1)->GetBox(), Box(13, 1, 20, 10)) << "laid out where the metrics say";
    EXPECT_EQ(bar.GetButton(3), nullptr);
}

TEST_F(ToolbarTest, TheButtonsGoWithTheBar) {
    {
        SketchBar other(&surface, 12);
        other.AddButton(Make("Small"));
        other.AddButton(Make("Wide"));
        EXPECT_EQ(surface.Tiles().Count(), 2);
    }
    EXPECT_EQ(surface.Tiles().Count(), 0);
}

TEST_F(ToolbarTest, AnExecutedCommandReachesEveryButtonAndStepsAMultiStateOne) {
    constexpr int32_t kMarch = 300, kHalt = 301;
    auto made = std::make_unique<MultiStateButton>(2, "Toolbar Art", "Small", kMarch, "", "March");
    made->DefineState(1, "Wide", kHalt, "", "Halt");
    MultiStateButton* button = made.get();
    bar.AddButton(Make("Small", 400));
    bar.AddButton(std::move(made));

    bar.NotifyButtons(kHalt);
    EXPECT_EQ(button->GetCurrentState(), 0) << "not its current command";
    bar.NotifyButtons(kMarch);
    EXPECT_EQ(button->GetCurrentState(), 1);
    EXPECT_EQ(button->GetCommandId(), kHalt);
    bar.NotifyButtons(WithKind(kHalt, POST_KIND));
    EXPECT_EQ(button->GetCurrentState(), 0) << "ids compare on their low 28 bits";
}

TEST_F(ToolbarTest, ButtonsJoinTheBarsBusAndTheTipMessagesReachTheBar) {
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
    EXPECT_THAT(bar.shown, ElementsAre(1, 0));

    fixture.platform.ScriptMessageBox(IDNO);
    fixture.platform.ScriptMessageBox(IDNO);
    sender.PostNamed("ToolTipText", Container<short>(1));
    sender.PostNamed("ToolTipEnable", Container<std::string>("1"));
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    for (const auto& box : fixture.platform.MessageBoxes()) {
        EXPECT_EQ(box.text, "Bad data passed in bus message to function  Abort?");
        EXPECT_THAT(box.caption, ::testing::HasSubstr("TOOLBAR"));
    }
    EXPECT_EQ(bar.GetTipText(), "Advance");
    EXPECT_THAT(bar.shown, ElementsAre(1, 0));
    sender.DetachFromBus();
    bar.DetachFromBus();
}

TEST_F(ToolbarTest, NoButtonIsRefusedWithAReport) {
    fixture.platform.ScriptMessageBox(IDNO);
    bar.AddButton(nullptr);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(bar.ButtonCount(), 0);
    EXPECT_EQ(bar.GetNextX(), 0);
}

}  // namespace
