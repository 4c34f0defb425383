// Events signalled by one thread and waited for by another, the wait that tells a thread to end, mutexes,
// thread priorities and the registered window messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/win32/sync.h"

namespace {

// Checks the Win32-style waiting calls from several threads and, for named mutexes, from forked
// processes. Events are polled with a zero timeout or waited for without limit, and closing a
// handle is what ends a thread that loops on one. The mutex tests follow ownership through nested
// takes, refused releases and shared names. A last error is read straight after the call it
// belongs to, on the same thread, before another call can replace it.
TEST(EventTest, AnAutomaticEventReleasesOneWaitAndAManualOneStaysSet) {
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // A zero timeout only polls. The automatic event was created set, so this wait takes the
    // signal and the next one times out.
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
    // A name is refused for events, unlike for mutexes.
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST(EventTest, ThreadWaitingForAnEventIsWokenBySettingAndEndedByClosing) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> signalled = 0;
    std::atomic<DWORD> last = 0;
    std::thread waiter([&] {
        for (;;) {
            last = WaitForSingleObject(event, INFINITE);
            // Any answer but a signal ends the loop, which is how closing the handle stops this
            // thread.
            if (last != WAIT_OBJECT_0) return;
            ++signalled;
        }
    });
    SetEvent(event);
    // Closing before the waiter has taken the signal could leave the count at 0. The loop gives it
    // 5000 sleeps of 1 ms, so a lost wake-up fails the test instead of hanging it here.
    for (int i = 0; i < 5000 && signalled == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CloseHandle(event);
    // Joining must follow the close, because the waiter is in a wait without limit that nothing
    // else would end.
    waiter.join();
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(last, WAIT_ABANDONED);
    // A wait begun after the close gets the same answer, so a waiter that was between two waits
    // when the handle closed ends too.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_ABANDONED);
}

// One thread owns a mutex at a time, as often as it waited; another waits for it with a time limit.
TEST(MutexTest, OwnedByOneThreadAtATimeAndReleasedAsOftenAsTaken) {
    HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner takes it again at once
    // These start with values the checks below reject, so a pass shows that the thread really
    // wrote them. The join makes plain variables enough.
    DWORD whileOwned = 0;
    DWORD releaseByOther = TRUE;
    DWORD otherError = 0;
    std::thread([&] {
        whileOwned = WaitForSingleObject(mutex, 20);
        releaseByOther = ReleaseMutex(mutex);
        // Read inside the thread, since the last error belongs to the thread that made the call.
        otherError = GetLastError();
    }).join();
    EXPECT_EQ(whileOwned, WAIT_TIMEOUT);
    EXPECT_FALSE(releaseByOther);
    EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));

    // The mutex was taken at creation and again by the wait, so it is held twice. This release
    // leaves one hold and the other thread still times out; the next release frees it and a third
    // is refused.
    EXPECT_TRUE(ReleaseMutex(mutex));
    std::thread([&] { whileOwned = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(whileOwned, WAIT_TIMEOUT) << "taken twice, released once";
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));

    std::atomic<bool> taken = false;
    std::atomic<bool> letGo = false;
    std::thread holder([&] {
        WaitForSingleObject(mutex, INFINITE);
        // Set only after the wait returns, so the test's own timed wait starts while the holder
        // owns the mutex.
        taken = true;
        while (!letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReleaseMutex(mutex);
    });
    while (!taken) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(WaitForSingleObject(mutex, 10), WAIT_TIMEOUT);
    // Must come before the wait without limit, or the holder would never release and both threads
    // would hang.
    letGo = true;
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    holder.join();
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(CloseHandle(mutex));
    // A closed mutex answers as a closed event does, and releasing it reports an invalid handle,
    // not a wrong owner.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(MutexTest, ANamedMutexIsSharedByItsHandlesUntilTheLastIsClosed) {
    HANDLE first = CreateMutex(nullptr, TRUE, "Vexillor test mutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateMutex(nullptr, FALSE, "Vexillor test mutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_NE(second, first);
    DWORD fromOther = 0;
    // Asked from another thread because the owner's own wait would succeed at once.
    std::thread([&] { fromOther = WaitForSingleObject(second, 0); }).join();
    EXPECT_EQ(fromOther, WAIT_TIMEOUT) << "the first handle's owner holds it through the second";
    // Ownership belongs to the mutex and not to a handle: it was taken through the first and is
    // given up through the second.
    EXPECT_TRUE(ReleaseMutex(second));
    EXPECT_TRUE(CloseHandle(first));
    std::thread([&] {
        fromOther = WaitForSingleObject(second, 0);
        ReleaseMutex(second);
    }).join();
    EXPECT_EQ(fromOther, WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(second));
    HANDLE again = CreateMutex(nullptr, FALSE, "Vexillor test mutex");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS))
        << "a name lives only while a handle is open";
    CloseHandle(again);
}

// Another process that makes a named mutex when asked and tells what CreateMutex answered. It is forked
// before the test makes any mutex, so it knows only what other processes hold.
class OtherProcess {
  public:
    explicit OtherProcess(const char* name) {
        if (pipe(ask) != 0) return;
        // The child inherits the pipe and blocks on it until asked. If the pipe or the fork fails,
        // child stays at or below zero and LastError reports an invalid handle.
        child = fork();
        if (child == 0) {
            char go = 0;
            if (read(ask[0], &go, 1) != 1) _exit(2);
            HANDLE mutex = CreateMutex(nullptr, TRUE, name);
            // The answer travels as the exit status, 1 when the name already existed. _exit skips
            // the exit handlers and buffered output copied from the test process.
            _exit(mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0);
        }
    }
    ~OtherProcess() {
        close(ask[0]);
        close(ask[1]);
    }
    // ERROR_ALREADY_EXISTS or ERROR_SUCCESS.
    DWORD LastError() {
        if (child <= 0 || write(ask[1], "x", 1) != 1) return ERROR_INVALID_HANDLE;
        int status = 0;
        // Waiting for the exit means the child's own handle is gone before the test goes on. The
        // child answers once, so each object can be asked once.
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
    }

  private:
    int ask[2] = {-1, -1};
    pid_t child = -1;
};

TEST(MutexTest, ANamedMutexIsSeenByOtherProcessesWhileAHandleIsOpen) {
    // A name of this process alone, so that a copy of the test running beside it is not seen.
    const std::string unique = "Vexillor cross-process test mutex " + std::to_string(::getpid());
    const char* name = unique.c_str();
    // All three are forked here, ahead of the mutex, and each is asked at a different moment: name
    // unused, name held, name given up.
    OtherProcess before(name), during(name), after(name);
    EXPECT_EQ(before.LastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE mutex = CreateMutex(nullptr, TRUE, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(during.LastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_EQ(after.LastError(), static_cast<DWORD>(ERROR_SUCCESS))
        << "closing the last handle gives the name up";
}

TEST(ThreadPriorityTest, TheCallingThreadKeepsItsLevel) {
    // Runs on its own thread so that the raised priority can be shown not to reach the test's
    // thread, checked after the join.
    std::thread([] {
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
        EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
        // A refused level or a null handle leaves the earlier level in place, as the last check in
        // this thread shows.
        EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_FALSE(SetThreadPriority(nullptr, THREAD_PRIORITY_HIGHEST));
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    }).join();
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(RegisterWindowMessageTest, OneIdANameWhateverItsCase) {
    const UINT id = RegisterWindowMessage("Link Wake-up");
    // Win32 gives registered messages ids from 0xC000 up, clear of WM_USER and WM_APP numbers.
    EXPECT_GE(id, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("LINK WAKE-UP"), id);
    EXPECT_NE(RegisterWindowMessage("Another"), id);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

}  // namespace
