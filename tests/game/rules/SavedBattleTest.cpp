// The battle's block of a saved game: its bytes, a battle written and read back into the same scenario, and
// damaged blocks refused whole with the battle as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Stream.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/MissileCapable.h"
#include "platform/core/random.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

using fixtures::FieldBytes;
using fixtures::ListOf;

// The shell's header before the battle's block: 40 bytes, its directory words empty.
const std::string kHeader(40, '\0');

// Returns the bytes untranslated, and an empty string when the file cannot be opened.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file closed before the caller goes on to save or load it.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A loaded battle, the minimal one unless told, with its turn control unless it stands for a network
// game's client, which has none.
class SavedBattle {
  public:
    // The sender can post only once it is on the bus, and the final run lets the turn control be
    // made before a test asks for it.
    explicit SavedBattle(const fixtures::ScenarioFile& file = fixtures::MinimalBattle(),
                         bool turnControl = true) {
        battle.Load(file);
        sender.AttachToBus(&battle.layer);
        if (turnControl) sender.Post(msg::CreateGameControl, SCENARIO_NONE);
        Run();
    }
    // Takes the sender off the bus while the layer it is attached to still exists.
    ~SavedBattle() { sender.DetachFromBus(); }

    void Run() { battle.fixture.app.RunAllTasks(); }
    // Valid only for a battle made with a turn control, since it takes the last one the makers
    // produced.
    doubles::FakeTurnControl& Control() { return *battle.makers.turnControls.back(); }
    // The visitors to the computer, and two home units attacking the visiting foot on hex 503.
    void PlayOn() {
        // Everything set here differs from a fresh battle, so a load that restores nothing is
        // noticed. A failed assertion leaves just this method, and the calling test goes on.
        platform::DiceScript dice{0};
        ASSERT_EQ(sender.Query(msg::LeaderControl), std::optional<short>(1));
        sender.DirectQuery(msg::AddCombatants,
                           CombatNameStruct(2, ListOf<unsigned short>({4}), -1, {}, 1, 503));
        // The same target hex as the request before, so unit 3 joins unit 2's combat with charge
        // flag 0 beside the first one's 1.
        sender.DirectQuery(msg::AddCombatants,
                           CombatNameStruct(3, ListOf<unsigned short>({4}), -1, {}, 0, 503));
        // The control is a double, so its state can be set outright; a new one starts at 0.
        Control().state = 9;
        Run();
    }
    // Every unit's own state, in the block's order.
    std::string UnitStates() {
        // The order is home fighting units, visiting fighting units, then leaders. Expected files
        // and hand-made blocks are built on it, so it must change together with the block's own
        // order.
        SuperString stream;
        for (const List<Combat*>* side :
             {&battle.layer.HomeCombatUnits(), &battle.layer.VisitorCombatUnits()}) {
            for (Combat* unit : *side) unit->WriteState(stream);
        }
        for (Leader* leader : battle.layer.Leaders()) leader->WriteState(stream);
        return stream.Bytes();
    }
    // Answers 1 when the block was written and 0 when it was not. The file must already hold the
    // shell's header, because saving does not create it. Tasks run afterwards so that queued
    // messages reach the logs before the test looks.
    std::optional<short> Save(const std::string& path) {
        std::optional<short> answer = sender.Query(msg::SaveGame, path);
        Run();
        return answer;
    }
    // Answers 1 when the battle was restored and 0 when it was refused, and runs the tasks for the
    // same reason as Save.
    std::optional<short> LoadGame(const std::string& path) {
        std::optional<short> answer = sender.Query(msg::LoadGame, path);
        Run();
        return answer;
    }

    fixtures::BattleLoad battle;
    fixtures::Sender sender;
};

// The block is checked whole before any unit takes its state, so every class's check must read exactly the
// bytes its own read takes, no more and no fewer.
TEST(SavedBattleBlock, EveryUnitClassChecksExactlyTheStateItReads) {
    // Uses the bare battle fixture, since states are written to and read from streams directly,
    // with no file or turn control involved.
    fixtures::BattleLoad battle;
    fixtures::MapFile(50, 50).Write(battle.folder + "/battle.map");
    battle.Load(fixtures::EveryClassBattle());
    // Without this count, a scenario that lost some of its classes would still pass the loop
    // below.
    ASSERT_EQ(battle.layer.AllCombatUnits()->Count(), 20);
    for (Combat* unit : *battle.layer.AllCombatUnits()) {
        SuperString written;
        unit->WriteState(written);
        const std::string bytes = written.Bytes();
        // Checking and reading each move a stream's read position, so each gets its own copy of
        // the same bytes.
        SuperString checked;
        SuperString read;
        ASSERT_TRUE(checked.Append(bytes.data(), written.GetLength()));
        ASSERT_TRUE(read.Append(bytes.data(), written.GetLength()));
        EXPECT_EQ(unit->CheckState(checked), 1) << unit->Name();
        unit->ReadState(read);
        EXPECT_FALSE(read.Failed()) << unit->Name();
        // Success alone is not enough. If a check stopped two bytes early, the next unit's state
        // would be checked from the wrong place, although this unit's check had passed.
        EXPECT_EQ(checked.GetReadPosition(), written.GetLength()) << unit->Name();
        EXPECT_EQ(read.GetReadPosition(), written.GetLength()) << unit->Name();
    }
}

// Pins the layout byte by byte for the plainest battle. State 7 is set so that the last word
// cannot be mistaken for one of the zeros before it.
TEST(SavedBattleBlock, ABattleWithoutCombatsOrComputerWritesItsBytes) {
    SavedBattle saved;
    saved.Control().state = 7;
    const std::string path = saved.battle.folder + "/game.vx";
    WriteFile(path, kHeader);

    EXPECT_EQ(saved.Save(path), std::optional<short>(1));
    // The four header bytes from offset 8 receive 40, the offset at which the block starts, right
    // behind the header. The other 36 bytes stay as the shell left them: 8 before and 28 after.
    const std::string expected = FieldBytes()
                                     .Raw(kHeader.substr(0, 8))
                                     .Long(40)
                                     .Raw(kHeader.substr(12))
                                     .Raw(saved.UnitStates())
                                     .Short(0)  // no computer-led leaders
                                     .Byte(0)   // no computer opponent
                                     .Short(0)  // no script name
                                     .Short(0)  // no pending combats
                                     .Short(7)  // the turn control's state
                                     .Bytes();
    EXPECT_EQ(FileBytes(path), expected);
}

TEST(SavedBattleBlock, AComputerLedVisitingSideAndATwoAttackerCombatComeBack) {
    // The file lies outside both battles' folders because it is written by the first battle and
    // read by the second, after the first is gone.
    const std::string path = std::filesystem::temp_directory_path() / "vx-saved-battle-round-trip.vx";
    std::string written;
    {
        SavedBattle saved;
        saved.PlayOn();
        WriteFile(path, kHeader);
        ASSERT_EQ(saved.Save(path), std::optional<short>(1));
        written = FileBytes(path);
    }
    SavedBattle loaded;
    ASSERT_EQ(loaded.LoadGame(path), std::optional<short>(1));
    const VXLogicalLayer& layer = loaded.battle.layer;
    // The pointers are compared with the loaded battle's own leaders and units: the block stores
    // numbers, and loading must resolve them in the battle that is being opened.
    EXPECT_EQ(fixtures::Values(layer.ComputerLeaders()), (std::vector<Leader*>{layer.FindLeaderByNumber(1)}));
    EXPECT_EQ(layer.FindLeaderByNumber(1)->IsComputerControlled(), 1);
    EXPECT_EQ(layer.HomeAI(), nullptr);
    ASSERT_NE(layer.VisitorAI(), nullptr);
    EXPECT_EQ(layer.AIScriptName(), "visitor.vxs");
    // The block holds the bare name visitor.vxs. The opponent made by the load compiles it from
    // the loaded battle's folder, not from the folder of the battle that saved it.
    ASSERT_EQ(loaded.battle.makers.opponents.size(), 1u);
    EXPECT_EQ(loaded.battle.makers.opponents[0]->compiled,
              (std::vector<std::string>{loaded.battle.folder + "/visitor.vxs"}));
    ASSERT_EQ(layer.PendingCombats()->Count(), 1);
    const CombatStruct combat = fixtures::Values(*layer.PendingCombats())[0];
    EXPECT_EQ(fixtures::Values(combat.attackers),
              (std::vector<Combat*>{layer.FindCombatUnitByNumber(2), layer.FindCombatUnitByNumber(3)}));
    EXPECT_EQ(fixtures::Values(combat.chargeFlags), (std::vector<short>{1, 0}));
    EXPECT_EQ(fixtures::Values(combat.defenders), (std::vector<Combat*>{layer.FindCombatUnitByNumber(4)}));
    EXPECT_EQ(combat.targetHex, 503);
    EXPECT_EQ(loaded.Control().state, 9);

    // Written again, the block is the same.
    WriteFile(path, kHeader);
    // A second save catches state that was restored differently in places the checks above do not
    // look at.
    ASSERT_EQ(loaded.Save(path), std::optional<short>(1));
    EXPECT_EQ(FileBytes(path), written);
    std::filesystem::remove(path);
}

// Turning moves a two-hex unit to other hexes, and elimination then takes it off the map. The save
// has to carry the new facing without putting the unit back on the field.
TEST(SavedBattleBlock, ATwoHexUnitEliminatedAfterTurningComesBackFromEverySave) {
    SavedBattle saved;
    const std::string path = saved.battle.folder + "/turned.vx";
    Combat& phalanx = *saved.battle.layer.FindCombatUnitByNumber(3);
    ASSERT_TRUE(phalanx.IsTwoHex());
    // Taken before the turn, because these are the hexes a freshly loaded scenario gives the unit
    // and the ones expected after each load.
    const int16_t scenarioHex = phalanx.GetHex();
    const int16_t scenarioSecondHex = phalanx.GetSecondHex();
    ASSERT_EQ(phalanx.ChangeFacing(TURN_CLOCKWISE, 1), model::kTurnDone);
    const DIRECTION facing = phalanx.GetFacing();
    // If the turn left the hex unchanged, the test could not tell the scenario's hex from the one
    // the unit left play on.
    ASSERT_NE(phalanx.GetHex(), scenarioHex);
    saved.sender.Post(msg::EliminateUnit, short{3});
    saved.Run();
    ASSERT_EQ(phalanx.IsRemovedFromPlay(), 1);
    WriteFile(path, kHeader);
    ASSERT_EQ(saved.Save(path), std::optional<short>(1));

    // Each load is saved again, and the next load reads that save: the unit keeps the facing it left play
    // with and the hexes the scenario rebuilt it on, and stands in none of them.
    std::string previous;
    // Round 0 reads the save of the battle where the unit turned, rounds 1 and 2 the save made by
    // the round before.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        SavedBattle loaded;
        ASSERT_EQ(loaded.LoadGame(path), std::optional<short>(1));
        const Combat& unit = *loaded.battle.layer.FindCombatUnitByNumber(3);
        EXPECT_EQ(unit.IsRemovedFromPlay(), 1);
        EXPECT_EQ(unit.GetFacing(), facing);
        EXPECT_EQ(unit.GetHex(), scenarioHex);
        EXPECT_EQ(unit.GetSecondHex(), scenarioSecondHex);
        const VXLogicalLandscape& map = *loaded.battle.layer.GetLandscape();
        // A removed unit still reports hexes, so the map is asked separately whether it stands in
        // them.
        EXPECT_EQ(map.GetUnitsInHex(scenarioHex).Count(), 0);
        EXPECT_EQ(map.GetUnitsInHex(scenarioSecondHex).Count(), 0);
        WriteFile(path, kHeader);
        ASSERT_EQ(loaded.Save(path), std::optional<short>(1));
        // Round 0 has no earlier reloaded save to compare with. From round 1 on, loading and
        // saving must give the same bytes again.
        if (round > 0) {
            EXPECT_EQ(FileBytes(path), previous);
        }
        previous = FileBytes(path);
    }
}

// A cavalry unit's zone leaves out the hexes an elephant beside them covers. The cavalry is read before the
// elephant, which had left the battle: the opened battle works the cavalry's zone out with the elephant gone,
// as the battle that was saved had it.
TEST(SavedBattleBlock, ACavalryZoneOpensAsTheFieldItWasSavedWithGivesIt) {
    // Both units are appended after the minimal battle's own, so the numbers of those stay as they
    // were.
    fixtures::ScenarioFile file = fixtures::MinimalBattle();
    // Home cavalry on 405 facing east; a visiting elephant on 606 facing west covers 505 and 506 ahead of it.
    fixtures::ScenarioUnit cavalry = fixtures::ScenarioUnit::Fighter(3, 31, 2, 1405, 1);
    cavalry.facing = 3;
    fixtures::ScenarioUnit elephant = fixtures::ScenarioUnit::Fighter(5, 42, 1, 1606, 2);
    elephant.facing = 7;
    file.units.push_back(cavalry);
    file.units.push_back(elephant);
    constexpr int16_t kCovered = 505;
    // Finds units by type, so the test does not depend on their numbers. Returns null when neither
    // side has one, which the assertions below rule out before the result is used.
    const auto unitOf = [](SavedBattle& battle, COMBATTYPE type) {
        for (const List<Combat*>* side :
             {&battle.battle.layer.HomeCombatUnits(), &battle.battle.layer.VisitorCombatUnits()})
            for (Combat* unit : *side)
                if (unit->GetCombatType() == type) return unit;
        return static_cast<Combat*>(nullptr);
    };
    const auto zoneOf = [&unitOf](SavedBattle& battle) {
        return fixtures::Values(unitOf(battle, COMBAT_LIGHT_CAVALRY)->GetZoneHexes());
    };

    SavedBattle saved(file);
    ASSERT_NE(unitOf(saved, COMBAT_LIGHT_CAVALRY), nullptr);
    ASSERT_NE(unitOf(saved, COMBAT_ELEPHANT), nullptr);
    std::vector<short> zone = zoneOf(saved);
    // Shows that the elephant really shapes the zone; otherwise the comparison at the end would
    // prove nothing.
    ASSERT_EQ(std::count(zone.begin(), zone.end(), kCovered), 0) << "the elephant covers it";
    saved.sender.Post(msg::EliminateUnit, unitOf(saved, COMBAT_ELEPHANT)->GetUnitNumber());
    saved.Run();
    // Taken again after the elimination: this zone, now with 505 in it, is the one the opened
    // battle must give.
    zone = zoneOf(saved);
    ASSERT_EQ(std::count(zone.begin(), zone.end(), kCovered), 1) << "the elephant has gone";
    const std::string path = saved.battle.folder + "/elephant.vx";
    WriteFile(path, kHeader);
    ASSERT_EQ(saved.Save(path), std::optional<short>(1));

    // Built from the same scenario, so the elephant is on the field again until the load removes
    // it. A zone worked out too early would lack 505.
    SavedBattle loaded(file);
    ASSERT_EQ(loaded.LoadGame(path), std::optional<short>(1));
    EXPECT_EQ(zoneOf(loaded), zone);
}

// The supply is held down when the scenario is loaded, not first when it is saved: 40000 becomes
// 32767, the largest signed 16-bit value, for both the full and the current supply.
TEST(SavedBattleBlock, AMissileSupplyTheSaveCannotHoldIsHeldToItsLargest) {
    fixtures::ScenarioFile file = fixtures::MinimalBattle();
    // Entry 4 of the list becomes unit number 4, the one looked up below.
    file.units[4].missile = 1;  // a bow
    file.units[4].range = 3;
    file.units[4].supply = 40000;
    const std::string path = std::filesystem::temp_directory_path() / "vx-saved-battle-supply.vx";
    {
        SavedBattle saved(file);
        const auto* archers =
            dynamic_cast<const MissileCapable*>(saved.battle.layer.FindCombatUnitByNumber(4));
        ASSERT_NE(archers, nullptr);
        EXPECT_EQ(archers->GetFullSupply(), 32767);
        EXPECT_EQ(archers->GetMissileSupply(), 32767);
        WriteFile(path, kHeader);
        ASSERT_EQ(saved.Save(path), std::optional<short>(1));
    }
    SavedBattle loaded(file);
    EXPECT_EQ(loaded.LoadGame(path), std::optional<short>(1));
    EXPECT_EQ(dynamic_cast<const MissileCapable*>(loaded.battle.layer.FindCombatUnitByNumber(4))
                  ->GetMissileSupply(),
              32767);
    std::filesystem::remove(path);
}

// Three ways to fail: no file at the path, a folder in place of a file, and a file of 6 bytes, too
// short for the 40-byte header. The short file must be left as it was.
TEST(SavedBattleBlock, AFileThatCannotBeWrittenIsReported) {
    SavedBattle saved;
    EXPECT_EQ(saved.Save(saved.battle.folder + "/absent.vx"), std::optional<short>(0));
    EXPECT_EQ(saved.Save(saved.battle.folder), std::optional<short>(0));
    WriteFile(saved.battle.folder + "/short.vx", "header");
    EXPECT_EQ(saved.Save(saved.battle.folder + "/short.vx"), std::optional<short>(0));
    EXPECT_EQ(FileBytes(saved.battle.folder + "/short.vx"), "header");
    // Each failure is also said to the shell, which other answers to "SaveGame" cannot hide.
    EXPECT_EQ(saved.battle.log.All<short>("SaveBlockFailed"), (std::vector<short>{0, 0, 0}));
}

// The computer opponents' plans after the turn control's block, with `plans` entries each of one side's plan
// (the same one repeated): the tag, the length of what follows (its true length unless told), the entries.
// A word count, unless told, is that of the words.
std::string Plans(std::optional<uint32_t> length, int plans, int side, const std::string& script,
                  uint32_t globals, const std::vector<int32_t>& words,
                  std::optional<uint32_t> wordCount = std::nullopt) {
    // The body is built first because its length goes in front of it. One plan named "Plan" with
    // one word takes 20 bytes: 1 for the number of plans, 1 for the side, 2 for the name's length,
    // 4 for the name, 4 for the globals, 4 for the word count and 4 for the word.
    FieldBytes body;
    body.Byte(static_cast<uint8_t>(plans));
    for (int i = 0; i < plans; ++i) {
        body.Byte(static_cast<uint8_t>(side)).Short(static_cast<int32_t>(script.size())).Raw(script);
        body.Long(static_cast<int32_t>(globals)).Long(static_cast<int32_t>(wordCount.value_or(words.size())));
        for (int32_t word : words) body.Long(word);
    }
    const std::string bytes = body.Bytes();
    // A given length or word count replaces the number alone and leaves the entries as they are,
    // which is how the damage cases make the two disagree.
    return FieldBytes()
        .Long(0x4C505856)
        .Long(static_cast<int32_t>(length.value_or(static_cast<uint32_t>(bytes.size()))))
        .Raw(bytes)
        .Bytes();
}

// The tail of a block after the unit states, as the damage cases write it.
struct Tail {
    // The defaults form a whole tail that loads, matching what PlayOn sets up: leader 1 with the
    // computer, units 2 and 3 attacking 4 on 503, state 9. A damage case then spoils it, so a
    // refusal can be traced to that change.
    std::vector<int> computerLeaders{1};
    int flags = 2;
    std::string script = "visitor.vxs";
    // Replaces the length word without touching the name. With 40 the name would run past the end,
    // as only 37 bytes follow that word in the default tail.
    std::optional<int> scriptLength;
    // The same combat is written this many times over.
    int combatCount = 1;
    std::vector<int> attackers{2, 3};
    std::vector<int> defenders{4};
    std::vector<int> defenderLeaders;
    std::vector<int> chargeFlags{1, 0};
    int targetHex = 503;
    // When empty, the word is left out altogether, so the default tail ends after the combats.
    std::optional<int> controlState = 9;
    // What follows the turn control's state: the computer opponents' plans, or nothing.
    std::string plans;
    // Counted from the start of the tail, not of the file. The default tail has 44 bytes, and a
    // cut at 30 falls inside the combat, just behind its defenders.
    std::optional<size_t> cutAt;

    std::string Bytes() const {
        FieldBytes out;
        // Writes a list as its count followed by its values, each a 16-bit word.
        const auto numbers = [&out](const std::vector<int>& values) {
            out.Short(static_cast<int32_t>(values.size()));
            for (int value : values) out.Short(value);
        };
        numbers(computerLeaders);
        out.Byte(static_cast<uint8_t>(flags))
            .Short(scriptLength.value_or(static_cast<int>(script.size())))
            .Raw(script);
        out.Short(combatCount);
        for (int i = 0; i < combatCount; ++i) {
            numbers(attackers);
            numbers(defenders);
            // A combat has a list in this place too; the cases here leave it empty, but its count
            // must be written or the lists after it would shift.
            numbers({});
            numbers(defenderLeaders);
            numbers(chargeFlags);
            out.Short(targetHex);
        }
        if (controlState) out.Short(*controlState);
        out.Raw(plans);
        return cutAt ? out.Cut(*cutAt) : out.Bytes();
    }
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The function edits the default tail in place.
struct SavedBlockDamage {
    const char* name;
    void (*damage)(Tail&);
};

// Covers numbers that name the wrong kind of unit, lists of unequal length, counts and lengths
// that disagree with the data, and tails that end early. The one-word plan of 20 bytes gives the
// measure for the plan lengths: 8 ends inside it and 1000 lies far beyond the block. The last two
// cases use the other tag, whose data is a single 16-bit turn: one gives it four bytes, the other
// a negative turn.
const SavedBlockDamage kSavedBlockDamage[] = {
    {"ComputerLeaderThatIsAFightingUnit", [](Tail& t) { t.computerLeaders = {4}; }},
    {"ComputerLeaderNamedTwice",
     [](Tail& t) {
         // Leader 1 is a valid choice; only the repetition is at fault.
         t.computerLeaders = {1, 1};
     }},
    {"MoreComputerLeadersThanLeaders",
     [](Tail& t) {
         t.computerLeaders = {0, 1, 1};
     }},
    {"UnknownFlags", [](Tail& t) { t.flags = 6; }},
    {"ScriptNameLongerThan127", [](Tail& t) { t.script = std::string(128, 's'); }},
    {"ScriptNameWithAFolder", [](Tail& t) { t.script = "..\\visitor.vxs"; }},
    {"ScriptNameLongerThanTheBlock", [](Tail& t) { t.scriptLength = 40; }},
    {"MoreCombatsThanUnits", [](Tail& t) { t.combatCount = 5; }},
    {"AttackerThatIsNoUnit",
     [](Tail& t) {
         // Unit 2 is valid and comes first, so a reader that acted on numbers as it met them would
         // already have taken it in.
         t.attackers = {2, 99};
     }},
    {"DefenderThatIsALeader", [](Tail& t) { t.defenders = {0}; }},
    {"DefenderLeaderThatIsAFightingUnit", [](Tail& t) { t.defenderLeaders = {5}; }},
    {"AChargeFlagShort", [](Tail& t) { t.chargeFlags = {1}; }},
    {"TargetOffTheMap", [](Tail& t) { t.targetHex = 3505; }},
    {"TurnControlStateMissing", [](Tail& t) { t.controlState.reset(); }},
    {"CutInTheCombats", [](Tail& t) { t.cutAt = 30; }},
    {"CutAfterTheUnits", [](Tail& t) { t.cutAt = 0; }},
    {"PlansLongerThanTheirLength", [](Tail& t) { t.plans = Plans(8, 1, 2, "Plan", 1, {5}); }},
    {"PlansShorterThanTheirLength", [](Tail& t) { t.plans = Plans(24, 1, 2, "Plan", 1, {5}) + "pad"; }},
    {"PlansLengthPastTheBlock", [](Tail& t) { t.plans = Plans(1000, 1, 2, "Plan", 1, {5}); }},
    {"PlanOfAnUnknownSide", [](Tail& t) { t.plans = Plans(std::nullopt, 1, 4, "Plan", 1, {5}); }},
    {"PlanOfASideTheHumanLeads", [](Tail& t) { t.plans = Plans(std::nullopt, 1, 1, "Plan", 1, {5}); }},
    {"PlanOfOneSideTwice", [](Tail& t) { t.plans = Plans(std::nullopt, 2, 2, "Plan", 1, {5}); }},
    {"PlanNameLongerThan127",
     [](Tail& t) { t.plans = Plans(std::nullopt, 1, 2, std::string(128, 'p'), 1, {}); }},
    {"PlanWithMoreWordsThanTheData",
     [](Tail& t) { t.plans = Plans(std::nullopt, 1, 2, "Plan", 1, {}, 1u << 21); }},
    {"PlanWordsPastTheirLength", [](Tail& t) { t.plans = Plans(std::nullopt, 1, 2, "Plan", 1, {5}, 3); }},
    {"PlansCutInTheirLength", [](Tail& t) { t.plans = FieldBytes().Long(0x4C505856).Short(1).Bytes(); }},
    {"KeptTurnOfAnotherLength",
     [](Tail& t) { t.plans = FieldBytes().Long(0x4E545856).Long(4).Long(1).Bytes(); }},
    {"KeptTurnBeforeTheFirst",
     [](Tail& t) { t.plans = FieldBytes().Long(0x4E545856).Long(2).Short(-1).Bytes(); }},
};

// Runs once for each entry of the damage table, with a fresh battle and a fresh tail.
class DamagedSavedBattle : public testing::TestWithParam<SavedBlockDamage> {};

TEST_P(DamagedSavedBattle, IsRefusedWithTheBattleAsItWas) {
    // The battle is not played on, so it has no computer leader, script or combat and its control
    // is at 0. Whatever a refused tail let through would show against that.
    SavedBattle saved;
    Tail tail;
    GetParam().damage(tail);
    const std::string path = saved.battle.folder + "/damaged.vx";
    // The header and unit states are whole, the states being this battle's own, so the refusal
    // must come from the tail.
    WriteFile(path, FieldBytes().Raw(kHeader.substr(0, 8)).Long(40).Raw(kHeader.substr(12)).Bytes() +
                        saved.UnitStates() + tail.Bytes());
    Combat& unit = *saved.battle.layer.FindCombatUnitByNumber(2);

    EXPECT_EQ(saved.LoadGame(path), std::optional<short>(0));
    EXPECT_TRUE(saved.battle.fixture.platform.MessageBoxes().empty()) << "the shell tells the player";
    // One failure is reported on the bus, with no message box and no end of the game. A script
    // that does not compile is treated differently, as the last test shows.
    EXPECT_EQ(saved.battle.log.All<short>("SaveBlockFailed"), (std::vector<short>{0}));
    EXPECT_TRUE(saved.battle.log.All<short>("GameEnded").empty()) << "the shell refuses the whole game";
    const VXLogicalLayer& layer = saved.battle.layer;
    EXPECT_EQ(layer.ComputerLeaders().Count(), 0);
    EXPECT_EQ(layer.FindLeaderByNumber(1)->IsComputerControlled(), 0);
    EXPECT_EQ(layer.VisitorAI(), nullptr);
    EXPECT_EQ(layer.PendingCombats()->Count(), 0);
    EXPECT_EQ(layer.AIScriptName(), "");
    EXPECT_EQ(saved.Control().state, 0);
    EXPECT_EQ(unit.GetHex(), 206);
}

INSTANTIATE_TEST_SUITE_P(SavedBattleBlock, DamagedSavedBattle, testing::ValuesIn(kSavedBlockDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at both ends: the bytes the plan takes in the file, and the plan handed to the new
// opponent after loading.
TEST(SavedBattleBlock, TheComputerOpponentsPlanFollowsTheTurnControlAndGoesOnInTheOpenedBattle) {
    const std::string path = std::filesystem::temp_directory_path() / "vx-saved-battle-plan.vx";
    const rules::PlanProgress plan{"Plan", 2, {0, 7, 0, -3}};
    {
        SavedBattle saved;
        saved.PlayOn();
        ASSERT_EQ(saved.battle.makers.opponents.size(), 1u);
        // The opponent is a double, so its progress is simply given; the save has to ask it for
        // this.
        saved.battle.makers.opponents[0]->plan = plan;
        WriteFile(path, kHeader);
        ASSERT_EQ(saved.Save(path), std::optional<short>(1));
        const std::string plans = Plans(std::nullopt, 1, 2, "Plan", 2, {0, 7, 0, -3});
        const std::string bytes = FileBytes(path);
        // Compares through to the end of the file, so nothing may follow the plans. They take 40
        // bytes here, and with the 2 bytes of the state the comparison starts 42 before the end.
        EXPECT_EQ(bytes.substr(bytes.size() - plans.size() - 2), FieldBytes().Short(9).Bytes() + plans)
            << "the plans follow the turn control's state";
    }
    SavedBattle loaded;
    ASSERT_EQ(loaded.LoadGame(path), std::optional<short>(1));
    ASSERT_EQ(loaded.battle.makers.opponents.size(), 1u);
    // The opponent must be resumed once, with the name, number and all four words unchanged,
    // including the zeros and the negative one.
    EXPECT_EQ(loaded.battle.makers.opponents[0]->resumed, std::vector<rules::PlanProgress>{plan});
    EXPECT_EQ(loaded.Control().state, 9);
    std::filesystem::remove(path);
}

// A network game's client has no turn control: it keeps the turn it heard begin, and once the battle is
// opened again its automatic saves name that turn, as the host's name its turn control's.
TEST(SavedBattleBlock, AMachineWithoutATurnControlNamesTheTurnItSavedOnceOpenedAgain) {
    const std::string path = std::filesystem::temp_directory_path() / "vx-saved-battle-client-turn.vx";
    {
        // Made without a turn control, so the turn it saves can come only from the BeginTurn
        // message posted next.
        SavedBattle client(fixtures::MinimalBattle(), false);
        client.sender.Post(msg::BeginTurn, short{1});
        client.Run();
        WriteFile(path, kHeader);
        ASSERT_EQ(client.Save(path), std::optional<short>(1));
        // The tag, a length of 2 and the turn itself: 10 bytes, which must be the last of the
        // file.
        const std::string kept = FieldBytes().Long(0x4E545856).Long(2).Short(1).Bytes();
        const std::string bytes = FileBytes(path);
        EXPECT_EQ(bytes.substr(bytes.size() - kept.size()), kept) << "the turn ends the block";
    }
    // This battle hears no BeginTurn, so the turn in the automatic save's name has to come from
    // the file.
    SavedBattle resumed(fixtures::MinimalBattle(), false);
    fixtures::PayloadLog saves{"saves", {"AutoSaveGame"}};
    saves.AttachToBus(&resumed.battle.layer);
    ASSERT_EQ(resumed.LoadGame(path), std::optional<short>(1));
    TeamInfoStruct team;
    team.firstLeaders = ListOf<std::string>({"Home Leader"});
    resumed.sender.Post(msg::InitializeUnits, team);
    // Activating the leader is what brings on the automatic save. Turns count from 0 in the block
    // and from 1 in the name, so the kept turn 1 reads as "Turn #2".
    resumed.sender.Post(msg::LeaderActivated, std::string("Home Leader"));
    resumed.Run();
    saves.DetachFromBus();
    EXPECT_EQ(saves.All<std::string>("AutoSaveGame"), (std::vector<std::string>{"Turn #2; Home Leader"}));
    std::filesystem::remove(path);
}

// A block as written before the plans were kept, alone or with another owner's block after it, opens with
// the plan started afresh.
TEST(SavedBattleBlock, ABlockWithoutPlansOpensWithThePlanAfresh) {
    // The second block starts with 1234, which is neither of the two tags, so it must be passed
    // over and not refused as damage.
    for (const std::string& after : {std::string(), FieldBytes().Long(1234).Short(7).Bytes()}) {
        SavedBattle saved;
        Tail tail;
        tail.plans = after;
        const std::string path = saved.battle.folder + "/today.vx";
        WriteFile(path, FieldBytes().Raw(kHeader.substr(0, 8)).Long(40).Raw(kHeader.substr(12)).Bytes() +
                            saved.UnitStates() + tail.Bytes());
        ASSERT_EQ(saved.LoadGame(path), std::optional<short>(1)) << after.size();
        ASSERT_EQ(saved.battle.makers.opponents.size(), 1u);
        // The script is still compiled once, but with no saved plan nothing is resumed.
        EXPECT_EQ(saved.battle.makers.opponents[0]->compiled.size(), 1u);
        EXPECT_TRUE(saved.battle.makers.opponents[0]->resumed.empty());
        EXPECT_EQ(saved.Control().state, 9);
    }
}

TEST(SavedBattleBlock, ADirectoryWordOutsideTheFileOrAUnitStateOffTheMapIsRefused) {
    SavedBattle saved;
    const std::string path = saved.battle.folder + "/damaged.vx";
    // The offset word says 4000, far behind the end of the file, while the block itself is
    // undamaged.
    const std::string header =
        FieldBytes().Raw(kHeader.substr(0, 8)).Long(4000).Raw(kHeader.substr(12)).Bytes();
    WriteFile(path, header + saved.UnitStates() + Tail().Bytes());
    EXPECT_EQ(saved.LoadGame(path), std::optional<short>(0));
    EXPECT_EQ(saved.LoadGame(saved.battle.folder + "/absent.vx"), std::optional<short>(0));

    // The last leader's state stands on a hex off the map.
    std::string states = saved.UnitStates();
    // A leader's state is 28 bytes long, with its hex 16 bytes in. The last leader ends the
    // string, so its hex is found by counting back from there.
    const size_t leaderHex = states.size() - 28 + 16;
    // Low byte first, B5 and 0D make 0x0DB5, which is 3509.
    states[leaderHex] = static_cast<char>(0xB5);
    states[leaderHex + 1] = 0x0D;
    WriteFile(path, FieldBytes().Raw(kHeader.substr(0, 8)).Long(40).Raw(kHeader.substr(12)).Bytes() + states +
                        Tail().Bytes());
    EXPECT_EQ(saved.LoadGame(path), std::optional<short>(0));
    // One report for each refused load: the offset, the absent file and the hex.
    EXPECT_EQ(saved.battle.log.All<short>("SaveBlockFailed"), (std::vector<short>{0, 0, 0}));
    EXPECT_EQ(saved.battle.layer.FindLeaderByNumber(1)->GetHex(), 502);
}

// The block is whole here; it is the script it names that fails. The player is told in a message
// box and the game ends, unlike for a damaged block.
TEST(SavedBattleBlock, AScriptThatNoLongerCompilesStopsTheLoad) {
    const std::string path = std::filesystem::temp_directory_path() / "vx-saved-battle-bad-script.vx";
    {
        SavedBattle saved;
        // Gives the visitors to the computer, so that the save names a script to compile at all.
        saved.PlayOn();
        WriteFile(path, kHeader);
        ASSERT_EQ(saved.Save(path), std::optional<short>(1));
    }
    SavedBattle loaded;
    // Set before the load, since the load is what makes the opponent and has it compile. The
    // answer to the message box is likewise prepared beforehand.
    loaded.battle.makers.scriptsCompile = false;
    loaded.battle.fixture.platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(loaded.LoadGame(path), std::optional<short>(0));
    EXPECT_EQ(loaded.battle.fixture.platform.MessageBoxes().back().text,
              "The A/I script for this scenario is missing or damaged.");
    EXPECT_EQ(loaded.battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    std::filesystem::remove(path);
}

}  // namespace
