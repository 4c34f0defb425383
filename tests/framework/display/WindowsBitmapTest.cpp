// WinG-backed image-set items: their rows in the recommended order, the palette's colours, the shared
// device context, and damaged records refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/display/Tessel.h"
#include "framework/display/WindowsBitmap.h"
#include "platform/core/backend.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/display/ImageFiles.h"

namespace {

using ::testing::ElementsAre;

// Colour i is (i, 2i, 3i) in blue, green, red.
class RampPalette : public fixtures::FixedPalette {
  public:
    // The three parts of a colour differ for the small indices used here, so a swap of red and
    // blue shows: index 8 is blue 8, green 16, red 24. The casts wrap past 255, which these
    // indices do not reach.
    RampPalette() {
        for (int i = 0; i < 256; ++i)
            colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(3 * i), 0};
    }
    const RGBQUAD* ColourTable() override { return colours; }
    uint8_t NearestIndex(uint8_t r, uint8_t, uint8_t) override { return r; }

  private:
    RGBQUAD colours[256];
};

// Three items in two groups. The widths 3, 6 and 2 are no multiples of 4, so every row has padding
// in memory.
const std::vector<fixtures::GroupSketch> kButtons = {
    {"Up",
     {{"plain", 3, 3, 0, 0, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"wide", 6, 1, 0, 0, 2, {{9, 8, 7, 6, 5, 4}}}}},
    {"Down", {{"pressed", 2, 2, 0, 0, 1, {{11, 12}, {13, 14}}}}},
};

// The parameter is the recommended row order, true for bottom-up, set before a test reads any
// item.
class WindowsBitmapTest : public ::testing::TestWithParam<bool> {
  protected:
    WindowsBitmapTest() {
        platform::SetRecommendedBottomUp(GetParam());
        fixture.app.SetPalette(&palette);
    }
    // The palette is declared after the application fixture and so destroyed before it; the
    // application must let go of it first.
    ~WindowsBitmapTest() override { fixture.app.SetPalette(nullptr); }

    // The file's rows of an item, row r of memory first.
    static std::vector<std::vector<uint8_t>> MemoryRows(const WindowsBitmap& item) {
        std::vector<std::vector<uint8_t>> rows;
        // Rows are padded to 4 bytes: widths 3 and 2 give a stride of 4, width 6 gives 8. The
        // padding is left out of the rows returned.
        const int stride = (item.GetSize().width + 3) / 4 * 4;
        for (int r = 0; r < item.GetSize().height; ++r) {
            const uint8_t* start = item.GetBits() + r * stride;
            rows.emplace_back(start, start + item.GetSize().width);
        }
        return rows;
    }

    fixtures::AppFixture fixture;
    RampPalette palette;
};

INSTANTIATE_TEST_SUITE_P(WindowsBitmap, WindowsBitmapTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BottomUp" : "TopDown"; });

TEST_P(WindowsBitmapTest, ItemsHoldTheirRowsInTheRecommendedOrderAndThePaletteColours) {
    const std::string path = fixtures::WriteTestFile("buttons.vxs", fixtures::Container(kButtons).file);
    {
        // The inner scope ends the set's life before the last check, which expects the shared
        // device context to be gone.
        Tessel<WindowsBitmap> buttons;
        fixtures::ReadContainerFile(buttons, path);
        ASSERT_EQ(buttons.Problem(), "");
        ASSERT_EQ(buttons.ItemCount(), 3);
        const WindowsBitmap& plain = *buttons.GetItemAt(0, 0);
        EXPECT_EQ(plain.GetName(), "plain");
        EXPECT_EQ(plain.GetSize(), Dim(3, 3));
        if (GetParam())
            EXPECT_THAT(MemoryRows(plain),
                        ElementsAre(ElementsAre(7, 8, 9), ElementsAre(4, 5, 6), ElementsAre(1, 2, 3)));
        else
            EXPECT_THAT(MemoryRows(plain),
                        ElementsAre(ElementsAre(1, 2, 3), ElementsAre(4, 5, 6), ElementsAre(7, 8, 9)));
        // The first index is the item within its group and the second the group, so (0, 1) is
        // "pressed" and not "wide". Its first row in memory is 11, 12 or, bottom-up, 13, 14.
        EXPECT_THAT(MemoryRows(*buttons.GetItemAt(0, 1)),
                    ElementsAre(ElementsAre(GetParam() ? 13 : 11, GetParam() ? 14 : 12), ::testing::_));
        ASSERT_NE(WindowsBitmap::SharedDC(), nullptr);
        SelectObject(WindowsBitmap::SharedDC(), plain.GetHandle());
        // Column 1 of the third row from the top holds 8, which the ramp turns into red 24, green
        // 16, blue 8. GDI counts rows from the top, so both orders give the same answer.
        EXPECT_EQ(GetPixel(WindowsBitmap::SharedDC(), 1, 2), RGB(24, 16, 8));
        // Leaves another item selected, so the items are deleted while the shared device context
        // still holds one of them.
        SelectObject(WindowsBitmap::SharedDC(), buttons.GetItemAt(1, 0)->GetHandle());
        buttons.DeleteItems();
    }
    EXPECT_EQ(WindowsBitmap::SharedDC(), nullptr);
}

TEST_P(WindowsBitmapTest, AMemoryImageGivesEmptyItemsAndLeavesTheCursor) {
    const std::string memory = fixtures::Container(kButtons).memory;
    Tessel<WindowsBitmap> buttons;
    const auto* start = reinterpret_cast<const uint8_t*>(memory.data());
    const uint8_t* cursor = start;
    buttons.ReadFromMemory("buttons.vxs", cursor, start + memory.size());
    ASSERT_EQ(buttons.ItemCount(), 3);
    // The items are counted, yet each checked one has no size and no pixels, so callers must
    // expect a null GetBits().
    EXPECT_EQ(buttons.GetItemAt(0, 1)->GetSize(), Dim(0, 0));
    EXPECT_EQ(buttons.GetItemAt(0, 1)->GetBits(), nullptr);
    // The reader moves the caller's cursor: it ends 4 + 52 = 56 bytes past the start.
    EXPECT_EQ(cursor - start, 4 + 2 * 26);
    buttons.DeleteItems();
}

TEST_P(WindowsBitmapTest, RowEncodedItemsAndImpossibleSizesAreRefused) {
    // The first set holds a row-encoded item, the second an item 0 wide; either one must make the
    // whole file fail.
    const std::vector<fixtures::GroupSketch> encoded = {{"Up", {{"runs", 3, 1, 0, 0, 4, {{0, 5, 0}}}}}};
    const std::vector<fixtures::GroupSketch> empty = {{"Up", {{"none", 0, 1, 0, 0, 1, {{}}}}}};
    for (const auto& groups : {encoded, empty}) {
        const std::string path = fixtures::WriteTestFile("refused.vxs", fixtures::Container(groups).file);
        // A refusal puts up a message box, so its answer has to be lined up before each read.
        fixture.platform.ScriptMessageBox(IDOK);
        Tessel<WindowsBitmap> buttons;
        fixtures::ReadContainerFile(buttons, path);
        EXPECT_NE(buttons.Problem(), "");
        EXPECT_EQ(buttons.ItemCount(), 0);
    }
    // A refused file must not leave the shared device context behind either.
    EXPECT_EQ(WindowsBitmap::SharedDC(), nullptr);
}

}  // namespace
