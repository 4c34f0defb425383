// The application object: periodic callbacks on the driven clock, the timer's re-entry guard, hover ticks
// and the sharing of image-set containers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "framework/bus/Application.h"
#include "tests/fixtures/TestApp.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Checks when periodic callbacks fire, when hover events are sent and how long shared image sets
// live. Timer tests register Ticks objects, then either let the platform's clock run or call the
// tick function by hand, and compare the recorded times. The hover test records events through a
// sink function, and the sharing tests count fills and deletions on fake containers. Timer period,
// entry count and mouse sink are static members of Application, so a test has to leave them as it
// found them or rely on its fixture.
struct Ticks {
    std::vector<long> times;
    // Registered as a plain function, so the receiver comes in as the untyped object. The time
    // starts at -1, which makes a payload of the wrong type show up in the recorded list as well.
    static ContainerBase* OnTick(void* object, int32_t id, const ContainerBase* data) {
        long time = -1;
        EXPECT_EQ(id, TIMER_CLICK);
        EXPECT_TRUE(ExtractPayload(data, time));
        static_cast<Ticks*>(object)->times.push_back(time);
        return nullptr;
    }
};

class ApplicationTest : public testing::Test {
  protected:
    fixtures::AppFixture fixture;
    // Bound to the fixture's application, so it has to be declared after the fixture.
    Application& app = fixture.app;
};

// Rates are calls per second: 10 gives 100 ms, 2 gives 500 ms and 20 gives 50 ms. Adding the rate
// of 2 leaves the period at 100, and removing entries lengthens it again to that of the fastest
// one left.
TEST_F(ApplicationTest, TheTimerFollowsTheSmallestPeriod) {
    Ticks a, b, c;
    struct Step {
        std::function<void()> change;
        int16_t period;
    };
    const Step steps[] = {
        {[&] { AddTimerCallback(&a, &Ticks::OnTick, 10); }, 100},
        {[&] { AddTimerCallback(&b, &Ticks::OnTick, 2); }, 100},
        {[&] { AddTimerCallback(&c, &Ticks::OnTick, 20); }, 50},
        {[&] { RemoveTimerCallback(&c, &Ticks::OnTick); }, 100},
        {[&] { RemoveTimerCallback(&a, &Ticks::OnTick); }, 500},
        {[&] { RemoveTimerCallback(&b, &Ticks::OnTick); }, -1},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Application::TimerPeriod, step.period);
        // A period of -1 means that no entry is left, and then no timer may be running either.
        EXPECT_EQ(app.RunningTimerId() != 0, step.period != -1);
    }
    EXPECT_EQ(Application::ActiveTimerCount, 0);
}

// Only the fastest entry sets the timer: removing another one neither restarts it nor moves its phase.
TEST_F(ApplicationTest, RemovingAnEntryThatIsNotTheFastestLeavesTheTimerAlone) {
    Ticks fast, slow;
    AddTimerCallback(&fast, &Ticks::OnTick, 10);
    AddTimerCallback(&slow, &Ticks::OnTick, 2);
    const int16_t timer = app.RunningTimerId();
    // Stops halfway between the ticks at 200 and 300. A timer restarted by the removal would tick
    // next at 350, which the list of times below would reveal.
    fixture.platform.RunFor(250);
    RemoveTimerCallback(&slow, &Ticks::OnTick);
    EXPECT_EQ(Application::TimerPeriod, 100);
    EXPECT_EQ(Application::ActiveTimerCount, 1);
    EXPECT_EQ(app.RunningTimerId(), timer);
    fixture.platform.RunFor(750);
    EXPECT_THAT(fast.times, ElementsAre(100, 200, 300, 400, 500, 600, 700, 800, 900, 1000));
    // The slow entry was due first at 500 ms and was removed at 250, so it never fired.
    EXPECT_THAT(slow.times, IsEmpty());
}

TEST_F(ApplicationTest, TicksFireOnTheDrivenClock) {
    Ticks tenth, half;
    AddTimerCallback(&tenth, &Ticks::OnTick, 10);
    AddTimerCallback(&half, &Ticks::OnTick, 2);
    fixture.platform.RunFor(1000);
    EXPECT_EQ(tenth.times.size(), 10u);
    EXPECT_EQ(half.times.size(), 2u);
    // With a period of 500 ms the two calls fall on 500 and 1000, the last one exactly on the end
    // of the run.
    EXPECT_EQ(half.times.back(), 1000);
}

TEST_F(ApplicationTest, AnEntryFiresWhenItsShareReachesItsPeriod) {
    Ticks fast, slow;
    AddTimerCallback(&fast, &Ticks::OnTick, 10);  // the timer runs at 100 ms
    AddTimerCallback(&slow, &Ticks::OnTick, 4);   // 250 ms: ticks 3, 5, 8, 10
    // Each tick adds 100 ms to the slow entry's share, and what exceeds 250 is carried over: 300
    // at tick 3 leaves 50, tick 5 reaches 250, tick 8 reaches 300 and tick 10 reaches 250.
    // Dropping the remainder would give 3, 6, 9 instead.
    for (long tick = 1; tick <= 10; ++tick) app.OnTimerTick(static_cast<uint32_t>(tick));
    EXPECT_THAT(slow.times, ElementsAre(3, 5, 8, 10));
}

TEST_F(ApplicationTest, SixteenEntriesAtMost) {
    Ticks ticks[17];
    // The seventeenth entry finds no room and is not registered, which the count and its empty
    // list confirm.
    for (Ticks& t : ticks) AddTimerCallback(&t, &Ticks::OnTick, 10);
    EXPECT_EQ(Application::ActiveTimerCount, 16);
    app.OnTimerTick(1);
    EXPECT_THAT(ticks[16].times, IsEmpty());
    // Frees one place, so the entry that was turned away can now be added. It hears tick 2 while
    // the removed one keeps only tick 1.
    RemoveTimerCallback(&ticks[3], &Ticks::OnTick);
    AddTimerCallback(&ticks[16], &Ticks::OnTick, 10);
    app.OnTimerTick(2);
    EXPECT_THAT(ticks[16].times, ElementsAre(2));
    EXPECT_THAT(ticks[3].times, ElementsAre(1));
}

TEST_F(ApplicationTest, ASuspendedEntryHoldsTheTimerButDoesNotFire) {
    Ticks slow, fast;
    AddTimerCallback(&slow, &Ticks::OnTick, 2);
    // The last argument adds this entry suspended. It still counts for the period, which therefore
    // is 100 ms and not the slow entry's 500.
    AddTimerCallback(&fast, &Ticks::OnTick, 10, 2);
    EXPECT_EQ(Application::TimerPeriod, 100);
    for (uint32_t tick = 1; tick <= 5; ++tick) app.OnTimerTick(tick);
    EXPECT_THAT(fast.times, IsEmpty());
    // Five ticks of 100 ms make up the 500 ms of this entry.
    EXPECT_THAT(slow.times, ElementsAre(5));
    ResumeTimerCallback(&fast, &Ticks::OnTick);
    app.OnTimerTick(6);
    EXPECT_THAT(fast.times, ElementsAre(6));
}

TEST_F(ApplicationTest, ARateBelowOneIsRefused) {
    Ticks t;
    // The answer has to be waiting, because the box is shown inside AddTimerCallback. A rate of 0
    // has no period, so nothing is registered.
    fixture.platform.ScriptMessageBox(IDNO);
    AddTimerCallback(&t, &Ticks::OnTick, 0);
    EXPECT_EQ(Application::ActiveTimerCount, 0);
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 1u);
}

// A periodic callback that runs the timer procedure again from inside its tick, as a nested loop would.
struct Reentrant {
    int calls = 0;
    static ContainerBase* OnTick(void* object, int32_t, const ContainerBase*) {
        auto* self = static_cast<Reentrant*>(object);
        ++self->calls;
        // Without the guard this call would find the entry due again and call back into this
        // function without end.
        WinAppTimerProc(nullptr, WM_TIMER, 1, 0);
        return nullptr;
    }
};

TEST_F(ApplicationTest, ATickInsideATickIsDropped) {
    Reentrant r;
    AddTimerCallback(&r, &Reentrant::OnTick, 10);
    WinAppTimerProc(nullptr, WM_TIMER, 1, 100);
    EXPECT_EQ(r.calls, 1);
    // A second tick from outside must get through, which shows that the guard is released when the
    // first one returns.
    WinAppTimerProc(nullptr, WM_TIMER, 1, 200);
    EXPECT_EQ(r.calls, 2);
}

// The sink is a plain function with no object of its own, so the test passes its list through this
// pointer.
std::vector<std::string>* mouseEvents = nullptr;
// Writes display:kind@x,y. The display is printed as a number and never dereferenced, which allows
// the made-up pointers 1 and 2 in the test.
void RecordMouseEvent(Display* display, int16_t kind, Point point) {
    mouseEvents->push_back(std::to_string(reinterpret_cast<uintptr_t>(display)) + ":" + std::to_string(kind) +
                           "@" + std::to_string(point.x) + "," + std::to_string(point.y));
}

TEST_F(ApplicationTest, HoverEntersLeavesAndFiresOncePerRest) {
    std::vector<std::string> events;
    mouseEvents = &events;
    Application::SetMouseEventSink(&RecordMouseEvent);
    auto* one = reinterpret_cast<Display*>(1);
    auto* two = reinterpret_cast<Display*>(2);
    // Entering sends kind 5 at once. Of the three ticks that follow, just one sends kind 4, as the
    // pointer rests in one place.
    app.SetHoverTarget(one, Point(3, 4), 2);
    app.HoverTick();
    app.HoverTick();
    app.HoverTick();
    // The same display at a new point: no second enter event, but the rest starts anew and can
    // fire again.
    app.SetHoverTarget(one, Point(5, 6), 1);
    app.HoverTick();
    // Changing displays sends kind 6 to the old one and kind 5 to the new one, both with the new
    // point.
    app.SetHoverTarget(two, Point(7, 8), 1);
    // Forgetting the target sends no leave event, and the tick after it has nobody to report to.
    app.ForgetHoverTarget(two);
    app.HoverTick();
    EXPECT_THAT(events, ElementsAre("1:5@3,4", "1:4@3,4", "1:4@5,6", "1:6@7,8", "2:5@7,8"));
    // The sink is static and the list is local, so both pointers are cleared before the list goes
    // away.
    Application::SetMouseEventSink(nullptr);
    mouseEvents = nullptr;
}

// A container whose "file" is its name; it counts the masters that were filled and their deletions.
struct Counts {
    int filled = 0;
    int itemsDeleted = 0;
};

class FakeTessel : public TesselBase {
  public:
    FakeTessel(const std::string& name, Counts* counts) : TesselBase(name), counts(counts) {}
    void ReadFromFile(const std::string&, HFILE) override { ++counts->filled; }
    void ReadFromMemory(const std::string&, const uint8_t*&, const uint8_t*) override { ++counts->filled; }
    // The items pointer serves only as an identity: equal pointers mean that two containers share
    // one master.
    void ShareFrom(TesselBase* loaded) override { items = static_cast<FakeTessel*>(loaded)->items; }
    void DeleteItems() override { ++counts->itemsDeleted; }
    // A master points to itself, so two masters of one name can still be told apart. It uses the
    // same counters as the container that asked for it.
    TesselBase* NewOfSameKind(const std::string& name) override {
        auto* master = new FakeTessel(name, counts);
        master->items = master;
        return master;
    }
    Counts* counts;
    const void* items = nullptr;
};

// An application whose index knows every name: filling a master is counted, nothing is read.
class SharingApp : public fixtures::TestApp {
  public:
    // Calls the fake's own reader with no open file, which just raises the count of fills.
    void LoadTesselByMap(TesselBase* container) override { container->ReadFromFile("", HFILE_ERROR); }
};

TEST(TesselSharing, UsersOfOneNameShareOneMasterDeletedWithTheLast) {
    platform::TestPlatform platform;
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", "/data");
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "p");
    SharingApp app;
    Counts counts;
    FakeTessel a("Walls", &counts), b("Walls", &counts);
    app.LoadTessel(&a);
    app.LoadTessel(&b);
    // The first load made and filled the master, and the second found it by name.
    EXPECT_EQ(counts.filled, 1);
    EXPECT_EQ(a.items, b.items);
    EXPECT_NE(a.items, nullptr);
    app.UnloadTessel(&a);
    EXPECT_EQ(counts.itemsDeleted, 0);
    EXPECT_EQ(app.LoadedTesselCount(), 1);
    app.UnloadTessel(&b);
    EXPECT_EQ(counts.itemsDeleted, 1);
    EXPECT_EQ(app.LoadedTesselCount(), 0);
}

TEST(TesselSharing, EachUserReleasesItsOwnMaster) {
    platform::TestPlatform platform;
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", "/data");
    fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "p");
    SharingApp app;
    Counts counts;
    FakeTessel fromRecord("Header", &counts), byName("Header", &counts);
    const uint8_t bytes[1] = {0};
    // The fake reader does not advance the cursor, so both loads from a record are given the same
    // single byte.
    const uint8_t* cursor = bytes;
    app.LoadTesselFromRecord(&fromRecord, cursor, bytes + 1);
    app.LoadTessel(&byName);  // shares the first master of that name
    FakeTessel second("Header", &counts);
    app.LoadTesselFromRecord(&second, cursor, bytes + 1);  // a master of its own, same name
    // Three users but two masters: the first is shared by fromRecord and byName, the other belongs
    // to second alone. Unloading by name only could release the wrong one.
    EXPECT_EQ(app.LoadedTesselCount(), 2);
    app.UnloadTessel(&second);
    EXPECT_EQ(app.LoadedTesselCount(), 1);
    EXPECT_EQ(counts.itemsDeleted, 1);
    app.UnloadTessel(&second);  // released already: nothing more to release
    EXPECT_EQ(app.LoadedTesselCount(), 1);
    EXPECT_EQ(byName.items, fromRecord.items);  // the shared master is untouched
    app.UnloadTessel(&byName);
    app.UnloadTessel(&fromRecord);
    EXPECT_EQ(app.LoadedTesselCount(), 0);
}

}  // namespace
