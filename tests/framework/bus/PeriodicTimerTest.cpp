// The one platform timer behind the periodic callbacks: it is live exactly while an entry is, however
// often the fastest entry comes and goes.
#include <gtest/gtest.h>

#include "tests/fixtures/TestApp.h"

namespace {

struct Counter {
    int calls = 0;
    static ContainerBase* OnTick(void* object, int32_t, const ContainerBase*) {
        ++static_cast<Counter*>(object)->calls;
        return nullptr;
    }
};

class PeriodicTimerTest : public testing::Test {
  protected:
    // The law, checked after every change of the entries.
    testing::AssertionResult OneTimerWhileAnEntryIs() {
        const std::size_t live = fixture.platform.LiveTimers();
        if (live == (Application::ActiveTimerCount > 0 ? 1u : 0u)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << live << " timers live for " << Application::ActiveTimerCount
                                           << " entries after " << restarts << " restarts";
    }

    fixtures::AppFixture fixture;
    int restarts = 0;
};

TEST_F(PeriodicTimerTest, OneTimerIsLiveWhileAnyEntryIsThroughEveryRestart) {
    Counter slow, fast, between;
    AddTimerCallback(&slow, &Counter::OnTick, 2);
    ASSERT_TRUE(OneTimerWhileAnEntryIs());
    // Each cycle restarts the timer twice: the fast entry takes it over and gives it back. The field
    // that keeps the timer's id has 16 bits, so go well past 32,768 restarts.
    while (restarts < 33000) {
        AddTimerCallback(&fast, &Counter::OnTick, 10);
        ++restarts;
        ASSERT_TRUE(OneTimerWhileAnEntryIs());
        // An entry that is not the fastest comes and goes without touching the timer.
        AddTimerCallback(&between, &Counter::OnTick, 4);
        RemoveTimerCallback(&between, &Counter::OnTick);
        ASSERT_TRUE(OneTimerWhileAnEntryIs());
        RemoveTimerCallback(&fast, &Counter::OnTick);
        ++restarts;
        ASSERT_TRUE(OneTimerWhileAnEntryIs());
    }
    // The timer left running still keeps the slow entry's pace, and a fast entry its own.
    AddTimerCallback(&fast, &Counter::OnTick, 10);
    fixture.platform.RunFor(1000);
    EXPECT_EQ(slow.calls, 2);
    EXPECT_EQ(fast.calls, 10);

    RemoveTimerCallback(&fast, &Counter::OnTick);
    RemoveTimerCallback(&slow, &Counter::OnTick);
    EXPECT_EQ(Application::ActiveTimerCount, 0);
    ASSERT_TRUE(OneTimerWhileAnEntryIs());
}

TEST_F(PeriodicTimerTest, ASuspendedEntryKeepsTheTimer) {
    Counter only;
    AddTimerCallback(&only, &Counter::OnTick, 10, 2);
    ASSERT_TRUE(OneTimerWhileAnEntryIs());
    RemoveTimerCallback(&only, &Counter::OnTick);
    ASSERT_TRUE(OneTimerWhileAnEntryIs());
}

}  // namespace
