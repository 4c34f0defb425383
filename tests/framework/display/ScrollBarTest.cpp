// Scroll bars in a display tree: what they draw, the SCROLL_TO steps that presses, drags and the repeat on
// the driven clock send, and when a repeat ends. The vertical bar is the horizontal one turned, and the
// tables hold a case or two of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/framework/display/ScrollFixture.h"

namespace {

using fixtures::Strip;

// Range 100 on a 100-pixel track, one unit a pixel: the track starts 4 pixels along the bar and 1 across.
class ScrollBarTest : public fixtures::ScrollFixture {
  protected:
    // A bar 108 long and 6 thick: horizontal at (10, 20), vertical at (130, 10).
    fixtures::ScrollOwner& Make(bool vertical, int16_t range, int16_t at, int16_t length) {
        isVertical = vertical;
        bar.reset();
        if (vertical)
            bar = std::make_unique<VScrollBar>(range, at, length);
        else
            bar = std::make_unique<HScrollBar>(range, at, length);
        return Place(*bar, Box(corner().x, corner().y, vertical ? 6 : 108, vertical ? 108 : 6));
    }
    Point corner() const { return isVertical ? Point(130, 10) : Point(10, 20); }
    // A point of the root given along and across the bar.
    Point At(int along, int across) const {
        return isVertical ? Point(static_cast<int16_t>(130 + across), static_cast<int16_t>(10 + along))
                          : Point(static_cast<int16_t>(10 + along), static_cast<int16_t>(20 + across));
    }
    std::string Row(int across) const { return Strip(root, At(0, across), isVertical, 108); }
    // The steps along the bar that the owner heard.
    static std::vector<int> Steps(const fixtures::ScrollOwner& owner) {
        std::vector<int> along;
        for (Dim step : owner.steps) along.push_back(step.width + step.height);
        return along;
    }

    bool isVertical = false;
    std::unique_ptr<ScrollBar> bar;
};

// A bar laid out after it was made shows its thumb where its view is.
TEST_F(ScrollBarTest, DrawsEndsTrackAndSlotThenTheThumbCutToTheTrack) {
    struct Case {
        bool vertical;
        int16_t viewLength;
        std::string slotRow, thumbRow;
    };
    const Case cases[] = {
        {false, 20, "10x4 14x2 15x96 16x2 12x4", "10x4 14x2 15x28 17x1 18x18 19x1 15x48 16x2 12x4"},
        {true, 20, "30x4 34x2 35x96 36x2 32x4", "30x4 34x2 35x28 37x1 38x18 39x1 35x48 36x2 32x4"},
        // A view wider than the range: the thumb is wider than the track and drawn only over it.
        {false, 140, "10x4 14x2 15x96 16x2 12x4", "10x4 18x100 12x4"},
    };
    for (const Case& c : cases) {
        Make(c.vertical, 100, 30, c.viewLength);
        EXPECT_EQ(Row(0), c.slotRow);
        EXPECT_EQ(Row(1), c.thumbRow);
        bar.reset();
    }
    // A new view size changes only the length along the bar; the thumb follows at the next scroll.
    Make(false, 100, 30, 20);
    bar->SetViewSize(Dim(50, 7));
    bar->SetPosition(Point(30, 9));
    EXPECT_EQ(Row(1), "10x4 14x2 15x28 17x1 18x48 19x1 15x18 16x2 12x4");
}

TEST_F(ScrollBarTest, APageClickScrollsByTheViewButNotPastTheRange) {
    struct Case {
        bool vertical;
        int16_t viewAt;
        int along, across;
        int step;
    };
    const Case cases[] = {
        {false, 30, 84, 2, 20},  // right of the thumb
        {false, 70, 99, 2, 10},  // right of it, 10 from the end
        {false, 30, 14, 2, -20}, {false, 10, 6, 2, -10},
        {false, 30, 84, 0, 20},  // beside the thinner track is still on it, not on the right arrow
        {true, 30, 84, 2, 20},
    };
    for (const Case& c : cases) {
        fixtures::ScrollOwner& owner = Make(c.vertical, 100, c.viewAt, 20);
        Press(At(c.along, c.across));
        EXPECT_EQ(Steps(owner), std::vector<int>{c.step}) << c.viewAt << " pressed at " << c.along;
        Release(At(c.along, c.across));
        bar.reset();
    }
}

TEST_F(ScrollBarTest, AnArrowShowsPressedAndStepsByOneUnitUnlessAtTheEnd) {
    fixtures::ScrollOwner& owner = Make(false, 100, 0, 20);
    Press(At(1, 3));
    EXPECT_EQ(Row(0).substr(0, 4), "11x4");
    fixture.platform.RunFor(1000);
    EXPECT_TRUE(owner.steps.empty()) << "nothing before the start, and no repeat";
    Release(At(1, 3));
    EXPECT_EQ(Row(0).substr(0, 4), "10x4");

    Press(At(106, 3));
    EXPECT_EQ(Row(0).substr(Row(0).size() - 4), "13x4");
    Release(At(106, 3));
    bar->SetPosition(Point(80, 0));
    Press(At(106, 3));
    Release(At(106, 3));
    EXPECT_EQ(Steps(owner), std::vector<int>{1});
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsTenTimesASecondAfterHalfASecond) {
    fixtures::ScrollOwner& owner = Make(true, 100, 0, 20);
    Press(At(106, 3));
    EXPECT_EQ(owner.steps.size(), 1u);
    fixture.platform.RunFor(499);
    EXPECT_EQ(owner.steps.size(), 1u);
    fixture.platform.RunFor(1);
    EXPECT_EQ(owner.steps.size(), 2u);
    fixture.platform.RunFor(1000);
    EXPECT_EQ(owner.steps.size(), 12u);
    Release(At(106, 3));
    fixture.platform.RunFor(1000);
    EXPECT_EQ(Steps(owner), std::vector<int>(12, 1));
}

TEST_F(ScrollBarTest, APageRepeatStopsWhenTheThumbReachesThePointer) {
    fixtures::ScrollOwner& owner = Make(false, 100, 0, 20);
    Press(At(69, 2));
    fixture.platform.RunFor(2000);
    // 20 at once, at half a second and a tenth later; then the thumb (64 to 84) lies under the pointer.
    EXPECT_EQ(Steps(owner), (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(ScrollBarTest, CrossingBetweenTrackAndArrowsEndsTheRepeat) {
    struct Case {
        int pressed, within, crossed;
    };
    for (const Case& c : {Case{106, 105, 90}, Case{90, 95, 2}}) {
        fixtures::ScrollOwner& owner = Make(false, 100, 40, 10);
        Press(At(c.pressed, 2));
        Move(At(c.within, 2));
        fixture.platform.RunFor(500);
        EXPECT_EQ(owner.steps.size(), 2u) << "pressed at " << c.pressed;
        Move(At(c.crossed, 2));
        fixture.platform.RunFor(1000);
        EXPECT_EQ(owner.steps.size(), 2u) << "pressed at " << c.pressed;
        EXPECT_EQ(root.GetCaptureHolder(), nullptr);
        EXPECT_EQ(Row(0), "10x4 14x2 15x96 16x2 12x4") << "the arrows are up again";
        bar.reset();
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbScrollsOnlyToTheEndsOfTheRange) {
    // Range 200 on 100 pixels: two units a pixel. The thumb of the view (60, 40) spans 34 to 54.
    fixtures::ScrollOwner& owner = Make(false, 200, 60, 40);
    Press(At(40, 2));
    Move(At(50, 2));
    Move(At(300, 2));
    Move(At(400, 2));
    Move(At(-100, 2));
    Release(At(-100, 2));
    fixture.platform.RunFor(1000);
    EXPECT_EQ(Steps(owner), (std::vector<int>{20, 80, -160}));
    Move(At(50, 2));
    EXPECT_EQ(owner.steps.size(), 3u);
}

// A range or a track of no length gives a scale of 0, never an infinite or undefined one, and nothing
// scrolls: not the arrows, the track or the thumb.
TEST_F(ScrollBarTest, AnEmptyRangeOrTrackNeitherDividesByZeroNorScrolls) {
    struct Case {
        bool vertical;
        int16_t range, viewLength, barLength;
        Box thumb;
    };
    const Case cases[] = {
        {false, 0, 0, 108, {4, 1, 0, 4}},
        {true, 0, 10, 108, {1, 4, 4, 0}},   // a view longer than no range: a page click must not go back
        {false, 100, 10, 6, {4, 1, 0, 4}},  // shorter than its two ends: no track
    };
    for (const Case& c : cases) {
        isVertical = c.vertical;
        bar.reset();
        const auto place = [&](auto* made) {
            bar.reset(made);
            const fixtures::ScrollOwner& owner = Place(
                *bar, Box::FromPointDim(corner(), c.vertical ? Dim(6, c.barLength) : Dim(c.barLength, 6)));
            EXPECT_EQ(made->scaleX, 0.0f);
            EXPECT_EQ(made->scaleY, 0.0f);
            EXPECT_EQ(made->thumb, c.thumb);
            return &owner;
        };
        const fixtures::ScrollOwner& owner =
            c.vertical ? *place(new fixtures::Exposed<VScrollBar>(c.range, 0, c.viewLength))
                       : *place(new fixtures::Exposed<HScrollBar>(c.range, 0, c.viewLength));
        for (int along : {1, 50, 106}) {
            Press(At(along, 2));
            Move(At(along + 30, 2));
            fixture.platform.RunFor(1000);
            Release(At(along + 30, 2));
        }
        EXPECT_TRUE(owner.steps.empty()) << c.range << " on " << c.barLength;
    }
}

}  // namespace
