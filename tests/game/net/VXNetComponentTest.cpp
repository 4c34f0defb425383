// Tests of the game's network component: every message of the relay tables crossing between a host and a
// client in its own direction only, the departure rules, the leader assignments and the network block of
// a saved game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/SetTextData.h"
#include "framework/bus/Stream.h"
#include "framework/net/ChatMsg.h"
#include "framework/net/NetMessages.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/net/VXNetComponent.h"
#include "game/shell/DialogEvent.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/net/LinkPipe.h"

namespace {

// Drives VXNetComponent inside one process, with buses and pipe links in place of a network and
// scripted answers in place of a player. The relay tests run once per row of the component's
// table, pairing row and expectation by index, and post one payload from each side in turn while
// recorders count what both buses hear. The departure tests hand closed connections to a single
// component and read the boxes shown and the messages posted. The saved-game tests work on real
// files in the temporary folder and override how a session reopens and how a lobby ends. Where
// links, departures or resumes are involved, DispatchPending has to run before the results are
// read.
enum Direction { kToClients, kToHost, kBothWays };

// One expected row, written out a second time here so that a changed direction or order in the
// component's table shows up as a failure.
struct RelayCase {
    const char* message;  // null for a framework id
    // Read only when message is null; rows with a name hold 0 here and get their id from
    // RegisterMessageName.
    MessageId fixedId;
    Direction direction;
};

// Which way each message of a network game travels: the host's signals go to the clients, a client's
// requests to the host, and what any machine does to every other.
const std::vector<RelayCase> kRelayCases = {
    {"ScenarioChange", 0, kToClients},
    {"ConnectionEvent", 0, kBothWays},
    {"DialogEvent", 0, kToClients},
    {nullptr, BEGIN_GAME, kToClients},
    {nullptr, END_GAME, kToHost},
    {"BeginDeploymentPhase", 0, kToClients},
    {"ShowDeployments", 0, kToClients},
    {"ReinitializeLeader", 0, kToClients},
    {"FirstEliteInitiative", 0, kToClients},
    {"EliteInitiative", 0, kToClients},
    {"CanAttemptMomentum", 0, kToHost},
    {"ActivateLeader", 0, kToClients},
    {"ResumeActiveLeader", 0, kToClients},
    {"LeaderActivated", 0, kBothWays},
    {"LeaderResumed", 0, kBothWays},
    {"BeginLeaderOrdersPhase", 0, kToClients},
    {"BeginTurn", 0, kToClients},
    {"EndOfTurn", 0, kToClients},
    {"EndOfGame", 0, kToClients},
    {"GameEnded", 0, kToClients},
    {"SynchronizeGame", 0, kToHost},
    {"GameSynchronized", 0, kToClients},
    {"Combat Center On Region", 0, kBothWays},
    {"StartCombat", 0, kBothWays},
    {"UnitCombat", 0, kBothWays},
    {"CombatResults", 0, kBothWays},
    {"CombatDone", 0, kBothWays},
    {"UsedThisTurn", 0, kBothWays},
    {"UnitMovement", 0, kBothWays},
    {"UnitMovementDone", 0, kBothWays},
    {"UnitRemoved", 0, kBothWays},
    {"UnitInserted", 0, kBothWays},
    {"LockLocation", 0, kBothWays},
    {"UnlockLocation", 0, kBothWays},
    {"ChangeFacing", 0, kBothWays},
    {"DoMissileFire", 0, kBothWays},
    {"ReplenishMissiles", 0, kBothWays},
    {"DoRestoreCohesion", 0, kBothWays},
    {"DoRout", 0, kBothWays},
    {"ZoomOutForRout", 0, kToClients},
    {"ZoomInAfterRout", 0, kToClients},
    {"BeginElephantRampage", 0, kBothWays},
    {"RampagingActions", 0, kBothWays},
    {"DoRampagingActions", 0, kBothWays},
    {"TQHit", 0, kBothWays},
    {"WoundedLeader", 0, kBothWays},
    {"FinishedLeader", 0, kBothWays},
    {"EliminateUnit", 0, kBothWays},
    {"Undo", 0, kBothWays},
    {"PursuitOffMap", 0, kBothWays},
    {"AddCommentary", 0, kBothWays},
    {"ChatMessage", 0, kBothWays},
    {"SetItemText", 0, kBothWays},
    {"AddBattleArrow", 0, kBothWays},
    {"RemoveBattleArrow", 0, kBothWays},
    {"RemoveAllBattleArrows", 0, kBothWays},
    {"ChangeMainCaption", 0, kToClients},
    {"GetGameResults", 0, kToHost},
    {"GetTurnNum", 0, kToHost},
};

// A payload of the registered type `type`, as the game would post it.
std::unique_ptr<ContainerBase> PayloadOf(const std::string& type) {
    // The strings are compared with a relay row's type field, so the spelling must match exactly,
    // down to the angle brackets of List<RampageStruct>. A row with a new payload type needs a
    // branch here before its test can run.
    if (type == "short") return std::make_unique<Container<short>>(short{3});
    if (type == "unsigned short") return std::make_unique<Container<unsigned short>>(uint16_t{4});
    if (type == "string") return std::make_unique<Container<std::string>>("Brennus");
    // Default contents are enough for this and the other empty containers, because the relay test
    // counts arrivals and does not compare what the payload holds.
    if (type == "ScenarioInfoStruct") return std::make_unique<Container<ScenarioInfoStruct>>();
    if (type == "ConnectionEvent")
        return std::make_unique<Container<ConnectionEvent>>(
            ConnectionEvent(ConnectionEvent::LOGGED_ON, "Ada", 7));
    if (type == "DialogEvent") return std::make_unique<Container<DialogEvent>>(DialogEvent(101, 0, 2));
    if (type == "LeaderInfo") return std::make_unique<Container<LeaderInfo>>(LeaderInfo("Ada", "Brennus"));
    if (type == "EndOfGameResults") return std::make_unique<Container<EndOfGameResults>>();
    if (type == "LogicalCommandInfo") return std::make_unique<Container<LogicalCommandInfo>>();
    if (type == "SingleCombatResult") return std::make_unique<Container<SingleCombatResult>>();
    if (type == "UnitLocationStruct") return std::make_unique<Container<UnitLocationStruct>>();
    if (type == "ChangeFacingStruct") return std::make_unique<Container<ChangeFacingStruct>>();
    if (type == "MissileFireStruct") return std::make_unique<Container<MissileFireStruct>>();
    if (type == "ReplenishMissilesInfo") return std::make_unique<Container<ReplenishMissilesInfo>>();
    if (type == "RestoreCohesionInfo") return std::make_unique<Container<RestoreCohesionInfo>>();
    if (type == "RoutInfo") return std::make_unique<Container<RoutInfo>>();
    if (type == "List<RampageStruct>") return std::make_unique<Container<List<RampageStruct>>>();
    if (type == "DoRampageStruct") return std::make_unique<Container<DoRampageStruct>>();
    if (type == "TQHitInfo") return std::make_unique<Container<TQHitInfo>>();
    if (type == "WoundedLeaderInfo") return std::make_unique<Container<WoundedLeaderInfo>>();
    if (type == "UndoStruct") return std::make_unique<Container<UndoStruct>>();
    if (type == "PursuitInfo") return std::make_unique<Container<PursuitInfo>>();
    if (type == "ChatMsg")
        return std::make_unique<Container<ChatMsg>>(
            ChatMsg("Ada", "hail", fixtures::ListOf<std::string>({"Bo"})));
    if (type == "SetTextData") return std::make_unique<Container<SetTextData>>();
    if (type == "BattleArrowStruct") return std::make_unique<Container<BattleArrowStruct>>();
    // An unknown type gives null, which the relay test turns into a failure that prints the type's
    // name.
    return nullptr;
}

// A host and a client, each with its game network component and its link over one pipe.
struct HostAndClient {
    // Relays are registered on both links before the links join their buses. The checks are EXPECT
    // and not ASSERT because a fatal gtest assertion returns from the function, which a
    // constructor does not allow.
    HostAndClient() {
        host.AttachToBus(&hostBus);
        client.AttachToBus(&clientBus);
        // The host sets up its side through its component, while the client's side is registered
        // by the static call with false; both report success as 1.
        EXPECT_EQ(host.SetUpServerRelays(hostLink), 1);
        EXPECT_EQ(VXNetComponent::RegisterRelays(clientLink, false), 1);
        hostLink.AttachToBus(&hostBus);
        clientLink.AttachToBus(&clientBus);
        hostSender.AttachToBus(&hostBus);
        clientSender.AttachToBus(&clientBus);
    }

    // Members are built in this order and destroyed in reverse, so the fixture and both buses
    // outlive the components, links and senders attached to them. The hub must stand before the
    // two links that are built from it.
    fixtures::AppFixture fixture;
    Bus hostBus{"host"};
    Bus clientBus{"client"};
    VXNetComponent host;
    VXNetComponent client;
    fixtures::PipeHub hub;
    fixtures::PipeLink hostLink{hub, "host"};
    fixtures::PipeLink clientLink{hub, "client"};
    fixtures::Sender hostSender{"host sender"};
    fixtures::Sender clientSender{"client sender"};
};

// The parameter is a row index used for both RelayTable() and kRelayCases, so the two must keep
// the same order and kRelayCases needs an entry for each table row.
class RelayTableTest : public ::testing::TestWithParam<size_t> {};

// Posts the row's message first from the host and then from the client, and counts both buses each
// time. For END_GAME, which goes to the host, the first post gives client 0 and host 1, and the
// second gives host 1 and client 1.
TEST_P(RelayTableTest, TheMessageCrossesInItsDirectionOnly) {
    HostAndClient machines;
    const RelayRow& row = VXNetComponent::RelayTable()[GetParam()];
    const RelayCase& expected = kRelayCases[GetParam()];
    // A null name is compared as an empty string, since building a std::string from a null pointer
    // is undefined.
    ASSERT_EQ(row.message ? std::string(row.message) : std::string(),
              expected.message ? expected.message : "");
    // Everything below posts and records under row.Id(), so a wrong id stops the test here instead
    // of giving misleading counts.
    ASSERT_EQ(row.Id(), expected.message ? RegisterMessageName(expected.message) : expected.fixedId);

    std::unique_ptr<ContainerBase> payload = PayloadOf(row.type);
    ASSERT_NE(payload, nullptr) << row.type;
    // Declared ahead of the recorders, which are given pointers to them.
    fixtures::Trace hostHeard, clientHeard;
    fixtures::Recorder hostLog("host", &hostHeard, {row.Id()});
    fixtures::Recorder clientLog("client", &clientHeard, {row.Id()});
    hostLog.AttachToBus(&machines.hostBus);
    clientLog.AttachToBus(&machines.clientBus);

    machines.hostSender.Post(row.Id(), *payload);
    machines.fixture.platform.DispatchPending();
    // Anything but kToHost travels down, which takes in kBothWays; the upward check below excludes
    // kToClients in the same way.
    const bool down = expected.direction != kToHost;
    EXPECT_EQ(clientHeard.size(), down ? 1u : 0u) << "host to client";
    // A count of 2 would mean the client had sent the message back. That matters most for rows
    // going both ways, where each side both forwards and accepts.
    EXPECT_EQ(hostHeard.size(), 1u) << "the host hears its own message once";

    // The second half counts from zero, so the host's post cannot be mistaken for the client's.
    hostHeard.clear();
    clientHeard.clear();
    machines.clientSender.Post(row.Id(), *payload);
    machines.fixture.platform.DispatchPending();
    const bool up = expected.direction != kToClients;
    EXPECT_EQ(hostHeard.size(), up ? 1u : 0u) << "client to host";
    EXPECT_EQ(clientHeard.size(), 1u) << "the client hears its own message once";

    // A count of 0 above says only that nothing was heard. These checks add that neither link
    // turned a frame away, so a message held to one direction was not sent and then refused.
    EXPECT_EQ(machines.hostLink.RefusedFrames(), 0);
    EXPECT_EQ(machines.clientLink.RefusedFrames(), 0);
}

// Builds the test name shown for a row. gtest wants unique names of letters, digits and
// underscores, so the position, counted from 1, comes first and other characters are dropped:
// index 22, "Combat Center On Region", becomes 23_CombatCenterOnRegion.
std::string RowName(const ::testing::TestParamInfo<size_t>& info) {
    const RelayRow& row = VXNetComponent::RelayTable()[info.param];
    std::string name = std::to_string(info.param + 1) + "_";
    // The table has two rows without a name, told apart by their fixed id. The loop below also
    // drops the underscore, so index 3 ends up as 4_BEGINGAME.
    const std::string message =
        row.message ? row.message : (row.fixedId == BEGIN_GAME ? "BEGIN_GAME" : "END_GAME");
    // The cast is needed because isalnum is undefined for a negative char.
    for (char c : message)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// Range leaves out its end, so the indexes run from 0 to kRelayRowCount - 1 and a row added to the
// table gets a test of its own.
INSTANTIATE_TEST_SUITE_P(EveryRow, RelayTableTest,
                         ::testing::Range<size_t>(0, VXNetComponent::kRelayRowCount), RowName);

// What one side forwards the other must accept, row by row, or a message would be sent to a link
// that does not take it.
TEST(RelayTableTest, HostAndClientColumnsMirrorEachOther) {
    size_t hostRegistrations = 0, clientRegistrations = 0;
    for (const RelayRow& row : VXNetComponent::RelayTable()) {
        EXPECT_EQ((row.host & RelayRow::FORWARDS) != 0, (row.client & RelayRow::ACCEPTS) != 0) << row.type;
        EXPECT_EQ((row.client & RelayRow::FORWARDS) != 0, (row.host & RelayRow::ACCEPTS) != 0) << row.type;
        // A row marked BOTH counts twice, once for forwarding and once for accepting. With 35 rows
        // going both ways and 24 going one way, each side comes to 35 * 2 + 24 = 94; adding a row
        // changes both totals.
        hostRegistrations += (row.host == RelayRow::BOTH) ? 2 : 1;
        clientRegistrations += (row.client == RelayRow::BOTH) ? 2 : 1;
    }
    EXPECT_EQ(hostRegistrations, 94u);
    EXPECT_EQ(clientRegistrations, 94u);
}

// The departure rules on one machine of a game with a host and two clients.
struct Departures : ::testing::Test {
    // Names and ids pair up by position: Ada is 11, Bo 22 and Cy 33. The first entry plays the
    // host, so on a client it is the closing of 11 that counts as the server leaving.
    Departures() {
        AppInstance = GameResources;
        net.AttachToBus(&bus);
        log.AttachToBus(&bus);
        net.SetPlayers("Ada", fixtures::ListOf<std::string>({"Ada", "Bo", "Cy"}),
                       fixtures::ListOf<unsigned long>({11, 22, 33}));
    }
    // AppInstance is global, so it is put back to null for whichever test runs next.
    ~Departures() override { AppInstance = nullptr; }
    // Returns the text of each box since the fixture was built, not just the new ones, and checks
    // each caption on the way. A test expecting another caption has to read the boxes itself.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const platform::ShownMessageBox& box : fixture.platform.MessageBoxes()) {
            EXPECT_EQ(box.caption, "Communications Error");
            texts.push_back(box.text);
        }
        return texts;
    }
    // The answer is scripted before the connection closes, so that a box raised by the departure
    // finds it waiting. The name is left empty, which makes the component find the player by id
    // alone: 22 has to lead to "Bo".
    void Leave(uint32_t id) {
        fixture.platform.ScriptMessageBox(IDOK);
        net.OnConnectionClosed("", id);
        fixture.platform.DispatchPending();
    }

    fixtures::AppFixture fixture;
    Bus bus{"machine"};
    VXNetComponent net;
    fixtures::PayloadLog log{"log", {"GameEnded", "PlayerDeleted"}};
};

// These texts are compared exactly, including the two spaces between the sentences.
const std::string kClientLeft = "A client has left the game.  The game cannot continue from this point.";
const std::string kLastClientLeft =
    "The last client has left the game.  The game cannot continue from this point.";
const std::string kServerLeft = "The server has left the game.  The game cannot continue from this point.";

// With Bo gone, Cy is still a client, so the host only announces the departure. Once 33 closes
// too, Ada is alone, the box appears and GameEnded is posted with 0.
TEST_F(Departures, TheHostGoesOnUntilItsLastClientLeaves) {
    net.SetServer(1);
    Leave(22);
    EXPECT_EQ(log.All<std::string>("PlayerDeleted"), std::vector<std::string>{"Bo"});
    EXPECT_TRUE(Shown().empty());
    // Name, id and count must shrink together, since names and ids are matched by position.
    EXPECT_EQ(fixtures::Values(net.PlayerNames()), (std::vector<std::string>{"Ada", "Cy"}));
    EXPECT_EQ(fixtures::Values(net.PlayerIds()), (std::vector<unsigned long>{11, 33}));
    EXPECT_EQ(net.PlayerCount(), 2);

    Leave(33);
    EXPECT_EQ(Shown(), std::vector<std::string>{kLastClientLeft});
    EXPECT_EQ(log.All<short>("GameEnded"), std::vector<short>{0});
}

// The same departure rules in the client's role: losing another client is announced without a box,
// while losing 11, the host, ends the game at once even though Bo is still listed.
TEST_F(Departures, AClientEndsWhenTheHostLeavesOnly) {
    net.SetServer(0);
    Leave(33);
    EXPECT_EQ(log.All<std::string>("PlayerDeleted"), std::vector<std::string>{"Cy"});
    EXPECT_TRUE(Shown().empty());
    Leave(11);
    EXPECT_EQ(Shown(), std::vector<std::string>{kServerLeft});
    EXPECT_EQ(log.All<short>("GameEnded"), std::vector<short>{0});
}

// A host that closes the battle says so first: its players are told it closed the battle, not that it was
// lost.
TEST_F(Departures, AClientWhoseHostClosedTheBattleIsToldSo) {
    net.SetServer(0);
    fixtures::Sender host;
    host.AttachToBus(&bus);
    // The notice is posted on this machine's own bus, where a relayed one would arrive. It must
    // come before the connection closes; without it the same closing gives the text for a server
    // that has left.
    host.Post(msg::ConnectionEventNotice, ConnectionEvent(ConnectionEvent::CANCELLED, "Ada", 0));
    host.DetachFromBus();
    fixture.platform.ScriptMessageBox(IDOK);
    net.OnConnectionClosed("", 11);
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    // The caption differs from that of a lost connection, so the box is read directly and not
    // through Shown().
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Network Communications");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "Ada, who hosts this game, closed the battle. The game cannot continue from this point.");
    EXPECT_EQ(log.All<short>("GameEnded"), std::vector<short>{0});
}

// Outside this phase a departure of Cy would let either role play on, because Bo remains. Here it
// ends the game for host and client alike, with the same text.
TEST_F(Departures, AnyoneLeavingWhileLeadersAreChosenEndsTheGameEverywhere) {
    for (int16_t server : {1, 0}) {
        net.SetServer(server);
        // Set again on each pass, because the departure clears the flag to 0.
        net.SetChoosingLeaders(1);
        Leave(33);
        EXPECT_EQ(net.ChoosingLeaders(), 0);
    }
    EXPECT_EQ(Shown(), (std::vector<std::string>{kClientLeft, kClientLeft}));
    EXPECT_EQ(log.All<short>("GameEnded"), (std::vector<short>{0, 0}));
}

// Neither the name nor id 99 belongs to a player, so nothing may be posted, shown or removed. No
// answer is scripted, as no box is expected.
TEST_F(Departures, AConnectionOfNoPlayerIsIgnored) {
    net.SetServer(1);
    net.OnConnectionClosed("stranger", 99);
    fixture.platform.DispatchPending();
    EXPECT_TRUE(log.names.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(net.PlayerCount(), 3);
    EXPECT_EQ(net.PlayerNames().Count(), 3);
}

// The other tests call OnConnectionClosed directly; this one posts CONNECTION_CLOSED on the bus,
// which reaches the component only after ListenForDepartures.
TEST_F(Departures, TheLinkReportingADepartureReachesTheRules) {
    net.SetServer(1);
    net.ListenForDepartures();
    fixtures::Sender link;
    link.AttachToBus(&bus);
    link.Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo("", 22)));
    fixture.platform.DispatchPending();
    EXPECT_EQ(log.All<std::string>("PlayerDeleted"), std::vector<std::string>{"Bo"});

    // Closing the game forgets the players and stops listening.
    link.PostNamedEmpty("CloseGame");
    fixture.platform.DispatchPending();
    EXPECT_TRUE(net.PlayerNames().IsEmpty());
    // Checked directly because the count below could not prove it alone: with the players
    // forgotten, 33 would be ignored as nobody's connection anyway.
    EXPECT_FALSE(net.ListensForDepartures());
    link.Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo("", 33)));
    fixture.platform.DispatchPending();
    EXPECT_EQ(log.All<std::string>("PlayerDeleted").size(), 1u);
}

// A leader belongs to one player at a time, but a player may hold several leaders. Giving Brennus
// to Bo drops the pair Ada and Brennus and adds the new one at the end, after Bo and Scipio, which
// stays.
TEST(LeaderAssignments, AReassignedLeaderKeepsOnlyItsNewPairAtTheEnd) {
    fixtures::AppFixture fixture;
    Bus bus("machine");
    VXNetComponent net;
    net.AttachToBus(&bus);
    fixtures::Sender turnControl;
    turnControl.AttachToBus(&bus);
    for (const LeaderInfo& pair : {LeaderInfo("Ada", "Brennus"), LeaderInfo("Bo", "Scipio"),
                                   LeaderInfo("Bo", "Brennus"), LeaderInfo("Cy", "Hanno")})
        turnControl.PostNamed("ReinitializeLeader", Container<LeaderInfo>(pair));
    fixture.platform.DispatchPending();
    EXPECT_EQ(fixtures::Values(net.LeaderAssignments()),
              (std::vector<LeaderInfo>{{"Bo", "Scipio"}, {"Bo", "Brennus"}, {"Cy", "Hanno"}}));
}

// Pins the saved layout byte for byte, so a change in field order or width that would make
// existing saves unreadable fails here. The second Short(3) is the number of pairs that follow it.
TEST(NetworkBlock, ReadsBackAsWrittenAndRefusesAShortBlockWhole) {
    NetworkBlock block;
    block.scenarioIndex = 4;
    block.scenarioFile = "Cannae.scn";
    block.playerCount = 3;
    block.playerName = "Ada";
    block.assignments =
        fixtures::ListOf<LeaderInfo>({{"Ada", "Hannibal"}, {"Bo", "Varro (consul)"}, {"Cy", "Paullus"}});
    SuperString stream;
    VXNetComponent::WriteBlock(stream, block);
    EXPECT_EQ(stream.Bytes(), fixtures::FieldBytes()
                                  .Long(4)
                                  .String("Cannae.scn")
                                  .Short(3)
                                  .String("Ada")
                                  .Short(3)
                                  .String("Ada")
                                  .String("Hannibal")
                                  .String("Bo")
                                  .String("Varro (consul)")
                                  .String("Cy")
                                  .String("Paullus")
                                  .Bytes());

    const std::string bytes = stream.Bytes();
    // The cuts leave nothing at all, three bytes of the four-byte scenario index, and a block
    // lacking just the last byte of its final string.
    for (size_t cut : {size_t{0}, size_t{3}, bytes.size() - 1}) {
        SuperString shortStream;
        shortStream.Append(bytes.data(), static_cast<int32_t>(cut));
        NetworkBlock read;
        // A marker that must survive a refusal. In the longest cut the player's name is complete
        // in the stream, so this shows that fields already read are not handed over when a later
        // one fails.
        read.playerName = "untouched";
        EXPECT_FALSE(VXNetComponent::ReadBlock(shortStream, read)) << cut;
        EXPECT_EQ(read.playerName, "untouched");
    }
    NetworkBlock read;
    EXPECT_TRUE(VXNetComponent::ReadBlock(stream, read));
    EXPECT_EQ(read.scenarioFile, "Cannae.scn");
    EXPECT_EQ(read.playerName, "Ada");
    EXPECT_EQ(fixtures::Values(read.assignments), fixtures::Values(block.assignments));
}

// A saved game of 24 bytes whose directory's fifth word the network block fills.
struct SavedGameFile : ::testing::Test {
    // The filler letter makes untouched bytes easy to recognise. The path is declared last in the
    // class but is ready here, since members are initialised before the constructor's body runs.
    SavedGameFile() {
        std::ofstream file(path, std::ios::binary);
        file << std::string(24, 'h');
    }
    ~SavedGameFile() override { std::remove(path.c_str()); }
    // Read in binary, so that offsets in the returned string are offsets in the file.
    std::string Contents() const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The data folder holds the lobby's art, for the resumed games that reach their lobby.
    const std::string folder = [] {
        std::string made = fixtures::TestFolder("vx-net-saved");
        fixtures::WriteDialogArt(made, {"Intro", "Scenario Map"});
        return made;
    }();
    // Must follow folder, which it is built from.
    fixtures::AppFixture fixture{folder};
    // The process id keeps test processes running at the same time from sharing a file.
    std::string path = ::testing::TempDir() + "vx_net_saved_game_" + std::to_string(getpid()) + ".sav";
};

// No link was adopted, so saving succeeds and leaves the file as it was. The fifth word is then
// still "hhhh", read as a number 0x68686868, which lies far beyond the 24 bytes.
TEST_F(SavedGameFile, ABattleOnOneMachineWritesNoBlock) {
    VXNetComponent net;
    EXPECT_EQ(net.OnSaveGame(path), 1);
    EXPECT_EQ(Contents(), std::string(24, 'h'));
    std::string error;
    EXPECT_FALSE(net.ReadSavedBlock(path, error));
    EXPECT_NE(error.find("holds no network block"), std::string::npos) << error;
}

// Adopting a link is what makes this a network game, so here saving does write a block, and a
// second component must recover the same state from the file alone.
TEST_F(SavedGameFile, TheBlockIsFoundThroughTheDirectoryAndReadBack) {
    fixtures::PipeHub hub;
    VXNetComponent saving;
    saving.AdoptLink(std::make_unique<fixtures::PipeLink>(hub, "Ada"));
    saving.SetScenario(2, "Zama.scn");
    saving.SetPlayers("Ada", fixtures::ListOf<std::string>({"Ada", "Bo"}),
                      fixtures::ListOf<unsigned long>({1, 2}));
    saving.OnReinitializeLeader({"Ada", "Scipio"});
    saving.OnReinitializeLeader({"Bo", "Hannibal"});
    ASSERT_EQ(saving.OnSaveGame(path), 1);

    const std::string contents = Contents();
    EXPECT_EQ(contents.substr(0, 16), std::string(16, 'h'));
    // The block is appended at the old end of the file, offset 24, and that offset is stored in
    // bytes 16 to 19. The checks around this one show that the rest of the directory keeps its
    // bytes.
    EXPECT_EQ(contents.substr(16, 4), fixtures::FieldBytes().Long(24).Bytes());
    EXPECT_EQ(contents.substr(20, 4), "hhhh");

    VXNetComponent resuming;
    std::string error;
    ASSERT_TRUE(resuming.ReadSavedBlock(path, error)) << error;
    // A successful read also marks the component as resuming; the damaged files of the next test
    // must leave this at 0.
    EXPECT_EQ(resuming.ResumingSavedGame(), 1);
    EXPECT_EQ(resuming.ScenarioIndex(), 2);
    EXPECT_EQ(resuming.ScenarioFile(), "Zama.scn");
    EXPECT_EQ(resuming.PlayerCount(), 2);
    EXPECT_EQ(resuming.PlayerName(), "Ada");
    EXPECT_EQ(fixtures::Values(resuming.LeaderAssignments()), fixtures::Values(saving.LeaderAssignments()));
}

TEST_F(SavedGameFile, ADamagedBlockOrPositionIsNamedInTheError) {
    struct Case {
        std::string bytes;
        const char* error;
    };
    // The first file points to offset 24, where a single byte is too little for a block. The
    // second points to 9999, past its own end. The third has five bytes and stops before the
    // directory's fifth word.
    const std::vector<Case> cases = {
        {std::string(16, 'h') + fixtures::FieldBytes().Long(24).Bytes() + "hhhh" + "\x05", "is damaged"},
        {std::string(16, 'h') + fixtures::FieldBytes().Long(9999).Bytes() + "hhhh", "holds no network block"},
        {"short", "cannot be read"},
    };
    for (const Case& c : cases) {
        {
            // The stream lives in its own scope, so the bytes are flushed and the file closed
            // before the component opens it.
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << c.bytes;
        }
        VXNetComponent net;
        std::string error;
        EXPECT_FALSE(net.ReadSavedBlock(path, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(net.ResumingSavedGame(), 0);
    }
}

// A machine resuming a saved network game, whose saved session re-opens as a pipe link when `reopens`,
// and whose lobby ends at once with `lobbyEnd`.
class ResumingMachine : public VXNetComponent {
  public:
    explicit ResumingMachine(fixtures::PipeHub& hub) : hub(hub) {}
    std::unique_ptr<SerialIO> ReopenSession(SuperString& record) override {
        // With reopens false the component's own code runs on the saved record, which lets the
        // test reach its failure path.
        if (!reopens) return VXNetComponent::ReopenSession(record);
        return std::make_unique<fixtures::PipeLink>(hub, "Bo");
    }
    // Notes which scenario the lobby was given and returns at once, so no window waits for a
    // player: 0 stands for a lobby that was left, 1 for one that went through.
    int16_t RunLobby(VXConnectNetDlg& lobby) override {
        lobbyScenario = lobby.ScenarioFile();
        return lobbyEnd;
    }
    fixtures::PipeHub& hub;
    bool reopens = false;
    int16_t lobbyEnd = 1;
    std::string lobbyScenario = "none";
};

// One component goes through four resumes in a row: a damaged block, a session that does not
// reopen, a lobby that is left, and a success. Each failure must leave no link behind, or the next
// attempt would start from its remains. The boxes add up, so the expected sizes are 1, 2, 3 and
// again 3.
TEST_F(SavedGameFile, AResumeThatFailsTellsThePlayerWhyAndShowsTheMainMenu) {
    AppInstance = GameResources;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << std::string(16, 'h') << fixtures::FieldBytes().Long(24).Bytes() << "hhhh"
             << "\x05";
    }
    Bus bus("machine");
    fixtures::PipeHub hub;
    ResumingMachine net(hub);
    net.AttachToBus(&bus);
    fixtures::PayloadLog log("log", {"ShowMainDlg"});
    log.AttachToBus(&bus);
    fixtures::Sender shell;
    shell.AttachToBus(&bus);

    fixture.platform.ScriptMessageBox(IDOK);
    // The first resume arrives as a bus message, which also proves the subscription; the later
    // ones call the handler directly.
    shell.PostNamed("LoadNetworkGame", Container<std::string>(path));
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications Error");
    EXPECT_NE(fixture.platform.MessageBoxes()[0].text.find("is damaged"), std::string::npos);
    EXPECT_EQ(log.names, std::vector<std::string>{"ShowMainDlg"});
    EXPECT_TRUE(net.Links().empty());
    EXPECT_EQ(net.ResumingSavedGame(), 0);

    // A whole block without a session record behind it.
    {
        VXNetComponent saving;
        // Without a link OnSaveGame would write no block, and the test would meet a different
        // error from the one it is after.
        saving.AdoptLink(std::make_unique<fixtures::PipeLink>(hub, "Bo"));
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << std::string(24, 'h');
        // Closed by hand because OnSaveGame works on the same path and must find all 24 bytes
        // already on disk.
        file.close();
        ASSERT_EQ(saving.OnSaveGame(path), 1);
    }
    fixture.platform.ScriptMessageBox(IDOK);
    net.OnLoadNetworkGame(path);
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    EXPECT_NE(fixture.platform.MessageBoxes()[1].text.find("could not be joined again"), std::string::npos);
    EXPECT_TRUE(net.Links().empty());
    // Listening must not outlast the failed attempt, since no link is left to report a departure.
    EXPECT_FALSE(net.ListensForDepartures());

    // The session open again, but its lobby left: the player is told and sees the main menu.
    net.reopens = true;
    // The link now opens before the lobby ends with 0, so this failure also has to give up a link
    // already made.
    net.lobbyEnd = 0;
    fixture.platform.ScriptMessageBox(IDOK);
    net.OnLoadNetworkGame(path);
    fixture.platform.DispatchPending();
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 3u);
    EXPECT_NE(fixture.platform.MessageBoxes()[2].text.find("lobby was left"), std::string::npos);
    EXPECT_TRUE(net.Links().empty());

    // The session open again: the saving player's link with its role's relays and its lobby, hearing
    // departures.
    net.lobbyEnd = 1;
    // The same file is used again, and no answer is scripted because success must show no box.
    net.OnLoadNetworkGame(path);
    fixture.platform.DispatchPending();
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 3u);
    EXPECT_EQ(net.lobbyScenario, "");
    // Exactly one, so the link of the attempt whose lobby was left is really gone.
    ASSERT_EQ(net.Links().size(), 1u);
    // Neither component was given players by SetPlayers; "Bo" is the name both pipe links carry.
    EXPECT_EQ(net.PlayerName(), "Bo");
    EXPECT_FALSE(net.IsServer());
    EXPECT_TRUE(net.ListensForDepartures());
    EXPECT_EQ(net.ResumingSavedGame(), 1);
    // Reset here because this fixture's destructor removes only the file.
    AppInstance = nullptr;
}

}  // namespace
