// Battle start on the battle bus: who commands each side and which AI script the computer runs, the leaders
// commanded here and the deployment line, the rout levels and the first elite initiative; then the start of
// a leader's orders phase and the end of a shock phase.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "platform/core/random.h"
#include "platform/core/testing.h"
#include "platform/core/win32/registry.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/UnitStateBytes.h"
#include "tests/game/rules/BattleLoad.h"
#include "tests/game/rules/ClosingPeer.h"

namespace {

using doubles::FakeLeader;
using fixtures::BattleLoad;
using fixtures::MinimalBattle;
using fixtures::ScenarioFile;
using fixtures::ScenarioUnit;

// SetLastAIType and LastAIType both work on this key under HKEY_CURRENT_USER, so a test can seed
// the remembered script type and read back what the battle start left there.
constexpr const char* kPreferences = "SOFTWARE\\Kestrow\\VXLR\\Preferences";

// Creates the key or opens it if it is there already. The assertion needs a void function and on
// failure leaves only this helper: the calling test goes on without the value being set.
void SetLastAIType(DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kPreferences, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, "Last A/I Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

// Gives no value both when the key is missing and when the key holds no such value, so a test can
// tell "nothing written" from a stored 0.
std::optional<DWORD> LastAIType() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kPreferences, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0;
    // The size goes in as the room in the buffer and comes back as the bytes read, so it has to be
    // set before the call.
    DWORD size = sizeof(value);
    const LSTATUS read =
        RegQueryValueEx(key, "Last A/I Type", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
    // Closed before the result is looked at, so that a failed read leaves no handle open either.
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? std::optional<DWORD>(value) : std::nullopt;
}

// Keeps the list's order, so the comparisons made with it also check in which order leaders were
// added, as with {1, 0} after a hand-over.
std::vector<int16_t> Numbers(const List<Leader*>& leaders) {
    std::vector<int16_t> numbers;
    for (const Leader* leader : leaders) numbers.push_back(leader->GetUnitNumber());
    return numbers;
}

// The unit as it stands, with the turn's marks set as given.
void Mark(Combat& unit, int32_t acted, int32_t used, int32_t rallied) {
    // A unit's marks are set here by having it read a state. What the unit holds now is copied in
    // first, or the read would put the fixture's defaults in place of its group, hexes and facing.
    fixtures::CommonStateBytes common;
    common.groupId = unit.GetGroupId();
    common.routEdge = unit.GetRoutEdge();
    common.hex = unit.GetHex();
    common.secondHex = unit.GetSecondHex();
    common.facing = unit.GetFacing();
    common.acted = acted;
    common.usedThisTurn = used;
    common.ralliedOrReplenished = rallied;
    // The combat part is not taken from the unit: it carries the defaults of CombatStateBytes.
    const std::string bytes = fixtures::CombatState(common, fixtures::CombatStateBytes());
    SuperString stream;
    ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
    unit.ReadState(stream);
    ASSERT_FALSE(stream.Failed());
}

// The index is a position in the battle's leader list, not a unit number, and is not checked
// against the list's length. The cast holds as long as the battle's leaders are made by the test
// doubles. The reference is to the leader itself, so it outlives the temporary vector.
FakeLeader& LeaderAt(const BattleLoad& battle, int index) {
    return *static_cast<FakeLeader*>(fixtures::Values(battle.layer.Leaders())[static_cast<size_t>(index)]);
}

// A loaded battle with the turn control made, and a sender on the battle's bus.
class BattleStart : public testing::Test {
  protected:
    // Posts are queued and delivered by RunAllTasks, so the turn control exists once this returns.
    // The sender has to be on the bus before it posts.
    void Load(ScenarioFile file) {
        battle.Load(file);
        sender.AttachToBus(&battle.layer);
        sender.Post(msg::CreateGameControl, SCENARIO_NONE);
        battle.fixture.app.RunAllTasks();
    }
    // Scenarios differ from test to test, so the tests on this fixture call Load themselves.
    // LeaderStart and ShockPhaseEnd load in their own SetUp.
    void SetUp() override {}
    void TearDown() override { sender.DetachFromBus(); }

    // The query is answered at once, but what the answer posts still waits in the queue. Running
    // the tasks afterwards lets the tests look at the settled state. The answer is 1 when the
    // battle can start and 0 when the script fails to compile.
    std::optional<short> LeaderControl() {
        std::optional<short> answer = sender.Query(msg::LeaderControl);
        battle.fixture.app.RunAllTasks();
        return answer;
    }
    // Writes script files whose first lines end in their A/I types.
    ScenarioFile WithVisitingScripts(const std::vector<int>& types) {
        ScenarioFile file = MinimalBattle();
        // The minimal battle's own visiting script goes, so that the choice is among the given
        // types alone.
        file.visitorScripts.clear();
        for (size_t i = 0; i < types.size(); ++i) {
            // The number in the name is the position in types, which lets a case name its expected
            // script by index: chosen 2 means plan2.vxs.
            const std::string name = "plan" + std::to_string(i) + ".vxs";
            // The stream is a temporary and closes at the end of this statement, so the script is
            // complete on disk before the scenario is loaded.
            std::ofstream(battle.folder + "/" + name) << "// A/I Plan #" << types[i] << "\n";
            file.visitorScripts.push_back(name);
        }
        return file;
    }

    // Declared before the sender and therefore destroyed after it, so the bus outlives the object
    // that posts on it.
    BattleLoad battle;
    fixtures::Sender sender;
};

// One start with the computer on the visiting side: the types on offer, the remembered type and
// the number drawn, then the position of the script expected and the type expected in the registry
// afterwards.
struct AlternationCase {
    const char* name;
    std::vector<int> types;
    // Without a value the test writes nothing, so that case depends on no type being left in the
    // registry by an earlier test.
    std::optional<DWORD> lastType;
    long draw;
    size_t chosen;
    DWORD written;
};

// The expected positions fit the draw taken modulo the number of candidates. With types {0, 1, 1}
// and 0 remembered, the candidates are positions 1 and 2: a draw of 7 gives remainder 1 and so
// position 2, a draw of 4 gives remainder 0 and so position 1.
const AlternationCase kAlternation[] = {
    // Of type 1 there are two: the draw picks the second.
    {"ScenarioOfferingTheOtherType", {0, 1, 1}, 0, 7, 2, 1},
    {"ScenarioOfferingTheOtherTypeFirstOfThem", {0, 1, 1}, 0, 4, 1, 1},
    {"BackToTypeZero", {0, 1, 1}, 1, 9, 0, 0},
    // Only scripts of the last type: any of them, the type stays.
    {"OnlyTheLastType", {1, 1}, 1, 5, 1, 1},
    // No value, or one that is no type, counts as 0.
    {"NoValueYet", {1, 0}, std::nullopt, 2, 0, 1},
    {"ValueThatIsNoType", {1, 0}, 5, 2, 0, 1},
};

class ScriptAlternation : public BattleStart, public testing::WithParamInterface<AlternationCase> {};

TEST_P(ScriptAlternation, TheComputerTakesTheOtherTypeOfScript) {
    const AlternationCase& c = GetParam();
    Load(WithVisitingScripts(c.types));
    if (c.lastType) SetLastAIType(*c.lastType);
    // Scripted after the load, so that this one number is there for the answer to LeaderControl.
    // Nothing remaining afterwards shows that the choice did draw it.
    platform::DiceScript dice{c.draw};

    EXPECT_EQ(LeaderControl(), std::optional<short>(1));
    EXPECT_EQ(dice.Remaining(), 0u);
    EXPECT_EQ(battle.layer.AIScriptName(), "plan" + std::to_string(c.chosen) + ".vxs");
    EXPECT_EQ(LastAIType(), std::optional<DWORD>(c.written));
    ASSERT_NE(battle.layer.VisitorAI(), nullptr);
    EXPECT_EQ(battle.layer.HomeAI(), nullptr);
    // Fatal, because the next line takes the first opponent by index.
    ASSERT_EQ(battle.makers.opponents.size(), 1u);
    const doubles::FakeComputerOpponent& ai = *battle.makers.opponents[0];
    EXPECT_EQ(ai.compiled, (std::vector<std::string>{battle.folder + "/" + battle.layer.AIScriptName()}));
    EXPECT_EQ(ai.map, battle.layer.GetLandscape());
    EXPECT_EQ(ai.units, battle.layer.AllCombatUnits());
    // Addresses are compared here and for the groups: the opponent has to work on the battle's own
    // lists, not on copies that would go stale as the battle changes.
    EXPECT_EQ(ai.leaders, &battle.layer.Leaders());
    EXPECT_EQ(ai.groups, &battle.layer.Groups());
    EXPECT_EQ(ai.GetBus(), &battle.layer);
    // The visiting leader, number 1, is the one the computer leads, both in the battle's list and
    // by the mark on the leader himself.
    EXPECT_EQ(Numbers(battle.layer.ComputerLeaders()), (std::vector<int16_t>{1}));
    EXPECT_EQ(LeaderAt(battle, 1).IsComputerControlled(), 1);
    EXPECT_EQ(LeaderAt(battle, 0).IsComputerControlled(), 0);
    EXPECT_EQ(battle.shell.shown, (std::vector<std::string>{"IntroDlg Macedonian Persian"}));
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(LeaderControl, ScriptAlternation, testing::ValuesIn(kAlternation),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleStart, TwoPlayersGetNoComputerOpponent) {
    Load(MinimalBattle());
    // Home side first, then the visitors; 1 hands a side to the computer. With {0, 0} no script is
    // chosen, so the remembered type is not written either.
    battle.shell.sides = {0, 0};
    EXPECT_EQ(LeaderControl(), std::optional<short>(1));
    EXPECT_EQ(battle.layer.HomeAI(), nullptr);
    EXPECT_EQ(battle.layer.VisitorAI(), nullptr);
    EXPECT_EQ(battle.layer.ComputerLeaders().Count(), 0);
    EXPECT_TRUE(battle.makers.opponents.empty());
    EXPECT_FALSE(LastAIType().has_value());
}

// The mirror of the usual start: with {1, 0} the script comes from the home side's list, and the
// opponent is kept as HomeAI instead of VisitorAI.
TEST_F(BattleStart, AComputerLedHomeSideRunsAHomeScript) {
    Load(MinimalBattle());
    battle.shell.sides = {1, 0};
    platform::DiceScript dice{0};
    EXPECT_EQ(LeaderControl(), std::optional<short>(1));
    ASSERT_NE(battle.layer.HomeAI(), nullptr);
    EXPECT_EQ(battle.layer.VisitorAI(), nullptr);
    EXPECT_EQ(battle.layer.AIScriptName(), "home.vxs");
    EXPECT_EQ(Numbers(battle.layer.ComputerLeaders()), (std::vector<int16_t>{0}));
}

// A campaign battle between the Orlathian army, which the player marched on the campaign map, and the
// Drevanian one, the Orlathian side first or second.
struct CampaignSidesCase {
    const char* name;
    uint8_t homeNation;
    uint8_t visitorNation;
    int16_t computerLeader;  // the unit number of the leader the computer leads
    const char* script;
};

// The codes as the scenario file holds them, for the armies and for each unit's side. The last
// check of the test needs units written with the second code to load as NATION_DREVANIAN.
constexpr uint8_t kOrlathianCode = 9, kDrevanianCode = 10;

// The computer's side follows the nation and not the place. With the Orlathians first it leads the
// visitors, leader 1 with the visiting script; with them second it leads the home side, leader 0
// with the home script.
const CampaignSidesCase kCampaignSides[] = {
    {"OrlathiansFirst", kOrlathianCode, kDrevanianCode, 1, "visitor.vxs"},
    {"OrlathiansSecond", kDrevanianCode, kOrlathianCode, 0, "home.vxs"},
};

class CampaignSides : public BattleStart, public testing::WithParamInterface<CampaignSidesCase> {};

TEST_P(CampaignSides, AskNobodyAndThePlayerLeadsTheOrlathianArmy) {
    const CampaignSidesCase& c = GetParam();
    ScenarioFile file = MinimalBattle();
    // Kept before the armies are recoded, because the units below are matched by the codes they
    // were built with.
    const uint32_t homeCode = file.homeNation, visitorCode = file.visitorNation;
    file.homeNation = c.homeNation;
    file.visitorNation = c.visitorNation;
    for (ScenarioUnit& unit : file.units) {
        // Each unit is recoded at most once. With two separate tests, a home unit whose new code
        // equalled the old visiting code would be changed again and end up on the wrong side.
        if (unit.side == homeCode) {
            unit.side = c.homeNation;
        } else if (unit.side == visitorCode) {
            unit.side = c.visitorNation;
        }
    }
    // The scenario is written and loaded by hand instead of through Load, so that the test can
    // fill in the ScenarioInfoStruct itself.
    file.Write(battle.folder + "/test.scn");
    sender.AttachToBus(&battle.layer);
    sender.Post(msg::LoadScenario, ScenarioInfoStruct("", SCENARIO_NONE, "", "test.scn", 1));
    battle.fixture.app.RunAllTasks();
    // If the sides were asked for, this answer would mean two players and no computer. That one
    // leader is computer-led all the same, and that nothing was shown, proves the question was not
    // put.
    battle.shell.sides = {0, 0};
    platform::DiceScript dice{0};
    EXPECT_EQ(LeaderControl(), std::optional<short>(1));
    EXPECT_TRUE(battle.shell.shown.empty());
    EXPECT_EQ(Numbers(battle.layer.ComputerLeaders()), (std::vector<int16_t>{c.computerLeader}));
    EXPECT_EQ(battle.layer.AIScriptName(), c.script);
    // Checks both directions for each leader: the Drevanian ones are led by the computer, and no
    // others are.
    for (const Leader* leader : battle.layer.Leaders())
        EXPECT_EQ(leader->IsComputerControlled() != 0, leader->GetSide() == NATION_DREVANIAN)
            << leader->Name();
}

INSTANTIATE_TEST_SUITE_P(LeaderControl, CampaignSides, testing::ValuesIn(kCampaignSides),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleStart, AScriptThatDoesNotCompileStopsTheBattleStart) {
    Load(MinimalBattle());
    // Set after the load and before the query, since the script is compiled while LeaderControl is
    // being answered.
    battle.makers.scriptsCompile = false;
    // A known value to compare with at the end: a start that fails must leave the remembered type
    // at 1.
    SetLastAIType(1);
    // The answer to the message box has to be lined up before the query that raises it.
    battle.fixture.platform.ScriptMessageBox(IDOK);
    platform::DiceScript dice{0};

    EXPECT_EQ(LeaderControl(), std::optional<short>(0));
    const auto& boxes = battle.fixture.platform.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Vexillor");
    EXPECT_EQ(boxes[0].text, "The A/I script for this scenario is missing or damaged.");
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    // The computer opponent stays until the battle is closed; the alternation did not happen.
    EXPECT_NE(battle.layer.VisitorAI(), nullptr);
    EXPECT_EQ(LastAIType(), std::optional<DWORD>(1));
    battle.layer.ResetBattle();
    EXPECT_EQ(battle.layer.VisitorAI(), nullptr);
}

// Two armies with their rout edges and the row or column expected for the line between them. The
// edges decide which of the two is compared and which army lies on the near side.
struct DeploymentCase {
    const char* name;
    uint8_t homeEdge;
    uint8_t visitorEdge;
    std::vector<ScenarioUnit> units;
    int16_t line;
};

// A unit's label is its hex plus 1000, the hex being column times 100 plus row, so 1209 is column
// 2, row 9. In the first case the foremost units stand in rows 3 and 9, and (3 + 9) / 2 gives 6.
// In the last, rows 3 and 4 leave no row between them, and the expected line is -1.
const DeploymentCase kDeployment[] = {
    // Visitors routing north, the near side: compared by row, visitors up to row 3, home from row 9.
    {"ByRowVisitorsNear",
     5,
     1,
     {ScenarioUnit::Leader("Home Leader", 2, 1210, 1, 11),
      ScenarioUnit::Leader("Visiting Leader", 1, 1502, 2, 9), ScenarioUnit::Fighter(6, 45, 2, 1209, 1),
      ScenarioUnit::Fighter(3, 35, 1, 1503, 2)},
     6},
    // Home routing west, the near side: compared by column, home up to column 3, visitors from column 9.
    {"ByColumnHomeNear",
     7,
     3,
     {ScenarioUnit::Leader("Home Leader", 2, 1205, 1, 11),
      ScenarioUnit::Leader("Visiting Leader", 1, 1905, 2, 9), ScenarioUnit::Fighter(6, 45, 2, 1305, 1),
      ScenarioUnit::Fighter(3, 35, 1, 1907, 2)},
     6},
    {"ArmiesOneRowApart",
     5,
     1,
     {ScenarioUnit::Leader("Home Leader", 2, 1204, 1, 11),
      ScenarioUnit::Leader("Visiting Leader", 1, 1502, 2, 9), ScenarioUnit::Fighter(6, 45, 2, 1204, 1),
      ScenarioUnit::Fighter(3, 35, 1, 1503, 2)},
     -1},
};

class DeploymentLine : public BattleStart, public testing::WithParamInterface<DeploymentCase> {};

TEST_P(DeploymentLine, LiesMidwayBetweenTheArmies) {
    ScenarioFile file = MinimalBattle();
    file.homeRoutEdge = GetParam().homeEdge;
    file.visitorRoutEdge = GetParam().visitorEdge;
    file.units = GetParam().units;
    Load(file);
    // The line is static and outlives a battle. Starting from 99, which no case expects, shows
    // that InitializeUnits sets it each time, also to -1.
    VXUnit::SetDeploymentLine(99);
    sender.Post(msg::InitializeUnits, TeamInfoStruct());
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(VXUnit::GetDeploymentLine(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(LeaderControl, DeploymentLine, testing::ValuesIn(kDeployment),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleStart, TheNamedLeadersAreCommandedHereAndTheOthersFromElsewhere) {
    Load(MinimalBattle());
    TeamInfoStruct team;
    // Only the visiting leader is named. He is commanded here and subscribed to activations; the
    // home leader, left out, is subscribed to the computer's activations instead.
    team.secondLeaders = fixtures::ListOf<std::string>({"Visiting Leader"});
    sender.Post(msg::InitializeUnits, team);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(Numbers(battle.layer.LocalLeaders()), (std::vector<int16_t>{1}));
    EXPECT_EQ(LeaderAt(battle, 1).activationSubscriptions, 1);
    EXPECT_EQ(LeaderAt(battle, 0).computerActivationSubscriptions, 1);

    // The home leader is handed to this machine's player.
    sender.Post(msg::PlayerName, std::string("Ann"));
    // The first hand-over names another player than the one given in PlayerName and must change
    // nothing. The second names this player, so the home leader joins the end of the list, which
    // gives {1, 0}, and swaps one subscription for the other.
    sender.Post(msg::ReinitializeLeader, LeaderInfo("Bob", "Home Leader"));
    sender.Post(msg::ReinitializeLeader, LeaderInfo("Ann", "Home Leader"));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(Numbers(battle.layer.LocalLeaders()), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(LeaderAt(battle, 0).computerActivationSubscriptions, 0);
    EXPECT_EQ(LeaderAt(battle, 0).activationSubscriptions, 1);

    // A second request, and a second hand-over, subscribe nobody again.
    team.firstLeaders = fixtures::ListOf<std::string>({"Home Leader"});
    // Both leaders are commanded here already. The counts must stay at 1, since a leader
    // subscribed twice would hear of each activation twice.
    sender.Post(msg::InitializeUnits, team);
    sender.Post(msg::ReinitializeLeader, LeaderInfo("Ann", "Home Leader"));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(Numbers(battle.layer.LocalLeaders()), (std::vector<int16_t>{1, 0}));
    for (int index : {0, 1}) {
        EXPECT_EQ(LeaderAt(battle, index).activationSubscriptions, 1);
        EXPECT_EQ(LeaderAt(battle, index).computerActivationSubscriptions, 0);
    }

    // The next battle's leaders are subscribed afresh.
    sender.Post(msg::CloseGame);
    battle.fixture.app.RunAllTasks();
    // Loaded through the battle and not through Load, as the sender is still on the bus. The new
    // leaders start with fresh counts, and the list is back in the battle's order, {0, 1}.
    battle.Load(MinimalBattle(), "again.scn");
    sender.Post(msg::InitializeUnits, team);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(Numbers(battle.layer.LocalLeaders()), (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(LeaderAt(battle, 0).activationSubscriptions, 1);
}

// A battle opened from a save holds a leader who replaced a fallen one under the fallen one's name and the
// mark: the player commands him here as he commanded the fallen one, and the turn control hears of his
// activation, where a leader commanded from elsewhere would be waited for without end.
TEST_F(BattleStart, ALeaderWhoReplacedAnotherIsCommandedWhereTheOneHeReplacedWas) {
    ScenarioFile file = MinimalBattle();
    // Takes the place of the visiting leader at the same position, so he keeps number 1. The team
    // below names him without the mark and must still find him.
    file.units[1] = ScenarioUnit::Leader("Visiting Leader (R)", 1, 1502, 2, 9);
    Load(file);
    TeamInfoStruct team;
    team.secondLeaders = fixtures::ListOf<std::string>({"Visiting Leader"});
    sender.Post(msg::InitializeUnits, team);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(Numbers(battle.layer.LocalLeaders()), (std::vector<int16_t>{1}));
    EXPECT_EQ(LeaderAt(battle, 1).activationSubscriptions, 1);
    EXPECT_EQ(LeaderAt(battle, 1).computerActivationSubscriptions, 0);
}

TEST_F(BattleStart, TheRoutLevelsChosenAtTheDecidingMachineGoToTheTurnControl) {
    ScenarioFile file = MinimalBattle();
    file.turnLimitOn = 1;
    file.lastTurn = 11;
    file.turnLimitSide = 1;
    Load(file);
    battle.shell.routChoice = {1, 50, 30, 0, 1};
    doubles::FakeTurnControl& control = *battle.makers.turnControls.at(0);
    // Drops the calls made while the battle was set up, so that an empty list below means the
    // first request stored nothing.
    control.calls.clear();

    // Another machine decides: the dialog follows, nothing is stored.
    sender.Post(msg::RoutLevels, 0L);
    battle.fixture.app.RunAllTasks();
    EXPECT_TRUE(control.calls.empty());

    // Without a payload the request is decided at this machine: the dialog is told so by deciding
    // being 1, where the payload 0 above gave 0.
    sender.PostNamedEmpty("RoutLevels");
    battle.fixture.app.RunAllTasks();
    ASSERT_EQ(battle.shell.routRequests.size(), 2u);
    const rules::ArmyRoutRequest& request = battle.shell.routRequests[1];
    EXPECT_EQ(request.homeName, "Macedonian");
    // The dialog is offered 40, while the scripted choice is 50. The 50 found in the turn control
    // below can therefore only come from the choice.
    EXPECT_EQ(request.homeRoutLevel, 40);
    EXPECT_EQ(request.deciding, 1);
    EXPECT_EQ(request.turnLimitOn, 1);
    EXPECT_EQ(battle.shell.routRequests[0].deciding, 0);
    EXPECT_EQ(control.firstRoutLevel, 50);
    EXPECT_EQ(control.secondRoutLevel, 30);
    EXPECT_EQ(control.deploymentPhase, 1);
    EXPECT_EQ(control.turnLimitOn, 1);
    // The last turn and the side the limit favours are the values set in the scenario file above.
    EXPECT_EQ(control.lastTurn, 11);
    EXPECT_EQ(control.turnLimitWinner, 1);
}

TEST_F(BattleStart, FirstEliteInitiativeIsAskedOnlyOfAPlayerHere) {
    Load(MinimalBattle());
    battle.shell.sides = {0, 1};
    platform::DiceScript dice{0};
    ASSERT_EQ(LeaderControl(), std::optional<short>(1));
    TeamInfoStruct team;
    team.firstLeaders = fixtures::ListOf<std::string>({"Home Leader"});
    // The visiting leader is named as commanded here too, so what keeps him from being asked below
    // is that the computer leads him.
    team.secondLeaders = fixtures::ListOf<std::string>({"Visiting Leader"});
    sender.Post(msg::InitializeUnits, team);
    battle.fixture.app.RunAllTasks();
    battle.shell.eliteLeader = "Home Leader";

    EXPECT_EQ(sender.Query(msg::FirstEliteInitiative, short{0}), std::optional<std::string>("Home Leader"));
    ASSERT_EQ(battle.shell.eliteChoices.size(), 1u);
    EXPECT_EQ(battle.shell.eliteChoices[0], fixtures::Values(battle.layer.HomeLeaders()));
    // The computer's leader, and a number that names no leader, get no answer.
    EXPECT_EQ(sender.Query(msg::FirstEliteInitiative, short{1}), std::nullopt);
    EXPECT_EQ(sender.Query(msg::FirstEliteInitiative, short{4}), std::nullopt);
    EXPECT_EQ(battle.shell.eliteChoices.size(), 1u);
}

class LeaderStart : public BattleStart {
  protected:
    void SetUp() override {
        Load(MinimalBattle());
        // The draw for the visiting side's script. The dice script lives until the end of SetUp,
        // so the tests themselves run without it.
        platform::DiceScript dice{0};
        ASSERT_EQ(LeaderControl(), std::optional<short>(1));
        TeamInfoStruct team;
        team.firstLeaders = fixtures::ListOf<std::string>({"Home Leader"});
        sender.Post(msg::InitializeUnits, team);
        // Turns count from 0 here: turn 2 appears as "Turn #3" in the text of the save.
        sender.Post(msg::BeginTurn, short{2});
        battle.fixture.app.RunAllTasks();
        // Attached last, once the setup's messages are delivered, so the log holds just what the
        // test sets off.
        log.AttachToBus(&battle.layer);
    }
    void TearDown() override {
        log.DetachFromBus();
        BattleStart::TearDown();
    }

    fixtures::PayloadLog log{"start log",
                             {"RaiseFlags", "InitLeader", "InitAILeader", "AddCommentary", "AutoSaveGame"}};
};

TEST_F(LeaderStart, APlayersLeaderRaisesHisGroupsFlagsAndAsksForASave) {
    // Unit 2 has acted and been used this turn, unit 3 has rallied. On activation unit 2 is still
    // flagged, but also listed as gray, and unit 3 is left out. On resuming it is the other way
    // round: the acted mark leaves unit 2 out and unit 3 is flagged. Number 0 is the leader
    // himself, flagged both times.
    Mark(*battle.layer.FindCombatUnitByNumber(2), 1, 1, 0);
    Mark(*battle.layer.FindCombatUnitByNumber(3), 0, 0, 1);
    sender.Post(msg::LeaderActivated, std::string("Home Leader"));
    battle.fixture.app.RunAllTasks();

    ASSERT_EQ(log.All<RaiseFlagsStruct>("RaiseFlags").size(), 1u);
    const RaiseFlagsStruct flags = log.All<RaiseFlagsStruct>("RaiseFlags")[0];
    EXPECT_EQ(fixtures::Values(flags.flagUnits), (std::vector<unsigned short>{2, 0}));
    EXPECT_EQ(fixtures::Values(flags.grayUnits), (std::vector<unsigned short>{2}));
    EXPECT_EQ(flags.value, NATION_MACEDONIAN);
    EXPECT_EQ(battle.layer.OnActiveGroup(), fixtures::Values(battle.layer.Groups())[0]);
    // The save is asked at once, while the posts wait their turn.
    EXPECT_EQ(log.names, (std::vector<std::string>{"AutoSaveGame", "RaiseFlags", "InitLeader"}));
    EXPECT_EQ(log.All<std::string>("AutoSaveGame"), (std::vector<std::string>{"Turn #3; Home Leader"}));
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), 0);

    // Resumed, he flags the units that have not acted in this activation, and asks for no save.
    sender.Post(msg::LeaderResumed, std::string("Home Leader"));
    battle.fixture.app.RunAllTasks();
    ASSERT_EQ(log.All<RaiseFlagsStruct>("RaiseFlags").size(), 2u);
    EXPECT_EQ(fixtures::Values(log.All<RaiseFlagsStruct>("RaiseFlags")[1].flagUnits),
              (std::vector<unsigned short>{3, 0}));
    // Three messages from the activation and two from resuming. The count of saves, still 1, shows
    // that neither of the two is a save.
    EXPECT_EQ(log.names.size(), 5u);
    EXPECT_EQ(log.All<std::string>("AutoSaveGame").size(), 1u);
}

TEST_F(LeaderStart, TheComputersLeaderIsHandedToItsComputerOpponent) {
    sender.Post(msg::LeaderActivated, std::string("Visiting Leader"));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(log.names, (std::vector<std::string>{"RaiseFlags", "AddCommentary", "InitAILeader"}));
    // Set while the computer gives its orders, where a player's leader leaves it at 0. It is
    // static, so the test puts it back at the end, or the next battle would start with it set.
    EXPECT_EQ(VXUnit::GetNoOrdersLeft(), 1);
    EXPECT_EQ(LeaderAt(battle, 1).computerOrdersPhases, 1);
    EXPECT_EQ(log.All<Group*>("InitAILeader"),
              (std::vector<Group*>{fixtures::Values(battle.layer.Groups())[1]}));
    ASSERT_EQ(log.All<std::string>("AddCommentary").size(), 1u);
    // Searched for instead of compared whole, so that the text before it stays open.
    EXPECT_NE(log.All<std::string>("AddCommentary")[0].find("\\B is now giving orders.  Please wait...\\b"),
              std::string::npos);
    VXUnit::SetNoOrdersLeft(0);
}

TEST_F(BattleStart, AComputerLedLeaderWithoutAGroupIsHandedToTheComputerAllTheSame) {
    ScenarioFile file = MinimalBattle();
    file.units.push_back(ScenarioUnit::Leader("Lone Leader", 1, 1710, 7, 9));  // group 7 does not exist
    Load(file);
    platform::DiceScript dice{0};
    ASSERT_EQ(LeaderControl(), std::optional<short>(1));
    // Names nobody, so neither the lone leader nor the others are commanded from here.
    sender.Post(msg::InitializeUnits, TeamInfoStruct());
    battle.fixture.app.RunAllTasks();
    fixtures::PayloadLog log{"start log", {"RaiseFlags", "InitLeader", "InitAILeader", "AddCommentary"}};
    log.AttachToBus(&battle.layer);
    sender.Post(msg::LeaderActivated, std::string("Lone Leader"));
    battle.fixture.app.RunAllTasks();
    log.DetachFromBus();

    // Nothing to flag; the computer opponent ends an orders phase with nobody to order.
    EXPECT_EQ(log.names, (std::vector<std::string>{"AddCommentary", "InitAILeader"}));
    // The message is still sent, with a null group as its payload, so whoever handles InitAILeader
    // has to cope with a leader who has no group.
    EXPECT_EQ(log.All<Group*>("InitAILeader"), (std::vector<Group*>{nullptr}));
    // The added leader is the third in the list, at index 2, although he comes after the fighting
    // units in the file.
    EXPECT_EQ(LeaderAt(battle, 2).computerOrdersPhases, 1);
    VXUnit::SetNoOrdersLeft(0);
}

// These tests skip LeaderControl: the end of the shock phase needs just the loaded battle and its
// turn control. The log is attached after the load and keeps the messages that make up that end,
// in order.
class ShockPhaseEnd : public BattleStart {
  protected:
    void SetUp() override {
        Load(MinimalBattle());
        log.AttachToBus(&battle.layer);
    }
    void TearDown() override {
        log.DetachFromBus();
        BattleStart::TearDown();
    }
    // Posts one combat's result without delivering it. Results queued this way reach the battle
    // before the CombatDone posted after them.
    void Result(std::initializer_list<short> attackers, std::initializer_list<short> defenders) {
        SingleCombatResult result;
        result.attackerHexes = fixtures::ListOf<short>(attackers);
        result.defenderHexes = fixtures::ListOf<short>(defenders);
        sender.Post(msg::CombatResults, result);
    }

    fixtures::PayloadLog log{"shock end log",
                             {"AddBattleScars", "DoneViewingCombatResults", "ZoomOutAfterCombat",
                              "FinishLeader", "SynchronizeGame"}};
};

TEST_F(ShockPhaseEnd, ScarsMarkEachHexOnceAndTheLeaderFinishesHalfASecondLater) {
    // The hexes are gathered result by result, attackers before defenders, and a hex met again is
    // dropped. 206 and 305 come up twice, which leaves 205, 206, 305 from the first result and
    // 405, 306 from the second.
    Result({205, 206}, {305});
    Result({206, 405}, {305, 306});
    sender.Post(msg::CombatDone);
    battle.fixture.app.RunAllTasks();
    ASSERT_EQ(log.All<List<short>>("AddBattleScars").size(), 1u);
    EXPECT_EQ(fixtures::Values(log.All<List<short>>("AddBattleScars")[0]),
              (std::vector<short>{205, 206, 305, 405, 306}));
    EXPECT_EQ(log.names, (std::vector<std::string>{"AddBattleScars", "DoneViewingCombatResults"}));

    // 300 ms fall short of the half second, so nothing may be added yet. The second 300 bring the
    // total to 600 and the timer fires once in between.
    battle.fixture.platform.RunFor(300);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(log.names.size(), 2u);
    battle.fixture.platform.RunFor(300);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(log.names, (std::vector<std::string>{"AddBattleScars", "DoneViewingCombatResults",
                                                   "ZoomOutAfterCombat", "FinishLeader", "SynchronizeGame"}));
    EXPECT_EQ(log.All<std::string>("SynchronizeGame"), (std::vector<std::string>{"viewing combat results"}));
    // The results are emptied with the finish, or the next shock phase would mark and show them
    // again.
    EXPECT_EQ(battle.layer.CombatResults().Count(), 0);
    // Once only.
    battle.fixture.platform.RunFor(2000);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(log.names.size(), 5u);
}

TEST_F(ShockPhaseEnd, WithThePreferenceOnTheResultsAreShownUntilThePlayerCloses) {
    // Must be delivered before CombatDone, which is where the choice between showing the results
    // and going straight on is made.
    sender.Post(msg::ShowOCR, short{1});
    Result({205}, {305});
    sender.Post(msg::CombatDone);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(battle.shell.shown, (std::vector<std::string>{"OverallCombatResults"}));
    ASSERT_EQ(battle.shell.shownResults.size(), 1u);
    EXPECT_EQ(battle.shell.shownResults[0].size(), 1u);
    // DoneViewingCombatResults is missing because the dialog is still open. Until it is posted the
    // leader is not finished.
    EXPECT_EQ(log.names, (std::vector<std::string>{"AddBattleScars"}));
}

TEST_F(ShockPhaseEnd, WithoutResultsTheMachinesSynchroniseWithNoText) {
    sender.Post(msg::CombatDone);
    battle.fixture.platform.RunFor(600);
    battle.fixture.app.RunAllTasks();
    // With no hexes to mark the message is left out altogether, not sent with an empty list.
    EXPECT_TRUE(log.All<List<short>>("AddBattleScars").empty());
    EXPECT_EQ(log.All<std::string>("SynchronizeGame"), (std::vector<std::string>{""}));
}

// The end of a results' viewing belongs to the battle whose shock phase ended. Delivered once that battle
// was closed, before or after the next battle is loaded, it finishes nothing of the next one's.
TEST_F(ShockPhaseEnd, AViewingThatEndsAfterItsBattleClosedFinishesNothing) {
    // The order matters: the second pass needs a battle to close, and the first pass leaves one
    // loaded.
    for (const bool nextLoaded : {true, false}) {
        SCOPED_TRACE(nextLoaded ? "the next battle loaded" : "no battle loaded");
        // Keeps the results on show, so that the battle is closed while their viewing is still
        // going on.
        sender.Post(msg::ShowOCR, short{1});
        Result({205}, {305});
        sender.Post(msg::CombatDone);
        battle.fixture.app.RunAllTasks();
        sender.Post(msg::CloseGame);
        battle.fixture.app.RunAllTasks();
        if (nextLoaded) {
            battle.Load(MinimalBattle(), "next.scn");
            sender.Post(msg::CreateGameControl, SCENARIO_NONE);
            battle.fixture.app.RunAllTasks();
        }
        // From here the log shows just what the late post sets off.
        log.names.clear();
        // The dialog's post, as the player closes it late.
        sender.Post(msg::DoneViewingCombatResults);
        // Far longer than the half second, so a finish timer wrongly started by the late post
        // would show in the log.
        battle.fixture.platform.RunFor(2000);
        battle.fixture.app.RunAllTasks();
        EXPECT_EQ(log.names, (std::vector<std::string>{"DoneViewingCombatResults"}));
    }
}

// The timer is counted among the battle's handlers: a close delivered while it asks the leader to finish
// stops it there, and the machines are not asked to synchronise on a battle that is gone.
TEST_F(ShockPhaseEnd, ACloseInsideTheLeadersFinishStopsTheTimerThere) {
    // The peer acts from inside the FinishLeader request. Running the tasks there delivers the
    // close while the timer's handler is still on the stack, and the handler has to notice this
    // when the request returns.
    fixtures::ActWhileAnswering peer("FinishLeader", [this] {
        sender.Post(msg::CloseGame);
        battle.fixture.app.RunAllTasks();
    });
    peer.AttachToBus(&battle.layer);
    Result({205}, {305});
    sender.Post(msg::CombatDone);
    battle.fixture.platform.RunFor(600);
    battle.fixture.app.RunAllTasks();
    peer.DetachFromBus();
    EXPECT_TRUE(peer.asked);
    // The map is gone, so the close really took effect inside the request and not afterwards.
    EXPECT_EQ(battle.layer.GetLandscape(), nullptr);
    // The same sequence as an undisturbed finish, but without SynchronizeGame, which would have
    // come after FinishLeader.
    EXPECT_EQ(log.names, (std::vector<std::string>{"AddBattleScars", "DoneViewingCombatResults",
                                                   "ZoomOutAfterCombat", "FinishLeader"}));
}

TEST_F(BattleStart, ArmyDetailsShowTheArmyTheOverviewAsksFor) {
    Load(MinimalBattle());
    // The scripted choice of army: 0 brings the visitors' units and leaders, 1 the home side's.
    battle.shell.armyChoice = 0;
    // The null pointer is cast so that the payload has the type the message carries; no
    // end-of-turn dialog is open here.
    sender.Post(msg::ArmyDetails, static_cast<EndTurnDlg*>(nullptr));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(battle.shell.detailUnits, fixtures::Values(battle.layer.VisitorCombatUnits()));
    EXPECT_EQ(battle.shell.detailLeaders, fixtures::Values(battle.layer.VisitorLeaders()));
    battle.shell.armyChoice = 1;
    sender.Post(msg::ArmyDetails, static_cast<EndTurnDlg*>(nullptr));
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(battle.shell.detailUnits, fixtures::Values(battle.layer.HomeCombatUnits()));
}

}  // namespace
