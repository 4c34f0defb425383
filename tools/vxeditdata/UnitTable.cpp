// The unit table: a class keyword and key=value ratings a line.
#include "tools/vxeditdata/UnitTable.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace vxeditdata {

namespace {

const std::map<std::string, int32_t> kClasses = {
    {"Leader", UNIT_LEADER},
    {"Artillery", UNIT_ARTILLERY},
    {"HeavyCav", UNIT_HEAVY_CAVALRY},
    {"LightCav", UNIT_LIGHT_CAVALRY},
    {"Chariot", UNIT_CHARIOT},
    {"Elephant", UNIT_ELEPHANT},
    {"HeavyInfantry", UNIT_HEAVY_INFANTRY},
    {"LightInfantry", UNIT_LIGHT_INFANTRY},
    {"MediumInfantry", UNIT_MEDIUM_INFANTRY},
    {"Lancer", UNIT_LANCER},
    {"Skirmisher", UNIT_SKIRMISHER},
    {"Phalanx", UNIT_PHALANX},
    {"Legionnaire", UNIT_LEGIONNAIRE},
    {"RomanCav", UNIT_ROMAN_CAVALRY},
    {"BarbarianInfantry", UNIT_BARBARIAN_INFANTRY},
    {"BarbarianCav", UNIT_BARBARIAN_CAVALRY},
    {"Cohort", UNIT_COHORT},
};

// The row of `name` in a table of names, or -1.
int RowOf(const char* const* table, int count, const std::string& name) {
    // The comparison is exact, case included, and the index found is itself the value stored in
    // the unit.
    for (int i = 0; i < count; ++i)
        if (name == table[i]) return i;
    return -1;
}

bool Number(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole word must be a number: "12x" stops at the x and is refused. An empty text needs
    // its own test because strtol then ends on the terminator too. The range is that of int16_t,
    // so the casts in Apply lose nothing.
    if (text.empty() || *end != '\0' || parsed < -32768 || parsed > 32767) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Applies one key=value rating; false when the key does not fit the unit or the value is no value of it.
bool Apply(CBaseUnit& unit, const std::string& key, const std::string& value) {
    // A cast gives null when the unit is not of that class, which is how a key meant for another
    // class is refused.
    auto* leader = dynamic_cast<CLeader*>(&unit);
    auto* combat = dynamic_cast<CCombat*>(&unit);
    auto* cavalry = dynamic_cast<CHeavyCav*>(&unit);
    auto* shooter = dynamic_cast<CMissileCapable*>(&unit);
    auto* legionnaire = dynamic_cast<CLegionnaire*>(&unit);
    auto* cohort = dynamic_cast<CCohort*>(&unit);
    int number = 0;
    // An unknown name leaves -1 in the field, but ReadUnitTable then gives up the whole table. The
    // keys whose values are names must come before the call of Number, which would refuse them.
    if (key == "nation") return (unit.nation = RowOf(NationNames, editor::kNationCount, value)) >= 0;
    if (key == "missile")
        return shooter != nullptr &&
               (shooter->missile = RowOf(MissileNames, editor::kMissileCount, value)) >= 0;
    if (key == "class")
        return legionnaire != nullptr && (legionnaire->cohortClass = RowOf(CohortClassNames, 3, value)) >= 0;
    if (key == "experience")
        return cohort != nullptr && (cohort->experience = RowOf(ExperienceNames, 3, value)) >= 0;
    if (!Number(value, number)) return false;
    const auto shortValue = static_cast<int16_t>(number);
    // Any number but 0 sets a flag to 1.
    const auto flag = static_cast<uint8_t>(number != 0);
    if (key == "move") return unit.movementRange = shortValue, true;
    if (key == "initiative" && leader) return leader->initiative = shortValue, true;
    if (key == "command" && leader) return leader->commandRange = shortValue, true;
    if (key == "elite" && leader) return leader->elite = flag, true;
    if (key == "tq" && combat) return combat->troopQuality = shortValue, true;
    if (key == "size" && combat) return combat->size = shortValue, true;
    if (key == "double" && combat) return combat->doubleSize = flag, true;
    if (key == "cataphract" && cavalry) return cavalry->cataphract = flag, true;
    if (key == "range" && shooter) return shooter->missileRange = shortValue, true;
    if (key == "max" && shooter) return shooter->missileMaximum = shortValue, true;
    // Reached by an unknown key and by a known one on a class that lacks it.
    return false;
}

}  // namespace

bool ReadUnitTable(const std::string& text, std::vector<std::unique_ptr<CBaseUnit>>& units,
                   std::string& error) {
    // Units gather here and replace the caller's only at the end, so an error on any line leaves
    // the caller's vector as it was.
    std::vector<std::unique_ptr<CBaseUnit>> read;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string artworkText, className;
        // Blank lines and comments are skipped but still counted, so the line number in an error
        // matches the text.
        if (!(words >> artworkText) || artworkText[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        int artwork = -1;
        // The upper bound also guards the index into ArtworkNames below.
        if (!Number(artworkText, artwork) || artwork < 0 || artwork >= editor::kArtworkCount) {
            error = where + "no artwork number " + artworkText;
            return false;
        }
        // A line with no second word takes the same path as an unknown class.
        const auto found = (words >> className) ? kClasses.find(className) : kClasses.end();
        if (found == kClasses.end()) {
            error = where + "no unit class " + className;
            return false;
        }
        std::unique_ptr<CBaseUnit> unit(editor::MakeUnit(found->second));
        unit->artwork = artwork;
        unit->name = ArtworkNames[artwork];
        // The id is the unit's position among those read, not its line, so comments leave no gaps.
        unit->templateId = static_cast<int32_t>(read.size());
        for (std::string rating; words >> rating;) {
            // Splits at the first equals sign: "move=5" gives key "move" and value "5". Ratings
            // apply from left to right, so a repeated key keeps its last value.
            const std::size_t equals = rating.find('=');
            if (equals == std::string::npos ||
                !Apply(*unit, rating.substr(0, equals), rating.substr(equals + 1))) {
                error = where + "no rating " + rating + " for a " + className;
                return false;
            }
        }
        read.push_back(std::move(unit));
    }
    units = std::move(read);
    return true;
}

}  // namespace vxeditdata
