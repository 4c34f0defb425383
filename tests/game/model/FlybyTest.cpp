// The status texts of the hex under the pointer: the first occupant's details in pane 1, the missile
// supply and the hex's label and elevation in pane 2.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/Bus.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::StubMissileUnit;
using doubles::UnitOptions;

// Moves the pointer over hexes by posting REGION_FLYBY on a bus, lets the map on that bus build
// the status texts, and reads them back from the recording application's panes. Units are listed
// in the map directly and need not be on the bus themselves.
class Flyby : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only these two hexes differ from the ground's usual elevation of 1, which hex 502 shows
        // in a later test.
        const fixtures::MapFile file = fixtures::OpenGround(8, 6).Elevation(305, 2).Elevation(501, 0);
        ASSERT_EQ(doubles::LoadInto(map, file, "flyby"), 1);
        map.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }

    UnitOptions Options(int16_t number, int16_t hex, const std::string& name) {
        UnitOptions options;
        options.number = number;
        options.hex = hex;
        options.name = name;
        options.landscape = &map;
        return options;
    }

    void Hover(int16_t hex) { sender.Post(REGION_FLYBY, Container<short>(hex)); }
    std::string Pane(uint16_t pane) { return fixture.app.panes[pane]; }

    doubles::RecordingAppFixture fixture;
    Bus bus{"battle"};
    VXLogicalLandscape map;
    fixtures::Sender sender;
};

TEST_F(Flyby, FightingUnit) {
    UnitOptions options = Options(7, 305, "Velites");
    options.type = COMBAT_LIGHT_INFANTRY;
    options.tq = 5;
    options.hits = 1;
    options.size = 2;
    StubCombat unit(options);
    map.AddUnitToHex(&unit, 305);

    Hover(305);

    EXPECT_EQ(Pane(1), "Velites (LI) TQ: 5  Hits: 1  Size: 2");
    // The label is the hex number plus the map's offset, here 1000, so 305 is shown as 1305.
    EXPECT_EQ(Pane(2), "Hex: 1305  Elevation: 2");
}

TEST_F(Flyby, LeaderAndTheFirstOccupantOnly) {
    FakeLeader leader(Options(1, 305, "Marcus"));
    leader.initiative = 5;
    leader.commandRange = 12;
    StubCombat unit(Options(7, 305, "Hastati"));
    // The order of these two calls decides the text: the leader is listed first, so pane 1
    // describes him and says nothing of Hastati.
    map.AddUnitToHex(&leader, 305);
    map.AddUnitToHex(&unit, 305);

    Hover(305);

    EXPECT_EQ(Pane(1), "Marcus Initiative: 5   Command Range: 12");
}

TEST_F(Flyby, MissileUnits) {
    UnitOptions options = Options(7, 501, "Cretans");
    options.type = COMBAT_SKIRMISHER;
    options.tq = 4;
    options.size = 1;
    StubMissileUnit archers(options, MISSILE_BOW, 3, 5);
    // The supply text reads current over full: 2 of the 5 given to the constructor, followed by
    // the range of 3.
    archers.SetMissileSupply(2);
    StubMissileUnit unarmed(Options(8, 502, "Nobody"), MISSILE_NONE, 0, 0);
    map.AddUnitToHex(&archers, 501);
    map.AddUnitToHex(&unarmed, 502);

    Hover(501);
    EXPECT_EQ(Pane(1), "Cretans (SK) TQ: 4  Hits: 0  Size: 1");
    EXPECT_EQ(Pane(2), "Archer(2/5); Range: 3  Hex: 1501  Elevation: 0");

    Hover(502);
    // A unit with MISSILE_NONE adds no missile text, so the pane starts with the hex label.
    EXPECT_EQ(Pane(2), "Hex: 1502  Elevation: 1");
}

TEST_F(Flyby, EmptyHexUsesTheMapsLabelOffset) {
    VXLogicalLandscape other;
    ASSERT_EQ(
        doubles::LoadInto(other, fixtures::OpenGround(3, 3).LabelOffset(2000).Elevation(101, 4), "offset"),
        1);

    // This second map is not on the bus, so its handler is called directly. The label becomes 2000
    // + 101 = 2101.
    other.OnRegionFlyby(101);

    EXPECT_EQ(Pane(1), "");
    EXPECT_EQ(Pane(2), "Hex: 2101  Elevation: 4");
}

TEST_F(Flyby, HexesOffTheMapLeaveThePanesAlone) {
    // On 8 columns of 6 rows, 6 is one row too far down column 0, and 800 and 1205 lie in columns
    // past 7. Not even an empty text may be written for them.
    for (int16_t hex : {-1, 6, 800, 1205}) Hover(hex);
    EXPECT_EQ(fixture.app.statusTextCount, 0);
}

}  // namespace
