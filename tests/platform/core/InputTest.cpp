// Key state, accelerators, dialog messages, cursors, capture and beeps.
#include <gtest/gtest.h>

#include "platform/core/backend.h"
#include "platform/core/resources.h"
#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// Drives the input side of the platform through Win32 calls and compares the results with what the
// test platform and the recorder saw. The fixture owns one recorder window. Tests press and
// release keys through TestPlatform or send mouse input, then read the state back. CommandFor
// joins the two sides: it offers a message to the accelerator table and reads the resulting
// command from the recorder's log. That log is shared by all recorder windows, so tests that count
// entries clear it first. The last test stands apart and checks a bitmap header without the
// fixture.
const ACCEL entries[] = {
    {FVIRTKEY, VK_F1, 101},
    {FVIRTKEY | FCONTROL, 'S', 102},
    {FVIRTKEY | FSHIFT | FCONTROL, 'S', 103},
    {0, 'Q' - 'A' + 1, 104},
    {FALT, 'x', 105},
};
// Entries with FVIRTKEY compare key codes from key-down messages, the others compare characters.
// 'Q' - 'A' + 1 is 17, the character that Ctrl+Q types.
const AcceleratorTable table{"TEST", 0, entries, sizeof entries / sizeof entries[0]};

// Members are initialised in declaration order, so the platform and the recorder exist before the
// window is created. Keep window last.
class InputTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    Recorder recorder;
    HWND window = Recorder::Create();

    // The command the accelerator table sends for the message, or 0 when it does not take it.
    int CommandFor(UINT message, WPARAM key) {
        // Window creation and earlier cases may have left entries, which would spoil the count of
        // one below.
        Recorder::Log().clear();
        MSG msg{window, message, key, 0, 0, {0, 0}};
        int taken = TranslateAccelerator(window, &table, &msg);
        if (!taken) {
            EXPECT_TRUE(Recorder::Log().empty());
            return 0;
        }
        EXPECT_EQ(1u, Recorder::Log().size());
        // The log is read without running a message loop, so the command has to be sent directly,
        // not posted.
        const Received& command = Recorder::Log().back();
        EXPECT_EQ(static_cast<UINT>(WM_COMMAND), command.message);
        // A high word of 1 marks the command as coming from an accelerator; the low word carries
        // its identifier.
        EXPECT_EQ(1, HIWORD(command.wParam));
        return LOWORD(command.wParam);
    }
};

// The sign bit tells that the key is down, and the low bit flips on a press but not on a release.
// One press and release therefore leaves 1, and a second pair brings it back to 0.
TEST_F(InputTest, KeyStateHasTheDownBitAndAToggleBitPerPress) {
    EXPECT_EQ(0, GetKeyState(VK_SHIFT));
    test.PressKey(VK_SHIFT);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(1, GetKeyState(VK_SHIFT) & 1);
    test.ReleaseKey(VK_SHIFT);
    EXPECT_EQ(1, GetKeyState(VK_SHIFT));
    test.PressKey(VK_SHIFT);
    test.ReleaseKey(VK_SHIFT);
    EXPECT_EQ(0, GetKeyState(VK_SHIFT));
    // Key codes run from 0 to 255, so -1 and 256 are the nearest values outside and read as 0.
    EXPECT_EQ(0, GetKeyState(-1));
    EXPECT_EQ(0, GetKeyState(256));
}

TEST_F(InputTest, AcceleratorsMatchKeyAndExactModifiers) {
    struct Case {
        std::vector<int> held;
        UINT message;
        WPARAM key;
        int command;
    };
    // Modifiers must match exactly for key codes: Ctrl+S gives 102, adding Shift gives 103, and
    // adding Alt instead gives nothing. For the character 17 a held Ctrl makes no difference, as
    // the character already implies it, while 'x' needs Alt.
    const Case cases[] = {
        {{}, WM_KEYDOWN, VK_F1, 101},
        {{}, WM_SYSKEYDOWN, VK_F1, 101},
        {{}, WM_KEYUP, VK_F1, 0},
        {{VK_CONTROL}, WM_KEYDOWN, VK_F1, 0},
        {{}, WM_KEYDOWN, 'S', 0},
        {{VK_CONTROL}, WM_KEYDOWN, 'S', 102},
        {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'S', 103},
        {{VK_CONTROL, VK_MENU}, WM_KEYDOWN, 'S', 0},
        {{}, WM_CHAR, 'Q' - 'A' + 1, 104},
        {{VK_CONTROL}, WM_CHAR, 'Q' - 'A' + 1, 104},
        {{}, WM_KEYDOWN, 'Q' - 'A' + 1, 0},
        {{}, WM_CHAR, 'x', 0},
        {{VK_MENU}, WM_SYSCHAR, 'x', 105},
    };
    for (const Case& c : cases) {
        for (int key : c.held) test.PressKey(key);
        EXPECT_EQ(c.command, CommandFor(c.message, c.key)) << "message " << c.message << " key " << c.key;
        // Releasing clears the down bit but not the toggle bit. After the Ctrl+F1 case Ctrl is
        // still toggled on, and the plain 'S' that follows must still give 0.
        for (int key : c.held) test.ReleaseKey(key);
    }
}

TEST_F(InputTest, AcceleratorsNeedALiveWindowAndATable) {
    MSG msg{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_EQ(0, TranslateAccelerator(window, nullptr, &msg));
    // F1 would match entry 101, so the 0 after this can only come from the dead window.
    DestroyWindow(window);
    EXPECT_EQ(0, TranslateAccelerator(window, &table, &msg));
}

TEST_F(InputTest, DialogMessagesAreThoseOfTheDialogAndItsDescendants) {
    HWND dialog = Recorder::Create();
    HWND control = Recorder::Create(dialog);
    HWND inner = Recorder::Create(control);
    // Emptied so that the three entries counted below come from IsDialogMessage, which delivers
    // the messages it takes.
    Recorder::Log().clear();
    for (HWND target : {dialog, control, inner}) {
        MSG msg{target, WM_USER, 0, 0, 0, {0, 0}};
        EXPECT_TRUE(IsDialogMessage(dialog, &msg));
    }
    EXPECT_EQ(3u, Recorder::Log().size());
    MSG elsewhere{window, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessage(dialog, &elsewhere));
    MSG thread{nullptr, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessage(dialog, &thread));
    EXPECT_FALSE(IsDialogMessage(control, &elsewhere));
    // Still three: a refused message is not delivered, and remains for the caller to dispatch.
    EXPECT_EQ(3u, Recorder::Log().size());
}

TEST_F(InputTest, SystemCursorsAndTheCurrentCursor) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, wait);
    EXPECT_NE(arrow, wait);
    // Loading a system cursor again gives the same handle, so handles can be compared to tell
    // cursors apart.
    EXPECT_EQ(wait, LoadCursor(nullptr, IDC_WAIT));
    EXPECT_EQ(nullptr, LoadCursor(nullptr, MAKEINTRESOURCE(1)));
    EXPECT_EQ(arrow, test.Cursor());
    // SetCursor answers the cursor it replaces, here the arrow the platform starts with. Null is a
    // valid choice and leaves no cursor.
    EXPECT_EQ(arrow, SetCursor(wait));
    EXPECT_EQ(wait, test.Cursor());
    EXPECT_EQ(wait, SetCursor(nullptr));
    EXPECT_EQ(nullptr, test.Cursor());
}

TEST_F(InputTest, CaptureFollowsSetAndReleaseAndEndsWithTheWindow) {
    EXPECT_EQ(nullptr, SetCapture(window));
    EXPECT_EQ(window, GetCapture());
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(nullptr, GetCapture());
    SetCapture(window);
    // Destroyed without ReleaseCapture, so destruction itself has to drop the capture; otherwise
    // GetCapture would answer a dead handle.
    DestroyWindow(window);
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(InputTest, TheCursorPositionIsWhereTheLastMouseInputLeftIt) {
    // Starts away from the origin, so the zeros below prove that the call wrote both fields.
    POINT at{1, 1};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(0, at.x);
    EXPECT_EQ(0, at.y);
    // Over no window at all, and outside every window while one holds the capture.
    platform::SendMouseInput(WM_MOUSEMOVE, POINT{620, 470}, 0);
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(620, at.x);
    EXPECT_EQ(470, at.y);
    SetCapture(window);
    platform::SendMouseInput(WM_LBUTTONDOWN, POINT{-5, 7}, MK_LBUTTON);
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(-5, at.x);
    EXPECT_EQ(7, at.y);
    EXPECT_FALSE(GetCursorPos(nullptr));
}

TEST_F(InputTest, BeepsAreRecorded) {
    MessageBeep(0xFFFFFFFF);
    MessageBeep(MB_ICONSTOP);
    EXPECT_EQ((std::vector<UINT>{0xFFFFFFFF, MB_ICONSTOP}), test.Beeps());
}

TEST(DibFormat, TheRecommendedFormatIsEightBitTopDown) {
    BITMAPINFO format;
    // A value the function must overwrite. The -1 it leaves gives only the orientation: a negative
    // height means the rows run from the top down.
    format.bmiHeader.biHeight = 99;
    ASSERT_TRUE(WinGRecommendDIBFormat(&format));
    EXPECT_EQ(40u, format.bmiHeader.biSize);
    EXPECT_EQ(-1, format.bmiHeader.biHeight);
    EXPECT_EQ(8, format.bmiHeader.biBitCount);
    EXPECT_EQ(1, format.bmiHeader.biPlanes);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), format.bmiHeader.biCompression);
    EXPECT_FALSE(WinGRecommendDIBFormat(nullptr));
}

}  // namespace
