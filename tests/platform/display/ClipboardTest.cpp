// The clipboard: open to one window at a time, owning the blocks it is given, read within their bounds,
// and an edit control's cut that the clipboard refuses keeping its text.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/testing.h"
#include "platform/display/clipboard.h"
#include "platform/display/controls.h"
#include "platform/display/screen.h"

namespace {

// Passes movable global blocks, filled from raw bytes, to the clipboard and checks return values,
// block flags and the text read back. A block belongs to the test until SetClipboardData accepts
// it; from then on the clipboard frees it, so no test here does. Whether the clipboard is open
// decides what each call may do, so the order of open, set, read and close is itself under test.
// The fixture empties the clipboard after every test.
HGLOBAL Block(const char* bytes, std::size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

class ClipboardTest : public ::testing::Test {
  protected:
    // This body runs before the members are destroyed, so the platform and display still exist.
    // The clipboard is opened first because emptying a closed one fails.
    ~ClipboardTest() override {
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
    }
    HWND Window() {
        return CreateWindow("Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    }

    platform::TestPlatform test;
    platform::TestDisplay display;
};

TEST_F(ClipboardTest, OneWindowHoldsItOpenAndItOwnsWhatItIsGiven) {
    HWND first = Window();
    HWND second = Window();
    // Seven bytes: the six letters and the terminating zero.
    HGLOBAL kept = Block("Cannae", 7);
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, kept)) << "closed";
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(first));
    EXPECT_FALSE(OpenClipboard(second));
    EXPECT_TRUE(EmptyClipboard());
    int notABlock = 0;
    // A refused handle costs the clipboard nothing: the valid block is still accepted two lines
    // on.
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, &notABlock));
    EXPECT_EQ(nullptr, SetClipboardData(CF_TEXT, nullptr));
    EXPECT_EQ(kept, SetClipboardData(CF_TEXT, kept));
    // The block given in place of another frees the first.
    HGLOBAL given = Block("Zama", 5);
    EXPECT_EQ(given, SetClipboardData(CF_TEXT, given));
    // The flags query reveals a freed handle without touching its memory.
    EXPECT_EQ(GMEM_INVALID_HANDLE, GlobalFlags(kept));
    EXPECT_EQ(given, GetClipboardData(CF_TEXT));
    EXPECT_EQ(nullptr, GetClipboardData(2));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT)) << "closed";
    // Unlike GetClipboardData, the format query and ClipboardText work while the clipboard is
    // closed.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ("Zama", platform::ClipboardText());
    ASSERT_TRUE(OpenClipboard(second));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GMEM_INVALID_HANDLE, GlobalFlags(given));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextWithoutAnEndIsReadToTheEndOfItsBlock) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    SetClipboardData(CF_TEXT, Block("Trebia", 6));
    CloseClipboard();
    EXPECT_EQ("Trebia", platform::ClipboardText());
}

TEST_F(ClipboardTest, ACutTheClipboardRefusesKeepsItsText) {
    HWND parent = Window();
    HWND edit = CreateWindow(WC_EDIT, "Hannibal", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    // The end is exclusive: 0 to 4 selects "Hann" and leaves "ibal".
    SendMessage(edit, EM_SETSEL, 0, 4);
    // With the parent holding the clipboard open, the edit control cannot open it for its cut.
    ASSERT_TRUE(OpenClipboard(parent));
    SendMessage(edit, WM_CUT, 0, 0);
    char text[16];
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("Hannibal", text);
    CloseClipboard();
    SendMessage(edit, WM_CUT, 0, 0);
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ("ibal", text);
    EXPECT_EQ("Hann", platform::ClipboardText());
}

}  // namespace
