// Cohesion hits of a step by movement class: terrain and hexsides, elephants near cavalry, changes of
// elevation, the commentary sentences of each, and taking the hits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/model/MovementFixture.h"

namespace {

using MoveCohesion = movement::Battlefield;
using movement::Placement;
using Texts = std::vector<std::string>;

// Replaces the fixture's default number and start hex. The side shows up again in the commentary
// as the digit after \N, and a groupId of -1 leaves the unit without a group number.
Placement Named(int16_t number, int32_t side, int16_t hex, const std::string& name, int16_t groupId = -1) {
    Placement placement;
    placement.number = number;
    placement.side = side;
    placement.hex = hex;
    placement.name = name;
    placement.groupId = groupId;
    return placement;
}

// A step of `unit` from one hex to the next, the hits it costs and what the commentary says of them.
struct StepCohesionCase {
    const char* what;
    // Points to a unit owned by the fixture's list, so a case must not outlive the test body.
    Combat* unit;
    // The step is passed as arguments and the unit is not moved, which is why units placed in hex
    // 1 can be asked about steps anywhere on the map.
    int16_t from, to;
    uint16_t hits;
    Texts commentary;
};

TEST_F(MoveCohesion, TerrainAndHexsideHitsWithTheirSentence) {
    auto& foot = Place<HeavyInfantry>(Named(1, 0, 1, "Hastati"));
    auto& elephant = Place<Elephant>(Named(2, 1, 1, "Surus"));
    auto& chariot = Place<Chariot>(Named(3, 0, 1, "Scythed"));
    // Name and class abbreviation stand between the markup codes. The 0 is the unit's side; the
    // elephant of side 1 gets \N1 instead.
    const std::string hastati = "\\B\\N0Hastati (HI)\\n\\b";
    // Hits of several causes add up, and their phrases join in one sentence: woods 1 and minor
    // river 1 make 2. A step without hits expects no sentence at all, hence the empty lists.
    const StepCohesionCase cases[] = {
        {"woods across a minor river, in code order",
         &foot,
         405,
         504,
         2,
         {hastati + " moved in woods for 1 hit and across a minor river for 1 hit."}},
        {"a ditch into a berm from outside it",
         &foot,
         603,
         702,
         2,
         {hastati + " moved across a berm and ditch for 2 hits."}},
        {"a wall", &foot, 702, 802, 1, {hastati + " moved into some sort of terrain... for 1 hit."}},
        {"an elephant across a wall", &elephant, 702, 802, 0, {}},
        {"an elephant into marsh, priced on untested paths",
         &elephant,
         605,
         705,
         99,
         {"\\B\\N1Surus (EL)\\n\\b moved in marsh for 99 hits."}},
        {"a chariot into woods",
         &chariot,
         404,
         504,
         99,
         {"\\B\\N0Scythed (CH)\\n\\b moved in woods for 99 hits."}},
        {"open ground", &foot, 304, 404, 0, {}},
        {"elevation 1 to elevation 0 is no change", &foot, 503, 603, 0, {}},
    };
    for (const StepCohesionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first call, with announce 0, must price the step silently; the second must give the
        // same number and add the sentence. Asking therefore changes nothing that a later question
        // depends on.
        EXPECT_EQ(c.unit->GetMoveCohesionCost(c.from, c.to, 0), c.hits);
        EXPECT_TRUE(log.commentary.empty()) << "nothing is said without announce";
        EXPECT_EQ(c.unit->GetMoveCohesionCost(c.from, c.to, 1), c.hits);
        EXPECT_EQ(log.commentary, c.commentary);
        // The log gathers across calls, so without this the next case would fail its check for
        // silence.
        log.commentary.clear();
    }
}

TEST_F(MoveCohesion, ElevationHitsWithTheirSentence) {
    auto& foot = Place<HeavyInfantry>(Named(1, 0, 1, "Hastati"));
    auto& skirmisher = Place<Skirmisher>(Named(2, 0, 1, "Velites"));
    auto& cavalry = Place<LightCav>(Named(3, 0, 1, "Equites"));
    // Several cases walk one hexside both ways: 603 to 703 climbs two levels and the way back
    // drops two, while 703 to 604 climbs one. Foot pays 1 for one level down and 2 for two,
    // whereas skirmishers and cavalry go down one level free. The wording follows the numbers,
    // with "hit" and "level" in the singular for 1.
    const StepCohesionCase cases[] = {
        {"skirmisher up 2",
         &skirmisher,
         603,
         703,
         2,
         {"\\B\\N0Velites (SK)\\n\\b takes 2 cohesion hits for moving up 2 levels."}},
        {"skirmisher down 1", &skirmisher, 604, 703, 0, {}},
        {"skirmisher up 3",
         &skirmisher,
         503,
         604,
         1,
         {"\\B\\N0Velites (SK)\\n\\b takes 1 cohesion hit for moving up 3 levels."}},
        {"foot down 1",
         &foot,
         604,
         703,
         1,
         {"\\B\\N0Hastati (HI)\\n\\b takes 1 cohesion hit for moving down 1 level."}},
        {"foot down 2",
         &foot,
         703,
         603,
         2,
         {"\\B\\N0Hastati (HI)\\n\\b takes 2 cohesion hits for moving down 2 levels."}},
        {"cavalry down 1", &cavalry, 604, 703, 0, {}},
        {"cavalry up 1",
         &cavalry,
         703,
         604,
         1,
         {"\\B\\N0Equites (LC)\\n\\b takes 1 cohesion hit for moving up 1 level."}},
    };
    for (const StepCohesionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.unit->GetMoveCohesionCost(c.from, c.to, 1), c.hits);
        EXPECT_EQ(log.commentary, c.commentary);
        log.commentary.clear();
    }
}

TEST_F(MoveCohesion, CavalryNextToElephantsTakesTwoHitsOnce) {
    auto& cavalry = Place<LightCav>(Named(1, 0, 405, "Equites", 4));
    // Two elephants beside 505, one of them of the cavalry's own group.
    Place<Elephant>(Named(8, 1, 506, "Surus"));
    // Both elephants adjoin 505, yet the cost stays at 2 rather than 4: being next to elephants is
    // charged once per step, however many there are.
    Place<Elephant>(Named(9, 0, 605, "Ajax", 4));
    EXPECT_EQ(cavalry.GetMoveCohesionCost(405, 505, 1), 2);
    EXPECT_EQ(log.commentary, Texts{"\\B\\N0Equites (LC)\\n\\b moved next to an elephant for 2 hits."});
    log.commentary.clear();

    auto& foot = Place<HeavyInfantry>(Named(2, 0, 405, "Hastati"));
    EXPECT_EQ(foot.GetMoveCohesionCost(405, 505, 1), 0) << "only cavalry minds elephants";

    // While the group moves as one, its own elephant does not count; the other one still does.
    doubles::UnitOptions options;
    options.number = 7;
    options.landscape = &map;
    doubles::FakeLeader leader(options);
    Group group(4, "Fourth");
    // The group must know its leader, since the leader's groupMoving flag decides whether the
    // group's own elephant is ignored.
    group.SetLeader(&leader);
    cavalry.SetGroup(&group);
    leader.groupMoving = 1;
    EXPECT_EQ(cavalry.GetMoveCohesionCost(405, 505, 0), 2);
    // units[1] is Surus, the second unit placed. With it gone only Ajax of group 4 is left beside
    // 505, so the cost is 0 while the group moves and 2 again once the flag is cleared.
    map.RemoveUnitFromHex(units[1].get(), 506);
    EXPECT_EQ(cavalry.GetMoveCohesionCost(405, 505, 0), 0);
    leader.groupMoving = 0;
    EXPECT_EQ(cavalry.GetMoveCohesionCost(405, 505, 0), 2);
    // The group is a local that ends with this test body, while the cavalry lives on until
    // TearDown; the link is cut so that it does not point to a destroyed group.
    cavalry.SetGroup(nullptr);
}

TEST_F(MoveCohesion, ApplyingTheHitsAnnouncesAndTakesThem) {
    auto& foot = Place<HeavyInfantry>(Named(1, 0, 304, "Hastati"));
    // The return value tells whether the unit routs, not how many hits it took: this step costs
    // nothing, and the next one returns 0 as well although it costs 2.
    EXPECT_EQ(foot.ApplyMoveCohesionCost(304, 404), 0);
    EXPECT_TRUE(log.commentary.empty());
    EXPECT_EQ(foot.ApplyMoveCohesionCost(405, 504), 0) << "2 hits of a troop quality of 6 do not rout";
    EXPECT_EQ(log.commentary.size(), 1u);

    auto& chariot = Place<Chariot>(Named(2, 0, 304, "Scythed"));
    // A step priced at 99 can still be applied. The rout is returned and also left pending on the
    // unit.
    EXPECT_EQ(chariot.ApplyMoveCohesionCost(404, 504), 1) << "99 hits rout it";
    EXPECT_EQ(chariot.IsRoutPending(), 1);
}

}  // namespace
