// The game's landscapes: the zoom variants, the battles' table, arrows, debris, scars and towers, the saved
// landscape block written by both views and read back onto all six landscapes (a damaged one refused), and
// the routes along which figures leave the map.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/landscape/display/LandscapeTile.h"
#include "framework/landscape/display/LandscapeViewMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/ModelMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXSprite.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/random.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/LandscapeArt.h"

namespace {

using fixtures::Terrain;

// The map of default terrain that Make uses when a test passes none.
Terrain Plain(int, int) {
    return Terrain{};
}

// Each Make call adds one bus, one recorder, one landscape and one sender, so the same index in
// the four vectors belongs to one landscape and back() is the latest. The recorders share one
// trace, which lets a test see what several landscapes announced together.
class VXLandscapeTest : public ::testing::Test {
  protected:
    // The body runs after the members are built, so the art is written when the application
    // already stands on the folder, and before a test body can make a landscape.
    VXLandscapeTest() { fixtures::WriteLandscapeArt(folder); }
    // Landscapes and senders leave their buses here, while the buses still exist; the members are
    // destroyed only after this body.
    ~VXLandscapeTest() override {
        for (auto& landscape : landscapes) landscape->DetachFromBus();
        for (auto& sender : senders) sender->DetachFromBus();
    }

    // A landscape of those flags on a bus of its own, with the map of `columns` x `rows` announced.
    VXLandscape& Make(int16_t flags, int16_t scenario = 5, int16_t columns = 6, int16_t rows = 5,
                      const std::function<Terrain(int, int)>& at = Plain) {
        // Everything is held by pointer, so the references that earlier calls returned stay valid
        // when the vectors grow. Tests depend on this when they keep a normal and a reversed
        // landscape side by side.
        buses.push_back(std::make_unique<Bus>("layer"));
        landscapes.push_back(VXLandscape::Create(flags));
        senders.push_back(std::make_unique<fixtures::Sender>());
        Bus& bus = *buses.back();
        // The recorder goes on the bus before the landscape and listens for tower messages alone,
        // so towers announced while the map loads are caught and the rest of the loading leaves
        // the trace empty.
        towers.push_back(
            std::make_unique<fixtures::Recorder>("map", &trace, std::vector<int32_t>{msg::TowerRegion.Id()}));
        towers.back()->AttachToBus(&bus);
        landscapes.back()->AttachToBus(&bus);
        senders.back()->AttachToBus(&bus);
        // The landscape is on the bus by now and takes its map from these three posts in order:
        // the size first (6 x 5 gives a count of 30), then the regions, then the end.
        senders.back()->Post(
            msg::BeginLandscape,
            LandscapeDefinition{scenario, columns, rows, static_cast<int16_t>(columns * rows), 0});
        senders.back()->Post(msg::CreateRegion, fixtures::MapOf(columns, rows, at));
        senders.back()->Post(msg::EndLandscape);
        return *landscapes.back();
    }
    // A file that cannot be opened reads as an empty string.
    static std::string FileBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Each call replaces the same game.sav, so a save made earlier in a test is gone after the
    // next call. The stream is a temporary that closes at the end of its statement, so the bytes
    // are in the file before the path is returned.
    std::string WriteSave(const std::string& bytes) {
        const std::string path = folder + "game.sav";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    // A hex whose block the view leaves out counts as unscarred instead of being dereferenced. The
    // scar is looked for as item 30 of layer 2.
    static bool Scarred(VXLandscape& landscape, int16_t hex) {
        const PhysicalBlock* block = landscape.BlockAt(landscape.RegionToBlock(hex));
        return block != nullptr && block->IsItemVisible(2, 30) == 1;
    }

    // Declared before the application because that is built from it; members are initialised in
    // the order of declaration.
    const std::string folder = fixtures::TestFolder("vx-vxland");
    fixtures::AppFixture fixture{folder};
    fixtures::Trace trace;
    // Declared ahead of the recorders, landscapes and senders, so the buses are destroyed after
    // them.
    std::vector<std::unique_ptr<Bus>> buses;
    std::vector<std::unique_ptr<fixtures::Recorder>> towers;
    std::vector<std::unique_ptr<VXLandscape>> landscapes;
    std::vector<std::unique_ptr<fixtures::Sender>> senders;
};

TEST_F(VXLandscapeTest, EachZoomHasItsNameSizesAndArt) {
    struct Case {
        int16_t flags;
        std::string name;
        Dim block;
        int16_t step;
        int16_t viewFlags;
    };
    // Flags 3 sets both zoom bits: the smallest zoom wins and the view flags read back as 2. Flags
    // 5 and 6 take name and sizes from their zoom, like 1 and 2, and keep the 4 in their view
    // flags.
    for (const Case& c :
         {Case{0, "VXLandscapeNormal", Dim(130, 76), 12, 0}, Case{1, "VXLandscapeZO", Dim(66, 38), 6, 1},
          Case{2, "VXLandscapeZO2", Dim(34, 19), 3, 2}, Case{3, "VXLandscapeZO2", Dim(34, 19), 3, 2},
          Case{5, "VXLandscapeZO", Dim(66, 38), 6, 5}, Case{6, "VXLandscapeZO2", Dim(34, 19), 3, 6}}) {
        const std::unique_ptr<VXLandscape> landscape = VXLandscape::Create(c.flags);
        EXPECT_EQ(landscape->Name(), c.name) << c.flags;
        EXPECT_EQ(landscape->GetBlockSize(), c.block) << c.flags;
        EXPECT_EQ(landscape->GetElevationStep(), c.step) << c.flags;
        EXPECT_EQ(landscape->GetViewFlags(), c.viewFlags) << c.flags;
    }
    EXPECT_EQ(VXLandscape::Create(4)->GetCellSize(), Dim(65, 24));
    EXPECT_EQ(VXLandscape::Create(0)->VariantStart(15), 30);
    EXPECT_EQ(VXLandscape::ArtOf(2).baseGroupOffset, 4);
    EXPECT_TRUE(VXLandscape::ArtOf(12).towers.empty());
    // The offset of 4 that the battles' table gives battle 2 has to reach the lookup in the image
    // set as well: its base group lies four groups after "River".
    VXLandscape& battle2 = Make(0, 2);
    Tessel<Bitmap> blocks("Landscape Blocks");
    EXPECT_EQ(battle2.GetBaseGroup(blocks), blocks.FindGroup("River") + 4);
}

TEST_F(VXLandscapeTest, TowersReachTheMapOnceFromTheTwoViews) {
    VXLandscape& normal = Make(kViewQuarter, 1);
    VXLandscape& reversed = Make(kViewQuarter | kViewReversed, 1);
    // The two landscapes sit on separate buses, but their recorders write to one trace. Two
    // entries for the two towers therefore mean that just one of the views announced them; four
    // would mean that both did.
    EXPECT_EQ(trace, (fixtures::Trace{"map " + std::to_string(msg::TowerRegion.Id()) + "/3=102",
                                      "map " + std::to_string(msg::TowerRegion.Id()) + "/3=302"}));
    // Although the towers are announced once, both views must know the tower hexes and own a
    // sprite for each.
    for (VXLandscape* landscape : {&normal, &reversed}) {
        EXPECT_EQ(landscape->IsTowerRegion(302), 1);
        EXPECT_EQ(landscape->IsTowerRegion(303), 0);
        int placed = 0;
        for (Sprite* sprite : landscape->OwnedSprites()) {
            auto* tower = dynamic_cast<VXSprite*>(sprite);
            // A match at position 0 means the frame's group name begins with "Tower", whatever
            // follows.
            if (tower != nullptr && tower->GetFrame().name.rfind("Tower", 0) == 0) ++placed;
        }
        EXPECT_EQ(placed, 2);
    }
}

TEST_F(VXLandscapeTest, ATowerCoversWhatStandsBehindItsFootAndWhatStandsInFrontCoversIt) {
    // A tower's round foot has its middle 6 rows below the hex's centre: a rider standing between the two
    // is behind the tower, in either view.
    struct Case {
        Point3D rider;
        bool riderInFront;
    };
    // Only y decides here. The foot lies at 6, so riders at -1, 3 and 5 are behind and those at 9
    // and 24 in front, while x changes sides to show that it has no say. The riders at 3 and 5 are
    // the telling ones: below the hex's centre, yet still behind.
    const Case cases[] = {{{0, -1, 0}, false},
                          {{-12, 3, 0}, false},
                          {{14, 5, 0}, false},
                          {{12, 9, 0}, true},
                          {{-20, 24, 0}, true}};
    // The cast is needed because | on two int16_t values gives an int, and a braced list in a
    // range-for must have one type.
    for (const int16_t view : {kViewQuarter, static_cast<int16_t>(kViewQuarter | kViewReversed)}) {
        VXLandscape& landscape = Make(view, 1);
        VXSprite* tower = nullptr;
        // The map has two towers, at 102 and 302; the hex picks the one the riders are placed in.
        for (Sprite* sprite : landscape.OwnedSprites())
            if (sprite->GetRegion() == 302) tower = dynamic_cast<VXSprite*>(sprite);
        ASSERT_NE(tower, nullptr);
        for (const Case& c : cases) {
            // The rider borrows the tower's frame and image sets, so both show the same picture
            // and the outcome rests on position and foot alone. It is never added to the
            // landscape.
            VXSprite rider(302, c.rider, tower->GetFrame(), -1, nullptr, 1, tower->GetImageSet(0),
                           tower->GetImageSet(1), tower->GetImageSet(2), tower->IsReversed());
            rider.SetFoot(Point());  // his feet where he stands, whatever picture he shows
            EXPECT_EQ(rider.IsInFrontOf(*tower), c.riderInFront)
                << view << ": " << c.rider.x << "," << c.rider.y;
            // The mirrored question must give the opposite answer: neither a tie nor both in front
            // is accepted.
            EXPECT_EQ(tower->IsInFrontOf(rider), !c.riderInFront)
                << view << ": " << c.rider.x << "," << c.rider.y;
        }
    }
}

TEST_F(VXLandscapeTest, ATreeCoversWhatStandsBehindItsTrunkAndWhatStandsInFrontCoversIt) {
    // A tree's trunk stands (16, 16) from the point it is scattered from.
    for (const int16_t view : {kViewQuarter, static_cast<int16_t>(kViewQuarter | kViewReversed)}) {
        VXLandscape& landscape = Make(view, 5, 6, 5, [](int, int) {
            Terrain woods;
            // Code 1 on each hex of the map is what brings the "Trees" sprites this test looks
            // for.
            woods.codes = {1};
            return woods;
        });
        int trees = 0;
        for (Sprite* sprite : landscape.OwnedSprites()) {
            const auto* tree = dynamic_cast<VXSprite*>(sprite);
            if (tree == nullptr || tree->GetFrame().name != "Trees") continue;
            ++trees;
            // The place is read at zoom 0 although the view is a quarter one, because a sprite's
            // offset is given in the measure of the normal size.
            const Point at = tree->GetZoomPosition(0);
            // Eight rows to either side of the trunk's 16: the rider at 8 is behind the tree and
            // the one at 24 in front. The value 16 itself, where both expectations would be false,
            // is not tried.
            for (const int16_t dy : {8, 24}) {
                VXSprite rider(tree->GetRegion(),
                               Point3D(static_cast<int16_t>(at.x + 16), static_cast<int16_t>(at.y + dy), 0),
                               tree->GetFrame(), -1, nullptr, 1, tree->GetImageSet(0), tree->GetImageSet(1),
                               tree->GetImageSet(2), tree->IsReversed());
                rider.SetFoot(Point());
                EXPECT_EQ(rider.IsInFrontOf(*tree), dy > 16) << view << " " << dy;
                EXPECT_EQ(tree->IsInFrontOf(rider), dy < 16) << view << " " << dy;
            }
        }
        // Without this count the test would pass on a landscape that has no trees at all.
        EXPECT_GT(trees, 0) << view;
    }
}

TEST_F(VXLandscapeTest, ArrowsAreKeptOnceAndRemovedOnce) {
    VXLandscape& landscape = Make(0);
    const BattleArrowStruct arrow(101, 102, DIRECTION_SOUTH_EAST);
    landscape.AddBattleArrow(arrow);
    // An arrow is known by its two hexes. The same pair with another direction is dropped and the
    // first arrow stays, which the frame checked below confirms.
    landscape.AddBattleArrow(BattleArrowStruct(101, 102, DIRECTION_NORTH));
    ASSERT_EQ(landscape.BattleArrows().Count(), 1);
    auto* sprite = dynamic_cast<VXSprite*>(landscape.BattleArrows().begin().operator*().arrow);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrame(), FrameInfo("Arrows", 5));  // south-east turned two points: west, frame 6 - 1
    // A second, different arrow must survive while the first is removed twice; a repeated removal
    // that took any arrow at hand would leave the count at 0.
    landscape.AddBattleArrow(BattleArrowStruct(201, 202, DIRECTION_NORTH));
    landscape.RemoveBattleArrow(arrow);
    landscape.RemoveBattleArrow(arrow);
    EXPECT_EQ(landscape.BattleArrows().Count(), 1);
    // The sprite leaves with its arrow, so one owned sprite remains for the one arrow left.
    EXPECT_EQ(landscape.OwnedSprites().Count(), 1);
    landscape.RemoveAllBattleArrows();
    EXPECT_TRUE(landscape.OwnedSprites().IsEmpty());
}

TEST_F(VXLandscapeTest, DebrisFallsByMissileTypeWithItsOffsetFromTheDice) {
    VXLandscape& landscape = Make(0, 5, 6, 5, [](int b, int a) {
        Terrain terrain;
        // In the normal view the position along a block row runs against the hex's row number:
        // with 5 rows, a = 4 is row 0, and b = 0 is column 0, which makes hex 0.
        terrain.elevation = (b == 0 && a == 4) ? 0 : 1;  // hex 0 is water
        return terrain;
    });
    struct Case {
        int missile;
        int firer;
        std::string group;  // "" for none
        Point offset;
    };
    // Seed 467 draws 5 (mod 13), 7 (mod 9 and mod 12), 2 (mod 3): x -(26 + 5), y -(19 + 7) for arrows or
    // -(25 + 7) for javelins, frame 2.
    const std::vector<Case> cases = {
        {1, 0, "Arrow", Point(-31, -26)},
        {3, 0, "Stone", Point(-31, -26)},
        {4, 6, "Light Javelin", Point(-31, -32)},
        {4, 16, "Pilum Javelin", Point(-31, -32)},
        {4, 2, "Javelin", Point(-31, -32)},
        {7, 0, "Mounted Javelin", Point(-31, -32)},
        {9, 0, "Axe", Point(-31, -32)},
        {8, 0, "", Point()},
        {0, 0, "", Point()},
    };
    for (const Case& c : cases) {
        // Seeding anew for each case gives all of them the same draws; otherwise a case would go
        // on from where the one before stopped and the offsets would depend on the order of the
        // table.
        platform::ShownDice::Seed(467);
        // Debris of earlier cases stays on the landscape, so a case is judged by the change in the
        // count.
        const int before = landscape.OwnedSprites().Count();
        landscape.AddMissileDebris(MissileDebrisStruct(101, static_cast<MISSILETYPE>(c.missile), 3,
                                                       static_cast<COMBATTYPE>(c.firer)));
        if (c.group.empty()) {
            EXPECT_EQ(landscape.OwnedSprites().Count(), before) << c.missile;
            continue;
        }
        ASSERT_EQ(landscape.OwnedSprites().Count(), before + 1) << c.missile;
        // New debris is appended, so the last owned sprite is the one this case dropped.
        auto* sprite = dynamic_cast<VXSprite*>(fixtures::Values(landscape.OwnedSprites()).back());
        EXPECT_EQ(sprite->GetFrame(), FrameInfo(c.group, 2)) << c.group;
        EXPECT_EQ(sprite->GetZoomPosition(0), c.offset) << c.group;
        EXPECT_TRUE(landscape.RemovableSprites().Contains(sprite));
    }
    const int before = landscape.OwnedSprites().Count();
    // The same missile 1 that left an arrow on hex 101 leaves nothing on hex 0, which is water.
    landscape.AddMissileDebris(MissileDebrisStruct(0, static_cast<MISSILETYPE>(1), 3, COMBAT_NONE));
    EXPECT_EQ(landscape.OwnedSprites().Count(), before);
}

TEST_F(VXLandscapeTest, TheSavedBlockHoldsOneScarListAndTwoViewSectionsAndReloadsOntoSixLandscapes) {
    VXLandscape& normal = Make(0);
    VXLandscape& reversed = Make(kViewReversed);
    // Scars are given to the normal view alone and one arrow to each view, so the bytes show what
    // is stored once for both and what is stored per view.
    normal.AddBattleScars(fixtures::ListOf<short>({203, 401}));
    normal.AddBattleArrow(BattleArrowStruct(101, 102, DIRECTION_SOUTH_EAST));
    reversed.AddBattleArrow(BattleArrowStruct(201, 202, DIRECTION_SOUTH_WEST));
    // Four longs and "tail" make 20 bytes. The block goes after them, and word 0 of the file then
    // holds its place, 20.
    const std::string path =
        WriteSave(fixtures::FieldBytes().Long(0).Long(0).Long(0).Long(0).Raw("tail").Bytes());
    EXPECT_EQ(normal.SaveGame(path), 1);
    EXPECT_EQ(reversed.SaveGame(path), 1);
    // The block's first two longs are places counted from the start of the file. From 20, the two
    // longs take 8 bytes, the scar count 2 and the two scars 4, so the normal view's section
    // begins at 34. That section takes 2 for the arrow count, 4 for the two hexes, 4 for the
    // direction and 2 for the sprite count, so the reversed view's begins at 46. The scars stand
    // in the reverse of the order they were given in.
    const std::string expected = fixtures::FieldBytes()
                                     .Long(20)
                                     .Long(0)
                                     .Long(0)
                                     .Long(0)
                                     .Raw("tail")
                                     .Long(34)
                                     .Long(46)
                                     .Short(2)
                                     .Shorts({401, 203})
                                     .Short(1)
                                     .Shorts({101, 102})
                                     .Long(4)
                                     .Short(0)
                                     .Short(1)
                                     .Shorts({201, 202})
                                     .Long(6)
                                     .Short(0)
                                     .Bytes();
    EXPECT_EQ(FileBytes(path), expected);

    std::vector<VXLandscape*> six;
    // Index 0 is the normal view at full size and index 3 the reversed one; the others are their
    // half and quarter sizes.
    for (const int16_t flags : {0, 1, 2, 4, 5, 6}) six.push_back(&Make(flags));
    for (VXLandscape* landscape : six) {
        EXPECT_EQ(landscape->LoadGame(path), 1) << landscape->GetViewFlags();
        // Both views show the scars on the hexes that were scarred.
        EXPECT_TRUE(Scarred(*landscape, 203)) << landscape->GetViewFlags();
        EXPECT_TRUE(Scarred(*landscape, 401)) << landscape->GetViewFlags();
        // An unscarred hex beside a scarred one shows that the load did not simply scar the whole
        // map.
        EXPECT_FALSE(Scarred(*landscape, 204)) << landscape->GetViewFlags();
    }
    EXPECT_EQ(fixtures::Values(six[0]->BattleArrows()),
              (std::vector<BattleArrowStruct>{{101, 102, DIRECTION_SOUTH_EAST}}));
    EXPECT_EQ(fixtures::Values(six[3]->BattleArrows()),
              (std::vector<BattleArrowStruct>{{201, 202, DIRECTION_SOUTH_WEST}}));
    // Each view's arrows come back on its full-size landscape alone, while the scars above came
    // back on all six.
    for (const size_t k : {1u, 2u, 4u, 5u}) EXPECT_TRUE(six[k]->BattleArrows().IsEmpty()) << k;
}

// Both kinds of removable sprite, the missiles' debris and the fallen figures laid on the ground, come back
// removable from a saved game, so that clearing the dead after a load clears them all.
TEST_F(VXLandscapeTest, DebrisAndFallenFiguresSavedWithTheBattleAreClearedOffTheMapAfterALoad) {
    VXLandscape& normal = Make(0);
    // The seed makes the debris frame 2, which the expected list at the end counts on.
    platform::ShownDice::Seed(467);
    normal.AddMissileDebris(MissileDebrisStruct(101, static_cast<MISSILETYPE>(1), 3, COMBAT_NONE));
    const Sprite* debris = fixtures::Values(normal.RemovableSprites()).front();
    std::vector<Tessel<Bitmap>*> sets;
    // The figure below borrows the debris's three image sets, one per zoom, which are known to
    // hold the group "Arrow" it is to show.
    for (int16_t z = 0; z < 3; ++z) sets.push_back(dynamic_cast<const VXSprite*>(debris)->GetImageSet(z));
    // The new sprite is handed over to the landscape; the test does not delete it.
    normal.AddDeadSprite(new VXSprite(102, Point3D(3, 4, 0), FrameInfo("Arrow", 1), -1, nullptr, 1, sets[0],
                                      sets[1], sets[2], 0));
    ASSERT_EQ(normal.RemovableSprites().Count(), 2);
    const std::string path = WriteSave(fixtures::FieldBytes().Long(0).Long(0).Long(0).Long(0).Bytes());
    ASSERT_EQ(normal.SaveGame(path), 1);
    VXLandscape& loaded = Make(0);
    ASSERT_EQ(loaded.LoadGame(path), 1);
    std::vector<std::string> removable;
    for (const Sprite* sprite : loaded.RemovableSprites())
        removable.push_back(std::to_string(sprite->GetRegion()) + " " +
                            dynamic_cast<const VXSprite*>(sprite)->GetFrame().name + " " +
                            std::to_string(dynamic_cast<const VXSprite*>(sprite)->GetFrame().frame));
    // Hex, group and frame, in the order the two were added. The debris and the figure come back
    // on the same list.
    EXPECT_EQ(removable, (std::vector<std::string>{"101 Arrow 2", "102 Arrow 1"}));
}

// Each of the landscape's free sprites as the saved game keeps it: its hex, frame and place at every zoom.
std::vector<std::string> Debris(const VXLandscape& landscape) {
    // The landscape's own order is kept, so comparing two of these lists also compares the order
    // of the sprites. A line begins like "101 Arrow 2 -31,-26", followed by the places at the
    // other two zooms.
    std::vector<std::string> seen;
    for (Sprite* sprite : landscape.OwnedSprites()) {
        const auto* game = dynamic_cast<const VXSprite*>(sprite);
        // Owned sprites that are not of the game's own class are passed over.
        if (game == nullptr) continue;
        std::string line = std::to_string(game->GetRegion()) + " " + game->GetFrame().name + " " +
                           std::to_string(game->GetFrame().frame);
        for (int16_t z = 0; z < 3; ++z)
            line += " " + std::to_string(game->GetZoomPosition(z).x) + "," +
                    std::to_string(game->GetZoomPosition(z).y);
        seen.push_back(line);
    }
    return seen;
}

TEST_F(VXLandscapeTest, ALateBattlesDebrisIsSavedWholeAndReadBackWhateverFollowsTheBlock) {
    VXLandscape& normal = Make(0);
    VXLandscape& reversed = Make(kViewReversed);
    // Far more debris on both views than a frame or record of the bus may hold, on hexes where units stand
    // (the half hexes at the foot of the odd columns are no targets).
    for (int k = 0; k < 1200; ++k)
        for (VXLandscape* view : {&normal, &reversed})
            view->AddMissileDebris(MissileDebrisStruct(static_cast<int16_t>(100 + 100 * (k % 5) + k % 4),
                                                       static_cast<MISSILETYPE>(1 + k % 7), 3,
                                                       static_cast<COMBATTYPE>(k % 17)));
    // Guards the premise: a missile that leaves nothing would quietly shrink the test. The hexes
    // cover columns 1 to 5 and rows 0 to 3, as k = 19 gives 100 + 400 + 3 = 503, which keeps clear
    // of row 4. The dice need no seed, since the result is compared with the landscapes that were
    // saved and not with fixed numbers.
    ASSERT_GT(normal.OwnedSprites().Count(), 1000);
    const std::string path = WriteSave(fixtures::FieldBytes().Long(0).Long(0).Long(0).Long(0).Bytes());
    ASSERT_EQ(normal.SaveGame(path), 1);
    ASSERT_EQ(reversed.SaveGame(path), 1);
    // The other owners' blocks follow the landscape's.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(300000, '\x5a');

    VXLandscape& normalRead = Make(0);
    VXLandscape& reversedRead = Make(kViewReversed);
    EXPECT_EQ(normalRead.LoadGame(path), 1);
    EXPECT_EQ(reversedRead.LoadGame(path), 1);
    // Every sprite must return with its hex, frame, three places and rank in the list, each view
    // from its own section.
    EXPECT_EQ(Debris(normalRead), Debris(normal));
    EXPECT_EQ(Debris(reversedRead), Debris(reversed));
}

// The shell alone tells the player about a saved game that fails: a landscape that cannot write or read its
// block says so on the bus and shows nothing.
TEST_F(VXLandscapeTest, ABlockNotWrittenOrRefusedIsSaidToTheShell) {
    Make(0);
    fixtures::Sender& sender = *senders.back();
    fixtures::Recorder failures("shell", &trace, {msg::SaveBlockFailed.Id()});
    failures.AttachToBus(buses.back().get());
    // Drops whatever loading the map may have recorded, as the trace is shared with the tower
    // recorder; from here its size counts failures.
    trace.clear();
    // The folder "absent" is never made, so the file cannot be opened for writing. The query
    // answers 0 and one failure is announced.
    EXPECT_EQ(sender.Query(msg::SaveGame, folder + "absent/game.sav"), std::optional<short>(0));
    EXPECT_EQ(trace.size(), 1u);
    // Word 0 points to 400 in a file of 8 bytes: the load answers 0 and a second failure is
    // announced.
    EXPECT_EQ(sender.Query(msg::LoadGame, WriteSave(fixtures::FieldBytes().Long(400).Long(0).Bytes())),
              std::optional<short>(0));
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_EQ(sender.Query(msg::LoadGame, WriteSave(fixtures::FieldBytes().Long(0).Long(0).Bytes())),
              std::optional<short>(1));
    EXPECT_EQ(trace.size(), 2u) << "a game saved without landscapes is no failure";
    // The failures went out on the bus and opened no message box of their own.
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    // The recorder is local to the test while the bus belongs to the fixture, so it has to leave
    // before it goes out of scope.
    failures.DetachFromBus();
}

TEST_F(VXLandscapeTest, ADamagedBlockIsRefusedWhole) {
    VXLandscape& landscape = Make(0);
    // Puts a head of two longs before the block, so the block starts at 8. Its two section places
    // fill 8 to 15, the scar count 16 and 17, and one scar 18 and 19; this is why the cases with
    // one scar give their section as 20.
    const auto file = [](fixtures::FieldBytes block) {
        return fixtures::FieldBytes().Long(8).Long(0).Append(block).Bytes();
    };
    struct Case {
        std::string name;
        std::string bytes;
    };
    // The damage moves step by step deeper into the block, so each check of the reader is met with
    // all that precedes it in order. The cut head is 12 bytes long and ends after the first of the
    // two section places. In the half hex case, 104 is row 4 of column 1, and on a map of 5 rows
    // an odd column has whole hexes in rows 0 to 3 only.
    const std::vector<Case> cases = {
        {"word 0 past the end", fixtures::FieldBytes().Long(400).Long(0).Bytes()},
        {"cut in the head", fixtures::FieldBytes().Long(8).Long(0).Long(0).Bytes()},
        {"a negative scar count", file(fixtures::FieldBytes().Long(0).Long(0).Short(-1))},
        {"more scars than bytes", file(fixtures::FieldBytes().Long(0).Long(0).Short(5).Short(101))},
        {"a scar off the map", file(fixtures::FieldBytes().Long(0).Long(0).Short(1).Short(9999))},
        {"a section past the end", file(fixtures::FieldBytes().Long(900).Long(0).Short(1).Short(101))},
        {"more arrows than bytes",
         file(fixtures::FieldBytes().Long(20).Long(0).Short(1).Short(101).Short(3).Short(101))},
        {"an arrow off the map", file(fixtures::FieldBytes()
                                          .Long(20)
                                          .Long(0)
                                          .Short(1)
                                          .Short(101)
                                          .Short(1)
                                          .Shorts({101, 9999})
                                          .Long(3)
                                          .Short(0))},
        {"an arrow out of the half hex at the foot of an odd column", file(fixtures::FieldBytes()
                                                                               .Long(20)
                                                                               .Long(0)
                                                                               .Short(1)
                                                                               .Short(101)
                                                                               .Short(1)
                                                                               .Shorts({104, 103})
                                                                               .Long(8)
                                                                               .Short(0))},
        {"a sprite that is not there",
         file(fixtures::FieldBytes().Long(20).Long(0).Short(1).Short(101).Short(0).Short(1))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(landscape.LoadGame(WriteSave(c.bytes)), 0) << c.name;
        // In the later cases scar 101 is valid and stands before the damage. It must not appear,
        // so nothing may be put on the map until the whole block has been checked. One landscape
        // serves all cases, so anything left behind by one would also show in the next.
        EXPECT_TRUE(landscape.ScarredBlocks().IsEmpty()) << c.name;
        EXPECT_TRUE(landscape.BattleArrows().IsEmpty()) << c.name;
        EXPECT_TRUE(landscape.OwnedSprites().IsEmpty()) << c.name;
    }
    // Word 0 at 0: the game was saved without a landscape block.
    EXPECT_EQ(landscape.LoadGame(WriteSave(fixtures::FieldBytes().Long(0).Long(0).Bytes())), 1);
}

// The half hex at the foot of an odd column holds nothing of a battle: a figure laid there in a saved block
// is damage, refused whole. The foot of an even column, which the reversed view leaves out at its left edge,
// is a hex of the battle: its scar and its arrow load on both views.
TEST_F(VXLandscapeTest, ASavedBlockRefusesTheHalfHexButKeepsTheHexesTheReversedViewLeavesOut) {
    VXLandscape& hostile = Make(0);
    // Gives the block one good sprite, and its image sets serve the figure added below.
    hostile.AddMissileDebris(MissileDebrisStruct(101, static_cast<MISSILETYPE>(1), 3, COMBAT_NONE));
    ASSERT_EQ(hostile.OwnedSprites().Count(), 1);
    const auto* debris = dynamic_cast<const VXSprite*>(fixtures::Values(hostile.OwnedSprites()).front());
    // Hex 304 is row 4 of column 3, the half hex at the foot of an odd column. Saving accepts it;
    // the refusal belongs to loading.
    hostile.AddDeadSprite(new VXSprite(304, Point3D(0, 0, 0), FrameInfo("Arrow", 1), -1, nullptr, 1,
                                       debris->GetImageSet(0), debris->GetImageSet(1), debris->GetImageSet(2),
                                       0));
    const std::string damaged = WriteSave(fixtures::FieldBytes().Long(0).Long(0).Bytes());
    ASSERT_EQ(hostile.SaveGame(damaged), 1);
    VXLandscape& refusing = Make(0);
    EXPECT_EQ(refusing.LoadGame(damaged), 0);
    // The good debris on 101 is held back together with the bad figure.
    EXPECT_TRUE(refusing.OwnedSprites().IsEmpty());
    EXPECT_TRUE(refusing.RemovableSprites().IsEmpty());

    VXLandscape& normal = Make(0);
    VXLandscape& reversed = Make(kViewReversed);
    // Checks the premise: if the reversed view had a block for 204, the loads below would prove
    // nothing about hexes without one.
    ASSERT_EQ(reversed.BlockAt(reversed.RegionToBlock(204)), nullptr) << "left out of the reversed view";
    normal.AddBattleScars(fixtures::ListOf<short>({204, 203}));
    reversed.AddBattleArrow(BattleArrowStruct(204, 203, DIRECTION_NORTH_EAST));
    // This writes over the damaged file, which has the same path.
    const std::string path = WriteSave(fixtures::FieldBytes().Long(0).Long(0).Bytes());
    ASSERT_EQ(normal.SaveGame(path), 1);
    ASSERT_EQ(reversed.SaveGame(path), 1);
    VXLandscape& normalRead = Make(0);
    VXLandscape& reversedRead = Make(kViewReversed);
    EXPECT_EQ(normalRead.LoadGame(path), 1);
    EXPECT_EQ(reversedRead.LoadGame(path), 1);
    // Hex 204 is checked on the normal view, which has its block; on the reversed one Scarred
    // would answer false for want of a block, so 203 stands in there.
    EXPECT_TRUE(Scarred(normalRead, 204));
    EXPECT_TRUE(Scarred(reversedRead, 203));
    EXPECT_EQ(fixtures::Values(reversedRead.BattleArrows()),
              (std::vector<BattleArrowStruct>{{204, 203, DIRECTION_NORTH_EAST}}));
}

// Along a column the hexes of the battle lie one block apart on the screen, eastwards row by row in the
// reversed view and westwards in the normal one, each zoom at its own step: the foot of an even column, whose
// block the reversed view leaves out, included (it lay at the landscape's top-left corner).
TEST_F(VXLandscapeTest, EveryHexOfTheBattleLiesOneBlockFromTheNextOfItsColumnInEveryView) {
    constexpr int columns = 6, rows = 5;
    // The "| 0" turns a lone constant into an int, so that all elements of the list have the one
    // type the range-for needs.
    for (const int flags :
         {0, kViewHalf | 0, kViewReversed | 0, kViewHalf | kViewReversed, kViewQuarter | kViewReversed}) {
        VXLandscape& landscape = Make(static_cast<int16_t>(flags), 5, columns, rows);
        // A set keeps equal steps once, so a single hex out of line makes it hold two. Rows run to
        // 4 in even columns and to 3 in odd ones, which leaves out the half hex but takes in the
        // foot of the even columns.
        std::set<std::pair<int, int>> steps;
        for (int column = 0; column < columns; ++column)
            for (int row = 1; row < rows - column % 2; ++row) {
                const Point3D here = landscape.GetRegionLocation(static_cast<int16_t>(column * 100 + row));
                const Point3D last =
                    landscape.GetRegionLocation(static_cast<int16_t>(column * 100 + row - 1));
                steps.emplace(here.x - last.x, here.y - last.y);
            }
        // Must hold before the set's first element is read as the step for the whole map.
        ASSERT_EQ(steps.size(), 1U) << flags;
        const int step = steps.begin()->first;
        EXPECT_EQ(steps.begin()->second, 0) << flags;
        // The sign is turned for the normal view, where the row number grows towards the west, so
        // a step in the right direction is positive in both.
        EXPECT_GT((flags & kViewReversed) != 0 ? step : -step, 0) << flags;
    }
}

TEST_F(VXLandscapeTest, RiverSidesAndNeighboursInScreenTerms) {
    VXLandscape& normal = Make(0, 5, 6, 5, [](int b, int a) {
        Terrain terrain;
        // The side numbers of the map are not screen facings: 6 and 8 here are found at facings 2
        // and 8 below.
        if (b == 2 && a == 2) terrain.sides = {{6, 1}, {8, 1}};  // hex 202: a river along NW and NE
        return terrain;
    });
    VXLandscape& reversed = Make(kViewReversed);
    EXPECT_EQ(normal.IsRiverSide(202, 2), 1);
    EXPECT_EQ(normal.IsRiverSide(202, 8), 1);
    EXPECT_EQ(normal.IsRiverSide(202, 3), 0);
    EXPECT_EQ(normal.IsRiverSide(202, 5), 0);
    // A hex that is not on the map has no river side and is no error.
    EXPECT_EQ(normal.IsRiverSide(9999, 2), 0);
    // The reversed view is the normal one turned by four of the eight points: facing 1 there meets
    // the hex that facing 5 meets here, and facing 6 wraps round to 2.
    for (int32_t facing = 1; facing <= 8; ++facing)
        EXPECT_EQ(reversed.GetNeighbourRegion(202, facing),
                  normal.GetNeighbourRegion(202, RotateClockwise(static_cast<DIRECTION>(facing), 4)))
            << facing;
    // The two lookups undo each other: the neighbour found at facing 3 is reported at facing 3.
    EXPECT_EQ(normal.GetFacingToNeighbour(202, normal.GetNeighbourRegion(202, 3)), 3);
}

TEST_F(VXLandscapeTest, FleeRoutesRunOffTheMapVisitingEachHexOnce) {
    VXLandscape& landscape = Make(0, 5, 6, 9, [](int b, int a) {
        Terrain terrain;
        // With 9 rows the hex's row is 8 - a, so a = 6 in block row 2 is hex 202, the one just
        // east of 203.
        if (b == 2 && a == 6) terrain.codes = {12};  // a road east of block (2, 5), hex 203
        return terrain;
    });
    // A hex of the last block column has no east neighbour.
    EXPECT_EQ(fixtures::Values(landscape.BuildFleePath(300, 3)), (std::vector<short>{300}));
    // The road east is taken whatever the dice say.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        platform::ShownDice::Seed(seed);
        const std::vector<short> path = fixtures::Values(landscape.BuildFleePath(203, 3));
        // The next line reads the second hex, so the route must be known to have one.
        ASSERT_GE(path.size(), 2u);
        EXPECT_EQ(path[1], 202);
    }
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        platform::ShownDice::Seed(seed);
        for (short hex : {101, 304, 407, 500}) {
            for (int32_t heading : {1, 2, 3, 4, 5, 6, 7, 8}) {
                const std::vector<short> path = fixtures::Values(landscape.BuildFleePath(hex, heading));
                // A set drops repeats, so equal sizes mean that no hex was visited twice. The map
                // has 6 x 9 = 54 hexes, which bounds the length of a route.
                EXPECT_EQ(std::set<short>(path.begin(), path.end()).size(), path.size())
                    << hex << " " << heading;
                EXPECT_LE(path.size(), 54u);
            }
        }
    }
}

TEST_F(VXLandscapeTest, WaterRoutesFollowTheWaterAndNeverLoop) {
    // Scenario 0 runs east in the normal view; the map's block row 2 is water.
    VXLandscape& landscape = Make(0, 0, 6, 5, [](int b, int) {
        Terrain terrain;
        // Block row 2 is column 2, so the water is the hexes 200 to 204.
        terrain.elevation = b == 2 ? 0 : 1;
        return terrain;
    });
    // A value the call would hardly produce by itself, so that the check below shows it left
    // alone.
    int16_t side = 7;
    // Hex 101 is dry: the route is empty and the side is not written.
    EXPECT_TRUE(landscape.BuildWaterPath(101, &side).IsEmpty());
    EXPECT_EQ(side, 7);
    // Starts at the western end of the water. Running east means falling row numbers, until the
    // route reaches the edge of the map at 200, and this time the side is set.
    EXPECT_EQ(fixtures::Values(landscape.BuildWaterPath(204, &side)),
              (std::vector<short>{204, 203, 202, 201, 200}));
    EXPECT_EQ(side, 0);
    // On a map of scattered water every route ends, each hex once.
    std::mt19937 dice(5);
    for (int round = 0; round < 20; ++round) {
        std::vector<int> water(6 * 9);
        // About one hex in three is water, enough to form branches and closed rings in which a
        // route could run in circles.
        for (int& w : water) w = static_cast<int>(dice() % 3 == 0);
        // The same water is tried with three battles, as the course of the flow depends on the
        // scenario. Even rounds use the normal view and odd ones the reversed.
        for (const int16_t scenario : {0, 1, 6}) {
            VXLandscape& lake = Make(round % 2 == 0 ? 0 : kViewReversed, scenario, 6, 9, [&](int b, int a) {
                Terrain terrain;
                terrain.elevation = water[static_cast<size_t>(b * 9 + a)] ? 0 : 1;
                return terrain;
            });
            for (int16_t column = 0; column < 6; ++column)
                for (int16_t row = 0; row < 9; ++row) {
                    // Routes are asked for from all 54 positions, dry ones and half hexes
                    // included; an empty route passes both checks.
                    const std::vector<short> path = fixtures::Values(
                        lake.BuildWaterPath(static_cast<int16_t>(column * 100 + row), &side));
                    EXPECT_EQ(std::set<short>(path.begin(), path.end()).size(), path.size());
                    EXPECT_LE(path.size(), 54u);
                }
        }
    }
}

}  // namespace

namespace {

TEST_F(VXLandscapeTest, TheGamesMessagesMoveTilesMarkHexesAndClearTheDead) {
    VXLandscape& half = Make(kViewHalf);
    // Refers to the half view's sender itself, so it goes on naming that one after a second
    // landscape is made below.
    fixtures::Sender& sender = *senders.back();
    LandscapeTile tile(Dim(1, 1), nullptr, Point(0, 0), Dim(2, 1));
    // A pane that changes to this zoom joins it with the zoom's unit; one that leaves it goes.
    sender.Post(msg::ChangeViewport, ViewportInfo{nullptr, &tile, 0, kViewHalf});
    EXPECT_EQ(fixtures::Values(half.Tiles()), (std::vector<LandscapeTile*>{&tile}));
    EXPECT_EQ(tile.GetLandscape(), &half);
    EXPECT_EQ(tile.UnitsToPixels(Dim(1, 1)), Dim(33, 16));
    // One unit is 33 x 16 here, and the tile was made with Dim(2, 1): -66 is minus 2 x 33 and -16
    // minus 1 x 16.
    EXPECT_EQ(tile.OriginForUnits(Point(0, 0)), Point(-66, -16));
    // Leaving also matters for lifetime: the tile is local to the test, and the landscape, which
    // keeps a pointer to it, lives longer.
    sender.Post(msg::ChangeViewport, ViewportInfo{nullptr, &tile, kViewHalf, 2});
    EXPECT_TRUE(half.Tiles().IsEmpty());

    sender.Post(msg::ShowHexToMoveTo, short{203});
    // The mark for a hex to move to is item 1 of layer 4 of its block.
    EXPECT_EQ(half.BlockAt(half.RegionToBlock(203))->IsItemVisible(4, 1), 1);
    sender.Post(msg::HideHexToMoveTo, short{203});
    EXPECT_EQ(half.BlockAt(half.RegionToBlock(203))->IsItemVisible(4, 1), 0);

    VXLandscape& normal = Make(0);
    normal.AddMissileDebris(MissileDebrisStruct(203, static_cast<MISSILETYPE>(1), 3, COMBAT_NONE));
    ASSERT_EQ(normal.RemovableSprites().Count(), 1);
    Sprite* debris = fixtures::Values(normal.RemovableSprites()).front();
    // By now the last sender is the normal view's, on a bus of its own, so the message does not
    // reach the half view.
    senders.back()->Post(msg::RemoveDeadSprites);
    EXPECT_TRUE(normal.RemovableSprites().IsEmpty());
    EXPECT_TRUE(debris->IsHidden());
    // Clearing hides the sprite and takes it off the removable list but does not destroy it. The
    // landscape still owns it, which is why the pointer taken before the message can still be used
    // here.
    EXPECT_TRUE(normal.OwnedSprites().Contains(debris));
}

}  // namespace
