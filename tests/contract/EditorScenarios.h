// What the scenario contract test hands between the editor's side and the game's: a scenario in plain
// values, with the editor's nation codes. The two programs' headers never meet in one file.
#pragma once

#include <string>
#include <vector>

namespace contract {

struct PlainUnit {
    std::string name;
    bool leader = false;
    int nation = 0;
    int hex = 0;  // the game's numbering: column x 100 + row
    int facing = 2;
    int artwork = 0;
    int groupId = -1;
    int missileRange = 2;  // a combat unit's
};

struct PlainOrder {
    int slot = 0;
    int kind = 0;  // 1 defend, 2 move, 3 attack
    int duration = 0;
    int targetHex = 0;  // the game's numbering
};

struct PlainGroup {
    int id = -1;
    std::string name;
    std::vector<PlainOrder> orders;
    int behaviour = 3;
};

struct PlainScenario {
    std::string title;
    std::string mapFile = "plain.map";
    int homeNation = 0;
    int visitorNation = 1;
    int homeEdge = 1;
    int visitorEdge = 5;
    int homeLevel = 1;
    int visitorLevel = 1;
    std::vector<int> homeAllies;
    std::vector<int> visitorAllies;
    bool useTurnLimit = false;
    int turnLimit = 1;  // as the editor's dialog shows it
    int turnLimitSide = 0;
    std::vector<PlainGroup> groups;
    std::vector<PlainUnit> units;
};

// Builds `scenario` in the editor on a 4 x 4 map and saves it as `name` + ".scn" in `folder` with its map
// file and the AI scripts the save derives. Answers the scenario file's path, or "" when the save
// failed.
std::string SaveWithEditor(const PlainScenario& scenario, const std::string& folder, const std::string& name);

}  // namespace contract

namespace platform {
class TestPlatform;
}

namespace contract {

// Makes a scenario in `folder` as a person does through the editor's dialogs: a new scenario with its
// scenario information (Carthaginians at home, Romans visiting) and its map information, altitude and
// woods painted, a leader and a heavy infantry unit dropped for each side and a second home leader whose
// group the home unit is added to, that group given a defend order of 3 turns in its A/I plan, and the
// scenario saved as "ford.scn". Answers the scenario file's path, or "" when the save failed.
std::string MakeThroughTheEditorsDialogs(platform::TestPlatform& test, const std::string& folder);

// The same scenario made in the editor program's windows: File New with its dialogs, the map painter's
// altitude and woods clicked onto hexes, two leaders and two units dropped from the unit painter, the home
// unit added to its leader's group, the group's plan set through the group painter's Customize, and File
// Save. `editorData` is the editor's data folder (with its unit templates).
std::string MakeThroughTheEditorsWindows(platform::TestPlatform& test, const std::string& folder,
                                         const std::string& editorData);

}  // namespace contract
