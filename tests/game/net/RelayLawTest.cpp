// The relay table's law on a host playing a real battle, over the session service on loopback: every
// message a client may send the host, sent well-formed by a client that leads neither the units nor the step
// it concerns, is refused (the host's battle as it was, nothing passed on, one word to the host's player, the
// game going on), and the same from the client whose leader's step is under way is taken and passed on. The
// host's questions about a leader are decided by the machine that leads him alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/backend.h"
#include "tests/game/net/HostOnLoopback.h"

namespace {

using namespace hostonloopback;

const GUID kLawGame = {0x5EC0DE04, 0x0BA7, 0x7E13, {1, 2, 3, 4, 5, 6, 7, 10}};

std::vector<std::string> SortedNames(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string NameOf(const RelayRow& row) {
    return row.message ? row.message : PredefinedMessageName(row.fixedId);
}

// What the messages name, as the battle stood before any was taken: a visitor fighter under the visiting
// leader with its place, that leader, a missile unit and a hex it can aim at.
struct Cast {
    const Combat* unit = nullptr;
    const Leader* leader = nullptr;
    const Combat* shooter = nullptr;
    int16_t hex = -1;
    int16_t secondHex = -1;
    DIRECTION facing = DIRECTION_NORTH;
    int16_t hits = 0;
    int16_t target = -1;
};

// A well-formed payload of the row's type naming the cast.
std::unique_ptr<ContainerBase> PayloadFor(const RelayRow& row, const Cast& cast) {
    const std::string name = NameOf(row);
    const std::string type = row.type;
    const int16_t unit = cast.unit->GetUnitNumber();
    const int16_t hex = cast.hex;
    const int16_t shooter = cast.shooter ? cast.shooter->GetUnitNumber() : unit;
    const auto here = [&] {
        List<short> path;
        path.Append(hex);
        return path;
    };
    if (type == "short") {
        if (name == "UsedThisTurn" || name == "EliminateUnit")
            return std::make_unique<Container<short>>(unit);
        if (name == "FinishedLeader") return std::make_unique<Container<short>>(cast.leader->GetUnitNumber());
        if (name == "Combat Center On Region") return std::make_unique<Container<short>>(hex);
        return std::make_unique<Container<short>>(short{0});
    }
    if (type == "string") {
        if (name == "LeaderActivated" || name == "LeaderResumed")
            return std::make_unique<Container<std::string>>(cast.leader->Name());
        return std::make_unique<Container<std::string>>(name == "AddCommentary" ? "A line." : "");
    }
    if (type == "LogicalCommandInfo")
        return std::make_unique<Container<LogicalCommandInfo>>(
            LogicalCommandInfo(static_cast<uint16_t>(unit), new Container<List<short>>(here()), hex,
                               BusMessage(LOGICAL_OBJECT_MOVED)));
    if (type == "SingleCombatResult") return std::make_unique<Container<SingleCombatResult>>();
    if (type == "UnitLocationStruct")
        return std::make_unique<Container<UnitLocationStruct>>(
            UnitLocationStruct(unit, hex, cast.secondHex, cast.facing));
    if (type == "ChangeFacingStruct")
        return std::make_unique<Container<ChangeFacingStruct>>(
            ChangeFacingStruct(cast.unit->GetFacing(), unit));
    if (type == "MissileFireStruct")
        return std::make_unique<Container<MissileFireStruct>>(MissileFireStruct(cast.target, shooter));
    if (type == "ReplenishMissilesInfo")
        return std::make_unique<Container<ReplenishMissilesInfo>>(ReplenishMissilesInfo(1, shooter));
    if (type == "RestoreCohesionInfo")
        return std::make_unique<Container<RestoreCohesionInfo>>(RestoreCohesionInfo(cast.hits, unit));
    if (type == "RoutInfo") return std::make_unique<Container<RoutInfo>>(RoutInfo(unit, here(), 0));
    if (type == "List<RampageStruct>") {
        List<RampageStruct> steps;
        steps.Append(RampageStruct(unit, 0, hex, 0, 0));
        return std::make_unique<Container<List<RampageStruct>>>(steps);
    }
    if (type == "DoRampageStruct")
        return std::make_unique<Container<DoRampageStruct>>(DoRampageStruct(unit, here()));
    if (type == "TQHitInfo")
        return std::make_unique<Container<TQHitInfo>>(TQHitInfo(0, METHOD_DEATH{}, unit));
    if (type == "WoundedLeaderInfo")
        return std::make_unique<Container<WoundedLeaderInfo>>(
            WoundedLeaderInfo(0, cast.leader->GetUnitNumber()));
    if (type == "UndoStruct") {
        UndoStruct state;
        state.unit = unit;
        state.hex = hex;
        state.secondHex = cast.secondHex;
        state.facing = cast.facing;
        state.cohesionHits = cast.hits;
        return std::make_unique<Container<UndoStruct>>(state);
    }
    if (type == "PursuitInfo")
        return std::make_unique<Container<PursuitInfo>>(PursuitInfo(unit, DIRECTION_NORTH));
    if (type == "SetTextData")
        return std::make_unique<Container<SetTextData>>(SetTextData(BusMessage(1), "text"));
    if (type == "BattleArrowStruct")
        return std::make_unique<Container<BattleArrowStruct>>(BattleArrowStruct(hex, hex, DIRECTION_NORTH));
    return nullptr;
}

class RelayLawTest : public ::testing::Test {
  protected:
    ~RelayLawTest() override {
        for (DirectPlayIO* link : {host, &hannibal.link, &mago.link})
            if (link) link->Close();
    }

    // Every test starts with the battle loaded and the host and both clients connected.
    void SetUp() override {
        LoadBattle();
        if (HasFatalFailure()) return;
        Connect();
    }

    // Loads the battle on the host with its turn control; the host leads the home side, Hannibal the
    // visitors, and the battle stands in the step of a visiting leader.
    void LoadBattle() {
        ASSERT_TRUE(LoadHostBattle(battle));
        ASSERT_TRUE(StandInStepOf(battle, kClientPlayer));

        for (const Leader* leader : battle.Layer().VisitorLeaders()) cast.leader = leader;
        for (const Combat* unit : battle.Layer().VisitorCombatUnits())
            if (!cast.unit && cast.leader && unit->GetGroupId() == cast.leader->GetGroupId())
                cast.unit = unit;
        for (const Combat* unit : *battle.Layer().AllCombatUnits())
            if (!cast.shooter && unit->IsMissileCapable()) cast.shooter = unit;
        ASSERT_NE(cast.unit, nullptr);
        cast.hex = cast.unit->GetHex();
        cast.secondHex = cast.unit->GetSecondHex();
        cast.facing = cast.unit->GetFacing();
        cast.hits = static_cast<int16_t>(cast.unit->GetCohesionHits());
        for (const Combat* unit : *battle.Layer().AllCombatUnits())
            if (cast.shooter && cast.target == -1 && unit->GetHex() != cast.shooter->GetHex())
                cast.target = unit->GetHex();
    }

    // Opens the host's session link and the clients'.
    void Connect() {
        hostLog.AttachToBus(&battle.battle.fixture.app);
        host = OpenHostAndClients(battle, net, kLawGame, {&hannibal.link, &mago.link});
        ASSERT_NE(host, nullptr);
    }

    void Settle(Client& from) { SettleThrough(battle, hostLog, from, {&hannibal, &mago}); }

    aitest::WholeBattle battle{aitest::MinimalScripted(),
                               fixtures::MapFile(20, 20),
                               {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")}};
    VXNetComponent net;
    DirectPlayIO* host = nullptr;
    fixtures::PayloadLog hostLog{"host log", RelayedNames(), RelayedFixedIds()};
    Client hannibal{kLawGame, kClientPlayer};
    Client mago{kLawGame, "Mago"};
    Cast cast;
    // Last: the battle's application takes the message boxes over as it is made.
    LoopbackSessions sessions{48000};
    std::vector<std::string>& boxes = LoopbackSessions::boxes;
};

// What a client sends the host, but the session's own messages, which the link judges by their sender's
// name: the client's column.
std::vector<RelayRow> ClientRows() {
    std::vector<RelayRow> rows;
    for (const RelayRow& row : VXNetComponent::RelayTable())
        if ((row.host & RelayRow::ACCEPTS) && (row.client & RelayRow::FORWARDS) &&
            NameOf(row) != "ChatMessage" && NameOf(row) != "ConnectionEvent")
            rows.push_back(row);
    // An elimination last, so that every other message still names a unit in play.
    std::stable_partition(rows.begin(), rows.end(),
                          [](const RelayRow& row) { return NameOf(row) != "EliminateUnit"; });
    return rows;
}

TEST_F(RelayLawTest, AClientsMessageIsTakenOnlyFromTheMachineThatLeadsWhatItConcerns) {
    // What anybody may ask the turn control; the report of a step comes from the battle's players only.
    const std::set<std::string> anybody = {"GetGameResults", "GetTurnNum"};
    // What no client says: the end of the battle is the host's turn control's; the battle has no elephant
    // to rampage.
    std::set<std::string> nobody = {"END_GAME", "DoRampagingActions"};
    // A battle without missile units has none to fire or replenish either.
    if (!cast.shooter) nobody.insert({"DoMissileFire", "ReplenishMissiles"});
    const std::vector<RelayRow> rows = ClientRows();
    const auto count = [](const std::vector<std::string>& names, const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    };

    const uint64_t digest = StateDigest(battle);
    for (const RelayRow& row : rows) {
        std::unique_ptr<ContainerBase> payload = PayloadFor(row, cast);
        ASSERT_NE(payload, nullptr) << NameOf(row);
        mago.Send(row.Id(), *payload);
    }
    Settle(mago);
    if (HasFatalFailure()) return;
    std::vector<std::string> taken;
    for (const std::string& name : hostLog.names)
        if (name != kHostMark && name != "ChatMessage") taken.push_back(name);
    EXPECT_EQ(SortedNames(taken), SortedNames(std::vector<std::string>(anybody.begin(), anybody.end())));
    EXPECT_EQ(StateDigest(battle), digest);
    std::vector<std::string> passedOn;
    for (const std::string& name : hannibal.Heard())
        if (name != kHostMark && name != "ChatMessage") passedOn.push_back(name);
    EXPECT_TRUE(passedOn.empty()) << ::testing::PrintToString(passedOn);
    // One word to the host's player, and no failure.
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_TRUE(boxes[0].starts_with("Mago sent ")) << boxes[0];
    EXPECT_EQ(host->RefusedMessages(), static_cast<int32_t>(rows.size() - anybody.size()));

    // The same from the client whose leader's step it is: taken, and passed on to the other client.
    for (const RelayRow& row : rows) {
        hostLog.names.clear();
        hostLog.payloads.clear();
        const std::vector<std::string> before = mago.Heard();
        hannibal.Send(row.Id(), *PayloadFor(row, cast));
        Settle(hannibal);
        if (HasFatalFailure()) return;
        const bool refused = nobody.count(NameOf(row)) != 0;
        EXPECT_EQ(count(hostLog.names, NameOf(row)) > 0, !refused) << NameOf(row);
        const bool forwarded = (row.host & RelayRow::FORWARDS) != 0 && !refused;
        EXPECT_EQ(count(mago.Heard(), NameOf(row)) > count(before, NameOf(row)), forwarded) << NameOf(row);
    }
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(host->RefusedMessages(), static_cast<int32_t>(rows.size() - anybody.size() + nobody.size()));
    EXPECT_TRUE(host->IsConnected());
}

// A client's answers to the host's questions of a leader's elite initiative and of the leader who takes the
// battle's first activation, as its player would give them; empty when it has none.
class Answerer : public Component {
  public:
    Answerer() : Component("answerer") {}
    void RegisterHandlers() override {
        Subscribe<&Answerer::OnElite>(msg::EliteInitiative);
        Subscribe<&Answerer::OnFirst>(msg::FirstEliteInitiative);
    }
    ContainerBase* OnElite(short) { return elite ? new Container<short>(*elite) : nullptr; }
    ContainerBase* OnFirst(short) { return first ? new Container<std::string>(*first) : nullptr; }

    std::optional<short> elite;
    std::optional<std::string> first;
};

TEST_F(RelayLawTest, OnlyTheMachineThatLeadsALeaderDecidesTheHostsQuestionsAboutHim) {
    Answerer hannibalSays;
    Answerer magoSays;
    hannibalSays.AttachToBus(&hannibal.bus);
    magoSays.AttachToBus(&mago.bus);
    ASSERT_FALSE(battle.Layer().HomeLeaders().IsEmpty());
    const short visitor = cast.leader->GetUnitNumber();
    const short home = (*battle.Layer().HomeLeaders().begin())->GetUnitNumber();
    // While the host waits for the answers, the driven clock steps a millisecond at a time, so that the
    // answers on their way over loopback come in time.
    platform::testing::DialogDriver driver{battle.battle.fixture.platform};
    SetTimer(driver.owner, 1, 1, nullptr);

    // Mago leads nobody, Hannibal the visitors: only Hannibal's word counts for a visitor, nobody's for a
    // leader of the host's, whoever answers last.
    struct Case {
        short leader;
        std::optional<short> hannibal, mago, taken;
    };
    for (const Case& c : {Case{visitor, std::nullopt, 1, std::nullopt}, Case{visitor, 0, 1, 0},
                          Case{visitor, 1, 0, 1}, Case{home, 1, 1, std::nullopt}}) {
        hannibalSays.elite = c.hannibal;
        magoSays.elite = c.mago;
        EXPECT_EQ(battle.input.Query(msg::EliteInitiative, c.leader), c.taken) << c.leader;
    }
    EXPECT_TRUE(host->IsConnected());
    EXPECT_EQ(host->PeerCount(), 3);
}

// The machine that leads a leader decides the host's questions about him only among their choices: whether he
// takes elite initiative is 0 or 1, and the first activation goes to a leader of his side on the map, or to
// nobody chosen (the candidate himself). Any other answer counts for nothing and is refused as a forged
// message is, with one word to the host's player.
TEST_F(RelayLawTest, AnAnswerOutsideTheQuestionsChoicesDecidesNothingAndIsRefused) {
    Answerer hannibalSays;
    hannibalSays.AttachToBus(&hannibal.bus);
    const short visitor = cast.leader->GetUnitNumber();
    platform::testing::DialogDriver driver{battle.battle.fixture.platform};
    SetTimer(driver.owner, 1, 1, nullptr);
    boxes.clear();

    for (const short says : {short{7}, short{-1}, short{1}}) {
        hannibalSays.elite = says;
        const int32_t refused = host->RefusedMessages();
        EXPECT_EQ(battle.input.Query(msg::EliteInitiative, visitor),
                  says == 1 ? std::optional<short>(1) : std::nullopt)
            << says;
        EXPECT_EQ(host->RefusedMessages() - refused, says == 1 ? 0 : 1) << says;
    }
    const std::string home = (*battle.Layer().HomeLeaders().begin())->Name();
    for (const std::string& says : {home, std::string("Nobody"), cast.leader->Name(), std::string()}) {
        hannibalSays.first = says;
        const bool choice = says != home && says != "Nobody";
        const int32_t refused = host->RefusedMessages();
        const std::optional<std::string> taken = battle.input.Query(msg::FirstEliteInitiative, visitor);
        EXPECT_TRUE(!taken || (choice && *taken == says)) << says;
        EXPECT_EQ(host->RefusedMessages() - refused, choice ? 0 : 1) << says;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().find("\"EliteInitiative\""), std::string::npos) << boxes.front();
    EXPECT_TRUE(host->IsConnected());
}

// A message box whose hook runs a modal loop as the real box does: it dispatches the messages that come
// meanwhile, with the program's work of each turn, until `underBox` (run once, at the first box) is done.
std::function<void()> underBox;
std::vector<std::string> pumpedBoxes;

int PumpingBox(const std::string&, const std::string& text, unsigned) {
    pumpedBoxes.push_back(text);
    if (const std::function<void()> work = std::exchange(underBox, nullptr)) work();
    return IDOK;
}

// Dispatches, as a modal box's loop does, until `done` holds; whether it did.
bool LoopAsABoxUntil(const std::function<bool()>& done) {
    return fixtures::PumpUntil([&] {
        platform::RunModalLoopWork();
        return done();
    });
}

// The refusal of a forged answer opens a box, whose loop runs while the host takes its answers: a storm of
// answers to the host's last questions that arrives under it leaves the host standing, the forged answer
// decides nothing and the next fair answer decides.
TEST_F(RelayLawTest, AnswersArrivingUnderTheRefusalBoxLeaveTheHostStanding) {
    Answerer hannibalSays;
    hannibalSays.AttachToBus(&hannibal.bus);
    const short visitor = cast.leader->GetUnitNumber();
    platform::testing::DialogDriver driver{battle.battle.fixture.platform};
    SetTimer(driver.owner, 1, 1, nullptr);
    pumpedBoxes.clear();
    SetAppMessageBoxHook(&PumpingBox);

    // Under the box, Hannibal answers each of the last 16 frames' sequence numbers (the question's among
    // them) 40 times more, then says a line to the host, which the box's loop waits for.
    bool stormed = false;
    underBox = [&] {
        const uint32_t last = SerialIO::NextSequenceNumber();
        const Container<short> forged(7);
        for (int round = 0; round < 40; ++round)
            for (uint32_t asked = last - std::min(last, 16u); asked < last; ++asked) {
                const Container<MessageResponse> response(MessageResponse(asked, &forged));
                delete hannibal.link.SendToRemote(MESSAGE_RESPONSE, &response);
            }
        const std::string mark = "after the storm";
        hannibal.sender.Post(msg::ChatMessage,
                             ChatMsg(kClientPlayer, mark, List<std::string>().AppendChained(kHostPlayer)));
        stormed = LoopAsABoxUntil([&] {
            for (const ChatMsg& chat : hostLog.All<ChatMsg>("ChatMessage"))
                if (chat.text == mark) return true;
            return false;
        });
    };
    hannibalSays.elite = 7;
    EXPECT_EQ(battle.input.Query(msg::EliteInitiative, visitor), std::nullopt);
    EXPECT_TRUE(stormed);
    ASSERT_EQ(pumpedBoxes.size(), 1u) << ::testing::PrintToString(pumpedBoxes);
    EXPECT_NE(pumpedBoxes.front().find("\"EliteInitiative\""), std::string::npos) << pumpedBoxes.front();
    EXPECT_GE(host->RefusedMessages(), 1);

    hannibalSays.elite = 1;
    EXPECT_EQ(battle.input.Query(msg::EliteInitiative, visitor), std::optional<short>(1));
    EXPECT_TRUE(host->IsConnected());
    EXPECT_EQ(host->PeerCount(), 3);
    underBox = nullptr;
}

// A chat line the host passes on fails to reach a recipient, and the failure's box runs its loop while
// that recipient leaves the game: the host passes the line on to those still there and stands.
TEST_F(RelayLawTest, APlayerLeavingUnderTheBoxOfAFailedSendLeavesTheHostStanding) {
    pumpedBoxes.clear();
    SetAppMessageBoxHook(&PumpingBox);
    // The host's sends fail while it speaks for a player the session does not know.
    const uint32_t hostPlayer = host->ConnectionValue();
    host->SetConnectionValue(hostPlayer + 1000);
    bool left = false;
    underBox = [&] {
        host->SetConnectionValue(hostPlayer);
        mago.link.Close();
        left = LoopAsABoxUntil([&] { return host->PeerCount() == 2; });
    };
    hannibal.sender.Post(msg::ChatMessage,
                         ChatMsg(kClientPlayer, "to both",
                                 List<std::string>().AppendChained("Mago").AppendChained(kHostPlayer)));
    ASSERT_TRUE(fixtures::PumpUntil([&] { return !hostLog.All<ChatMsg>("ChatMessage").empty(); }));
    EXPECT_TRUE(left);
    EXPECT_EQ(pumpedBoxes.size(), 1u) << ::testing::PrintToString(pumpedBoxes);
    SettleThrough(battle, hostLog, hannibal, {&hannibal});
    EXPECT_TRUE(host->IsConnected());
    underBox = nullptr;
}

}  // namespace
