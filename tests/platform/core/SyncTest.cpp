// Events signalled by one thread and waited for by another, the wait that tells a thread to end, and the
// registered window messages.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/win32/sync.h"

namespace {

TEST(EventTest, AnAutomaticEventReleasesOneWaitAndAManualOneStaysSet) {
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(automatic));
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_FALSE(CloseHandle(manual));
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST(EventTest, ThreadWaitingForAnEventIsWokenBySettingAndEndedByClosing) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> signalled = 0;
    std::atomic<DWORD> last = 0;
    std::thread waiter([&] {
        for (;;) {
            last = WaitForSingleObject(event, INFINITE);
            if (last != WAIT_OBJECT_0) return;
            ++signalled;
        }
    });
    SetEvent(event);
    for (int i = 0; i < 5000 && signalled == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CloseHandle(event);
    waiter.join();
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(last, WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_ABANDONED);
}

TEST(RegisterWindowMessageTest, OneIdANameWhateverItsCase) {
    const UINT id = RegisterWindowMessage("Link Wake-up");
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("LINK WAKE-UP"), id);
    EXPECT_NE(RegisterWindowMessage("Another"), id);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

}  // namespace
