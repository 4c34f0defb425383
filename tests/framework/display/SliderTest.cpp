// The slider in a display tree: jumps of 500 beside the thumb and dragging, both held to the range, and
// what it draws where its thumb was and is.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/framework/display/ScrollFixture.h"

namespace {

using fixtures::Strip;

// Range 1000 on a slider 106 wide with a thumb 6 wide: a tenth of a pixel a unit. The slider lies at
// (10, 60), 8 high: its track and thumb are the art's 5 rows.
class SliderTest : public fixtures::ScrollFixture {
  protected:
    SliderTest() { Place(slider, Box(10, 60, 106, 8)); }
    Point At(int x, int y = 2) const {
        return Point(static_cast<int16_t>(10 + x), static_cast<int16_t>(60 + y));
    }
    std::string Track() const { return Strip(root, At(0, 0), false, 106); }

    Slider slider{1000, 800};
};

TEST_F(SliderTest, APressBesideTheThumbJumpsBy500WithinTheRange) {
    EXPECT_EQ(Track(), "50x3 51x77 53x6 51x17 52x3");
    struct Case {
        int x, y;
        int16_t value;
        std::string track;
    };
    const Case cases[] = {
        {95, 2, 1000, "50x3 51x97 53x6"},  // from 800: the end of the range, not beyond
        {90, 2, 500, "50x3 51x47 53x6 51x47 52x3"},
        {90, 6, 500, "50x3 51x47 53x6 51x47 52x3"},  // below the track: nothing moves
        {10, 2, 0, "53x6 51x97 52x3"},
    };
    for (const Case& c : cases) {
        Press(At(c.x, c.y));
        Release(At(c.x, c.y));
        EXPECT_EQ(slider.GetValue(), c.value) << "pressed at " << c.x;
        EXPECT_EQ(Track(), c.track) << "pressed at " << c.x;
        // What the step redrew is what the whole slider drawn again shows, on every row.
        std::vector<std::string> stepped, whole;
        for (int y = 0; y < 8; ++y) stepped.push_back(Strip(root, At(0, y), false, 106));
        slider.InvalidateDeep(Box::FromDim(slider.GetSize()));
        root.Redraw();
        for (int y = 0; y < 8; ++y) whole.push_back(Strip(root, At(0, y), false, 106));
        EXPECT_EQ(stepped, whole) << "pressed at " << c.x;
    }
    EXPECT_EQ(root.GetCaptureHolder(), nullptr);
}

TEST_F(SliderTest, DraggingTheThumbFollowsThePointerWithinTheRange) {
    Press(At(82));
    Move(At(52));
    EXPECT_EQ(slider.GetValue(), 500);
    EXPECT_EQ(Track(), "50x3 51x47 53x6 51x47 52x3");
    Move(At(200));
    EXPECT_EQ(slider.GetValue(), 1000);
    Move(At(-40));
    EXPECT_EQ(slider.GetValue(), 0);
    Release(At(-40));
    Move(At(52));
    EXPECT_EQ(slider.GetValue(), 0);
}

// Whatever a person and the program do to the slider (presses beside the thumb, drags anywhere, values set
// by the program), what each step redraws is what the whole slider drawn again shows.
TEST_F(SliderTest, AfterAnyStepsTheSliderShowsWhatItsWholeRedrawShows) {
    std::mt19937 random(53);
    auto rows = [this] {
        std::vector<std::string> shown;
        for (int y = 0; y < 8; ++y) shown.push_back(Strip(root, At(0, y), false, 106));
        return shown;
    };
    for (int step = 0; step < 200; ++step) {
        const int kind = static_cast<int>(random() % 3);
        const int x = static_cast<int>(random() % 140) - 20;
        if (kind == 0) {
            Press(At(x));
            Release(At(x));
        } else if (kind == 1) {
            Press(At(static_cast<int>(slider.GetValue() / 10 + 3)));
            Move(At(x));
            Release(At(x));
        } else {
            slider.SetPosition(Point(static_cast<int16_t>(random() % 1001), 0));
            root.Redraw();
        }
        const std::vector<std::string> stepped = rows();
        slider.InvalidateDeep(Box::FromDim(slider.GetSize()));
        root.Redraw();
        ASSERT_EQ(stepped, rows()) << "step " << step << " (kind " << kind << ", x " << x << ")";
    }
}

TEST_F(SliderTest, NoRangeOrATrackNarrowerThanTheThumbGivesAScaleOfZero) {
    fixtures::Exposed<Slider> empty(0, 0);
    fixtures::Exposed<Slider> narrow(1000, 300);
    Place(empty, Box(10, 80, 50, 5));
    Place(narrow, Box(10, 90, 4, 5));
    for (const auto* control : {&empty, &narrow}) {
        EXPECT_EQ(control->scaleX, 0.0f);
        EXPECT_EQ(control->thumb.x, 0);
    }
    Press(Point(12, 92));
    Move(Point(40, 92));
    Release(Point(40, 92));
    EXPECT_EQ(narrow.GetValue(), 300);
}

}  // namespace
