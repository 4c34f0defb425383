// Icons and cursors compiled from our own image files: loaded, shared, drawn through their masks, and a
// damaged or mismatched resource refused with its reason.
#include <gtest/gtest.h>

#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "platform/display/cursors.h"
#include "platform/display/icons.h"
#include "tests/platform/display/Canvas.h"

extern const HINSTANCE DisplayTestResources;

namespace {

TEST(Icons, AnIconResourceIsDrawnThroughItsMaskAndCutAtTheClip) {
    platform::TestPlatform test;
    HICON icon = LoadIcon(DisplayTestResources, "shield");
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(icon, LoadIcon(DisplayTestResources, "SHIELD"));
    platform::testing::Canvas canvas(18, 16, 252);
    ASSERT_TRUE(DrawIcon(canvas.dc, 1, -3, icon));
    // The shield's gold top edge lies above the canvas; its clear ground leaves the blue as it was.
    EXPECT_EQ(
        "bbyrrrrrrrrrrrrybb\n"
        "bbyrrrrrrrrrrrrybb\n"
        "bbyrrrrrrrrrrrrybb\n"
        "bbyrrrrrrrrrrrrybb\n"
        "bbyrrrrrrrrrrrrybb\n"
        "bbyrrrrrrrrrrrrybb\n"
        "bbbyrrrrrrrrrrybbb\n"
        "bbbbyrrrrrrrrybbbb\n"
        "bbbbbyrrrrrrybbbbb\n"
        "bbbbbbyrrrrybbbbbb\n"
        "bbbbbbbyyyybbbbbbb\n"
        "bbbbbbbbbbbbbbbbbb\n"
        "bbbbbbbbbbbbbbbbbb\n"
        "bbbbbbbbbbbbbbbbbb\n"
        "bbbbbbbbbbbbbbbbbb\n"
        "bbbbbbbbbbbbbbbbbb\n",
        canvas.Picture());
    // Icons are shared: destroying one leaves it drawable.
    EXPECT_TRUE(DestroyIcon(icon));
    platform::testing::Canvas again(18, 16, 252);
    ASSERT_TRUE(DrawIcon(again.dc, 1, -3, icon));
    EXPECT_EQ(canvas.Picture(), again.Picture());
}

TEST(Icons, TheSystemIconAndUnknownHandles) {
    platform::TestPlatform test;
    HICON application = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(nullptr, application);
    platform::testing::Canvas canvas(32, 32, 252);
    EXPECT_TRUE(DrawIcon(canvas.dc, 0, 0, application));
    EXPECT_EQ(0, canvas.At(2, 2));
    EXPECT_EQ(252, canvas.At(0, 0));
    EXPECT_EQ(nullptr, LoadIcon(DisplayTestResources, "Missing"));
    EXPECT_EQ(nullptr, LoadIcon(DisplayTestResources, "Pointer"));
    EXPECT_EQ(nullptr, LoadIcon(nullptr, MAKEINTRESOURCE(1)));
    auto stranger = reinterpret_cast<HICON>(&canvas);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, stranger));
    EXPECT_FALSE(DestroyIcon(stranger));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, application));
}

TEST(Icons, ACursorResourceIsLoadedOnceWithItsHotSpot) {
    platform::TestPlatform test;
    HCURSOR cursor = LoadCursor(DisplayTestResources, "Pointer");
    ASSERT_NE(nullptr, cursor);
    EXPECT_EQ(cursor, LoadCursor(DisplayTestResources, "pointer"));
    const platform::CursorImage* image = platform::CursorImageOf(cursor);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(1u, image->frames.size());
    EXPECT_EQ(16, image->frames[0].width);
    EXPECT_EQ(1, image->frames[0].hotX);
    EXPECT_EQ(1, image->frames[0].hotY);
    // A black arrow edged in white, its tip at the hot spot, on a clear ground.
    EXPECT_EQ(0xFFFFFFFFu, image->frames[0].pixels[1 * 16 + 1]);
    EXPECT_EQ(0xFF000000u, image->frames[0].pixels[4 * 16 + 2]);
    EXPECT_EQ(0u, image->frames[0].pixels[15 * 16 + 15]);
    // Shared, as the window's cursor is destroyed and loaded again on every change.
    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_EQ(cursor, LoadCursor(DisplayTestResources, "Pointer"));
    EXPECT_NE(nullptr, platform::CursorImageOf(cursor));
    EXPECT_EQ(nullptr, LoadCursor(DisplayTestResources, "Shield"));
    EXPECT_EQ(nullptr, LoadCursor(DisplayTestResources, nullptr));
}

// A module whose one icon and one cursor hold the given bytes.
struct DamagedModule {
    explicit DamagedModule(std::vector<BYTE> data) : bytes(std::move(data)) {
        entries[0] = {3, "BAD", 0, bytes.data(), bytes.size()};
        entries[1] = {1, "BAD", 0, bytes.data(), bytes.size()};
        module = {"Damaged", nullptr, 0, nullptr, 0, entries, 2};
    }
    HINSTANCE Instance() const { return &module; }
    std::vector<BYTE> bytes;
    ResourceEntry entries[2];
    ModuleObject module;
};

TEST(Icons, EveryCutOfAnImageResourceIsRefused) {
    std::vector<BYTE> whole = [] {
        HRSRC found = FindResource(DisplayTestResources, "Shield", RT_ICON);
        auto data = static_cast<const BYTE*>(LockResource(LoadResource(DisplayTestResources, found)));
        return std::vector<BYTE>(data, data + SizeofResource(DisplayTestResources, found));
    }();
    ASSERT_TRUE(platform::ReadImageResource(whole.data(), whole.size(), false).ok);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        platform::CursorRead read = platform::ReadImageResource(whole.data(), size, false);
        EXPECT_FALSE(read.ok) << size;
        EXPECT_FALSE(read.error.empty()) << size;
    }
    EXPECT_EQ("an icon image where a cursor was expected",
              platform::ReadImageResource(whole.data(), whole.size(), true).error);
    EXPECT_FALSE(platform::ReadImageResource(nullptr, 40, false).ok);
    platform::TestPlatform test;
    // Modules live as long as the program: the resource functions remember those they have seen.
    static const DamagedModule damaged({whole.begin(), whole.begin() + 40});
    EXPECT_EQ(nullptr, LoadIcon(damaged.Instance(), "Bad"));
    EXPECT_EQ(nullptr, LoadCursor(damaged.Instance(), "Bad"));
}

}  // namespace
