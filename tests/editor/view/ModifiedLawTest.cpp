// The modified flag's law over the editor's commands: a command that changes what Save would write marks
// the scenario modified, and one that changes nothing leaves it clean. Menus, painters, drags and dialogs
// answered with OK and with Cancel, each from the same scenario.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/model/HexDirections.h"
#include "editor/view/CVxeditView.h"
#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "tests/editor/document/Unasked.h"
#include "tests/editor/model/MapSheets.h"
#include "tests/editor/view/ViewMouse.h"

namespace {

// The frame with the painters as a case sets them and its dialogs answered as a case answers them; a
// dialog a case does not answer is cancelled.
class AnsweringFrame : public editortest::UnaskedAs<DocumentFrame>, public ViewFrame {
  public:
    int GetMapPaintMode() override { return mode; }
    int GetPaintAltitude() override { return altitude; }
    const CBaseUnit* GetUnitToDrop() override { return drop; }
    bool IsDropOn() override { return drop != nullptr; }
    void SetStatusText(int, const std::string&) override {}
    // With no answer set this returns false, the same as Cancel, so a case that wants a cancelled
    // dialog simply leaves the function empty.
    bool RunScenarioInfo(CScenario&, ScenarioInfo& info, bool) override {
        return scenarioInfo ? scenarioInfo(info) : false;
    }
    // The handler edits the map it is handed directly, and OK is reported whenever a handler is
    // set. The map case without a handler therefore runs as a Cancel.
    bool RunMapInfo(CGameMap& map, bool, CPtrList&) override {
        if (mapInfo) mapInfo(map);
        return mapInfo != nullptr;
    }
    bool RunHexProperties(const std::vector<int16_t>&, CGameMap&, HexProperties& answer) override {
        return hexProperties ? hexProperties(answer) : false;
    }
    // There is no OK or Cancel result here, so a change made in this dialog shows only in the
    // units themselves.
    void RunUnitEditor(CUnitList& units) override {
        if (unitEditor) unitEditor(units);
    }
    void RunPlanDialog(CGroup& group) override {
        if (plan) plan(group);
    }

    int mode = 0;
    // Matches the altitude the untouched hexes of the desk's map are expected to have; the case
    // that paints an unchanged altitude relies on this default.
    int altitude = 1;
    // Borrowed: the unit pointed to must outlive the clicks that drop it. A non-null pointer is
    // also what makes IsDropOn true.
    const CBaseUnit* drop = nullptr;
    std::function<bool(ScenarioInfo&)> scenarioInfo;
    std::function<void(CGameMap&)> mapInfo;
    std::function<bool(HexProperties&)> hexProperties;
    std::function<void(CUnitList&)> unitEditor;
    std::function<void(CGroup&)> plan;
};

// A 5 x 7 map, woods on hex (2, 2), a home leader on (0, 0) leading a unit on (0, 1), and a unit of his
// side on (1, 1) in no group; the leader's group is the active one.
class Desk {
  public:
    // Builds the scenario first and attaches the view afterwards, so that the view's first update
    // already finds the map, the units and the active group.
    Desk() {
        CScenario& scenario = document.GetScenario();
        scenario.title = "Law";
        scenario.homeNation = 0;
        scenario.visitorNation = 6;
        scenario.map.Resize(5, 7);
        scenario.map.SetFileName("law.map");
        // This is a copy of the hex, so the added attribute reaches the map only through SetHex.
        CHex woods = scenario.map.GetHex(Hex(2, 2));
        woods.AddAttribute(editor::kWoods);
        scenario.map.SetHex(Hex(2, 2), woods);
        scenario.map.RedrawAll();
        auto* leader = Place<CLeader>(Hex(0, 0), "Chief");
        // The group gets id 0 by hand, which is why the leader and the unit he leads carry groupId
        // 0 and nextGroupId is moved on to 1.
        auto group = std::make_unique<CGroup>(int16_t{0}, "Chief");
        group->leader = static_cast<CLeader*>(leader);
        leader->groupId = 0;
        scenario.groups.push_back(std::move(group));
        scenario.nextGroupId = 1;
        // Taken from the scenario's list because the local pointer was emptied by the move above.
        scenario.SetActiveGroup(scenario.groups.front().get());
        Place<CHeavyInfantry>(Hex(0, 1), "Led")->groupId = 0;
        Place<CHeavyInfantry>(Hex(1, 1), "Loose");
        document.AddView(&view);
        view.OnInitialUpdate();
        // Must come last: the setup may have touched the flag, and a case may only see what its
        // own command does to it.
        document.SetModifiedFlag(FALSE);
    }
    // Members are destroyed after this body, the view before the document, so the view is taken
    // off the document's list while both still exist.
    ~Desk() { document.RemoveView(&view); }

    CScenario& Scenario() { return document.GetScenario(); }
    // Hexes are numbered from 1000 here. ViewMouse subtracts the map's own start number again to
    // find the point to click, so the two have to agree.
    int Hex(int column, int row) const { return 1000 + HexNumber(column, row); }
    void Click(int hex, bool control = false) { mouse.Click(hex, control); }
    void Drag(int from, int to) { mouse.Drag(from, to); }
    // Enters the unit both in the unit list and on the map, under the same hex number; the two
    // records have to match for clicks and saving to see one unit. The result is the base type, so
    // the caller casts when it needs the leader.
    template <class Unit>
    CBaseUnit* Place(int hex, const char* name) {
        auto* unit = new Unit;
        unit->name = name;
        unit->nation = 0;
        unit->artwork = 1;
        unit->hex = static_cast<int16_t>(hex);
        // The Reface cases depend on this value: ID_REFACE_E is expected to leave it alone and
        // ID_REFACE_W to change it.
        unit->facing = 3;
        // Decided at compile time, so the template also accepts unit types that lack these two
        // members.
        if constexpr (std::is_base_of_v<CCombat, Unit>) unit->troopQuality = unit->size = 5;
        Scenario().unitList.AddScenarioUnit(unit);
        Scenario().map.PlaceUnit(unit, hex);
        return unit;
    }

    // The order of these members matters: the document and the view take the frame when they are
    // built, and the mouse takes the view and the document's map. Each is built after what it
    // refers to and destroyed before it.
    AnsweringFrame frame;
    CVxeditDoc document{frame};
    CVxeditView view{&frame};
    editortest::ViewMouse mouse{view, document.GetScenario().map};
};

struct Case {
    const char* what;
    std::function<void(Desk&)> command;
    // The expected answer for two separate checks: whether the saved form differs and whether the
    // modified flag is set.
    bool changes;
    int messages = 0;  // message boxes the command shows, each answered OK
};

// Each row of the table runs on a desk of its own, so no command sees the effects of an earlier
// one and the rows may stand in any order.
TEST(ModifiedLaw, ACommandMarksTheScenarioModifiedExactlyWhenItChangesWhatSaveWouldWrite) {
    platform::TestPlatform test;
    platform::TestDisplay display;
    editortest::ScratchInstall install;
    // Declared ahead of the table because the dropping cases hold a reference to it and hand its
    // address to the frame.
    CLeader newLeader;
    newLeader.name = "Newcomer";
    newLeader.nation = 0;
    newLeader.artwork = 0;
    // Makes a case body from a command id. The inner function keeps its own copy of the id, so it
    // stays valid after this call has returned.
    const auto command = [](UINT id) { return [id](Desk& desk) { desk.document.OnCommand(id); }; };
    const Case cases[] = {
        {"Scenario Information, OK with a new title",
         [](Desk& desk) {
             desk.frame.scenarioInfo = [](ScenarioInfo& info) {
                 info.title = "Other";
                 return true;
             };
             desk.document.OnCommand(CVxeditDoc::ID_SCENE_INFO);
         },
         true},
        {"Scenario Information, OK as it was",
         [](Desk& desk) {
             desk.frame.scenarioInfo = [](ScenarioInfo&) { return true; };
             desk.document.OnCommand(CVxeditDoc::ID_SCENE_INFO);
         },
         false},
        {"Scenario Information, Cancel after typing",
         [](Desk& desk) {
             // The title is altered before Cancel is returned, so the case fails if the command
             // copies the dialog's data back without looking at the result.
             desk.frame.scenarioInfo = [](ScenarioInfo& info) {
                 info.title = "Other";
                 return false;
             };
             desk.document.OnCommand(CVxeditDoc::ID_SCENE_INFO);
         },
         false},
        {"Map Information, a new map name",
         [](Desk& desk) {
             desk.frame.mapInfo = [](CGameMap& map) { map.SetName("Renamed"); };
             desk.document.OnCommand(CVxeditDoc::ID_MAP_INFO);
         },
         true},
        {"Map Information, OK or Cancel as it was", command(CVxeditDoc::ID_MAP_INFO), false},
        {"painting water on dry ground",
         [](Desk& desk) {
             desk.frame.mode = CScenario::kPaintWater;
             desk.Click(desk.Hex(3, 3));
         },
         true},
        {"painting the altitude a hex has",
         [](Desk& desk) {
             desk.frame.mode = CScenario::kPaintAltitude;
             desk.Click(desk.Hex(3, 3));
         },
         false},
        {"painting woods on woods",
         [](Desk& desk) {
             desk.frame.mode = CScenario::kPaintWoods;
             desk.Click(desk.Hex(2, 2));
         },
         false},
        {"painting an altitude the neighbours refuse",
         [](Desk& desk) {
             // The hex stands at 1 and would jump to 4. The refusal is expected to show one
             // message box and to leave both the hex and the flag as they were.
             desk.frame.mode = CScenario::kPaintAltitude;
             desk.frame.altitude = 4;
             desk.Click(desk.Hex(3, 3));
         },
         false, 1},
        {"dropping a leader",
         [&](Desk& desk) {
             desk.frame.drop = &newLeader;
             desk.Click(desk.Hex(4, 4));
         },
         true},
        {"dropping on a unit",
         [&](Desk& desk) {
             // Hex (0, 1) holds the unit placed by the desk, so the drop is refused with one
             // message.
             desk.frame.drop = &newLeader;
             desk.Click(desk.Hex(0, 1));
         },
         false, 1},
        {"dragging a unit to a free hex", [](Desk& desk) { desk.Drag(desk.Hex(1, 1), desk.Hex(3, 3)); },
         true},
        {"dragging a unit back onto its own hex",
         [](Desk& desk) { desk.Drag(desk.Hex(1, 1), desk.Hex(1, 1)); }, false},
        {"dragging a unit onto another", [](Desk& desk) { desk.Drag(desk.Hex(1, 1), desk.Hex(0, 1)); },
         false},
        {"selecting hexes",
         [](Desk& desk) {
             desk.Click(desk.Hex(2, 2));
             desk.Click(desk.Hex(3, 3), true);
         },
         false},
        {"Clear Hex Properties of woods",
         [](Desk& desk) {
             // The click selects the hex, and the command then works on the selection; without it
             // there would be nothing to clear.
             desk.Click(desk.Hex(2, 2));
             desk.view.OnClearHexProperties();
         },
         true},
        {"Clear Hex Properties of bare ground",
         [](Desk& desk) {
             desk.Click(desk.Hex(3, 3));
             desk.view.OnClearHexProperties();
         },
         false},
        {"Hex Properties, OK with rocks",
         [](Desk& desk) {
             desk.Click(desk.Hex(3, 3));
             // The answer carries attributes and altitude separately, and attributesChanged
             // announces the first of them. The next case leaves that flag alone and fills in only
             // the altitude.
             desk.frame.hexProperties = [](HexProperties& answer) {
                 answer.hex.AddAttribute(editor::kRocky);
                 answer.attributesChanged = true;
                 answer.altitudeText = "-";
                 return true;
             };
             desk.document.OnCommand(CVxeditDoc::ID_HEX_PROPERTIES);
         },
         true},
        {"Hex Properties, OK with the altitude the hex has",
         [](Desk& desk) {
             desk.Click(desk.Hex(3, 3));
             // The dialog ends with OK and a filled-in altitude, yet the value equals the one on
             // the map, so OK alone must not set the flag.
             desk.frame.hexProperties = [](HexProperties& answer) {
                 answer.altitudeText = "1";
                 return true;
             };
             desk.document.OnCommand(CVxeditDoc::ID_HEX_PROPERTIES);
         },
         false},
        {"Hex Properties, Cancel",
         [](Desk& desk) {
             desk.Click(desk.Hex(3, 3));
             desk.document.OnCommand(CVxeditDoc::ID_HEX_PROPERTIES);
         },
         false},
        {"Add To Group, a unit in no group",
         [&](Desk& desk) {
             desk.Click(desk.Hex(1, 1));
             command(CVxeditDoc::ID_ADD_TO_GROUP)(desk);
         },
         true},
        {"Add To Group, a unit already in it",
         [&](Desk& desk) {
             // This unit already has the active group's id 0, so adding it again leaves the saved
             // form the same.
             desk.Click(desk.Hex(0, 1));
             command(CVxeditDoc::ID_ADD_TO_GROUP)(desk);
         },
         false},
        {"Remove Units, a unit",
         [&](Desk& desk) {
             desk.Click(desk.Hex(1, 1));
             command(CVxeditDoc::ID_REMOVE_UNITS)(desk);
         },
         true},
        {"Remove Units, bare ground",
         [&](Desk& desk) {
             desk.Click(desk.Hex(3, 3));
             command(CVxeditDoc::ID_REMOVE_UNITS)(desk);
         },
         false},
        {"Remove Units, a leader whose group has units",
         [&](Desk& desk) {
             // The leader still has the unit on (0, 1) in his group, so the removal is refused
             // with one message and nothing goes.
             desk.Click(desk.Hex(0, 0));
             command(CVxeditDoc::ID_REMOVE_UNITS)(desk);
         },
         false, 1},
        {"Reface, a new facing",
         [&](Desk& desk) {
             desk.Click(desk.Hex(1, 1));
             command(CVxeditDoc::ID_REFACE_W)(desk);
         },
         true},
        {"Reface, the facing it has",
         [&](Desk& desk) {
             desk.Click(desk.Hex(1, 1));
             command(CVxeditDoc::ID_REFACE_E)(desk);
         },
         false},
        {"Unit Editor, a scenario unit renamed",
         [](Desk& desk) {
             // Renames a unit behind the document's back through the list; since the dialog
             // returns nothing, the command has to notice the difference itself.
             desk.frame.unitEditor = [](CUnitList& units) {
                 static_cast<CBaseUnit*>(units.GetScenarioUnits().GetTail())->name = "Renamed";
             };
             desk.document.OnCommand(CVxeditDoc::ID_UNIT_EDITOR);
         },
         true},
        {"Unit Editor, closed without a change", command(CVxeditDoc::ID_UNIT_EDITOR), false},
        {"the group painter's Defensive",
         [](Desk& desk) { desk.document.SetActiveGroupBehaviour(CGroup::kDefensive); }, true},
        {"the group painter's Offensive, as it is",
         [](Desk& desk) { desk.document.SetActiveGroupBehaviour(CGroup::kOffensive); }, false},
        {"Customize, an order given",
         [](Desk& desk) {
             desk.frame.plan = [](CGroup& group) { group.orders[0].kind = 1; };
             desk.document.OnCommand(CVxeditDoc::ID_CUSTOMIZE);
         },
         true},
        {"Customize, Cancel", command(CVxeditDoc::ID_CUSTOMIZE), false},
        {"Highlight", command(CVxeditDoc::ID_HIGHLIGHT), false},
    };
    for (const Case& c : cases) {
        Desk desk;
        // Taken after the desk is complete, so the comparison below covers the command alone.
        const std::string before = desk.Scenario().SavedForm();
        // The platform is shared by the whole table and its list of message boxes keeps growing.
        // If earlier cases showed two, a case with one message has to end at three.
        const std::size_t told = test.MessageBoxes().size();
        // Answers are queued before the command runs, because the boxes come up inside it.
        for (int i = 0; i < c.messages; ++i) test.ScriptMessageBox(IDOK);
        c.command(desk);
        // The count must match exactly, so an unexpected box fails a case just as a missing one
        // does.
        EXPECT_EQ(told + static_cast<std::size_t>(c.messages), test.MessageBoxes().size()) << c.what;
        // Checks the table's own claim against the saved form. Together with the flag check below
        // it ties the flag to a real difference and not merely to the expected column.
        EXPECT_EQ(c.changes, desk.Scenario().SavedForm() != before) << c.what;
        EXPECT_EQ(c.changes, desk.document.IsModified() != FALSE) << c.what;
    }
}

}  // namespace
