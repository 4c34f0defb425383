// A battle as its readable description gives it: the scenario's settings, the map's ground, the two armies
// with their leaders and groups, and each group's plan, in plain values (nations, types and missiles by the
// editor's codes). The editor builds it and the game checks what the editor wrote; the two programs' headers
// never meet in one file.
//
// The description is one statement a line; "#" starts a comment; words are separated by blanks and a word
// in double quotes may hold blanks. Hexes are given as column and row of the map (0, 0 top left); a block
// of hexes as two corners, every hex between them included. Statements:
//
//   title <text>                     author <text>                   description <text> (repeatable)
//   map <file> <columns> <rows> <name>
//   home|visitor <nation> edge <N|E|S|W> rout <level> script <file>
//   turns <last turn> <home|visitor>     the side named wins when time runs out
//   elevation <level 0-9> <c1> <r1> <c2> <r2>      level 0 is water, drawn as sea unless it is given a
//                                                  river (ground river): make it a river or a sea
//   ground <woods|rocky|marsh|berm|river|road> <c1> <r1> <c2> <r2>
//   hexside <minor-river|wall|ditch> <N|NE|SE|S|SW|NW> <c1> <r1> <c2> <r2>
//   sea <c1> <r1> <c2> <r2>          water nobody enters: level 0, impassable, walled off from every hex that
//                                    is not sea by impassable hexsides
//   tower <column> <row>             one of the towers the game draws on this battle's map
//   leader <home|visitor> <type> <column> <row> <facing> group=<name> [name=<text>] [initiative=<n>]
//          [command=<n>]
//   unit <home|visitor> <type> <column> <row> <facing> [group=<name>] [name=<text>] [tq=<n>] [size=<n>]
//        [missile=<Arrow|Sling|Javelin|Bolt|Axe>] [range=<n>] [max=<n>] [move=<n>]
//   plan <group> <offensive|defensive>
//   order <group> <defend|move|attack> <turns> [<column> <row>]   the group's next order, in turn
//
// A type is a unit type's name as the game's registry gives it, which is also the name of a unit given no
// name=; facings are NE, E, SE, SW, W and NW.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxscenario {

// A description refused: the file, the line and what is wrong.
class DescriptionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Block {
    int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
};

struct Elevation {
    int level = 1;
    Block block;
};

struct Ground {
    uint8_t code = 0;  // the map file's hex code
    Block block;
};

struct Hexside {
    uint8_t code = 0;   // the map file's hexside code
    int direction = 0;  // 1 N, 2 NE, 4 SE, 5 S, 6 SW, 8 NW
    Block block;
};

struct Side {
    bool given = false;
    int nation = -1;  // the editor's nation code
    int edge = 0;     // 1 N, 3 E, 5 S, 7 W
    int routLevel = 1;
    std::string script;
};

struct Order {
    int kind = 0;  // 1 defend, 2 move, 3 attack
    int turns = 0;
    int column = 0, row = 0;  // a move order's target
};

struct GroupPlan {
    std::string name;
    bool offensive = true;
    std::vector<Order> orders;
    int line = 0;  // where the group was first named
};

struct Unit {
    bool leader = false;
    bool home = false;
    std::string type;  // the unit type's name as the registry gives it, which names the unit unless given one
    int artwork = -1;  // the row of the unit type
    int column = 0, row = 0;
    int facing = 0;
    std::string group;
    std::optional<std::string> name;
    std::optional<int> initiative, command, quality, size, missile, range, maximum, move;
    int line = 0;
};

struct Battle {
    std::string file;  // the description's own name, for messages
    std::string title, author, description;
    std::string mapFile, mapName;
    int columns = 0, rows = 0;
    Side home, visitor;
    int lastTurn = 0;  // 0: no turn limit
    bool homeWinsAtTime = false;
    std::vector<Elevation> elevations;
    std::vector<Ground> ground;
    std::vector<Hexside> hexsides;
    std::vector<Block> seas;
    std::vector<Block> towers;  // one hex each
    std::vector<Unit> units;
    std::vector<GroupPlan> groups;
};

// Reads and checks a description: every statement known, every value in its range, every hex on the map,
// no unit at sea, every unit of a registered type, every group led by exactly one leader of its side. Throws
// DescriptionError("<file>:<line>: <what>") otherwise.
Battle ReadDescription(const std::string& text, const std::string& file);

// The hexes of a map `columns` wide and `rows` high: odd columns lack the last row.
bool IsOnMap(int columns, int rows, int column, int row);
// Whether the hex lies in one of the battle's seas.
bool IsSea(const Battle& battle, int column, int row);

}  // namespace vxscenario
