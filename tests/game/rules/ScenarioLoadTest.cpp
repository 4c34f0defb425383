// Loading a scenario onto the battle bus: numbering, hexes from labels, occupancy, sides, groups, the
// messages of a load, one damaged file per error with nothing left built, and the reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/landscape/LandscapeMessages.h"
#include "game/model/Combat.h"
#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

using fixtures::BattleLoad;
using fixtures::MinimalBattle;
using fixtures::ScenarioFile;
using fixtures::ScenarioLeader;
using fixtures::ScenarioUnit;

// Works on anything that can be walked and yields pointers with GetUnitNumber, so the layer's
// lists of leaders, of combat units and a group's units share it. The order of the source is kept,
// which makes each comparison with it a check of order as well as of membership.
std::vector<int16_t> Numbers(const auto& units) {
    std::vector<int16_t> numbers;
    for (const auto* unit : units) {
        numbers.push_back(unit->GetUnitNumber());
    }
    return numbers;
}

// Numbers run through the whole file rather than per side or per kind: the two leaders stand first
// and take 0 and 1, then the home units take 2 and 3 and the visiting ones 4 and 5. Other tests
// index file.units by the same positions, so a change to the order in MinimalBattle moves their
// expectations too.
TEST(ScenarioLoad, TheMinimalBattleIsBuiltInFileOrder) {
    BattleLoad battle;
    battle.Load(MinimalBattle());
    const VXLogicalLayer& layer = battle.layer;

    // An ASSERT and not an EXPECT, because the next line reads element 0 and would run past the
    // end of an empty vector.
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
    const TeamInfoStruct team = battle.log.All<TeamInfoStruct>("ScenarioLoaded")[0];
    EXPECT_EQ(team.firstNation, NATION_MACEDONIAN);  // file code 2
    EXPECT_EQ(team.secondNation, NATION_PERSIAN);
    EXPECT_EQ(team.firstName, "Macedonian");
    EXPECT_EQ(team.secondName, "Persian");
    EXPECT_EQ(fixtures::Values(team.firstLeaders), (std::vector<std::string>{"Home Leader"}));
    EXPECT_EQ(fixtures::Values(team.secondLeaders), (std::vector<std::string>{"Visiting Leader"}));
    // The same announcement has to turn up exactly once in the second log too, so it is neither
    // lost nor doubled on the way there.
    EXPECT_EQ(battle.appLog.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
    EXPECT_TRUE(battle.log.All<short>("GameEnded").empty());
    EXPECT_EQ(battle.shell.titles, (std::vector<std::string>{"Test Battle"}));

    EXPECT_EQ(Numbers(layer.HomeLeaders()), (std::vector<int16_t>{0}));
    EXPECT_EQ(Numbers(layer.VisitorLeaders()), (std::vector<int16_t>{1}));
    EXPECT_EQ(Numbers(layer.HomeCombatUnits()), (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(Numbers(layer.VisitorCombatUnits()), (std::vector<int16_t>{4, 5}));
    EXPECT_EQ(Numbers(*layer.AllCombatUnits()), (std::vector<int16_t>{2, 3, 4, 5}));
    // One past the last number given out: six units hold 0 to 5, so the next would be 6.
    EXPECT_EQ(layer.NextUnitNumber(), 6);
    // These counts leave leaders out. The home side owns numbers 0, 2 and 3 but counts 2.
    EXPECT_EQ(layer.HomeUnitCount(), 2);
    EXPECT_EQ(layer.VisitorUnitCount(), 2);

    // Labels less the map's offset of 1000; the phalanx stands in both its hexes.
    const VXLogicalLandscape& map = *layer.GetLandscape();
    // Label 1205 less 1000 is hex 205; likewise the phalanx below is labelled 1306 and held as
    // 306.
    EXPECT_EQ(fixtures::Values(layer.Leaders())[0]->GetHex(), 205);
    const Combat* phalanx = fixtures::Values(layer.HomeCombatUnits())[1];
    EXPECT_EQ(phalanx->GetHex(), 306);
    // Stops here if the unit has one hex, since the occupancy check on GetSecondHex further down
    // means something just for a two-hex unit.
    ASSERT_TRUE(phalanx->IsTwoHex());
    EXPECT_EQ(fixtures::Values(map.GetUnitsInHex(306)), (std::vector<const VXUnit*>{phalanx}));
    EXPECT_EQ(fixtures::Values(map.GetUnitsInHex(phalanx->GetSecondHex())),
              (std::vector<const VXUnit*>{phalanx}));

    // Groups are tied to their leaders and members; the skirmisher has no group.
    ASSERT_EQ(layer.Groups().Count(), 2);
    // The leader is tied to the group through GetLeader and is not repeated among its units:
    // number 0 leads, 2 and 3 are the members.
    const Group* left = fixtures::Values(layer.Groups())[0];
    EXPECT_EQ(left->GetLeader(), fixtures::Values(layer.HomeLeaders())[0]);
    EXPECT_EQ(Numbers(left->GetUnits()), (std::vector<int16_t>{2, 3}));
    // Index 1 of the visiting units is number 5, the last record in the file.
    EXPECT_EQ(fixtures::Values(layer.VisitorCombatUnits())[1]->GetGroup(), nullptr);

    // One figure per unit, types in order of first appearance.
    const auto created = battle.log.All<LogicalCommandInfo>(PredefinedMessageName(LOGICAL_UNIT_CREATED));
    // Leaders get a figure as well: two leaders and four combat units make six messages. They
    // follow the numbering, so entry 3 belongs to unit 3.
    ASSERT_EQ(created.size(), 6u);
    EXPECT_EQ(created[3].objectNumber, 3);
    EXPECT_EQ(created[3].hex, 306);
    // The message carries its details as a packed payload, so it is unpacked into a local value
    // before the comparison. The 103 expected here is also the fourth entry of the PreloadArt list
    // below, the place of unit 3.
    LOCreateInfo figure;
    ASSERT_TRUE(ExtractPayload(created[3].data.get(), figure));
    EXPECT_EQ(figure, LOCreateInfo(103, static_cast<DIRECTION>(3), NATION_MACEDONIAN));
    ASSERT_EQ(battle.log.All<List<short>>("PreloadArt").size(), 1u);
    EXPECT_EQ(fixtures::Values(battle.log.All<List<short>>("PreloadArt")[0]),
              (std::vector<short>{11, 9, 45, 103, 35, 84}));
    EXPECT_EQ(battle.log.All<LeaderUnitInfo>("CreateLeader").size(), 2u);
    EXPECT_EQ(layer.LeaderTable().Count(), 2);
}

// Two logs watch the same load. The battle's own log gives the order among the other messages,
// while the extra one on the application bus records just the three landscape names and so proves
// they arrive there as well.
TEST(ScenarioLoad, TheMapIsDescribedOnTheApplicationBusBeforeTheUnits) {
    BattleLoad battle;
    // Written before the load, which reads battle.map from this folder. Eight by nine gives the 72
    // regions expected below, and the art value -3 is chosen to show that a negative one survives
    // the trip.
    fixtures::MapFile(8, 9).ArtValue(-3).Write(battle.folder + "/battle.map");
    fixtures::PayloadLog display{"display log", {}, {BEGIN_LANDSCAPE, CREATE_REGION, END_LANDSCAPE}};
    // Has to be attached before the load, as a log sees nothing sent while it is off the bus.
    display.AttachToBus(&battle.fixture.app);
    battle.Load(MinimalBattle(), "test.scn", SCENARIO_RUSPINA);
    display.DetachFromBus();

    // The unit types were asked for while the file was checked; the map comes first of what the load sends.
    std::vector<std::string> trace;
    std::copy_if(battle.log.names.begin(), battle.log.names.end(), std::back_inserter(trace),
                 [](const std::string& name) { return name != "GetIndexOfUnitType"; });
    // Three landscape messages, six created units, one PreloadArt, two CreateLeader and one
    // ScenarioLoaded add up to 13. The ASSERT also guards the begin() + 3 in the next check.
    ASSERT_EQ(trace.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 3),
              (std::vector<std::string>{"BEGIN_LANDSCAPE", "CREATE_REGION", "END_LANDSCAPE"}));
    EXPECT_EQ(trace.back(), "ScenarioLoaded");
    EXPECT_EQ(display.names, (std::vector<std::string>{"BEGIN_LANDSCAPE", "CREATE_REGION", "END_LANDSCAPE"}));
    // Scenario, width, height, number of regions (8 * 9 = 72) and art value, in that order.
    EXPECT_EQ(display.All<LandscapeDefinition>("BEGIN_LANDSCAPE"),
              (std::vector<LandscapeDefinition>{{SCENARIO_RUSPINA, 8, 9, 72, -3}}));
    const auto regions = display.All<List<LogicalRegion>>("CREATE_REGION");
    ASSERT_EQ(regions.size(), 1u);
    const std::vector<LogicalRegion> sent = fixtures::Values(regions[0]);
    const VXLogicalLandscape& map = *battle.layer.GetLandscape();
    ASSERT_EQ(sent.size(), 72u);
    // The list must come in index order, so entry n is compared with the map's region n, including
    // the whole neighbour array.
    for (int16_t index = 0; index < 72; ++index) {
        const LogicalRegion& held = *map.GetRegion(index);
        EXPECT_EQ(sent[static_cast<size_t>(index)].hex, held.hex);
        EXPECT_EQ(sent[static_cast<size_t>(index)].position, held.position);
        EXPECT_TRUE(std::equal(std::begin(held.neighbours), std::end(held.neighbours),
                               std::begin(sent[static_cast<size_t>(index)].neighbours)));
    }
    // Copies: the map keeps its own regions.
    EXPECT_NE(&sent[0], map.GetRegion(0));
}

// Several unusual but valid features are put into one file, and the load must accept them
// together.
TEST(ScenarioLoad, TypesOfTheSameNameAndPathsWrittenByTheEditor) {
    BattleLoad battle;
    ScenarioFile file = MinimalBattle();
    // Directories written with backslashes are dropped and the last part is kept, so this must
    // come out as battle.map and the script as plan.vxs.
    file.map = "C:\\battles\\battle.map";
    file.homeScripts = {"C:\\battles\\plan.vxs"};
    file.units.push_back(ScenarioUnit::Fighter(6, 45, 2, 1210, -1));  // a second heavy infantry
    file.units.push_back(ScenarioUnit::Fighter(6, 53, 2, 1211, -1));  // row 53 builds from prototype 47
    file.alliances = {{1, 7}};                                        // Carthaginians fight for the visitors
    file.units.push_back(ScenarioUnit::Fighter(10, 84, 7, 1610, -1));
    file.groups.push_back({3, ""});  // a leader's group without members, its name empty
    file.units.push_back(ScenarioUnit::Leader("Reserve Leader", 1, 1710, 3, 9));
    battle.Load(file);
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
    EXPECT_EQ(battle.layer.MapFileName(), "battle.map");
    EXPECT_EQ(battle.layer.HomeScripts(), (std::vector<std::string>{"plan.vxs"}));
    // Four units are added but the list grows by one entry. Types 45, 84 and 9 are there already,
    // and row 53 contributes its prototype 47 at the end.
    EXPECT_EQ(fixtures::Values(battle.log.All<List<short>>("PreloadArt")[0]),
              (std::vector<short>{11, 9, 45, 103, 35, 84, 47}));
    // The third visiting unit was written with side 7, yet it reports the nation it fights for and
    // not its own. It is counted among the visitors in the next check too.
    EXPECT_EQ(fixtures::Values(battle.layer.VisitorCombatUnits())[2]->GetSide(), NATION_PERSIAN);
    EXPECT_EQ(battle.layer.VisitorUnitCount(), 3);
    const std::vector<Leader*> visitors = fixtures::Values(battle.layer.VisitorLeaders());
    ASSERT_EQ(visitors.size(), 2u);
    // Groupless tells whether the leader's group has members, not whether there is a group. The
    // reserve leader answers 1 although the check below finds him tied to the third group.
    EXPECT_EQ(visitors[0]->IsGroupless(), 0);
    EXPECT_EQ(visitors[1]->IsGroupless(), 1);
    EXPECT_EQ(visitors[1]->GetGroup(), fixtures::Values(battle.layer.Groups())[2]);
}

// One arrangement of superiors in a battle of three leaders, with the links expected once the load
// is done.
struct SuperiorCase {
    std::string what;
    // Maps a leader's name to the number of the group whose leader is to be his superior. A leader
    // not listed names nobody.
    ScenarioLeader::SuperiorIds ids;
    // The superior each leader ends with: home, visiting, second home leader; "" for none.
    std::vector<std::string> superiors;
};

class SuperiorLinks : public testing::TestWithParam<SuperiorCase> {};

// Group 1 is led by the home leader, 2 by the visiting one and 3 by the second home leader added
// here. A link that breaks a rule is dropped quietly: the scenario must still load in each case.
TEST_P(SuperiorLinks, AreMadeWithinASideAndNeverInALoop) {
    BattleLoad battle;
    // Set before Load, because the ids have to be in place when the links are made.
    battle.superiorIds = GetParam().ids;
    ScenarioFile file = MinimalBattle();
    file.groups.push_back({3, "Reserve"});
    file.units.push_back(ScenarioUnit::Leader("Second Leader", 2, 1210, 3, 11));
    battle.Load(file);
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);

    std::vector<std::string> superiors;
    // Walks the leaders in number order, which gives the order of the expected names: home,
    // visiting, second home leader.
    for (const Leader* leader : battle.layer.Leaders()) {
        superiors.push_back(leader->GetSuperior() != nullptr ? leader->GetSuperior()->Name() : "");
    }
    EXPECT_EQ(superiors, GetParam().superiors);
}

// In the loop case the home leader names group 3 and gets the second leader as superior. The
// second leader then names group 1, which would close the circle, so his link is refused while the
// first one stays. Group 9 does not exist, group 2 belongs to the enemy, and group 3 is the second
// leader's own; each leaves him without a superior.
INSTANTIATE_TEST_SUITE_P(
    ScenarioLoad, SuperiorLinks,
    testing::Values(SuperiorCase{"NoneNamed", {}, {"", "", ""}},
                    SuperiorCase{"TheLeaderOfTheNamedGroup", {{"Second Leader", 1}}, {"", "", "Home Leader"}},
                    SuperiorCase{"AGroupNobodyLeads", {{"Second Leader", 9}}, {"", "", ""}},
                    SuperiorCase{"ALeaderOfTheOtherSide", {{"Second Leader", 2}}, {"", "", ""}},
                    SuperiorCase{"Himself", {{"Second Leader", 3}}, {"", "", ""}},
                    SuperiorCase{
                        "ALoop", {{"Home Leader", 3}, {"Second Leader", 1}}, {"Second Leader", "", ""}}),
    fixtures::NameFromWhat());

// A single change to a valid scenario, together with the string number of the message it must
// produce. The change is a plain function pointer, so the lambdas in the table cannot capture
// anything.
struct ScenarioDamage {
    const char* name;
    void (*damage)(ScenarioFile&);
    int16_t error;
};

// Each row starts from a fresh minimal battle, so the message can be put down to that row's
// change. Some values are wrong just in their place: artwork 84 and 45 are valid types but not for
// those records, and side 7 loads elsewhere when an alliance covers it. Damage to the structure or
// the units gives 181, the map 182, missing artwork 183, scripts 184 and a side without a leader
// 186.
const ScenarioDamage kScenarioDamage[] = {
    {"BadRoutEdge", [](ScenarioFile& f) { f.homeRoutEdge = 2; }, 181},
    {"NegativeRoutLevel", [](ScenarioFile& f) { f.visitorRoutLevel = -1; }, 181},
    {"NegativeTurnLimit", [](ScenarioFile& f) { f.lastTurn = -1; }, 181},
    {"NationOutsideTheGame", [](ScenarioFile& f) { f.visitorNation = 12; }, 181},
    {"UnitTypeCodeAbove17", [](ScenarioFile& f) { f.units[3].code = 18; }, 181},
    {"CutBeforeAUnit", [](ScenarioFile& f) { f.unitCount = 7; }, 181},
    {"ArtworkOutsideTheTable", [](ScenarioFile& f) { f.units[2].artwork = 120; }, 181},
    {"HexOffTheMap", [](ScenarioFile& f) { f.units[4].label = 3505; }, 181},
    {"RecordNotOfThePrototypesClass", [](ScenarioFile& f) { f.units[2].artwork = 84; }, 181},
    {"LeaderRecordOfAFightingType", [](ScenarioFile& f) { f.units[0].artwork = 45; }, 181},
    {"UnitOfANationOnNeitherSide", [](ScenarioFile& f) { f.units[5].side = 7; }, 181},
    {"NegativeGroupNameLength", [](ScenarioFile& f) { f.groupNameLengths[1] = -1; }, 181},
    {"GroupNamePastTheEnd", [](ScenarioFile& f) { f.groupNameLengths[0] = 32000; }, 181},
    {"EmptyMapName", [](ScenarioFile& f) { f.map = ""; }, 182},
    {"MapNameEndingInASeparator", [](ScenarioFile& f) { f.map = "maps\\"; }, 182},
    {"MapNameOfDots", [](ScenarioFile& f) { f.map = "..\\.."; }, 182},
    {"MapNameTooLong", [](ScenarioFile& f) { f.map = std::string(30, 'm'); }, 182},
    {"MissingMap", [](ScenarioFile& f) { f.map = "nowhere.map"; }, 182},
    {"NoArtwork", [](ScenarioFile& f) { f.units[3].artwork = -1; }, 183},
    {"EmptyScriptName", [](ScenarioFile& f) { f.visitorScripts = {""}; }, 184},
    {"ScriptNameTooLong", [](ScenarioFile& f) { f.homeScripts = {std::string(100, 's')}; }, 184},
    {"SideWithoutScripts", [](ScenarioFile& f) { f.homeScripts.clear(); }, 184},
    {"NoVisitingLeader", [](ScenarioFile& f) { f.units.erase(f.units.begin() + 1); }, 186},
};

class DamagedScenario : public testing::TestWithParam<ScenarioDamage> {};

// Covers both halves of a refusal: the player gets one message and the end of the game is
// announced, and the layer is left as empty as before the load.
TEST_P(DamagedScenario, IsRefusedWithItsMessageAndNothingBuilt) {
    BattleLoad battle;
    ScenarioFile file = MinimalBattle();
    GetParam().damage(file);
    // The answer to the box is queued before the load that will show it.
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Load(file);
    const auto& boxes = battle.fixture.platform.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "the file's own message, never a failure box before it";
    EXPECT_EQ(boxes.back().caption, "Vexillor");
    EXPECT_EQ(boxes.back().text, GlobalApplication->LoadString(static_cast<uint32_t>(GetParam().error)));
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    EXPECT_TRUE(battle.log.All<TeamInfoStruct>("ScenarioLoaded").empty());
    EXPECT_TRUE(battle.log.All<LogicalCommandInfo>(PredefinedMessageName(LOGICAL_UNIT_CREATED)).empty());
    EXPECT_TRUE(battle.log.All<LandscapeDefinition>("BEGIN_LANDSCAPE").empty());
    // No map, no leaders, no units, no groups and a next number of 0 together show that the
    // refusal came before anything was put into the layer.
    EXPECT_EQ(battle.layer.GetLandscape(), nullptr);
    EXPECT_EQ(battle.layer.Leaders().Count(), 0);
    EXPECT_EQ(battle.layer.AllCombatUnits()->Count(), 0);
    EXPECT_EQ(battle.layer.Groups().Count(), 0);
    EXPECT_EQ(battle.layer.NextUnitNumber(), 0);
    // The title was read before the damage, and names the window all the same.
    EXPECT_EQ(battle.shell.titles, (std::vector<std::string>{"Test Battle"}));

    // A good load afterwards builds the battle from number 0.
    battle.Load(MinimalBattle(), "good.scn");
    // The log covers both loads, so a total of one means the announcement came from the good file.
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
    EXPECT_EQ(Numbers(battle.layer.Leaders()), (std::vector<int16_t>{0, 1}));
}

// GoogleTest builds the test names from this, so a name in the table must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenario, DamagedScenario, testing::ValuesIn(kScenarioDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit may not be put where the map closes the ground: the scenario is damaged, and the message names
// the unit and the hex by its label. Five impassable sides leave a way in.
TEST(ScenarioLoad, AUnitOnImpassableGroundIsRefusedAndNamedWithItsHex) {
    // This first battle loads on the default map, and serves to find where the phalanx has its
    // second hex.
    BattleLoad battle;
    ScenarioFile file = MinimalBattle();
    // The refusal quotes the unit's name, so the three units that will be refused get names that
    // can be told apart.
    file.units[0].name = "Philip";
    file.units[3].name = "Pezhetairoi";
    file.units[5].name = "Slingers";
    battle.Load(file);
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
    // Asked of the loaded unit instead of being written as a number, so the case follows the
    // fixture if the phalanx is moved.
    const int16_t second = fixtures::Values(battle.layer.HomeCombatUnits())[1]->GetSecondHex();
    // Builds a map that closes the first count sides of one hex, in the order of the listed
    // directions. With 6 the hex is shut off; with 5 direction 8 stays open, and that is enough
    // for the unit to be accepted.
    const auto sides = [](int16_t hex, int count) {
        fixtures::MapFile map(20, 20);
        for (int direction : {1, 2, 4, 5, 6, 8}) {
            if (count-- > 0) {
                map.Side(hex, direction, {20});
            }
        }
        return map;
    };
    struct Case {
        const char* what;
        fixtures::MapFile map;
        std::string refusal;  // empty: loaded
    };
    // Value 20 is what closes a hex or a side here. It does so even when listed beside another
    // terrain, as in {1, 20}, while the tower's 14 leaves the hex usable. The expected texts use
    // labels, so hex 603 appears as 1603.
    const Case cases[] = {
        {"an impassable hex", fixtures::MapFile(20, 20).Terrain(603, {1, 20}),
         "The unit Slingers stands on impassable ground in hex 1603."},
        {"a hex whose six sides are impassable", sides(205, 6),
         "The unit Philip stands on impassable ground in hex 1205."},
        {"the second hex of a two-hex unit", fixtures::MapFile(20, 20).Terrain(second, {20}),
         "The unit Pezhetairoi stands on impassable ground in hex " + std::to_string(second + 1000) + "."},
        {"a hex with five impassable sides", sides(205, 5), ""},
        {"a tower", fixtures::MapFile(20, 20).Terrain(603, {14}), ""},
    };
    // A fresh battle for each case keeps the message boxes and the log of one from being counted
    // in the next.
    for (const Case& c : cases) {
        BattleLoad load;
        c.map.Write(load.folder + "/battle.map");
        // An answer is queued just where a box is expected; the accepted maps must show none.
        if (!c.refusal.empty()) {
            load.fixture.platform.ScriptMessageBox(IDOK);
        }
        load.Load(file);
        const auto& boxes = load.fixture.platform.MessageBoxes();
        if (c.refusal.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.what;
            EXPECT_EQ(load.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u) << c.what;
            // The checks below read the first box, which an accepted map does not have.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The general text for a damaged file comes first, then an empty line, then the sentence
        // naming unit and hex.
        EXPECT_EQ(boxes[0].text, GlobalApplication->LoadString(181) + "\n\n" + c.refusal) << c.what;
        EXPECT_EQ(load.log.All<short>("GameEnded"), (std::vector<short>{0})) << c.what;
        EXPECT_EQ(load.layer.GetLandscape(), nullptr) << c.what;
        EXPECT_EQ(load.layer.Leaders().Count(), 0) << c.what;
    }
}

// Three loads, two titles: an empty title counts as read and is shown, while one cut short is not
// shown at all.
TEST(ScenarioLoad, ATitleReadWholeNamesTheWindowEvenEmptyAndWhenTheLoadFails) {
    BattleLoad battle;
    ScenarioFile untitled = MinimalBattle();
    untitled.title = "";
    // Makes this load fail at a unit, well after the title has been read.
    untitled.units[3].artwork = -1;
    ScenarioFile cutInTheTitle = MinimalBattle();
    // Ends the file at byte 29, before the title is complete.
    cutInTheTitle.cutAt = 24 + 1 + 4;
    // Two answers, one for each of the two loads that fail.
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Load(MinimalBattle());
    battle.Load(untitled, "untitled.scn");
    battle.Load(cutInTheTitle, "cut.scn");
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0, 0}));
    EXPECT_EQ(battle.shell.titles, (std::vector<std::string>{"Test Battle", ""}));
}

TEST(ScenarioLoad, ALabelWhoseHexLiesPastSixteenBitsIsOffTheMap) {
    BattleLoad battle;
    fixtures::MapFile(20, 20).LabelOffset(32767).Write(battle.folder + "/battle.map");
    // Each label less the offset is the minimal battle's hex less 65536: cut to 16 bits it would be that hex.
    ScenarioFile file = MinimalBattle();
    for (ScenarioUnit& unit : file.units) {
        // For the home leader: 1205 - 1000 - 32769 = -32564, which still fits 16 bits. Less the
        // offset 32767 that is -65331, or 205 - 65536. The subtraction therefore has to be done
        // and checked in a wider type, or the unit would land on hex 205 unnoticed.
        unit.label = static_cast<int16_t>(unit.label - 1000 - 32769);
    }
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Load(file);
    ASSERT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    EXPECT_EQ(battle.fixture.platform.MessageBoxes().back().text, GlobalApplication->LoadString(181));
    EXPECT_EQ(battle.layer.Leaders().Count(), 0);
}

// The file is written once and then asked for under different names, so the outcome depends on how
// the name is resolved.
TEST(ScenarioLoad, TheScenarioNameIsResolvedInsideTheDataFolder) {
    BattleLoad battle;
    MinimalBattle().Write(battle.folder + "/test.scn");
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Request("absent.scn");
    battle.Request("..");
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0, 0}));
    // The directory is ignored and the last part looked up in the data folder, where test.scn
    // lies. The two names before it lead to no scenario there and each end the game.
    battle.Request("C:\\elsewhere\\test.scn");
    EXPECT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 1u);
}

TEST(ScenarioLoad, AUnitTypeNobodyKnowsIsDamaged) {
    BattleLoad battle;
    // With the registry off the bus, the questions about unit types that the load sends while
    // checking the file go unanswered. That must count as damage and not let units through without
    // a type.
    battle.registry.DetachFromBus();
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Load(MinimalBattle());
    EXPECT_EQ(battle.fixture.platform.MessageBoxes().back().text, GlobalApplication->LoadString(181));
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    EXPECT_EQ(battle.layer.Leaders().Count(), 0);
}

// A plan numbered 1 in the first line gives type 1, and the other three scripts give 0. The file
// called empty.vxs has a 1 in its second line, which must not be picked up, and a script that does
// not exist gives 0 too.
TEST(ScenarioLoad, ScriptTypesComeFromTheScriptsFirstLine) {
    BattleLoad battle;
    std::ofstream(battle.folder + "/plan1.vxs") << "// Generated A/I Plan #1\nbegin\n";
    std::ofstream(battle.folder + "/plan0.vxs") << "// Generated A/I Plan #2\n";
    std::ofstream(battle.folder + "/empty.vxs") << "\nbegin 1\n";
    ScenarioFile file = MinimalBattle();
    file.homeScripts = {"plan1.vxs", "plan0.vxs"};
    file.visitorScripts = {"empty.vxs", "absent.vxs"};
    battle.Load(file);
    EXPECT_EQ(battle.layer.HomeScriptTypes(), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(battle.layer.VisitorScriptTypes(), (std::vector<int16_t>{0, 0}));
}

// Numbers, groups and counts must equal those of a first load; anything left from the old battle
// would show as higher numbers or doubled lists.
TEST(ScenarioLoad, ASecondLoadReplacesTheBattleItFinds) {
    BattleLoad battle;
    battle.Load(MinimalBattle());
    battle.Load(MinimalBattle(), "again.scn");
    ASSERT_EQ(battle.log.All<TeamInfoStruct>("ScenarioLoaded").size(), 2u);
    EXPECT_EQ(Numbers(battle.layer.Leaders()), (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(Numbers(*battle.layer.AllCombatUnits()), (std::vector<int16_t>{2, 3, 4, 5}));
    EXPECT_EQ(battle.layer.Groups().Count(), 2);
    EXPECT_EQ(battle.layer.HomeUnitCount(), 2);
    const VXLogicalLandscape& map = *battle.layer.GetLandscape();
    // One occupant, and it points to the new map: the old leader is gone from the hex, and the new
    // one is not tied to the map that was replaced.
    EXPECT_EQ(map.GetUnitsInHex(205).Count(), 1);
    EXPECT_EQ(fixtures::Values(map.GetUnitsInHex(205))[0]->GetLandscape(), &map);

    // A refused load leaves the battle it finds as it was.
    ScenarioFile damaged = MinimalBattle();
    damaged.units[3].artwork = -1;
    battle.fixture.platform.ScriptMessageBox(IDOK);
    battle.Load(damaged, "damaged.scn");
    // The log spans all three loads, so the single entry belongs to the damaged one.
    EXPECT_EQ(battle.log.All<short>("GameEnded"), (std::vector<short>{0}));
    // Compares addresses, so it proves that the very same map is still in place and not an equal
    // one built again.
    EXPECT_EQ(battle.layer.GetLandscape(), &map);
    EXPECT_EQ(Numbers(*battle.layer.AllCombatUnits()), (std::vector<int16_t>{2, 3, 4, 5}));
}

TEST(ScenarioLoad, CloseGameEmptiesTheLayerAndNumbersStartAgain) {
    BattleLoad battle;
    battle.Load(MinimalBattle());
    // Looked up before the close: no unit of the closed battle is found after it, in the next one either.
    ASSERT_NE(battle.layer.FindUnitByNumber(2), nullptr);
    ASSERT_NE(battle.layer.FindLeaderByNumber(0), nullptr);
    fixtures::Sender shell;
    shell.AttachToBus(&battle.fixture.app);
    // Posting just queues the message; the layer is not emptied until the tasks run on the next
    // line.
    shell.Post(msg::CloseGame);
    battle.fixture.app.RunAllTasks();
    EXPECT_EQ(battle.layer.GetLandscape(), nullptr);
    EXPECT_EQ(battle.layer.Leaders().Count(), 0);
    EXPECT_EQ(battle.layer.AllCombatUnits()->Count(), 0);
    EXPECT_EQ(battle.layer.NextUnitNumber(), 0);
    EXPECT_EQ(battle.layer.HomeNation(), NATION_NONE);
    EXPECT_EQ(battle.layer.FindUnitByNumber(2), nullptr);
    EXPECT_EQ(battle.layer.FindLeaderByNumber(0), nullptr);
    shell.DetachFromBus();
    battle.Load(MinimalBattle(), "again.scn");
    EXPECT_EQ(Numbers(battle.layer.Leaders()), (std::vector<int16_t>{0, 1}));
    const std::vector<Combat*> units = fixtures::Values(*battle.layer.AllCombatUnits());
    // Without this an empty battle would pass, as the loop below would check nothing.
    ASSERT_FALSE(units.empty());
    // The new units carry the same numbers as those of the closed battle, so comparing pointers
    // shows that each lookup finds the present unit and not a remembered one.
    for (Combat* unit : units) {
        EXPECT_EQ(battle.layer.FindUnitByNumber(unit->GetUnitNumber()), unit);
        EXPECT_EQ(battle.layer.FindCombatUnitByNumber(unit->GetUnitNumber()), unit);
    }
    EXPECT_EQ(battle.layer.FindLeaderByNumber(0), fixtures::Values(battle.layer.Leaders())[0]);
    // Just outside both ends of the numbers in use: -1 lies below the first, and the next free
    // number, 6, has not been given out yet. Both find nothing.
    EXPECT_EQ(battle.layer.FindUnitByNumber(-1), nullptr);
    EXPECT_EQ(battle.layer.FindUnitByNumber(battle.layer.NextUnitNumber()), nullptr);
}

}  // namespace
