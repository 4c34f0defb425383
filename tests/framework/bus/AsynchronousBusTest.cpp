// Asynchronous buses and the task queue: breadth-first order, payload copies, query answers and their
// waits, relays between asynchronous and synchronous buses (made only toward a bus where something hears),
// and tasks of components that went away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

using fixtures::Recorder;
using fixtures::Sender;
using fixtures::Trace;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Tests buses that queue their messages as tasks on the application. A post made from outside
// works the queue off before it returns, so tests that need to look at a half-finished queue run
// their body inside a handler. Recorders append a line to a shared trace, and the order of those
// lines is what most tests compare. A line such as "y 4502/3=0" gives the name, the id, the kind
// and the value, where kind 3 is a post, 2 a query and 1 a direct query. The last test checks
// random trees of buses against a small model of who ought to hear.
constexpr int32_t X = 4501;
constexpr int32_t Y = 4502;
constexpr int32_t Z = 4503;

// Runs a function inside the handler of X, i.e. while the task queue is being worked off.
class Inside : public Component {
  public:
    explicit Inside(std::function<void(Inside&)> body) : Component("inside"), body(std::move(body)) {}
    void RegisterHandlers() override { Subscribe(X, &Inside::OnX); }
    // Hands the component itself to the body, so the body can post and query as a member of the
    // bus while the X task is still running.
    static ContainerBase* OnX(void* object, int32_t, const ContainerBase*) {
        auto* self = static_cast<Inside*>(object);
        self->body(*self);
        return nullptr;
    }
    std::function<void(Inside&)> body;
};

class AsynchronousBusTest : public testing::Test {
  protected:
    // Declared before the buses, so the application is still there when they are destroyed.
    fixtures::AppFixture fixture;
    Trace trace;
    AsynchronousBus bus{"async"};
    AsynchronousBus lone{"lone"};  // no parent, so no hooks
    void SetUp() override { bus.AttachToBus(&fixture.app); }
};

TEST_F(AsynchronousBusTest, PostsAreHandledBreadthFirstAndFinishedOnReturn) {
    Inside first([this](Inside& self) {
        trace.push_back("first X");
        self.PostEmpty(Y);
    });
    Recorder second("second", &trace, {X});
    Recorder later("later", &trace, {Y});
    first.AttachToBus(&bus);
    second.AttachToBus(&bus);
    later.AttachToBus(&bus);
    // X is queued for both of its receivers before the first runs, so the Y posted by the first
    // lands behind the second. Running Y at once would put "later" ahead of "second".
    first.PostEmpty(X);
    EXPECT_THAT(trace, ElementsAre("first X", "second 4501/3=0", "later 4502/3=0"));
    EXPECT_EQ(fixture.app.PendingTasks(), 0);
}

TEST_F(AsynchronousBusTest, AHookHearsOnlyTheKindsItGaveHandlersFor) {
    Recorder postsOnly("posts", &trace, {}), queriesOnly("queries", &trace, {});
    Recorder answering("answering", &trace, {X}, 7);
    postsOnly.AttachToBus(&bus);
    queriesOnly.AttachToBus(&bus);
    answering.AttachToBus(&bus);
    // The first argument hears posts and the second hears queries; a null leaves that kind
    // unheard. Each hook therefore shows up once in the trace, ahead of the bus's own handler.
    postsOnly.HookReceiveAll(&Recorder::Handle, nullptr, nullptr);
    queriesOnly.HookReceiveAll(nullptr, &Recorder::Handle, nullptr);
    answering.PostEmpty(X);
    // The caller owns the reply, hence the unique_ptr here and in the other queries.
    std::unique_ptr<ContainerBase> reply(answering.QueryEmpty(X));
    short value = 0;
    EXPECT_TRUE(ExtractPayload(reply.get(), value) && value == 7);
    EXPECT_THAT(trace, ElementsAre("posts 4501/3=ReceiveAllData", "answering 4501/3=0",
                                   "queries 4501/2=ReceiveAllData", "answering 4501/2=0"));
}

// Keeps the address of every payload it is handed: as a bus handler, as a hook (the payload inside the relay
// record) and as a typed member reading its value by constant reference (the value's address).
class AddressKeeper : public Component {
  public:
    AddressKeeper() : Component("keeper") {}
    void RegisterHandlers() override {
        Subscribe(X, &AddressKeeper::OnX);
        // BusEntry turns the member function into the plain handler the bus calls and unpacks the
        // value for it.
        Subscribe(Y, &BusEntry<&AddressKeeper::OnY>);
    }
    static ContainerBase* OnX(void* object, int32_t, const ContainerBase* data) {
        static_cast<AddressKeeper*>(object)->seen.push_back(data);
        return nullptr;
    }
    // A hook is handed a relay record and not the data itself, so the address worth comparing is
    // that of the payload inside it.
    static ContainerBase* OnHook(void* object, int32_t, const ContainerBase* data) {
        ReceiveAllData relayed;
        if (ExtractPayload(data, relayed))
            static_cast<AddressKeeper*>(object)->seen.push_back(relayed.payload.get());
        return nullptr;
    }
    // Taken by reference on purpose: a parameter by value would have an address of its own and
    // prove nothing.
    void OnY(const short& value) { seen.push_back(&value); }
    std::vector<const void*> seen;
};

TEST_F(AsynchronousBusTest, TheReceiversOfAPostShareOneCopyOfItsData) {
    AddressKeeper a, b, hook;
    a.AttachToBus(&bus);
    b.AttachToBus(&bus);
    hook.AttachToBus(&bus);
    hook.HookReceiveAll(&AddressKeeper::OnHook, nullptr, nullptr);
    const Container<short> data(3);
    a.Post(X, data);
    ASSERT_EQ(hook.seen.size(), 2u);  // its own handler and the hook
    EXPECT_NE(a.seen[0], &data);      // queued: the sender's data may be gone when the tasks run
    EXPECT_THAT((std::vector<const void*>{b.seen[0], hook.seen[0], hook.seen[1]}), testing::Each(a.seen[0]));

    // A typed member that takes the value by constant reference is handed the shared copy's value itself.
    a.seen.clear();
    b.seen.clear();
    // These are addresses of the value and not of its container, so the lists were emptied to
    // avoid mixing the two.
    a.Post(Y, data);
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(b.seen, a.seen);
}

TEST_F(AsynchronousBusTest, QueryTakesTheLastNonEmptyAnswer) {
    Sender asker;
    asker.AttachToBus(&bus);
    EXPECT_EQ(asker.QueryEmpty(X), nullptr);

    Recorder five("five", &trace, {X}, 5);
    Recorder silent("silent", &trace, {X});
    five.AttachToBus(&bus);
    silent.AttachToBus(&bus);
    std::unique_ptr<ContainerBase> reply(asker.QueryEmpty(X));
    short value = 0;
    ASSERT_TRUE(ExtractPayload(reply.get(), value));
    // The silent receiver answers last, but its null does not displace the 5.
    EXPECT_EQ(value, 5);

    Recorder seven("seven", &trace, {X}, 7);
    seven.AttachToBus(&bus);
    // Here the last receiver has a value of its own, so 7 replaces the earlier 5.
    reply.reset(asker.QueryEmpty(X));
    ASSERT_TRUE(ExtractPayload(reply.get(), value));
    EXPECT_EQ(value, 7);
}

TEST_F(AsynchronousBusTest, AQueryWithNobodyToAskRunsNoQueuedTask) {
    std::unique_ptr<ContainerBase> reply;
    Inside inside([&](Inside& self) {
        // Y is waiting when the query is made. Nobody hears Z, so the query has no task to wait
        // for and must return null before Y runs; otherwise the trace would start with y.
        self.PostEmpty(Y);
        reply.reset(self.QueryEmpty(Z));
        trace.push_back("query done");
    });
    Recorder y("y", &trace, {Y});
    inside.AttachToBus(&lone);
    y.AttachToBus(&lone);
    inside.PostEmpty(X);
    EXPECT_EQ(reply, nullptr);
    EXPECT_THAT(trace, ElementsAre("query done", "y 4502/3=0"));
}

TEST_F(AsynchronousBusTest, AQueryInsideAHandlerRunsTheQueueUpToItsOwnTasks) {
    short answer = 0;
    Inside inside([&](Inside& self) {
        // This Y stands ahead of the query's task and has to run first; the one posted after the
        // query stays queued until the handler has returned.
        self.PostEmpty(Y);
        std::unique_ptr<ContainerBase> reply(self.QueryEmpty(Z));
        ExtractPayload(reply.get(), answer);
        self.PostEmpty(Y);
        trace.push_back("after query");
    });
    Recorder y("y", &trace, {Y});
    Recorder z("z", &trace, {Z}, 9);
    inside.AttachToBus(&bus);
    y.AttachToBus(&bus);
    z.AttachToBus(&bus);
    inside.PostEmpty(X);
    EXPECT_EQ(answer, 9);
    EXPECT_THAT(trace, ElementsAre("y 4502/3=0", "z 4503/2=0", "after query", "y 4502/3=0"));
}

// Slot posts from inside a handler wait their turn in the queue, in list order, and reach nobody else.
TEST_F(AsynchronousBusTest, SlotPostsAreQueuedInListOrder) {
    Recorder a("a", &trace, {Z}), b("b", &trace, {Z}), other("other", &trace, {Z});
    Inside inside([&](Inside&) {
        // The list names b before a, and 99 belongs to no component here. The sender itself
        // handles Z but is not in the list, so it must stay silent.
        other.PostToSlots(fixtures::ListOf({b.Slot(), a.Slot(), 99}), Z, Container<short>(3));
        trace.push_back("posted");
    });
    // The element type is spelled out because the pointers are of different classes and the
    // compiler could not deduce a common one.
    for (Component* c : std::initializer_list<Component*>{&inside, &a, &b, &other}) c->AttachToBus(&lone);
    inside.PostEmpty(X);
    EXPECT_THAT(trace, ElementsAre("posted", "b 4503/3=3", "a 4503/3=3"));
}

// Each handler of the slot is asked through the queue, so what was queued before runs first; the answers
// come back with their slot, in subscription order, and the handlers see a query's kind.
TEST_F(AsynchronousBusTest, VectorQueriesAskEachHandlerThroughTheQueue) {
    // Subscribed to Z twice, so its one slot gives two answers.
    Recorder twice("twice", &trace, {Z, Z}, 6);
    Recorder three("three", &trace, {Z}, 3);
    Recorder y("y", &trace, {Y});
    List<VectorBusResponse> responses;
    Inside inside([&](Inside& self) {
        self.PostEmpty(Y);
        responses = self.VectorQuerySlotsEmpty(fixtures::ListOf({three.Slot(), twice.Slot()}), Z);
        trace.push_back("answered");
    });
    for (Component* c : std::initializer_list<Component*>{&inside, &twice, &three, &y}) c->AttachToBus(&lone);
    inside.PostEmpty(X);
    EXPECT_THAT(trace,
                ElementsAre("y 4502/3=0", "three 4503/2=0", "twice 4503/2=0", "twice 4503/2=0", "answered"));
    // The values are copied out before DeleteResponses frees the replies.
    std::vector<std::pair<short, short>> got;
    for (const VectorBusResponse& r : responses) {
        short value = 0;
        ExtractPayload(r.reply, value);
        got.emplace_back(r.slot, value);
    }
    EXPECT_THAT(
        got, ElementsAre(std::pair<short, short>(three.Slot(), 3), std::pair<short, short>(twice.Slot(), 6),
                         std::pair<short, short>(twice.Slot(), 6)));
    DeleteResponses(responses);
    EXPECT_EQ(y.VectorQueryEmpty(y.Slot(), Z).Count(), 0);  // a component without handlers of the id
    EXPECT_EQ(y.VectorQueryEmpty(99, Z).Count(), 0);
}

TEST_F(AsynchronousBusTest, DirectQueriesAreAnsweredAtOnce) {
    short answer = 0;
    Inside inside([&](Inside& self) {
        self.PostEmpty(Y);
        // Unlike an ordinary query, this one goes past the queue: z answers with kind 1 while the
        // Y posted before it is still waiting.
        std::unique_ptr<ContainerBase> reply(self.DirectQueryEmpty(Z));
        ExtractPayload(reply.get(), answer);
        trace.push_back("asked");
    });
    Recorder y("y", &trace, {Y});
    Recorder z("z", &trace, {Z}, 4);
    inside.AttachToBus(&bus);
    y.AttachToBus(&bus);
    z.AttachToBus(&bus);
    inside.PostEmpty(X);
    EXPECT_EQ(answer, 4);
    EXPECT_THAT(trace, ElementsAre("z 4503/1=0", "asked", "y 4502/3=0"));
}

TEST_F(AsynchronousBusTest, RelayedAnswersCountOnlyWithoutALocalHandler) {
    AsynchronousBus child("child");
    child.AttachToBus(&bus);
    Recorder parentAnswer("parent", &trace, {X}, 1);
    Sender asker;
    parentAnswer.AttachToBus(&bus);
    asker.AttachToBus(&child);
    // The child has no handler of X, so the question travels to the parent bus and its answer of 1
    // is used.
    std::unique_ptr<ContainerBase> reply(asker.QueryEmpty(X));
    short value = 0;
    ASSERT_TRUE(ExtractPayload(reply.get(), value));
    EXPECT_EQ(value, 1);

    Recorder localSilent("local", &trace, {X});
    localSilent.AttachToBus(&child);
    // The child now has a handler of its own. It gives no answer, yet its presence alone keeps the
    // parent's 1 from being taken.
    reply.reset(asker.QueryEmpty(X));
    EXPECT_EQ(reply, nullptr);
}

TEST_F(AsynchronousBusTest, IdZeroQueuesNothingButAQueryStillCounts) {
    Recorder rec("rec", &trace, {X});
    rec.AttachToBus(&bus);
    rec.PostEmpty(0);
    const int32_t before = QuerySequence;
    // The id carries the query kind but is otherwise 0. Nobody is asked and the reply is null, but
    // the sequence number still goes up by one.
    EXPECT_EQ(rec.QueryEmpty(WithKind(0, 2)), nullptr);
    EXPECT_EQ(QuerySequence, before + 1);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(AsynchronousBusTest, SlotPostsToAComponentWithoutHandlersLeaveTheQueueAlone) {
    Recorder onlyY("onlyY", &trace, {Y});
    Inside inside([&](Inside& self) {
        self.PostEmpty(Y);
        self.PostToSlotEmpty(self.Slot(), Z);  // `inside` has no handler of Z
        // The count is 1 for the Y posted above: the slot post added no task, and the X task now
        // running is no longer counted as pending.
        trace.push_back(std::to_string(fixture.app.PendingTasks()));
    });
    inside.AttachToBus(&lone);
    onlyY.AttachToBus(&lone);
    inside.PostEmpty(X);
    EXPECT_THAT(trace, ElementsAre("1", "onlyY 4502/3=0"));
}

TEST_F(AsynchronousBusTest, ATreeOfBothKindsDeliversOnceToEveryBus) {
    // The sender sits on sync2, so the message has to climb through the asynchronous bus to the
    // application and go down again to sync1.
    Bus sync1("sync1"), sync2("sync2");
    sync1.AttachToBus(&fixture.app);
    sync2.AttachToBus(&bus);
    Recorder app("app", &trace, {X}), async("async", &trace, {X}), s1("s1", &trace, {X}),
        s2("s2", &trace, {X});
    Sender sender;
    app.AttachToBus(&fixture.app);
    async.AttachToBus(&bus);
    s1.AttachToBus(&sync1);
    s2.AttachToBus(&sync2);
    sender.AttachToBus(&sync2);
    sender.PostEmpty(X);
    // The order between buses is not under test here, only that each of them delivers once, so the
    // trace is sorted first.
    std::sort(trace.begin(), trace.end());
    EXPECT_THAT(trace, ElementsAre("app 4501/3=0", "async 4501/3=0", "s1 4501/3=0", "s2 4501/3=0"));
}

TEST_F(AsynchronousBusTest, TasksOfAComponentThatIsGoneAreDropped) {
    auto doomed = std::make_unique<Recorder>("doomed", &trace, std::vector<int32_t>{Y});
    Inside inside([&](Inside& self) {
        self.PostEmpty(Y);
        // Y is already queued for this component. Running that task would call into a deleted
        // object, so it has to be dropped.
        doomed.reset();
    });
    inside.AttachToBus(&bus);
    doomed->AttachToBus(&bus);
    inside.PostEmpty(X);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(AsynchronousBusTest, AQueryWhoseLastReceiverGoesAwayEndsWithoutRunningWhatIsBehind) {
    auto last = std::make_unique<Recorder>("last", &trace, std::vector<int32_t>{Z}, 2);
    Inside first([&](Inside& self) {  // hears Z first: posts Y, then deletes the query's last receiver
        // At this point the query still waits for the task of last. Y goes behind it, and then
        // last is deleted, so the query has no task left and must end there. Running on to the
        // next task would put y before "query done".
        self.PostEmpty(Y);
        last.reset();
    });
    Recorder y("y", &trace, {Y});
    Inside asker([&](Inside& self) {
        const std::unique_ptr<ContainerBase> reply(self.QueryEmpty(Z));
        trace.push_back("query done");
    });
    first.AttachToBus(&lone);
    // It must not keep X, or the post that starts the asker would run this body too early.
    // Subscribing to Z before last is attached also puts it first in line.
    first.Unsubscribe(X, &Inside::OnX);  // it hears Z instead
    first.Subscribe(Z, &Inside::OnX);
    last->AttachToBus(&lone);
    y.AttachToBus(&lone);
    asker.AttachToBus(&lone);
    asker.PostEmpty(X);
    EXPECT_THAT(trace, ElementsAre("query done", "y 4502/3=0"));
}

// Asks for ticks when attached; deleted without removing them.
class Ticking : public Component {
  public:
    explicit Ticking(int* ticks) : Component("ticking"), ticks(ticks) {}
    // Registers for ten calls a second, so the entry is due on each timer tick of this test.
    void RegisterHandlers() override { AddTimerCallback(this, &BusEntry<&Ticking::OnTick>, 10); }
    void OnTick() { ++*ticks; }
    // Points to a counter in the test, which can still be read after the component has been
    // deleted.
    int* ticks;
};

TEST_F(AsynchronousBusTest, AComponentThatGoesTakesItsPeriodicCallbacksWithIt) {
    int ticks = 0;
    auto ticking = std::make_unique<Ticking>(&ticks);
    ticking->AttachToBus(&bus);
    fixture.app.OnTimerTick(1);
    // The entry has to leave with the component, or the next tick would call a deleted object.
    ticking.reset();
    fixture.app.OnTimerTick(2);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(Application::ActiveTimerCount, 0);
}

// Seeded trees of buses of both kinds under the application, with listeners placed at random: handlers of
// some ids, and hooks that hear everything. Whatever is posted or asked directly from any bus reaches every
// listener once, and a post on an asynchronous bus queues a task only for a handler or a hook of that bus
// or for a relay toward a bus where something, there or beyond, hears the message.
TEST_F(AsynchronousBusTest, EveryListenerHearsOnceAndNoRelayGoesWhereNobodyHears) {
    constexpr int kBuses = 7;
    constexpr int32_t W = 4504;
    const std::vector<int32_t> ids{Y, Z, W};  // X starts each case
    const auto listens = [](const std::vector<int32_t>& list, int32_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // Each tree is built from its seed alone, so the seed named in a failure is enough to
        // build the same tree again.
        std::mt19937 random(seed);
        // Gives a number from 0 to n - 1, so pick(3) == 0 is true about once in three.
        const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Bus 0 is the application.
        std::vector<std::unique_ptr<Bus>> owned;
        std::vector<Bus*> buses{&fixture.app};
        // This list, parentOf and senders are indexed by bus number like buses, so each starts
        // with an entry for the application.
        std::vector<bool> queued{true};
        std::vector<int> parentOf{-1};
        for (int b = 1; b < kBuses; ++b) {
            const std::string name = "bus" + std::to_string(b);
            queued.push_back(pick(2) == 0);
            if (queued.back())
                owned.push_back(std::make_unique<AsynchronousBus>(name));
            else
                owned.push_back(std::make_unique<Bus>(name));
            // Picks one of the buses made before, for example 0, 1 or 2 for bus 3. That keeps the
            // structure a tree and the parent ready to attach to.
            parentOf.push_back(pick(b));
            owned.back()->AttachToBus(buses[static_cast<size_t>(parentOf.back())]);
            buses.push_back(owned.back().get());
        }
        struct Listener {
            int bus;
            std::string name;
            std::vector<int32_t> ids;
            bool hook;
        };
        std::vector<Listener> listeners;
        std::vector<std::unique_ptr<Component>> components;
        std::vector<Sender*> senders{nullptr};
        for (int b = 1; b < kBuses; ++b) {
            // Zero, one or two listeners per bus, so that some branches have nobody who hears and
            // a needless relay would be noticed.
            for (int n = pick(3); n > 0; --n) {
                // About one listener in four is a hook. It gets no ids of its own, because it
                // hears them all.
                Listener listener{b, "r" + std::to_string(listeners.size()), {}, pick(4) == 0};
                if (!listener.hook)
                    for (int32_t id : ids)
                        if (pick(3) == 0) listener.ids.push_back(id);
                auto recorder = std::make_unique<Recorder>(listener.name, &trace, listener.ids);
                recorder->AttachToBus(buses[static_cast<size_t>(b)]);
                // Sets the handler for all three kinds, so the hook also hears direct queries.
                if (listener.hook)
                    recorder->HookReceiveAll(&Recorder::Handle, &Recorder::Handle, &Recorder::Handle);
                components.push_back(std::move(recorder));
                listeners.push_back(listener);
            }
            auto sender = std::make_unique<Sender>();
            sender->AttachToBus(buses[static_cast<size_t>(b)]);
            senders.push_back(sender.get());
            components.push_back(std::move(sender));
        }
        const auto heardOn = [&](int b, int32_t id) {
            return std::any_of(listeners.begin(), listeners.end(), [&](const Listener& listener) {
                return listener.bus == b && (listener.hook || listens(listener.ids, id));
            });
        };
        // Whether bus b, or a bus beyond it as seen from bus `from`, has a listener of the id.
        std::function<bool(int, int, int32_t)> hears = [&](int b, int from, int32_t id) {
            if (heardOn(b, id)) return true;
            for (int n = 0; n < kBuses; ++n)
                if (n != from &&
                    (parentOf[static_cast<size_t>(n)] == b || parentOf[static_cast<size_t>(b)] == n) &&
                    hears(n, b, id))
                    return true;
            return false;
        };

        Sender starter("starter");
        starter.AttachToBus(&fixture.app);
        for (int s = 1; s < kBuses; ++s) {
            for (int32_t id : ids) {
                for (const bool direct : {false, true}) {
                    const std::string what = "seed " + std::to_string(seed) + " bus " + std::to_string(s) +
                                             " id " + std::to_string(id) + (direct ? " direct" : " post");
                    trace.clear();
                    int tasks = 0;
                    // Runs in a handler so that the new tasks are still waiting when they are
                    // counted. The number before is subtracted because tasks of the X that started
                    // it may be pending too.
                    Inside inside([&](Inside&) {
                        const int before = fixture.app.PendingTasks();
                        if (direct)
                            delete senders[static_cast<size_t>(s)]->DirectQueryEmpty(id);
                        else
                            senders[static_cast<size_t>(s)]->PostEmpty(id);
                        tasks = fixture.app.PendingTasks() - before;
                    });
                    inside.AttachToBus(&fixture.app);
                    starter.PostEmpty(X);
                    inside.DetachFromBus();

                    std::vector<std::string> heard, expected;
                    // Hooks also record the X that starts each case, so only lines with the id
                    // under test are kept, and of those just the name before the first space.
                    for (const std::string& line : trace)
                        if (line.find(" " + std::to_string(id) + "/") != std::string::npos)
                            heard.push_back(line.substr(0, line.find(' ')));
                    int ownListeners = 0;
                    for (const Listener& listener : listeners) {
                        if (!listener.hook && !listens(listener.ids, id)) continue;
                        expected.push_back(listener.name);
                        if (listener.bus == s) ++ownListeners;
                    }
                    std::sort(heard.begin(), heard.end());
                    std::sort(expected.begin(), expected.end());
                    // Both lists are sorted and compared in full, so a listener that heard twice
                    // fails the test as surely as one that heard nothing.
                    EXPECT_EQ(heard, expected) << what;
                    // A direct query is answered without the queue, and a synchronous bus calls
                    // its own handlers at once, so the task count is checked only for posts on
                    // asynchronous buses.
                    if (direct || !queued[static_cast<size_t>(s)]) continue;
                    // One relay is expected for each neighbouring bus that has a listener on its
                    // side. With two listeners on the bus itself and one such neighbour, the post
                    // has to queue three tasks.
                    int relays = 0;
                    for (int n = 0; n < kBuses; ++n)
                        if ((parentOf[static_cast<size_t>(n)] == s ||
                             parentOf[static_cast<size_t>(s)] == n) &&
                            hears(n, s, id))
                            ++relays;
                    EXPECT_EQ(tasks, ownListeners + relays) << what;
                }
            }
        }
        starter.DetachFromBus();
        // Components go before the buses they are attached to. The buses then go from the last one
        // backwards, and as a parent always has a lower number, each child is gone before its
        // parent.
        components.clear();
        while (!owned.empty()) owned.pop_back();
    }
}

}  // namespace
