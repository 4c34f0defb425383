// The palette: its file read and written back byte for byte, tables computed from a bitmap's colours, the
// system palette object with its fixed system colours and flags, damaged files, and palette cycling on
// the driven clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/display/PaletteAnimator.h"
#include "framework/display/WindowsPalette.h"
#include "platform/display/window.h"
#include "tests/fixtures/CaseNames.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Colour i is (red 255 - i, green i, blue i / 2 + 7); table k at i is (i * (k + 2)) mod 256.
std::string PaletteFileBytes() {
    fixtures::FieldBytes bytes;
    // The title is 15 bytes with no terminator, so colours start at offset 15 and the remap tables
    // at 15 + 256 x 4 = 1039.
    bytes.Raw("Merovin Palette");
    // Each colour is stored blue, green, red and a zero byte. For i = 3 that is 8, 3, 252, 0,
    // since 3 / 2 rounds down to 1 before 7 is added.
    for (int i = 0; i < 256; ++i)
        bytes.Byte(static_cast<uint8_t>(i / 2 + 7))
            .Byte(static_cast<uint8_t>(i))
            .Byte(static_cast<uint8_t>(255 - i))
            .Byte(0);
    // The cast wraps the product: table 1 at 100 holds 300 mod 256 = 44. Each table has its own
    // multiplier, 3 to 7, so two tables read in the wrong order would not match.
    for (int k = 1; k <= 5; ++k)
        for (int i = 0; i < 256; ++i) bytes.Byte(static_cast<uint8_t>(i * (k + 2)));
    return bytes.Bytes();
}

// A 256-colour bitmap file whose colour i is `colours[i]` (red, green, blue), the rest black.
std::string BitmapFileBytes(const std::vector<std::array<uint8_t, 3>>& colours) {
    fixtures::FieldBytes bytes;
    // "BM" and 52 zero bytes fill the 54 bytes of a bitmap's two headers, so the colours begin at
    // offset 54. No pixels follow them, and the whole is 54 + 1024 = 1078 bytes.
    bytes.Raw("BM").Raw(std::string(52, '\0'));
    for (size_t i = 0; i < 256; ++i) {
        const std::array<uint8_t, 3> c = i < colours.size() ? colours[i] : std::array<uint8_t, 3>{};
        bytes.Byte(c[2]).Byte(c[1]).Byte(c[0]).Byte(0);
    }
    return bytes.Bytes();
}

// Binary mode keeps line-end bytes as they are, which a byte-for-byte comparison needs. A file
// that can't be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a snapshot of the system palette object, not the colours the WindowsPalette keeps for
// itself. A later change to the palette shows only in a new call.
std::vector<PALETTEENTRY> Entries(HPALETTE palette) {
    std::vector<PALETTEENTRY> entries(256);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries.data()), 256u);
    return entries;
}

class PaletteTest : public ::testing::Test {
  protected:
    // The file goes into the data folder under the name the palette is then made from.
    std::unique_ptr<WindowsPalette> Make(const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so all bytes are on disk
        // before the palette opens the file.
        std::ofstream(folder + "palette.pal", std::ios::binary) << bytes;
        return std::make_unique<WindowsPalette>("palette.pal");
    }

    // Must stay declared before the fixture, which is built from it: members are initialised in
    // the order of their declaration.
    const std::string folder = fixtures::TestFolder("vx-palette");
    fixtures::AppFixture fixture{folder};
};

TEST_F(PaletteTest, APaletteFileGivesItsTablesAndIsWrittenBackByteForByte) {
    const std::string bytes = PaletteFileBytes();
    // 15 for the title, 1024 for the colours and 5 x 256 for the tables. The check is fatal
    // because the comparisons below read the string up to its last byte through a bare pointer.
    ASSERT_EQ(bytes.size(), 2319u);
    auto palette = Make(bytes);
    EXPECT_TRUE(palette->Problem().empty());
    const RemapTable* tables[] = {palette->RemapTable1(), palette->RemapTable2(), palette->RemapTable3(),
                                  palette->RemapTable4(), palette->RemapTable5()};
    for (size_t k = 0; k < 5; ++k) {
        ASSERT_NE(tables[k], nullptr);
        EXPECT_THAT(*tables[k], ElementsAreArray(bytes.data() + 1039 + 256 * k, 256)) << "table " << k + 1;
    }
    EXPECT_EQ(palette->ColourTable()[3].rgbRed, 252);
    EXPECT_EQ(palette->ColourTable()[3].rgbBlue, 8);
    const std::string copy = folder + "copy.pal";
    ASSERT_TRUE(palette->SaveToFile(copy));
    EXPECT_EQ(ReadWhole(copy), bytes);
}

// White at 100 darkens and greys to the exact grey at 150; pure red at 101 stays the nearest to pure red.
TEST_F(PaletteTest, TablesComputedFromABitmapFollowHueSaturationAndValue) {
    // Entries 0 to 9 and 246 to 255 stay black, as those places show system colours. Within 10 to
    // 245 no formula wraps: blue, the tightest, falls from 240 to 5.
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (size_t i = 10; i < 246; ++i)
        colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(40 + i / 2),
                      static_cast<uint8_t>(250 - i)};
    colours[100] = {255, 255, 255};
    colours[101] = {255, 0, 0};
    // White's value x 0.7 is 178.5, stored as 178, so this grey is the entry that index 100 must
    // map to in tables 1 and 2.
    colours[150] = {178, 178, 178};
    auto palette = Make(BitmapFileBytes(colours));
    EXPECT_TRUE(palette->Problem().empty());
    ASSERT_NE(palette->RemapTable1(), nullptr);
    EXPECT_EQ((*palette->RemapTable1())[100], 150);
    EXPECT_EQ((*palette->RemapTable2())[100], 150);
    // The expected index is asked of the palette, not written as 101, so the test requires the
    // table to agree with the nearest-colour search whichever matching entry that search picks.
    EXPECT_EQ((*palette->RemapTable3())[101], palette->NearestIndex(255, 0, 0));
    EXPECT_EQ((*palette->RemapTable3())[100], palette->NearestIndex(255, 255, 255));
    // A coloured entry greys to its value x 0.7: (200, 140, 50) has value 200/255, grey 140.
    EXPECT_EQ((*palette->RemapTable2())[200], palette->NearestIndex(140, 140, 140));
}

TEST_F(PaletteTest, TheSystemColoursStayInPlaceAndTheOthersDoNotCollapse) {
    PALETTEENTRY system[256];
    GetSystemPaletteEntries(GetDC(nullptr), 0, 256, system);
    auto palette = Make(PaletteFileBytes());
    const std::vector<PALETTEENTRY> entries = Entries(palette->Handle());
    for (size_t i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = entries[i];
        // The system colours hold ten places at each end, 0 to 9 and 246 to 255. They carry no
        // flag, while the 236 between them hold the file's colours.
        if (i < 10 || i >= 246) {
            EXPECT_EQ(e.peRed, system[i].peRed) << i;
            EXPECT_EQ(e.peGreen, system[i].peGreen) << i;
            EXPECT_EQ(e.peBlue, system[i].peBlue) << i;
            EXPECT_EQ(e.peFlags, 0) << i;
        } else {
            EXPECT_EQ(e.peRed, 255 - i) << i;
            EXPECT_EQ(e.peGreen, i) << i;
            EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE) << i;
        }
    }
    // The file's own colours at the ends are kept for its tables, not shown.
    EXPECT_EQ(palette->ColourTable()[0].rgbRed, 255);
}

TEST_F(PaletteTest, AReservedRangeIsFlaggedForAnimationUntilReleased) {
    auto palette = Make(PaletteFileBytes());
    // Starting from -1 shows that the call writes its outputs even when nothing is reserved: first
    // then comes back as 0.
    int16_t first = -1, last = -1;
    EXPECT_EQ(palette->GetAnimatedRange(first, last), 0);
    EXPECT_EQ(first, 0);
    // Both ends belong to the range, so five entries are reserved, and the neighbours 40 and 46
    // must keep their flag.
    palette->ReserveForAnimation(41, 45);
    EXPECT_EQ(palette->GetAnimatedRange(first, last), 1);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(last, 45);
    std::vector<PALETTEENTRY> entries = Entries(palette->Handle());
    EXPECT_EQ(entries[40].peFlags, PC_NOCOLLAPSE);
    for (size_t i = 41; i <= 45; ++i) EXPECT_EQ(entries[i].peFlags, PC_RESERVED) << i;
    EXPECT_EQ(entries[46].peFlags, PC_NOCOLLAPSE);
    palette->ReleaseAnimation(41, 45);
    EXPECT_EQ(palette->GetAnimatedRange(first, last), 0);
    // The entries are read again because the earlier vector is a copy and would still show the
    // reserved flags.
    entries = Entries(palette->Handle());
    for (size_t i = 41; i <= 45; ++i) EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE) << i;
}

// One damaged file: `report` need only be a part of the message shown, so a case does not depend
// on its full wording.
struct DamagedCase {
    std::string what;
    std::string bytes;  // empty: no file at all
    std::string report;
};

class DamagedPaletteTest : public PaletteTest, public ::testing::WithParamInterface<DamagedCase> {};

// The palette still works after the report: drawing passes pixels through, and nearest colours answer.
TEST_P(DamagedPaletteTest, IsReportedAndLeavesAPaletteWithoutTables) {
    // The answer has to be scripted before the palette is made, because the constructor itself
    // raises the message box.
    fixture.platform.ScriptMessageBox(IDOK);
    std::unique_ptr<WindowsPalette> palette;
    if (GetParam().bytes.empty())
        palette = std::make_unique<WindowsPalette>("absent.pal");
    else
        palette = Make(GetParam().bytes);
    // Fatal, since the next lines index the first box. Exactly one report is expected for each
    // damaged file.
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_THAT(fixture.platform.MessageBoxes()[0].text, HasSubstr(GetParam().report));
    EXPECT_EQ(palette->Problem(), fixture.platform.MessageBoxes()[0].text);
    EXPECT_EQ(palette->RemapTable1(), nullptr);
    EXPECT_NE(palette->Handle(), nullptr);
    // In the file cut by one byte all colours are intact and entry 100 has red 155, yet it reads 0
    // here: a damaged file gives no colours at all.
    EXPECT_EQ(palette->ColourTable()[100].rgbRed, 0);
}

// The cuts sit just inside the limits: 2318 is one byte short of a full palette file, and 1000 of
// a bitmap's 1078 bytes ends within its colours.
INSTANTIATE_TEST_SUITE_P(Files, DamagedPaletteTest,
                         ::testing::Values(DamagedCase{"Missing", "", "Can't find"},
                                           DamagedCase{"PaletteFileCut", PaletteFileBytes().substr(0, 2318),
                                                       "too short for its colours"},
                                           DamagedCase{"TitleOnly", "Merovin Palette",
                                                       "too short for its colours"},
                                           DamagedCase{"BitmapCut", BitmapFileBytes({}).substr(0, 1000),
                                                       "too short for a bitmap"}),
                         fixtures::NameFromWhat());

class PaletteAnimatorTest : public PaletteTest {
  protected:
    PaletteAnimatorTest() {
        // Red tells the frame (0, 10, 20, 30) and green the index, so ShownRed can read both back
        // from the palette object.
        for (int16_t frame = 0; frame < 4; ++frame)
            for (int16_t index = 41; index <= 45; ++index)
                animator.SetEntry(
                    frame, index,
                    PALETTEENTRY{static_cast<BYTE>(10 * frame), static_cast<BYTE>(index), 99, 0});
        // The animator and the sender share one bus, which is how the messages posted by the tests
        // reach the animator.
        animator.AttachToBus(&fixture.app);
        sender.AttachToBus(&fixture.app);
    }
    ~PaletteAnimatorTest() override {
        // Both leave the bus while it still exists: the application belongs to the base class,
        // which is destroyed after this class's members.
        sender.DetachFromBus();
        animator.DetachFromBus();
    }

    // The red of entries 41 to 45 of the palette object: 10 x the frame shown, or -1 when they differ.
    int ShownRed() {
        const std::vector<PALETTEENTRY> entries = Entries(palette->Handle());
        // The file's own reds at 41 to 45 run from 214 down to 210, so the result is -1 until a
        // first frame has been shown.
        for (size_t i = 42; i <= 45; ++i)
            if (entries[i].peRed != entries[41].peRed || entries[i].peGreen != i) return -1;
        return entries[41].peRed;
    }
    BYTE Flag41() { return Entries(palette->Handle())[41].peFlags; }

    // Declared before the animator, which holds a pointer to it, so the palette is built first and
    // destroyed last.
    std::unique_ptr<WindowsPalette> palette = Make(PaletteFileBytes());
    PaletteAnimator animator{palette.get(), 4, 41, 45};
    fixtures::Sender sender;
};

// Entries outside the animator's frames or range are ignored, never written past its frames.
TEST_F(PaletteAnimatorTest, EntriesOutsideItsFramesAndRangeAreIgnored) {
    const PALETTEENTRY white{255, 255, 255, 0};
    // One frame past the last, one before the first, the indices on either side of the range, and
    // one far below it. A white entry that got in would disturb the reds read below.
    for (auto [frame, index] : {std::pair<int16_t, int16_t>{4, 41}, {-1, 41}, {0, 40}, {0, 46}, {3, -300}})
        animator.SetEntry(frame, index, white);
    sender.Post(msg::StartPaletteAnimation);
    sender.Post(msg::ResumePaletteAnimation);
    std::vector<int> shown;
    for (int tick = 0; tick < 4; ++tick) {
        fixture.platform.RunFor(200);
        shown.push_back(ShownRed());
    }
    EXPECT_THAT(shown, ElementsAreArray({0, 10, 20, 30}));
}

TEST_F(PaletteAnimatorTest, AResumeBeforeAStartDoesNothing) {
    sender.Post(msg::ResumePaletteAnimation);
    fixture.platform.RunFor(1000);
    EXPECT_FALSE(animator.IsRunning());
    EXPECT_EQ(Flag41(), PC_NOCOLLAPSE);
    // The palette still shows the file's colours, whose reds differ from entry to entry.
    EXPECT_EQ(ShownRed(), -1);
}

// Five ticks a second from the resume: the first shows frame 0, and with four frames the fifth again.
TEST_F(PaletteAnimatorTest, CyclesItsFramesFiveTimesASecondBetweenResumeAndSuspend) {
    sender.Post(msg::StartPaletteAnimation);
    EXPECT_TRUE(animator.IsRunning());
    EXPECT_TRUE(animator.IsSuspended());
    // A start alone leaves the animation suspended: a second passes, time for five ticks, and the
    // range is not even reserved.
    fixture.platform.RunFor(1000);
    EXPECT_EQ(Flag41(), PC_NOCOLLAPSE);
    sender.Post(msg::ResumePaletteAnimation);
    // The resume reserves the range at once, before the first tick, as only reserved entries can
    // be animated.
    EXPECT_EQ(Flag41(), PC_RESERVED);
    std::vector<int> shown;
    for (int tick = 0; tick < 5; ++tick) {
        fixture.platform.RunFor(200);
        shown.push_back(ShownRed());
    }
    EXPECT_THAT(shown, ElementsAreArray({0, 10, 20, 30, 0}));
    sender.Post(msg::SuspendPaletteAnimation);
    // Suspending releases the range but leaves the last colours shown, so the red is still 0 a
    // second later.
    EXPECT_EQ(Flag41(), PC_NOCOLLAPSE);
    fixture.platform.RunFor(1000);
    EXPECT_EQ(ShownRed(), 0);
    sender.Post(msg::ResumePaletteAnimation);
    // Two ticks fit into 400 ms: frame 0 comes again, then frame 1 with red 10.
    fixture.platform.RunFor(400);
    EXPECT_EQ(ShownRed(), 10);
    sender.Post(msg::StopPaletteAnimation);
    EXPECT_FALSE(animator.IsRunning());
    EXPECT_EQ(animator.CurrentFrame(), 0);
    EXPECT_EQ(Flag41(), PC_NOCOLLAPSE);
    // The count is shared by the whole application, so a timer left behind by the animator would
    // show here.
    EXPECT_EQ(Application::ActiveTimerCount, 0);
}

}  // namespace
