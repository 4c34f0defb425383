// Synchronous buses: slots, relays through the tree, blocking, query answers, slot delivery, subscriptions
// changed during a delivery, and what a component leaves behind when it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Bus.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

using fixtures::Recorder;
using fixtures::Sender;
using fixtures::Trace;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int32_t kUnnamedId = 4500;  // an id no name takes in these tests

// root with two synchronous child buses, each with a recorder of kUnnamedId.
struct Tree {
    // The initialisers bind each recorder to a name, the shared trace and the ids it subscribes
    // to. Nothing is heard until the body attaches the components, and the expected traces depend
    // on which bus each one joins.
    explicit Tree(Trace* trace)
        : rootRec("root", trace, {kUnnamedId}),
          b1Rec("b1", trace, {kUnnamedId}),
          b2Rec("b2", trace, {kUnnamedId}) {
        // b1 joins root before b2, and a post that starts on root is expected to reach them in
        // that order: b1, b2, then root's own recorder.
        b1.AttachToBus(&root);
        b2.AttachToBus(&root);
        rootRec.AttachToBus(&root);
        b1Rec.AttachToBus(&b1);
        b2Rec.AttachToBus(&b2);
        sender.AttachToBus(&b1);
    }
    // The buses are declared before the components, so destruction in reverse order removes the
    // sender and recorders first, then b2 and b1, and root last. Moving a component above the
    // buses would make it outlive the bus it is attached to.
    Bus root{"root"};
    Bus b1{"b1"};
    Bus b2{"b2"};
    Recorder rootRec;
    Recorder b1Rec;
    Recorder b2Rec;
    Sender sender;
};

class BusTest : public testing::Test {
  protected:
    // Declared ahead of the trace, so the application is built first and goes last. Locals of a
    // test body are destroyed before either, which keeps the application and the trace alive while
    // their components unwind.
    fixtures::AppFixture fixture;
    // An entry reads "name id/kind=payload": "b2 4500/3=5" means recorder b2 heard message 4500
    // with kind 3 and a short 5. Kind 3 marks a post, 2 a query, 1 a direct query and 0 a delivery
    // by slot.
    Trace trace;
};

// A detached component reports slot -1. The first two attachments take 0 and 1. When a leaves and
// returns it gets 2, although 0 is free, so an old slot number held elsewhere does not soon point
// at a different component.
TEST_F(BusTest, SlotsGrowAndAreNeverReused) {
    Bus bus;
    Sender a("a"), b("b");
    EXPECT_EQ(a.Slot(), -1);
    a.AttachToBus(&bus);
    b.AttachToBus(&bus);
    EXPECT_EQ(a.Slot(), 0);
    EXPECT_EQ(b.Slot(), 1);
    a.DetachFromBus();
    EXPECT_EQ(a.Slot(), -1);
    EXPECT_EQ(a.GetBus(), nullptr);
    a.AttachToBus(&bus);
    EXPECT_EQ(a.Slot(), 2);
    EXPECT_EQ(bus.Name(), "Unnamed Bus");
}

TEST_F(BusTest, OnceEveryNumberIsSpentFreedSlotsAreTakenAgain) {
    Bus bus;
    Sender kept("kept"), cycling("cycling");
    kept.AttachToBus(&bus);
    // The loop runs 32766 times, and each attachment uses up one number from 1 to 32766 even
    // though it is given back at once. Together with kept's 0 that exhausts the range.
    for (int i = 1; i < 32767; ++i) {
        cycling.AttachToBus(&bus);
        cycling.DetachFromBus();
    }
    // Numbers 0 to 32766 are spent; only 0 is still held.
    Sender late("late"), later("later");
    // With no fresh number left, the search falls back to freed ones and takes the lowest: 0 is
    // still held, so late gets 1 and later gets 2.
    late.AttachToBus(&bus);
    EXPECT_EQ(late.Slot(), 1);
    later.AttachToBus(&bus);
    EXPECT_EQ(later.Slot(), 2);
    // Lookup by a reused number must give its new holder, while the component that never left
    // keeps its own.
    EXPECT_EQ(bus.ComponentAt(1), &late);
    EXPECT_EQ(bus.ComponentAt(0), &kept);
}

TEST_F(BusTest, PostReachesEveryBusOnceParentBeforeSender) {
    Tree tree(&trace);
    tree.sender.Post(kUnnamedId, Container<short>(5));
    // The parent relays to the other child, then runs its own handlers; the sending bus comes last.
    EXPECT_THAT(trace, ElementsAre("b2 4500/3=5", "root 4500/3=5", "b1 4500/3=5"));
}

TEST_F(BusTest, PostToParentDoesNotComeBack) {
    Tree tree(&trace);
    // The message is handed to root with b1 as its sender, so root relays it to b2 but not back to
    // b1. b1Rec therefore hears nothing, unlike after a post made on b1 itself.
    tree.b1.PostToParent(kUnnamedId, Container<short>(1));
    EXPECT_THAT(trace, ElementsAre("b2 4500/3=1", "root 4500/3=1"));
}

TEST_F(BusTest, BlockOnBusStopsOnlyTheRelayInItsDirection) {
    Tree tree(&trace);
    // Direction 0 is the relay from this bus up to its parent. With it cut, the sender's post
    // stays on b1 and neither root nor b2 hears it.
    tree.b1.BlockOnBus(kUnnamedId, 0);
    tree.sender.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("b1 4500/3=0"));
    trace.clear();
    tree.rootRec.PostEmpty(kUnnamedId);  // downward relays are untouched
    EXPECT_THAT(trace, ElementsAre("b1 4500/3=0", "b2 4500/3=0", "root 4500/3=0"));
}

TEST_F(BusTest, BlockOnBusDoesNotReachChildrenAttachedLater) {
    Tree tree(&trace);
    // Direction 1 is the relay down to the children. The block acts on the children attached at
    // this moment, b1 and b2. b3 sets up its own relay when it attaches below, so it still hears
    // the message.
    tree.root.BlockOnBus(kUnnamedId, 1);
    Bus b3("b3");
    Recorder b3Rec("b3", &trace, {kUnnamedId});
    b3.AttachToBus(&tree.root);
    b3Rec.AttachToBus(&b3);
    tree.rootRec.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("b3 4500/3=0", "root 4500/3=0"));
}

TEST_F(BusTest, BlockEventRefusesWhatComesDownButNotWhatStartsThere) {
    Tree tree(&trace);
    // Unlike BlockOnBus, which cuts a relay, this makes b1 refuse the message when it arrives from
    // root. A post made on b1 still goes up, reaches b2 through root, and ends at b1's own
    // recorder.
    tree.b1.BlockEvent(kUnnamedId, 0);
    tree.rootRec.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("b2 4500/3=0", "root 4500/3=0"));
    trace.clear();
    tree.sender.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("b2 4500/3=0", "root 4500/3=0", "b1 4500/3=0"));
    trace.clear();
    tree.b1.UnblockEvent(kUnnamedId, 0);
    tree.rootRec.PostEmpty(kUnnamedId);
    // With the refusal lifted, b1, b2 and root hear the post again, one entry each.
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(BusTest, BlockEventWithAnUnknownKindBlocksNothing) {
    Sender c;
    // Only 0 and 1 name a list of blocked ids. A kind of 5 must be ignored and not stored in
    // either list, and asking for a list beyond those two gives null.
    c.BlockEvent(kUnnamedId, 5);
    // An ASSERT and not an EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(c.BlockedEventList(0), nullptr);
    EXPECT_TRUE(c.BlockedEventList(0)->IsEmpty());
    EXPECT_TRUE(c.BlockedEventList(1)->IsEmpty());
    EXPECT_EQ(c.BlockedEventList(2), nullptr);
}

TEST_F(BusTest, QueryPrefersTheLocalAnswerAndTheLastHandler) {
    Bus root("root"), child("child");
    child.AttachToBus(&root);
    // The last argument is the short this recorder answers queries with. The different values 1, 2
    // and 3 show whose answer came back.
    Recorder far("far", &trace, {kUnnamedId}, 1);
    Recorder first("first", &trace, {kUnnamedId}, 2);
    Recorder second("second", &trace, {kUnnamedId}, 3);
    Sender asker;
    far.AttachToBus(&root);
    asker.AttachToBus(&child);

    // The caller owns the answer to a query, hence the unique_ptr here and the plain delete in
    // other tests.
    std::unique_ptr<ContainerBase> reply(asker.QueryEmpty(kUnnamedId));
    short value = 0;
    ASSERT_TRUE(ExtractPayload(reply.get(), value));
    EXPECT_EQ(value, 1);  // only the relayed answer

    first.AttachToBus(&child);
    second.AttachToBus(&child);
    // The second query reaches far, first and second in turn, and the trace proves that an earlier
    // answer stops nobody. Of the answers 1, 2 and 3, the relayed 1 loses to the local ones and
    // the last local one, 3, is returned.
    reply.reset(asker.QueryEmpty(kUnnamedId));
    ASSERT_TRUE(ExtractPayload(reply.get(), value));
    EXPECT_EQ(value, 3);
    EXPECT_THAT(trace, ElementsAre("far 4500/2=0", "far 4500/2=0", "first 4500/2=0", "second 4500/2=0"));

    // A query nobody handles yields null, yet sending by name registers the name, so it has a
    // nonzero id afterwards.
    reply.reset(asker.QueryNamedEmpty("NobodyHandlesThis"));
    EXPECT_EQ(reply, nullptr);
    EXPECT_NE(FindMessageId("NobodyHandlesThis"), 0);
}

TEST_F(BusTest, DeliveryKindsAreSetByTheOperation) {
    Bus bus;
    Recorder rec("rec", &trace, {kUnnamedId}, 1);
    Sender s;
    rec.AttachToBus(&bus);
    s.AttachToBus(&bus);
    // The id is passed in with kind 1, but the entry shows kind 3: the sending operation
    // overwrites whatever kind bits the caller left in the id.
    s.PostEmpty(WithKind(kUnnamedId, 1));
    delete s.QueryEmpty(kUnnamedId);
    delete s.DirectQueryEmpty(kUnnamedId);
    s.PostToSlotEmpty(rec.Slot(), kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("rec 4500/3=0", "rec 4500/2=0", "rec 4500/1=0", "rec 4500/0=0"));
    trace.clear();
    // An id that is nothing but kind bits has message number 0. Posting it is heard by nobody and
    // querying it gives null.
    s.PostEmpty(WithKind(0, 3));
    EXPECT_EQ(s.QueryEmpty(WithKind(0, 2)), nullptr);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(BusTest, SlotDeliveryReachesOnlyThatComponent) {
    Bus bus;
    Recorder a("a", &trace, {kUnnamedId}, 1), b("b", &trace, {kUnnamedId}, 2);
    Sender s;
    a.AttachToBus(&bus);
    b.AttachToBus(&bus);
    s.AttachToBus(&bus);
    s.PostToSlotEmpty(b.Slot(), kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("b 4500/0=0"));

    List<short> both;
    // b is listed first although a was attached first, so the check on the first response tells
    // list order from slot order.
    both.Append(b.Slot());
    both.Append(a.Slot());
    List<VectorBusResponse> responses = s.VectorQuerySlotsEmpty(both, kUnnamedId);
    ASSERT_EQ(responses.Count(), 2);
    VectorBusResponse r;
    responses.PeekFirst(r);
    EXPECT_EQ(r.slot, b.Slot());
    // The responses carry answers that the caller has to free, and this helper does it for the
    // whole list.
    DeleteResponses(responses);

    trace.clear();
    // The number must be read before detaching, since Slot() returns -1 afterwards.
    const int16_t gone = a.Slot();
    a.DetachFromBus();
    // Neither a slot whose holder has left nor a number that was not handed out is an error: the
    // message is dropped without a trace.
    s.PostToSlotEmpty(gone, kUnnamedId);
    s.PostToSlotEmpty(99, kUnnamedId);
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(BusTest, PostToSlotsFollowsTheListAndIsNeverRelayed) {
    Tree tree(&trace);
    Recorder a("a", &trace, {kUnnamedId}), b("b", &trace, {kUnnamedId});
    Recorder gone("gone", &trace, {kUnnamedId});
    a.AttachToBus(&tree.b1);
    b.AttachToBus(&tree.b1);
    gone.AttachToBus(&tree.b1);
    // Saved while gone is still attached, so the list below can contain a number that was valid
    // once.
    const short goneSlot = gone.Slot();
    gone.DetachFromBus();
    // The list is followed literally: b is named twice and hears the message twice, with a in
    // between, while the vacated slot and 99 are passed over. b1Rec subscribes to the same id on
    // this bus but is not listed, so it stays silent.
    tree.sender.PostToSlots(fixtures::ListOf({b.Slot(), a.Slot(), b.Slot(), goneSlot, 99}), kUnnamedId,
                            Container<short>(4));
    // Nothing on the other buses, nothing for the other receivers of kUnnamedId on this one, kind bits
    // untouched.
    EXPECT_THAT(trace, ElementsAre("b 4500/0=4", "a 4500/0=4", "b 4500/0=4"));
    trace.clear();
    // The slot is valid but its component has no handler for this name, so nothing is called.
    tree.sender.PostToSlotsNamedEmpty(fixtures::ListOf({a.Slot()}), "NobodyHandlesThis");
    EXPECT_THAT(trace, IsEmpty());
}

// Matches the criteria it was given.
class Selectable : public Component {
  public:
    // The values are copied into a vector because the array behind an initializer_list does not
    // outlive the constructor call.
    Selectable(std::initializer_list<int32_t> criteria) : Component("selectable"), criteria(criteria) {}
    void RegisterHandlers() override {}
    // The selection asks this about a component on the bus. A plain Sender matches none of the
    // criteria used here, which makes it a negative case.
    bool Matches(int32_t criterion) override {
        return std::find(criteria.begin(), criteria.end(), criterion) != criteria.end();
    }
    std::vector<int32_t> criteria;
};

TEST_F(BusTest, SelectSlotsTakesTheMatchingComponentsInOrderOfAttachment) {
    Bus bus;
    Selectable red{1}, both{1, 2}, blue{2}, gone{1}, late{1};
    Sender plain;
    // Attachment order decides the order of the result. gone sits between two others and is then
    // removed, so the scan has to step over an empty slot before it reaches blue and late.
    for (Component* c : std::initializer_list<Component*>{&red, &both, &plain, &gone, &blue, &late})
        c->AttachToBus(&bus);
    const short goneSlot = gone.Slot();
    gone.DetachFromBus();
    EXPECT_THAT(fixtures::Values(plain.SelectSlots(1)), ElementsAre(red.Slot(), both.Slot(), late.Slot()));
    EXPECT_THAT(fixtures::Values(plain.SelectSlots(2)), ElementsAre(both.Slot(), blue.Slot()));
    EXPECT_THAT(fixtures::Values(plain.SelectSlots(3)), IsEmpty());
    // Over given slots, in their order; empty and unknown slots match nothing.
    const List<short> from =
        fixtures::ListOf({late.Slot(), goneSlot, plain.Slot(), 99, red.Slot(), blue.Slot()});
    EXPECT_THAT(fixtures::Values(plain.SelectSlotsFrom(from, 1)), ElementsAre(late.Slot(), red.Slot()));
    // Without a bus there is nothing to search, and the result is an empty list.
    Sender detached;
    EXPECT_THAT(fixtures::Values(detached.SelectSlots(1)), IsEmpty());
}

TEST_F(BusTest, UnsubscribeAllLeavesTheComponentOnItsBusWithNothingToHear) {
    Bus root("root"), bus("bus");
    bus.AttachToBus(&root);
    // The answer 0 to CAN_TERMINATE would veto termination, so CanTerminate() returning true below
    // proves that this subscription went as well.
    Recorder rec("rec", &trace, {kUnnamedId, kUnnamedId + 1, CAN_TERMINATE}, 0);
    Recorder other("other", &trace, {kUnnamedId});
    Sender s;
    rec.AttachToBus(&bus);
    other.AttachToBus(&bus);
    s.AttachToBus(&root);
    // Hooks receive messages whatever their id. They are set here so that UnsubscribeAll has to
    // remove them along with the three subscriptions by id.
    rec.HookReceiveAll(&Recorder::Handle, &Recorder::Handle, &Recorder::Handle);
    rec.UnsubscribeAll();
    s.PostEmpty(kUnnamedId);
    s.PostEmpty(kUnnamedId + 1);
    EXPECT_TRUE(fixture.app.CanTerminate());
    EXPECT_THAT(trace, ElementsAre("other 4500/3=0"));
    // Still attached: it keeps its slot and may subscribe again.
    EXPECT_EQ(rec.GetBus(), &bus);
    trace.clear();
    // The new subscription goes to the end of the line, so rec is now called after other although
    // it was attached first.
    rec.Subscribe(kUnnamedId, &Recorder::Handle);
    s.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("other 4500/3=0", "rec 4500/3=0"));
}

// Every form of talking to the parent: the sender is the bus (or the one given), the kind is the form's,
// forms without data send a short 0, named forms register the name, and the answer goes to the caller.
TEST_F(BusTest, TheParentFormsSendAsTheBusWithTheirOwnKind) {
    Bus root("root"), child("child"), sibling("sibling");
    child.AttachToBus(&root);
    sibling.AttachToBus(&root);
    const MessageId named = RegisterMessageName("ParentForm");
    Recorder onRoot("root", &trace, {kUnnamedId, named}, 5);
    // onChild handles both ids but sits on the sending bus. It appears in no trace where child is
    // the sender, which shows that the message does not come back down.
    Recorder onChild("child", &trace, {kUnnamedId, named});
    Recorder onSibling("sibling", &trace, {kUnnamedId});
    onRoot.AttachToBus(&root);
    onChild.AttachToBus(&child);
    onSibling.AttachToBus(&sibling);
    const Container<short> seven(7);
    const std::string x = std::to_string(kUnnamedId), n = std::to_string(named);
    struct Case {
        // Posts return nothing, so their lambdas use the comma operator to make the call and then
        // yield a null answer. That lets posts and queries share one signature.
        std::function<ContainerBase*()> send;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {[&] { return child.PostToParentEmpty(kUnnamedId), nullptr; },
         {"sibling " + x + "/3=0", "root " + x + "/3=0"}},
        {[&] { return child.PostToParent(kUnnamedId, seven), nullptr; },
         {"sibling " + x + "/3=7", "root " + x + "/3=7"}},
        {[&] { return child.PostToParentNamedEmpty("ParentForm"), nullptr; }, {"root " + n + "/3=0"}},
        {[&] { return child.PostToParentNamed("ParentForm", seven), nullptr; }, {"root " + n + "/3=7"}},
        {[&] { return child.QueryParentEmpty(kUnnamedId); }, {"sibling " + x + "/2=0", "root " + x + "/2=0"}},
        {[&] { return child.QueryParent(kUnnamedId, seven); },
         {"sibling " + x + "/2=7", "root " + x + "/2=7"}},
        {[&] { return child.QueryParentNamedEmpty("ParentForm"); }, {"root " + n + "/2=0"}},
        {[&] { return child.QueryParentNamed("ParentForm", seven); }, {"root " + n + "/2=7"}},
        {[&] { return child.DirectQueryParentEmpty(kUnnamedId); },
         {"sibling " + x + "/1=0", "root " + x + "/1=0"}},
        {[&] { return child.DirectQueryParent(kUnnamedId, seven); },
         {"sibling " + x + "/1=7", "root " + x + "/1=7"}},
        {[&] { return child.DirectQueryParentNamedEmpty("ParentForm"); }, {"root " + n + "/1=0"}},
        {[&] { return child.DirectQueryParentNamed("ParentForm", seven); }, {"root " + n + "/1=7"}},
        // With another sender, the relay back to the sending bus is what is skipped.
        {[&] { return child.PostToParentAs(&sibling, kUnnamedId, seven), nullptr; },
         {"child " + x + "/3=7", "root " + x + "/3=7"}},
        {[&] { return child.QueryParentAs(&sibling, kUnnamedId, seven); },
         {"child " + x + "/2=7", "root " + x + "/2=7"}},
        {[&] { return child.DirectQueryParentAs(&sibling, kUnnamedId, seven); },
         {"child " + x + "/1=7", "root " + x + "/1=7"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        trace.clear();
        std::unique_ptr<ContainerBase> answer(cases[i].send());
        EXPECT_EQ(trace, cases[i].seen) << "form " << i;
        short value = 0;
        // The expected trace itself tells the forms apart: an entry with "/3=" is a post, and one
        // with kind 2 or 1 is a query.
        const bool query = cases[i].seen.front().find("/3=") == std::string::npos;
        // Both sides are booleans: a query has to deliver onRoot's answer 5, and a post, whose
        // answer is null, must fail the extraction.
        EXPECT_EQ(ExtractPayload(answer.get(), value) == 1 && value == 5, query) << "form " << i;
    }
    Bus orphan("orphan");
    EXPECT_EQ(orphan.QueryParentEmpty(kUnnamedId), nullptr);
    // A bus without a parent has nowhere to send: the query gives null and the post does nothing,
    // so the trace still holds the entries of the last form in the table.
    orphan.PostToParentEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("child " + x + "/1=7", "root " + x + "/1=7"));
}

TEST_F(BusTest, SubscribingOnTheParentBindsTheBusItself) {
    Bus root("root"), child("child");
    child.AttachToBus(&root);
    Recorder onChild("onchild", &trace, {kUnnamedId});
    Sender onRoot;
    onChild.AttachToBus(&child);
    onRoot.AttachToBus(&root);
    // The handler captures nothing, so it reaches the trace through this static. It is assigned
    // again on every run because the fixture, and the trace in it, is new for each test.
    static Trace* heard = nullptr;
    heard = &trace;
    const BusHandler note = [](void* object, int32_t id, const ContainerBase*) -> ContainerBase* {
        heard->push_back(static_cast<Bus*>(object)->Name() + " on parent " + std::to_string(MessageIdOf(id)));
        return nullptr;
    };
    // The handler is stored on root but bound to the child bus, which is why its object pointer
    // can be cast to Bus and gives the name "child".
    child.SubscribeOnParent(kUnnamedId, note);
    child.SubscribeOnParentNamed("ParentForm", note);
    onRoot.PostEmpty(kUnnamedId);
    onRoot.PostNamedEmpty("ParentForm");
    EXPECT_THAT(trace, ElementsAre("onchild 4500/3=0", "child on parent 4500",
                                   "child on parent " + std::to_string(FindMessageId("ParentForm"))));
    trace.clear();
    // A subscription is found again by id and handler, so the same note has to be passed. The
    // relay to child is separate and keeps working.
    child.UnsubscribeOnParent(kUnnamedId, note);
    onRoot.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("onchild 4500/3=0"));
    // Everything the bus holds on its parent goes, its downward relay included.
    trace.clear();
    child.UnsubscribeAllOnParent();
    onRoot.PostEmpty(kUnnamedId);
    onRoot.PostNamedEmpty("ParentForm");
    EXPECT_THAT(trace, IsEmpty());
}

TEST_F(BusTest, DoubleSubscriptionCallsTwiceAndUnsubscribesOnce) {
    Bus bus;
    // Listing the id twice makes two separate subscriptions of the same handler. One post gives
    // two entries, and one Unsubscribe removes just one of the two.
    Recorder rec("rec", &trace, {kUnnamedId, kUnnamedId});
    rec.AttachToBus(&bus);
    rec.PostEmpty(kUnnamedId);
    EXPECT_EQ(trace.size(), 2u);
    rec.Unsubscribe(kUnnamedId, &Recorder::Handle);
    EXPECT_TRUE(rec.IsSubscribed(kUnnamedId, &Recorder::Handle));
    trace.clear();
    rec.PostEmpty(kUnnamedId);
    EXPECT_EQ(trace.size(), 1u);
}

// A component whose handler of kUnnamedId changes subscriptions or deletes another component mid-delivery.
class Meddler : public Component {
  public:
    explicit Meddler(Trace* trace) : Component("meddler"), trace(trace) {}
    void RegisterHandlers() override { Subscribe(kUnnamedId, &Meddler::OnX); }
    // Three changes hit the delivery while it is running: the current handler removes itself, a
    // later one is unsubscribed, and a later component is destroyed. The bus must not call either
    // of the later ones from a stale list.
    static ContainerBase* OnX(void* object, int32_t, const ContainerBase*) {
        auto* self = static_cast<Meddler*>(object);
        self->trace->push_back("meddler");
        self->Unsubscribe(kUnnamedId, &Meddler::OnX);
        if (self->victim) self->victim->Unsubscribe(kUnnamedId, &Recorder::Handle);
        // Destroys the recorder while the bus still has its turn ahead. On a repeated call the
        // pointer is already empty and the reset does nothing.
        self->doomed.reset();
        return nullptr;
    }
    Trace* trace;
    Recorder* victim = nullptr;
    std::unique_ptr<Recorder> doomed;
};

TEST_F(BusTest, HandlersMayUnsubscribeAndDeleteDuringADelivery) {
    Bus bus;
    Meddler meddler(&trace);
    Recorder victim("victim", &trace, {kUnnamedId});
    // meddler has to be attached first so that its handler runs before those of victim and doomed.
    // Otherwise they would already have been called.
    meddler.AttachToBus(&bus);
    victim.AttachToBus(&bus);
    meddler.doomed = std::make_unique<Recorder>("doomed", &trace, std::vector<int32_t>{kUnnamedId});
    meddler.doomed->AttachToBus(&bus);
    meddler.victim = &victim;
    meddler.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, ElementsAre("meddler"));
    trace.clear();
    // By now all three subscriptions are gone, including meddler's own, so a second post finds no
    // handler.
    meddler.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, IsEmpty());
}

// Takes a component off the bus and attaches it again from inside its first handler of kUnnamedId.
class Bouncer : public Component {
  public:
    Bouncer(Component* bounced, Bus* to) : Component("bouncer"), bounced(bounced), to(to) {}
    void RegisterHandlers() override { Subscribe(kUnnamedId, &Bouncer::OnX); }
    static ContainerBase* OnX(void* object, int32_t, const ContainerBase*) {
        auto* self = static_cast<Bouncer*>(object);
        // The exchange clears the pointer, so the component is bounced on the first message only
        // and later deliveries leave it in place.
        if (Component* c = std::exchange(self->bounced, nullptr)) {
            c->DetachFromBus();
            c->AttachToBus(self->to);
        }
        return nullptr;
    }
    Component* bounced;
    Bus* to;
};

TEST_F(BusTest, AComponentThatLeavesAndComesBackDuringADeliveryHearsTheNextMessages) {
    Bus bus;
    // Two subscriptions to the same id make any lost or duplicated one visible in the counts
    // below.
    Recorder rec("rec", &trace, {kUnnamedId, kUnnamedId});
    Bouncer bouncer(&rec, &bus);
    bouncer.AttachToBus(&bus);
    rec.AttachToBus(&bus);
    bouncer.PostEmpty(kUnnamedId);
    EXPECT_THAT(trace, IsEmpty());  // gone before its turn; subscribed again too late for this message
    bouncer.PostEmpty(kUnnamedId);
    // The slot is read here and not earlier because coming back gave rec a new number. The post
    // adds two entries and the slot delivery two more, which makes the four expected.
    bouncer.PostToSlotEmpty(rec.Slot(), kUnnamedId);
    EXPECT_EQ(trace.size(), 4u);
    trace.clear();
    rec.Unsubscribe(kUnnamedId, &Recorder::Handle);
    // Slot delivery has to follow the subscriptions too: after one of the two is removed, the
    // handler runs once.
    bouncer.PostToSlotEmpty(rec.Slot(), kUnnamedId);
    EXPECT_EQ(trace.size(), 1u);
    rec.DetachFromBus();
    bouncer.PostEmpty(kUnnamedId);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(BusTest, CloseQueryHandlersLiveInTheApplication) {
    Bus bus;
    Recorder no("no", &trace, {CAN_TERMINATE}, 0);
    Recorder yes("yes", &trace, {CAN_TERMINATE}, 1);
    no.AttachToBus(&bus);
    yes.AttachToBus(&bus);
    // CAN_TERMINATE subscriptions are kept by the application and not by the bus, so the bus
    // reports none and a post of that id reaches nobody.
    EXPECT_FALSE(no.IsSubscribed(CAN_TERMINATE, &Recorder::Handle));
    no.PostEmpty(CAN_TERMINATE);
    EXPECT_THAT(trace, IsEmpty());
    // One answer of 0 is enough to refuse, but the trace shows that the remaining handler is still
    // asked.
    EXPECT_FALSE(fixture.app.CanTerminate());
    EXPECT_THAT(trace, ElementsAre("no 60/0=0", "yes 60/0=0"));
    // Leaving the bus withdraws the component's vote, and the remaining answer of 1 allows
    // termination.
    no.DetachFromBus();
    EXPECT_TRUE(fixture.app.CanTerminate());
}

// A hook may listen to some kinds only: a kind given no handler passes it by.
TEST_F(BusTest, AHookHearsOnlyTheKindsItGaveHandlersFor) {
    Bus bus("bus");
    Recorder postsOnly("posts", &trace, {}), queriesOnly("queries", &trace, {}, 3);
    Recorder answering("answering", &trace, {kUnnamedId}, 7);
    Sender s;
    for (Component* c : std::vector<Component*>{&postsOnly, &queriesOnly, &answering, &s})
        c->AttachToBus(&bus);
    // The three arguments are the handlers for posts, queries and direct queries, in that order,
    // and null leaves a kind out.
    postsOnly.HookReceiveAll(&Recorder::Handle, nullptr, nullptr);
    queriesOnly.HookReceiveAll(nullptr, &Recorder::Handle, nullptr);
    s.PostEmpty(kUnnamedId);
    delete s.QueryEmpty(kUnnamedId);
    // Neither hook has a handler for direct queries, so the answer is 7 from answering and not the
    // 3 that queriesOnly would give.
    std::unique_ptr<ContainerBase> reply(s.DirectQueryEmpty(kUnnamedId));
    short value = 0;
    EXPECT_TRUE(ExtractPayload(reply.get(), value) && value == 7);
    EXPECT_THAT(trace,
                ElementsAre("posts 4500/3=ReceiveAllData", "answering 4500/3=0",
                            "queries 4500/2=ReceiveAllData", "answering 4500/2=0", "answering 4500/1=0"));
}

TEST_F(BusTest, ADeletedComponentLeavesNothingBehind) {
    Bus root("root"), bus("bus");
    bus.AttachToBus(&root);
    auto rec = std::make_unique<Recorder>("rec", &trace, std::vector<int32_t>{kUnnamedId, CAN_TERMINATE});
    rec->AttachToBus(&bus);
    rec->HookReceiveAll(&Recorder::Handle, &Recorder::Handle, &Recorder::Handle);
    // The recorder is deleted while still attached. Its destructor has to clear the subscription
    // on the bus, the hooks, and the CAN_TERMINATE handler held by the application, since any of
    // them would call a dead object.
    rec.reset();
    Sender s;
    s.AttachToBus(&bus);
    s.PostEmpty(kUnnamedId);
    EXPECT_TRUE(fixture.app.CanTerminate());
    EXPECT_THAT(trace, IsEmpty());
}

// Reads the bus it is bound to, so that a call after the bus has gone shows.
ContainerBase* BusVote(void* object, int32_t, const ContainerBase*) {
    return new Container<short>(static_cast<short>(static_cast<Bus*>(object)->Name().size()));
}

TEST_F(BusTest, CloseQueryHandlersGoWithTheBusOrTheComponentWhicheverGoesFirst) {
    auto bus = std::make_unique<Bus>("bus");
    auto rec = std::make_unique<Recorder>("rec", &trace, std::vector<int32_t>{CAN_TERMINATE}, 0);
    rec->AttachToBus(bus.get());
    // The bus goes first here. rec would answer 0, so a true result and an empty trace show that
    // it is no longer asked.
    bus.reset();
    EXPECT_TRUE(fixture.app.CanTerminate());  // off its bus, the component has no say
    // The component's own cleanup now runs with its bus already gone and must not touch it.
    rec.reset();
    EXPECT_TRUE(fixture.app.CanTerminate());
    EXPECT_THAT(trace, IsEmpty());

    // A bus without a parent subscribes on itself.
    auto lone = std::make_unique<Bus>("");
    lone->Subscribe(CAN_TERMINATE, &BusVote);
    ASSERT_TRUE(fixture.app.CanTerminate());
    // The application must have dropped the handler by the next line, because BusVote would read
    // the name of a destroyed bus.
    lone.reset();
    EXPECT_TRUE(fixture.app.CanTerminate());
}

TEST_F(BusTest, DestroyingABusDetachesItsComponentsWithoutDeletingThem) {
    Trace unused;
    Sender s;
    auto child = std::make_unique<Bus>("child");
    {
        // The inner scope ends the bus while s and child live on. A bus does not own what is
        // attached to it, so it may only clear their pointers to itself.
        Bus bus;
        s.AttachToBus(&bus);
        child->AttachToBus(&bus);
    }
    EXPECT_EQ(s.GetBus(), nullptr);
    EXPECT_EQ(s.Slot(), 0);
    EXPECT_EQ(child->Parent(), nullptr);
}

// A typed handler for the entry check.
class Typed : public Component {
  public:
    // The failure report names this string as its source: the caption checked below starts with
    // "Failure in TYPED".
    static constexpr const char* kSourceName = "TYPED";
    Typed() : Component("typed") {}
    void RegisterHandlers() override {
        // Holds the line number of the Subscribe call directly below, which the failure caption
        // has to quote. Nothing may be inserted between the two lines, not even a comment, or the
        // number will be off.
        subscribedAt = __LINE__ + 1;
        Subscribe(kUnnamedId, &BusEntry<&Typed::OnX>);
        // BusEntry adapts to the handler's signature: this one also takes the id and returns
        // nothing, while OnX takes only the payload and returns an answer.
        Subscribe(kUnnamedId + 1, &BusEntry<&Typed::OnWithId>);
    }
    ContainerBase* OnX(const short& value) {
        seen.push_back(value);
        return new Container<short>(static_cast<short>(value + 1));
    }
    void OnWithId(int32_t id, short value) {
        // MessageIdOf strips the kind bits, so for message 4501 with payload 10 this stores 4501 -
        // 4500 + 10 = 11.
        seen.push_back(static_cast<short>(MessageIdOf(id) - kUnnamedId + value));
    }
    std::vector<short> seen;
    int subscribedAt = 0;
};

TEST_F(BusTest, APayloadOfTheWrongTypeIsReportedAndTheHandlerSkipped) {
    Bus bus;
    Typed typed;
    typed.AttachToBus(&bus);
    typed.Post(kUnnamedId, Container<short>(7));
    std::unique_ptr<ContainerBase> reply(typed.Query(kUnnamedId, Container<short>(1)));
    short answer = 0;
    EXPECT_TRUE(ExtractPayload(reply.get(), answer));
    EXPECT_EQ(answer, 2);
    typed.Post(kUnnamedId + 1, Container<short>(10));
    // Queues the reply to the "Abort?" box in advance. With No, the post returns normally and the
    // handler is skipped, so seen gains no entry for the string payload.
    fixture.platform.ScriptMessageBox(IDNO);
    typed.Post(kUnnamedId, Container<std::string>("seven"));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Bad data passed in bus message to function  Abort?");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption,
              "Failure in TYPED at line " + std::to_string(typed.subscribedAt) + ".");
    EXPECT_THAT(typed.seen, ElementsAre(7, 1, 11));
    // With Yes, the same mismatch throws an Assertion, which passes out through Post to the
    // caller.
    fixture.platform.ScriptMessageBox(IDYES);
    EXPECT_THROW(typed.Post(kUnnamedId, Container<std::string>("seven")), Assertion);
}

// Deletes the bus it hears kUnnamedId on.
class BusBreaker : public Component {
  public:
    // Takes a pointer to the test's own unique_ptr, so the handler can destroy the bus and the
    // test can see that it is gone. That unique_ptr must outlive the component.
    explicit BusBreaker(std::unique_ptr<Bus>* owned) : Component("breaker"), owned(owned) {}
    void RegisterHandlers() override { Subscribe(kUnnamedId, &BusEntry<&BusBreaker::OnX>); }
    // The bus is destroyed while its own delivery is still on the stack. On return, the delivery
    // must not touch the bus or call further handlers.
    void OnX() { owned->reset(); }
    std::unique_ptr<Bus>* owned;
};

TEST_F(BusTest, AHandlerMayDeleteTheBusItIsCalledOn) {
    auto bus = std::make_unique<Bus>("doomed");
    BusBreaker breaker(&bus);
    Recorder after("after", &trace, {kUnnamedId});
    // Attached ahead of after, so the bus is gone before that recorder's turn. It must be skipped,
    // and it ends up detached.
    breaker.AttachToBus(bus.get());
    after.AttachToBus(bus.get());
    breaker.PostEmpty(kUnnamedId);
    EXPECT_EQ(bus, nullptr);
    EXPECT_THAT(trace, IsEmpty());
    EXPECT_EQ(after.GetBus(), nullptr);
}

}  // namespace
