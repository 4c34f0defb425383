// The status bar's own lines and its panes: which line numbers count, where panes go, and "SetItemText"
// from the bus reaching the panes by id.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/display/StatusBar.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

namespace {

// Counts its redraws.
struct CountingBar : StatusBar {
    using StatusBar::StatusBar;
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

// Lines are numbered from 1, so the loop ends at the count itself. A pane with no lines gives an
// empty list.
std::vector<std::string> PaneLines(const Pane& pane) {
    std::vector<std::string> lines;
    for (int16_t line = 1; line <= pane.LineCount(); ++line) lines.push_back(pane.GetLine(line));
    return lines;
}

TEST(StatusBar, OnlyLinesOneToTheCountAreSetAndRedrawn) {
    CountingBar bar(2);
    // With two lines the valid numbers are 1 and 2, so these try both sides of the range. A
    // refused line must not cost a redraw either.
    for (int16_t line : {0, 3, -1}) bar.SetText("ignored", line);
    EXPECT_EQ(bar.redraws, 0);
    bar.SetText("first", 1);
    bar.SetText("second", 2);
    EXPECT_EQ(bar.redraws, 2);
    EXPECT_EQ(bar.GetText(1), "first");
    EXPECT_EQ(bar.GetText(2), "second");
    EXPECT_EQ(bar.GetText(3), "");
    bar.ClearText(1);
    EXPECT_EQ(bar.GetText(1), "");
    EXPECT_EQ(bar.GetText(2), "second");
}

TEST(StatusBar, PanesFollowOneAnotherWithTheirLinesAndClearAllEmptiesEveryLine) {
    CountingBar bar(2);
    // Each pane starts where the one before it ends: 0, then 40, then 40 + 25 = 65. The last is 10
    // wide, which makes the total 75.
    bar.AddPane(BusMessage(7), 40, {"a", "b"});
    bar.AddPane(BusMessage(8), 25);
    bar.AddPane(BusMessage(9), 10, {"only"});
    EXPECT_EQ(bar.PanesWidth(), 75);
    ASSERT_EQ(bar.PaneCount(), 3);
    EXPECT_EQ(bar.GetPane(0)->X(), 0);
    EXPECT_EQ(bar.GetPane(1)->X(), 40);
    EXPECT_EQ(bar.GetPane(2)->X(), 65);
    EXPECT_EQ(bar.GetPane(2)->Width(), 10);
    EXPECT_THAT(PaneLines(*bar.GetPane(0)), ::testing::ElementsAre("a", "b"));
    // A pane gets as many lines as the bar has, here two, and lines without a text at creation are
    // empty.
    EXPECT_THAT(PaneLines(*bar.GetPane(1)), ::testing::ElementsAre("", ""));
    EXPECT_THAT(PaneLines(*bar.GetPane(2)), ::testing::ElementsAre("only", ""));
    EXPECT_EQ(bar.GetPane(3), nullptr);
    EXPECT_EQ(bar.GetPane(-1), nullptr);

    bar.SetText("own", 2);
    bar.ClearAll();
    EXPECT_EQ(bar.GetText(2), "");
    EXPECT_THAT(PaneLines(*bar.GetPane(0)), ::testing::ElementsAre("", ""));
    // One redraw comes from SetText and one from ClearAll, however many lines and panes it
    // empties. Adding panes asks for none.
    EXPECT_EQ(bar.redraws, 2);
}

TEST(Pane, LinesOutsideItsCountAreIgnoredAndIdsCompareWithoutTheirKind) {
    Pane pane;
    EXPECT_EQ(pane.LineCount(), 1);
    EXPECT_EQ(pane.Id(), BusMessage(0));
    pane.SetLine("x", 2);
    pane.SetLine("y", 0);
    EXPECT_THAT(PaneLines(pane), ::testing::ElementsAre(""));
    EXPECT_EQ(pane.GetLine(5), "");
    // The two differ in every other argument, so equality rests on the id alone, taken without its
    // kind bits.
    EXPECT_EQ(Pane(BusMessage(WithKind(12, POST_KIND)), 0, 0, 1), Pane(BusMessage(12), 5, 9, 2));
    EXPECT_FALSE(Pane(BusMessage(12), 0, 0, 1) == Pane(BusMessage(13), 0, 0, 1));
    // A negative line count is held at zero.
    EXPECT_EQ(Pane(BusMessage(1), 0, 0, -3).LineCount(), 0);
}

class StatusBarOnBus : public ::testing::Test {
  protected:
    StatusBarOnBus() {
        bar.AddPane(sbar1, 50);
        bar.AddPane(BusMessage(2), 50);
        bar.AttachToBus(&fixture.app);
        sender.AttachToBus(&fixture.app);
    }
    ~StatusBarOnBus() override {
        // Both leave the bus while the application in the fixture is still alive; members are
        // destroyed only after this body has run.
        sender.DetachFromBus();
        bar.DetachFromBus();
    }

    fixtures::AppFixture fixture;
    const BusMessage sbar1{RegisterMessageName("Sbar1")};
    CountingBar bar{2};
    fixtures::Sender sender;
};

TEST_F(StatusBarOnBus, SetItemTextReachesThePaneOfItsIdOnItsLineAndRedrawsInAnyCase) {
    // The id carries kind bits the registered one was not given, and must still find the first
    // pane.
    sender.Post(msg::SetItemText, SetTextData(BusMessage(WithKind(sbar1.Id(), POST_KIND)), "Up", 1));
    sender.Post(msg::SetItemText, SetTextData(BusMessage(2), "second", 2));
    sender.Post(msg::SetItemText, SetTextData(BusMessage(2), "no such line", 3));
    sender.Post(msg::SetItemText, SetTextData(BusMessage(99), "nobody", 1));
    // Posted messages wait in the queue, so nothing has reached the panes before this call.
    fixture.platform.DispatchPending();
    EXPECT_THAT(PaneLines(*bar.GetPane(0)), ::testing::ElementsAre("Up", ""));
    EXPECT_THAT(PaneLines(*bar.GetPane(1)), ::testing::ElementsAre("", "second"));
    EXPECT_EQ(bar.GetText(1), "") << "the bar's own lines are not items";
    EXPECT_EQ(bar.redraws, 4);
}

TEST_F(StatusBarOnBus, SetItemTextWithAnotherPayloadIsReportedAndChangesNothing) {
    // The answer to the report's question must be queued before the dispatch that raises it.
    fixture.platform.ScriptMessageBox(IDNO);
    // Posting by name lets a plain string through where the handler expects a SetTextData.
    sender.PostNamed("SetItemText", Container<std::string>("Up"));
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message to function  Abort?");
    EXPECT_THAT(fixture.platform.MessageBoxes()[0].caption, ::testing::HasSubstr("STATBAR"));
    EXPECT_EQ(bar.redraws, 0);
}

}  // namespace
