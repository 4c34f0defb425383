// The leader assignment: the host's choices mirrored in a client's dialog (two buses joined by a relay of
// "DialogEvent" from the host to the client), the same result on both machines after the host's OK, the
// players' rows and groups, a resumed game's saved choices, and what a client refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/net/NetChooseLeadersDlg.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/shell/DialogApp.h"
#include "tests/game/shell/DialogEventRelay.h"

namespace {

using Names = std::vector<std::string>;

List<std::string> ListOf(const Names& names) {
    List<std::string> list;
    for (const std::string& name : names) list.Append(name);
    return list;
}

// Copying into a std::vector lets EXPECT_EQ compare whole lists, so order and length count as well
// as content.
Names NamesOf(const List<std::string>& list) {
    Names names;
    for (const std::string& name : list) names.push_back(name);
    return names;
}

std::vector<LeaderInfo> PairsOf(const List<LeaderInfo>& list) {
    std::vector<LeaderInfo> pairs;
    for (const LeaderInfo& pair : list) pairs.push_back(pair);
    return pairs;
}

// The first side's leaders take the rows from 301 on and the second side's those from 321 on. With
// two leaders a side, 302 is the second Roman and 322 the second Gaul.
TeamInfoStruct Team(const Names& first, const Names& second) {
    return TeamInfoStruct(NATION_ROMAN, "Romans", ListOf(first), NATION_GALLIC, "Gauls", ListOf(second));
}

// A player's position here is also its index in every leader's list of the dialog: picking 2 means
// Cyd. Ann, at 0, is the host.
const Names kPlayers{"Ann", "Bob", "Cyd"};

// What one machine's chat and turn control hear of the result.
struct Result : fixtures::PayloadLog {
    Result() : PayloadLog("result", {"LocalIsHome", "SetPlayerInfo"}) {}
    std::vector<PlyrInfo> Rows() const { return All<PlyrInfo>("SetPlayerInfo"); }
    std::vector<short> Home() const { return All<short>("LocalIsHome"); }
};

// Each test begins with the client's dialog already open and modeless, while the host's is
// attached but not yet run. A test that plays the host queues its driver steps first and then runs
// that dialog modally.
class LeadersMirrorTest : public shelltest::DialogApp {
  protected:
    LeadersMirrorTest() {
        relay.AttachToBus(&host);
        hostResult.AttachToBus(&host);
        clientResult.AttachToBus(&client);
        clientDialog.AttachToBus(&client);
        // The client must be open before the host makes a move, or it would have no window to
        // mirror the relayed events in. Being modeless, it returns at once and leaves the thread
        // to the host's modal loop.
        EXPECT_EQ(clientDialog.Run(NetChooseLeadersDlg::kTemplate, Dialog::kModeless), 0);
        hostDialog.AttachToBus(&host);
    }
    ~LeadersMirrorTest() override {
        hostDialog.DetachFromBus();
        // The host's OK or a closed game may have ended this dialog during the test, so it is
        // ended here just when it is still open.
        if (clientDialog.IsActive()) clientDialog.End(0);
        clientDialog.DetachFromBus();
        clientResult.DetachFromBus();
        hostResult.DetachFromBus();
        relay.DetachFromBus();
    }
    HWND ClientList(int id) const { return GetDlgItem(clientDialog.GetHwnd(), id); }

    // Romans: Caesar and Labienus; Gauls: Vercingetorix and a leader whose name holds a parenthesis.
    const TeamInfoStruct team = Team({"Caesar", "Labienus"}, {"Vercingetorix", "Commius (Atrebates)"});
    // Members are destroyed in reverse order, so the buses, declared before the relay, the logs
    // and the dialogs, outlive them. The relay also needs the client bus to exist when it is
    // constructed.
    Bus host{"host"}, client{"client"};
    shelltest::DialogEventRelay relay{client};
    Result hostResult, clientResult;
    // The third argument is 1 for the host and 0 for a client; the last is the name of the player
    // at that machine.
    NetChooseLeadersDlg hostDialog{team, ListOf(kPlayers), 1, "Ann"};
    NetChooseLeadersDlg clientDialog{team, ListOf(kPlayers), 0, "Cyd"};
};

TEST_F(LeadersMirrorTest, TheHostsChoicesShowOnTheClientAndOKGivesBothMachinesTheSameResult) {
    struct Look {
        bool hostOK = false, clientListEnabled = true, clientOK = true, dropped = false;
        LRESULT clientSelection = -1;
        std::string shownName;
    };
    std::vector<Look> looks;
    // Runs as a driver step inside the host's modal loop, so it can read the client's window
    // between two moves. It stores what it sees, and the checks follow once Run has returned.
    const auto look = [&](HWND host) {
        Look seen;
        seen.hostOK = IsWindowEnabled(GetDlgItem(host, IDOK)) != FALSE;
        seen.clientListEnabled = IsWindowEnabled(ClientList(321)) != FALSE;
        seen.clientOK = IsWindowEnabled(GetDlgItem(clientDialog.GetHwnd(), IDOK)) != FALSE;
        seen.dropped = SendMessage(ClientList(321), CB_GETDROPPEDSTATE, 0, 0) != 0;
        seen.clientSelection = SendMessage(ClientList(321), CB_GETCURSEL, 0, 0);
        seen.shownName = clientDialog.GetItemText(362);
        looks.push_back(seen);
    };
    // All steps are queued before Run, because the modal Run does not return until the last of
    // them has clicked OK.
    driver.Then(look);
    driver.Pick(321, 2);  // Vercingetorix to Cyd
    driver.Then(look);
    driver.Pick(322, 2);  // Commius too
    driver.Pick(302, 1);  // Labienus to Bob
    driver.Then(look);
    driver.Click(IDOK);
    EXPECT_EQ(hostDialog.Run(NetChooseLeadersDlg::kTemplate, Dialog::kModal), 1);

    ASSERT_EQ(looks.size(), 3u);
    EXPECT_FALSE(looks[0].hostOK) << "every leader starts with the host";
    EXPECT_EQ(looks[0].clientSelection, 0);
    // The cut falls right before the parenthesis, so the space after the name stays: "Commius
    // (Atrebates)" is shown as "Commius ". The assignments below still carry the full name.
    EXPECT_EQ(looks[0].shownName, "Commius ") << "the name up to its parenthesis";
    // One leader given to another player is enough to enable OK.
    EXPECT_TRUE(looks[1].hostOK);
    EXPECT_EQ(looks[1].clientSelection, 2);
    EXPECT_FALSE(looks[1].dropped) << "closed again with the host's";
    for (const Look& seen : looks) {
        EXPECT_FALSE(seen.clientListEnabled);
        EXPECT_FALSE(seen.clientOK);
    }
    // The host's moves: opened, chose, closed for each list; then the end.
    ASSERT_GE(relay.sent.size(), 4u);
    // An event holds the control, the kind of move and a value. The first pick was made in list
    // 321, so its opening is the first event sent.
    EXPECT_EQ(relay.sent[0], DialogEvent(321, NetChooseLeadersDlg::kOpened, 0));
    EXPECT_NE(
        std::find(relay.sent.begin(), relay.sent.end(), DialogEvent(321, NetChooseLeadersDlg::kChose, 2)),
        relay.sent.end());
    // The end is sent with the OK button's id, 1, as its control and the end code as its value;
    // the client closes with that same code.
    EXPECT_EQ(relay.sent.back(), DialogEvent(1, NetChooseLeadersDlg::kEnded, 1));

    EXPECT_FALSE(clientDialog.IsActive());
    EXPECT_EQ(clientDialog.GetEndCode(), 1);
    // Pairs are player first, then leader, in the order of the leaders: the first side's, then the
    // second's.
    const std::vector<LeaderInfo> pairs{
        {"Ann", "Caesar"}, {"Bob", "Labienus"}, {"Cyd", "Vercingetorix"}, {"Cyd", "Commius (Atrebates)"}};
    EXPECT_EQ(PairsOf(hostDialog.Assignments()), pairs);
    EXPECT_EQ(PairsOf(clientDialog.Assignments()), pairs);
    // After OK each machine's team info is cut down to the leaders of its own player: Caesar for
    // Ann, both Gauls for Cyd. The full assignment stays in Assignments().
    EXPECT_EQ(NamesOf(hostDialog.TeamInfo().firstLeaders), Names{"Caesar"}) << "Ann's own leaders only";
    EXPECT_TRUE(hostDialog.TeamInfo().secondLeaders.IsEmpty());
    EXPECT_TRUE(clientDialog.TeamInfo().firstLeaders.IsEmpty());
    EXPECT_EQ(NamesOf(clientDialog.TeamInfo().secondLeaders),
              (Names{"Vercingetorix", "Commius (Atrebates)"}));

    // A vector of one element also demands that the message came exactly once on each machine.
    EXPECT_EQ(hostResult.Home(), std::vector<short>{1});
    EXPECT_EQ(clientResult.Home(), std::vector<short>{0});
    const std::vector<PlyrInfo> hostRows = hostResult.Rows(), clientRows = clientResult.Rows();
    ASSERT_EQ(hostRows.size(), 3u);
    ASSERT_EQ(clientRows.size(), 3u);
    EXPECT_EQ(hostRows[2].text, "Cyd (Vercingetorix, Commius (Atrebates)) ");
    EXPECT_EQ(hostRows[1].text, "Bob (Labienus) ");
    // Each triple is friendly, hostile, custom, in the order Ann, Bob, Cyd. Ann and Bob lead
    // Romans and Cyd leads Gauls, so the first two flags are swapped between the machines while
    // the row texts agree.
    const std::vector<std::vector<int16_t>> hostFlags{{1, 0, 1}, {1, 0, 1}, {0, 1, 1}},
        clientFlags{{0, 1, 1}, {0, 1, 1}, {1, 0, 1}};
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(hostRows[p].text, clientRows[p].text);
        EXPECT_EQ((std::vector<int16_t>{hostRows[p].friendly, hostRows[p].hostile, hostRows[p].custom}),
                  hostFlags[p]);
        EXPECT_EQ((std::vector<int16_t>{clientRows[p].friendly, clientRows[p].hostile, clientRows[p].custom}),
                  clientFlags[p]);
    }
}

TEST_F(LeadersMirrorTest, TheClientRefusesWhatIsNoMoveOfTheHostsLists) {
    // Posts straight to the client's bus, so events can arrive that the host's dialog would not
    // produce. The host's dialog is not run in this test.
    fixtures::Sender stranger("stranger");
    stranger.AttachToBus(&client);
    const LRESULT before = SendMessage(ClientList(301), CB_GETCURSEL, 0, 0);
    // In turn: a player index past the last (2), a negative index, a control outside the leader
    // rows, a row without a leader since there are just two Romans, and an end sent with Cancel's
    // id instead of OK's.
    for (const DialogEvent& ignored : {DialogEvent(301, 0, 3), DialogEvent(301, 0, -1),
                                       DialogEvent(340, 0, 1), DialogEvent(303, 0, 1), DialogEvent(2, 4, 1)})
        stranger.Post(msg::DialogEventMessage, ignored);
    EXPECT_EQ(SendMessage(ClientList(301), CB_GETCURSEL, 0, 0), before);
    EXPECT_EQ(clientDialog.FirstAssigned(), (Names{"Ann", "Ann"}));
    EXPECT_TRUE(clientDialog.IsActive());

    std::string caption, line;
    // An unknown kind of event, 7, is reported in a message box instead of being ignored. The
    // steps that read and answer the box must be queued before the post, since it opens while the
    // post is handled.
    driver.Then([&](HWND box) {
        char text[96] = {};
        GetWindowText(box, text, sizeof text);
        caption = text;
        line = nettest::ShownLine(box, 0);
    });
    driver.Click(IDOK);
    stranger.Post(msg::DialogEventMessage, DialogEvent(301, 7, 0));
    EXPECT_EQ(caption, "Communications Error");
    EXPECT_EQ(line, "Bad communications was");
    EXPECT_TRUE(clientDialog.IsActive());

    // Closing the game ends the dialog with code 0, and no player rows are sent.
    stranger.Post(msg::CloseGame);
    EXPECT_FALSE(clientDialog.IsActive());
    EXPECT_EQ(clientDialog.GetEndCode(), 0);
    EXPECT_TRUE(clientResult.Rows().empty()) << "no result without OK";
    // The sender is a local and is destroyed before the fixture's client bus, so it leaves the bus
    // first.
    stranger.DetachFromBus();
}

struct SavedCase {
    const char* name;
    Names players;
    std::vector<LeaderInfo> saved;
    Names first;   // who starts with Caesar, Caesar (the second of that name)
    Names second;  // who starts with Ambiorix
};

// No window or bus is needed: the dialog's constructor already works out the starting players, and
// the tests read them without running it.
class SavedChoices : public ::testing::TestWithParam<SavedCase> {};

TEST_P(SavedChoices, EachLeaderStartsWithItsSavedPlayerWhoIsStillInTheGame) {
    List<LeaderInfo> saved;
    for (const LeaderInfo& pair : GetParam().saved) saved.Append(pair);
    // The name "Ann" is not among the players of the last case. The expected fallback there is
    // Alice, the first in the list, so a leader without a usable pair goes to player 0 and not to
    // the name passed here.
    const NetChooseLeadersDlg dialog(Team({"Caesar", "Caesar"}, {"Ambiorix"}), ListOf(GetParam().players), 1,
                                     "Ann", saved);
    EXPECT_EQ(dialog.FirstAssigned(), GetParam().first);
    EXPECT_EQ(dialog.SecondAssigned(), GetParam().second);
}

// In the first case the first Caesar takes Bob's pair. That pair is then used up, so the second
// Caesar goes on to Cyd's, and the pair for Ambiorix is matched by its own leader's name.
INSTANTIATE_TEST_SUITE_P(
    Leaders, SavedChoices,
    ::testing::Values(
        SavedCase{"EachPairServesOnce",
                  kPlayers,
                  {{"Bob", "Caesar"}, {"Cyd", "Ambiorix"}, {"Cyd", "Caesar"}},
                  {"Bob", "Cyd"},
                  {"Cyd"}},
        SavedCase{"APlayerWhoIsGoneGivesWayToTheHost",
                  {"Ann", "Bob"},
                  {{"Cyd", "Ambiorix"}},
                  {"Ann", "Ann"},
                  {"Ann"}},
        SavedCase{"NoPairAtAll", kPlayers, {}, {"Ann", "Ann"}, {"Ann"}},
        // A name that only begins another player's does not stand for that player.
        SavedCase{"ANameThatBeginsAnother", {"Alice", "Al"}, {{"Al", "Caesar"}}, {"Al", "Alice"}, {"Alice"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeadersMirrorTest, ASavedPlayerIsShownByHisWholeNameAndASideBeyondNineteenKeepsTheRest) {
    Names many;
    // A side has 19 rows, so Legate 0 to Legate 18 are shown, while Legate 19 and Legate 20 have
    // no list on screen.
    for (int i = 0; i < 21; ++i) many.push_back("Legate " + std::to_string(i));
    List<LeaderInfo> saved;
    saved.Append(LeaderInfo("Al", "Legate 0"));
    saved.Append(LeaderInfo("Al", "Legate 20"));
    // Alice stands before Al on purpose: a list selection that matched by beginning would stop at
    // Alice, index 0, when looking for "Al".
    NetChooseLeadersDlg dialog(Team(many, {"Ambiorix"}), ListOf({"Alice", "Al"}), 1, "Alice", saved);
    bool rowsShown = false, okEnabled = false;
    LRESULT shown = -1;
    driver.Then([&](HWND window) {
        shown = SendMessage(GetDlgItem(window, 301), CB_GETCURSEL, 0, 0);
        okEnabled = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        // 319 is the nineteenth Roman row (301 + 18) and 321 the single Gaul's. 322 and its name
        // 362 belong to a second Gaul who does not exist, so they must be hidden.
        rowsShown = IsWindowVisible(GetDlgItem(window, 319)) && IsWindowVisible(GetDlgItem(window, 321)) &&
                    !IsWindowVisible(GetDlgItem(window, 322)) && !IsWindowVisible(GetDlgItem(window, 362));
    });
    driver.Click(IDOK);
    Bus alone("alone");
    Result result;
    result.AttachToBus(&alone);
    dialog.AttachToBus(&alone);
    EXPECT_EQ(dialog.Run(NetChooseLeadersDlg::kTemplate, Dialog::kModal), 1);
    // The bus is declared after the dialog and is destroyed before it, so the dialog must be
    // detached here. Doing so ahead of the ASSERT checks covers their early return too.
    dialog.DetachFromBus();
    result.DetachFromBus();
    EXPECT_EQ(shown, 1) << "Al, not Alice";
    EXPECT_TRUE(okEnabled) << "Legate 0 is Al's, the others Alice's";
    EXPECT_TRUE(rowsShown) << "19 rows of Romans, one of Gauls";
    const std::vector<LeaderInfo> pairs = PairsOf(dialog.Assignments());
    ASSERT_EQ(pairs.size(), 22u);
    // The 21 Romans come first, so index 20 is Legate 20 and the one Gaul follows at 21.
    EXPECT_EQ(pairs[20], LeaderInfo("Al", "Legate 20")) << "beyond the 19th: the player it started with";
    const std::vector<PlyrInfo> rows = result.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].text, "Al (Legate 0, Legate 20) ");
}

}  // namespace
