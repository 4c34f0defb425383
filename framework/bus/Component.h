// Component: the base of everything that joins a bus, with its subscriptions, its sending operations in
// their four forms, slot selection and id blocking. Delivery itself lives in Bus and AsynchronousBus.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/Utils.h"

class Bus;
class Component;

// A handler neither keeps nor deletes `data`; it answers null or a new payload, which the bus then owns.
using BusHandler = ContainerBase* (*)(void* object, int32_t id, const ContainerBase* data);

// One handler binding: the receiver and its static entry.
struct Callback {
    void* object = nullptr;
    BusHandler handler = nullptr;
    bool operator==(const Callback&) const = default;
};

// One answer of a slot-addressed query; the asker owns `reply`.
struct VectorBusResponse {
    int16_t slot = 0;
    ContainerBase* reply = nullptr;
    bool operator==(const VectorBusResponse&) const = default;
};

// Deletes every reply of a vector query's answer list and empties it.
void DeleteResponses(List<VectorBusResponse>& responses);

// Ids a component refuses when relays carry them into it.
struct BlockedEvents {
    List<BusMessage> blockedFromBelow;  // refused when they come up from a child bus
    List<BusMessage> blockedFromAbove;  // refused when they come down from the parent bus
};

// Reports a payload of the wrong type for the handler `entry` (which is then skipped). The failure box names
// the source line where the handler was first subscribed, and `module` as the module, or when it is null the
// stem of that line's file.
void ReportBadPayload(BusHandler entry, const char* module);

namespace bus {
// Remembers where `handler` was first subscribed, for ReportBadPayload; the subscribing operations call it.
void NoteHandlerSite(BusHandler handler, const bus::SourceSite& where);
}  // namespace bus

namespace bus_detail {
// What a member handler takes: nothing, a value, or the message id and a value.
template <class>
struct HandlerTraits;
template <class R, class C>
struct HandlerTraits<R (C::*)()> {
    using Class = C;
    using Result = R;
    using Value = void;
    static constexpr bool withId = false;
};
template <class R, class C, class T>
struct HandlerTraits<R (C::*)(T)> {
    using Class = C;
    using Result = R;
    using Parameter = T;
    using Value = std::remove_cvref_t<T>;
    static constexpr bool withId = false;
};
template <class R, class C, class T>
struct HandlerTraits<R (C::*)(int32_t, T)> {
    using Class = C;
    using Result = R;
    using Parameter = T;
    using Value = std::remove_cvref_t<T>;
    static constexpr bool withId = true;
};

// Calls the member and hands on its answer. A member that answers a payload hands it on; one that answers a
// plain value answers it as a Container<Reply> when the message declares a reply `Reply`, and nothing when
// it declares none; one that answers nothing gives null.
template <auto Method, class Reply, class Self, class... Args>
ContainerBase* Answer(Self* self, Args&&... args) {
    using Result = decltype((self->*Method)(std::forward<Args>(args)...));
    if constexpr (std::is_void_v<Result>) {
        (self->*Method)(std::forward<Args>(args)...);
        return nullptr;
    } else if constexpr (std::is_convertible_v<Result, ContainerBase*>) {
        return (self->*Method)(std::forward<Args>(args)...);
    } else if constexpr (std::is_same_v<Reply, NoReply>) {
        static_cast<void>((self->*Method)(std::forward<Args>(args)...));
        return nullptr;
    } else {
        static_assert(std::is_convertible_v<Result, Reply>,
                      "the handler answers another type than the reply");
        return new Container<Reply>(static_cast<Reply>((self->*Method)(std::forward<Args>(args)...)));
    }
}

// Takes over a query's answer: nothing for a message without a reply, else the reply when it has the
// declared type. The answer is deleted in every case.
template <class R>
auto TakeReply(ContainerBase* answer) {
    std::unique_ptr<ContainerBase> owned(answer);
    if constexpr (std::is_same_v<R, NoReply>) {
        return;
    } else {
        R value{};
        if (!owned || !ExtractPayload(owned.get(), value)) return std::optional<R>();
        return std::optional<R>(std::move(value));
    }
}

// One slot's typed answer to a vector query.
template <class R>
struct SlotReply {
    int16_t slot = 0;
    std::optional<R> reply;
};

// Takes over a vector query's answers as TakeReply takes one; every payload is deleted.
template <class R>
auto TakeReplies(List<VectorBusResponse> responses) {
    if constexpr (std::is_same_v<R, NoReply>) {
        for (const VectorBusResponse& response : responses) TakeReply<R>(response.reply);
        return;
    } else {
        std::vector<SlotReply<R>> replies;
        for (const VectorBusResponse& response : responses)
            replies.push_back(SlotReply<R>{response.slot, TakeReply<R>(response.reply)});
        return replies;
    }
}

// A handler of a question that declares an answer answers it: one answering nothing would leave every
// asker without an answer. A handler that watches such a question and leaves the answer to another answers
// a null payload.
template <auto Method, class R>
concept AnswersWhenAsked =
    std::is_same_v<R, NoReply> || !std::is_void_v<typename HandlerTraits<decltype(Method)>::Result>;

template <auto Method, class P, class R>
constexpr void CheckHandler() {
    using Value = typename HandlerTraits<decltype(Method)>::Value;
    static_assert(AnswersWhenAsked<Method, R>,
                  "the message declares an answer, and the handler answers nothing");
    if constexpr (std::is_same_v<P, NoData>) {
        static_assert(std::is_void_v<Value> || std::is_same_v<Value, short>,
                      "a message without data is handled by a member that takes nothing (or its short 0)");
    } else {
        static_assert(std::is_void_v<Value> || std::is_same_v<Value, P>,
                      "the handler takes another payload type than the message declares");
    }
}
}  // namespace bus_detail

// The static entry of a member handler: casts the receiver, extracts the payload and calls the member.
// Members take nothing, `(T)` / `(const T&)`, or `(int32_t id, T)`, and answer a new payload, nothing, or a
// plain value that `Reply` turns into the answer (see bus_detail::Answer).
// A payload of the wrong type is reported with "Bad data passed in bus message to function" and the member
// is not run. The failure box names the line that subscribed the entry, in the module a class declares with
// `static constexpr const char* kSourceName`, or else in that line's file.
template <auto Method, class Reply = NoReply>
ContainerBase* BusEntry(void* object, int32_t id, const ContainerBase* data) {
    using Traits = bus_detail::HandlerTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    // A component subscribes itself as a Component*; other receivers (timer callbacks) as themselves.
    Class* self;
    if constexpr (std::is_base_of_v<Component, Class>) {
        self = static_cast<Class*>(static_cast<Component*>(object));
    } else {
        self = static_cast<Class*>(object);
    }
    if constexpr (std::is_void_v<typename Traits::Value>) {
        (void)id;
        (void)data;
        return bus_detail::Answer<Method, Reply>(self);
    } else {
        using Value = typename Traits::Value;
        const auto* container = dynamic_cast<const Container<Value>*>(data);
        if (!container) {
            if constexpr (requires { Traits::Class::kSourceName; }) {
                ReportBadPayload(&BusEntry<Method, Reply>, Traits::Class::kSourceName);
            } else {
                ReportBadPayload(&BusEntry<Method, Reply>, nullptr);
            }
            return nullptr;
        }
        // A member taking the value by constant reference reads the payload itself, which the receivers of
        // a post share; one taking it by value gets its copy from there, and one taking a reference it may
        // change gets a copy of its own.
        const auto call = [&](auto&& value) {
            if constexpr (Traits::withId) {
                return bus_detail::Answer<Method, Reply>(self, id, std::forward<decltype(value)>(value));
            } else {
                (void)id;
                return bus_detail::Answer<Method, Reply>(self, std::forward<decltype(value)>(value));
            }
        };
        using Parameter = typename Traits::Parameter;
        if constexpr (std::is_lvalue_reference_v<Parameter> &&
                      !std::is_const_v<std::remove_reference_t<Parameter>>) {
            Value copy = *container->Data();
            return call(copy);
        } else if constexpr (std::is_rvalue_reference_v<Parameter>) {
            Value copy = *container->Data();
            return call(std::move(copy));
        } else {
            return call(*container->Data());
        }
    }
}

class Component {
  public:
    explicit Component(const std::string& name);
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Hand a message to the component as a bus; a plain component answers false and does nothing.
    virtual bool DeliverPost(int32_t id, Component* sender, const ContainerBase* data);
    virtual bool DeliverQuery(int32_t id, Component* sender, const ContainerBase* data,
                              ContainerBase*& reply);
    virtual bool DeliverDirectQuery(int32_t id, Component* sender, const ContainerBase* data,
                                    ContainerBase*& reply);
    virtual ~Component();
    // Called by AttachToBus once the component has its slot: every component subscribes here.
    virtual void RegisterHandlers() = 0;
    virtual void OnDetached();
    virtual void HookReceiveAll(BusHandler postHandler, BusHandler queryHandler,
                                BusHandler directQueryHandler, int32_t direction = 2);
    virtual void UnhookReceiveAll(BusHandler postHandler, BusHandler queryHandler,
                                  BusHandler directQueryHandler);
    virtual void AttachToBus(Bus* bus);
    virtual void DetachFromBus();
    virtual bool Matches(int32_t criterion);
    // The test of a selection by a payload (a hex, a name); false in Component.
    virtual bool MatchesPayload(const ContainerBase& payload);

    Bus* GetBus() const { return bus; }
    int16_t Slot() const { return slot; }
    std::string Name() const { return name; }
    const char* NameText() const { return name.c_str(); }

    // Subscriptions act on the component's bus; the component must be attached. `where` is the subscribing
    // line, which a failure box about the handler names.
    void Subscribe(int32_t id, BusHandler handler, bus::SourceSite where = bus::SourceSite::Here());
    void SubscribeNamed(const std::string& messageName, BusHandler handler,
                        bus::SourceSite where = bus::SourceSite::Here());
    void Unsubscribe(int32_t id, BusHandler handler);
    void UnsubscribeNamed(const std::string& messageName, BusHandler handler);
    bool IsSubscribed(int32_t id, BusHandler handler) const;
    void UnsubscribeAll();

    // Sending. Forms without data send a Container<short> holding 0; named forms register the name.
    void PostEmpty(int32_t id);
    void Post(int32_t id, const ContainerBase& data);
    void PostNamedEmpty(const std::string& messageName);
    void PostNamed(const std::string& messageName, const ContainerBase& data);

    ContainerBase* QueryEmpty(int32_t id);
    ContainerBase* Query(int32_t id, const ContainerBase& data);
    ContainerBase* QueryNamedEmpty(const std::string& messageName);
    ContainerBase* QueryNamed(const std::string& messageName, const ContainerBase& data);

    ContainerBase* DirectQueryEmpty(int32_t id);
    ContainerBase* DirectQuery(int32_t id, const ContainerBase& data);
    ContainerBase* DirectQueryNamedEmpty(const std::string& messageName);
    ContainerBase* DirectQueryNamed(const std::string& messageName, const ContainerBase& data);

    void PostToSlotEmpty(int16_t slot, int32_t id);
    void PostToSlot(int16_t slot, int32_t id, const ContainerBase& data);
    void PostToSlotNamedEmpty(int16_t slot, const std::string& messageName);
    void PostToSlotNamed(int16_t slot, const std::string& messageName, const ContainerBase& data);

    void PostToSlotsEmpty(const List<short>& slots, int32_t id);
    void PostToSlots(const List<short>& slots, int32_t id, const ContainerBase& data);
    void PostToSlotsNamedEmpty(const List<short>& slots, const std::string& messageName);
    void PostToSlotsNamed(const List<short>& slots, const std::string& messageName,
                          const ContainerBase& data);

    List<VectorBusResponse> VectorQueryEmpty(int16_t slot, int32_t id);
    List<VectorBusResponse> VectorQuery(int16_t slot, int32_t id, const ContainerBase& data);
    List<VectorBusResponse> VectorQueryNamedEmpty(int16_t slot, const std::string& messageName);
    List<VectorBusResponse> VectorQueryNamed(int16_t slot, const std::string& messageName,
                                             const ContainerBase& data);

    List<VectorBusResponse> VectorQuerySlotsEmpty(const List<short>& slots, int32_t id);
    List<VectorBusResponse> VectorQuerySlots(const List<short>& slots, int32_t id, const ContainerBase& data);
    List<VectorBusResponse> VectorQuerySlotsNamedEmpty(const List<short>& slots,
                                                       const std::string& messageName);
    List<VectorBusResponse> VectorQuerySlotsNamed(const List<short>& slots, const std::string& messageName,
                                                  const ContainerBase& data);

    // Typed forms over a declared message (Message.h). A query answers its declared reply when a handler
    // gave one of that type, else nothing; the payload the bus handed back is released either way.
    template <class P, class R>
    void Post(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        Post(message.Id(), Container<P>(value));
    }
    template <class R>
    void Post(const Message<NoData, R>& message) {
        PostEmpty(message.Id());
    }
    template <class P, class R>
    void PostToSlot(int16_t target, const Message<P, R>& message, const std::type_identity_t<P>& value) {
        PostToSlot(target, message.Id(), Container<P>(value));
    }
    template <class R>
    void PostToSlot(int16_t target, const Message<NoData, R>& message) {
        PostToSlotEmpty(target, message.Id());
    }
    template <class P, class R>
    auto Query(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return bus_detail::TakeReply<R>(Query(message.Id(), Container<P>(value)));
    }
    template <class R>
    auto Query(const Message<NoData, R>& message) {
        return bus_detail::TakeReply<R>(QueryEmpty(message.Id()));
    }
    template <class P, class R>
    auto DirectQuery(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return bus_detail::TakeReply<R>(DirectQuery(message.Id(), Container<P>(value)));
    }
    template <class R>
    auto DirectQuery(const Message<NoData, R>& message) {
        return bus_detail::TakeReply<R>(DirectQueryEmpty(message.Id()));
    }
    template <class P, class R>
    void PostToSlots(const List<short>& targets, const Message<P, R>& message,
                     const std::type_identity_t<P>& value) {
        PostToSlots(targets, message.Id(), Container<P>(value));
    }
    template <class R>
    void PostToSlots(const List<short>& targets, const Message<NoData, R>& message) {
        PostToSlotsEmpty(targets, message.Id());
    }
    // A vector query of a declared message: one answer per slot that answered, typed as Query's are; for a
    // message without a reply the answers are released and nothing is returned.
    template <class P, class R>
    auto VectorQuery(int16_t target, const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return bus_detail::TakeReplies<R>(VectorQuery(target, message.Id(), Container<P>(value)));
    }
    template <class R>
    auto VectorQuery(int16_t target, const Message<NoData, R>& message) {
        return bus_detail::TakeReplies<R>(VectorQueryEmpty(target, message.Id()));
    }
    // Binds the member handler `Method` to a declared message; its payload type must be the message's (or it
    // takes nothing). A member answering a plain value answers the message's reply with it. Subscribe and
    // unsubscribe through the same declaration and the same member (for a virtual one, the base's).
    template <auto Method, class P, class R>
    requires bus_detail::AnswersWhenAsked<Method, R>
    void Subscribe(const Message<P, R>& message, bus::SourceSite where = bus::SourceSite::Here()) {
        bus_detail::CheckHandler<Method, P, R>();
        Subscribe(message.Id(), &BusEntry<Method, R>, where);
    }
    template <auto Method, class P, class R>
    void Unsubscribe(const Message<P, R>& message) {
        Unsubscribe(message.Id(), &BusEntry<Method, R>);
    }

    // The slots of the components on this component's bus (or of `slots`) whose Matches(criterion) holds.
    List<short> SelectSlots(int32_t criterion);
    List<short> SelectSlotsFrom(const List<short>& slots, int32_t criterion);
    // The same by a payload, with MatchesPayload.
    List<short> SelectSlots(const ContainerBase& payload);

    // Stops an id on the relay hooks present on the bus now: direction 0 up, 1 down, 2 both.
    void BlockOnBus(int32_t id, int32_t direction);
    void BlockOnBusNamed(const std::string& messageName, int32_t direction);
    void UnblockOnBus(int32_t id, int32_t direction);
    void UnblockOnBusNamed(const std::string& messageName, int32_t direction);
    // Refuses an id carried into this component: kind 0 from above, 1 from below, 2 both.
    void BlockEvent(int32_t id, int32_t kind);
    void BlockEventNamed(const std::string& messageName, int32_t kind);
    void UnblockEvent(int32_t id, int32_t kind);
    void UnblockEventNamed(const std::string& messageName, int32_t kind);
    // Direction 0 gives the ids refused from below, 1 those refused from above; null when none were set.
    List<BusMessage>* BlockedEventList(int32_t direction) const;

  protected:
    friend class Bus;
    Bus* bus = nullptr;
    int16_t slot = -1;
    BlockedEvents* blocked = nullptr;
    std::string name;
};
