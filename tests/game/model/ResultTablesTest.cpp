// The shock and missile result tables: the column a shock combat lands in, superiority and the hits it
// multiplies, the missile modifiers and entries, the always-hit switch, and lookups outside the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/control/payloads/PayloadEnums.h"
#include "game/model/ResultTables.h"
#include "platform/core/testing.h"
#include "tests/game/model/AlwaysHit.h"

namespace {

// One side of a combat. The defaults describe a phalanx of size 1, so a case names only what
// differs.
struct ShockSide {
    int16_t size = 1;
    COMBATTYPE type = COMBAT_PHALANX;
    int16_t cataphracted = 0;
};

// The cases fill this by position, so the order of the fields is part of their meaning: the
// numbers after the two sides are position, enemy zone, missile flag and column modifier. Swapping
// two of these fields would still compile and quietly change what the cases test.
struct ShockSetup {
    ShockSide attacker;
    ShockSide defender;
    // 0 is the front, 1 the flank and 2 the rear. Other values find no entry in the shift table.
    int16_t position = 0;
    int16_t inEnemyZone = 0;
    int16_t defenderMissileCapable = 0;
    int16_t columnModifier = 0;
};

// Every output starts at -1, a value no test expects, so one that ResolveShock fails to write
// shows up as a failure.
struct ShockOutcome {
    int16_t attackerHits = -1;
    int16_t defenderHits = -1;
    int16_t attackerSuperior = -1;
    int16_t defenderSuperior = -1;
};

// Runs one combat on one scripted draw. The outputs go in by reference, each side's hits and
// superiority beside its own size and type.
ShockOutcome Shock(const ShockSetup& s, long draw) {
    platform::DiceScript dice{draw};
    ShockOutcome o;
    ResolveShock(s.attacker.size, s.attacker.type, 0, o.attackerHits, o.attackerSuperior,
                 s.attacker.cataphracted, s.position, s.inEnemyZone, s.defender.size, s.defender.type, 1,
                 o.defenderHits, o.defenderSuperior, s.defender.cataphracted, s.defenderMissileCapable,
                 s.columnModifier);
    // Nothing left in the script proves that the combat really took its roll from the dice and did
    // not settle the result without it.
    EXPECT_EQ(dice.Remaining(), 0u);
    return o;
}

// The column a combat is read from: the one column whose hits, over all ten rolls and with the
// superiority factors taken out, match both tables (no two columns agree on all twenty values). -1 when
// none does.
int32_t ColumnOf(const ShockSetup& s) {
    // All 13 columns start as candidates, and each roll strikes out those that disagree. A single
    // roll would not do, since neighbouring columns can share the same hits.
    std::vector<int32_t> candidates = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (long roll = 0; roll < 10; ++roll) {
        const ShockOutcome o = Shock(s, roll);
        // The factors cross over: a superior defender triples the attacker's hits, and a superior
        // attacker doubles the defender's. Both must be divided out before comparing with the
        // tables; 12 defender hits under a superior attacker stand for a table entry of 6.
        const int32_t attacker = o.attackerHits / (o.defenderSuperior ? 3 : 1);
        const int32_t defender = o.defenderHits / (o.attackerSuperior ? 2 : 1);
        std::erase_if(candidates, [&](int32_t c) {
            return AttackerHitsTable[roll][c] != attacker || DefenderHitsTable[roll][c] != defender;
        });
    }
    return candidates.size() == 1 ? candidates[0] : -1;
}

// Takes the type first and the size second, the reverse of the struct, so that most cases can
// leave the size out.
ShockSide Side(COMBATTYPE type, int16_t size = 1, int16_t cataphracted = 0) {
    return ShockSide{size, type, cataphracted};
}

TEST(ShockResult, Column) {
    struct Case {
        const char* name;
        ShockSetup setup;
        int32_t column;
    };
    // The size rows start from column 3 for equal sides. The ratio is rounded in the defender's
    // favour: 6 to 2 is three to one and adds 2, 5 to 2 counts as two to one and adds 1, 3 to 2
    // adds nothing. The other way, 2 to 3 already costs 1 and 2 to 5 costs 2, as much as 2 to 6.
    // Results are held within columns 0 to 12. The last three rows carry a positive modifier
    // because a missing entry counts as 0: without it they could not be told from a column held at
    // 0.
    const Case cases[] = {
        {"phalanx on phalanx in front", {Side(COMBAT_PHALANX), Side(COMBAT_PHALANX)}, 3},
        {"six against two", {Side(COMBAT_PHALANX, 6), Side(COMBAT_PHALANX, 2)}, 5},
        {"five against two", {Side(COMBAT_PHALANX, 5), Side(COMBAT_PHALANX, 2)}, 4},
        {"three against two", {Side(COMBAT_PHALANX, 3), Side(COMBAT_PHALANX, 2)}, 3},
        {"two against six", {Side(COMBAT_PHALANX, 2), Side(COMBAT_PHALANX, 6)}, 1},
        {"two against five", {Side(COMBAT_PHALANX, 2), Side(COMBAT_PHALANX, 5)}, 1},
        {"two against four", {Side(COMBAT_PHALANX, 2), Side(COMBAT_PHALANX, 4)}, 2},
        {"two against three", {Side(COMBAT_PHALANX, 2), Side(COMBAT_PHALANX, 3)}, 2},
        {"legion on phalanx's flank", {Side(COMBAT_LEGIONNAIRE), Side(COMBAT_PHALANX), 1}, 11},
        {"no phalanx penalty off the front", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 0}, 6},
        {"cavalry on elephants' front: a zero entry", {Side(COMBAT_HEAVY_CAVALRY), Side(COMBAT_ELEPHANT)}, 0},
        {"below the table", {Side(COMBAT_SKIRMISHER, 1), Side(COMBAT_PHALANX, 3)}, 0},
        {"above the table", {Side(COMBAT_HEAVY_CAVALRY, 3, 1), Side(COMBAT_SKIRMISHER), 2}, 12},
        {"cataphract attacker", {Side(COMBAT_HEAVY_CAVALRY, 1, 1), Side(COMBAT_PHALANX)}, 3},
        {"the cataphract flag of another type", {Side(COMBAT_ROMAN_CAVALRY, 1, 1), Side(COMBAT_PHALANX)}, 1},
        {"cataphract defender", {Side(COMBAT_PHALANX), Side(COMBAT_HEAVY_CAVALRY, 1, 1)}, 6},
        {"column modifier", {Side(COMBAT_PHALANX), Side(COMBAT_PHALANX), 0, 0, 0, -2}, 1},
        {"artillery has no entries", {Side(COMBAT_ARTILLERY), Side(COMBAT_PHALANX), 0, 0, 0, 6}, 2},
        {"a type outside the table", {Side(COMBAT_NONE), Side(static_cast<COMBATTYPE>(40)), 2, 0, 0, 4}, 3},
        {"a position outside the table", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 7, 0, 0, 5}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ColumnOf answers -1 when the hits fit no single column, and no case expects that, so a
        // mismatch with the tables fails here too.
        EXPECT_EQ(ColumnOf(c.setup), c.column);
    }
}

TEST(ShockResult, Superiority) {
    struct Case {
        const char* name;
        ShockSetup setup;
        int16_t attacker;
        int16_t defender;
    };
    // The flag lifts the disadvantage heavy cavalry otherwise has in front of a phalanx; the cases
    // run the same attack with and without it.
    const ShockSide cataphracts = Side(COMBAT_HEAVY_CAVALRY, 1, 1);
    // Superiority comes from two sources. Position gives it to an attacker on the flank or in the
    // rear, with exceptions for skirmishers on a flank and cavalry against elephants, and
    // attacking from an enemy zone takes it away. The type table gives it to either side, and
    // there the enemy zone changes nothing: legion on heavy infantry stays superior. A defender
    // able to shoot loses its superiority over cavalry only in certain pairings, which is why the
    // list ends with two that keep it.
    const Case cases[] = {
        {"rear attack", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 2}, 1, 0},
        {"flank attack", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 1}, 1, 0},
        {"front attack, neither", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 0}, 0, 0},
        {"rear attack from an enemy zone", {Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 2, 1}, 0, 0},
        {"skirmishers on the flank", {Side(COMBAT_SKIRMISHER), Side(COMBAT_SKIRMISHER), 1}, 0, 0},
        {"skirmishers in the rear", {Side(COMBAT_SKIRMISHER), Side(COMBAT_SKIRMISHER), 2}, 1, 0},
        {"cavalry on elephants' rear", {Side(COMBAT_LIGHT_CAVALRY), Side(COMBAT_ELEPHANT), 2}, 0, 0},
        {"infantry on elephants' rear", {Side(COMBAT_MEDIUM_INFANTRY), Side(COMBAT_ELEPHANT), 2}, 1, 0},
        {"the table: legion on heavy infantry",
         {Side(COMBAT_LEGIONNAIRE), Side(COMBAT_HEAVY_INFANTRY)},
         1,
         0},
        {"the table from an enemy zone", {Side(COMBAT_LEGIONNAIRE), Side(COMBAT_HEAVY_INFANTRY), 0, 1}, 1, 0},
        {"the table: skirmishers on a phalanx", {Side(COMBAT_SKIRMISHER), Side(COMBAT_PHALANX)}, 0, 1},
        {"heavy cavalry on a phalanx", {Side(COMBAT_HEAVY_CAVALRY), Side(COMBAT_PHALANX)}, 0, 1},
        {"cataphracts on a phalanx", {cataphracts, Side(COMBAT_PHALANX)}, 0, 0},
        {"heavy cavalry on shooting legions",
         {Side(COMBAT_HEAVY_CAVALRY), Side(COMBAT_LEGIONNAIRE), 0, 0, 1},
         0,
         0},
        {"heavy cavalry on legions", {Side(COMBAT_HEAVY_CAVALRY), Side(COMBAT_LEGIONNAIRE)}, 0, 1},
        {"the missile flag is compared with 1",
         {Side(COMBAT_HEAVY_CAVALRY), Side(COMBAT_LEGIONNAIRE), 0, 0, 2},
         0,
         1},
        {"barbarian cavalry on shooting heavy infantry",
         {Side(COMBAT_BARBARIAN_CAVALRY), Side(COMBAT_HEAVY_INFANTRY), 0, 0, 1},
         0,
         0},
        {"roman cavalry on shooting medium infantry",
         {Side(COMBAT_ROMAN_CAVALRY), Side(COMBAT_MEDIUM_INFANTRY), 0, 0, 1},
         0,
         0},
        {"light cavalry on shooting peltasts",
         {Side(COMBAT_LIGHT_CAVALRY), Side(COMBAT_PELTAST), 0, 0, 1},
         0,
         0},
        {"lancers on a shooting phalanx keep it", {Side(COMBAT_LANCER), Side(COMBAT_PHALANX), 0, 0, 1}, 0, 1},
        {"light cavalry on shooting barbarians keep it",
         {Side(COMBAT_LIGHT_CAVALRY), Side(COMBAT_BARBARIAN_INFANTRY), 0, 0, 1},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the two flags are compared here, so one roll will do; what they do to the hits is
        // checked in the next test.
        const ShockOutcome o = Shock(c.setup, 0);
        EXPECT_EQ(o.attackerSuperior, c.attacker);
        EXPECT_EQ(o.defenderSuperior, c.defender);
    }
}

TEST(ShockResult, SuperiorityMultipliesTheOtherSidesHits) {
    // Rear attack of equal sides: column 12; roll 9 reads 1 and 6.
    const ShockOutcome rear = Shock({Side(COMBAT_PHALANX), Side(COMBAT_LEGIONNAIRE), 2}, 9);
    // The attacker's own hits stay as read, while the defender's 6 are doubled to 12.
    EXPECT_EQ(rear.attackerHits, 1);
    EXPECT_EQ(rear.defenderHits, 12);
    // Skirmishers on a phalanx's front: column 0; roll 0 reads 6 and 1.
    const ShockOutcome front = Shock({Side(COMBAT_SKIRMISHER), Side(COMBAT_PHALANX)}, 0);
    // Here the defender is superior and the factor is 3, not 2: the attacker's 6 become 18.
    EXPECT_EQ(front.attackerHits, 18);
    EXPECT_EQ(front.defenderHits, 1);
}

TEST(ShockResult, TheRollIsTheDrawModuloTen) {
    // Phalanx on phalanx reads column 3; a draw of 1234564 is roll 4.
    const ShockOutcome o = Shock({Side(COMBAT_PHALANX), Side(COMBAT_PHALANX)}, 1234564);
    // Neither side is superior in this pairing, so the hits are the bare table entries of row 4.
    EXPECT_EQ(o.attackerHits, 3);
    EXPECT_EQ(o.defenderHits, 2);
}

TEST(ShockResult, ASideWithoutSizeIsReportedAndCountsAsOne) {
    platform::TestPlatform platform;
    // Each side without size raises one message box, and a No lets the combat go on. Two answers
    // are scripted because two of the three combats below have such a side.
    platform.ScriptMessageBox(IDNO);
    platform.ScriptMessageBox(IDNO);
    ShockSetup setup{Side(COMBAT_PHALANX, 0), Side(COMBAT_PHALANX, 2)};
    const ShockOutcome none = Shock(setup, 4);
    // Only the attacker's size changes from 0 to 1 and the roll stays 4, so equal hits show that a
    // missing size was counted as 1.
    setup.attacker.size = 1;
    const ShockOutcome one = Shock(setup, 4);
    EXPECT_EQ(none.attackerHits, one.attackerHits);
    EXPECT_EQ(none.defenderHits, one.defenderHits);
    // The attacker has size 1 by now, so the second box can only come from the defender. A
    // negative size is treated like 0.
    setup.defender.size = -3;
    Shock(setup, 4);
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "A side of a shock combat has no size  Abort?");
}

TEST(ShockTables, Lookups) {
    // This is the raw shift, not the final column: the same pairing lands in column 3 above, once
    // the other adjustments are made.
    EXPECT_EQ(GetColumnShift(COMBAT_PHALANX, COMBAT_PHALANX, 0), 7);
    EXPECT_EQ(GetColumnShift(COMBAT_CHARIOT, COMBAT_ELEPHANT, 1), 11);
    EXPECT_EQ(GetColumnShift(COMBAT_LIGHT_CAVALRY, COMBAT_CHARIOT, 2), 9);
    // From here on each lookup gives 0: a pairing without an entry, types outside the table on
    // either side, and positions just past both ends. Callers therefore cannot tell a missing
    // entry from a shift of 0.
    EXPECT_EQ(GetColumnShift(COMBAT_PHALANX, COMBAT_COHORT, 0), 0);
    EXPECT_EQ(GetColumnShift(COMBAT_NONE, COMBAT_PHALANX, 0), 0);
    EXPECT_EQ(GetColumnShift(COMBAT_PHALANX, static_cast<COMBATTYPE>(17), 0), 0);
    EXPECT_EQ(GetColumnShift(COMBAT_PHALANX, COMBAT_PHALANX, 3), 0);
    EXPECT_EQ(GetColumnShift(COMBAT_PHALANX, COMBAT_PHALANX, -1), 0);

    EXPECT_EQ(IsAttackerSuperior(COMBAT_PHALANX, COMBAT_MEDIUM_INFANTRY), 1);
    EXPECT_EQ(IsAttackerSuperior(COMBAT_SKIRMISHER, COMBAT_PHALANX), 0);  // the defender's is no answer
    EXPECT_EQ(IsAttackerSuperior(COMBAT_ELEPHANT, COMBAT_CHARIOT), 1);
    // Types outside the table answer 0 as well, whichever side they stand on.
    EXPECT_EQ(IsAttackerSuperior(COMBAT_NONE, COMBAT_PHALANX), 0);
    EXPECT_EQ(IsAttackerSuperior(COMBAT_SKIRMISHER, static_cast<COMBATTYPE>(99)), 0);

    // Kept as it is: the defender's hits at roll 4 drop back to 3 in the last column.
    EXPECT_EQ(DefenderHitsTable[4][11], 4);
    EXPECT_EQ(DefenderHitsTable[4][12], 3);
}

// Restores the switch however a test ends.
using fixtures::AlwaysHit;

// The defaults are a bow at range 1 against medium infantry with no modifiers, the baseline the
// cases depart from. They too are filled by position, so the order of the fields must stay.
struct Shot {
    MISSILETYPE missile = MISSILE_BOW;
    int16_t range = 1;
    COMBATTYPE target = COMBAT_MEDIUM_INFANTRY;
    int16_t extra = 0;
    int16_t frontal = 0;
    int16_t moved = 0;
    int16_t cataphract = 0;
    int16_t shockColumn = 0;
    int16_t ballista = 0;
};

// Starts at -1 for the same reason as ShockOutcome: an output left unwritten must not pass for a
// miss.
struct ShotOutcome {
    int16_t hits = -1;
    int16_t lowRoll = -1;
};

// Fires one shot on one scripted draw and hands back both outputs.
ShotOutcome Fire(const Shot& s, long draw) {
    platform::DiceScript dice{draw};
    ShotOutcome o;
    ResolveMissileHit(s.missile, 0, s.range, s.target, s.extra, s.frontal, s.moved, s.cataphract,
                      s.shockColumn, s.ballista, o.hits, o.lowRoll);
    // Holds for each shot in these tests, even one that cannot hit: the roll is taken from the
    // dice in any case, so a hopeless shot uses up the same number of draws as a good one.
    EXPECT_EQ(dice.Remaining(), 0u);
    return o;
}

// The highest roll that still hits: the entry minus the modifiers; -1 when no roll hits.
int32_t HighestHittingRoll(const Shot& s) {
    // Stays -1 when nothing hits, which differs from 0, where a roll of 0 alone still hits.
    int32_t highest = -1;
    for (long roll = 0; roll < 10; ++roll)
        if (Fire(s, roll).hits > 0) highest = static_cast<int32_t>(roll);
    return highest;
}

TEST(MissileResult, EntryLessModifiers) {
    struct Case {
        const char* name;
        Shot shot;
        int32_t highest;
    };
    // A shot hits when the roll plus the modifiers is no higher than the entry. The bow's entry at
    // range 1 is 5: a phalanx in front costs 4 and leaves 1, one not in front costs 1 and leaves
    // 4. At range 2 the frontal case costs only 1. An entry of 0 still hits on a roll of 0, but
    // any modifier on top of it leaves no roll that hits. The ballista flag picks its own row
    // whatever the weapon, even with none.
    const Case cases[] = {
        {"bow at range 1", {MISSILE_BOW, 1}, 5},
        {"bow at range 4", {MISSILE_BOW, 4}, 1},
        {"bow at range 5: entry 0", {MISSILE_BOW, 5}, 0},
        {"second bow at range 3", {MISSILE_BOW_2, 3}, 5},
        {"sling at range 2", {MISSILE_SLING, 2}, 2},
        {"bolt at range 6", {MISSILE_BOLT, 6}, 1},
        {"axe at range 1", {MISSILE_AXE, 1}, 7},
        {"ballista row for any weapon", {MISSILE_BOLT, 7, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 0, 1}, 1},
        {"ballista row without a weapon", {MISSILE_NONE, 2, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 0, 1}, 7},
        {"javelin at a phalanx in front: only +1", {MISSILE_JAVELIN, 1, COMBAT_PHALANX, 0, 1}, 4},
        {"second javelin at a phalanx in front", {MISSILE_JAVELIN_7, 1, COMBAT_PHALANX, 0, 1}, 2},
        {"bow at a phalanx in front: +4", {MISSILE_BOW, 1, COMBAT_PHALANX, 0, 1}, 1},
        {"bow at heavy infantry in front: +4", {MISSILE_BOW, 1, COMBAT_HEAVY_INFANTRY, 0, 1}, 1},
        {"bow at a phalanx not in front: +1", {MISSILE_BOW, 1, COMBAT_PHALANX}, 4},
        {"bow at a phalanx in front at range 2: +1", {MISSILE_BOW, 2, COMBAT_PHALANX, 0, 1}, 2},
        {"extra", {MISSILE_BOW, 1, COMBAT_MEDIUM_INFANTRY, 1}, 4},
        {"moved", {MISSILE_BOW, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 1}, 4},
        {"moved with a javelin: free", {MISSILE_JAVELIN, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 1}, 5},
        {"moved with the second javelin", {MISSILE_JAVELIN_7, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 1}, 2},
        {"cataphract target", {MISSILE_BOW, 1, COMBAT_HEAVY_CAVALRY, 0, 0, 0, 1}, 4},
        {"shock column, bow", {MISSILE_BOW_6, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 1}, 3},
        {"shock column, sling", {MISSILE_SLING, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 1}, 2},
        {"shock column, axe", {MISSILE_AXE, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 1}, 6},
        {"shock column, bolt", {MISSILE_BOLT, 1, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 1}, 7},
        {"every modifier", {MISSILE_BOW_2, 1, COMBAT_PHALANX, 1, 1, 1, 1, 1}, 0},
        {"modifiers beyond the entry", {MISSILE_BOW_5, 1, COMBAT_PHALANX, 0, 1}, -1},
        {"range 7 of a bow", {MISSILE_BOW, 7}, 0},
        {"type 10: the empty row", {static_cast<MISSILETYPE>(10), 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HighestHittingRoll(c.shot), c.highest);
    }
}

TEST(MissileResult, HitsAndLowRoll) {
    EXPECT_EQ(Fire({MISSILE_BOW, 1, COMBAT_MEDIUM_INFANTRY}, 3).hits, 1);
    // Chariots and elephants take two hits from one successful shot; a miss on them stays 0.
    EXPECT_EQ(Fire({MISSILE_BOW, 1, COMBAT_CHARIOT}, 3).hits, 2);
    EXPECT_EQ(Fire({MISSILE_BOW, 1, COMBAT_ELEPHANT}, 3).hits, 2);
    EXPECT_EQ(Fire({MISSILE_BOW, 1, COMBAT_ELEPHANT}, 6).hits, 0);
    // The low roll flag is raised by a roll of 0 and no longer by 1, although both rolls hit.
    EXPECT_EQ(Fire({MISSILE_BOW, 1}, 0).lowRoll, 1);
    EXPECT_EQ(Fire({MISSILE_BOW, 1}, 1).lowRoll, 0);
    // Both draws fit a 32-bit long and differ only in the last digit, which puts them on either
    // side of the bow's entry of 5.
    EXPECT_EQ(Fire({MISSILE_BOW, 1}, 2000000005).hits, 1);  // roll 5
    EXPECT_EQ(Fire({MISSILE_BOW, 1}, 2000000006).hits, 0);  // roll 6
}

TEST(MissileResult, AlwaysHitSwitch) {
    // The guard sets the switch for this test and puts it back at the end, so later tests are not
    // affected.
    AlwaysHit on(1);
    // The roll is still drawn (Fire checks the script is spent), and counts as 0 with no modifiers.
    const ShotOutcome far = Fire({MISSILE_BOW, 7, COMBAT_PHALANX, 1, 1, 1, 1, 1}, 9);
    // Range 7, all the modifiers and a roll of 9 would each speak against a hit, so only the
    // switch can explain it.
    EXPECT_EQ(far.hits, 1);
    EXPECT_EQ(far.lowRoll, 1);
    // The switch decides whether a shot hits, not how hard: the chariot still takes two.
    EXPECT_EQ(Fire({MISSILE_JAVELIN, 3, COMBAT_CHARIOT}, 9).hits, 2);
    // Type 10 has the table's empty row, which the switch makes hit like any other entry of 0.
    EXPECT_EQ(Fire({static_cast<MISSILETYPE>(10), 7, COMBAT_PHALANX, 0, 0, 1}, 9).hits, 1);
    // Switched off by hand while the guard is alive. The same bow and range now miss even on a
    // roll of 0, since the entry of 0 cannot bear the phalanx's modifier.
    SetDebugAlwaysHit(0);
    EXPECT_EQ(Fire({MISSILE_BOW, 7, COMBAT_PHALANX}, 0).hits, 0);
}

TEST(MissileResult, ShotsOutsideTheTableNeverHit) {
    struct Case {
        const char* name;
        Shot shot;
    };
    // The ranges lie just past both ends of 1 to 7, for a weapon's row and for the ballista's.
    // Weapon 11 is the first past the table, next to type 10, whose row exists and can hit.
    const Case cases[] = {
        {"range 8", {MISSILE_BOW, 8}},
        {"range 0", {MISSILE_BOW, 0}},
        {"negative range", {MISSILE_BOW, -1}},
        {"ballista at range 8", {MISSILE_BOLT, 8, COMBAT_MEDIUM_INFANTRY, 0, 0, 0, 0, 0, 1}},
        {"no weapon", {MISSILE_NONE, 1}},
        {"a weapon past the table", {static_cast<MISSILETYPE>(11), 1}},
        {"a negative weapon", {static_cast<MISSILETYPE>(-2), 1}},
    };
    // With the switch on and a roll of 0 everything favours a hit, so a miss proves that the
    // bounds are tested first and that the switch does not override them.
    AlwaysHit on(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fire(c.shot, 0).hits, 0);
    }
}

}  // namespace
