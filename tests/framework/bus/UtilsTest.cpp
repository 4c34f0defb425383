// Tests of the failure reports, the application's message-box hook, the small value helpers and the geometry.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/bus/Utils.h"
#include "platform/core/testing.h"

namespace {

using platform::TestPlatform;

// Text for the messages streamed after an expectation, so that a failing table row can be told
// from its neighbours.
std::string Show(const Box& b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.width) + ", " +
           std::to_string(b.height) + ")";
}

std::string Show(const Point& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Every nonzero condition holds, a negative one too, so no answer is scripted here.
TEST(FailureReportTest, AssertWithATrueConditionShowsNothing) {
    TestPlatform platform;
    Assert(1, "never shown", "UTILS", 1);
    Assert(-5, "never shown", "UTILS", 2);
    EXPECT_TRUE(platform.MessageBoxes().empty());
}

TEST(FailureReportTest, NoReturnsAndYesRaisesAnAssertion) {
    TestPlatform platform;
    // The answer must be queued before the call that shows the box. With No the report returns to
    // its caller and the test goes on.
    platform.ScriptMessageBox(IDNO);
    Assert(0, "Invalid Box Dimensions", "..\\BASALT\\UTILS", 817);
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    const platform::ShownMessageBox& shown = platform.MessageBoxes()[0];
    EXPECT_EQ(shown.caption, "Failure in ..\\BASALT\\UTILS at line 817.");
    EXPECT_EQ(shown.text, "Invalid Box Dimensions  Abort?");
    EXPECT_EQ(shown.flags, MB_YESNO | MB_ICONSTOP);
    EXPECT_EQ(shown.owner, nullptr);

    // With Yes the report throws. The Assertion carries the bare message, without the "  Abort?"
    // that is added to the text of the box.
    platform.ScriptMessageBox(IDYES);
    try {
        ReportFailure("Bad data passed in bus message to function", "GAMECTRL", 42);
        // Without this line a report that returned instead of throwing would pass the test
        // unnoticed.
        FAIL() << "Yes must raise an Assertion";
    } catch (const Assertion& assertion) {
        EXPECT_EQ(assertion.Text(), "Bad data passed in bus message to function");
        EXPECT_EQ(assertion.File(), "GAMECTRL");
        EXPECT_EQ(assertion.Line(), 42);
    }
    // The box is recorded although the call left by an exception. It is the last entry because the
    // list still holds the one answered with No.
    EXPECT_EQ(platform.MessageBoxes().back().caption, "Failure in GAMECTRL at line 42.");
}

// The name starts after the last slash of either kind and ends before the extension, so the dot in
// "dir.d" cuts nothing off. A null path gives an empty name.
TEST(FailureReportTest, SourceNameIsTheUpperCaseStemAndStaysValid) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/work/main/framework/bus/Bus.cpp", "BUS"},
        {"D:\\SOURCE\\BASALT\\Array.cpp", "ARRAY"},
        {"gamectrl", "GAMECTRL"},
        {"dir.d/VxPhys.h", "VXPHYS"},
        {nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(SourceName(c.path), c.name) << c.name;
    const char* first = SourceName("a/Bus.cpp");
    for (int i = 0; i < 100; ++i) SourceName(("other/Name" + std::to_string(i) + ".cpp").c_str());
    // Compares addresses, not text: another directory, case and extension with the same stem must
    // give the very pointer handed out earlier, still good after a hundred other names were asked
    // for. Callers may therefore keep the pointer.
    EXPECT_EQ(SourceName("b/BUS.h"), first);
    EXPECT_STREQ(first, "BUS");
}

// RecordingHook is a free function with no object to hold its state, so it leaves its arguments in
// these globals for the test to read.
int recordedFlags = 0;
std::string recordedCaption;
std::string recordedText;

int RecordingHook(const std::string& caption, const std::string& text, unsigned flags) {
    recordedCaption = caption;
    recordedText = text;
    recordedFlags = static_cast<int>(flags);
    return IDOK;
}

TEST(AppMessageBoxTest, GoesToTheHookWhenOneIsInstalledElseToThePlatform) {
    TestPlatform platform;
    SetAppMessageBoxHook(RecordingHook);
    // No platform answer is scripted: the hook takes the call alone, its IDOK comes back as the
    // result, and the platform records no box.
    EXPECT_EQ(AppMessageBox("Error", "Error: x is not registered", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(recordedCaption, "Error");
    EXPECT_EQ(recordedText, "Error: x is not registered");
    EXPECT_EQ(recordedFlags, static_cast<int>(MB_OK | MB_ICONINFORMATION));
    EXPECT_TRUE(platform.MessageBoxes().empty());

    // Null removes the hook, so the next call reaches the platform and returns its scripted
    // answer. It also keeps the hook from staying installed for tests run later in the same
    // process.
    SetAppMessageBoxHook(nullptr);
    platform.ScriptMessageBox(IDCANCEL);
    EXPECT_EQ(AppMessageBox("Caption", "Text", MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Caption");
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Text");
}

TEST(ValueHelperTest, StringIsEmptyMaxValueMinAndMax) {
    EXPECT_TRUE(StringIsEmpty(EmptyString));
    // The first character decides, as for a C string: this string has size 2 but begins with a
    // zero byte, so it counts as empty.
    EXPECT_TRUE(StringIsEmpty(std::string("\0x", 2)));
    EXPECT_FALSE(StringIsEmpty(std::string("x")));
    EXPECT_TRUE(StringIsEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringIsEmpty(""));
    EXPECT_FALSE(StringIsEmpty("a"));
    EXPECT_EQ(MaxValue(3, -4), 3);
    EXPECT_EQ(MaxValue(-4, 3), 3);
    EXPECT_EQ(Min<short>(-3, 2), -3);
    EXPECT_EQ(Max<short>(-3, 2), 2);
}

TEST(PointTest, ArithmeticIsMemberWiseAndDivisionTruncatesTowardZero) {
    const Point p(7, -7);
    // -7 / 2 gives -3, not the -4 that rounding down would give.
    EXPECT_EQ(p.Divide(2), Point(3, -3));
    EXPECT_EQ(p.Add(Point(1, 2)), Point(8, -5));
    EXPECT_EQ(p.Subtract(Point(1, 2)), Point(6, -9));
    EXPECT_EQ(p.Negate(), Point(-7, 7));
    EXPECT_EQ(p.Scale(-3), Point(-21, 21));
    Point q = p;
    // Each call must return q itself, or the later steps would change a temporary. The steps give
    // (8, -6), (16, -12), (4, -3) and then (0, -3).
    q.AddAssign(Point(1, 1)).ScaleAssign(2).DivideAssign(4).SubtractAssign(Point(4, 0));
    EXPECT_EQ(q, Point(0, -3));
    EXPECT_TRUE(Point(0, 0).IsZero());
    EXPECT_TRUE(ZeroPoint.Equals(Point()));
    EXPECT_TRUE(p.NotEquals(ZeroPoint));
}

TEST(PointTest, DivisionByZeroIsReportedAndLeavesTheValue) {
    TestPlatform platform;
    // One answer for each of the two divisions below. With No, Divide returns the value undivided.
    platform.ScriptMessageBox(IDNO);
    platform.ScriptMessageBox(IDNO);
    EXPECT_EQ(Point(5, 6).Divide(0), Point(5, 6));
    EXPECT_EQ(Point4D(1, 2, 3, 4).Divide(0), Point4D(1, 2, 3, 4));
    ASSERT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Division by zero  Abort?");
}

TEST(PointTest, Win32ConversionsKeepTheLowSixteenBitsAndSignExtend) {
    // 0x12345 does not fit in sixteen bits and loses its leading 1, while -1 keeps its sign.
    const Point p = Point::FromPOINT(POINT{0x12345, -1});
    EXPECT_EQ(p, Point(0x2345, -1));
    const POINT back = Point(-3, 4).ToPOINT();
    EXPECT_EQ(back.x, -3);
    EXPECT_EQ(back.y, 4);
    EXPECT_EQ(Dim::FromSIZE(SIZE{70000, 5}), Dim(70000 - 65536, 5));
    // The size is the difference of the edges: 15 - 10 wide and 60 - 20 high.
    EXPECT_EQ(Dim::FromRECT(RECT{10, 20, 15, 60}), Dim(5, 40));
    const SIZE size = Dim(3, -4).ToSIZE();
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, -4);
}

TEST(PointTest, Point3DAndPoint4DWorkOnEveryMember) {
    const Point3D a(1, 2, 3);
    EXPECT_EQ(a.Add(Point3D(1, 1, 1)), Point3D(2, 3, 4));
    EXPECT_EQ(a.Subtract(Point3D(1, 1, 1)), Point3D(0, 1, 2));
    EXPECT_EQ(Point3D(9, -9, 5).Divide(2), Point3D(4, -4, 2));
    EXPECT_EQ(Point3D::FromPoint(Point(4, 5)), Point3D(4, 5, 0));
    EXPECT_EQ(Point3D::FromPointZ(Point(4, 5), 6), Point3D(4, 5, 6));
    EXPECT_FALSE(Point3D(0, 0, 1).IsZero());

    // The fourth member is wider than the other three: 100000 would not survive in sixteen bits,
    // nor would the products and sums below.
    const Point4D b(1, 2, 3, 100000);
    EXPECT_EQ(b.Add(Point4D(1, 1, 1, 1)), Point4D(2, 3, 4, 100001));
    EXPECT_EQ(b.Subtract(b), Point4D());
    EXPECT_EQ(b.Scale(3), Point4D(3, 6, 9, 300000));
    EXPECT_EQ(Point4D(7, -7, 3, -100001).Divide(2), Point4D(3, -3, 1, -50000));
    EXPECT_EQ(Point4D::FromPoint3D(a), Point4D(1, 2, 3, 0));
    EXPECT_EQ(Point4D::FromPoint3DValue(a, -9), Point4D(1, 2, 3, -9));
    EXPECT_FALSE(Point4D(0, 0, 0, 1).IsZero());
    EXPECT_TRUE(Point4D(0, 0, 0, 1).NotEquals(Point4D()));
}

// The root is cut, not rounded: (1, 1, 1) lies 1.73 away and gives 1.
TEST(PointTest, DistanceIsEuclideanTruncated) {
    const struct {
        Point3D to;
        int32_t distance;
    } cases[] = {
        {Point3D(1, 1, 1), 1},   {Point3D(3, 4, 12), 13}, {Point3D(0, 0, 0), 0},
        {Point3D(-3, -4, 0), 5}, {Point3D(2, 2, 0), 2},  // 2.83
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Point3D(0, 0, 0).Distance(c.to), c.distance) << c.distance;
        EXPECT_EQ(Point3D::Distance(c.to, Point3D()), c.distance) << c.distance;
    }
    // The extreme case for overflow: each difference is 65535, too wide for sixteen bits, and the
    // sum of the three squares is about 12.9 billion, too wide for thirty-two. The root,
    // 113509.95, is cut to 113509.
    EXPECT_EQ(Point3D(-32768, -32768, -32768).Distance(Point3D(32767, 32767, 32767)), 113509);
}

TEST(BoxTest, IsEmptyOnlyForAllZero) {
    EXPECT_TRUE(Box(0, 0, 0, 0).IsEmpty());
    EXPECT_TRUE(EmptyBox.IsEmpty());
    // A box without extent is still not empty if its position is not zero. The union of boxes
    // relies on the same distinction being absent: see its last row.
    EXPECT_FALSE(Box(5, 5, 0, 0).IsEmpty());
    EXPECT_FALSE(Box(0, 0, 1, 0).IsEmpty());
}

// The box covers 10 to 14 on both axes, since 10 + 5 is the first coordinate outside.
TEST(BoxTest, ContainsPointLeavesRightAndBottomEdgesOutside) {
    const Box box(10, 10, 5, 5);
    const struct {
        Point p;
        bool inside;
    } cases[] = {
        {Point(10, 10), true},  {Point(14, 14), true}, {Point(15, 12), false},
        {Point(12, 15), false}, {Point(9, 12), false}, {Point(12, 9), false},
    };
    for (const auto& c : cases) EXPECT_EQ(box.ContainsPoint(c.p), c.inside) << Show(c.p);
}

// Here an inner box may end on the outer edge: 2 + 8 = 10 is inside, 5 + 6 = 11 is not.
TEST(BoxTest, ContainsBoxKeepsEdgesInside) {
    const Box box(0, 0, 10, 10);
    const struct {
        Box other;
        bool inside;
    } cases[] = {
        {Box(0, 0, 10, 10), true}, {Box(2, 2, 8, 8), true},   {Box(5, 5, 6, 2), false},
        {Box(-1, 0, 5, 5), false}, {Box(0, 5, 10, 6), false},
    };
    for (const auto& c : cases) EXPECT_EQ(box.ContainsBox(c.other), c.inside) << Show(c.other);
}

// Boxes that share only an edge or a corner meet, with an overlap of zero width or height: x from
// 10 to 10 gives width 0. One unit further apart they do not meet, and the overlap is the all-zero
// box.
TEST(BoxTest, IntersectCountsSharedEdgesAsMeeting) {
    const Box box(0, 0, 10, 10);
    const struct {
        Box other;
        int16_t meets;
        Box overlap;
    } cases[] = {
        {Box(10, 0, 5, 5), 1, Box(10, 0, 0, 5)}, {Box(11, 0, 5, 5), 0, Box(0, 0, 0, 0)},
        {Box(5, 5, 10, 10), 1, Box(5, 5, 5, 5)}, {Box(-5, 2, 30, 3), 1, Box(0, 2, 10, 3)},
        {Box(2, 2, 3, 3), 1, Box(2, 2, 3, 3)},   {Box(10, 10, 1, 1), 1, Box(10, 10, 0, 0)},
        {Box(0, -6, 10, 5), 0, Box(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        // Intersect writes the overlap into its argument, so it gets a copy and the table row
        // stays usable for the calls below.
        Box other = c.other;
        EXPECT_EQ(box.Intersect(other), c.meets) << Show(c.other);
        EXPECT_EQ(other, c.overlap) << Show(c.other);
        EXPECT_EQ(box.Intersection(c.other), c.overlap) << Show(c.other);
        // IntersectAssign changes the box it is called on instead, hence a copy of that one.
        Box assigned = box;
        EXPECT_EQ(assigned.IntersectAssign(c.other), c.overlap) << Show(c.other);
        EXPECT_EQ(box.Touches(c.other), c.meets == 1) << Show(c.other);
    }
}

// The all-zero box is not skipped but counts as a point at the origin. Joined with (10, 10, 5, 5)
// it stretches the result from 0 to 15 on both axes.
TEST(BoxTest, UnionIsTheSmallestBoxHoldingBothEvenWithTheEmptyBox) {
    const struct {
        Box a;
        Box b;
        Box both;
    } cases[] = {
        {Box(10, 10, 5, 5), Box(0, 0, 0, 0), Box(0, 0, 15, 15)},
        {Box(0, 0, 0, 0), Box(10, 10, 5, 5), Box(0, 0, 15, 15)},
        {Box(0, 0, 0, 0), Box(0, 0, 0, 0), Box(0, 0, 0, 0)},
        {Box(10, 10, 5, 5), Box(0, 0, 2, 2), Box(0, 0, 15, 15)},
        {Box(0, 0, 10, 10), Box(10, 0, 5, 5), Box(0, 0, 15, 10)},
        {Box(-4, 3, 2, 2), Box(1, -1, 1, 1), Box(-4, -1, 6, 6)},
        {Box(5, 5, 0, 0), Box(1, 1, 1, 1), Box(1, 1, 4, 4)},  // no extent, but not empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.Union(c.b), c.both) << Show(c.a) << Show(c.b);
        Box assigned = c.a;
        EXPECT_EQ(assigned.UnionAssign(c.b), c.both) << Show(c.a) << Show(c.b);
    }
}

TEST(BoxTest, ShrinkAssignTurnsNegativeExtentsOverAndReportsZeroOnes) {
    TestPlatform platform;
    Box box(10, 10, 4, 4);
    // Width 4 - 6 = -2 is turned over: x moves back by 2 to 8 and the width becomes 2. The height
    // is simply 4 - 1 = 3.
    EXPECT_EQ(box.ShrinkAssign(Dim(6, 1)), Box(8, 10, 2, 3));
    EXPECT_EQ(Box(10, 10, 4, 4).Shrunk(Dim(1, 7)), Box(10, 7, 3, 3));
    EXPECT_TRUE(platform.MessageBoxes().empty());

    platform.ScriptMessageBox(IDNO);
    Box zero(10, 10, 4, 4);
    // Width 4 - 4 = 0 is reported. After No the box keeps its zero width, and the height is still
    // shrunk.
    EXPECT_EQ(zero.ShrinkAssign(Dim(4, 1)), Box(10, 10, 0, 3));
    ASSERT_EQ(platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(platform.MessageBoxes()[0].caption, "Failure in ..\\BASALT\\UTILS at line 817.");
    EXPECT_EQ(platform.MessageBoxes()[0].text, "Invalid Box Dimensions  Abort?");

    // Now the height is the one that becomes zero, and Yes turns the report into an exception.
    platform.ScriptMessageBox(IDYES);
    try {
        Box(0, 0, 4, 4).ShrinkAssign(Dim(1, 4));
        FAIL() << "Yes must raise an Assertion";
    } catch (const Assertion& assertion) {
        EXPECT_EQ(assertion.Line(), 817);
        EXPECT_EQ(assertion.Text(), "Invalid Box Dimensions");
    }
}

TEST(BoxTest, ConstructionCornersAndMoves) {
    const Box box(1, 2, 3, 4);
    // The second corner is the far edge itself, so the width is 4 - 1 = 3 and the height 6 - 2 =
    // 4.
    EXPECT_EQ(Box::FromCorners(Point(1, 2), Point(4, 6)), box);
    EXPECT_EQ(Box::FromPointDim(Point(1, 2), Dim(3, 4)), box);
    EXPECT_EQ(Box::FromDim(Dim(3, 4)), Box(0, 0, 3, 4));
    EXPECT_EQ(Box::FromRECT(RECT{1, 2, 4, 6}), box);
    EXPECT_TRUE(RECTEquals(box.ToRECT(), RECT{1, 2, 4, 6}));
    EXPECT_EQ(box.TopLeft(), Point(1, 2));
    EXPECT_EQ(box.TopRight(), Point(4, 2));
    EXPECT_EQ(box.BottomLeft(), Point(1, 6));
    EXPECT_EQ(box.BottomRight(), Point(4, 6));
    EXPECT_EQ(box.Origin(), Point(1, 2));
    EXPECT_EQ(box.Size(), Dim(3, 4));
    // Growing takes signed amounts and leaves the position alone: 3 + 1 wide, 4 - 1 high.
    EXPECT_EQ(box.Grown(Dim(1, -1)), Box(1, 2, 4, 3));
    EXPECT_EQ(box.Translated(Point(10, 20)), Box(11, 22, 3, 4));
    EXPECT_EQ(box.TranslatedBack(Point(10, 20)), Box(-9, -18, 3, 4));

    RECT rect{10, 20, 30, 40};
    OffsetRECT(rect, POINT{5, -5});
    EXPECT_TRUE(RECTEquals(rect, RECT{5, 25, 25, 45}));
    EXPECT_FALSE(RECTEquals(rect, RECT{5, 25, 25, 46}));
}

// Below adds 1, above 16, right 256 and left 4096, so a point off a corner has the sum of two:
// left and above give 4112. The far edges count as inside, unlike in ContainsPoint, so (10, 10)
// gives 0.
TEST(BoxTest, OutCodeNamesTheSidesOutside) {
    const Box box(0, 0, 10, 10);
    const struct {
        Point p;
        int16_t code;
    } cases[] = {
        {Point(5, 5), 0},    {Point(10, 10), 0},   {Point(5, 11), 1},     {Point(5, -1), 16},
        {Point(11, 5), 256}, {Point(-1, 5), 4096}, {Point(-1, -1), 4112}, {Point(11, 11), 257},
    };
    for (const auto& c : cases) EXPECT_EQ(box.OutCode(c.p), c.code) << Show(c.p);
}

TEST(BoxTest, ClipLineCutsSegmentsToTheClosedBox) {
    const Box box(0, 0, 10, 10);
    // In the last row the line falls by one for each step right, so moving a from x = -5 to 0
    // takes y from 3 to -2. Both ends are then above the box. Segments with both ends left of it
    // are rejected with their ends unchanged.
    const struct {
        Point a, b;
        int16_t touches;
        Point clippedA, clippedB;
    } cases[] = {
        {Point(-5, 5), Point(15, 5), 1, Point(0, 5), Point(10, 5)},
        {Point(2, 2), Point(8, 8), 1, Point(2, 2), Point(8, 8)},
        {Point(5, -10), Point(5, 20), 1, Point(5, 0), Point(5, 10)},
        {Point(-5, -5), Point(15, 15), 1, Point(0, 0), Point(10, 10)},
        {Point(-5, -5), Point(-1, 20), 0, Point(-5, -5), Point(-1, 20)},
        {Point(-5, 5), Point(-1, 5), 0, Point(-5, 5), Point(-1, 5)},
        // Rejected only after a has been moved onto the left edge: the move stays.
        {Point(-5, 3), Point(3, -5), 0, Point(0, -2), Point(3, -5)},
    };
    for (const auto& c : cases) {
        // ClipLine moves the ends in place, so it works on copies. SegmentTouches below gets the
        // untouched ends and must reach the same answer.
        Point a = c.a;
        Point b = c.b;
        EXPECT_EQ(box.ClipLine(a, b), c.touches) << Show(c.a) << Show(c.b);
        EXPECT_EQ(a, c.clippedA) << Show(c.a) << Show(c.b);
        EXPECT_EQ(b, c.clippedB) << Show(c.a) << Show(c.b);
        EXPECT_EQ(box.SegmentTouches(c.a, c.b), c.touches) << Show(c.a) << Show(c.b);
    }
}

TEST(BoxTest, ClipLineEndsAndKeepsAcceptedEndsInsideForAnySegment) {
    // The fixed seed makes a failing round come up again on the next run with the same library.
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    std::uniform_int_distribution<int> small(-50, 50);
    for (int i = 0; i < 20000; ++i) {
        auto pick = [&](bool wide) {
            return static_cast<int16_t>(wide ? coordinate(generator) : small(generator));
        };
        // Even rounds draw ends from the whole sixteen-bit range, where a difference can reach
        // 65535 and overflow narrow arithmetic. Odd rounds stay near the box, where segments often
        // cross it.
        const bool wide = i % 2 == 0;
        // Adding 50 keeps the extents between 0 and 100, so boxes of no width or height occur but
        // negative extents do not.
        const Box box(pick(false), pick(false), static_cast<int16_t>(small(generator) + 50),
                      static_cast<int16_t>(small(generator) + 50));
        Point a(pick(wide), pick(wide));
        Point b(pick(wide), pick(wide));
        // Only accepted segments promise ends inside the box. For the rest the check is that
        // ClipLine returns at all, since an endless loop would hang the test here.
        if (box.ClipLine(a, b) == 1) {
            ASSERT_EQ(box.OutCode(a), 0) << Show(box) << Show(a);
            ASSERT_EQ(box.OutCode(b), 0) << Show(box) << Show(b);
        }
    }
}

}  // namespace
