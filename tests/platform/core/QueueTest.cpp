// The message queue and loop: order, filters, PM_NOREMOVE, the quit request, dispatching.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// Checks how messages travel from posting to retrieval and on to a window procedure. Tests post
// messages, take them with GetMessage, PeekMessage or the Drain helper, and look at the recorder's
// log where dispatching matters. Drain removes whatever matches its filter until nothing is left,
// and its default arguments filter nothing. A quit asked for with PostQuitMessage is held apart
// from the queued messages, which decides much of the order seen here. The platform's clock starts
// at 1000, the time the posted messages carry.
class QueueTest : public ::testing::Test {
  protected:
    platform::TestPlatform test{1000};
    Recorder recorder;

    static std::vector<UINT> Drain(HWND filter = nullptr, UINT min = 0, UINT max = 0) {
        std::vector<UINT> messages;
        MSG msg;
        while (PeekMessage(&msg, filter, min, max, PM_REMOVE)) messages.push_back(msg.message);
        return messages;
    }
};

TEST_F(QueueTest, PostedMessagesComeOutInOrderWithTheirValues) {
    HWND window = Recorder::Create();
    ASSERT_TRUE(PostMessage(window, WM_USER + 1, 11, 12));
    // A message posted to a null window belongs to the thread; it keeps its place in the queue and
    // comes out with a null hwnd.
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 2, 21, 22));
    MSG msg;
    ASSERT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(window, msg.hwnd);
    EXPECT_EQ(static_cast<UINT>(WM_USER + 1), msg.message);
    EXPECT_EQ(11u, msg.wParam);
    EXPECT_EQ(12, msg.lParam);
    EXPECT_EQ(1000u, msg.time);
    ASSERT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(nullptr, msg.hwnd);
    EXPECT_EQ(21u, msg.wParam);
}

TEST_F(QueueTest, PeekWithoutRemovingLeavesTheMessageAtTheHead) {
    PostMessage(nullptr, WM_USER, 1, 0);
    PostMessage(nullptr, WM_USER, 2, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam);
    // Peeking again gives the same message, as PM_NOREMOVE leaves the queue unchanged.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(1u, msg.wParam);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(2u, msg.wParam);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, FiltersTakeMatchingMessagesAndLeaveTheRestInOrder) {
    HWND a = Recorder::Create();
    HWND b = Recorder::Create();
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(nullptr, WM_USER + 3, 0, 0);
    PostMessage(a, WM_USER + 4, 0, 0);
    EXPECT_EQ((std::vector<UINT>{WM_USER + 2}), Drain(b));
    // A window filter of -1 selects messages posted to no window, while null takes those of any
    // window as well.
    EXPECT_EQ((std::vector<UINT>{WM_USER + 3}), Drain(reinterpret_cast<HWND>(static_cast<intptr_t>(-1))));
    // Message 1 is ahead in the queue but outside the range, so it is passed over and left for the
    // last call.
    EXPECT_EQ((std::vector<UINT>{WM_USER + 4}), Drain(nullptr, WM_USER + 4, WM_USER + 10));
    EXPECT_EQ((std::vector<UINT>{WM_USER + 1}), Drain());
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    PostQuitMessage(3);
    // Posted after the quit request but delivered before it, because the request waits until no
    // posted message is left.
    PostMessage(nullptr, WM_USER, 0, 0);
    MSG msg;
    EXPECT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    EXPECT_EQ(0, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(3u, msg.wParam);
    // Taking the quit uses the request up, so it is reported once.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(QueueTest, APostedQuitIsAnOrdinaryMessageInItsPlace) {
    // Unlike PostQuitMessage, this puts a real entry in the queue. It ends GetMessage as soon as
    // its turn comes, and the message behind it can still be fetched.
    PostMessage(nullptr, WM_QUIT, 5, 0);
    PostMessage(nullptr, WM_USER, 0, 0);
    MSG msg;
    EXPECT_EQ(0, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(5u, msg.wParam);
    EXPECT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(QueueTest, QuitIsTakenWhateverTheRange) {
    PostQuitMessage(0);
    MSG msg;
    // The range admits WM_USER alone, yet the quit gets through. Otherwise a loop with a filter
    // could never end.
    EXPECT_EQ(0, GetMessage(&msg, nullptr, WM_USER, WM_USER));
}

TEST_F(QueueTest, GetMessageWithNothingToWaitForThrowsInsteadOfHanging) {
    MSG msg;
    // Nothing is queued that could end the wait, so the test platform turns an endless block into
    // an error.
    EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), platform::TestError);
}

TEST_F(QueueTest, GetMessageWithADeadWindowAsFilterAnswersMinusOne) {
    HWND window = Recorder::Create();
    DestroyWindow(window);
    MSG msg;
    // -1 is not zero, so a loop that tests only for a true result would take this error for a
    // message.
    EXPECT_EQ(-1, GetMessage(&msg, window, 0, 0));
    EXPECT_FALSE(PeekMessage(&msg, window, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, DispatchCallsTheProcedureOfTheTargetWindow) {
    HWND window = Recorder::Create();
    Recorder::Log().clear();
    MSG msg{window, WM_USER, 7, 8, 0, {0, 0}};
    DispatchMessage(&msg);
    // Without a target window no procedure runs: the answer is 0 and the log stays at one entry.
    msg.hwnd = nullptr;
    EXPECT_EQ(0, DispatchMessage(&msg));
    ASSERT_EQ(1u, Recorder::Log().size());
    EXPECT_EQ(7u, Recorder::Log()[0].wParam);
    EXPECT_EQ(8, Recorder::Log()[0].lParam);
}

TEST_F(QueueTest, TranslateQueuesTheCharacterOfAKeyAheadOfLaterMessages) {
    HWND window = Recorder::Create();
    PostMessage(window, WM_USER, 0, 0);
    MSG key{window, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&key));
    test.PressKey(VK_SHIFT);
    // Translation reads the Shift state at this moment, so the first call made 'q' and this one
    // makes 'Q'. Each character goes to the head of the queue, so 'Q' comes out first, then 'q',
    // and WM_USER last although it was posted first.
    EXPECT_TRUE(TranslateMessage(&key));
    test.ReleaseKey(VK_SHIFT);
    MSG function{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    // F1 types no character, so nothing is queued and the answer is false.
    EXPECT_FALSE(TranslateMessage(&function));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_CHAR), msg.message);
    EXPECT_EQ(static_cast<WPARAM>('Q'), msg.wParam);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>('q'), msg.wParam);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
}

TEST_F(QueueTest, DispatchPendingRunsTheQueueButStopsAtQuit) {
    HWND window = Recorder::Create();
    Recorder::Log().clear();
    PostMessage(window, WM_USER, 1, 0);
    PostMessage(window, WM_USER, 2, 0);
    PostQuitMessage(0);
    // The count covers the two dispatched messages and not the quit, which stays pending so that
    // the GetMessage below still answers 0.
    EXPECT_EQ(2, test.DispatchPending());
    EXPECT_EQ(2u, Recorder::Log().size());
    MSG msg;
    EXPECT_EQ(0, GetMessage(&msg, nullptr, 0, 0));
}

}  // namespace
