// The editing commands: dropping units by the placement rules, selecting, grouping, removing in two
// passes, refacing, painting with the altitude-step rule, the Hex Properties changes and the unit editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/document/CScenario.h"
#include "editor/model/HexDirections.h"
#include "platform/core/testing.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"

namespace {

// The frame, painter bars and dialogs as the tests set them.
class Frame : public editortest::Unasked, public ScenarioViews {
  public:
    const CBaseUnit* GetUnitToDrop() override { return toDrop; }
    int GetMapPaintMode() override { return paintMode; }
    int GetPaintAltitude() override { return paintAltitude; }
    // Counts each call, even one answered from memory. A remembered value wins over the scripted
    // one. With neither, memory[nation] comes back as -1, which stands for the dialog closed
    // without a choice. For example, nation 3 with allianceAnswer 6 gets 6, and memory[3] becomes
    // 6 only if rememberAlliance is set.
    NATION RunFightingFor(NATION home, NATION visitor, const std::string& name, NATION nation,
                          std::array<NATION, editor::kNationCount>& memory) override {
        ++allianceRuns;
        if (memory[nation] != -1 || !allianceAnswer) return memory[nation];
        // The scripted answer has to be one of the two sides of the scenario, otherwise the test
        // itself is set up wrongly.
        EXPECT_TRUE(*allianceAnswer == home || *allianceAnswer == visitor) << name;
        if (rememberAlliance) memory[nation] = *allianceAnswer;
        return *allianceAnswer;
    }
    // An empty hexAnswer stands for the dialog being cancelled. A set one stays set, so each later
    // run gives the same answer until the test replaces it.
    bool RunHexProperties(const std::vector<int16_t>&, CGameMap&, HexProperties& answer) override {
        if (!hexAnswer) return false;
        answer = *hexAnswer;
        return true;
    }
    void UpdateAllViews(int hint, int hex) override { updates.emplace_back(hint, hex); }

    // Not owned: whoever sets it must keep the unit alive until DropUnit has returned.
    const CBaseUnit* toDrop = nullptr;
    int paintMode = 0;
    int paintAltitude = 1;
    std::optional<NATION> allianceAnswer;
    bool rememberAlliance = false;
    int allianceRuns = 0;
    std::optional<HexProperties> hexAnswer;
    // Pairs of hint and hex in the order the scenario sent them, so back() is the latest update.
    std::vector<std::pair<int, int>> updates;
};

// A leader can be dropped without an active group, so tests use one as the first unit on the map.
std::shared_ptr<CBaseUnit> Leader(const std::string& name, NATION nation) {
    auto leader = std::make_shared<CLeader>();
    leader->name = name;
    leader->nation = nation;
    leader->artwork = 0;
    return leader;
}

// Needs an active group of its own side before it can be dropped. The name matters too: a second
// unit with the same name and values is refused as already placed.
std::shared_ptr<CBaseUnit> Phalanx(const std::string& name, NATION nation, bool doubleSize = false) {
    auto unit = std::make_shared<CPhalanx>();
    unit->name = name;
    unit->nation = nation;
    unit->artwork = 20;
    // Both values must be at least 1 for the drop to be accepted; 5 leaves the other rules to
    // decide.
    unit->troopQuality = unit->size = 5;
    unit->doubleSize = doubleSize ? 1 : 0;
    return unit;
}

// One scenario on a 5 x 5 map (hexes 1000 to 1404, column x 100 + row), home nation 0 routing north,
// visitors 6 routing south, with its frame.
struct Desk {
    Desk() {
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        scenario.map.Resize(5, 5);
    }
    // Drops `unit` on `hex`, expecting it placed, and answers the placed copy.
    CBaseUnit* Drop(const std::shared_ptr<CBaseUnit>& unit, int hex) {
        // The frame holds only a raw pointer, so the template is stored here to outlive the call
        // even when the caller passes a temporary.
        templates.push_back(unit);
        frame.toDrop = unit.get();
        EXPECT_TRUE(scenario.DropUnit(hex)) << unit->name;
        return scenario.GetUnitAt(hex, false);
    }
    int UnitCount() { return scenario.GetScenarioUnits().GetCount(); }

    // Declared before the scenario, which is built with a reference and a pointer to it. Members
    // are destroyed in reverse order, so the frame also outlives the scenario.
    Frame frame;
    CScenario scenario{frame, &frame};
    std::vector<std::shared_ptr<CBaseUnit>> templates;
};

// The texts of all boxes shown on this platform so far, in order. The list keeps growing during a
// test, so a later check has to count the earlier boxes too.
std::vector<std::string> Texts(const platform::TestPlatform& platform) {
    std::vector<std::string> texts;
    for (const auto& box : platform.MessageBoxes()) texts.push_back(box.text);
    return texts;
}

// Makes the hex impassable.
void Close(CGameMap& map, int hex) {
    // GetHex is read into a copy here; without the SetHex at the end the map would keep its old
    // record.
    CHex record = map.GetHex(hex);
    record.AddAttribute(editor::kImpassable);
    map.SetHex(hex, record);
}

// Makes the first `sides` sides of the hex impassable (directions 1, 2, 4, 5, 6, 8 in order).
void Enclose(CGameMap& map, int hex, int sides) {
    CHex record = map.GetHex(hex);
    // The countdown stops adding codes once it reaches zero. With sides = 5, directions 1, 2, 4, 5
    // and 6 are closed and 8 stays open; with 6 the hex is closed all round.
    for (int direction : {1, 2, 4, 5, 6, 8})
        if (sides-- > 0) record.AddSideCode(direction, editor::kImpassable);
    map.SetHex(hex, record);
}

class Editing : public ::testing::Test {
  protected:
    platform::TestPlatform platform_;
    editortest::ScratchInstall install_{false};
    Desk desk_;
    // These two references are shorthand for members of desk_ and so must be declared after it.
    CScenario& scenario_ = desk_.scenario;
    Frame& frame_ = desk_.frame;
};

TEST_F(Editing, UnitsFaceAwayFromTheirSidesRoutEdge) {
    // Each pair is a rout edge and the facing expected from it: edge 1 gives 6 and edge 5 gives 2,
    // for the home side and the visitors alike.
    const std::pair<DIRECTION, DIRECTION> edges[] = {{1, 6}, {3, 7}, {5, 2}, {7, 3}};
    for (const auto& [edge, facing] : edges) {
        for (NATION side : {0, 6}) {
            // A fresh desk for each case keeps 1202 free and leaves the other side's edge at its
            // default.
            Desk desk;
            (side == 0 ? desk.scenario.homeRoutEdge : desk.scenario.visitorRoutEdge) = edge;
            EXPECT_EQ(desk.Drop(Leader("Ann", side), 1202)->facing, facing)
                << "edge " << edge << " side " << side;
        }
    }
}

TEST_F(Editing, ALeaderFoundsTheActiveGroupAndUnitsJoinIt) {
    desk_.Drop(Leader("Left_Wing", 0), 1000);
    CBaseUnit* leader = desk_.Drop(Leader("Left Wing", 0), 1100);
    ASSERT_EQ(scenario_.groups.size(), 2u);
    EXPECT_EQ(scenario_.groups[0]->name, "Left_Wing");
    // The group takes the leader's name with spaces turned into underscores. "Left Wing" becomes
    // "Left_Wing", which the first group already has, so another underscore goes in front.
    EXPECT_EQ(scenario_.groups[1]->name, "_Left_Wing");
    EXPECT_EQ(scenario_.groups[1]->id, 1);
    EXPECT_EQ(static_cast<CBaseUnit*>(scenario_.groups[1]->leader), leader);
    EXPECT_EQ(leader->groupId, 1);
    EXPECT_EQ(scenario_.GetActiveGroup(), scenario_.groups[1].get());

    // Hex 1000 holds the leader of group 0. Selecting it must not make his group active, so the
    // next unit still joins group 1.
    scenario_.SelectHex(1000, false);
    CBaseUnit* unit = desk_.Drop(Phalanx("Hop", 0), 1201);
    EXPECT_EQ(unit->groupId, 1);
    EXPECT_EQ(unit->nation, 0);
    EXPECT_EQ(scenario_.selectedHexes, std::vector<int16_t>{1000}) << "the selection stays";
    EXPECT_EQ(frame_.updates.back(), std::make_pair(CScenario::kHintHex, 1201));
    EXPECT_TRUE(scenario_.IsModified());
    // A unit of nation 0 already belongs to a side, so the scenario does not ask whom it fights
    // for.
    EXPECT_EQ(frame_.allianceRuns, 0);
}

TEST_F(Editing, AThirdNationFightsForTheSideTheAllianceDialogChooses) {
    // The visitors' leader comes first so that the active group is theirs; an ally who chose side
    // 6 could not join a home group.
    desk_.Drop(Leader("Vis", 6), 1000);
    frame_.allianceAnswer = 6;
    frame_.rememberAlliance = true;
    CBaseUnit* unit = desk_.Drop(Phalanx("Ally One", 3), 1002);
    // The placed unit carries the side it fights for, 6, and no longer its own nation 3.
    EXPECT_EQ(unit->nation, 6);
    EXPECT_EQ(unit->facing, 2) << "the visitors' rout edge decides";
    // With the answer withdrawn, the second drop can succeed only through the choice stored for
    // nation 3. Had it not been stored, the frame would return -1 and the drop would be refused.
    frame_.allianceAnswer.reset();
    EXPECT_EQ(desk_.Drop(Phalanx("Ally Two", 3), 1003)->nation, 6) << "the remembered choice";
    EXPECT_EQ(scenario_.fightingFor[3], 6);
    EXPECT_TRUE(platform_.MessageBoxes().empty());
}

TEST_F(Editing, RefusedDropsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(Desk&)> arrange;
        std::shared_ptr<CBaseUnit> unit;
        int hex;
        const char* message;  // null: refused without a word
    };
    // Builds an arrange step that gives the desk an active home group. The inner lambda copies hex
    // and edge because it runs long after this call has returned. The edge is set after the leader
    // is placed, so it decides the facing of later home units only.
    const auto boss = [](int hex, DIRECTION edge = 1) {
        return [=](Desk& desk) {
            desk.Drop(Leader("Boss", 0), hex);
            desk.scenario.homeRoutEdge = edge;  // 5: facing 2, the second hex is in the next column
        };
    };
    // Runs the other arrange step first and closes the hex afterwards, so the hex is impassable
    // only when the tested drop comes.
    const auto closed = [](int hex, std::function<void(Desk&)> before) {
        return [=](Desk& desk) {
            before(desk);
            Close(desk.scenario.map, hex);
        };
    };
    auto oxybele = std::make_shared<CArtillery>();
    oxybele->name = "Oxy";
    oxybele->nation = 0;
    oxybele->unitType = UNIT_OXYBELE;
    // Valid quality and size, so that the unit type is the only reason left to refuse this unit.
    oxybele->troopQuality = oxybele->size = 4;
    oxybele->artwork = 18;
    // A unit the save would refuse is refused where it is placed.
    auto farShooter = std::make_shared<CArtillery>(*oxybele);
    farShooter->name = "Far";
    // The copy gets an accepted type; otherwise the type would be refused and the range would not
    // be reached.
    farShooter->unitType = UNIT_ARTILLERY;
    farShooter->missile = 4;
    // The smallest range over the limit. The expected message names 7 hexes as the most, so this
    // is 8.
    farShooter->missileRange = CScenario::kMaxMissileRange + 1;
    auto noTroops = Phalanx("Empty", 0);
    // The cast is needed because Phalanx answers a CBaseUnit pointer, while the field is reached
    // through CCombat. The size stays 5, so one bad value of the two is enough for the refusal.
    static_cast<CCombat&>(*noTroops).troopQuality = 0;
    const Case cases[] = {
        {"no active group", [](Desk&) {}, Phalanx("P", 0), 1202,
         "You must drop and select a leaders group before dropping a unit."},
        {"an occupied hex", boss(1000), Phalanx("P", 0), 1000, "There is already a unit in that hex!"},
        {"the second hex of a double-size unit",
         [&](Desk& desk) {
             // Edge 5 gives facing 2, so Big on 1202 also covers 1302, the hex the tested unit is
             // then dropped on.
             boss(1000, 5)(desk);
             desk.Drop(Phalanx("Big", 0, true), 1202);
         },
         Phalanx("P", 0), 1302, "There is already a unit in that hex!"},
        {"the other side's unit", boss(1000), Phalanx("P", 6), 1202,
         "Unit must fight for the same nation as its group!"},
        {"a third nation's unit, the Alliance dialog closed", boss(1000), Phalanx("P", 3), 1202,
         "Unit must fight for the same nation as its group!"},
        {"a third nation's leader, the Alliance dialog closed", [](Desk&) {}, Leader("L", 3), 1202, nullptr},
        {"a double-size unit over the map's edge", boss(1000, 5), Phalanx("P", 0, true), 1404,
         "The other side of this double sized unit is off the map!"},
        {"a double-size unit blocked behind", boss(1304, 5), Phalanx("P", 0, true), 1204,
         "There is a unit that is blocking the other side of this double sized unit!"},
        {"the same unit again",
         [&](Desk& desk) {
             // The two Twins are separate template objects, so the scenario must recognise the
             // repeat by what the unit holds and not by its address. The target hex 1202 is free,
             // which leaves the repeat as the only objection.
             boss(1000)(desk);
             desk.Drop(Phalanx("Twin", 0), 1001);
         },
         Phalanx("Twin", 0), 1202, "Twin is already in hex 1001"},
        {"an impassable hex", closed(1202, boss(1000)), Phalanx("P", 0), 1202,
         "A unit cannot stand on an impassable hex!"},
        {"a leader on a hex all of whose sides are impassable",
         [](Desk& desk) { Enclose(desk.scenario.map, 1202, 6); }, Leader("L", 0), 1202,
         "A unit cannot stand on an impassable hex!"},
        {"a double-size unit whose other side is impassable", closed(1302, boss(1000, 5)),
         Phalanx("P", 0, true), 1202, "The other side of this double sized unit is on an impassable hex!"},
        {"type code 11", boss(1000), oxybele, 1202, "Invalid unit type in CVxeditDoc::DropUnit"},
        {"a missile range beyond the game's", boss(1000), farShooter, 1202,
         "The missile range of Far is more than 7 hexes."},
        {"a fighting unit without troop quality", boss(1000), noTroops, 1202,
         "The troop quality and size of Empty must both be at least 1."},
        {"no unit chosen, or Advance past the end of the list", boss(1000), nullptr, 1202,
         "Choose a unit to drop from the unit painter's list."},
    };
    for (const Case& c : cases) {
        // A new platform for each case, so its list of boxes starts empty and can be compared as a
        // whole.
        platform::TestPlatform platform;
        Desk desk;
        c.arrange(desk);
        // Counted after the arrange step, because that step may itself place units and found
        // groups.
        const int units = desk.UnitCount();
        const std::size_t groups = desk.scenario.groups.size();
        // The drops of the arrange step mark the scenario as modified; clearing the flag here
        // makes the check below speak of the refused drop alone.
        desk.scenario.SetModifiedFlag(false);
        if (c.message != nullptr) platform.ScriptMessageBox(IDOK);
        // Set directly and not through Desk::Drop, which expects success. The table owns the unit,
        // and its null entry becomes a null pointer here.
        desk.frame.toDrop = c.unit.get();
        EXPECT_FALSE(desk.scenario.DropUnit(c.hex)) << c.what;
        // Comparing the whole list also proves that a silent refusal shows no box and that the
        // others show exactly one.
        EXPECT_EQ(Texts(platform),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(desk.UnitCount(), units) << c.what;
        EXPECT_EQ(desk.scenario.groups.size(), groups) << c.what;
        EXPECT_FALSE(desk.scenario.IsModified()) << c.what;
    }
}

TEST_F(Editing, SelectingTogglesAndMinusOneOnlyEmpties) {
    scenario_.SelectHex(1000, false);
    scenario_.SelectHex(1001, true);
    scenario_.SelectHex(1002, true);
    // The second toggle of 1001 takes it out again: {1000, 1001, 1002} becomes {1000, 1002}, with
    // the order of the rest kept.
    scenario_.SelectHex(1001, true);
    EXPECT_EQ(scenario_.selectedHexes, (std::vector<int16_t>{1000, 1002}));
    // Without the toggle flag the new hex replaces the whole selection.
    scenario_.SelectHex(1100, false);
    EXPECT_EQ(scenario_.selectedHexes, std::vector<int16_t>{1100});
    scenario_.SelectHex(-1, false);
    EXPECT_TRUE(scenario_.selectedHexes.empty());
}

TEST_F(Editing, OnlyUnitsOfTheGroupsSideJoinIt) {
    desk_.Drop(Leader("Vis", 6), 1000);
    desk_.Drop(Phalanx("Other", 6), 1001);
    desk_.Drop(Leader("Home", 0), 1100);  // the active group now
    desk_.Drop(Phalanx("Mine", 0), 1101);
    scenario_.SelectHex(1001, false);
    scenario_.SelectHex(1101, true);
    scenario_.SelectHex(1000, true);  // a leader keeps his group
    // Only one box is expected for the three selected hexes: the visitors' phalanx causes it,
    // while the leader is passed over and Mine is already in the active group.
    platform_.ScriptMessageBox(IDOK);
    scenario_.AddSelectionToGroup();
    EXPECT_EQ(Texts(platform_),
              std::vector<std::string>{"Unit must fight for the same nation as its group!"});
    // Still in group 0, the visitors' group, although the home group 1 was active when the
    // selection was added.
    EXPECT_EQ(scenario_.GetUnitAt(1001, false)->groupId, 0);
    EXPECT_EQ(scenario_.GetUnitAt(1101, false)->groupId, 1);
    EXPECT_EQ(scenario_.GetUnitAt(1000, false)->groupId, 0);
}

TEST_F(Editing, ALeaderGoesOnlyAfterHisGroupsUnits) {
    desk_.Drop(Leader("First", 0), 1000);
    desk_.Drop(Leader("Second", 0), 1100);
    desk_.Drop(Phalanx("A", 0), 1101);
    desk_.Drop(Phalanx("B", 0, true), 1302);  // double size
    // The leader alone: refused with the message, the selection kept.
    scenario_.SelectHex(1100, false);
    platform_.ScriptMessageBox(IDOK);
    scenario_.RemoveSelectedUnits();
    EXPECT_EQ(Texts(platform_),
              std::vector<std::string>{
                  "You must remove or reassign units of this leader's group before you remove him."});
    EXPECT_NE(scenario_.GetUnitAt(1100, false), nullptr);
    EXPECT_EQ(scenario_.selectedHexes, std::vector<int16_t>{1100});

    // The leader first, then his units: two passes, no message; the first group becomes the active one.
    scenario_.SelectHex(1101, true);
    scenario_.SelectHex(1302, true);
    scenario_.RemoveSelectedUnits();
    // The one box is the earlier refusal; a leader met before his units must not be reported if a
    // later pass can remove him.
    EXPECT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(desk_.UnitCount(), 1);
    ASSERT_EQ(scenario_.groups.size(), 1u);
    EXPECT_EQ(scenario_.GetActiveGroup(), scenario_.groups[0].get());
    // Removing units leaves the selection as it was, even though its hexes are now empty.
    EXPECT_EQ(scenario_.selectedHexes, (std::vector<int16_t>{1100, 1101, 1302}));
    EXPECT_EQ(frame_.updates.back(), std::make_pair(CScenario::kHintAll, 0));

    scenario_.SelectHex(1000, false);
    // The last leader has no other units in his group, so he goes at once, and with no group left
    // the active group is null.
    scenario_.RemoveSelectedUnits();
    EXPECT_TRUE(scenario_.groups.empty());
    EXPECT_EQ(scenario_.GetActiveGroup(), nullptr);
}

TEST_F(Editing, ADoubleSizeUnitWithoutRoomBehindKeepsItsFacing) {
    // Has to be set before the drops, since a unit gets its facing when it is placed.
    scenario_.homeRoutEdge = 5;  // facing 2
    desk_.Drop(Leader("Boss", 0), 1000);
    CBaseUnit* big = desk_.Drop(Phalanx("Big", 0, true), 1202);  // behind it: 1302
    CBaseUnit* small = desk_.Drop(Phalanx("Small", 0), 1203);
    desk_.Drop(Phalanx("Blocker", 0), HexNeighbour(1202, 8));
    scenario_.SelectHex(1202, false);
    scenario_.SelectHex(1203, true);
    // Facing 6 puts the second hex in direction 8, on the blocker.
    platform_.ScriptMessageBox(IDOK);
    scenario_.RefaceSelection(6);
    EXPECT_EQ(Texts(platform_),
              std::vector<std::string>{"One or more double sized units could not be refaced."});
    EXPECT_EQ(big->facing, 2);
    // The refusal holds for each unit by itself: the single-hex unit in the same selection is
    // turned all the same.
    EXPECT_EQ(small->facing, 6);
    // Its own second hex does not block it.
    scenario_.RefaceSelection(2);
    EXPECT_EQ(platform_.MessageBoxes().size(), 1u);
    EXPECT_EQ(big->facing, 2);
}

// No unit is turned or moved onto a hex no unit may stand on; a hex with a way out takes one.
TEST_F(Editing, RefacingAndMovingKeepUnitsOffImpassableGround) {
    scenario_.homeRoutEdge = 5;  // facing 2
    desk_.Drop(Leader("Boss", 0), 1000);
    // Five closed sides leave direction 8 open, so the hex still counts as one a unit may stand on
    // and the drop below succeeds.
    Enclose(scenario_.map, 1101, 5);
    CBaseUnit* open = desk_.Drop(Phalanx("Open", 0), 1101);
    CBaseUnit* big = desk_.Drop(Phalanx("Big", 0, true), 1202);  // behind it: 1302
    // Closed only after Big is placed. It stands on 1202 and 1302, so neither of its hexes is
    // affected until it tries to turn.
    Close(scenario_.map, HexNeighbour(1202, 8));
    Close(scenario_.map, 1004);
    scenario_.SelectHex(1202, false);
    platform_.ScriptMessageBox(IDOK);
    scenario_.RefaceSelection(6);  // the second hex in direction 8
    EXPECT_EQ(big->facing, 2);

    // One box is scripted ahead for each of the two refused moves below.
    platform_.ScriptMessageBox(IDOK);
    platform_.ScriptMessageBox(IDOK);
    scenario_.MoveUnit(*open, 1004);
    scenario_.MoveUnit(*big, HexNeighbour(1004, CounterClockwise(2, 2)));  // its second hex on 1004
    EXPECT_EQ(open->hex, 1101);
    EXPECT_EQ(big->hex, 1202);
    EXPECT_EQ(Texts(platform_), (std::vector<std::string>{
                                    "One or more double sized units could not be refaced.",
                                    "A unit cannot stand on an impassable hex!",
                                    "The other side of this double sized unit is on an impassable hex!"}));
    // The same unit moves normally to an open hex, so the earlier refusal came from the ground on
    // 1004 and not from the unit.
    scenario_.MoveUnit(*open, 1003);
    EXPECT_EQ(open->hex, 1003);
}

TEST_F(Editing, PaintingKeepsToThePaintersAltitudesAndOneStepFromNeighboursExceptForWater) {
    struct Case {
        int mode;
        int altitude;
        int8_t around;  // every hex's altitude before
        int result;
        const char* refusal;  // null when accepted
    };
    const char* step = "Cannot have two hexes together that have more than 1 altitude difference";
    const char* range = "The altitude must be from 0 to 9.";
    // With altitude 1 all round, painting 2 is one step and passes, while 3 is two steps and is
    // refused. Water ignores the painter's 3 and sets 0. As a byte, 257 would become 1 and 256
    // would become 0, and both would pass the step rule, so the range has to be checked on the
    // full number first.
    const Case cases[] = {
        {CScenario::kPaintAltitude, 2, 1, 2, nullptr},
        {CScenario::kPaintAltitude, 3, 1, 1, step},
        {CScenario::kPaintWater, 3, 1, 0, nullptr},
        {CScenario::kPaintAltitude, 0, 1, 0, nullptr},
        {CScenario::kPaintAltitude, 9, 8, 9, nullptr},
        // Typed altitudes the painter does not offer, one step from their neighbours or cut to a byte.
        {CScenario::kPaintAltitude, 10, 9, 9, range},
        {CScenario::kPaintAltitude, -1, 0, 0, range},
        {CScenario::kPaintAltitude, 257, 1, 1, range},
        {CScenario::kPaintAltitude, 256, 1, 1, range},
    };
    for (const Case& c : cases) {
        platform::TestPlatform platform;
        Desk desk;
        for (int hex = 1000; hex <= 1404; ++hex) {
            // Hex numbers have gaps: after 1004 the next hex on a map of five rows is 1100.
            if (!desk.scenario.map.IsOnMap(hex)) continue;
            CHex record = desk.scenario.map.GetHex(hex);
            record.SetAltitude(c.around);
            desk.scenario.map.SetHex(hex, record);
        }
        desk.frame.paintMode = c.mode;
        desk.frame.paintAltitude = c.altitude;
        if (c.refusal != nullptr) platform.ScriptMessageBox(IDOK);
        const std::string name = std::to_string(c.mode) + " " + std::to_string(c.altitude);
        EXPECT_EQ(desk.scenario.PaintHex(1102), c.refusal == nullptr) << name;
        // The conversion to int makes a failure print a number; an eight-bit value would be
        // printed as a character.
        EXPECT_EQ(int{desk.scenario.map.GetHex(1102).GetAltitude()}, c.result) << name;
        EXPECT_EQ(desk.scenario.IsModified(), c.refusal == nullptr) << name;
        if (c.refusal != nullptr) {
            EXPECT_EQ(Texts(platform), std::vector<std::string>{c.refusal}) << name;
        }
    }
    // False is kept for a refused painting, so a hex that does not exist counts as success.
    EXPECT_TRUE(scenario_.PaintHex(2000)) << "off the map: nothing to do";
}

TEST_F(Editing, PaintingTerrainReplacesTheCodesAndARoadRedrawsItsNeighbours) {
    CHex rocky = scenario_.map.GetHex(1202);
    rocky.AddAttribute(editor::kRocky);
    rocky.AddAttribute(editor::kImpassable);
    scenario_.map.SetHex(1202, rocky);
    frame_.paintMode = CScenario::kPaintWoods;
    EXPECT_TRUE(scenario_.PaintHex(1202));
    // Both earlier codes are gone, the impassable one included; adding woods to them would give 3.
    EXPECT_EQ(scenario_.map.GetHex(1202).GetAttributeCount(), 1);
    EXPECT_TRUE(scenario_.map.GetHex(1202).HasAttribute(editor::kWoods));

    // Drops the updates of the woods painting so that the list below holds those of the road
    // alone.
    frame_.updates.clear();
    frame_.paintMode = CScenario::kPaintRoad;
    EXPECT_TRUE(scenario_.PaintHex(1202));
    EXPECT_TRUE(scenario_.map.GetHex(1202).HasAttribute(editor::kRoad));
    std::vector<int> hexes;
    for (const auto& [hint, hex] : frame_.updates) {
        EXPECT_EQ(hint, CScenario::kHintHex);
        hexes.push_back(hex);
    }
    // The painted hex comes first, then its neighbours in direction order. Hex 1202 lies inside
    // the 5 x 5 map, so all six neighbours exist.
    std::vector<int> expected{1202};
    for (int direction : {1, 2, 4, 5, 6, 8}) expected.push_back(scenario_.map.GetHexNum(1202, direction));
    EXPECT_EQ(hexes, expected);
}

TEST_F(Editing, HexPropertiesApplyEverySideCodeAndTheAltitudeWithTheStepRule) {
    HexProperties answer;
    answer.hex.AddSideCode(1, editor::kImpassable);
    answer.hex.AddSideCode(2, editor::kMinorRiver);
    // The codes in answer.hex count only for sides flagged here. The flags are indexed by
    // SideIndex and not by direction, because the directions used for sides skip 3 and 7.
    answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(1))] = true;
    answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(2))] = true;
    answer.altitudeText = "2";
    frame_.hexAnswer = answer;
    scenario_.SelectHex(1202, false);
    scenario_.SelectHex(1203, true);
    scenario_.EditHexProperties();
    for (int hex : {1202, 1203}) {
        EXPECT_TRUE(scenario_.map.GetHex(hex).HasSideCode(1, editor::kImpassable)) << hex;
        EXPECT_TRUE(scenario_.map.GetHex(hex).HasSideCode(2, editor::kMinorRiver)) << hex;
        EXPECT_EQ(scenario_.map.GetHex(hex).GetAltitude(), 2) << "an altitude alone applies";
    }
    EXPECT_TRUE(scenario_.IsModified());
    EXPECT_EQ(frame_.updates.back(), std::make_pair(CScenario::kHintAll, 0));

    // Two selected neighbours may climb together only by one step from the rest; refused, nothing else of
    // the dialog applies either.
    answer = HexProperties{};
    // At 4 the two selected hexes would agree with each other but stand more than one step above
    // the unselected hexes around them.
    answer.altitudeText = "4";
    answer.hex.AddAttribute(editor::kWoods);
    answer.attributesChanged = true;
    frame_.hexAnswer = answer;
    // The first edit set the flag; it must be clear to show that the refused one changes nothing.
    scenario_.SetModifiedFlag(false);
    platform_.ScriptMessageBox(IDOK);
    scenario_.EditHexProperties();
    EXPECT_EQ(
        Texts(platform_),
        std::vector<std::string>{"Cannot have two hexes together that have more than 1 altitude difference"});
    EXPECT_EQ(scenario_.map.GetHex(1202).GetAltitude(), 2);
    // The woods were flagged as changed and would apply without the altitude, so the step rule has
    // to be checked before anything is written.
    EXPECT_FALSE(scenario_.map.GetHex(1202).HasAttribute(editor::kWoods));
    EXPECT_FALSE(scenario_.IsModified());

    // Mixed altitudes ("----------") and 255 give none; the codes still change.
    for (const char* text : {"----------", "255"}) {
        answer = HexProperties{};
        answer.hex.AddAttribute(editor::kRocky);
        answer.attributesChanged = true;
        answer.altitudeText = text;
        frame_.hexAnswer = answer;
        scenario_.EditHexProperties();
        // The altitude stays at the 2 set by the first edit; such a text means no change and does
        // not stop the attributes flagged beside it.
        EXPECT_EQ(scenario_.map.GetHex(1203).GetAltitude(), 2) << text;
        EXPECT_TRUE(scenario_.map.GetHex(1203).HasAttribute(editor::kRocky)) << text;
    }
}

TEST_F(Editing, HexPropertiesNeverCloseAHexAUnitStandsOn) {
    struct Case {
        const char* what;
        std::function<void(HexProperties&)> answer;
        // The hex the leader stands on; -1 means the neighbour of 1202 in direction 4, which the
        // loop looks up on its own map.
        int unitHex;
    };
    const auto allSides = [](HexProperties& answer) {
        for (int direction : {1, 2, 4, 5, 6, 8}) {
            answer.hex.AddSideCode(direction, editor::kImpassable);
            answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(direction))] = true;
        }
    };
    const Case cases[] = {
        {"impassable ground",
         [](HexProperties& answer) {
             answer.hex.AddAttribute(editor::kImpassable);
             answer.attributesChanged = true;
             // An altitude change goes along with the forbidden code, so the comparison of saved
             // forms would show it if only part of the dialog were applied.
             answer.altitudeText = "2";
         },
         1202},
        {"six impassable sides", allSides, 1202},
        // The neighbour's last open side is the selected hex's side it shares.
        {"the last open side of a neighbour",
         [](HexProperties& answer) {
             // Side 4 of the selected hex is side 8 of its neighbour, so closing it from here
             // shuts in a unit on a hex that is not selected.
             answer.hex.AddSideCode(4, editor::kImpassable);
             answer.sideChanged[static_cast<std::size_t>(CHex::SideIndex(4))] = true;
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TestPlatform platform;
        Desk desk;
        CScenario& scenario = desk.scenario;
        int unitHex = c.unitHex;
        if (unitHex == -1) {
            unitHex = scenario.map.GetHexNum(1202, 4);
            Enclose(scenario.map, unitHex, 6);
            CHex record = scenario.map.GetHex(unitHex);
            // Four steps clockwise from 4 is 8, the direction back to 1202. All six sides were
            // closed above, so this leaves the neighbour open only towards the selected hex.
            record.RemoveSideCode(Clockwise(4, 4), editor::kImpassable);
            scenario.map.SetHex(unitHex, record);
            // The leader can be dropped only while the hex still has a way out.
            ASSERT_FALSE(scenario.map.IsClosed(unitHex));
        }
        desk.Drop(Leader("Boss", 0), unitHex);
        // Taken after the drop, so any difference later comes from the dialog. It covers
        // everything the scenario saves, not just the hexes involved.
        const std::string before = scenario.SavedForm();
        HexProperties answer;
        c.answer(answer);
        desk.frame.hexAnswer = answer;
        scenario.SelectHex(1202, false);
        platform.ScriptMessageBox(IDOK);
        scenario.EditHexProperties();
        EXPECT_EQ(Texts(platform), std::vector<std::string>{"A unit cannot stand on an impassable hex!"});
        EXPECT_EQ(scenario.SavedForm(), before) << "nothing of the dialog applies";
    }
}

TEST_F(Editing, TheUnitEditorWritesBothTemplateFilesAndReportsAFailedOne) {
    scenario_.RunUnitEditor();
    EXPECT_TRUE(std::filesystem::exists(install_.PathOf("vxedit/MainUnits.unt")));
    EXPECT_TRUE(std::filesystem::exists(install_.PathOf("vxedit/OriginalUnits.unt")));
    EXPECT_FALSE(scenario_.IsModified()) << "the templates are no part of the scenario";

    std::filesystem::remove(install_.PathOf("vxedit/MainUnits.unt"));
    // A directory under the file's name makes writing the file fail. The file written by the first
    // run has to be removed before, since a directory cannot be created in its place.
    std::filesystem::create_directories(install_.PathOf("vxedit/MainUnits.unt"));
    platform_.ScriptMessageBox(IDOK);
    scenario_.RunUnitEditor();
    // Only the main file is reported; nothing stands in the way of the other one, so it causes no
    // second box.
    EXPECT_EQ(Texts(platform_), std::vector<std::string>{"Can't write the unit template file: " +
                                                         scenario_.unitList.GetMainFile()});
}

}  // namespace
