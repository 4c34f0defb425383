// The elephant sprite: its rampage events act on their figure groups in the tick they reach the head of the
// queue, in the order queued, each in one tick, and the walk around them plays as on any game sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/figures/ElephantSprite.h"
#include "tests/fixtures/Lists.h"
#include "tests/game/figures/ElephantArt.h"
#include "tests/game/figures/FigureCommands.h"

namespace {

using figuretest::kRegion;

TEST(ElephantSprite, RampageEventsActOnTheirGroupsOneTickEachWhenTheWalkReachesThem) {
    fixtures::ElephantFixture art;
    fixtures::RampageLog log;
    fixtures::NotingFoot trampled("Warrior", 1, 3, kRegion, 1);
    fixtures::NotingFoot pushed("Warrior", 1, 3, kRegion, 1);
    trampled.name = "trampled";
    pushed.name = "pushed";
    trampled.log = pushed.log = &log;
    fixtures::NotingElephant herd("Tusker", 4, kRegion, 1);
    ElephantSprite elephant(kRegion, Point3D(0, 0, 0), FrameInfo("Standing", 0), -1, &herd, 1,
                            herd.ImageSet(), herd.HalfImageSet(), herd.QuarterImageSet());
    List<FrameInfo> frames;
    frames.Append(FrameInfo("N", 0));
    frames.Append(FrameInfo("N", 1));
    // Three legs of 100 ms, the hit, the push with count 2, then the strike frames.
    for (int16_t leg = 1; leg <= 3; ++leg)
        elephant.AddFramesEvent(kRegion, Point4D(0, static_cast<int16_t>(-10 * leg), 0, 100), frames, -1,
                                kEventMove, 0);
    elephant.AddRampageCasualtyEvent(&trampled, 30);
    elephant.AddRampageMoveEvent(&pushed, 2);
    elephant.AddFramesEvent(kRegion, Point4D(0, 0, 0, 0), frames, -1, kEventFrames, 0);
    EXPECT_EQ(fixtures::Values(elephant.Victims()), (std::vector<VXPhysicalObject*>{&trampled, &pushed}));

    for (log.tick = 1; log.tick <= 12 && elephant.EventCount() > 0; ++log.tick)
        elephant.UpdateAtZooms(1000 + 100 * log.tick);
    // Each leg starts in one tick and ends in the next; the strike frames take a tick each and one to end.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"trampled hit 30 @7", "pushed about 2 @8"}));
    EXPECT_EQ(log.tick, 12);
    EXPECT_TRUE(elephant.Victims().IsEmpty());
    // The event's value moved nothing: the elephant stands where the last leg left it, in its hex.
    EXPECT_EQ(elephant.GetRegion(), kRegion);
    EXPECT_EQ(elephant.GetFrame(), FrameInfo("N", 1));
    EXPECT_EQ(elephant.GetZoomPosition(0).y - elephant.ZoomPosition(Point(0, 0), 0, kRegion).y, -30);
    // The trampled unit took the hit; the pushed one had nothing held back to replay.
    EXPECT_EQ(trampled.CommandCount(), 1);
    EXPECT_EQ(pushed.CommandCount(), 0);
}

}  // namespace
