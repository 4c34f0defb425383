// Bus: a component that numbers components by slot, keeps the handlers of every message id, delivers
// posts and queries to them at once, and relays along the bus tree. Queued delivery is AsynchronousBus's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/bus/Arrays.h"
#include "framework/bus/Component.h"

// One receive-all hook; for a relay, `component` is the other bus.
struct ReceiveAllCallback {
    Component* component = nullptr;
    BusHandler postHandler = nullptr;
    BusHandler queryHandler = nullptr;
    BusHandler directQueryHandler = nullptr;
    List<BusMessage> blockedIds;
    int32_t direction = 2;  // 0 up to the parent, 1 down to a child bus, 2 neither
    bool operator==(const ReceiveAllCallback& other) const {
        return component == other.component && postHandler == other.postHandler &&
               queryHandler == other.queryHandler && directQueryHandler == other.directQueryHandler;
    }
};

// What a hook receives: the bus on which the message is being delivered and a copy of the sender's payload,
// taken once per delivery and shared by every hook and queued task of it; freed with the last of them.
struct ReceiveAllData {
    class Bus* bus = nullptr;
    std::shared_ptr<const ContainerBase> payload;
    bool operator==(const ReceiveAllData&) const = default;
};
VX_TYPE_NAME(ReceiveAllData);

class Bus : public Component {
  public:
    explicit Bus(const std::string& name = "Unnamed Bus");
    ~Bus() override;

    using Component::DirectQuery;
    using Component::Post;
    using Component::PostToSlot;
    using Component::PostToSlots;
    using Component::Query;
    using Component::VectorQuery;
    using Component::VectorQuerySlots;

    bool DeliverPost(int32_t id, Component* sender, const ContainerBase* data) override;
    bool DeliverQuery(int32_t id, Component* sender, const ContainerBase* data,
                      ContainerBase*& reply) override;
    bool DeliverDirectQuery(int32_t id, Component* sender, const ContainerBase* data,
                            ContainerBase*& reply) override;
    // Installs the two relays between this bus and its parent; a derived bus calls this first.
    void RegisterHandlers() override;
    void OnDetached() override;
    void HookReceiveAll(BusHandler postHandler, BusHandler queryHandler, BusHandler directQueryHandler,
                        int32_t direction = 2) override;
    void UnhookReceiveAll(BusHandler postHandler, BusHandler queryHandler,
                          BusHandler directQueryHandler) override;
    void AttachToBus(Bus* parent) override;
    void DetachFromBus() override;

    // The six delivery operations; AsynchronousBus queues what these do at once.
    virtual void Post(Component* sender, int32_t id, const ContainerBase* data);
    virtual ContainerBase* Query(Component* sender, int32_t id, const ContainerBase* data);
    virtual void PostToSlot(Component* sender, int16_t slot, int32_t id, const ContainerBase* data);
    virtual void PostToSlots(Component* sender, const List<short>& slots, int32_t id,
                             const ContainerBase* data);
    virtual List<VectorBusResponse> VectorQuery(Component* sender, int16_t slot, int32_t id,
                                                const ContainerBase* data);
    virtual List<VectorBusResponse> VectorQuerySlots(Component* sender, const List<short>& slots, int32_t id,
                                                     const ContainerBase* data);
    // Always synchronous, also on an asynchronous bus, and carried on as a direct query by relays.
    ContainerBase* DirectQuery(Component* sender, int32_t id, const ContainerBase* data);

    Bus* Parent() const { return parent; }

    // Whether hook `hook` of this bus must be called for `id` (with its kind) from `sender`, `kind` naming
    // the hook's handler for that delivery: it has one, does not refuse the message, and, where it relays to
    // another bus, something there or beyond hears it. A relay into a bus where nothing would hear is
    // never made, which spares the copy of the payload and the task.
    bool HookCarries(const ReceiveAllCallback& hook, Component* sender, int32_t id,
                     BusHandler ReceiveAllCallback::*kind);
    // Whether a delivery of `id` (with its kind) from `sender` on this bus would call a handler or a hook.
    virtual bool WouldHear(int32_t id, Component* sender, BusHandler ReceiveAllCallback::*kind);

    void AddComponent(Component* c);
    void RemoveComponent(Component* c);
    Component* ComponentAt(int16_t slot);
    // Handlers of CAN_TERMINATE go to the application's close-query list, not into the bus.
    void AddCallback(void* object, int32_t id, BusHandler handler);
    void RemoveCallback(void* object, int32_t id, BusHandler handler);
    bool IsSubscribed(void* object, int32_t id, BusHandler handler) const;
    void AddReceiveAllHook(Component* component, BusHandler postHandler, BusHandler queryHandler,
                           BusHandler directQueryHandler, int32_t direction);
    void RemoveReceiveAllHook(Component* component, BusHandler postHandler, BusHandler queryHandler,
                              BusHandler directQueryHandler);
    void RemoveAllOf(Component* c);
    void BlockOnHooks(int32_t id, int32_t direction);
    void UnblockOnHooks(int32_t id, int32_t direction);
    void SelectSlots(List<short>& out, int32_t criterion);
    void SelectSlotsFrom(List<short>& out, const List<short>& from, int32_t criterion);
    void SelectSlots(List<short>& out, const ContainerBase& payload);

    // Talking to the parent with this bus as the sender.
    void PostToParentEmpty(int32_t id);
    void PostToParent(int32_t id, const ContainerBase& data);
    void PostToParentNamedEmpty(const std::string& messageName);
    void PostToParentNamed(const std::string& messageName, const ContainerBase& data);
    ContainerBase* QueryParentEmpty(int32_t id);
    ContainerBase* QueryParent(int32_t id, const ContainerBase& data);
    ContainerBase* QueryParentNamedEmpty(const std::string& messageName);
    ContainerBase* QueryParentNamed(const std::string& messageName, const ContainerBase& data);
    ContainerBase* DirectQueryParentEmpty(int32_t id);
    ContainerBase* DirectQueryParent(int32_t id, const ContainerBase& data);
    ContainerBase* DirectQueryParentNamedEmpty(const std::string& messageName);
    ContainerBase* DirectQueryParentNamed(const std::string& messageName, const ContainerBase& data);
    void SubscribeOnParent(int32_t id, BusHandler handler, bus::SourceSite where = bus::SourceSite::Here());
    void SubscribeOnParentNamed(const std::string& messageName, BusHandler handler,
                                bus::SourceSite where = bus::SourceSite::Here());
    void UnsubscribeOnParent(int32_t id, BusHandler handler);
    void UnsubscribeOnParentNamed(const std::string& messageName, BusHandler handler);
    void UnsubscribeAllOnParent();
    void PostToParentAs(Component* sender, int32_t id, const ContainerBase& data);
    ContainerBase* QueryParentAs(Component* sender, int32_t id, const ContainerBase& data);
    ContainerBase* DirectQueryParentAs(Component* sender, int32_t id, const ContainerBase& data);

    // The relay hook handlers: `object` is the target bus, data a Container<ReceiveAllData>.
    static ContainerBase* RelayPost(void* object, int32_t id, const ContainerBase* data);
    static ContainerBase* RelayQuery(void* object, int32_t id, const ContainerBase* data);
    static ContainerBase* RelayDirectQuery(void* object, int32_t id, const ContainerBase* data);

  protected:
    // Whether hook `h` must not carry message `id` that `sender` sent.
    static bool HookSkips(const ReceiveAllCallback& h, Component* sender, int32_t id);
    // The handler list of an id (created empty on first look-up).
    List<Callback>& HandlersOf(int32_t id);
    // The live handler entries of `id` whose object is `object`, in the order of the id's list. They stay at
    // their addresses until the outermost delivery on this bus is over.
    void HandlersOfObject(int32_t id, void* object, std::vector<Callback*>& out);
    // Delivery walks mark removed entries instead of unlinking them, so that a handler may unsubscribe
    // itself or others, or detach a component, while a delivery is under way; the marks are swept once the
    // outermost delivery on this bus is over.
    // A handler may also delete the bus itself: the scope then notices, and the walks stop.
    class DeliveryScope {
      public:
        explicit DeliveryScope(Bus* bus);
        ~DeliveryScope();
        bool BusAlive() const { return *alive; }

      private:
        Bus* bus;
        std::shared_ptr<const bool> alive;
    };
    // Calls the chosen handler of every hook that carries `id` from `sender`, all with one clone of the data;
    // non-null answers go to `answer`.
    template <class AnswerFn>
    void CallHooks(const DeliveryScope& scope, Component* sender, int32_t id, const ContainerBase* data,
                   BusHandler ReceiveAllCallback::*which, AnswerFn&& answer);
    // Calls every live handler of `id` (28-bit) whose object is `only` (or every one when null), with the
    // given id and data; non-null answers go to `answer`.
    template <class AnswerFn>
    void CallHandlers(const DeliveryScope& scope, int32_t id, void* only, const ContainerBase* data,
                      AnswerFn&& answer);

    Bus* parent = nullptr;
    int16_t nextSlot = 0;
    DynArray<Component*> slots{128};
    List<short> usedSlots;
    // The handler list of each 28-bit id.
    std::unordered_map<int32_t, List<Callback>> handlers;
    List<ReceiveAllCallback> hooks;

  private:
    // One live subscription of a receiver: the 28-bit id and its entry in that id's handler list.
    struct Subscription {
        int32_t id = 0;
        Callback* entry = nullptr;
    };
    // Takes a subscription's entry out of its list, or marks it removed while a delivery is under way.
    void Drop(const Subscription& subscription);
    void Sweep();
    ContainerBase* DeliverQueryWalk(Component* sender, int32_t id, const ContainerBase* data, bool direct);
    // Each receiver's live subscriptions in the order they were made, so that a receiver leaves without a
    // walk over every handler list.
    std::unordered_map<void*, std::vector<Subscription>> subscriptions;
    // The slot of each attached component in usedSlots, so that leaving takes no walk over the slots.
    std::vector<short*> usedSlotEntries;
    int16_t deliveryDepth = 0;
    bool needsSweep = false;
    // The handler lists with entries marked removed, and whether a hook is.
    std::unordered_set<List<Callback>*> marked;
    bool hooksMarked = false;
    // Cleared when the bus is destroyed, so that deliveries still running on it stop.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
