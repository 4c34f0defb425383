// The phalanx figure group: its two hexes by facing and view, the twenty-slot formation across both hexes
// and its saved form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/bus/Fields.h"
#include "game/figures/PPhalanx.h"
#include "game/presentation/HexDirections.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/figures/FigureArt.h"

namespace {

// The grid landscape of the fixture places hex c*100+r at (c*80, r*40) on the primary view.
Point Location(int hex) {
    // The hex number packs column times 100 plus row, so 1005 splits into column 10 and row 5 and
    // gives Point(800, 200).
    return Point(static_cast<int16_t>(hex / 100 * 80), static_cast<int16_t>(hex % 100 * 40));
}

class ReversiblePhalanx : public PPhalanx {
  public:
    using PPhalanx::PPhalanx;
    // Writes the inherited field directly, so a test can choose the view before any layout exists.
    void SetReversedView(int16_t value) { reversed = value; }
};

TEST(PhalanxRegionsTest, TheSecondHexLiesTwoDirectionsClockwiseOfTheFacing) {
    struct Case {
        int16_t hex;
        uint32_t facing;
        int16_t reversed;
        int16_t second;
    };
    // Neighbours in the next columns depend on column parity: from even column 10, facing 2 gives
    // row 4 (1104), while from odd column 11 it gives row 5 (1205). The reversed view takes the
    // opposite neighbour, so 1005 facing 1 changes from 1004 to 1006. Facings 3, 7 and 9 have no
    // second hex and give 0.
    const Case cases[] = {
        {1005, 1, 0, 1004}, {1105, 4, 0, 1206}, {1005, 8, 0, 904},  {1005, 2, 0, 1104},
        {1105, 2, 0, 1205}, {1005, 4, 0, 1105}, {1005, 5, 0, 1006}, {1005, 6, 0, 905},
        {1105, 6, 0, 1006}, {1105, 8, 0, 1005}, {1005, 1, 1, 1006}, {1005, 5, 1, 1004},
        {1105, 4, 1, 1005}, {1005, 3, 0, 0},    {1005, 7, 0, 0},    {1005, 9, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hex << " facing " << c.facing << " reversed " << c.reversed);
        ReversiblePhalanx group("", c.hex, 1);
        group.SetReversedView(c.reversed);
        // The hex and facing are passed in, so the facing 1 given to the constructor has no
        // bearing on the answer; only the view comes from the group.
        EXPECT_EQ(group.SecondRegionOf(c.hex, c.facing), c.second);
    }
}

TEST(PhalanxRegionsTest, TheFirstHexIsTheSecondHexsOppositeNeighbour) {
    for (const int16_t reversed : {0, 1}) {
        ReversiblePhalanx group("", 1005, 1);
        group.SetReversedView(reversed);
        for (const int16_t hex : {1005, 1105, 1210, 1311}) {
            // Facings 3 and 7 are left out because their second hex is 0, which has no neighbour
            // to go back from.
            for (const uint32_t f : {1U, 2U, 4U, 5U, 6U, 8U}) {
                const int16_t second = group.SecondRegionOf(hex, f);
                EXPECT_EQ(AreHexesAdjacent(hex, second), 1) << hex << " " << f;
                // The two lookups must undo each other in both views: on the primary view 1005
                // facing 1 gives 1004, and 1004 facing 1 must give 1005 again.
                EXPECT_EQ(group.FirstRegionOf(second, f), hex) << hex << " " << f << " " << reversed;
            }
            EXPECT_EQ(group.FirstRegionOf(hex, 3), 0);
        }
    }
}

TEST(PhalanxRegionsTest, TheSecondPathRunsBesideTheFirst) {
    ReversiblePhalanx group("", 1005, 1);
    List<short> path;
    for (const short hex : {1005, 1006, 1106}) path.Append(hex);
    const List<short> second = group.SecondPath(path);
    // Every step is shifted by the group's own facing, not by the direction of travel: the path
    // turns from 1006 to 1106, yet each second hex is still one row less.
    EXPECT_EQ(std::vector<short>(second.begin(), second.end()), (std::vector<short>{1004, 1005, 1105}));
}

TEST(PhalanxRegionsTest, ClonesAnswerBothHexesAndTheReversedViewMovesTheSecond) {
    // The prototype stands on no real hex (-1); the clone takes its hex and facing from the
    // arguments of CloneFigure.
    PPhalanx prototype("", -1, 1);
    std::unique_ptr<VXPhysicalObject> clone(prototype.CloneFigure(1005, 1));
    auto* phalanx = dynamic_cast<PPhalanx*>(clone.get());
    ASSERT_NE(phalanx, nullptr);
    const List<short> regions = phalanx->GetRegions();
    EXPECT_EQ(std::vector<short>(regions.begin(), regions.end()), (std::vector<short>{1005, 1004}));
    phalanx->SetReversed(1);
    EXPECT_EQ(phalanx->SecondRegion(), 1006);
    EXPECT_EQ(phalanx->FigureType(), kFigurePhalanx);
}

class PhalanxLayoutTest : public ::testing::Test {
  protected:
    fixtures::FigureFixture art;
};

TEST_F(PhalanxLayoutTest, TwentyFiguresStandAcrossBothHexesByFacing) {
    struct Case {
        uint32_t facing;
        int16_t figure;
        Point rest;
        int16_t depth;
    };
    // The ends of both ranks, and the figures either side of the seam between the hexes.
    const Case cases[] = {
        {1, 0, Point(-43, -2), 10},  {1, 4, Point(49, -2), 6},    {1, 5, Point(-58, -2), 5},
        {1, 9, Point(34, -2), 1},    {1, 10, Point(-38, 19), 20}, {1, 14, Point(54, 19), 16},
        {1, 15, Point(-53, 19), 15}, {1, 19, Point(39, 19), 11},  {2, 0, Point(-43, -7), 1},
        {2, 19, Point(18, 27), 20},  {4, 9, Point(-18, 27), 20},  {4, 10, Point(43, -7), 1},
        {5, 5, Point(54, 17), 16},   {5, 14, Point(-58, -4), 5},  {6, 0, Point(18, 27), 20},
        {6, 19, Point(-43, -7), 1},  {8, 4, Point(33, -15), 11},  {8, 15, Point(-8, 35), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " figure " << c.figure);
        ReversiblePhalanx group("Soldier", 1005, c.facing);
        group.BuildLayout();
        ASSERT_EQ(group.FigureCount(), PPhalanx::kFigures);
        const int16_t hex = PPhalanx::IsSecondHalfSlot(c.figure) ? group.SecondRegion() : group.FirstRegion();
        // Checks the half by arithmetic of its own: figures 0-4 and 10-14 stand on the first hex,
        // 5-9 and 15-19 on the second.
        EXPECT_EQ(hex, c.figure % 10 < 5 ? 1005 : group.SecondRegionOf(1005, c.facing));
        const VXSprite* sprite = group.FigureSprite(c.figure);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetRegion(), static_cast<uint16_t>(hex));
        const Point at = Location(hex);
        // Figure 5 at facing 1 stands on 1004, centred at (800, 160), so its offset (-58, -2) puts
        // it at (742, 158).
        EXPECT_EQ(sprite->GetZoomPosition(0), Point(at.x + c.rest.x, at.y + c.rest.y));
        EXPECT_EQ(sprite->GetDepth(), c.depth);
        // Facings count from 1 and frames from 0, so facing 8 shows frame 7.
        EXPECT_EQ(sprite->GetFrame(), FrameInfo("Standing", static_cast<int16_t>(c.facing - 1)));
        EXPECT_EQ(group.SlotOf(c.figure), c.figure);
        EXPECT_TRUE(group.IsFigureAlive(c.figure));
    }
}

TEST_F(PhalanxLayoutTest, EachFrontFigureIsBackedByTheFigureTenPlacesOn) {
    ReversiblePhalanx group("Soldier", 1005, 1);
    group.BuildLayout();
    // Figure 3 is backed by 13; figures 10 to 19 are the rear rank themselves and answer -1.
    for (int16_t i = 0; i < PPhalanx::kFigures; ++i)
        EXPECT_EQ(group.RearPartner(i), i < 10 ? i + 10 : -1) << i;
    EXPECT_EQ(group.FigureType(), kFigurePhalanx);
}

TEST_F(PhalanxLayoutTest, TheSavedFormCarriesBothHexesAheadOfTheBase) {
    ReversiblePhalanx group("Soldier", 1105, 4);
    group.BuildLayout();
    SuperString stream;
    group.Write(stream);
    // Copied before the stream is read back, because the damaged records below are cut from these
    // bytes.
    const std::string bytes = stream.Bytes();
    ASSERT_GE(bytes.size(), 4U);
    EXPECT_EQ(bytes.substr(0, 4), fixtures::FieldBytes().Short(1105).Short(1206).Bytes());

    // Starts on another hex with another facing, so the hexes checked below can only have come
    // from the record.
    ReversiblePhalanx read("Soldier", 505, 1);
    read.BuildLayout();
    read.Read(stream);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(read.FirstRegion(), 1105);
    EXPECT_EQ(read.SecondRegion(), 1206);

    // A record cut short, or whose second hex is not beside the first, changes nothing.
    std::string apart = bytes;
    // Bytes 2 and 3 hold the second hex. 1208 keeps the record's length but is two rows away from
    // 1206, the true neighbour of 1105.
    apart.replace(2, 2, fixtures::FieldBytes().Short(1208).Bytes());
    // Three bytes end the record halfway through the second hex.
    for (const std::string& damaged : {bytes.substr(0, 3), apart}) {
        SuperString stream;
        // The length is given explicitly because the record is binary and may hold zero bytes.
        stream.Append(damaged.data(), static_cast<int32_t>(damaged.size()));
        ReversiblePhalanx untouched("Soldier", 505, 1);
        untouched.BuildLayout();
        untouched.Read(stream);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(untouched.FirstRegion(), 505);
        EXPECT_EQ(untouched.SecondRegion(), 504);
    }
}

}  // namespace
