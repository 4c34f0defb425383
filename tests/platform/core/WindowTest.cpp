// Window objects: classes, creation and destruction, procedures, extra bytes and parents.
#include <gtest/gtest.h>

#include "platform/core/backend.h"
#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// Drives windows through the public calls and checks what their procedures are sent and what the
// calls answer. A test starts with a fresh platform and a Recorder, whose "Recorder" class its
// windows usually belong to; the Recorder logs the messages, and the log is compared as a list, so
// order counts as well as content. Where the log cannot tell enough, a test looks at the window's
// record or registers or installs a procedure of its own. The platform is declared before the
// recorder, so it is built first and outlives it.
class WindowTest : public ::testing::Test {
  protected:
    platform::TestPlatform test;
    Recorder recorder;
};

TEST_F(WindowTest, ClassNamesAreUniqueWithoutRegardToCase) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "RECORDER";
    // The recorder has already registered "Recorder", which differs from this name in case alone.
    EXPECT_EQ(0, RegisterClass(&windowClass));
    windowClass.lpszClassName = "Other";
    EXPECT_NE(0, RegisterClass(&windowClass));
    // The name is new here, so the null procedure is what gets the class refused.
    windowClass.lpfnWndProc = nullptr;
    windowClass.lpszClassName = "NoProcedure";
    EXPECT_EQ(0, RegisterClass(&windowClass));
    EXPECT_EQ(nullptr, CreateWindow("Unknown", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    HWND window = CreateWindow("recorder", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);

    // A window's class is named as it was registered, cut to the buffer.
    char name[16] = "x";
    // The count leaves out the terminator: 8 characters, though 9 bytes are written.
    EXPECT_EQ(8, GetClassName(window, name, sizeof name));
    EXPECT_STREQ("Recorder", name);
    // A size of 4 leaves room for three characters and the terminator.
    EXPECT_EQ(3, GetClassName(window, name, 4));
    EXPECT_STREQ("Rec", name);
    DestroyWindow(window);
    // The buffer still holds "Rec" here, so the empty string shows that the failing call writes to
    // it too.
    EXPECT_EQ(0, GetClassName(window, name, sizeof name));
    EXPECT_STREQ("", name);
}

TEST_F(WindowTest, CreationSendsCreateWithTheCreationValues) {
    int param = 7;
    HWND window = Recorder::Create(nullptr, &param);
    ASSERT_NE(nullptr, window);
    ASSERT_EQ((std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE}), Recorder::MessagesOf(window));
    // The structure lives only during the call: check what the record says about the window instead.
    platform::WindowRecord* record = platform::FindWindowRecord(window);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Recorder", record->className);
    EXPECT_EQ("recorder", record->title);
    EXPECT_EQ(10, record->rect.left);
    EXPECT_EQ(20, record->rect.top);
    // Right and bottom are the position plus the size: 10 + 300 and 20 + 200.
    EXPECT_EQ(310, record->rect.right);
    EXPECT_EQ(220, record->rect.bottom);
}

// A window procedure has no argument for the test's own data, so CaptureCreate leaves what it saw
// in these globals.
LPVOID seenParam = nullptr;
LPCSTR seenTitle = nullptr;
LRESULT CaptureCreate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        seenParam = create->lpCreateParams;
        seenTitle = create->lpszName;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(WindowTest, TheCreateStructCarriesTheCreationParameter) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = CaptureCreate;
    windowClass.lpszClassName = "Capture";
    RegisterClass(&windowClass);
    int param = 3;
    const char* title = "Main";
    ASSERT_NE(nullptr, CreateWindowEx(0, "Capture", title, WS_OVERLAPPEDWINDOW, 50, 50, 700, 500, nullptr,
                                      nullptr, nullptr, &param));
    EXPECT_EQ(&param, seenParam);
    // This compares addresses, not text: the procedure must be given the caller's own title
    // pointer.
    EXPECT_EQ(title, seenTitle);
}

// A refused window gets no WM_SIZE or WM_MOVE, but it is still taken down with both destroy
// messages.
TEST_F(WindowTest, AProcedureAnsweringMinusOneRefusesTheWindow) {
    Recorder::CreateAnswer() = -1;
    EXPECT_EQ(nullptr, Recorder::Create());
    ASSERT_EQ(3u, Recorder::Log().size());
    // Creation returned null, so the handle the window had for a while can be had from the log
    // alone.
    HWND refused = Recorder::Log()[0].window;
    EXPECT_EQ((std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}), Recorder::MessagesOf(refused));
    EXPECT_FALSE(IsWindow(refused));
}

TEST_F(WindowTest, DestroyingSendsDestroyDownTheFamilyThenNonClientDestroyUpItAndKillsEveryHandle) {
    HWND parent = Recorder::Create();
    HWND child = Recorder::Create(parent);
    HWND grandChild = Recorder::Create(child);
    EXPECT_EQ(parent, GetParent(child));
    // Drops the creation messages, so that the log holds the destruction alone.
    Recorder::Log().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    // MessagesOf gives one window's messages; the order between windows needs the whole log, as
    // pairs of window and message.
    for (const Received& r : Recorder::Log()) order.emplace_back(r.window, r.message);
    EXPECT_EQ((std::vector<std::pair<HWND, UINT>>{{parent, WM_DESTROY},
                                                  {child, WM_DESTROY},
                                                  {grandChild, WM_DESTROY},
                                                  {grandChild, WM_NCDESTROY},
                                                  {child, WM_NCDESTROY},
                                                  {parent, WM_NCDESTROY}}),
              order);
    for (HWND window : {parent, child, grandChild}) {
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(nullptr, platform::FindWindowRecord(window));
    }
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, MessagesToADeadWindowAreDroppedAndHandlesAreNotReused) {
    HWND window = Recorder::Create();
    HWND other = Recorder::Create();
    EXPECT_TRUE(PostMessage(window, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessage(other, WM_USER, 2, 0));
    DestroyWindow(window);
    EXPECT_FALSE(PostMessage(window, WM_USER, 3, 0));
    EXPECT_EQ(0, SendMessage(window, WM_USER, 4, 0));
    MSG msg;
    // The dead window's message was posted first, yet the first one out is the other window's:
    // destroying a window also removes what was queued for it.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(other, msg.hwnd);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    HWND next = Recorder::Create();
    EXPECT_NE(window, next);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowTest, CloseDestroysThroughTheDefaultProcedureAndSystemCloseSendsClose) {
    HWND window = Recorder::Create();
    // No loop runs here. The default procedure turns SC_CLOSE into WM_CLOSE, and that into
    // destruction, all before SendMessage returns.
    SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(
        (std::vector<UINT>{WM_CREATE, WM_SIZE, WM_MOVE, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
        Recorder::MessagesOf(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(0, DefWindowProc(nullptr, WM_USER, 0, 0));
}

TEST_F(WindowTest, UserDataAndExtraSlotsHoldPointers) {
    HWND window = Recorder::Create();
    int object = 0;
    auto pointer = reinterpret_cast<LONG_PTR>(&object);
    // The setter returns the value it replaces, 0 for a slot not yet written.
    EXPECT_EQ(0, SetWindowLongPtr(window, GWLP_USERDATA, pointer));
    EXPECT_EQ(pointer, GetWindowLongPtr(window, GWLP_USERDATA));
    // Extra slots are addressed by byte offset, so sizeof(LONG_PTR) is the second slot and 0 the
    // first.
    EXPECT_EQ(0, SetWindowLongPtr(window, sizeof(LONG_PTR), pointer));
    EXPECT_EQ(pointer, GetWindowLongPtr(window, sizeof(LONG_PTR)));
    EXPECT_EQ(pointer, SetWindowLongPtr(window, sizeof(LONG_PTR), 5));
    EXPECT_EQ(0, GetWindowLongPtr(window, 0));
    // The class has two slots: nothing is read or written past them.
    EXPECT_EQ(0, SetWindowLongPtr(window, 2 * sizeof(LONG_PTR), pointer));
    EXPECT_EQ(0, GetWindowLongPtr(window, 2 * sizeof(LONG_PTR)));
    // This offset starts inside the second slot but would end one byte past it, so the end of the
    // read has to be checked and not just its start.
    EXPECT_EQ(0, GetWindowLongPtr(window, sizeof(LONG_PTR) + 1));
    EXPECT_EQ(0, GetWindowLongPtr(window, -100));
    DestroyWindow(window);
    EXPECT_EQ(0, GetWindowLongPtr(window, GWLP_USERDATA));
}

LRESULT Answer42(HWND, UINT, WPARAM, LPARAM) {
    return 42;
}

TEST_F(WindowTest, TheProcedureCanBeReplacedButNotByNull) {
    HWND window = Recorder::Create();
    LONG_PTR original = GetWindowLongPtr(window, GWLP_WNDPROC);
    EXPECT_EQ(original, SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Answer42)));
    EXPECT_EQ(42, SendMessage(window, WM_USER, 0, 0));
    // A refused replacement returns 0, not the current procedure, and the 42 below shows that
    // Answer42 is still in place.
    EXPECT_EQ(0, SetWindowLongPtr(window, GWLP_WNDPROC, 0));
    EXPECT_EQ(42, SendMessage(window, WM_USER, 0, 0));
}

// The stale handle is not null, so it must fail instead of giving a window without a parent.
TEST_F(WindowTest, ADeadParentRefusesTheChild) {
    HWND parent = Recorder::Create();
    DestroyWindow(parent);
    EXPECT_EQ(nullptr, Recorder::Create(parent));
}

// Reports its own destruction through a flag of the caller's, which must outlive the window.
struct Extension : platform::WindowExtension {
    explicit Extension(bool* gone) : gone(gone) {}
    ~Extension() override { *gone = true; }
    bool* gone;
};

TEST_F(WindowTest, AnAttachedExtensionIsDestroyedWithItsWindow) {
    HWND window = Recorder::Create();
    bool gone = false;
    platform::FindWindowRecord(window)->extension = std::make_unique<Extension>(&gone);
    DestroyWindow(window);
    EXPECT_TRUE(gone);
}

// Uses no fixture, because the platform has to end while the test is still running.
TEST(WindowIsolation, WindowsOfATestPlatformVanishWithIt) {
    HWND window;
    {
        platform::TestPlatform test;
        Recorder recorder;
        window = Recorder::Create();
        ASSERT_TRUE(IsWindow(window));
        {
            // The newest platform is the current one: it hides the outer one's windows while it
            // lives, and its end brings them back.
            platform::TestPlatform inner;
            EXPECT_FALSE(IsWindow(window));
        }
        EXPECT_TRUE(IsWindow(window));
    }
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
