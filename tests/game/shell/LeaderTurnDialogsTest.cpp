// The leader-turn dialogs driven by clicks: the intro's radio interlock, the elite initiative's list of the
// leaders on the map, the leader cheat's choice, the stored "Don't show this again" switches and the Finish
// Leader bar following its command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/FrameworkMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/LeaderTurnDialogs.h"
#include "game/shell/Placement.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXPreferences.h"
#include "platform/display/controls.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Drives the leader-turn dialogs through the fixture's `driver`, or by direct window messages for
// the modeless Finish bar, and checks three outcomes: the dialog's own results, the preference
// left in the registry and the messages caught by `log`. Steps are queued before Run, which plays
// them, and bus posts are drained with RunAllTasks before they are checked. StoredPreference reads
// a switch back from the user's key; its starting value of 99 is neither 0 nor 1, so a key that
// cannot be opened fails the comparison instead of passing as a stored setting.
DWORD StoredPreference(const char* name) {
    HKEY key = nullptr;
    DWORD value = 99;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        shell::ReadDword(key, name, value);
        RegCloseKey(key);
    }
    return value;
}

class LeaderTurnDialogsTest : public shelltest::DialogApp {
  protected:
    LeaderTurnDialogsTest() { log.AttachToBus(&*app); }
    // Detaches in the destructor's body, while both `log` and the base fixture's `app` still
    // exist.
    ~LeaderTurnDialogsTest() override { log.DetachFromBus(); }

    // The caller owns the leader and must keep it alive while a list holds its raw pointer. A hex
    // of -1 stands for a leader who is not on the map.
    std::unique_ptr<doubles::FakeLeader> MakeLeader(const std::string& name, int16_t hex) {
        doubles::UnitOptions options;
        options.name = name;
        options.hex = hex;
        return std::make_unique<doubles::FakeLeader>(options);
    }
    // Only queues the click; the button changes when a later Run plays the step.
    void Check(int id) { driver.Click(id, 3); }

    fixtures::PayloadLog log{
        "log", {"Center On Region", "ShowGroupMoveConfirm", "ShowFinishLeader", "LeaderFinishLeader"}};
};

TEST_F(LeaderTurnDialogsTest, AtMostOneSideGoesToTheComputer) {
    struct Case {
        std::vector<int> clicks;
        int16_t first, second;
    };
    // A control value of 1 is the computer and 0 a player. Untouched, the dialog gives the second
    // side to the computer (0, 1). Choosing the computer for the first side frees the second (1,
    // 0), and choosing it for the second as well swaps them back (0, 1). Two players (0, 0) are
    // allowed.
    const Case cases[] = {
        {{}, 0, 1},
        {{IntroDialog::kFirstComputer}, 1, 0},
        {{IntroDialog::kFirstComputer, IntroDialog::kSecondComputer}, 0, 1},
        {{IntroDialog::kSecondPlayer}, 0, 0},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so that the clicks start from the default choice and not
        // from the previous case's.
        IntroDialog dialog("Romans", "Gauls");
        std::string firstName;
        driver.Then([&](HWND) { firstName = dialog.GetItemText(IntroDialog::kFirstName); });
        for (int id : c.clicks) Check(id);
        driver.Click(IDOK);
        ASSERT_EQ(dialog.Run(IntroDialog::kTemplate), 1);
        EXPECT_EQ(firstName, "Romans");
        EXPECT_EQ(dialog.FirstSideControl(), c.first) << c.clicks.size();
        EXPECT_EQ(dialog.SecondSideControl(), c.second) << c.clicks.size();
    }
}

TEST_F(LeaderTurnDialogsTest, EliteInitiativeListsTheLeadersOnTheMapAndCentresOnTheChosenOne) {
    auto caesar = MakeLeader("Caesar", 1204), labienus = MakeLeader("Labienus", 1510),
         absent = MakeLeader("Absent", -1);
    List<Leader*> leaders;
    // The absent leader stands between the other two on purpose: row 1 of the dialog's list is
    // Labienus only if that leader was skipped, while in `leaders` he has index 2.
    for (Leader* leader : {static_cast<Leader*>(caesar.get()), static_cast<Leader*>(absent.get()),
                           static_cast<Leader*>(labienus.get())})
        leaders.Append(leader);
    EliteInitiativeDlg dialog(leaders);
    dialog.AttachToBus(&*app);
    int count = 0;
    // The entries are counted inside a step because the list box can be asked only while the
    // dialog's window exists.
    driver.Then([&](HWND window) {
        count = static_cast<int>(SendDlgItemMessage(window, EliteInitiativeDlg::kList, LB_GETCOUNT, 0, 0));
    });
    driver.Pick(EliteInitiativeDlg::kList, 1);
    driver.Click(IDOK);
    ASSERT_EQ(dialog.Run(EliteInitiativeDlg::kTemplate), 1);
    dialog.DetachFromBus();
    EXPECT_EQ(count, 2) << "the leader off the map is left out";
    EXPECT_EQ(dialog.ChosenLeaderName(), "Labienus");
    // Both centrings go to 1510 because Labienus is the last leader added and also the one picked;
    // Caesar's 1204 must not appear.
    EXPECT_EQ(log.All<short>("Center On Region"), (std::vector<short>{1510, 1510}))
        << "the last one added, then the one selected";
}

TEST_F(LeaderTurnDialogsTest, TheLeaderCheatChoosesAmongTheLeadersNotDone) {
    List<LeaderUnitInfo> table;
    for (const char* name : {"Brutus", "Antony", "Octavian"})
        table.Append(LeaderUnitInfo(name, "", 1, NATION_ROMAN, 0, nullptr));
    // The flags run parallel to `table`: 0, 1, 0 marks Antony, at index 1, as done and leaves
    // Brutus and Octavian to choose from.
    List<short> done;
    for (short flag : {0, 1, 0}) done.Append(flag);
    {
        LeaderCheatDlg dialog(table, done, 3, 2);
        std::string selected;
        driver.Then([&](HWND) { selected = dialog.GetListText(LeaderCheatDlg::kList, -1); });
        Check(LeaderCheatDlg::kMomentum);
        driver.Click(IDOK);
        ASSERT_EQ(dialog.Run(LeaderCheatDlg::kTemplate), 1);
        EXPECT_EQ(selected, "Octavian") << "the default leader, not done";
        // The result is an index into `table`, not a row of the list: Octavian is 2 although only
        // two leaders are left to choose from.
        EXPECT_EQ(dialog.ChosenLeader(), 2);
        EXPECT_EQ(dialog.Momentum(), 1);
    }
    {
        // A name the list cannot hold whole matches no entry of the table.
        List<LeaderUnitInfo> odd;
        // The explicit length of 7 keeps the embedded null and the "X" in the name. List box text
        // ends at the null, so "Gaius" comes back, which does not equal the seven-character name,
        // and the choice is -1.
        odd.Append(LeaderUnitInfo(std::string("Gaius\0X", 7), "", 1, NATION_ROMAN, 0, nullptr));
        List<short> none;
        none.Append(0);
        LeaderCheatDlg dialog(odd, none, 1, 0);
        driver.Click(IDOK);
        ASSERT_EQ(dialog.Run(LeaderCheatDlg::kTemplate), 1);
        EXPECT_EQ(dialog.ChosenLeader(), -1);
    }
    List<short> allDone;
    for (short flag : {1, 1, 1}) allDone.Append(flag);
    // With each of the three flags set there is nobody to choose, and no step is queued: Run must
    // return 0 without a click.
    LeaderCheatDlg finished(table, allDone, 3, 0);
    EXPECT_EQ(finished.Run(LeaderCheatDlg::kTemplate), 0) << "closes by itself";
}

TEST_F(LeaderTurnDialogsTest, DontShowThisAgainIsStoredAndAnnouncedEachTime) {
    // The first pass ticks the box and presses OK; the second leaves it alone and presses Cancel.
    // The second must replace the stored 0 with 1, which shows that Cancel stores the switch too.
    for (bool dontShow : {true, false}) {
        GroupCommandDlg dialog("Group Attack");
        dialog.AttachToBus(&*app);
        std::string title;
        driver.Then([&](HWND window) {
            char text[64] = {};
            GetWindowText(window, text, sizeof text);
            title = text;
        });
        if (dontShow) Check(GroupCommandDlg::kDontShow);
        driver.Click(dontShow ? IDOK : IDCANCEL);
        EXPECT_EQ(dialog.Run(GroupCommandDlg::kTemplate), dontShow ? 1 : 0);
        // Pending tasks are run while the dialog is still attached to the bus.
        app->RunAllTasks();
        dialog.DetachFromBus();
        EXPECT_EQ(title, "Group Attack");
        // The stored value is the opposite of the tick: 0 means the dialog is no longer shown, 1
        // that it is.
        EXPECT_EQ(StoredPreference("Group Move Confirm"), dontShow ? 0u : 1u);
    }
    EXPECT_EQ(log.All<short>("ShowGroupMoveConfirm"), (std::vector<short>{0, 1}));
}

TEST_F(LeaderTurnDialogsTest, TheFinishBarFollowsFinishLeaderAndFinishesTheLeader) {
    // Allocated with new and never deleted here, because the bar deletes itself some time after it
    // closes; an owning pointer would delete it twice.
    auto* bar = new LeaderAlmostDoneDlg;
    bar->AttachToBus(&*app);
    // A modeless Run returns 0 at once and leaves the window open, so the test sends its messages
    // directly instead of queueing driver steps.
    ASSERT_EQ(bar->Run(LeaderAlmostDoneDlg::kTemplate, Dialog::kModeless, 1), 0);
    HWND window = bar->GetHwnd();
    HWND finish = GetDlgItem(window, LeaderAlmostDoneDlg::kFinish);
    RECT box{};
    GetWindowRect(window, &box);
    // At the screen's right, whole above the status bar (no commentary has a place yet).
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.bottom, 480 - CommentaryDlg::BottomMargin());

    fixtures::Sender sender;
    sender.AttachToBus(&*app);
    // The button follows command 224 alone: disabling 224 greys it, and disabling 225 after 224 is
    // enabled again must leave it usable.
    sender.Post(msg::DisableMenuItem, BusMessage(224));
    app->RunAllTasks();
    EXPECT_FALSE(IsWindowEnabled(finish));
    sender.Post(msg::EnableMenuItem, BusMessage(224));
    sender.Post(msg::DisableMenuItem, BusMessage(225));
    app->RunAllTasks();
    EXPECT_TRUE(IsWindowEnabled(finish));

    // The switch has to be clicked before Finish, since Finish closes the bar.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(LeaderAlmostDoneDlg::kDontShow, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(window, LeaderAlmostDoneDlg::kDontShow)));
    SendMessage(window, WM_COMMAND, MAKEWPARAM(LeaderAlmostDoneDlg::kFinish, BN_CLICKED),
                reinterpret_cast<LPARAM>(finish));
    app->RunAllTasks();
    EXPECT_FALSE(bar->IsActive());
    EXPECT_EQ(StoredPreference("Finish Leader"), 0u);
    // Compares the whole log, so the order counts and none of the other names it listens for may
    // have arrived.
    EXPECT_EQ(log.names, (std::vector<std::string>{"ShowFinishLeader", "LeaderFinishLeader"}));
    sender.DetachFromBus();
    // Waits 50 ms past the deletion delay; `bar` must not be used after this.
    platform.RunFor(Dialog::kDeleteDelayMs + 50);  // the bar deletes itself
}

// The bar stands whole on the Running Commentary, where the commentary has its place, instead of over it:
// opened over the commentary, it lost its lower edge under it.
TEST_F(LeaderTurnDialogsTest, TheFinishBarStandsOnTheRunningCommentary) {
    // The placement is stored before the bar opens, so that it is there to be read. Its right edge
    // is 400 + 240 = 640, and its top, 260, is where the bar's bottom has to lie.
    shell::WritePlacement(CommentaryDlg::kPlacement, {{"X", 400}, {"Y", 260}, {"W", 240}, {"H", 180}});
    auto* bar = new LeaderAlmostDoneDlg;
    bar->AttachToBus(&*app);
    ASSERT_EQ(bar->Run(LeaderAlmostDoneDlg::kTemplate, Dialog::kModeless, 1), 0);
    RECT box{};
    GetWindowRect(bar->GetHwnd(), &box);
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.bottom, 260);
    // Standing on the commentary must not push the bar off the top of the screen.
    EXPECT_GE(box.top, 0);
    // Nothing clicks Finish in this test, so the bar is ended by hand and then given time to
    // delete itself.
    bar->End(1);
    bar->DetachFromBus();
    platform.RunFor(Dialog::kDeleteDelayMs + 50);
}

}  // namespace
