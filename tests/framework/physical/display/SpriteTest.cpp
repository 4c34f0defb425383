// Sprites: the timeline of their events (timed moves in integer steps, chained moves without gaps, frame
// cycles with a loop frame, jumps displaced by the next event, frames, draw modes, hiding), the boxes a
// tick answers, draw order and hit tests; and the sprite event's two stream forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/PayloadStream.h"
#include "framework/display/Bitmap.h"
#include "framework/physical/display/Sprite.h"
#include "framework/physical/display/SpriteEvent.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/framework/display/GlyphFiles.h"

namespace {

// A sprite at (100, 200, 7) in region 5, its frames numbered images of 4 x 4 pixels with the hot spot at
// their top left corner.
class SpriteTest : public ::testing::Test {
  protected:
    // The bitmaps live on the heap, so the raw pointers that Frames() hands out stay good when the
    // vector grows.
    SpriteTest() {
        for (int i = 0; i < 6; ++i) images.push_back(std::make_unique<Bitmap>(Dim(4, 4), kPixelsOpaque));
    }

    // Lends the first `count` images in order; the test keeps owning them. The index is unchecked,
    // so `count` must stay within the six images made above. Frames(0) gives an empty list, which
    // the tests use for events that leave the image as it is.
    List<Bitmap*> Frames(int count) {
        List<Bitmap*> frames;
        for (int i = 0; i < count; ++i) frames.Append(images[static_cast<size_t>(i)].get());
        return frames;
    }
    // The number of the frame the sprite shows; -1 for none of them.
    int FrameShown(const Sprite& sprite) const {
        // Compared by address, not by pixels: the six images are alike, and `first`, which the
        // sprite starts with, is not among them and gives -1.
        for (size_t i = 0; i < images.size(); ++i)
            if (sprite.GetImage() == images[i].get()) return static_cast<int>(i);
        return -1;
    }

    fixtures::AppFixture fixture;
    std::vector<std::unique_ptr<Bitmap>> images;
    // Declared before `sprite`, whose initializer takes its address. Members are built in this
    // order and destroyed in reverse, so the images outlive the sprite that points to them.
    Bitmap first{Dim(4, 4), kPixelsOpaque};
    // In order: region 5, position, image, depth 3, no owner, draw mode 1.
    Sprite sprite{5, Point3D(100, 200, 7), &first, 3, nullptr, 1};
};

// One tick at `time` ms and where the sprite must be after it.
struct MoveStep {
    int32_t time;
    Point3D position;
    int16_t region;
};

TEST_F(SpriteTest, ATimedMoveStepsInIntegersAndArrivesInItsRegionOnTime) {
    // The fourth number of the target is the duration in ms; after the frames come the depth, the
    // type and the loop frame. The expected steps fit a share of the way cut to whole percent: at
    // 11999, 1999 of 2000 ms count as 99 percent, so x is 100 + 198 = 298 and y is 200 - 99 = 101.
    // Taken straight from the milliseconds, x would already be 299.
    sprite.AddEvent(9, Point4D(300, 100, 0, 2000), Frames(2), -1, kEventMove, 0);
    // Started at 10000, the move ends at 12000; z is carried along until the arrival sets it.
    const std::vector<MoveStep> steps = {
        {10000, Point3D(100, 200, 7), 5}, {10500, Point3D(150, 175, 7), 5}, {11000, Point3D(200, 150, 7), 5},
        {11999, Point3D(298, 101, 7), 5}, {12000, Point3D(300, 100, 0), 9},
    };
    for (const MoveStep& step : steps) {
        // The first tick sets the start of the move, so the clock may begin at any value, here
        // 10000.
        sprite.Update(step.time);
        EXPECT_EQ(sprite.GetPosition(), step.position) << "at " << step.time;
        EXPECT_EQ(sprite.GetRegion(), step.region) << "at " << step.time;
    }
    // Arrival takes the event off the queue, which leaves the next tick nothing to play and
    // nothing to redraw.
    EXPECT_EQ(sprite.EventCount(), 0);
    EXPECT_TRUE(sprite.Update(12100).IsEmpty()) << "an idle sprite answers no box";
    EXPECT_FALSE(sprite.IsDirty());
}

TEST_F(SpriteTest, ChainedMovesRunWithoutGapsHoweverLateTheTick) {
    sprite.AddEvent(6, Point4D(200, 200, 0, 1000), Frames(1), -1, kEventMove, 0);
    sprite.AddEvent(7, Point4D(200, 400, 0, 1000), Frames(1), -1, kEventMove, 0);
    sprite.Update(10000);
    // The tick that sees the first arrival comes 500 ms late: the second move began at 11000 all the same.
    sprite.Update(11500);
    // The late tick finishes the first move and goes no further: the sprite stands at the first
    // target, not part way along the second.
    EXPECT_EQ(sprite.GetPosition(), Point3D(200, 200, 0));
    EXPECT_EQ(sprite.GetRegion(), 6);
    // The same time again now plays the second move. Its start is the planned end of the first,
    // 11000, so 500 of 1000 ms have passed and y is 200 + 100 = 300. Counted from the late tick it
    // would still be 200.
    sprite.Update(11500);
    EXPECT_EQ(sprite.GetPosition(), Point3D(200, 300, 0)) << "half way through the second move";
    sprite.Update(12000);
    EXPECT_EQ(sprite.GetPosition(), Point3D(200, 400, 0));
    EXPECT_EQ(sprite.GetRegion(), 7);
}

TEST_F(SpriteTest, AMoveOfNoDurationArrivesOnItsFirstTick) {
    // With a duration of 0 there is no share of the way to work out, so the arrival must come
    // without dividing by it.
    sprite.AddEvent(8, Point4D(10, 20, 30, 0), Frames(0), -1, kEventMove, 0);
    const List<Box> boxes = sprite.Update(5000);
    EXPECT_EQ(sprite.GetPosition(), Point3D(10, 20, 30));
    EXPECT_EQ(sprite.GetRegion(), 8);
    ASSERT_EQ(boxes.Count(), 1);
    Box changed;
    boxes.PeekFirst(changed);
    // The one box spans both places: from the new corner (10, 20) to the old box's far corner
    // (104, 204), which makes it 94 wide and 184 high.
    EXPECT_EQ(changed, Box(10, 20, 94, 184)) << "the image's box before and after";
}

TEST_F(SpriteTest, ALoopCycleReentersAtItsLoopFrameAndKeepsItsPhaseIntoTheNextLoop) {
    // The target is the sprite's own place and the duration far longer than the test, so nothing
    // but the frames changes.
    sprite.AddEvent(5, Point4D(100, 200, 7, 100000), Frames(6), -1, kEventLoopMove, 2);
    std::vector<int> shown;
    for (int tick = 0; tick < 14; ++tick) {
        sprite.Update(tick * 100);
        shown.push_back(FrameShown(sprite));
    }
    // The loop frame counts from 1: a loop frame of 2 re-enters at image 1. Image 0 is therefore
    // shown once, and each later round has five frames, 1 to 5.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3}));

    // A second loop event picks the cycle up where the first left it.
    Sprite walker(5, Point3D(0, 0, 0), nullptr, -1, nullptr, 1);
    // 250 ms end between two ticks, so the change of events falls in the middle of the cycle. A
    // second event that began its own cycle would show image 0 again instead of going on to 4 and
    // 5.
    walker.AddEvent(5, Point4D(0, 0, 0, 250), Frames(6), -1, kEventLoopMove, 2);
    walker.AddEvent(5, Point4D(0, 0, 0, 10000), Frames(6), -1, kEventLoopMove, 2);
    shown.clear();
    for (int time : {0, 100, 200, 300, 400, 500}) {
        walker.Update(time);
        shown.push_back(FrameShown(walker));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "the cycle runs on across the two events";
}

TEST_F(SpriteTest, AJumpCyclesAtItsTargetUntilAnotherEventDisplacesIt) {
    // A jump has no duration of its own. It puts the sprite at the target and changes the frame
    // every 100 ms for as long as it is the last event in the queue.
    sprite.AddEvent(5, Point4D(40, 50, 0, 0), Frames(2), -1, kEventJump, 0);
    std::vector<int> shown;
    for (int tick = 0; tick < 5; ++tick) {
        sprite.Update(tick * 100);
        shown.push_back(FrameShown(sprite));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(sprite.GetPosition(), Point3D(40, 50, 0));
    EXPECT_EQ(sprite.EventCount(), 1) << "a lone jump stays";

    // Queueing the move does not remove the jump; the next tick does, and that tick also starts
    // the move's clock at 1000. At 1500 half of the way from x 40 to 140 is done, which gives 90.
    sprite.AddEvent(6, Point4D(140, 50, 0, 1000), Frames(0), -1, kEventMove, 0);
    sprite.Update(1000);
    EXPECT_EQ(sprite.EventCount(), 1) << "the jump went before the move's first step";
    sprite.Update(1500);
    EXPECT_EQ(sprite.GetPosition(), Point3D(90, 50, 0)) << "the move starts from the jump's target";
}

TEST_F(SpriteTest, FramesOnlyShowsEachFrameOnceThenTheNextEventStarts) {
    // The empty target is not used: the sprite keeps its place while the frames run.
    sprite.AddEvent(5, Point4D(), Frames(3), -1, kEventFrames, 0);
    sprite.AddEvent(5, Point4D(100, 300, 0, 1000), Frames(0), -1, kEventMove, 0);
    std::vector<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        sprite.Update(tick * 100);
        shown.push_back(FrameShown(sprite));
    }
    // Three frames of 100 ms end at 300. The tick at 300 removes the event, and the move that
    // follows has no frames, so image 2 stays.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(sprite.EventCount(), 1);
    sprite.Update(800);
    // At 800 the move has run 500 of its 1000 ms, so y is half way from 200 to 300. z keeps its 7
    // until the arrival.
    EXPECT_EQ(sprite.GetPosition(), Point3D(100, 250, 7)) << "the move began at 300, when the frames ended";
}

// An event type with the draw mode and the visibility expected after one tick.
struct TypedCase {
    int16_t type;
    uint32_t drawMode;
    bool hidden;
};

TEST_F(SpriteTest, TypedEventsTakeEffectAndFinish) {
    const std::vector<TypedCase> cases = {{kEventDrawMode1, 1, false}, {kEventDrawMode2, 2, false},
                                          {kEventDrawMode3, 3, false}, {kEventDrawMode1Too, 1, false},
                                          {kEventNothing, 4, false},   {kEventHide, 4, true}};
    for (const TypedCase& c : cases) {
        // A new sprite for each case, so no effect carries over. It starts in draw mode 4, which
        // no event of the table sets, so a 4 afterwards means that the mode was left alone.
        Sprite typed(5, Point3D(0, 0, 0), &first, -1, nullptr, 4);
        typed.AddTypedEvent(c.type);
        typed.Update(0);
        EXPECT_EQ(typed.GetDrawMode(), c.drawMode) << "type " << c.type;
        EXPECT_EQ(typed.IsHidden(), c.hidden) << "type " << c.type;
        EXPECT_EQ(typed.EventCount(), 0) << "type " << c.type;
    }
    // Hidden first, since a sprite that was visible all along would prove nothing about the show
    // event.
    sprite.Hide();
    sprite.AddTypedEvent(kEventShow);
    sprite.Update(0);
    EXPECT_FALSE(sprite.IsHidden());
}

TEST_F(SpriteTest, AWaitStaysForADerivedSpriteButAnUnknownTypeIsFinished) {
    // The plain sprite does not finish a wait, however many ticks pass; whoever queues one must
    // see to its end.
    sprite.AddTypedEvent(kEventWait);
    sprite.Update(0);
    sprite.Update(100);
    EXPECT_EQ(sprite.EventCount(), 1);

    Sprite stray(5, Point3D(0, 0, 0), &first, -1, nullptr, 1);
    stray.AddTypedEvent(12);
    stray.AddEvent(6, Point4D(0, 0, 0, 0), Frames(0), -1, kEventMove, 0);
    // The first tick uses itself up on dropping the stray event. The move behind it still waits,
    // and arrives with the next tick because its duration is 0.
    stray.Update(0);
    EXPECT_EQ(stray.EventCount(), 1) << "an event nobody plays would hold the sprite for ever";
    stray.Update(100);
    EXPECT_EQ(stray.GetRegion(), 6);
}

TEST_F(SpriteTest, AHiddenSpriteHasNoBoxButItsTickRedrawsWhereItWasAndItStillCoversPoints) {
    sprite.AddTypedEvent(kEventHide);
    const List<Box> boxes = sprite.Update(0);
    Box changed;
    ASSERT_TRUE(boxes.PeekFirst(changed));
    // The box answered is the one from before the hiding, so the caller can repaint what the image
    // covered, although GetBox() is already empty.
    EXPECT_EQ(changed, Box(100, 200, 4, 4));
    EXPECT_TRUE(sprite.IsDirty());
    EXPECT_EQ(sprite.GetBox(), EmptyBox);
    // Hit tests ignore the hiding. The box is half open: 4 pixels from x 100 cover 100 to 103, and
    // 104 is outside.
    EXPECT_TRUE(sprite.Contains(Point(103, 203)));
    EXPECT_FALSE(sprite.Contains(Point(104, 203)));
}

TEST_F(SpriteTest, DrawPutsTheHotSpotAtThePositionLessTheOriginAndNothingWhileHidden) {
    fixtures::RootWindow window(Dim(300, 300));
    first.Fill(9);
    // The answer is the box in the window's coordinates: 100 - 90 and 200 - 190 put the corner at
    // (10, 10).
    EXPECT_EQ(sprite.Draw(window, Point(90, 190)), Box(10, 10, 4, 4));
    EXPECT_EQ(fixtures::PixelAt(window, 10, 10), 9);
    sprite.Hide();
    EXPECT_EQ(sprite.Draw(window, Point(0, 0)), EmptyBox);
}

// Two sprites by depth and y, and what each must answer when asked whether it is in front of the
// other. Both answers may be false, but not both true.
struct OrderCase {
    std::string what;
    int16_t depthA;
    int16_t yA;
    int16_t depthB;
    int16_t yB;
    bool sameOwner;
    bool aInFront;
    bool bInFront;
};

TEST_F(SpriteTest, DepthOrdersSpritesOfOneOwnerAndTheScreenHeightAllOthers) {
    // Owners are told apart by address: the two variables hold the same value and still count as
    // different owners.
    const int owner = 0;
    const int stranger = 0;
    const std::vector<OrderCase> cases = {
        {"deeper in front", 2, 50, 1, 90, true, true, false},
        {"equal depths", 1, 50, 1, 90, true, false, false},
        {"a depth of -1 falls back to y", -1, 50, 1, 90, true, false, true},
        {"other owners by y", 2, 50, 1, 90, false, false, true},
        {"equal y", 2, 50, 1, 50, false, false, false},
    };
    for (const OrderCase& c : cases) {
        // For one owner with two real depths the larger depth is in front, and equal depths leave
        // neither in front even if y differs. Otherwise the larger y, lower on the screen, is in
        // front.
        Sprite a(0, Point3D(0, c.yA, 0), &first, c.depthA, &owner, 1);
        Sprite b(0, Point3D(0, c.yB, 0), &first, c.depthB, c.sameOwner ? &owner : &stranger, 1);
        EXPECT_EQ(a.IsInFrontOf(b), c.aInFront) << c.what;
        EXPECT_EQ(b.IsInFrontOf(a), c.bInFront) << c.what;
    }
}

TEST(SpriteEventTest, TheBusFormCarriesNeitherTargetNorFramesAndClonesThePayload) {
    fixtures::AppFixture fixture;
    TypeInfo<short>{};
    TypeInfo<SpriteEvent>{};
    Bitmap frame(Dim(1, 1), kPixelsOpaque);
    List<Bitmap*> frames;
    frames.Append(&frame);
    const SpriteEvent event(305, Point4D(1, 2, 3, 400), frames, 6, 12, 2, new Container<short>(77));
    SuperString stream;
    // The container holds a copy of the event, and the stream is written from that copy.
    const Container<SpriteEvent> payload(event);
    WriteRegisteredPayload(stream, &payload);
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(stream, read);
    // The read hands over a raw pointer that the caller must delete; `owned` does so even if an
    // assertion leaves the test early.
    std::unique_ptr<ContainerBase> owned(read);
    SpriteEvent back;
    ASSERT_TRUE(ExtractPayload(read, back));
    EXPECT_EQ(back.region, 305);
    EXPECT_EQ(back.type, 12);
    EXPECT_EQ(back.depth, 6);
    EXPECT_EQ(back.loopFrame, 2);
    // Target and frames come back as their defaults, not as (1, 2, 3, 400) and one frame.
    EXPECT_EQ(back.target, Point4D());
    EXPECT_TRUE(back.frames.IsEmpty());
    short value = 0;
    ASSERT_TRUE(ExtractPayload(back.payload.get(), value));
    EXPECT_EQ(value, 77);
    // The event read back has a payload object of its own, equal in value to the first but not
    // shared with it.
    EXPECT_NE(back.payload.get(), event.payload.get());
}

TEST(SpriteEventTest, TheSavedFormReadsBackAndRefusesEveryShortRecordWhole) {
    fixtures::AppFixture fixture;
    TypeInfo<short>{};
    // The numbers try the width and sign of the fields: 305 does not fit in 8 bits, 70000 does not
    // fit in 16, and -1 must keep its sign.
    const SpriteEvent event(305, Point4D(-1, 2, 3, 70000), List<Bitmap*>(), 6, 2, 1, new Container<short>(9));
    SuperString stream;
    event.Write(stream);
    SpriteEvent back;
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, event);
    // Region and type are checked by themselves as well, so the test does not depend on which
    // fields the comparison covers.
    EXPECT_EQ(back.region, 305);
    EXPECT_EQ(back.type, 2);
    short value = 0;
    EXPECT_TRUE(ExtractPayload(back.payload.get(), value));
    EXPECT_EQ(value, 9);

    const std::string bytes = stream.Bytes();
    // Tries each beginning of the record, from no bytes at all to one byte short, so the break
    // falls once inside or before every field.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SuperString shortRecord;
        shortRecord.Append(bytes.data(), static_cast<int32_t>(cut));
        // Filled with values that differ from the record's. A Read that stored fields as it went
        // would leave some of them changed, so it must take over nothing until the whole record
        // has been read.
        SpriteEvent untouched(1, Point4D(5, 5, 5, 5), List<Bitmap*>(), -1, 3, 0);
        EXPECT_FALSE(untouched.Read(shortRecord)) << cut << " bytes";
        EXPECT_TRUE(shortRecord.Failed());
        EXPECT_EQ(untouched.target, Point4D(5, 5, 5, 5)) << cut << " bytes";
        EXPECT_EQ(untouched.type, 3);
    }
}

}  // namespace
