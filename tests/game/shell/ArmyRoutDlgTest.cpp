// The army rout levels: the difficulty levels, the spinners' ranges, and the chooser's dialog mirrored on a
// second machine's (two buses joined by a relay of "DialogEvent"), with malformed events ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "game/shell/ArmyRoutDlg.h"
#include "game/shell/DialogText.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/DialogApp.h"
#include "tests/game/shell/DialogEventRelay.h"

namespace {

using Levels = std::pair<int16_t, int16_t>;

// The arguments are the difficulty (0 easy, 1 as given, 2 hard), the two levels, and whether the
// player has the first army. Easy gives 30 * 5/4 = 37.5, cut to 37, and 40 * 3/4 = 30; hard gives
// 22.5, cut to 22, and 50. With the second army the two are exchanged.
TEST(ArmyRoutLevels, EasyAndHardMoveAQuarterForAndAgainstThePlayersArmy) {
    EXPECT_EQ(ArmyRoutDlg::Levels(0, 30, 40, 1), (Levels{37, 30}));
    EXPECT_EQ(ArmyRoutDlg::Levels(1, 30, 40, 1), (Levels{30, 40}));
    EXPECT_EQ(ArmyRoutDlg::Levels(2, 30, 40, 1), (Levels{22, 50}));
    EXPECT_EQ(ArmyRoutDlg::Levels(0, 30, 40, 0), (Levels{22, 50}));
    EXPECT_EQ(ArmyRoutDlg::Levels(2, 30, 40, 0), (Levels{37, 30}));
}

// The numbers are level and points for each army. Level 1 would start at 0 after halving, so the
// minimum is raised to 1, and one and a half is cut to 1. Level 5 runs from 2 to 7, and the army's
// 6 points cap it at 6.
TEST(ArmyRoutLevels, TheSpinnersRunFromHalfToOneAndAHalfTimesTheLevelWithinTheArmysPoints) {
    const std::string a = "Romans", b = "Gauls";
    ArmyRoutDlg dialog(&a, &b, 1, 20, 5, 6, 1, 1, 1, 1);
    EXPECT_EQ(dialog.FirstSpinner().GetMinimum(), 1);
    EXPECT_EQ(dialog.FirstSpinner().GetMaximum(), 1);
    EXPECT_EQ(dialog.SecondSpinner().GetMinimum(), 2);
    EXPECT_EQ(dialog.SecondSpinner().GetMaximum(), 6);
}

// The relay listens on the host bus and passes the chooser's events to the client bus, where the
// second dialog is already open. That one is modeless, so its Run returns at once and leaves the
// thread to the chooser's modal Run.
class ArmyRoutMirrorTest : public shelltest::DialogApp {
  protected:
    ArmyRoutMirrorTest() {
        relay.AttachToBus(&host);
        clientDialog.AttachToBus(&client);
        EXPECT_EQ(clientDialog.Run(ArmyRoutDlg::kTemplate, Dialog::kModeless), 0);
        chooser.AttachToBus(&host);
    }
    ~ArmyRoutMirrorTest() override {
        chooser.DetachFromBus();
        // Still open when a test has not closed it through the chooser; it must be ended before it
        // leaves its bus.
        if (clientDialog.IsActive()) clientDialog.End(0);
        clientDialog.DetachFromBus();
        relay.DetachFromBus();
    }
    Levels ClientSpinners() {
        return {clientDialog.FirstSpinner().GetValue(), clientDialog.SecondSpinner().GetValue()};
    }

    // Declared before the dialogs, which are given pointers to these strings, so they are built
    // first and destroyed last.
    const std::string first = "Romans", second = "Gauls";
    Bus host{"host"}, client{"client"};
    shelltest::DialogEventRelay relay{client};
    ArmyRoutDlg chooser{&first, &second, 30, 60, 40, 80, 1, 1, 1, 1};
    // Differs from the chooser only in the eighth argument, 0 instead of 1: this dialog follows
    // the choice and cannot make it.
    ArmyRoutDlg clientDialog{&first, &second, 30, 60, 40, 80, 1, 0, 1, 1};
};

TEST_F(ArmyRoutMirrorTest, EveryChangeOfTheChooserIsShownOnTheOtherMachineAndOKClosesBoth) {
    std::vector<Levels> seen;
    std::vector<int16_t> radios;
    bool clientControlsOff = false;
    // The driver's steps are queued here and run in order while the chooser's Run, further down,
    // is pumping messages.
    driver.Then([&](HWND) {
        clientControlsOff = !IsWindowEnabled(GetDlgItem(clientDialog.GetHwnd(), IDOK)) &&
                            !IsWindowEnabled(GetDlgItem(clientDialog.GetHwnd(), ArmyRoutDlg::kEasy));
    });
    driver.Click(ArmyRoutDlg::kEasy, 3);
    driver.Then([&](HWND) {
        seen.push_back(ClientSpinners());
        radios.push_back(clientDialog.GetRadioSelection(ArmyRoutDlg::kEasy));
    });
    driver.Click(ArmyRoutDlg::kHard, 3);
    driver.Then([&](HWND) {
        seen.push_back(ClientSpinners());
        // A change by hand, 22 to 23. It also leaves the chosen difficulty, so the radio selection
        // read next is 3.
        chooser.FirstSpinner().Increment();
        seen.push_back(ClientSpinners());
        radios.push_back(clientDialog.GetRadioSelection(ArmyRoutDlg::kEasy));
        // Malformed events change nothing.
        for (const DialogEvent& bad : {DialogEvent(10, 3, 9), DialogEvent(102, 0, 999), DialogEvent(7, 3, 1),
                                       DialogEvent(1, 4, 5), DialogEvent(101, 0, 2)})
            static_cast<void>(relay.out.DirectQuery(msg::DialogEventMessage, bad));
        seen.push_back(ClientSpinners());
        EXPECT_TRUE(clientDialog.IsActive());
        // Still the starting value; it becomes 0 only with the click on the deployments box queued
        // below.
        EXPECT_EQ(clientDialog.FirstFlag(), 1);
    });
    driver.Click(ArmyRoutDlg::kDeployments, 3);
    driver.Click(IDOK);
    EXPECT_EQ(chooser.Run(ArmyRoutDlg::kTemplate), 1);

    EXPECT_TRUE(clientControlsOff);
    // Easy, hard, the increment, then the same pair again after the malformed events.
    EXPECT_EQ(seen, (std::vector<Levels>{{37, 30}, {22, 50}, {23, 50}, {23, 50}}));
    EXPECT_EQ(radios, (std::vector<int16_t>{0, 3}));
    EXPECT_EQ(chooser.FirstRoutLevel(), 23);
    EXPECT_EQ(chooser.SecondRoutLevel(), 50);
    EXPECT_EQ(chooser.FirstFlag(), 0) << "the deployment phase will be played";
    EXPECT_EQ(clientDialog.FirstFlag(), 0);
    EXPECT_FALSE(clientDialog.IsActive()) << "the chooser's OK closed it";
    EXPECT_EQ(clientDialog.GetEndCode(), 1);
    // OK travels as an event too. The malformed list holds the same event with 5 as its last
    // value, and that one closed nothing.
    EXPECT_EQ(relay.sent.back(), DialogEvent(1, 4, 1));
}

// Cancelling is mirrored as well: both dialogs end with 0, so the other machine is not left with
// an open page.
TEST_F(ArmyRoutMirrorTest, TheChoosersEscapeClosesTheOtherMachinesDialogToo) {
    driver.Key(VK_ESCAPE);
    EXPECT_EQ(chooser.Run(ArmyRoutDlg::kTemplate), 0);
    EXPECT_FALSE(clientDialog.IsActive());
    EXPECT_EQ(clientDialog.GetEndCode(), 0);
}

TEST_F(ArmyRoutMirrorTest, TheChooserHearsNoEventsAndItsLevelsStayInTheSpinnersRange) {
    const std::string a = "Romans", b = "Gauls";
    // Level 30 would allow up to 45, but the army's 32 points are the lower limit, so easy's 37 is
    // held at 32.
    ArmyRoutDlg tight(&a, &b, 30, 32, 40, 80, 1, 1, 1, 1);
    Bus alone("alone");
    tight.AttachToBus(&alone);
    fixtures::Sender stranger("stranger");
    stranger.AttachToBus(&alone);
    driver.Click(ArmyRoutDlg::kEasy, 3);
    // The very event that closes a mirrored dialog. The chooser takes its choices from its own
    // controls, so it stays open until the click on OK.
    driver.Then([&](HWND) { stranger.Post(msg::DialogEventMessage, DialogEvent(1, 4, 1)); });
    driver.Click(IDOK);
    EXPECT_EQ(tight.Run(ArmyRoutDlg::kTemplate), 1);
    EXPECT_EQ(tight.FirstRoutLevel(), 32) << "37 is beyond the army's 32 points";
    EXPECT_EQ(tight.SecondRoutLevel(), 30);
    stranger.DetachFromBus();
    tight.DetachFromBus();
}

// Each army's name stands centred over its spinner, and the difficulty's title over the middle of the page:
// the spinners stood where a page of 368 pixels has them while the names followed the page's width.
TEST_F(ArmyRoutMirrorTest, TheNamesStandOverTheirSpinnersAndTheDifficultyOverThePage) {
    // Measured from inside a step, while the page is open and has a drawing context to measure
    // text with.
    driver.Then([&](HWND) {
        const shell::PageText bold(chooser.GetWingDC(), shell::PageText::Face::kBold);
        const std::vector<shell::PlacedText> labels = chooser.Labels(bold);
        ASSERT_EQ(labels.size(), 3u);
        // Halving an odd width drops half a pixel, hence the tolerance of 1 in the comparisons
        // below.
        const auto centre = [](int x, int width) { return x + width / 2; };
        for (const auto& [label, spinner] : {std::pair{labels[0], &chooser.FirstSpinner()},
                                             std::pair{labels[1], &chooser.SecondSpinner()}}) {
            EXPECT_NEAR(centre(label.x, label.width), centre(spinner->GetX(), spinner->GetWidth()), 1)
                << label.text;
            EXPECT_LT(label.y, spinner->GetY()) << label.text;
        }
        EXPECT_NEAR(centre(labels[2].x, labels[2].width), chooser.GetWidth() / 2, 1);
    });
    // Ends the modal Run, which would otherwise wait for input after the measuring step.
    driver.Click(IDOK);
    EXPECT_EQ(chooser.Run(ArmyRoutDlg::kTemplate), 1);
}

}  // namespace
