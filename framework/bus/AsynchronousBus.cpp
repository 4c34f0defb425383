// AsynchronousBus: every delivery is handed to the application's task queue.
#include "framework/bus/AsynchronousBus.h"

#include <vector>

#include "framework/bus/Application.h"

namespace {
// The slot-addressed calls below pass this in place of the bus's own hooks, so that a message
// meant for chosen components is not relayed.
const List<ReceiveAllCallback> kNoHooks;
}

AsynchronousBus::AsynchronousBus(const std::string& busName)
    : Bus(busName.empty() ? "Unnamed AsynchronousBus" : busName) {}

void AsynchronousBus::Post(Component* sender, int32_t id, const ContainerBase* data) {
    if (!GlobalApplication) return;
    GlobalApplication->QueuePost(sender, id, data, hooks, HandlersOf(id), this);
}

ContainerBase* AsynchronousBus::Query(Component* sender, int32_t id, const ContainerBase* data) {
    if (!GlobalApplication) return nullptr;
    return GlobalApplication->QueueQuery(sender, id, data, hooks, HandlersOf(id), this);
}

// HookCarries asks this before it relays a post. Were the answer false while tasks wait, the post
// would not be relayed and could not set them going. Queries get the plain answer of Bus.
bool AsynchronousBus::WouldHear(int32_t id, Component* sender, BusHandler ReceiveAllCallback::*kind) {
    if (kind == &ReceiveAllCallback::postHandler && GlobalApplication &&
        GlobalApplication->WorksOffTasksOnPost())
        return true;
    return Bus::WouldHear(id, sender, kind);
}

// The entries are copied, so that a handler unsubscribed later does not pull the list from under
// the caller. A null handler marks an entry removed during a delivery that is still running.
void AsynchronousBus::CollectHandlers(List<Callback>& out, int32_t id, Component* only) {
    std::vector<Callback*> entries;
    HandlersOfObject(id, only, entries);
    for (const Callback* entry : entries) {
        if (entry->handler) out.Append(*entry);
    }
}

void AsynchronousBus::PostToSlot(Component* sender, int16_t target, int32_t id, const ContainerBase* data) {
    List<short> one;
    one.Append(target);
    PostToSlots(sender, one, id, data);
}

void AsynchronousBus::PostToSlots(Component* sender, const List<short>& targets, int32_t id,
                                  const ContainerBase* data) {
    if (MessageIdOf(id) == 0 || !GlobalApplication) return;
    List<Callback> collected;
    for (short target : targets) {
        if (Component* c = ComponentAt(target)) CollectHandlers(collected, id, c);
    }
    // One call for all targets lets their tasks share a single copy of the payload. A slot listed
    // twice is delivered to twice.
    if (!collected.IsEmpty()) GlobalApplication->QueuePost(sender, id, data, kNoHooks, collected, this);
}

List<VectorBusResponse> AsynchronousBus::VectorQuery(Component* sender, int16_t target, int32_t id,
                                                     const ContainerBase* data) {
    List<VectorBusResponse> responses;
    Component* c = ComponentAt(target);
    if (MessageIdOf(id) == 0 || !c || !GlobalApplication) return responses;
    List<Callback> collected;
    CollectHandlers(collected, id, c);
    // A query yields a single answer, so each handler gets a query of its own and every non-null
    // reply is kept. A component with two answering handlers gives two responses with the same
    // slot. The caller owns the replies.
    for (const Callback& entry : collected) {
        List<Callback> single;
        single.Append(entry);
        if (ContainerBase* reply = GlobalApplication->QueueQuery(sender, id, data, kNoHooks, single, this)) {
            responses.Append(VectorBusResponse{target, reply});
        }
    }
    return responses;
}

List<VectorBusResponse> AsynchronousBus::VectorQuerySlots(Component* sender, const List<short>& targets,
                                                          int32_t id, const ContainerBase* data) {
    List<VectorBusResponse> responses;
    for (short target : targets) {
        List<VectorBusResponse> part = VectorQuery(sender, target, id, data);
        for (const VectorBusResponse& r : part) responses.Append(r);
    }
    return responses;
}
