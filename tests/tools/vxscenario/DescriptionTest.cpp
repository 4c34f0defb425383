// The battle descriptions: a sound one is read whole, and each fault is refused with its file and line.
#include <gtest/gtest.h>

#include <string>

#include "tools/vxscenario/Description.h"

namespace {

using vxscenario::DescriptionError;
using vxscenario::ReadDescription;

// Two sides, a leader each, one unit each, the map 6 x 5.
const std::string kSound =
    "title Little Fight  # a comment\n"
    "map LITTLE.MAP 6 5 \"Little field\"\n"
    "home Roman edge E rout 10 script L_H1.AI\n"
    "visitor Greek edge W rout 8 script L_V1.AI\n"
    "turns 12 home\n"
    "elevation 0 0 0 5 0\n"
    "ground woods 4 4 2 3\n"
    "hexside minor-river SE 1 1 1 3\n"
    "leader home \"Roman Leader\" 5 2 W group=Line name=\"Aulo Ven\" initiative=4\n"
    "unit home Cohort 4 2 W group=Line tq=7 missile=Javelin range=1\n"
    "leader visitor \"Greek Leader\" 0 2 E group=Phalanx\n"
    "unit visitor \"Greek Hoplites\" 1 2 E group=Phalanx\n"
    "order Line defend 2\n"
    "order Line move 3 2 2\n"
    "plan Phalanx defensive\n";

// The expected values follow kSound line by line, so a change to that text must be carried over
// here, and to the line numbers of the faults below.
TEST(Description, ASoundOneIsReadWhole) {
    const vxscenario::Battle battle = ReadDescription(kSound, "little.txt");
    EXPECT_EQ(battle.title, "Little Fight");
    EXPECT_EQ(battle.mapName, "Little field");
    EXPECT_EQ(battle.columns, 6);
    // Directions are kept as numbers: E is 3, W is 7, and the SE of the hexside further down is 4.
    EXPECT_EQ(battle.home.edge, 3);
    EXPECT_EQ(battle.visitor.edge, 7);
    // The word after the turn count names the side that wins when time runs out, here "home".
    EXPECT_TRUE(battle.homeWinsAtTime);
    ASSERT_EQ(battle.ground.size(), 1u);
    EXPECT_EQ(battle.ground[0].block.column1, 2);  // the corners may come in any order
    EXPECT_EQ(battle.ground[0].block.row2, 4);
    ASSERT_EQ(battle.hexsides.size(), 1u);
    EXPECT_EQ(battle.hexsides[0].direction, 4);
    // Leaders and units share one list in the order of the text: the leaders are at 0 and 2, the
    // Cohort at 1 and the Greek Hoplites at 3.
    ASSERT_EQ(battle.units.size(), 4u);
    EXPECT_EQ(battle.units[0].name.value_or(""), "Aulo Ven");
    EXPECT_EQ(battle.units[1].artwork, 106);
    // The fallback 0 differs from the expected 7, so a lost option shows up as a failed
    // comparison.
    EXPECT_EQ(battle.units[1].quality.value_or(0), 7);
    EXPECT_EQ(battle.units[3].artwork, 47);  // rows sharing a name: the first
    ASSERT_EQ(battle.groups.size(), 2u);
    ASSERT_EQ(battle.groups[0].orders.size(), 2u);
    EXPECT_EQ(battle.groups[0].orders[1].kind, 2);
    // The order reads "move 3 2 2"; the column is the 2 that follows, not the 3 directly after the
    // word.
    EXPECT_EQ(battle.groups[0].orders[1].column, 2);
    EXPECT_FALSE(battle.groups[1].offensive);
}

// Each fault is one replacement in kSound, so the rest of the description stays sound and only the
// intended error can come up.
struct Fault {
    const char* what;
    std::string from;  // replaced in the sound description
    std::string to;
    std::string error;
};

TEST(Description, FaultsAreRefusedWithFileAndLine) {
    const Fault faults[] = {
        {"unknown statement", "plan Phalanx defensive", "charge now",
         "little.txt:15: unknown statement \"charge\""},
        {"number", "rout 10", "rout ten", "little.txt:3: rout level \"ten\" is not a number"},
        {"range", "turns 12", "turns 0", "little.txt:5: last turn 0 is not between 1 and 99"},
        {"off the map", "5 2 W group=Line", "99 2 W group=Line",
         "little.txt:9: column 99 is not between 0 and 5"},
        {"missing last row of an odd column", "unit home Cohort 4 2", "unit home Cohort 3 4",
         "little.txt:10: the hex 3 4 is off the map"},
        {"unknown type", "unit home Cohort", "unit home Legion", "little.txt:10: \"Legion\" is no unit type"},
        {"leader as unit", "unit home Cohort", "unit home \"Roman Leader\"",
         "little.txt:10: \"Roman Leader\" is a leader"},
        {"unknown nation", "home Roman", "home Atlantean", "little.txt:3: unknown nation \"Atlantean\""},
        {"unknown facing", "4 2 W group=Line", "4 2 N group=Line", "little.txt:10: unknown facing \"N\""},
        {"leader without group", "group=Line name=", "name=", "little.txt:9: a leader needs group=<name>"},
        {"two units in a hex", "visitor \"Greek Hoplites\" 1 2", "visitor \"Greek Hoplites\" 4 2",
         "little.txt:12: the hex 4 2 already holds the unit of line 10"},
        {"unclosed quote", "\"Little field\"", "\"Little field", "little.txt:2: a quote is not closed"},
        {"option of another kind", "initiative=4", "tq=4",
         "little.txt:9: unknown option \"tq\" for a leader"},
        {"group without leader", "order Line defend 2", "order Reserve defend 2",
         "little.txt:13: the group Reserve has no leader"},
        {"group of both sides", "1 2 E group=Phalanx", "1 2 E group=Line",
         "little.txt:12: the group Line belongs to the other side"},
        {"ground before the map", "map LITTLE.MAP 6 5 \"Little field\"\n", "",
         "little.txt:5: the map must be given before its ground"},
        {"script outside the data folder", "script L_H1.AI", "script ../L_H1.AI",
         "little.txt:3: the script file \"../L_H1.AI\" is no plain file name"},
        {"map name too long", "map LITTLE.MAP", "map A_MAP_NAME_OF_THIRTY_LETTERS.MAP",
         "little.txt:2: the map file \"A_MAP_NAME_OF_THIRTY_LETTERS.MAP\" is longer than 29 characters"},
        {"same nation", "visitor Greek", "visitor Roman",
         "little.txt:15: the two sides have the same nation"},
        {"tower off the map", "plan Phalanx defensive\n", "plan Phalanx defensive\ntower 3 4\n",
         "little.txt:16: the hex 3 4 is off the map"},
        {"unit at sea", "plan Phalanx defensive\n", "plan Phalanx defensive\nsea 4 2 4 3\n",
         "little.txt:10: the hex 4 2 is at sea"},
        {"tower given twice", "plan Phalanx defensive\n", "plan Phalanx defensive\ntower 1 1\ntower 1 1\n",
         "little.txt:17: the tower at 1 1 is given twice"},
    };
    for (const Fault& fault : faults) {
        std::string text = kSound;
        // Only the first match is replaced, so the piece must be long enough to hit the right
        // line: "4 2 W group=Line" finds the Cohort, while "group=Line" alone would find the
        // leader above it.
        const size_t at = text.find(fault.from);
        // An edit of kSound can make a piece disappear. Without this stop, replace would throw
        // std::out_of_range, and the failure would not say which fault is out of date.
        ASSERT_NE(at, std::string::npos) << fault.what;
        text.replace(at, fault.from.size(), fault.to);
        try {
            ReadDescription(text, "little.txt");
            ADD_FAILURE() << fault.what << ": accepted";
        } catch (const DescriptionError& error) {
            // With the start position 0, rfind returns 0 only if the message begins with the
            // expected text. File, line and fault must therefore match exactly, but the message
            // may go on after them.
            EXPECT_EQ(std::string(error.what()).rfind(fault.error, 0), 0u)
                << fault.what << ": " << error.what();
        }
    }
}

}  // namespace
