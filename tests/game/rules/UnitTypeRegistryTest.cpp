// The unit-type registry: the table's duplicate names and swapped rows, look-ups by name and category, the
// answer on the bus, and a prototype of the right class for every row.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/model/UnitTypes.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeRegistry.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/rules/BattleLoad.h"

namespace {

using rules::kUnitTypeTable;
using rules::UnitTypeRegistry;

// Fills the caller's registry and hands the same object back, so nothing is copied.
UnitTypeRegistry& Registered(UnitTypeRegistry& registry) {
    registry.RegisterTable();
    return registry;
}

// The names are gathered by index and not by name, because the table repeats some names and those
// rows would otherwise fall together.
TEST(UnitTypeRegistry, RegistersEveryRowUnderItsPrototypeIndex) {
    UnitTypeRegistry registry;
    Registered(registry);
    EXPECT_EQ(registry.Count(), 120);
    std::map<int16_t, std::string> names;
    for (int16_t category = 0; category < rules::kUnitCategoryCount; ++category) {
        for (const UnitTypeRegistry::UnitType& type : registry.UnitTypeList(category)) {
            names[type.index] = type.name;
        }
    }
    for (const auto& type : kUnitTypeTable) {
        // Looking up an absent index adds an empty name, which fails the comparison. The size
        // check after the loop then shows that no two rows share an index.
        EXPECT_EQ(names[type.prototypeIndex], type.name) << type.prototypeIndex;
    }
    EXPECT_EQ(names.size(), 120u);
    EXPECT_TRUE(registry.UnitTypeList(14).empty());
    EXPECT_TRUE(registry.UnitTypeList(18).empty());
}

// Rows are registered by prototype index and not by their place in the table. Row 53 has index 52,
// so Greek Hoplites comes before Hypaspist in the category's list.
TEST(UnitTypeRegistry, RowsFiftyTwoAndFiftyThreeAreRegisteredInTheOtherOrder) {
    EXPECT_STREQ(kUnitTypeTable[52].name, "Hypaspist");
    EXPECT_EQ(kUnitTypeTable[52].prototypeIndex, 53);
    EXPECT_STREQ(kUnitTypeTable[53].name, "Greek Hoplites");
    EXPECT_EQ(kUnitTypeTable[53].prototypeIndex, 52);
    UnitTypeRegistry registry;
    Registered(registry);
    const auto& infantry = registry.UnitTypeList(6);
    // Fatal, since positions 7 and 8 are read below.
    ASSERT_EQ(infantry.size(), 10u);
    EXPECT_EQ(infantry[7].name, "Greek Hoplites");
    EXPECT_EQ(infantry[7].index, 52);
    EXPECT_EQ(infantry[8].name, "Hypaspist");
    EXPECT_EQ(infantry[8].index, 53);
}

TEST(UnitTypeRegistry, DuplicateNamesFindTheFirstType) {
    UnitTypeRegistry registry;
    Registered(registry);
    EXPECT_EQ(registry.FindUnitType("Greek Hoplites", -1), 47);
    // Category 6 also holds the Hypaspist with index 53; the earlier one, 46, is found. In the
    // same way Greek Hoplites gives 47 and not 52.
    EXPECT_EQ(registry.FindUnitType("Hypaspist", 6), 46);
    EXPECT_EQ(registry.FindUnitType("Aldric Varos", -1), 0);
    // Category 14 is empty, as the first test shows, so a name not found in the given category is
    // looked for in the others.
    EXPECT_EQ(registry.FindUnitType("Drevanian Cohort Conscript", 14), 119);
    // The comparison is case-sensitive, and a name that is not found gives -1.
    EXPECT_EQ(registry.FindUnitType("greek hoplites", -1), -1);
    EXPECT_EQ(registry.FindUnitType("Nobody", 3), -1);
}

// The list keeps the order of registration: seven types from 24 to 30, then four from 107 to 110.
// The vectors are compared in order, so a reshuffle fails too.
TEST(UnitTypeRegistry, CategoryTwoKeepsHeavyThenRomanCavalry) {
    UnitTypeRegistry registry;
    Registered(registry);
    std::vector<int16_t> indexes;
    for (const auto& type : registry.UnitTypeList(2)) {
        indexes.push_back(type.index);
    }
    EXPECT_EQ(indexes, (std::vector<int16_t>{24, 25, 26, 27, 28, 29, 30, 107, 108, 109, 110}));
}

TEST(UnitTypeRegistry, RegisteringSearchesTheGivenCategoryFirst) {
    UnitTypeRegistry registry;
    // Category -1 means "any" in a search but is no place to register. The call is refused and
    // uses up no index, so the next type still gets 0.
    EXPECT_EQ(registry.RegisterUnitType("Twin", -1), -1);
    EXPECT_EQ(registry.RegisterUnitType("Twin", 3), 0);
    // The same name in another category is a type of its own, with the next index.
    EXPECT_EQ(registry.RegisterUnitType("Twin", 1), 1);
    EXPECT_EQ(registry.FindUnitType("Twin", 1), 1);
    EXPECT_EQ(registry.FindUnitType("Twin", -1), 1);  // category 1 is searched before category 3
    EXPECT_EQ(registry.FindUnitType("Twin", 3), 0);
    EXPECT_EQ(registry.Count(), 2);
}

TEST(UnitTypeRegistry, AnswersTheIndexOnTheBus) {
    Bus bus{"application"};
    UnitTypeRegistry registry;
    registry.RegisterTable();
    registry.AttachToBus(&bus);
    fixtures::Sender asker;
    asker.AttachToBus(&bus);
    EXPECT_EQ(asker.DirectQuery(msg::GetIndexOfUnitType, std::string("Greek Hoplites")),
              std::optional<short>(47));
    // An unknown name is still answered, with -1, which differs from the empty optional of a query
    // nobody answers.
    EXPECT_EQ(asker.DirectQuery(msg::GetIndexOfUnitType, std::string("Unknown")), std::optional<short>(-1));
    // Both leave the bus while it and they are still alive.
    asker.DetachFromBus();
    registry.DetachFromBus();
}

TEST(UnitTypeRegistry, EveryRowHasAPrototypeOfItsClass) {
    for (int16_t row = 0; row < rules::kUnitTypeCount; ++row) {
        // The caller owns the prototype, so it is held here and deleted at the end of each round.
        std::unique_ptr<Unit> prototype(rules::MakeUnitPrototype(row));
        const auto& type = kUnitTypeTable[static_cast<size_t>(row)];
        // Fatal, as the prototype is dereferenced on the next line.
        ASSERT_NE(prototype, nullptr) << row;
        EXPECT_EQ(prototype->Name(), type.name) << row;
        if (type.unitClass == rules::UnitClass::kLeader)
            EXPECT_NE(dynamic_cast<Leader*>(prototype.get()), nullptr) << row;
        else
            EXPECT_NE(dynamic_cast<Combat*>(prototype.get()), nullptr) << row;
    }
    // The temporary owner lives until the end of the full expression, so the pointer from the cast
    // is compared while its unit still exists.
    EXPECT_NE(dynamic_cast<Phalanx*>(std::unique_ptr<Unit>(rules::MakeUnitPrototype(103)).get()), nullptr);
    EXPECT_NE(dynamic_cast<Cohort*>(std::unique_ptr<Unit>(rules::MakeUnitPrototype(114)).get()), nullptr);
    // The valid rows are 0 to 119; the numbers just outside, 120 and -1, give null.
    EXPECT_EQ(rules::MakeUnitPrototype(120), nullptr);
    EXPECT_EQ(rules::MakeUnitPrototype(-1), nullptr);
}

}  // namespace

namespace {

TEST(ScenarioTable, TitlesComeFromTheStringTableAndTheFutureScenarioHasNone) {
    fixtures::BattleLoad battle;
    std::vector<std::string> titles;
    for (const rules::ScenarioTableRow& row : rules::kScenarioTable) {
        titles.push_back(GlobalApplication->LoadString(row.titleString));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Dyrrhachium", "Pharsalus", "Ruspina", "Thapsus", "Munda",
                                                "Vercellae", "Chaeronea", "Bibracte", "Sabis", ""}));
    // The scenario constant is used directly as the row's index, so the table's order must follow
    // the constants.
    EXPECT_STREQ(rules::kScenarioTable[SCENARIO_SABIS].file, "SABIS.SCN");
}

}  // namespace
