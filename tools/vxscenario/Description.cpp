/*
 * Turns the text of a battle description into a Battle, or throws a DescriptionError that names
 * the file and line of the first fault. Each line is split into words, which a Reader hands out
 * one by one while the statement's branch checks them and fills in the battle. Words with fixed
 * choices are looked up in tables whose index is the stored code. The map statement must come
 * before those that give hexes, because its size bounds their coordinates. Rules that need the
 * whole text, such as one leader for each group and no unit at sea, are checked after the last
 * line.
 */
#include "tools/vxscenario/Description.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "editor/model/EditorTables.h"
#include "tools/vxscenario/GameSide.h"

namespace vxscenario {

namespace {

// The words of one line, quotes removed; a "#" outside quotes ends the line.
std::vector<std::string> Words(const std::string& line, bool& unclosed) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : line) {
        // Quotes may open inside a word: group="Left Wing" becomes the single word group=Left
        // Wing. Setting inWord here lets "" count as an empty word instead of vanishing.
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && c == '#') {
            // A word directly before the # is still kept, by the push after the loop.
            break;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    unclosed = quoted;
    return words;
}

// A cursor over the words of one line. Word and the methods built on it move the cursor; Parse and
// Pick check a text the caller already holds, such as the value after the = of an option, and
// leave the cursor alone.
class Reader {
  public:
    Reader(const std::string& file, int line, std::vector<std::string> words)
        : file_(file), line_(line), words_(std::move(words)) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw DescriptionError(file_ + ":" + std::to_string(line_) + ": " + what);
    }
    const std::string& Word(const char* what) {
        if (next_ >= words_.size()) Fail(std::string("missing ") + what);
        return words_[next_++];
    }
    int Number(const char* what, int low, int high) {
        const std::string& word = Word(what);
        return Parse(word, what, low, high);
    }
    // The whole word must be a number within low and high, both included. from_chars stops at the
    // first foreign character, so "12x" is caught by comparing `end`; it takes no leading plus
    // sign, and a value too large for int fails here too.
    int Parse(const std::string& word, const char* what, int low, int high) const {
        int value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc() || end != word.data() + word.size())
            Fail(std::string(what) + " \"" + word + "\" is not a number");
        if (value < low || value > high)
            Fail(std::string(what) + " " + word + " is not between " + std::to_string(low) + " and " +
                 std::to_string(high));
        return value;
    }
    // The word's index in `names` (case-sensitive), or a failure naming the choices.
    template <size_t N>
    int Choice(const char* what, const char* const (&names)[N]) {
        const std::string& word = Word(what);
        return Pick(word, what, names);
    }
    // Returns the index of the word in the table. Null entries are gaps that keep the index equal
    // to the stored code; they must be skipped, since a std::string cannot be compared with a null
    // pointer. After the loop, Fail throws, so no return is needed.
    template <size_t N>
    int Pick(const std::string& word, const char* what, const char* const (&names)[N]) const {
        for (size_t i = 0; i < N; ++i)
            if (names[i] != nullptr && word == names[i]) return static_cast<int>(i);
        std::string choices;
        for (const char* name : names)
            if (name != nullptr) choices += std::string(choices.empty() ? "" : ", ") + name;
        Fail(std::string("unknown ") + what + " \"" + word + "\" (one of " + choices + ")");
    }
    // Takes the remaining words joined by single spaces, so runs of blanks outside quotes shrink
    // to one. Nothing can follow it in a statement.
    std::string Rest(const char* what) {
        if (next_ >= words_.size()) Fail(std::string("missing ") + what);
        std::string text;
        for (; next_ < words_.size(); ++next_) text += (text.empty() ? "" : " ") + words_[next_];
        return text;
    }
    bool Done() const { return next_ >= words_.size(); }
    void End() const {
        if (!Done()) Fail("unexpected \"" + words_[next_] + "\"");
    }
    int Line() const { return line_; }

  private:
    std::string file_;
    int line_;
    std::vector<std::string> words_;
    // Index of the next word to hand out; it stops at words_.size().
    size_t next_ = 0;
};

// Home must stay at index 0: the callers compare the choice with 0.
constexpr const char* kSides[] = {"home", "visitor"};
// Indexed by direction: the hexsides and the facings by their compass names.
constexpr const char* kHexsides[] = {nullptr, "N", "NE", nullptr, "SE", "S", "SW", nullptr, "NW"};
constexpr const char* kFacings[] = {nullptr, nullptr, "NE", "E", "SE", nullptr, "SW", "W", "NW"};
// Uses the same clockwise numbering as the two tables above, from N as 1 to NW as 8, with gaps at
// the diagonals: E is 3 and W is 7.
constexpr const char* kEdges[] = {nullptr, "N", nullptr, "E", nullptr, "S", nullptr, "W"};
// The index is the ground code, so woods is 1 and river is 5; inserting a name in the middle would
// change the codes after it.
constexpr const char* kGround[] = {nullptr, "woods", "rocky", "marsh", "berm", "river"};
constexpr const char* kKinds[] = {nullptr, "defend", "move", "attack"};
constexpr const char* kPlans[] = {"defensive", "offensive"};
// Roads have a code beyond the table above, so the ground statement tests for them before it looks
// there.
constexpr uint8_t kRoad = 12;
constexpr uint8_t kMinorRiver = 6, kDitch = 10, kWall = 11;

// A file name the game opens in its data folder: a plain name of at most `limit` characters.
std::string PlainFileName(Reader& in, const char* what, size_t limit) {
    // A separator or a colon would let the name point into another folder, so both are refused
    // along with the two dot names.
    const std::string name = in.Word(what);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos)
        in.Fail(std::string("the ") + what + " \"" + name + "\" is no plain file name");
    if (name.size() > limit)
        in.Fail(std::string("the ") + what + " \"" + name + "\" is longer than " + std::to_string(limit) +
                " characters");
    return name;
}

}  // namespace

// Odd columns hold one row fewer than even ones. With 10 rows, column 0 has rows 0 to 9 and column
// 1 has rows 0 to 8. The lower bound is tested first, so the remainder is not taken of a negative
// column.
bool IsOnMap(int columns, int rows, int column, int row) {
    return column >= 0 && column < columns && row >= 0 && row < rows - (column % 2 == 1 ? 1 : 0);
}

// Both corners belong to the block, and column1 and row1 must be the smaller ones, which
// ReadDescription sees to.
bool IsSea(const Battle& battle, int column, int row) {
    return std::any_of(battle.seas.begin(), battle.seas.end(), [&](const Block& sea) {
        return column >= sea.column1 && column <= sea.column2 && row >= sea.row1 && row <= sea.row2;
    });
}

// Statements may otherwise come in free order: a unit may name a group before its leader appears,
// and sea may be added after the units. A repeated title or author replaces the earlier one, while
// a second map or side is an error.
Battle ReadDescription(const std::string& text, const std::string& file) {
    Battle battle;
    battle.file = file;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool mapGiven = false;
    std::map<std::string, size_t> groups;  // by name: the index in battle.groups
    // Reads two opposite corners and orders them, columns and rows apart: 5 2 1 8 and 1 8 5 2 both
    // give columns 1 to 5 and rows 2 to 8. The bounds are those of the full rectangle, so a block
    // may include the last row of an odd column, which is no hex.
    const auto block = [&](Reader& in) {
        if (!mapGiven) in.Fail("the map must be given before its ground");
        Block b;
        b.column1 = in.Number("column", 0, battle.columns - 1);
        b.row1 = in.Number("row", 0, battle.rows - 1);
        b.column2 = in.Number("column", 0, battle.columns - 1);
        b.row2 = in.Number("row", 0, battle.rows - 1);
        if (b.column2 < b.column1) std::swap(b.column1, b.column2);
        if (b.row2 < b.row1) std::swap(b.row1, b.row2);
        return b;
    };
    // Finds the named group or creates it with the current line as its place of first mention. The
    // map holds indexes because battle.groups may move its elements as it grows; for the same
    // reason the returned reference is good only until another group is added.
    const auto group = [&](Reader& in, const std::string& name) -> GroupPlan& {
        if (name.empty()) in.Fail("a group needs a name");
        const auto found = groups.find(name);
        if (found != groups.end()) return battle.groups[found->second];
        groups[name] = battle.groups.size();
        battle.groups.push_back({name, true, {}, in.Line()});
        return battle.groups.back();
    };
    while (std::getline(lines, line)) {
        ++number;
        bool unclosed = false;
        std::vector<std::string> words = Words(line, unclosed);
        Reader in(file, number, words);
        // Comes after the Reader is made because its Fail supplies the file and line.
        if (unclosed) in.Fail("a quote is not closed");
        if (words.empty()) continue;
        const std::string statement = in.Word("statement");
        if (statement == "title") {
            battle.title = in.Rest("title");
        } else if (statement == "author") {
            battle.author = in.Rest("author");
        } else if (statement == "description") {
            const std::string more = in.Rest("text");
            // Several description lines add up to one text, joined by a space.
            battle.description += (battle.description.empty() ? "" : " ") + more;
        } else if (statement == "map") {
            if (mapGiven) in.Fail("the map is given twice");
            battle.mapFile = PlainFileName(in, "map file", 29);
            // These sizes bound the coordinates read from here on, which is why statements with
            // hexes insist on mapGiven.
            battle.columns = in.Number("columns", 2, 99);
            battle.rows = in.Number("rows", 2, 99);
            battle.mapName = in.Rest("map name");
            mapGiven = true;
        } else if (statement == "home" || statement == "visitor") {
            Side& side = statement == "home" ? battle.home : battle.visitor;
            if (side.given) in.Fail("the " + statement + " side is given twice");
            side.given = true;
            side.nation = in.Choice("nation", NationNames);
            // The words edge, rout and script are fixed labels between the values, as in: edge W
            // rout 20 script NAME.
            if (in.Word("\"edge\"") != "edge") in.Fail("expected \"edge\"");
            side.edge = in.Choice("rout edge", kEdges);
            if (in.Word("\"rout\"") != "rout") in.Fail("expected \"rout\"");
            side.routLevel = in.Number("rout level", 1, 5000);
            if (in.Word("\"script\"") != "script") in.Fail("expected \"script\"");
            side.script = PlainFileName(in, "script file", 99);
        } else if (statement == "turns") {
            battle.lastTurn = in.Number("last turn", 1, 99);
            // "turns 12 visitor" stores 12 as the last turn and false here.
            battle.homeWinsAtTime = in.Choice("side", kSides) == 0;
        } else if (statement == "elevation") {
            Elevation e;
            e.level = in.Number("elevation", 0, 9);
            e.block = block(in);
            battle.elevations.push_back(e);
        } else if (statement == "ground") {
            const std::string& kind = in.Word("ground");
            Ground g;
            g.code = kind == "road" ? kRoad : static_cast<uint8_t>(in.Pick(kind, "ground", kGround));
            g.block = block(in);
            battle.ground.push_back(g);
        } else if (statement == "hexside") {
            constexpr const char* kSideKinds[] = {"minor-river", "wall", "ditch"};
            // Runs parallel to kSideKinds: "wall" is index 1 in both and gives kWall. A new kind
            // needs an entry in each, at the same place.
            constexpr uint8_t kCodes[] = {kMinorRiver, kWall, kDitch};
            Hexside h;
            h.code = kCodes[in.Choice("hexside", kSideKinds)];
            h.direction = in.Choice("hexside direction", kHexsides);
            h.block = block(in);
            battle.hexsides.push_back(h);
        } else if (statement == "sea") {
            battle.seas.push_back(block(in));
        } else if (statement == "tower") {
            if (!mapGiven) in.Fail("the map must be given before its ground");
            Block tower;
            // A tower is a block of a single hex, so both corners are equal. Unlike a block it
            // must lie on a real hex, hence the IsOnMap test.
            tower.column1 = tower.column2 = in.Number("column", 0, battle.columns - 1);
            tower.row1 = tower.row2 = in.Number("row", 0, battle.rows - 1);
            const std::string hex = std::to_string(tower.column1) + " " + std::to_string(tower.row1);
            if (!IsOnMap(battle.columns, battle.rows, tower.column1, tower.row1))
                in.Fail("the hex " + hex + " is off the map");
            for (const Block& other : battle.towers)
                if (other.column1 == tower.column1 && other.row1 == tower.row1)
                    in.Fail("the tower at " + hex + " is given twice");
            battle.towers.push_back(tower);
        } else if (statement == "leader" || statement == "unit") {
            if (!mapGiven) in.Fail("the map must be given before the armies");
            Unit unit;
            // Kept for the checks after the last line, which report a unit by the line it came
            // from.
            unit.line = number;
            unit.leader = statement == "leader";
            unit.home = in.Choice("side", kSides) == 0;
            const std::string& type = in.Word("unit type");
            unit.type = type;
            unit.artwork = UnitTypeRow(type);
            if (unit.artwork < 0) in.Fail("\"" + type + "\" is no unit type of the registry");
            // Rows below 18 of the unit types are leaders. The statement has to agree with the
            // type: row 5 under "unit" fails with the advice to use "leader", and row 18 under
            // "leader" fails as well.
            if ((unit.artwork < 18) != unit.leader)
                in.Fail("\"" + type + (unit.leader ? "\" is no leader" : "\" is a leader: use \"leader\""));
            unit.column = in.Number("column", 0, battle.columns - 1);
            unit.row = in.Number("row", 0, battle.rows - 1);
            if (!IsOnMap(battle.columns, battle.rows, unit.column, unit.row))
                in.Fail("the hex " + std::to_string(unit.column) + " " + std::to_string(unit.row) +
                        " is off the map");
            unit.facing = in.Choice("facing", kFacings);
            // Options may come in any order, and a repeated key overwrites the earlier value. The
            // leader tests in the conditions send a key that belongs to the other kind, such as tq
            // for a leader, to the failure at the end.
            while (!in.Done()) {
                const std::string& option = in.Word("option");
                const size_t equals = option.find('=');
                if (equals == std::string::npos) in.Fail("expected key=value, not \"" + option + "\"");
                // Split at the first =, so a value may itself contain one.
                const std::string key = option.substr(0, equals);
                const std::string value = option.substr(equals + 1);
                if (key == "group") {
                    unit.group = value;
                    // Called for its side effect: it registers the group, so that one named by
                    // units alone is still checked for a leader.
                    group(in, value);
                } else if (key == "name") {
                    if (value.empty() || value.size() > 127) in.Fail("a name has 1 to 127 characters");
                    unit.name = value;
                } else if (unit.leader && key == "initiative") {
                    unit.initiative = in.Parse(value, "initiative", 0, 9);
                } else if (unit.leader && key == "command") {
                    unit.command = in.Parse(value, "command range", 0, 20);
                } else if (!unit.leader && key == "tq") {
                    unit.quality = in.Parse(value, "troop quality", 1, 9);
                } else if (!unit.leader && key == "size") {
                    unit.size = in.Parse(value, "size", 1, 99);
                } else if (!unit.leader && key == "missile") {
                    unit.missile = in.Pick(value, "missile", MissileNames);
                } else if (!unit.leader && key == "range") {
                    unit.range = in.Parse(value, "missile range", 0, 7);
                } else if (!unit.leader && key == "max") {
                    unit.maximum = in.Parse(value, "missile supply", 0, 99);
                } else if (key == "move") {
                    unit.move = in.Parse(value, "movement", 1, 20);
                } else {
                    in.Fail("unknown option \"" + key + "\" for a " + statement);
                }
            }
            if (unit.leader && unit.group.empty()) in.Fail("a leader needs group=<name>");
            // A hex holds one unit, leaders included and whichever side they are on. The new unit
            // is appended afterwards and so does not meet itself here.
            for (const Unit& other : battle.units)
                if (other.column == unit.column && other.row == unit.row)
                    in.Fail("the hex " + std::to_string(unit.column) + " " + std::to_string(unit.row) +
                            " already holds the unit of line " + std::to_string(other.line));
            battle.units.push_back(unit);
        } else if (statement == "plan") {
            GroupPlan& plan = group(in, in.Word("group"));
            plan.offensive = in.Choice("plan", kPlans) == 1;
        } else if (statement == "order") {
            GroupPlan& plan = group(in, in.Word("group"));
            if (plan.orders.size() >= 20) in.Fail("a group has at most 20 orders");
            Order order;
            order.kind = in.Choice("order", kKinds);
            order.turns = in.Number("turns", 1, 99);
            // Index 2 of kKinds is "move", the one order with a destination. Coordinates after
            // defend or attack are left over and fail at in.End().
            if (order.kind == 2) {
                if (!mapGiven) in.Fail("the map must be given before a move order");
                order.column = in.Number("column", 0, battle.columns - 1);
                order.row = in.Number("row", 0, battle.rows - 1);
            }
            plan.orders.push_back(order);
        } else {
            in.Fail("unknown statement \"" + statement + "\"");
        }
        // Refuses words that the statement did not use.
        in.End();
    }

    // The Readers are gone with their lines, so these checks build the same file:line message
    // themselves. Faults that belong to no single line are reported at the last one.
    const auto fail = [&](int at, const std::string& what) {
        throw DescriptionError(file + ":" + std::to_string(at) + ": " + what);
    };
    if (!mapGiven) fail(number, "no map is given");
    if (!battle.home.given || !battle.visitor.given)
        fail(number, "both the home and the visitor side are needed");
    if (battle.home.nation == battle.visitor.nation) fail(number, "the two sides have the same nation");
    if (battle.home.script == battle.visitor.script) fail(number, "the two sides need scripts of their own");
    // Done here rather than in the unit statement because a sea may be declared after the units it
    // would cover.
    for (const Unit& unit : battle.units)
        if (IsSea(battle, unit.column, unit.row))
            fail(unit.line,
                 "the hex " + std::to_string(unit.column) + " " + std::to_string(unit.row) + " is at sea");
    for (const GroupPlan& plan : battle.groups) {
        // Pointing into battle.units is sound because the vector no longer grows.
        const Unit* leader = nullptr;
        for (const Unit& unit : battle.units) {
            if (!unit.leader || unit.group != plan.name) continue;
            if (leader != nullptr) fail(unit.line, "the group " + plan.name + " has a leader already");
            leader = &unit;
        }
        if (leader == nullptr) fail(plan.line, "the group " + plan.name + " has no leader");
        // A second pass, since units may stand before their leader in the text and his side is
        // known only now. Units without a group are not affected, as a group's name is never
        // empty.
        for (const Unit& unit : battle.units)
            if (unit.group == plan.name && unit.home != leader->home)
                fail(unit.line, "the group " + plan.name + " belongs to the other side");
    }
    // Having a leader in each group is not enough: a side without groups would pass that check, so
    // each side is tested for a leader of its own.
    for (bool home : {true, false})
        if (std::none_of(battle.units.begin(), battle.units.end(),
                         [&](const Unit& unit) { return unit.leader && unit.home == home; }))
            fail(number, std::string("the ") + (home ? "home" : "visitor") + " side has no leader");
    return battle;
}

}  // namespace vxscenario
