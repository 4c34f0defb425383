// A cavalry unit's zone of control leaves out the hexes an elephant beside them covers. Whatever the
// elephant does, walking up, turning or walking away, rampaging off or leaving the battle, the cavalry's zone
// is the one its hex and facing give it on the field as it now stands: the zone a unit read back from a
// saved battle works out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/physical/LogicalCommandInfo.h"
#include "game/model/UnitTypes.h"
#include "platform/core/testing.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/model/RoutHarness.h"

namespace {

using fixtures::UnitOnMap;
using ::testing::Contains;
using ::testing::Not;

// Facing west from 606 an elephant covers 505 and 506, the hexes ahead of cavalry on 405 facing east.
constexpr int16_t kCavalryHex = 405;
constexpr int16_t kCoveredHex = 505;
constexpr int16_t kBesideCavalry = 606;

struct ElephantCase {
    std::string what;
    int16_t startHex;
    std::function<void(fixtures::Exposed<Elephant>&, VXLogicalLandscape&)> act;
    bool coveredAfter;  // whether the elephant covers kCoveredHex afterwards
};

void PrintTo(const ElephantCase& c, std::ostream* out) {
    *out << c.what;
}

void Walk(Elephant& elephant, VXLogicalLandscape& map, int16_t to) {
    List<short> path;
    path.Append(elephant.GetHex());
    path.Append(to);
    map.OnUnitMovement(LogicalCommandInfo(static_cast<uint16_t>(elephant.GetUnitNumber()),
                                          new Container<List<short>>(path), to, LOGICAL_OBJECT_MOVED));
}

class ElephantBesideCavalry : public rout::Battlefield, public ::testing::WithParamInterface<ElephantCase> {};

TEST_P(ElephantBesideCavalry, TheCavalrysZoneIsTheOneTheFieldGivesItNow) {
    const ElephantCase& c = GetParam();
    UnitOnMap<LightCav> cavalry(bus, map, Sketch(1, 0, kCavalryHex));
    UnitOnMap<Elephant> elephant(bus, map, Sketch(9, 1, c.startHex, DIRECTION_WEST));
    Enlist(*elephant, true);
    const auto fresh = [&] { return fixtures::Values(cavalry->GetZoneHexesAt(cavalry->GetHex())); };
    EXPECT_EQ(fixtures::Values(cavalry->GetZoneHexes()), fresh()) << "as the elephant came to stand";

    c.act(*elephant, map);
    const std::vector<short> zone = fixtures::Values(cavalry->GetZoneHexes());
    EXPECT_EQ(zone, fresh());
    if (c.coveredAfter)
        EXPECT_THAT(zone, Not(Contains(kCoveredHex)));
    else
        EXPECT_THAT(zone, Contains(kCoveredHex));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ElephantBesideCavalry,
    ::testing::Values(
        ElephantCase{"walks up beside it", 806,
                     [](fixtures::Exposed<Elephant>& e, VXLogicalLandscape& map) {
                         Walk(e, map, 706);
                         Walk(e, map, kBesideCavalry);
                     },
                     true},
        ElephantCase{"walks away", kBesideCavalry,
                     [](fixtures::Exposed<Elephant>& e, VXLogicalLandscape& map) { Walk(e, map, 706); },
                     false},
        ElephantCase{
            "turns away", kBesideCavalry,
            [](fixtures::Exposed<Elephant>& e, VXLogicalLandscape&) { e.ChangeFacing(TURN_CLOCKWISE, 3); },
            false},
        ElephantCase{"rampages off", kBesideCavalry,
                     [](fixtures::Exposed<Elephant>& e, VXLogicalLandscape&) {
                         platform::DiceScript dice{9};
                         e.Routing = 1;
                         e.Rout();
                     },
                     false},
        ElephantCase{"leaves the battle", kBesideCavalry,
                     [](fixtures::Exposed<Elephant>& e, VXLogicalLandscape&) { e.LeaveBattle(); }, false}),
    fixtures::NameFromWhat());

}  // namespace
