// Component: attachment, subscriptions and the sending forms, all of which go through the component's bus.
#include "framework/bus/Component.h"

#include <unordered_map>

#include "framework/bus/Application.h"
#include "framework/bus/Bus.h"
#include "framework/bus/EmptyPayload.h"
#include "framework/bus/Utils.h"

// Drains the caller's own list while freeing the replies, so no entry is left pointing at a
// deleted reply. A response whose reply is null costs nothing, since deleting null does nothing.
void DeleteResponses(List<VectorBusResponse>& responses) {
    VectorBusResponse response;
    while (responses.TakeFirst(response)) delete response.reply;
}

namespace {
// Where each handler was first subscribed. Keyed by the handler alone: one handler serves every component of
// its class, and is subscribed from one place in its module.
std::unordered_map<BusHandler, bus::SourceSite>& HandlerSites() {
    // Built on first use, so a handler noted while other static objects are still being
    // constructed already finds a working map.
    static std::unordered_map<BusHandler, bus::SourceSite> sites;
    return sites;
}
}  // namespace

void bus::NoteHandlerSite(BusHandler handler, const bus::SourceSite& where) {
    HandlerSites().try_emplace(handler, where);
}

// Looks the handler up in the table that Subscribe fills. A handler that was never noted falls
// back to a site taken right here. A given module replaces only the file name; the line number
// still comes from the site.
void ReportBadPayload(BusHandler entry, const char* module) {
    const auto site = HandlerSites().find(entry);
    const bus::SourceSite where = site != HandlerSites().end() ? site->second : bus::SourceSite::Here();
    ReportFailure("Bad data passed in bus message to function", module ? module : SourceName(where.file),
                  static_cast<int16_t>(where.line));
}

Component::Component(const std::string& componentName) : name(componentName) {}

// By now the derived parts are gone, so the OnDetached reached from here is Component's own. A
// class whose override has work to do on leaving must detach before its own destructor ends.
Component::~Component() {
    Component::DetachFromBus();
    delete blocked;
    // A component may be destroyed when no application exists, so the pointer is tested first.
    if (GlobalApplication) {
        GlobalApplication->ForgetTasksOf(this);
        // Also when no bus could take it away: its bus went first, or it is a bus that subscribed itself.
        GlobalApplication->RemoveCloseQueryCallbacksOf(this);
    }
}

bool Component::DeliverPost(int32_t, Component*, const ContainerBase*) {
    return false;
}
// Returns false and leaves reply untouched, so a caller must set it beforehand if it reads it
// after a refusal.
bool Component::DeliverQuery(int32_t, Component*, const ContainerBase*, ContainerBase*&) {
    return false;
}
bool Component::DeliverDirectQuery(int32_t, Component*, const ContainerBase*, ContainerBase*&) {
    return false;
}

// Clearing the pointer is what turns the later sending calls into no-ops. An override must do the
// same or call this one, or the component goes on using a bus it has left.
void Component::OnDetached() {
    bus = nullptr;
}

// Without a bus the request is dropped, not kept for a later attachment, so hooks belong in
// RegisterHandlers or after it.
void Component::HookReceiveAll(BusHandler postHandler, BusHandler queryHandler, BusHandler directQueryHandler,
                               int32_t direction) {
    if (bus) bus->AddReceiveAllHook(this, postHandler, queryHandler, directQueryHandler, direction);
}

void Component::UnhookReceiveAll(BusHandler postHandler, BusHandler queryHandler,
                                 BusHandler directQueryHandler) {
    if (bus) bus->RemoveReceiveAllHook(this, postHandler, queryHandler, directQueryHandler);
}

// Moves the component: it leaves its old bus first, even when the target is the same bus. A null
// target therefore amounts to a plain detach.
void Component::AttachToBus(Bus* target) {
    if (bus) DetachFromBus();
    if (!target) return;
    bus = target;
    target->AddComponent(this);
    // AddComponent returns nothing, so a slot that is still negative is the only sign of refusal.
    // Leaving before RegisterHandlers keeps a refused component from subscribing.
    if (slot < 0) {  // the bus refused it
        bus = nullptr;
        return;
    }
    // Must come after bus is set, because Subscribe silently does nothing without one. It runs on
    // every successful attachment, so a component that changes buses subscribes afresh.
    RegisterHandlers();
}

// The bus is told first, while the pointer to it still exists; OnDetached then clears it. A
// repeated call stops at the first test.
void Component::DetachFromBus() {
    if (!bus) return;
    bus->RemoveComponent(this);
    OnDetached();
}

bool Component::Matches(int32_t) {
    return false;
}

bool Component::MatchesPayload(const ContainerBase&) {
    return false;
}

// Returns before noting the site, so a call made while detached leaves no trace at all.
void Component::Subscribe(int32_t id, BusHandler handler, bus::SourceSite where) {
    if (!bus) return;
    bus::NoteHandlerSite(handler, where);
    bus->AddCallback(this, id, handler);
}
void Component::SubscribeNamed(const std::string& messageName, BusHandler handler, bus::SourceSite where) {
    // Hands on the site it was given; leaving it out could make a bad-payload report name this
    // line instead of the real subscriber.
    Subscribe(RegisterMessageName(messageName), handler, where);
}
void Component::Unsubscribe(int32_t id, BusHandler handler) {
    if (bus) bus->RemoveCallback(this, id, handler);
}
void Component::UnsubscribeNamed(const std::string& messageName, BusHandler handler) {
    Unsubscribe(RegisterMessageName(messageName), handler);
}
bool Component::IsSubscribed(int32_t id, BusHandler handler) const {
    // The cast is needed only because the bus identifies subscribers by a plain void pointer; the
    // bus method called is itself const.
    return bus && bus->IsSubscribed(const_cast<Component*>(this), id, handler);
}
void Component::UnsubscribeAll() {
    if (bus) bus->RemoveAllOf(this);
}

// The empty forms pass the shared kNoData object, so the bus gets a valid pointer to an empty
// payload, not null.
void Component::PostEmpty(int32_t id) {
    Post(id, bus::kNoData);
}
void Component::Post(int32_t id, const ContainerBase& data) {
    if (bus) bus->Post(this, id, &data);
}
void Component::PostNamedEmpty(const std::string& messageName) {
    // Senders and subscribers that use names meet because both sides turn the name into an id
    // through RegisterMessageName.
    Post(RegisterMessageName(messageName), bus::kNoData);
}
void Component::PostNamed(const std::string& messageName, const ContainerBase& data) {
    Post(RegisterMessageName(messageName), data);
}

ContainerBase* Component::QueryEmpty(int32_t id) {
    return Query(id, bus::kNoData);
}
// Null also comes back when the component is detached, so it does not prove that a bus was asked.
ContainerBase* Component::Query(int32_t id, const ContainerBase& data) {
    return bus ? bus->Query(this, id, &data) : nullptr;
}
ContainerBase* Component::QueryNamedEmpty(const std::string& messageName) {
    return Query(RegisterMessageName(messageName), bus::kNoData);
}
ContainerBase* Component::QueryNamed(const std::string& messageName, const ContainerBase& data) {
    return Query(RegisterMessageName(messageName), data);
}

ContainerBase* Component::DirectQueryEmpty(int32_t id) {
    return DirectQuery(id, bus::kNoData);
}
ContainerBase* Component::DirectQuery(int32_t id, const ContainerBase& data) {
    // Bus::DirectQuery is not virtual, unlike Query, so a derived bus cannot put a queue in its
    // place.
    return bus ? bus->DirectQuery(this, id, &data) : nullptr;
}
ContainerBase* Component::DirectQueryNamedEmpty(const std::string& messageName) {
    return DirectQuery(RegisterMessageName(messageName), bus::kNoData);
}
ContainerBase* Component::DirectQueryNamed(const std::string& messageName, const ContainerBase& data) {
    return DirectQuery(RegisterMessageName(messageName), data);
}

void Component::PostToSlotEmpty(int16_t target, int32_t id) {
    PostToSlot(target, id, bus::kNoData);
}
void Component::PostToSlot(int16_t target, int32_t id, const ContainerBase& data) {
    if (bus) bus->PostToSlot(this, target, id, &data);
}
void Component::PostToSlotNamedEmpty(int16_t target, const std::string& messageName) {
    PostToSlot(target, RegisterMessageName(messageName), bus::kNoData);
}
void Component::PostToSlotNamed(int16_t target, const std::string& messageName, const ContainerBase& data) {
    PostToSlot(target, RegisterMessageName(messageName), data);
}

void Component::PostToSlotsEmpty(const List<short>& targets, int32_t id) {
    PostToSlots(targets, id, bus::kNoData);
}
void Component::PostToSlots(const List<short>& targets, int32_t id, const ContainerBase& data) {
    if (bus) bus->PostToSlots(this, targets, id, &data);
}
void Component::PostToSlotsNamedEmpty(const List<short>& targets, const std::string& messageName) {
    PostToSlots(targets, RegisterMessageName(messageName), bus::kNoData);
}
void Component::PostToSlotsNamed(const List<short>& targets, const std::string& messageName,
                                 const ContainerBase& data) {
    PostToSlots(targets, RegisterMessageName(messageName), data);
}

List<VectorBusResponse> Component::VectorQueryEmpty(int16_t target, int32_t id) {
    return VectorQuery(target, id, bus::kNoData);
}
// A detached component gets an empty list. Otherwise the replies in the list can be freed with
// DeleteResponses.
List<VectorBusResponse> Component::VectorQuery(int16_t target, int32_t id, const ContainerBase& data) {
    return bus ? bus->VectorQuery(this, target, id, &data) : List<VectorBusResponse>();
}
List<VectorBusResponse> Component::VectorQueryNamedEmpty(int16_t target, const std::string& messageName) {
    return VectorQuery(target, RegisterMessageName(messageName), bus::kNoData);
}
List<VectorBusResponse> Component::VectorQueryNamed(int16_t target, const std::string& messageName,
                                                    const ContainerBase& data) {
    return VectorQuery(target, RegisterMessageName(messageName), data);
}

List<VectorBusResponse> Component::VectorQuerySlotsEmpty(const List<short>& targets, int32_t id) {
    return VectorQuerySlots(targets, id, bus::kNoData);
}
List<VectorBusResponse> Component::VectorQuerySlots(const List<short>& targets, int32_t id,
                                                    const ContainerBase& data) {
    return bus ? bus->VectorQuerySlots(this, targets, id, &data) : List<VectorBusResponse>();
}
List<VectorBusResponse> Component::VectorQuerySlotsNamedEmpty(const List<short>& targets,
                                                              const std::string& messageName) {
    return VectorQuerySlots(targets, RegisterMessageName(messageName), bus::kNoData);
}
List<VectorBusResponse> Component::VectorQuerySlotsNamed(const List<short>& targets,
                                                         const std::string& messageName,
                                                         const ContainerBase& data) {
    return VectorQuerySlots(targets, RegisterMessageName(messageName), data);
}

// The result is a snapshot: components that attach or detach later do not change it. It can be
// passed straight to PostToSlots or VectorQuerySlots.
List<short> Component::SelectSlots(int32_t criterion) {
    List<short> result;
    if (bus) bus->SelectSlots(result, criterion);
    return result;
}
// Leaves the given list unchanged and fills a new one. Without a bus the result is empty, not a
// copy of the input.
List<short> Component::SelectSlotsFrom(const List<short>& from, int32_t criterion) {
    List<short> result;
    if (bus) bus->SelectSlotsFrom(result, from, criterion);
    return result;
}
List<short> Component::SelectSlots(const ContainerBase& payload) {
    List<short> result;
    if (bus) bus->SelectSlots(result, payload);
    return result;
}

// Acts on the hooks of the whole bus, and so on its other components too, whereas BlockEvent only
// changes this component's own lists.
void Component::BlockOnBus(int32_t id, int32_t direction) {
    if (bus) bus->BlockOnHooks(id, direction);
}
void Component::BlockOnBusNamed(const std::string& messageName, int32_t direction) {
    BlockOnBus(RegisterMessageName(messageName), direction);
}
void Component::UnblockOnBus(int32_t id, int32_t direction) {
    if (bus) bus->UnblockOnHooks(id, direction);
}
void Component::UnblockOnBusNamed(const std::string& messageName, int32_t direction) {
    UnblockOnBus(RegisterMessageName(messageName), direction);
}

// Kind 0 blocks what comes from above, 1 what comes from below and 2 both; any other value adds
// nothing. The lists are created on the first call, so a component that never blocks carries just
// a null pointer.
void Component::BlockEvent(int32_t id, int32_t kind) {
    if (!blocked) blocked = new BlockedEvents;
    const BusMessage message(id);
    if (kind == 0 || kind == 2) blocked->blockedFromAbove.Append(message);
    if (kind == 1 || kind == 2) blocked->blockedFromBelow.Append(message);
}
void Component::BlockEventNamed(const std::string& messageName, int32_t kind) {
    BlockEvent(RegisterMessageName(messageName), kind);
}
// Undoes only the side named by kind: after BlockEvent(id, 2), UnblockEvent(id, 0) still leaves
// the id in blockedFromBelow. The lists themselves stay allocated until the destructor.
void Component::UnblockEvent(int32_t id, int32_t kind) {
    if (!blocked) return;
    const BusMessage message(id);
    if (kind == 0 || kind == 2) blocked->blockedFromAbove.Remove(message);
    if (kind == 1 || kind == 2) blocked->blockedFromBelow.Remove(message);
}
void Component::UnblockEventNamed(const std::string& messageName, int32_t kind) {
    UnblockEvent(RegisterMessageName(messageName), kind);
}
// Direction is where a message is heading, while the lists are named for where it comes from, so
// the numbers cross over: an id added with kind 0 is found under direction 1. The result points at
// the component's own list, which the caller must not delete. It is null if nothing was ever
// blocked or for any other direction, such as 2.
List<BusMessage>* Component::BlockedEventList(int32_t direction) const {
    if (!blocked) return nullptr;
    if (direction == 0) return &blocked->blockedFromBelow;
    if (direction == 1) return &blocked->blockedFromAbove;
    return nullptr;
}
