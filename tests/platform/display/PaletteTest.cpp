// The system palette of the 8-bit screen: realising an application palette in the foreground and the
// background, the palette messages, nearest colours, and animation that changes shown colours only.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/testing.h"
#include "platform/display/screen.h"
#include "tests/platform/core/Recorder.h"
#include "tests/platform/display/Canvas.h"
#include "tests/platform/display/PaletteBlock.h"

namespace {

using platform::testing::Canvas;

using platform::testing::PaletteBlock;

// An application palette as the game builds it: the system's static colours at both ends, its own
// colours (all different) in between, and entries 41 to 45 reserved for animation.
HPALETTE MakeApplicationPalette() {
    // The header holds the first entry and the block's further array the other 255, so all 256
    // follow one another from palPalEntry.
    PaletteBlock block{};
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 256;
    PALETTEENTRY* entries = block.header.palPalEntry;
    // Copying the system's own first and last ten entries lets those places match exactly when the
    // palette is realised.
    GetSystemPaletteEntries(platform::ScreenDC(), 0, 10, entries);
    GetSystemPaletteEntries(platform::ScreenDC(), 246, 10, entries + 246);
    // Entry i is (i, 255 - i, 77), so entry 100 is (100, 155, 77). PC_NOCOLLAPSE asks for a place
    // of its own for each unreserved colour instead of a match with one already there.
    for (int i = 10; i < 246; ++i)
        entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 77,
                                  static_cast<BYTE>(i >= 41 && i <= 45 ? PC_RESERVED : PC_NOCOLLAPSE)};
    return CreatePalette(&block.header);
}

class PaletteTest : public ::testing::Test {
  protected:
    platform::TestPlatform platform;
    platform::TestDisplay display;
    Recorder recorder;
};

TEST_F(PaletteTest, TheApplicationPaletteRealisesAsTheIdentityAndTellsTheTopLevelWindows) {
    HWND frame = Recorder::Create();
    HWND other = Recorder::Create();
    HWND child = Recorder::Create(frame);
    Canvas canvas(1, 1);
    // The context draws on the one-pixel canvas but belongs to the frame, which is how the palette
    // messages can name the frame as the window that realised.
    HDC dc = platform::CreateSurfaceDC(canvas.view, frame);
    HPALETTE palette = MakeApplicationPalette();
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), SelectPalette(dc, palette, FALSE));
    // Creating the windows may have logged messages of its own. Clearing here leaves only what
    // realising sends.
    Recorder::Log().clear();

    uint64_t version = platform::SystemPaletteVersion();
    // The 20 static entries already match, so the 256 - 20 = 236 entries from 10 to 245 are the
    // ones that change.
    EXPECT_EQ(236u, RealizePalette(dc));
    EXPECT_GT(platform::SystemPaletteVersion(), version);
    std::vector<PALETTEENTRY> mine(256), system(256);
    GetPaletteEntries(palette, 0, 256, mine.data());
    ASSERT_EQ(256u, GetSystemPaletteEntries(dc, 0, 256, system.data()));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(mine[i].peRed, system[i].peRed) << i;
        EXPECT_EQ(mine[i].peGreen, system[i].peGreen) << i;
    }
    // The indexes sit on both sides of each border between static and application colours, 9 and
    // 10, then 245 and 246. An identity mapping stores each index unchanged as the pixel.
    for (int index : {0, 9, 10, 100, 245, 246, 255}) {
        SetPixel(dc, 0, 0, PALETTEINDEX(index));
        EXPECT_EQ(index, canvas.At(0, 0));
    }
    // This asks by colour instead of by index, and the exact match is entry 100.
    SetPixel(dc, 0, 0, PALETTERGB(100, 155, 77));
    EXPECT_EQ(100, canvas.At(0, 0));

    EXPECT_EQ((std::vector<UINT>{WM_PALETTEISCHANGING, WM_PALETTECHANGED}), Recorder::MessagesOf(frame));
    EXPECT_EQ((std::vector<UINT>{WM_PALETTEISCHANGING, WM_PALETTECHANGED}), Recorder::MessagesOf(other));
    EXPECT_TRUE(Recorder::MessagesOf(child).empty());
    // The last message logged is WM_PALETTECHANGED. Its wParam names the window that realised, so
    // a receiver can tell its own change from another's.
    EXPECT_EQ(reinterpret_cast<WPARAM>(frame), Recorder::Log().back().wParam);

    // Realising it again changes nothing, so nobody is told.
    Recorder::Log().clear();
    RealizePalette(dc);
    EXPECT_TRUE(Recorder::Log().empty());

    EXPECT_FALSE(DeleteObject(palette));  // still selected
    // Selecting the default palette back releases ours. This has to come before the delete at the
    // end, which would otherwise be refused as above.
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(palette));
}

// A window that repaints, and so realises the palette again, as soon as it hears the palette is changing.
struct Repainter {
    // The window procedure gets no pointer to the test, so the context and the counter live in
    // function statics that the test sets through the returned references.
    static HDC& Dc() {
        static HDC dc = nullptr;
        return dc;
    }
    static int& Heard() {
        static int heard = 0;
        return heard;
    }
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PALETTEISCHANGING || message == WM_PALETTECHANGED) {
            // The count rises before the comparison, so ten messages may realise again and the
            // eleventh returns at once. An endless exchange then ends as a wrong count instead of
            // a crash.
            if (++Heard() > 10) return 0;  // the recursion this test is about; stop before the stack goes
            RealizePalette(Dc());
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
};

TEST_F(PaletteTest, AWindowRealisingThePaletteWhileItChangesIsToldOnceOfEachStep) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &Repainter::Proc;
    windowClass.lpszClassName = "PaletteRepainter";
    RegisterClass(&windowClass);
    HWND window =
        CreateWindow("PaletteRepainter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Canvas canvas(1, 1);
    Repainter::Dc() = platform::CreateSurfaceDC(canvas.view, window);
    // The counter outlives a test, so it is reset here in case the test runs again in the same
    // process.
    Repainter::Heard() = 0;
    HPALETTE palette = MakeApplicationPalette();
    SelectPalette(Repainter::Dc(), palette, FALSE);

    EXPECT_EQ(236u, RealizePalette(Repainter::Dc()));
    // One changing and one changed message make two. The calls made from inside the handler must
    // not start another round, and the outer call must still report its 236 entries.
    EXPECT_EQ(2, Repainter::Heard());
    SetPixel(Repainter::Dc(), 0, 0, PALETTEINDEX(100));
    EXPECT_EQ(100, canvas.At(0, 0));

    SelectPalette(Repainter::Dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(Repainter::Dc());
    DeleteObject(palette);
    DestroyWindow(window);
}

TEST_F(PaletteTest, ABackgroundPaletteMapsToTheNearestColoursThere) {
    PaletteBlock block{};
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 2;
    block.header.palPalEntry[0] = PALETTEENTRY{250, 5, 5, PC_NOCOLLAPSE};
    block.more[0] = PALETTEENTRY{1, 1, 120, 0};
    HPALETTE palette = CreatePalette(&block.header);
    Canvas canvas(2, 1);
    // TRUE keeps the palette in the background, where it must take the colours already on the
    // screen and may not replace them.
    SelectPalette(canvas.dc, palette, TRUE);
    uint64_t version = platform::SystemPaletteVersion();
    // No system entry changes, so the count is zero and the version stays the same.
    EXPECT_EQ(0u, RealizePalette(canvas.dc));
    EXPECT_EQ(version, platform::SystemPaletteVersion());
    SetPixel(canvas.dc, 0, 0, PALETTEINDEX(0));
    SetPixel(canvas.dc, 1, 0, PALETTEINDEX(1));
    // (250, 5, 5) is closest to the static pure red at 249, and (1, 1, 120) to the static dark
    // blue at 4.
    EXPECT_EQ(249, canvas.At(0, 0));
    EXPECT_EQ(4, canvas.At(1, 0));
    SelectPalette(canvas.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
}

TEST_F(PaletteTest, AnimationChangesTheShownColoursOfReservedEntriesWithoutTouchingPixels) {
    Canvas canvas(3, 1);
    HPALETTE palette = MakeApplicationPalette();
    SelectPalette(canvas.dc, palette, FALSE);
    RealizePalette(canvas.dc);
    // The three pixels hold indexes 40, 41 and 42, one entry before the reserved range and two
    // inside it.
    for (int x = 0; x < 3; ++x) SetPixel(canvas.dc, x, 0, PALETTEINDEX(40 + x));
    // A copy taken before animating, to prove afterwards that the stored indexes stay as they
    // were.
    std::vector<BYTE> drawn = canvas.pixels;

    std::vector<PALETTEENTRY> frame(3, PALETTEENTRY{1, 2, 3, PC_RESERVED});
    uint64_t version = platform::SystemPaletteVersion();
    EXPECT_TRUE(AnimatePalette(palette, 40, 3, frame.data()));
    EXPECT_GT(platform::SystemPaletteVersion(), version);
    EXPECT_EQ(drawn, canvas.pixels);
    std::vector<uint32_t> shown(3);
    // Pixels become visible colours only here, through the current system palette, so the same
    // indexes give new colours. Entry 40 is still (40, 215, 77), which is 0x28D74D.
    platform::ComposeRgb(canvas.view, platform::SystemPalette(), shown.data());
    // Entry 40 is not reserved and keeps its colour.
    EXPECT_EQ((std::vector<uint32_t>{0x28D74D, 0x010203, 0x010203}), shown);
    // The logical palette has changed as well. Entries 41 and 42 now both hold (1, 2, 3), and the
    // lower index is returned, so the difference is 1.
    EXPECT_EQ(1u, GetNearestPaletteIndex(palette, RGB(1, 2, 3)) - 40);

    // A palette not realised in the foreground animates its own entries only.
    HPALETTE quiet = MakeApplicationPalette();
    version = platform::SystemPaletteVersion();
    // This palette was never selected or realised, so the call succeeds on its own entries while
    // the screen's version does not move.
    EXPECT_TRUE(AnimatePalette(quiet, 41, 1, frame.data()));
    EXPECT_EQ(version, platform::SystemPaletteVersion());
    PALETTEENTRY entry{};
    GetPaletteEntries(quiet, 41, 1, &entry);
    EXPECT_EQ(1, entry.peRed);
    EXPECT_FALSE(AnimatePalette(nullptr, 41, 1, frame.data()));

    SelectPalette(canvas.dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(palette);
    DeleteObject(quiet);
}

TEST_F(PaletteTest, PaletteCallsRefuseBadArguments) {
    PaletteBlock block{};
    block.header.palVersion = 0x200;
    block.header.palNumEntries = 1;
    // The entry count is valid here, so the version alone causes the refusal. The next case turns
    // that round with a good version and no entries.
    EXPECT_EQ(nullptr, CreatePalette(&block.header));
    block.header.palVersion = 0x300;
    block.header.palNumEntries = 0;
    EXPECT_EQ(nullptr, CreatePalette(&block.header));
    EXPECT_EQ(nullptr, CreatePalette(nullptr));
    EXPECT_EQ(CLR_INVALID, GetNearestPaletteIndex(nullptr, 0));
    EXPECT_EQ(GDI_ERROR, RealizePalette(nullptr));
    // Without a buffer the call reports the size of the palette and copies nothing.
    EXPECT_EQ(256u, GetSystemPaletteEntries(platform::ScreenDC(), 0, 0, nullptr));
    PALETTEENTRY entries[4];
    // Four entries from 254 would run past the end, so the count is cut to the two that exist, 254
    // and 255. A start at 256 leaves none.
    EXPECT_EQ(2u, GetSystemPaletteEntries(platform::ScreenDC(), 254, 4, entries));
    EXPECT_EQ(0u, GetSystemPaletteEntries(platform::ScreenDC(), 256, 4, entries));
    HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(20u, GetPaletteEntries(stock, 0, 0, nullptr));
    // The stock palette is shared and cannot be edited, so no entry is set.
    EXPECT_EQ(0u, SetPaletteEntries(stock, 0, 1, entries));
    // Grey 64 lies as far from black (entry 0) as from grey 128 (entry 12): the lower index wins.
    EXPECT_EQ(12u, GetNearestPaletteIndex(stock, RGB(128, 128, 128)));
    EXPECT_EQ(0u, GetNearestPaletteIndex(stock, RGB(64, 64, 64)));
}

// Shown colours come in whole rows of many pixels at a time where the processor allows; rows of every
// length around that step, of either row order, and rows written apart must still show each pixel's
// own colour, with the channels in their places and nothing written between rows.
TEST(ComposeRgb, ShowsEveryPixelItsColourAtAnyWidthRowOrderAndStride) {
    // The channels follow different formulas, so swapped channels show up. Index 5, for example,
    // is red 5, green 250 and blue 38.
    platform::SystemPaletteColours colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7 + 3), 0};
    // Composed pixels have a zero top byte, so this value cannot be mistaken for one of them.
    constexpr uint32_t kUntouched = 0xFF000000;
    // The widths fall just below, on and just above 64, just past two such steps, and at 200,
    // which is three steps and eight pixels over.
    for (int width : {1, 63, 64, 65, 129, 200}) {
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "width " << width << (bottomUp ? " bottom-up" : " top-down"));
            constexpr int kRows = 3;
            // The view's top and stride let the same loop fill the canvas in either row order.
            Canvas canvas(width, kRows, 0, bottomUp);
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < width; ++x)
                    canvas.view.top[y * canvas.view.stride + x] = static_cast<BYTE>(x * 37 + y * 101 + 5);
            // Three spare pixels end each output row, so at width 63 the rows start at 0, 66 and
            // 132. A write past the width would land on the untouched marker.
            const std::size_t stride = static_cast<std::size_t>(width) + 3;
            std::vector<uint32_t> shown(stride * kRows, kUntouched);
            platform::ComposeRgb(canvas.view, colours, shown.data(), stride);
            std::vector<uint32_t> expected(shown.size(), kUntouched);
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < width; ++x) {
                    const PALETTEENTRY& e = colours[canvas.At(x, y)];
                    // The expected value is built one pixel at a time as 0x00RRGGBB. Comparing the
                    // whole buffers then checks the colours and the gaps together.
                    expected[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)] =
                        (uint32_t{e.peRed} << 16) | (uint32_t{e.peGreen} << 8) | e.peBlue;
                }
            EXPECT_EQ(expected, shown);
        }
    }
}

}  // namespace
