// Tests of the step costs and the movement searches: exact-cost rings, reachable hexes, flood fills with
// paths and second hexes, the group search in formation, and the refusal of nested searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/model/Group.h"
#include "game/model/VXLogicalLandscape.h"
#include "platform/core/testing.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::UnitOptions;
using fixtures::MapFile;

// Loads small maps, runs the map's searches over them with various step costs and compares the
// hexes found, their order and the paths. A cost function prices one step or returns -1 to forbid
// it; the search spends its points on those prices and appends to the caller's list. The searches
// for a single unit are not told who moves: they take the unit in the start hex, so tests place it
// first. The group search moves a whole formation instead. Searches share one scratch, so they
// cannot nest. The last tests hold the ring walk and the unit queries against plain searches.
void LoadSearchMap(VXLogicalLandscape& landscape, const MapFile& map) {
    fixtures::ScopedMapFile file(map, "search");
    ASSERT_EQ(landscape.LoadMap(file.Path()), 1);
}

using fixtures::Values;

// Takes plain integers so that tests can also pass numbers that are no hexside, such as 3, 9 or
// -1.
List<DIRECTION> Directions(std::initializer_list<int> values) {
    List<DIRECTION> directions;
    for (int value : values) directions.Append(DIRECTION(value));
    return directions;
}

int16_t TerrainCost(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit*) {
    return map->GetStepCost(from, to);
}

// Impassable hexes (terrain 20) cannot be entered; everything else costs its terrain price.
int16_t AvoidImpassable(int16_t from, int16_t to, VXLogicalLandscape* map, VXUnit*) {
    // A negative price forbids the step outright, however many points are left; a high price would
    // merely delay it.
    return map->HexHasTerrain(to, 20) ? -1 : map->GetStepCost(from, to);
}

// The order matters: hexes at the same distance are listed in the order their directions are
// tried, here north-west first and then clockwise. East (3) and west (7) are missing because no
// neighbour lies that way.
const List<DIRECTION> kAllSides = Directions({8, 1, 2, 4, 5, 6});

TEST(StepCostTest, TerrainHexsidesAndElevation) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::Sampler());
    // Where a cost is written as a sum, the first number is the price of the ground and the second
    // what a hexside or the height adds: woods one level up cost 2 + 1, a minor river on clear
    // ground 1 + 1. The answer -1 means that one end of the step is no hex of the map.
    const struct {
        const char* what;
        int16_t from, to, cost;
    } cases[] = {
        {"clear ground", 200, 300, 1},
        {"road to road across a minor river and up a slope", 303, 304, 1},
        {"leaving the road down the slope", 304, 204, 1 + 1},
        {"woods one level up", 100, 101, 2 + 1},
        {"rocky ground costs as clear ground", 200, 201, 1},
        {"marsh", 300, 301, 2},
        {"major river at elevation 0, counted as level 1", 401, 501, 2},
        {"hidden river code at elevation 0 costs no more", 400, 500, 1},
        {"wall", 203, 204, 99},
        {"wall written as 9", 603, 604, 99},
        {"minor river", 204, 205, 1 + 1},
        {"ditch into a berm from outside", 401, 402, 1 + 2},
        {"ditch out of a berm", 402, 401, 1 + 1},
        {"codes 14 and 7 on a side cost nothing", 600, 601, 1},
        {"two levels up", 403, 503, 1 + 3},
        {"tower hex in woods", 701, 702, 2 + 0},
        {"off the map", 0, -1, -1},
        {"from a number that is no hex", 899, 0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(landscape.GetStepCost(c.from, c.to), c.cost) << c.what;
    EXPECT_EQ(UnitStepCost(0, 1, &landscape, nullptr), 1);
}

// A step's price worked out code by code through the map's public questions, as the rules list them.
int16_t StepCostCodeByCode(const VXLogicalLandscape& map, int16_t from, int16_t to) {
    const LogicalRegion* source = map.GetRegionOfHex(from);
    const LogicalRegion* target = map.GetRegionOfHex(to);
    if (!source || !target) return -1;
    // Road to road settles the price at 1 before rivers, slopes or ground are looked at.
    if (source->HasTerrain(12) && target->HasTerrain(12)) return 1;
    // Indexed by code. A positive entry is a least price, and of those that apply the dearest
    // counts alone; a negative entry is a surcharge, and surcharges add up. Woods, code 1, raise
    // the price to 2, and a hexside priced -1 on the way in makes it 3. The 0 of code 7 is not
    // used, since the loop passes over that code.
    static constexpr int16_t kCosts[12] = {1, 2, 1, 2, -1, 2, -1, 0, -1, -1, 1, 99};
    const int16_t side = map.GetDirectionToNeighbour(from, to);
    int32_t minimum = 1, addition = 0;
    for (int16_t code = 0; code < 12; ++code) {
        int32_t value = kCosts[code];
        // These five codes belong to the hexside that is crossed, the others to the target hex.
        // Hexes that are no neighbours have side 0 and so no hexside to pay for.
        if (code == 4 || code == 6 || code == 8 || code == 9 || code == 11) {
            if (side == 0 || !map.HexsideHasFeature(from, side, code)) continue;
            // Entering terrain 4 from outside across this hexside costs one more: the value goes
            // from -1 to -2, so clear ground costs 1 + 2 = 3. Going out the same way costs 1 + 1 =
            // 2.
            if (code == 4 && !source->HasTerrain(4) && target->HasTerrain(4)) --value;
        } else if (code == 7 || !target->HasTerrain(code)) {
            continue;
        }
        minimum = std::max(minimum, value);
        if (value < 0) addition -= value;
    }
    // Heights below 1 count as 1, so a step between elevations 0 and 1 pays nothing for height,
    // while one from 0 to 3 pays 2.
    const auto level = [](const LogicalRegion& region) { return std::max<int32_t>(region.position.z, 1); };
    return static_cast<int16_t>(minimum + addition + std::abs(level(*source) - level(*target)));
}

TEST(StepCostTest, EveryStepCostsWhatItsCodesAddUpTo) {
    for (const MapFile& map : {fixtures::Sampler(), fixtures::RollingTerrain()}) {
        VXLogicalLandscape landscape;
        LoadSearchMap(landscape, map);
        for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
            const int16_t from = landscape.IndexToHex(index);
            // Directions without a neighbour are kept in: both sides must agree on the refusal at
            // the map's rim too.
            for (int16_t direction = 0; direction < LogicalRegion::kMaxNeighbours; ++direction) {
                const int16_t to = landscape.GetNeighbourHex(from, direction);
                ASSERT_EQ(landscape.GetStepCost(from, to), StepCostCodeByCode(landscape, from, to))
                    << from << " to " << to;
            }
            // Hexes that are no neighbours pay no hexside.
            const int16_t far =
                landscape.IndexToHex(static_cast<int16_t>((index * 7 + 3) % landscape.GetRegionCount()));
            ASSERT_EQ(landscape.GetStepCost(from, far), StepCostCodeByCode(landscape, from, far))
                << from << " to " << far;
        }
    }
}

TEST(SearchTest, NoPointsReachOnlyTheStart) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    List<short> result;
    landscape.FindReachableHexes(result, 1010, 0, UnitStepCost);
    EXPECT_EQ(Values(result), std::vector<short>{1010});
}

TEST(SearchTest, ExactCostGivesRingsAroundTheStart) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    for (int16_t points = 1; points <= 4; ++points) {
        List<short> result;
        landscape.FindHexesAtExactCost(result, 1010, points, UnitStepCost);
        std::vector<short> ring = Values(result);
        ASSERT_FALSE(ring.empty());
        EXPECT_EQ(ring[0], 1010);
        // The start is listed first even though it costs nothing, so two points give 1 + 12 = 13
        // hexes. From 1010 the map is wide enough for four full rings.
        EXPECT_EQ(ring.size(), 1u + 6u * points) << points;
        for (std::size_t k = 1; k < ring.size(); ++k)
            EXPECT_EQ(landscape.GetHexDistance(1010, ring[k]), points) << ring[k];
    }
    // The ring of neighbours, in the order the directions are tried: NW, N, NE, SE, S, SW.
    List<short> ring;
    landscape.FindHexesAtExactCost(ring, 1010, 1, UnitStepCost);
    EXPECT_EQ(Values(ring), (std::vector<short>{1010, 909, 1009, 1109, 1110, 1011, 910}));
}

TEST(SearchTest, ReachableHexesFollowTerrainCosts) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    List<short> result;
    landscape.FindReachableHexes(result, 1010, 3, UnitStepCost);
    std::vector<short> reached = Values(result);
    // The start and the rings of one, two and three steps: 37 hexes.
    EXPECT_EQ(reached.size(), 1u + 6u + 12u + 18u);
    // Breadth first: no hex is listed before a nearer one.
    for (std::size_t k = 1; k < reached.size(); ++k)
        EXPECT_LE(landscape.GetHexDistance(1010, reached[k - 1]), landscape.GetHexDistance(1010, reached[k]));

    VXLogicalLandscape sampler;
    LoadSearchMap(sampler, fixtures::Sampler());
    List<short> fromMeadow;
    sampler.FindReachableHexes(fromMeadow, 100, 2, TerrainCost);
    std::vector<short> hexes = Values(fromMeadow);
    // Exactly one occurrence counts as found, so a hex listed twice fails the test as well.
    auto has = [&](short hex) { return std::count(hexes.begin(), hexes.end(), hex) == 1; };
    EXPECT_TRUE(has(0));
    EXPECT_TRUE(has(200));
    EXPECT_FALSE(has(101)) << "woods one level up cost 3";
    EXPECT_TRUE(has(201));

    // A forbidden step is never taken: the impassable hex stays out at any allowance.
    List<short> around;
    sampler.FindReachableHexes(around, 3, 30, AvoidImpassable);
    std::vector<short> all = Values(around);
    EXPECT_EQ(std::count(all.begin(), all.end(), 104), 0);
    EXPECT_EQ(all.size(), 44u - 1u) << "every hex inside the map but the impassable one";
}

TEST(SearchTest, ResultKeepsWhatItHeldAndListsEachHexOnce) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    List<short> result;
    result.Append(1011);
    result.Append(5);
    // 1011 is within reach but already in the list, so it keeps its place and is not added again
    // after 1110. 5 is far out of reach and stays all the same: the search appends and does not
    // clear.
    landscape.FindReachableHexes(result, 1010, 1, UnitStepCost);
    EXPECT_EQ(Values(result), (std::vector<short>{1011, 5, 1010, 909, 1009, 1109, 1110, 910}));
}

TEST(SearchTest, StartOffTheMapOrUselessDirectionsAddNothing) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5));
    for (int16_t start : {-1, 500, 105, 32767}) {
        List<short> result;
        result.Append(7);
        // The 1 after the points asks for everything within reach; 0, used further down, keeps
        // just the hexes at which the points run out. A start off the map adds nothing, not even
        // itself.
        landscape.FloodFill(result, kAllSides, start, 3, 1, UnitStepCost);
        EXPECT_EQ(Values(result), std::vector<short>{7}) << start;
    }
    List<short> result;
    // None of these numbers leads to a neighbour, so the search ends where it began.
    landscape.FloodFill(result, Directions({3, 7, 9, 12, -1, 0}), 202, 3, 1, UnitStepCost);
    EXPECT_EQ(Values(result), std::vector<short>{202});
}

TEST(SearchTest, PathsFromOnePointIncludeTheOverspentStep) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5).Terrain(201, {1}));
    List<short> result;
    List<List<short>> paths;
    // Woods in 201 cost 2 and there is one point. The path {202, 201} is still reported, since it
    // shows the step that overspent, but 201 is missing from the result. Callers that read paths
    // must not take their last hex for one that was reached.
    landscape.FloodFill(result, kAllSides, 202, 1, 1, TerrainCost, &paths);
    EXPECT_EQ(Values(paths), (std::vector<std::vector<short>>{
                                 {202, 101}, {202, 201}, {202, 301}, {202, 302}, {202, 203}, {202, 102}}));
    EXPECT_EQ(Values(result), (std::vector<short>{202, 101, 301, 302, 203, 102}));
}

TEST(SearchTest, PathsEnumerateEveryWalkAndEndAtDeadEnds) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(1, 5));
    const List<DIRECTION> upAndDown = Directions({1, 5});
    {
        // Back and forth: every walk of two steps; the result is ordered by latest acceptance.
        List<short> result;
        List<List<short>> paths;
        // From 2 the search accepts 1 and 3, then 0 and 2 from 1, then 2 and 4 from 3. A hex
        // accepted again moves to the end of the result, so 2 gives up its first place and ends up
        // between 0 and 4.
        landscape.FloodFill(result, upAndDown, 2, 2, 1, UnitStepCost, &paths);
        EXPECT_EQ(Values(paths),
                  (std::vector<std::vector<short>>{{2, 1, 0}, {2, 1, 2}, {2, 3, 2}, {2, 3, 4}}));
        EXPECT_EQ(Values(result), (std::vector<short>{1, 3, 0, 2, 4}));
    }
    {
        // The same search without paths reaches each hex once.
        List<short> result;
        landscape.FloodFill(result, upAndDown, 2, 2, 1, UnitStepCost);
        EXPECT_EQ(Values(result), (std::vector<short>{2, 1, 3, 0, 4}));
    }
    {
        // Down the column with points to spare: the walk ends at the map edge as a dead end.
        List<short> result;
        List<List<short>> paths;
        landscape.FloodFill(result, Directions({5}), 0, 9, 1, UnitStepCost, &paths);
        EXPECT_EQ(Values(paths), (std::vector<std::vector<short>>{{0, 1, 2, 3, 4}}));
        EXPECT_EQ(Values(result), (std::vector<short>{0, 1, 2, 3, 4}));
    }
    {
        // Exact mode keeps only the hex where the points run out; a hex none of whose steps is accepted
        // ends its path as a dead end, even with points left.
        List<short> result;
        List<List<short>> paths;
        // With three points the steps to 1 and 2 leave points over and are not accepted, so 0 and
        // 1 each close a path as dead ends. The step to 3 spends the last point, which gives the
        // full path and puts 3 into the result.
        landscape.FloodFill(result, Directions({5}), 0, 3, 0, UnitStepCost, &paths);
        EXPECT_EQ(Values(paths), (std::vector<std::vector<short>>{{0}, {0, 1}, {0, 1, 2, 3}}));
        EXPECT_EQ(Values(result), (std::vector<short>{0, 3}));
    }
    {
        // No step possible: the start alone is a path.
        List<short> result;
        List<List<short>> paths;
        landscape.FloodFill(result, Directions({1}), 0, 2, 1, UnitStepCost, &paths);
        EXPECT_EQ(Values(paths), (std::vector<std::vector<short>>{{0}}));
    }
}

class TwoHexSearchTest : public ::testing::Test {
  protected:
    // Creates a unit and enters it in its hex and, if it has one on the map, its second hex. The
    // landscape pointer must be in the options, and the unit lives in a unique_ptr so that the
    // map's pointers stay good when the vector grows.
    StubCombat* Place(int16_t number, int16_t hex, DIRECTION facing, int16_t twoHex) {
        UnitOptions options;
        options.number = number;
        options.hex = hex;
        options.facing = facing;
        options.twoHex = twoHex;
        options.landscape = &landscape;
        units.push_back(std::make_unique<StubCombat>(options));
        StubCombat* unit = units.back().get();
        landscape.AddUnitToHex(unit, hex);
        if (unit->GetSecondHex() != -1) landscape.AddUnitToHex(unit, unit->GetSecondHex());
        return unit;
    }

    VXLogicalLandscape landscape;
    std::vector<std::unique_ptr<StubCombat>> units;
};

TEST_F(TwoHexSearchTest, SecondHexJoinsTheStartAndEveryStep) {
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5));
    Place(1, 202, DIRECTION_EAST, 1);  // second hex: the south neighbour, 203
    List<short> reachable;
    landscape.FindReachableHexes(reachable, 202, 0, UnitStepCost);
    EXPECT_EQ(Values(reachable), (std::vector<short>{202, 203}));

    // North-east to 301 brings the second hex to 302; south-east to 302 then takes it back as a first hex,
    // and 303 is covered by the second hex only.
    List<short> result, secondHexes;
    // The list of second hexes holds only those that no first hex reached: 302 drops out once it
    // is entered itself. The starting second hex, 203, is in the result but not in this list.
    landscape.FloodFill(result, Directions({2, 4}), 202, 1, 1, UnitStepCost, nullptr, &secondHexes);
    EXPECT_EQ(Values(result), (std::vector<short>{202, 203, 301, 302, 303}));
    EXPECT_EQ(Values(secondHexes), std::vector<short>{303});
}

TEST_F(TwoHexSearchTest, SecondHexOffTheMapNeverReachesCallers) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    Place(1, 1019, DIRECTION_EAST, 1);  // the bottom of an even column: no hex to the south
    List<short> raw;
    landscape.FloodFill(raw, kAllSides, 1019, 0, 1, UnitStepCost);
    EXPECT_EQ(Values(raw), std::vector<short>{1019});
    List<short> reachable;
    landscape.FindReachableHexes(reachable, 1019, 0, UnitStepCost);
    EXPECT_EQ(Values(reachable), std::vector<short>{1019});
    List<short> ring;
    landscape.FindHexesAtExactCost(ring, 1019, 1, UnitStepCost);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), -1), 0);
}

class GroupSearchTest : public TwoHexSearchTest {
  protected:
    // Ties leader and group to each other in both directions and puts the leader on the map. The
    // searches start from the leader's hex, so without this call the group has nowhere to start.
    FakeLeader* Lead(int16_t hex) {
        UnitOptions options;
        options.number = 50;
        options.hex = hex;
        options.landscape = &landscape;
        leader = std::make_unique<FakeLeader>(options);
        landscape.AddUnitToHex(leader.get(), hex);
        group.SetLeader(leader.get());
        leader->SetGroup(&group);
        return leader.get();
    }
    StubCombat* Member(int16_t number, int16_t hex, int16_t twoHex = 0) {
        StubCombat* unit = Place(number, hex, DIRECTION_EAST, twoHex);
        group.AddUnit(unit);
        unit->SetGroup(&group);
        return unit;
    }

    Group group{7, "Seventh"};
    std::unique_ptr<FakeLeader> leader;
    std::vector<std::pair<int16_t, int16_t>> visits;  // hex, unit number
    std::function<void(int16_t, VXUnit*)> record = [this](int16_t hex, VXUnit* unit) {
        visits.emplace_back(hex, unit->GetUnitNumber());
    };
};

TEST_F(GroupSearchTest, StopAtFirstEndsWithTwoEntriesAndNoVisit) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    Lead(1010);
    Member(1, 1011);
    List<short> result;
    // The last argument, 1, stops the search at the first hex the formation can move to. The list
    // then holds the start and that hex, enough to tell that the group can move at all, and the
    // visitor is not called.
    landscape.FloodFillGroup(result, kAllSides, &group, 3, UnitStepCost, record, 1);
    EXPECT_EQ(Values(result), (std::vector<short>{1010, 909}));
    EXPECT_TRUE(visits.empty());
}

TEST_F(GroupSearchTest, EveryFormationIsVisitedThenTheStartingOne) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    Lead(1010);
    Member(1, 1011);
    StubCombat* routed = Member(2, 1110);
    routed->SetRouting(1);  // routing members stay behind
    List<short> result;
    landscape.FloodFillGroup(result, kAllSides, &group, 1, UnitStepCost, record, 0);
    EXPECT_EQ(Values(result), (std::vector<short>{1010, 909, 1009, 1109, 1110, 1011, 910}));
    // Six formations of leader and member make 12 visits, and the starting formation adds two at
    // the end, at indexes 12 and 13. The routing member is not visited, and its hex 1110 does not
    // stop the leader from entering it.
    ASSERT_EQ(visits.size(), 6u * 2u + 2u);
    // Moving north-west: the leader to 909, the member beside him to 910.
    EXPECT_EQ(visits[0], (std::pair<int16_t, int16_t>{909, 50}));
    EXPECT_EQ(visits[1], (std::pair<int16_t, int16_t>{910, 1}));
    EXPECT_EQ(visits[12], (std::pair<int16_t, int16_t>{1010, 50}));
    EXPECT_EQ(visits[13], (std::pair<int16_t, int16_t>{1011, 1}));
}

TEST_F(GroupSearchTest, FormationBlockedByAStrangerIsPassedThrough) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20));
    Lead(1010);
    Member(1, 1011);
    Place(9, 1013, DIRECTION_EAST, 0);  // of no group
    List<short> result;
    // The member keeps one hex south of the leader. With the leader in 1012 the member would stand
    // in 1013, the stranger's hex, and with the leader in 1013 the leader would. Both formations
    // are left out of the result but may be moved through, so the fourth step gets to 1014, with
    // the member in 1015.
    landscape.FloodFillGroup(result, Directions({5}), &group, 4, UnitStepCost, record, 0);
    EXPECT_EQ(Values(result), (std::vector<short>{1010, 1011, 1014}));
}

TEST_F(GroupSearchTest, TwoHexMemberMovesWithBothHexes) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20).Terrain(1113, {1}));
    Lead(1010);
    Member(1, 1111, 1);  // 1111 and 1112
    List<short> result;
    // South: the second hex would enter the woods at 1113 (cost 2), the dearest member sets the price.
    landscape.FloodFillGroup(result, Directions({5}), &group, 1, TerrainCost, record, 0);
    EXPECT_EQ(Values(result), std::vector<short>{1010});
    // The step south was too dear, so just the starting formation is visited: once for the leader
    // and once for each of the two hexes of the member.
    ASSERT_EQ(visits.size(), 3u);
    EXPECT_EQ(visits[2], (std::pair<int16_t, int16_t>{1112, 1}));
}

TEST_F(GroupSearchTest, OnePointGroupMoveTakesAnyFirstStep) {
    LoadSearchMap(landscape, fixtures::OpenGround(20, 20).Terrain(1009, {1}));
    FakeLeader* chief = Lead(1010);
    const List<DIRECTION> north = Directions({1});
    List<short> result;
    landscape.FloodFillGroup(result, north, &group, 1, TerrainCost, nullptr, 0);
    EXPECT_EQ(Values(result), std::vector<short>{1010}) << "woods cost 2";

    // With this flag at 0 the first step is taken although it costs 2 and there is one point. The
    // list is cleared first because a search keeps what it finds there.
    chief->fullGroupMove = 0;
    result.Clear();
    landscape.FloodFillGroup(result, north, &group, 1, TerrainCost, nullptr, 0);
    EXPECT_EQ(Values(result), (std::vector<short>{1010, 1009}));
}

TEST_F(GroupSearchTest, NoGroupOrLeaderOffTheMapSearchesNothing) {
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5));
    List<short> result;
    landscape.FloodFillGroup(result, kAllSides, nullptr, 3, UnitStepCost, record, 0);
    // SetLeader has not been called on this group, which must count as nothing to search, the same
    // as no group at all.
    landscape.FloodFillGroup(result, kAllSides, &group, 3, UnitStepCost, record, 0);  // no leader yet
    Lead(-1);
    landscape.FloodFillGroup(result, kAllSides, &group, 3, UnitStepCost, record, 0);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_TRUE(visits.empty());
}

// A step cost that starts a search of its own, once.
int nestedResultCount = -1;
int16_t NestingCost(int16_t, int16_t, VXLogicalLandscape* map, VXUnit*) {
    // The counter is both guard and result. It starts at -1, and the first call sets it to what
    // the inner search found, so later calls of the outer search do not nest again. An inner
    // search that was let in would list at least its start, so 0 proves the refusal.
    if (nestedResultCount < 0) {
        List<short> inner;
        map->FindReachableHexes(inner, 0, 2, UnitStepCost);
        nestedResultCount = inner.Count();
    }
    return 1;
}

TEST(SearchTest, NestedSearchIsRefusedAndTheOuterOneCompletes) {
    platform::TestPlatform platform;
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5));
    // The refusal opens one message box, and the scripted answer closes it without a user.
    platform.ScriptMessageBox(IDNO);
    // Set again here because the variable outlives the test; a second run in the same process
    // would otherwise not nest.
    nestedResultCount = -1;
    List<short> result;
    landscape.FindReachableHexes(result, 202, 1, NestingCost);
    EXPECT_EQ(nestedResultCount, 0);
    EXPECT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(result.Count(), 7);
    // The scratch is free again afterwards.
    List<short> after;
    landscape.FindReachableHexes(after, 202, 1, UnitStepCost);
    EXPECT_EQ(after.Count(), 7);
}

// One point a step, as UnitStepCost prices it, under another name: the exact-cost search runs in full with
// it.
int16_t OnePointAStep(int16_t, int16_t, VXLogicalLandscape*, VXUnit*) {
    return 1;
}

// The ring walk lists every ring as the exact-cost search of that many points lists it, from every hex of
// maps with rims, a single column and half hexes, with no mover, a one-hex unit and a two-hex unit of every
// facing (whose second hexes reorder a ring, and fall off the map at its rim). The first ring of one point a
// step, which is listed without a search, is the full search's too.
TEST(RingWalkTest, EachRingIsTheExactCostSearchOfItsDistance) {
    const struct {
        const char* name;
        MapFile map;
    } maps[] = {{"7 x 6", fixtures::OpenGround(7, 6)},
                {"one column", fixtures::OpenGround(1, 5)},
                {"2 x 3", fixtures::TwoByThree()},
                {"12 x 4", fixtures::OpenGround(12, 4)}};
    const struct {
        const char* name;
        int16_t twoHex;
        DIRECTION facing;
    } movers[] = {{"no mover", -1, DIRECTION_NONE},
                  {"one hex", 0, DIRECTION_EAST},
                  {"two hexes facing north-east", 1, DIRECTION_NORTH_EAST},
                  {"two hexes facing east", 1, DIRECTION_EAST},
                  {"two hexes facing south-east", 1, DIRECTION_SOUTH_EAST},
                  {"two hexes facing south-west", 1, DIRECTION_SOUTH_WEST},
                  {"two hexes facing west", 1, DIRECTION_WEST},
                  {"two hexes facing north-west", 1, DIRECTION_NORTH_WEST}};
    constexpr int16_t kLimit = 14;  // past every map's far side: the last rings are empty
    for (const auto& m : maps) {
        VXLogicalLandscape landscape;
        LoadSearchMap(landscape, m.map);
        for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
            const int16_t start = landscape.IndexToHex(index);
            for (const auto& mover : movers) {
                std::unique_ptr<StubCombat> unit;
                // No unit is made for the value -1, so the searches from that hex find no mover.
                if (mover.twoHex >= 0) {
                    UnitOptions options;
                    options.hex = start;
                    options.facing = mover.facing;
                    options.twoHex = mover.twoHex;
                    options.landscape = &landscape;
                    unit = std::make_unique<StubCombat>(options);
                    landscape.AddUnitToHex(unit.get(), start);
                }
                std::vector<std::vector<short>> walked;
                // Each ring is copied out, and its distance must be one more than the number of
                // rings so far. Returning true asks for the next ring; empty rings are handed over
                // too, which is why the count reaches kLimit on small maps.
                landscape.WalkRings(start, kLimit, [&](const std::vector<int16_t>& ring, int16_t distance) {
                    EXPECT_EQ(distance, static_cast<int16_t>(walked.size() + 1));
                    walked.emplace_back(ring.begin(), ring.end());
                    return true;
                });
                ASSERT_EQ(walked.size(), static_cast<std::size_t>(kLimit));
                for (int16_t distance = 1; distance <= kLimit; ++distance) {
                    List<short> ring;
                    landscape.FindHexesAtExactCost(ring, start, distance, UnitStepCost);
                    ASSERT_EQ(walked[static_cast<std::size_t>(distance - 1)], Values(ring))
                        << m.name << ", from " << start << ", " << mover.name << ", distance " << distance;
                    List<short> searched;
                    landscape.FindHexesAtExactCost(searched, start, distance, OnePointAStep);
                    ASSERT_EQ(Values(searched), Values(ring))
                        << m.name << ", from " << start << ", " << mover.name << ", distance " << distance;
                }
                // The unit dies at the end of this pass and the next mover starts from the same
                // hex, so it has to leave the map now.
                if (unit) landscape.RemoveUnitFromHex(unit.get(), start);
            }
        }
    }
}

TEST(RingWalkTest, TheWalkStopsWhenToldAndNeverStartsOffTheMap) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(5, 5));
    std::vector<int16_t> distances;
    const auto record = [&](const std::vector<int16_t>&, int16_t distance) {
        distances.push_back(distance);
        // The answer is given after the ring has been seen: ring 1 says go on, ring 2 says stop,
        // so both distances are recorded and the limit of 10 is not reached.
        return distance < 2;
    };
    landscape.WalkRings(202, 10, record);
    EXPECT_EQ(distances, (std::vector<int16_t>{1, 2}));
    distances.clear();
    for (int16_t start : {-1, 505, 899}) landscape.WalkRings(start, 10, record);
    // A limit of 0 allows no ring, so the visitor is not called.
    landscape.WalkRings(202, 0, record);
    EXPECT_TRUE(distances.empty());
    // The scratch is free again afterwards.
    List<short> after;
    landscape.FindReachableHexes(after, 202, 1, UnitStepCost);
    EXPECT_EQ(after.Count(), 7);
}

// The unit queries that walk rings answer as the searches they replaced: every hex reached within the range
// (with a two-hex unit's second hexes) looked at for an enemy first, and the exact-cost rings searched
// outward for the nearest hex holding an enemy at all.
int16_t EnemyWithinByReachableHexes(VXLogicalLandscape& map, const VXUnit& unit, int16_t range) {
    List<short> reachable;
    map.FindReachableHexes(reachable, unit.GetHex(), range, UnitStepCost);
    for (short at : reachable) {
        const List<const VXUnit*>& occupants = map.GetUnitsInHex(at);
        // Only the unit that stands first in a hex is asked. An enemy behind a friend is not
        // noticed here, unlike in NearestEnemyByExactCost, which goes through all occupants.
        if (!occupants.IsEmpty() && (*occupants.begin())->IsEnemyOf(unit.GetSide())) return 1;
    }
    return 0;
}

int16_t NearestEnemyByExactCost(VXLogicalLandscape& map, const VXUnit& unit) {
    for (int32_t steps = 1; steps <= map.GetRegionCount(); ++steps) {
        List<short> ring;
        map.FindHexesAtExactCost(ring, unit.GetHex(), static_cast<int16_t>(steps), UnitStepCost);
        // The search lists the mover's own hex along with the ring. Left in, it would keep the
        // ring from becoming empty, and the loop would not notice that it is past the map's far
        // side.
        ring.RemoveAll(unit.GetHex());
        if (unit.GetSecondHex() != -1) ring.RemoveAll(unit.GetSecondHex());
        if (ring.IsEmpty()) return -1;
        for (short at : ring)
            for (const VXUnit* occupant : map.GetUnitsInHex(at))
                if (occupant->GetSide() != unit.GetSide()) return at;
    }
    return -1;
}

TEST(RingWalkTest, UnitQueriesAnswerAsTheSearchesTheyReplaced) {
    VXLogicalLandscape landscape;
    LoadSearchMap(landscape, fixtures::OpenGround(9, 7));
    std::vector<std::unique_ptr<StubCombat>> others;
    // Enemies at 604 and 206, and at 402 behind a friend, who stands first there.
    for (const auto& [number, side, hex] :
         {std::tuple{10, 1, 604}, {11, 1, 206}, {12, 0, 402}, {13, 1, 402}}) {
        UnitOptions options;
        options.number = static_cast<int16_t>(number);
        options.side = side;
        options.hex = static_cast<int16_t>(hex);
        options.landscape = &landscape;
        others.push_back(std::make_unique<StubCombat>(options));
        // The order of the entries decides who stands first: unit 12 goes into 402 before 13, so
        // the enemy there is hidden from the range query but not from the search for the nearest
        // one.
        landscape.AddUnitToHex(others.back().get(), options.hex);
    }
    const struct {
        int16_t twoHex;
        DIRECTION facing;
    } movers[] = {
        {0, DIRECTION_EAST}, {1, DIRECTION_NORTH_EAST}, {1, DIRECTION_SOUTH_EAST}, {1, DIRECTION_WEST}};
    for (int16_t index = 0; index < landscape.GetRegionCount(); ++index) {
        const int16_t start = landscape.IndexToHex(index);
        // Movers start from free hexes inside the map, so no other unit can stand first in the
        // start hex and be taken for the mover.
        if (landscape.IsHexOccupied(start) || !landscape.IsInsideMap(start)) continue;
        for (const auto& mover : movers) {
            UnitOptions options;
            options.number = 1;
            options.hex = start;
            options.facing = mover.facing;
            options.twoHex = mover.twoHex;
            options.landscape = &landscape;
            StubCombat unit(options);
            landscape.AddUnitToHex(&unit, start);
            // The ranges begin at -1 so that the query is also held to the search where there are
            // no points to spend.
            for (int16_t range = -1; range <= 8; ++range)
                ASSERT_EQ(unit.IsEnemyWithin(range), EnemyWithinByReachableHexes(landscape, unit, range))
                    << "from " << start << " facing " << mover.facing << ", two hexes " << mover.twoHex
                    << ", range " << range;
            ASSERT_EQ(unit.FindNearestEnemyHex(), NearestEnemyByExactCost(landscape, unit))
                << "from " << start << " facing " << mover.facing << ", two hexes " << mover.twoHex;
            landscape.RemoveUnitFromHex(&unit, start);
        }
    }
    // The units are declared after the landscape and so die before it; they are taken off the map
    // while they still exist.
    for (auto& other : others) landscape.RemoveUnitFromHex(other.get(), other->GetHex());
}

}  // namespace
