// Timers and the clock: periods on the driven clock, one pending message per timer, KillTimer,
// timer procedures, and waits moving the driven clock to the next timer or their timeout.
#include <gtest/gtest.h>

#include "platform/core/testing.h"
#include "tests/platform/core/Recorder.h"

namespace {

// Checks timers against a clock that the tests move themselves, so due times are exact and nothing
// really waits. RecordTick stores each call in the shared list behind Ticks, and the tests compare
// that list with the expected times. Moving the clock alone delivers nothing: messages reach a
// procedure or window when a test dispatches them or lets RunFor do it. Blocking calls such as
// GetMessage move the clock on their own, to the next timer or the timeout.
struct Tick {
    HWND window;
    UINT_PTR id;
    DWORD time;
};

// A timer procedure is a plain function without a context argument, so its results go to this
// static list. It outlives each test.
std::vector<Tick>& Ticks() {
    static std::vector<Tick> ticks;
    return ticks;
}

// The time is the one carried by the message, which for a late timer is when it fell due and not
// when it was dispatched.
void RecordTick(HWND window, UINT message, UINT_PTR id, DWORD time) {
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), message);
    Ticks().push_back(Tick{window, id, time});
}

class TimerTest : public ::testing::Test {
  protected:
    // Drops ticks left by an earlier test in the same process.
    TimerTest() { Ticks().clear(); }
    // Declared before the recorder, so it is built first and destroyed last.
    platform::TestPlatform test;
    Recorder recorder;

    static std::vector<DWORD> TickTimes() {
        std::vector<DWORD> times;
        for (const Tick& tick : Ticks()) times.push_back(tick.time);
        return times;
    }
};

TEST_F(TimerTest, TheDrivenClockMovesOnlyWhenTold) {
    EXPECT_EQ(0u, GetTickCount());
    test.AdvanceTime(250);
    EXPECT_EQ(250u, GetTickCount());
    // SetTime takes an absolute time, where AdvanceTime adds to the present one.
    test.SetTime(10000);
    EXPECT_EQ(10000u, GetTickCount());
}

TEST_F(TimerTest, AThreadTimerProcedureFiresOncePerPeriodWithItsDueTime) {
    // With no window and id 0 the call picks the id and returns it.
    UINT_PTR id = SetTimer(nullptr, 0, 100, RecordTick);
    ASSERT_NE(0u, id);
    // Five periods of 100 fit into 550. The remaining 50 only move the clock, and the result
    // counts the dispatched messages.
    EXPECT_EQ(5, test.RunFor(550));
    EXPECT_EQ((std::vector<DWORD>{100, 200, 300, 400, 500}), TickTimes());
    EXPECT_EQ(550u, GetTickCount());
    EXPECT_EQ(id, Ticks()[0].id);
    EXPECT_EQ(nullptr, Ticks()[0].window);
}

TEST_F(TimerTest, ThreadTimersGetFreshIdsAndTimersOfDifferentPeriodsInterleave) {
    UINT_PTR fast = SetTimer(nullptr, 0, 100, RecordTick);
    UINT_PTR slow = SetTimer(nullptr, 0, 250, RecordTick);
    EXPECT_NE(fast, slow);
    // Both timers are due at 500, and there the fast one is expected first.
    test.RunFor(500);
    std::vector<std::pair<UINT_PTR, DWORD>> fired;
    for (const Tick& tick : Ticks()) fired.emplace_back(tick.id, tick.time);
    EXPECT_EQ((std::vector<std::pair<UINT_PTR, DWORD>>{
                  {fast, 100}, {fast, 200}, {slow, 250}, {fast, 300}, {fast, 400}, {fast, 500}, {slow, 500}}),
              fired);
}

TEST_F(TimerTest, AThreadTimerTakesTheLowestFreeId) {
    EXPECT_EQ(1u, SetTimer(nullptr, 0, 100, RecordTick));
    EXPECT_EQ(2u, SetTimer(nullptr, 0, 100, RecordTick));
    EXPECT_EQ(3u, SetTimer(nullptr, 0, 100, RecordTick));
    // Freed in the order 2, 1, yet 1 is handed out first: the lowest free id wins, not the latest
    // freed. With 3 still live, the third new timer gets 4.
    KillTimer(nullptr, 2);
    KillTimer(nullptr, 1);
    EXPECT_EQ(1u, SetTimer(nullptr, 0, 100, RecordTick));
    EXPECT_EQ(2u, SetTimer(nullptr, 0, 100, RecordTick));
    EXPECT_EQ(4u, SetTimer(nullptr, 0, 100, RecordTick));
    // A restarted timer gets its id back, so ids stay as small as the number of live timers.
    KillTimer(nullptr, 4);
    EXPECT_EQ(4u, SetTimer(nullptr, 0, 100, RecordTick));
    EXPECT_EQ(4u, test.LiveTimers());
}

TEST_F(TimerTest, AWindowTimerSendsTimerMessagesToItsWindow) {
    HWND window = Recorder::Create();
    EXPECT_NE(0u, SetTimer(window, 9, 40, nullptr));
    // Removes anything logged before the timer runs, so that the count below covers timer messages
    // alone.
    Recorder::Log().clear();
    // A period of 40 falls due at 40 and 80; 120 lies past the end.
    test.RunFor(100);
    ASSERT_EQ(2u, Recorder::Log().size());
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), Recorder::Log()[0].message);
    EXPECT_EQ(9u, Recorder::Log()[0].wParam);
    EXPECT_EQ(0, Recorder::Log()[0].lParam);
}

TEST_F(TimerTest, ATimerThatFellBehindHasOneMessagePending) {
    SetTimer(nullptr, 0, 100, RecordTick);
    // Ten periods pass without a dispatch, but they collapse into one message stamped with the
    // first due time, 100. The next is due at 1100, one period after the present.
    test.AdvanceTime(1000);
    EXPECT_EQ(1, test.DispatchPending());
    EXPECT_EQ((std::vector<DWORD>{100}), TickTimes());
    // It goes on from the present, not with a burst of the missed periods.
    test.RunFor(100);
    EXPECT_EQ((std::vector<DWORD>{100, 1100}), TickTimes());
}

TEST_F(TimerTest, PostedMessagesComeBeforeDueTimers) {
    HWND window = Recorder::Create();
    SetTimer(window, 1, 10, nullptr);
    // The timer is already due when the message is posted, so the order below comes from priority
    // and not from age.
    test.AdvanceTime(10);
    PostMessage(window, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_USER), msg.message);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, KillTimerRemovesTheTimerAndItsPendingMessage) {
    UINT_PTR id = SetTimer(nullptr, 0, 100, RecordTick);
    test.AdvanceTime(100);
    // The timer is due but not dispatched, so killing it must also drop that tick. A second kill
    // finds nothing and fails.
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    test.RunFor(1000);
    EXPECT_TRUE(Ticks().empty());
}

TEST_F(TimerTest, SettingAWindowTimerAgainRestartsIt) {
    HWND window = Recorder::Create();
    SetTimer(window, 1, 100, RecordTick);
    test.AdvanceTime(90);
    // Restarting at 90 moves the due time from 100 to 190. The run ends at 240, before the next
    // one at 290.
    SetTimer(window, 1, 100, RecordTick);
    test.RunFor(150);
    EXPECT_EQ((std::vector<DWORD>{190}), TickTimes());
}

TEST_F(TimerTest, SettingAThreadTimerByItsIdReplacesIt) {
    UINT_PTR id = SetTimer(nullptr, 0, 100, RecordTick);
    // The id is live, so the same timer takes the new period instead of a second one being added.
    EXPECT_EQ(id, SetTimer(nullptr, id, 300, RecordTick));
    test.RunFor(600);
    EXPECT_EQ((std::vector<DWORD>{300, 600}), TickTimes());
}

TEST_F(TimerTest, WindowTimersDieWithTheirWindow) {
    HWND window = Recorder::Create();
    SetTimer(window, 1, 50, RecordTick);
    SetTimer(window, 2, 50, RecordTick);
    EXPECT_EQ(2u, test.LiveTimers());
    DestroyWindow(window);
    EXPECT_EQ(0u, test.LiveTimers());
    // A destroyed window can't be given a timer: the call returns 0.
    EXPECT_EQ(0u, SetTimer(window, 2, 50, RecordTick));
    test.RunFor(200);
    EXPECT_TRUE(Ticks().empty());
}

TEST_F(TimerTest, GetMessageMovesTheDrivenClockToTheNextTimer) {
    SetTimer(nullptr, 0, 500, RecordTick);
    MSG msg;
    // With an empty queue, GetMessage jumps the clock to the due time instead of blocking.
    ASSERT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(static_cast<UINT>(WM_TIMER), msg.message);
    EXPECT_EQ(500u, GetTickCount());
    DispatchMessage(&msg);
    ASSERT_EQ(1, GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(1000u, GetTickCount());
    // The second message was fetched but not dispatched, so the procedure ran once.
    EXPECT_EQ(1u, Ticks().size());
}

TEST_F(TimerTest, AWaitOnTheDrivenClockEndsAtTheNextTimerOrItsTimeout) {
    struct Case {
        const char* name;
        UINT timerMs;  // 0: no timer
        bool posted;
        DWORD timeoutMs;
        DWORD answer;
        // The time at which the wait ended, counted from 0.
        DWORD clock;
    };
    // The earlier of timer and timeout ends the wait, and a tie at 300 goes to the timer. A
    // message already posted ends it with the clock still at 0.
    const Case cases[] = {
        {"nothing due", 0, false, 300, WAIT_TIMEOUT, 300},
        {"timer first", 100, false, 300, WAIT_OBJECT_0, 100},
        {"timeout first", 500, false, 300, WAIT_TIMEOUT, 300},
        {"timer at the timeout", 300, false, 300, WAIT_OBJECT_0, 300},
        {"no limit", 100, false, INFINITE, WAIT_OBJECT_0, 100},
        {"a message waiting", 100, true, 300, WAIT_OBJECT_0, 0},
        {"no time at all", 0, false, 0, WAIT_TIMEOUT, 0},
    };
    for (const Case& c : cases) {
        // A new platform for each case starts the clock at 0 with no timers left from the case
        // before.
        platform::TestPlatform fresh;
        if (c.timerMs != 0) SetTimer(nullptr, 0, c.timerMs, RecordTick);
        if (c.posted) PostMessage(nullptr, WM_USER, 0, 0);
        EXPECT_EQ(c.answer, MsgWaitForMultipleObjects(0, nullptr, FALSE, c.timeoutMs, QS_ALLINPUT)) << c.name;
        EXPECT_EQ(c.clock, GetTickCount()) << c.name;
    }
    // With no timer, message or limit the wait could never end, so it throws instead of hanging
    // the test.
    EXPECT_THROW(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), platform::TestError);
    // The variable's own address serves as a non-null handle value. A wait that lists a handle is
    // answered with WAIT_FAILED.
    HANDLE event = &event;
    EXPECT_EQ(WAIT_FAILED, MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT));
}

TEST_F(TimerTest, APostedTimerMessageCallsOnlyTheProcedureOfALiveTimer) {
    UINT_PTR id = SetTimer(nullptr, 0, 100, RecordTick);
    // The message carries a valid procedure, but no timer has this id, so the procedure isn't
    // called. With the live id it runs and gets the message's time, 77.
    MSG forged{nullptr, WM_TIMER, id + 1, reinterpret_cast<LPARAM>(RecordTick), 0, {0, 0}};
    DispatchMessage(&forged);
    EXPECT_TRUE(Ticks().empty());
    MSG genuine{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(RecordTick), 77, {0, 0}};
    DispatchMessage(&genuine);
    EXPECT_EQ((std::vector<DWORD>{77}), TickTimes());
}

TEST_F(TimerTest, AVeryShortPeriodIsRaisedToTheMinimum) {
    // A period of 0 is raised to 10, which gives three ticks in 30.
    SetTimer(nullptr, 0, 0, RecordTick);
    test.RunFor(30);
    EXPECT_EQ((std::vector<DWORD>{10, 20, 30}), TickTimes());
}

TEST_F(TimerTest, RunForStopsAtQuitWithTimeLeft) {
    SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
    // The quit posted at 100 ends the run with 900 left. It stays visible to the caller, whose
    // next GetMessage returns 0.
    test.RunFor(1000);
    EXPECT_EQ(100u, GetTickCount());
    MSG msg;
    EXPECT_EQ(0, GetMessage(&msg, nullptr, 0, 0));
}

}  // namespace
