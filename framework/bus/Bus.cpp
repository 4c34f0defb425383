// Bus: slots, handler tables, synchronous delivery and the relays between a bus and its parent.
#include "framework/bus/Bus.h"

#include <optional>

#include "framework/bus/Application.h"
#include "framework/bus/EmptyPayload.h"
#include "framework/bus/Utils.h"

namespace {
// One below the largest 16-bit value, so that the search for a free slot in AddComponent can count
// one past it without overflow.
constexpr int16_t kLastSlot = 32766;
}  // namespace

// While the depth is above zero, removals only mark their entries, because a walk further up the
// stack may be standing on one. The scope shares the alive flag, which therefore outlives the bus.
Bus::DeliveryScope::DeliveryScope(Bus* b) : bus(b), alive(b->alive) {
    ++bus->deliveryDepth;
}

Bus::DeliveryScope::~DeliveryScope() {
    // A handler may have deleted the bus. The flag must be read before the bus pointer is used, as
    // that pointer may dangle by now.
    if (!*alive) return;
    // Only the outermost delivery sweeps. When a handler posts on the same bus the depth goes from
    // 1 to 2 and back to 1, and the marked entries stay until the outer walk brings it to 0.
    if (--bus->deliveryDepth == 0 && bus->needsSweep) bus->Sweep();
}

Bus::Bus(const std::string& busName) : Component(busName.empty() ? "Unnamed Bus" : busName) {
    // For a bus this field points at itself; the bus it is attached to is kept in parent.
    bus = this;
}

// Clearing the flag first tells every delivery still on the stack to stop without touching the
// members. The components are told that they are detached but are not deleted here.
Bus::~Bus() {
    *alive = false;
    short s;
    while (usedSlots.TakeFirst(s)) {
        Component* c = ComponentAt(s);
        if (!c) continue;
        // Its close-query handler lives in the application, not in this bus: it goes as its other handlers
        // do.
        if (GlobalApplication) GlobalApplication->RemoveCloseQueryCallbacksOf(c);
        c->OnDetached();
    }
    DetachFromBus();
    bus = nullptr;  // the base destructor must not try to leave this bus through itself
}

// True means that the message was handed to this bus, not that anyone heard it; the two query
// forms below likewise answer true with a null reply.
bool Bus::DeliverPost(int32_t id, Component* sender, const ContainerBase* data) {
    Post(sender, id, data);
    return true;
}

bool Bus::DeliverQuery(int32_t id, Component* sender, const ContainerBase* data, ContainerBase*& reply) {
    reply = Query(sender, id, data);
    return true;
}

bool Bus::DeliverDirectQuery(int32_t id, Component* sender, const ContainerBase* data,
                             ContainerBase*& reply) {
    reply = DirectQuery(sender, id, data);
    return true;
}

// Sets up the relays both ways. The hook placed on the parent, direction 1, brings the parent's
// messages down to this bus; the hook placed here, direction 0, takes this bus's messages up to
// the parent.
void Bus::RegisterHandlers() {
    if (!parent) return;
    HookReceiveAll(&Bus::RelayPost, &Bus::RelayQuery, &Bus::RelayDirectQuery, 1);
    AddReceiveAllHook(parent, &Bus::RelayPost, &Bus::RelayQuery, &Bus::RelayDirectQuery, 0);
}

// Removes the upward relay, which lives in this bus. The downward one lives in the parent and goes
// with RemoveComponent there, or with the parent itself. The parent is the key of the hook, so it
// is cleared last.
void Bus::OnDetached() {
    if (parent) RemoveReceiveAllHook(parent, &Bus::RelayPost, &Bus::RelayQuery, &Bus::RelayDirectQuery);
    parent = nullptr;
}

void Bus::HookReceiveAll(BusHandler postHandler, BusHandler queryHandler, BusHandler directQueryHandler,
                         int32_t direction) {
    if (parent) parent->AddReceiveAllHook(this, postHandler, queryHandler, directQueryHandler, direction);
}

void Bus::UnhookReceiveAll(BusHandler postHandler, BusHandler queryHandler, BusHandler directQueryHandler) {
    if (parent) parent->RemoveReceiveAllHook(this, postHandler, queryHandler, directQueryHandler);
}

void Bus::AttachToBus(Bus* target) {
    if (parent) DetachFromBus();
    // Attaching to null therefore amounts to a detach, and a bus cannot become its own parent.
    if (!target || target == this) return;
    parent = target;
    target->AddComponent(this);
    // AddComponent reports a full bus through a negative slot. The parent is then forgotten before
    // any relay is set up, so the bus is left fully detached.
    if (slot < 0) {
        parent = nullptr;
        return;
    }
    // The parent must be set by now, since RegisterHandlers does nothing without one.
    RegisterHandlers();
}

void Bus::DetachFromBus() {
    if (!parent) return;
    // This drops what the parent holds for this bus, the downward relay included. OnDetached must
    // come second because it clears the parent pointer.
    parent->RemoveComponent(this);
    OnDetached();
}

// A hook is passed over when it is marked as removed, when its component sent the message, when
// the id was blocked on the hook, or when the component itself refuses the id for that direction.
// A null refusal list refuses nothing.
bool Bus::HookSkips(const ReceiveAllCallback& h, Component* sender, int32_t id) {
    if (!h.component || h.component == sender) return true;
    const BusMessage message(id);
    if (h.blockedIds.Contains(message)) return true;
    const List<BusMessage>* refused = h.component->BlockedEventList(h.direction);
    return refused && refused->Contains(message);
}

// Decides whether a hook gets a message of one kind; a null handler means that it does not take
// that kind. For a relay the other bus is asked too, and that question can pass on through its own
// hooks. Example: for a post on a parent, the child is asked with the parent as sender, so the
// child's upward hook is left out and the question ends there.
bool Bus::HookCarries(const ReceiveAllCallback& hook, Component* sender, int32_t id,
                      BusHandler ReceiveAllCallback::*kind) {
    const BusHandler handler = hook.*kind;
    if (!handler || !hook.component || hook.component == sender) return false;
    // The relayed message comes to the other bus from this one. Asked before the blocked lists, which
    // cost more, and after the sender, so that the question never goes back where it came from.
    if ((handler == &Bus::RelayPost || handler == &Bus::RelayQuery || handler == &Bus::RelayDirectQuery) &&
        !static_cast<Bus*>(hook.component)->WouldHear(id, this, kind))
        return false;
    return !HookSkips(hook, sender, id);
}

// Answers without delivering anything, which spares CallHooks the copy of the payload when nobody
// on the far side listens.
bool Bus::WouldHear(int32_t id, Component* sender, BusHandler ReceiveAllCallback::*kind) {
    if (MessageIdOf(id) == 0) return false;
    // A plain find, since HandlersOf would add an empty list for every id asked about.
    const auto found = handlers.find(MessageIdOf(id));
    if (found != handlers.end()) {
        for (const Callback& entry : found->second)
            if (entry.handler) return true;
    }
    for (const ReceiveAllCallback& hook : hooks)
        if (HookCarries(hook, sender, id, kind)) return true;
    return false;
}

// The first request for an id creates its empty list.
List<Callback>& Bus::HandlersOf(int32_t id) {
    return handlers[MessageIdOf(id)];
}

// Goes through the object's own subscriptions rather than the whole list of the id. The results
// point into the handler lists, so they hold only as long as no entry is taken out.
void Bus::HandlersOfObject(int32_t id, void* object, std::vector<Callback*>& out) {
    const auto found = subscriptions.find(object);
    if (found == subscriptions.end()) return;
    const int32_t key = MessageIdOf(id);
    for (const Subscription& subscription : found->second) {
        if (subscription.id == key) out.push_back(subscription.entry);
    }
}

// Calls the handlers of an id, or just those of one object when `only` is set, and passes each
// non-null reply to `answer`, which takes ownership. The caller's scope must be open, as it is
// what turns removals into marks.
template <class AnswerFn>
void Bus::CallHandlers(const DeliveryScope& scope, int32_t id, void* only, const ContainerBase* data,
                       AnswerFn&& answer) {
    // Handlers subscribed during the walk wait for the next message; entries removed during it are only
    // marked until the walk is over, so every entry taken here stays where it is.
    const auto call = [&](const Callback* entry) {
        if (!entry->handler) return true;
        // The handler may unsubscribe itself or delete the bus while it runs, so the call is made
        // from a copy.
        const Callback target = *entry;
        if (ContainerBase* reply = target.handler(target.object, id, data)) answer(reply);
        // False ends the walk: once the bus is gone, its lists and the iterator over them must not
        // be touched.
        return scope.BusAlive();
    };
    if (only) {
        std::vector<Callback*> entries;
        HandlersOfObject(id, only, entries);
        for (const Callback* entry : entries) {
            if (!call(entry)) return;
        }
        return;
    }
    List<Callback>& list = HandlersOf(id);
    const int16_t n = list.Count();
    ListIterator<Callback> it(&list, 0);
    Callback* entry = nullptr;
    for (int16_t i = 0; i < n && it.NextRef(entry); ++i) {
        if (!call(entry)) return;
    }
}

// Offers a message to the receive-all hooks; `which` picks the post, query or direct-query handler
// of each. The payload is wrapped together with this bus, so that the relay functions can name it
// as the sender on the other side.
template <class AnswerFn>
void Bus::CallHooks(const DeliveryScope& scope, Component* sender, int32_t id, const ContainerBase* data,
                    BusHandler ReceiveAllCallback::*which, AnswerFn&& answer) {
    const int16_t n = hooks.Count();  // hooks added during the walk wait for the next message
    ListIterator<ReceiveAllCallback> it(&hooks, 0);
    ReceiveAllCallback* h = nullptr;
    std::optional<Container<ReceiveAllData>> relayed;  // made for the first hook that hears the message
    for (int16_t i = 0; i < n && it.NextRef(h); ++i) {
        const BusHandler handler = h->*which;
        if (!HookCarries(*h, sender, id, which)) continue;  // a hook may hear only some kinds
        Component* target = h->component;
        if (!relayed) {
            // The payload is cloned at most once per walk, and all hooks share the clone. Null
            // data travels as a null payload inside the wrapper.
            relayed.emplace(
                ReceiveAllData{this, std::shared_ptr<const ContainerBase>(data ? data->Clone() : nullptr)});
        }
        if (ContainerBase* reply = handler(target, id, &*relayed)) answer(reply);
        if (!scope.BusAlive()) return;
    }
}

void Bus::Post(Component* sender, int32_t id, const ContainerBase* data) {
    if (MessageIdOf(id) == 0) return;
    // The id is stamped with the delivery kind, so handlers see a post whatever kind the caller's
    // id carried.
    id = WithKind(id, POST_KIND);
    DeliveryScope scope(this);
    // Nobody waits for the answer to a post, so replies are freed here.
    auto drop = [](ContainerBase* reply) { delete reply; };
    CallHooks(scope, sender, id, data, &ReceiveAllCallback::postHandler, drop);
    // Hooks come before handlers, and one of them may have deleted the bus.
    if (scope.BusAlive()) CallHandlers(scope, id, nullptr, data, drop);
}

// The last non-null reply wins. If a hook answers A, the first handler B and the second null, A is
// deleted and B is returned. The caller owns the result, which is held in a local and so survives
// the loss of the bus.
ContainerBase* Bus::DeliverQueryWalk(Component* sender, int32_t id, const ContainerBase* data, bool direct) {
    if (MessageIdOf(id) == 0) return nullptr;
    id = WithKind(id, direct ? DIRECT_QUERY_KIND : QUERY_KIND);
    DeliveryScope scope(this);
    ContainerBase* current = nullptr;
    auto take = [&current](ContainerBase* reply) {
        delete current;
        current = reply;
    };
    CallHooks(scope, sender, id, data,
              direct ? &ReceiveAllCallback::directQueryHandler : &ReceiveAllCallback::queryHandler, take);
    if (scope.BusAlive()) CallHandlers(scope, id, nullptr, data, take);
    return current;
}

ContainerBase* Bus::Query(Component* sender, int32_t id, const ContainerBase* data) {
    return DeliverQueryWalk(sender, id, data, false);
}

// AsynchronousBus does not override this, so a direct query walks the receivers at once there too,
// instead of going through the task queue.
ContainerBase* Bus::DirectQuery(Component* sender, int32_t id, const ContainerBase* data) {
    return DeliverQueryWalk(sender, id, data, true);
}

// Reaches the handlers of one component without offering the message to the hooks. An empty or
// unknown slot is ignored.
void Bus::PostToSlot(Component*, int16_t target, int32_t id, const ContainerBase* data) {
    if (MessageIdOf(id) == 0) return;
    Component* c = ComponentAt(target);
    if (!c) return;
    DeliveryScope scope(this);
    CallHandlers(scope, id, c, data, [](ContainerBase* reply) { delete reply; });
}

void Bus::PostToSlots(Component* sender, const List<short>& targets, int32_t id, const ContainerBase* data) {
    // A handler of an earlier slot may delete this bus. The shared flag outlives it and is checked
    // before each further slot.
    const std::shared_ptr<const bool> stillHere = alive;
    for (short target : targets) {
        if (!*stillHere) return;
        PostToSlot(sender, target, id, data);
    }
}

// Unlike Query, this keeps every non-null reply, in order of subscription, and the caller owns
// them all. Handlers that answer null leave no response.
List<VectorBusResponse> Bus::VectorQuery(Component*, int16_t target, int32_t id, const ContainerBase* data) {
    List<VectorBusResponse> responses;
    if (MessageIdOf(id) == 0) return responses;
    Component* c = ComponentAt(target);
    if (!c) return responses;
    DeliveryScope scope(this);
    CallHandlers(scope, id, c, data, [&](ContainerBase* reply) {
        responses.Append(VectorBusResponse{target, reply});
    });
    return responses;
}

List<VectorBusResponse> Bus::VectorQuerySlots(Component* sender, const List<short>& targets, int32_t id,
                                              const ContainerBase* data) {
    List<VectorBusResponse> responses;
    const std::shared_ptr<const bool> stillHere = alive;
    for (short target : targets) {
        // The replies gathered before the bus went away are still returned.
        if (!*stillHere) break;
        List<VectorBusResponse> part = VectorQuery(sender, target, id, data);
        for (const VectorBusResponse& r : part) responses.Append(r);
    }
    return responses;
}

Component* Bus::ComponentAt(int16_t target) {
    // The bounds are checked first because storing through At is also how the array grows; a
    // look-up must not enlarge it.
    if (target < 0 || target >= slots.Size()) return nullptr;
    return slots.At(target);
}

void Bus::AddComponent(Component* c) {
    int16_t s = -1;
    // Numbers are first handed out in sequence, without filling gaps: after 0, 1 and 2, with 1
    // gone, the next is 3. A freed number thus stays unused until the sequence runs out.
    if (nextSlot <= kLastSlot) {
        s = nextSlot++;
    } else {
        // Every number has been handed out once (a long session loads many battles, each attaching its
        // components anew): a number whose component has gone is taken again.
        for (int16_t free = 0; free <= kLastSlot && s < 0; ++free) {
            if (!ComponentAt(free)) s = free;
        }
    }
    if (s < 0) {
        ReportFailure("No slot is left on bus " + Name() + ".", SourceName(__FILE__), __LINE__);
        // AttachToBus takes the negative slot as the sign of failure.
        c->slot = -1;
        return;
    }
    short* entry = usedSlots.AppendRef(s);
    if (static_cast<size_t>(s) >= usedSlotEntries.size()) usedSlotEntries.resize(static_cast<size_t>(s) + 1);
    // The address of the list entry is kept by slot number, so that RemoveComponent can unlink it
    // without a search.
    usedSlotEntries[static_cast<size_t>(s)] = entry;
    slots.At(s) = c;
    c->slot = s;
}

void Bus::RemoveComponent(Component* c) {
    // The slot must really hold this component; otherwise another component's slot would be
    // emptied.
    if (c->slot >= 0 && ComponentAt(c->slot) == c) {
        slots.At(c->slot) = nullptr;
        short*& entry = usedSlotEntries[static_cast<size_t>(c->slot)];
        if (entry) usedSlots.RemoveItemAt(entry);
        entry = nullptr;
    }
    // Done even without a valid slot, since subscriptions and hooks are tied to the component's
    // address and not to its number.
    RemoveAllOf(c);
    c->slot = -1;
}

void Bus::AddCallback(void* object, int32_t id, BusHandler handler) {
    // Close queries are kept by the application and not in this bus's tables, so a delivery on the
    // bus does not find them.
    if (MessageIdOf(id) == CAN_TERMINATE) {
        if (GlobalApplication) GlobalApplication->AddCloseQueryCallback(Callback{object, handler});
        return;
    }
    // The index by object stores the address of the list entry. Subscribing the same handler twice
    // makes two entries, and both are called.
    if (Callback* entry = HandlersOf(id).AppendRef(Callback{object, handler}))
        subscriptions[object].push_back(Subscription{MessageIdOf(id), entry});
}

// The caller must have taken the subscription out of the index already, as outside a delivery the
// entry it points to is freed at once. During one the handler is set to null and the list noted
// for Sweep.
void Bus::Drop(const Subscription& subscription) {
    if (deliveryDepth == 0) {
        handlers[subscription.id].RemoveItemAt(subscription.entry);
        return;
    }
    subscription.entry->handler = nullptr;
    marked.insert(&handlers[subscription.id]);
    needsSweep = true;
}

void Bus::RemoveCallback(void* object, int32_t id, BusHandler handler) {
    if (MessageIdOf(id) == CAN_TERMINATE) {
        if (GlobalApplication) GlobalApplication->RemoveCloseQueryCallback(Callback{object, handler});
        return;
    }
    const auto found = subscriptions.find(object);
    if (found == subscriptions.end()) return;
    std::vector<Subscription>& made = found->second;
    const int32_t key = MessageIdOf(id);
    // The oldest of equal subscriptions goes first, as it stands first in its list.
    for (auto it = made.begin(); it != made.end(); ++it) {
        if (it->id != key || it->entry->handler != handler) continue;
        // Copied because the erasures below destroy the original, and `made` with it when the
        // object has no subscriptions left.
        const Subscription gone = *it;
        made.erase(it);
        if (made.empty()) subscriptions.erase(found);
        Drop(gone);
        return;
    }
}

// A removed handler leaves the index at once, so the answer is false even while its marked entry
// still waits for the sweep.
bool Bus::IsSubscribed(void* object, int32_t id, BusHandler handler) const {
    const auto found = subscriptions.find(object);
    if (found == subscriptions.end()) return false;
    const int32_t key = MessageIdOf(id);
    for (const Subscription& subscription : found->second) {
        if (subscription.id == key && subscription.entry->handler == handler) return true;
    }
    return false;
}

// The new hook does not take over ids that BlockOnHooks blocked earlier on the others.
void Bus::AddReceiveAllHook(Component* component, BusHandler postHandler, BusHandler queryHandler,
                            BusHandler directQueryHandler, int32_t direction) {
    ReceiveAllCallback hook;
    hook.component = component;
    hook.postHandler = postHandler;
    hook.queryHandler = queryHandler;
    hook.directQueryHandler = directQueryHandler;
    hook.direction = direction;
    hooks.Append(hook);
}

void Bus::RemoveReceiveAllHook(Component* component, BusHandler postHandler, BusHandler queryHandler,
                               BusHandler directQueryHandler) {
    ReceiveAllCallback wanted;
    wanted.component = component;
    wanted.postHandler = postHandler;
    wanted.queryHandler = queryHandler;
    wanted.directQueryHandler = directQueryHandler;
    if (deliveryDepth == 0) {
        hooks.Remove(wanted);
        return;
    }
    for (ReceiveAllCallback& hook : hooks) {
        if (hook == wanted) {
            // A null component makes HookCarries pass the hook over for the rest of the delivery.
            // Just the first match is marked.
            hook.component = nullptr;
            hooksMarked = needsSweep = true;
            return;
        }
    }
}

void Bus::RemoveAllOf(Component* c) {
    if (GlobalApplication) GlobalApplication->RemoveCloseQueryCallbacksOf(c);
    const auto found = subscriptions.find(c);
    if (found != subscriptions.end()) {
        // Moved out first, because erasing the index entry destroys the vector it holds.
        const std::vector<Subscription> made = std::move(found->second);
        subscriptions.erase(found);
        for (const Subscription& subscription : made) Drop(subscription);
    }
    for (ReceiveAllCallback& hook : hooks) {
        if (hook.component == c) {
            // Hooks are marked even outside a delivery, so that the loop does not remove from the
            // list it walks; the sweep below then follows at once.
            hook.component = nullptr;
            hooksMarked = needsSweep = true;
        }
    }
    if (deliveryDepth == 0 && needsSweep) Sweep();
}

// Must run only when no delivery is under way, since it frees the entries that walks may point to.
void Bus::Sweep() {
    needsSweep = false;
    for (List<Callback>* list : marked) {
        ListIterator<Callback> it(list, 0);
        Callback* entry = nullptr;
        while (it.NextRef(entry)) {
            // NextRef has already moved past the entry, so the one to remove is the previous one.
            if (!entry->handler) it.RemovePrevious();
        }
    }
    marked.clear();
    if (!hooksMarked) return;
    hooksMarked = false;
    ListIterator<ReceiveAllCallback> it(&hooks, 0);
    ReceiveAllCallback* hook = nullptr;
    while (it.NextRef(hook)) {
        if (!hook->component) it.RemovePrevious();
    }
}

// Direction 0 stops the id on the way up to the parent, 1 on the way down to attached buses, and 2
// matches every hook. Hooks added later are not affected.
void Bus::BlockOnHooks(int32_t id, int32_t direction) {
    for (ReceiveAllCallback& hook : hooks) {
        if (direction == 2 || hook.direction == direction) hook.blockedIds.Append(BusMessage(id));
    }
}

void Bus::UnblockOnHooks(int32_t id, int32_t direction) {
    for (ReceiveAllCallback& hook : hooks) {
        if (direction == 2 || hook.direction == direction) hook.blockedIds.Remove(BusMessage(id));
    }
}

void Bus::SelectSlots(List<short>& out, int32_t criterion) {
    SelectSlotsFrom(out, usedSlots, criterion);
}

// Appends to `out` without clearing it and keeps the order of `from`. Slots whose component has
// gone are skipped.
void Bus::SelectSlotsFrom(List<short>& out, const List<short>& from, int32_t criterion) {
    for (short s : from) {
        Component* c = ComponentAt(s);
        if (c && c->Matches(criterion)) out.Append(s);
    }
}

void Bus::SelectSlots(List<short>& out, const ContainerBase& payload) {
    for (short s : usedSlots) {
        Component* c = ComponentAt(s);
        if (c && c->MatchesPayload(payload)) out.Append(s);
    }
}

// The parent calls from here on name this bus as the sender, so the parent's relay does not bring
// the message back down. They pass an empty payload object rather than null, and without a parent
// they do nothing.
void Bus::PostToParentEmpty(int32_t id) {
    PostToParentAs(this, id, bus::kNoData);
}
void Bus::PostToParent(int32_t id, const ContainerBase& data) {
    PostToParentAs(this, id, data);
}
// The name is turned into its id on every call, so no number is kept that a cleared registry would
// make stale.
void Bus::PostToParentNamedEmpty(const std::string& messageName) {
    PostToParentAs(this, RegisterMessageName(messageName), bus::kNoData);
}
void Bus::PostToParentNamed(const std::string& messageName, const ContainerBase& data) {
    PostToParentAs(this, RegisterMessageName(messageName), data);
}
ContainerBase* Bus::QueryParentEmpty(int32_t id) {
    return QueryParentAs(this, id, bus::kNoData);
}
ContainerBase* Bus::QueryParent(int32_t id, const ContainerBase& data) {
    return QueryParentAs(this, id, data);
}
ContainerBase* Bus::QueryParentNamedEmpty(const std::string& messageName) {
    return QueryParentAs(this, RegisterMessageName(messageName), bus::kNoData);
}
ContainerBase* Bus::QueryParentNamed(const std::string& messageName, const ContainerBase& data) {
    return QueryParentAs(this, RegisterMessageName(messageName), data);
}
ContainerBase* Bus::DirectQueryParentEmpty(int32_t id) {
    return DirectQueryParentAs(this, id, bus::kNoData);
}
ContainerBase* Bus::DirectQueryParent(int32_t id, const ContainerBase& data) {
    return DirectQueryParentAs(this, id, data);
}
ContainerBase* Bus::DirectQueryParentNamedEmpty(const std::string& messageName) {
    return DirectQueryParentAs(this, RegisterMessageName(messageName), bus::kNoData);
}
ContainerBase* Bus::DirectQueryParentNamed(const std::string& messageName, const ContainerBase& data) {
    return DirectQueryParentAs(this, RegisterMessageName(messageName), data);
}
// Without a parent the subscription is dropped, not saved for a later attach, so this belongs in
// RegisterHandlers or after it.
void Bus::SubscribeOnParent(int32_t id, BusHandler handler, bus::SourceSite where) {
    if (!parent) return;
    bus::NoteHandlerSite(handler, where);
    parent->AddCallback(this, id, handler);
}
void Bus::SubscribeOnParentNamed(const std::string& messageName, BusHandler handler, bus::SourceSite where) {
    SubscribeOnParent(RegisterMessageName(messageName), handler, where);
}
void Bus::UnsubscribeOnParent(int32_t id, BusHandler handler) {
    if (parent) parent->RemoveCallback(this, id, handler);
}
void Bus::UnsubscribeOnParentNamed(const std::string& messageName, BusHandler handler) {
    UnsubscribeOnParent(RegisterMessageName(messageName), handler);
}
// This takes the downward relay off the parent as well, along with any close-query handlers of
// this bus. The upward relay stays.
void Bus::UnsubscribeAllOnParent() {
    if (parent) parent->RemoveAllOf(this);
}
// With a sender other than this bus, the parent's relay is not skipped, and the message can come
// back down to this bus's own listeners.
void Bus::PostToParentAs(Component* sender, int32_t id, const ContainerBase& data) {
    if (parent) parent->Post(sender, id, &data);
}
// Null can mean that there is no parent or that nobody answered. The caller owns a reply.
ContainerBase* Bus::QueryParentAs(Component* sender, int32_t id, const ContainerBase& data) {
    return parent ? parent->Query(sender, id, &data) : nullptr;
}
ContainerBase* Bus::DirectQueryParentAs(Component* sender, int32_t id, const ContainerBase& data) {
    return parent ? parent->DirectQuery(sender, id, &data) : nullptr;
}

namespace {
// Hands a relayed message to the target bus through `deliver`, with the bus it came from as the sender.
template <class Deliver>
ContainerBase* Relay(const ContainerBase* data, Deliver deliver) {
    // This local shares ownership of the payload, which keeps it alive until `deliver` returns.
    ReceiveAllData relayed;
    // Data that does not hold the wrapper made by CallHooks is not relayed.
    if (!ExtractPayload(data, relayed)) return nullptr;
    return deliver(relayed.bus, relayed.payload.get());
}
}  // namespace

// `object` is the receiving bus. With the originating bus as sender, the receiver's hook back to
// it is skipped, which keeps the message from bouncing between the two.
ContainerBase* Bus::RelayPost(void* object, int32_t id, const ContainerBase* data) {
    return Relay(data, [&](Bus* from, const ContainerBase* payload) -> ContainerBase* {
        static_cast<Bus*>(object)->Post(from, id, payload);
        return nullptr;
    });
}

// The reply goes back through the hook walk of the originating bus, where it competes with the
// other answers and the last one is kept.
ContainerBase* Bus::RelayQuery(void* object, int32_t id, const ContainerBase* data) {
    return Relay(data, [&](Bus* from, const ContainerBase* payload) {
        return static_cast<Bus*>(object)->Query(from, id, payload);
    });
}

ContainerBase* Bus::RelayDirectQuery(void* object, int32_t id, const ContainerBase* data) {
    return Relay(data, [&](Bus* from, const ContainerBase* payload) {
        return static_cast<Bus*>(object)->DirectQuery(from, id, payload);
    });
}
