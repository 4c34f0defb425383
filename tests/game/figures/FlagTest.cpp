// The unit flag: the pole, cloth and shadow placed by colour, pole height and view; raising in colour and
// grey, waving and lowering; hiding; the boxes of the three; the saved form; and art that lacks a frame set.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/bus/SuperString.h"
#include "platform/core/random.h"
#include "platform/core/win32.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/FlagArt.h"

namespace {

using figuretest::kRegion;

// Region 505 stands at (400, 200) on the primary view and (1600, 800) on the reversed one.

std::string Shown(const VXSprite& sprite) {
    return sprite.GetFrame().name + "/" + std::to_string(sprite.GetFrame().frame);
}

std::string At(const VXSprite& sprite) {
    // Zoom 0 is the one zoom whose position the tests read, so the expected points are all in its
    // pixels.
    const Point p = sprite.GetZoomPosition(0);
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Ticks until the three sprites are idle or `ticks` ran out; answers the ticks run.
int TickToRest(Flag& flag, int32_t& now, int ticks = 20) {
    // `now` is taken by reference so that the clock runs on from call to call and later ticks in a
    // test never go back in time.
    for (int i = 0; i < ticks; ++i) {
        // Rest is looked for before each tick, so a flag already idle answers 0. One that empties
        // only on the last tick answers `ticks`, the same as one that never ends, which is why
        // callers ask for less than 20.
        if (flag.EventCount() == 0 && flag.Cloth()->EventCount() == 0 && flag.Shadow()->EventCount() == 0)
            return i;
        flag.UpdateAtZooms(now += 100);
    }
    return ticks;
}

// The art is a member, so it is loaded before a test body builds its flags and released only after
// they are gone.
class FlagTest : public ::testing::Test {
  protected:
    fixtures::FlagFixture art;
    int32_t now = 1000;
};

TEST_F(FlagTest, ConstructionPlacesTheLoweredClothAndShadowBySchemeViewAndPole) {
    ASSERT_TRUE(art.loaded);
    struct Case {
        int32_t colour;
        int16_t reversedView;
        int16_t tall;
        const char* cloth;
        const char* stem;
        const char* clothAt;
        const char* shadowAt;
    };
    // The pole stands at 400 + 10 = 410. On the short pole the lowered cloth hangs 82 above it
    // (200 - 82 = 118) and the shadow lies at (+31, +19), giving (441, 219). The tall pole lifts
    // both by 67, to 51 and 152. The reversed view changes the cloth's set but neither the stem's
    // frame nor any position.
    const Case cases[] = {
        {0, 0, 0, "Red Pennant/0", "Stem/0", "(410,118)", "(441,219)"},
        {0, 1, 0, "Red Pennant Rev/0", "Stem/0", "(410,118)", "(441,219)"},
        {6, 0, 1, "Red Banner/0", "Stem/4", "(410,51)", "(441,152)"},
        {9, 0, 1, "Red Banner/0", "Stem/2", "(410,51)", "(441,152)"},
        {10, 0, 0, "White Banner/0", "Stem/1", "(410,118)", "(441,219)"},
        {11, 1, 0, "Celtic Blue Pennant Rev/0", "Stem/3", "(410,118)", "(441,219)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        Flag flag(kRegion, Point3D(10, 0, 0), c.colour, c.reversedView, c.tall);
        EXPECT_EQ(Shown(*flag.Cloth()), c.cloth);
        EXPECT_EQ(Shown(flag), c.stem);
        EXPECT_EQ(Shown(*flag.Shadow()), "Shadow/0");
        EXPECT_EQ(At(flag), "(410,200)");
        EXPECT_EQ(At(*flag.Cloth()), c.clothAt);
        EXPECT_EQ(At(*flag.Shadow()), c.shadowAt);
        EXPECT_TRUE(flag.IsPassive() && flag.Cloth()->IsPassive() && flag.Shadow()->IsPassive());
    }
}

TEST_F(FlagTest, AColourOutOfRangeIsReportedAndDrawnAsColourThree) {
    // The answer must be scripted before the flag is built, because the constructor itself puts up
    // the message box.
    art.fixture.platform.ScriptMessageBox(IDNO);
    Flag flag(kRegion, Point3D(0, 0, 0), 12, 0, 0);
    EXPECT_EQ(flag.Colour(), 3);
    EXPECT_EQ(Shown(*flag.Cloth()), "White Pennant/0");
    ASSERT_EQ(art.fixture.platform.MessageBoxes().size(), 1u);
}

TEST_F(FlagTest, AWavingFlagLoopsRaisedUntilTheNextMoveLowersItStill) {
    Flag flag(kRegion, Point3D(0, 0, 0), 1, 0, 0);
    // Raise answers 0 for this waving flag; the still one further down gets 1.
    EXPECT_EQ(flag.Raise(Point3D(0, 0, 0), 0), 0);
    EXPECT_EQ(TickToRest(flag, now), 20);  // the cloth and shadow never end on their own
    EXPECT_FALSE(flag.IsHidden());
    // Raised, the cloth stands 94 above the pole's foot instead of 82, and the shadow shifts from
    // (+31, +19) to (+34, +23).
    EXPECT_EQ(At(*flag.Cloth()), "(400,106)");
    EXPECT_EQ(At(*flag.Shadow()), "(434,223)");
    EXPECT_EQ(flag.Cloth()->GetFrame().name, "Blue Pennant");
    // The cloth and shadow wave in step.
    for (int i = 0; i < 6; ++i) {
        flag.UpdateAtZooms(now += 100);
        EXPECT_EQ(flag.Cloth()->GetFrame().frame, flag.Shadow()->GetFrame().frame);
    }

    // The move has to end the endless loops: coming to rest within 20 ticks shows that it did, and
    // the cloth is back at the lowered height, 200 - 82 = 118, over the new x of 400 - 3.
    flag.MoveTo(Point3D(-3, 0, 0));
    EXPECT_LT(TickToRest(flag, now), 20);
    EXPECT_EQ(Shown(*flag.Cloth()), "Blue Pennant/0");
    EXPECT_EQ(Shown(*flag.Shadow()), "Shadow/0");
    EXPECT_EQ(At(*flag.Cloth()), "(397,118)");
    EXPECT_EQ(At(flag), "(397,200)");
}

TEST_F(FlagTest, FlagsRaisedOneAfterTheOtherStartOnTheirOwnFrames) {
    // A fixed seed makes the run repeatable, so the check on differing frames cannot pass or fail
    // by chance.
    platform::ShownDice::Seed(7);
    std::set<int16_t> starts;
    // Each flag gets the same two ticks after its raise, so a difference in frame comes from where
    // its loop began and not from how long it ran. The set drops duplicates; two distinct starts
    // among the eight are enough.
    for (int i = 0; i < 8; ++i) {
        Flag flag(kRegion, Point3D(0, 0, 0), 2, 0, 0);
        flag.Raise(Point3D(0, 0, 0), 0);
        flag.UpdateAtZooms(now += 100);  // the show event
        flag.UpdateAtZooms(now += 100);
        starts.insert(flag.Cloth()->GetFrame().frame);
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST_F(FlagTest, AStillFlagRaisedEndsOnItsOwnOnTheFirstFrame) {
    // Waving is switched off for the class, not for one flag, so this comes before the raise that
    // is to be still.
    Flag::ClearWaving();
    Flag flag(kRegion, Point3D(0, 0, 0), 6, 0, 1);
    EXPECT_EQ(flag.Raise(Point3D(0, 0, 0), 0), 1);
    EXPECT_LT(TickToRest(flag, now), 20);
    EXPECT_EQ(Shown(*flag.Cloth()), "Red Banner/0");
    EXPECT_EQ(At(*flag.Cloth()), "(400,39)");  // (0, -161) above the hex on the tall pole
    EXPECT_EQ(Shown(flag), "Stem/4");
}

TEST_F(FlagTest, AGreyRaiseShowsTheDisabledSetAndALaterMoveTheColourAgain) {
    Flag::ClearWaving();
    Flag flag(kRegion, Point3D(0, 0, 0), 0, 0, 0);
    // The second argument, 1, asks for the grey cloth; the other raises for colour pass 0.
    flag.Raise(Point3D(0, 0, 0), 1);
    TickToRest(flag, now);
    EXPECT_EQ(Shown(*flag.Cloth()), "Pennant Dis/0");

    // A bare move event, with no offset and no frames of its own, is enough to bring the coloured
    // set back.
    flag.AddFramesEvent(-1, Point4D(0, 0, 0, 0), List<FrameInfo>(), -1, kEventMove, 0);
    TickToRest(flag, now);
    EXPECT_EQ(flag.Cloth()->GetFrame().name, "Red Pennant");
}

TEST_F(FlagTest, OnTheReversedLayerTheMirroredClothIsUsed) {
    Flag::ClearWaving();
    Flag flag(kRegion, Point3D(0, 0, 0), 0, 0, 0);
    // The flag was built for the primary view, so the mirrored cloth seen below comes from this
    // call. The offsets stay as they were: 800 - 82 = 718 for the cloth, (+31, +19) for the
    // shadow.
    flag.MoveToReversedLayer();
    EXPECT_EQ(At(flag), "(1600,800)");
    EXPECT_EQ(At(*flag.Cloth()), "(1600,718)");
    EXPECT_EQ(At(*flag.Shadow()), "(1631,819)");
    flag.Raise(Point3D(0, 0, 0), 0);
    TickToRest(flag, now);
    EXPECT_EQ(Shown(*flag.Cloth()), "Red Pennant Rev/0");
}

TEST_F(FlagTest, AHiddenFlagHasNoBoxWhateverItsCompanionsHold) {
    Flag flag(kRegion, Point3D(0, 0, 0), 0, 0, 0);
    // Stem 8x8 with its hot spot at (4, 7) at (400, 200); cloth at (400, 118); shadow at (431, 219).
    EXPECT_EQ(flag.GetBox(), Box(396, 111, 39, 109));

    flag.Hide();  // the pole alone, at once
    EXPECT_FALSE(flag.Cloth()->IsHidden());
    EXPECT_TRUE(flag.GetBox().IsEmpty());
    // This point lies inside the pole's own 8x8 box, so only the hiding can make the answer false.
    EXPECT_FALSE(flag.Contains(Point(400, 197)));
    flag.Show();

    // Unlike Hide, this reaches all three sprites, and the result is looked at only once their
    // queues have run out.
    flag.HideFlag();
    TickToRest(flag, now);
    EXPECT_TRUE(flag.IsHidden() && flag.Cloth()->IsHidden() && flag.Shadow()->IsHidden());
    flag.ShowFlag();
    TickToRest(flag, now);
    EXPECT_FALSE(flag.IsHidden() || flag.Cloth()->IsHidden() || flag.Shadow()->IsHidden());
    EXPECT_TRUE(flag.Contains(Point(400, 197)));
    EXPECT_TRUE(flag.Contains(Point(431, 216)));  // on the shadow
}

TEST_F(FlagTest, ATickAnswersTheBoxesOfAllThreeSprites) {
    Flag flag(kRegion, Point3D(0, 0, 0), 0, 0, 0);
    flag.MoveTo(Point3D(0, 0, 0));
    const ZoomBoxes boxes = flag.UpdateAtZooms(now += 100);
    for (const List<Box>& list : boxes) EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(boxes[0].Count(), 3);
}

TEST_F(FlagTest, HeightAndRegionChangesReachAllThree) {
    Flag flag(kRegion, Point3D(0, 0, 0), 0, 0, 0);
    flag.SetHeight(40);
    EXPECT_EQ(flag.Cloth()->GetHeight(0), 40);
    // At zoom 1 the height is half that of zoom 0: 40 gives 20.
    EXPECT_EQ(flag.Shadow()->GetHeight(1), 20);
    // The region change is queued ahead of the move and shows once the ticks have run: the pole
    // stands on region 606's point and the cloth keeps its 82 above it, 240 - 82 = 158.
    flag.AddChangeRegionEvent(606);
    flag.MoveTo(Point3D(0, 0, 0));
    TickToRest(flag, now);
    EXPECT_EQ(flag.GetRegion(), 606);
    EXPECT_EQ(At(flag), "(480,240)");
    EXPECT_EQ(At(*flag.Cloth()), "(480,158)");
    EXPECT_EQ(flag.Shadow()->GetRegion(), 606);
}

TEST_F(FlagTest, TheSavedFormRestoresPoleClothAndShadow) {
    Flag::ClearWaving();
    Flag saved(kRegion, Point3D(2, 0, 0), 7, 0, 0);
    saved.Raise(Point3D(2, 0, 0), 1);
    TickToRest(saved, now);
    SuperString stream;
    saved.Write(stream);

    // Built elsewhere, lowered and in colour, so that every value checked below can only have come
    // from the stream.
    Flag read(kRegion, Point3D(-5, 0, 0), 7, 0, 0);
    read.Read(stream);
    ASSERT_FALSE(stream.Failed());
    // Read must use up exactly what Write produced, or whatever follows a flag in a longer stream
    // would be read from the wrong place.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
    EXPECT_EQ(Shown(*read.Cloth()), "Pennant Dis/0");
    EXPECT_EQ(At(read), "(402,200)");
    EXPECT_EQ(At(*read.Cloth()), "(402,106)");
    EXPECT_EQ(At(*read.Shadow()), "(436,223)");
}

TEST_F(FlagTest, ADamagedSavedFlagIsRefusedAndChangesNothing) {
    Flag saved(kRegion, Point3D(2, 0, 0), 7, 0, 0);
    SuperString whole;
    saved.Write(whole);
    const std::string bytes = whole.Bytes();
    SuperString pole;
    // The qualified call writes the pole's record alone, which gives the offset at which the
    // cloth's record begins.
    saved.VXSprite::Write(pole);
    // Cut inside the cloth's record, inside the shadow's, and one byte short.
    for (const size_t cut :
         {static_cast<size_t>(pole.GetLength()) + 10, bytes.size() - 20, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        SuperString stream;
        stream.Append(bytes.data(), static_cast<int32_t>(cut));
        Flag read(kRegion, Point3D(-5, 0, 0), 7, 0, 0);
        read.Read(stream);
        EXPECT_TRUE(stream.Failed());
        // The pole's record is whole in all three cuts, so a reader that applied each record as it
        // came would already stand at 402. Staying at 395 shows that nothing is taken over until
        // all three have been read.
        EXPECT_EQ(At(read), "(395,200)");
        EXPECT_EQ(At(*read.Cloth()), "(395,118)");
    }
}

TEST(FlagArtTest, ArtLackingAFrameSetOrFramesIsRefused) {
    {
        fixtures::FlagFixture art(4, {"Violet Pennant Rev"});
        EXPECT_FALSE(art.loaded);
        // A refused load must leave no frames behind, not even those of sets that were present.
        EXPECT_TRUE(Flag::ShadowFrames().IsEmpty());
    }
    {
        fixtures::FlagFixture art(3);  // the cloth sets have fewer frames than "Shadow"
        EXPECT_FALSE(art.loaded);
    }
    {
        fixtures::FlagFixture art(4, {"Stem"});
        EXPECT_FALSE(art.loaded);
    }
    // Complete art still loads after the three refusals, so a failed load does not spoil the next
    // one.
    fixtures::FlagFixture art;
    EXPECT_TRUE(art.loaded);
    EXPECT_EQ(Flag::ShadowFrames().Count(), 4);
    EXPECT_EQ(Flag::ClothFrames(2 * 11 + 1, true).Count(), 4);
}

}  // namespace
