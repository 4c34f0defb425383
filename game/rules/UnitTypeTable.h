// The table of the game's unit types: for each row of the scenario's artwork index its name, prototype index,
// category (the scenario's unit type code), the unit class that fights it and the figure class that draws it.
#pragma once

#include <array>
#include <cstdint>

namespace rules {

inline constexpr int16_t kUnitTypeCount = 120;
// The unit type codes of scenario records, 0 to 17; category 14 holds no type.
inline constexpr int16_t kUnitCategoryCount = 18;

enum class UnitClass : uint8_t {
    kLeader,
    kBallista,
    kOxybele,
    kHeavyCav,
    kLightCav,
    kChariot,
    kElephant,
    kHeavyInfantry,
    kHypaspist,
    kHoplite,
    kTriarii,
    kLightInfantry,
    kMediumInfantry,
    kLancer,
    kSkirmisher,
    kPhalanx,
    kLegionnaire,
    kRomanCav,
    kBarbarianInfantry,
    kBarbarianCav,
    kCohort,
};

// The record class a type's prototype is built from.
enum class UnitRecordKind : uint8_t {
    kCombat,
    kMissileCapable,
    kHeavyCav,
    kElephant,
    kLegion,
    kCohort,
    kLeader
};

struct UnitTypeRow {
    const char* name;
    int16_t prototypeIndex;
    int16_t category;
    UnitClass unitClass;
    UnitRecordKind record;
    // Kept as data for the figures: the class name and the arguments that follow the type name.
    const char* figureClass;
    int16_t figureArgumentCount;
    std::array<int16_t, 2> figureArguments;
};

extern const std::array<UnitTypeRow, kUnitTypeCount> kUnitTypeTable;

// The game's scenario files by scenario index, with the string of each title. Index 9 stands for a scenario
// outside the table: its file is never opened, and its title is string 0, the empty text.
struct ScenarioTableRow {
    const char* file;
    uint32_t titleString;
};
inline constexpr std::array<ScenarioTableRow, 10> kScenarioTable{{{"DYRRHACH.SCN", 93},
                                                                  {"PHARSAL.SCN", 94},
                                                                  {"RUSPINA.SCN", 95},
                                                                  {"THAPSUS.SCN", 96},
                                                                  {"MUNDA.SCN", 97},
                                                                  {"VERCELL.SCN", 98},
                                                                  {"CHAERON.SCN", 99},
                                                                  {"BIBRAC.SCN", 85},
                                                                  {"SABIS.SCN", 86},
                                                                  {"FUTURE SCENARIO", 0}}};

// Null for a row outside 0 to 119.
const UnitTypeRow* UnitTypeAt(int32_t row);
// The rows in the order they are registered: entry i is the row whose prototype index is i.
std::array<int16_t, kUnitTypeCount> RegistrationOrder();

}  // namespace rules
