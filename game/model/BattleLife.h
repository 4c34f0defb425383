// A battle's life on the stack: the handlers of its components under way, and a close that leaves what they
// may still read standing until the last of them returns. BattleHandlers is the base through which the
// battle's components subscribe and ask, so that every handler is counted and stops where a question came
// back from a closed battle.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/Component.h"

namespace model {

class BattleRoster;

// A battle's life is made by its roster and lives while the roster holds it, and after its close while a
// handler of the battle is under way or a Keep holds it. Every count is a plain counter: the battle runs on
// the program's one thread, and a handler's entry costs no allocation and no lock.
class BattleLife {
  public:
    // What a closed battle leaves behind (its components and what they read): deleting it deletes them.
    struct Remains {
        virtual ~Remains() = default;
    };

    BattleLife(const BattleLife&) = delete;
    BattleLife& operator=(const BattleLife&) = delete;

    // Thrown from a question of a closed battle past the frames of the handlers that asked, up to the
    // nearest entry of a handler of the battle, which takes it.
    struct Stopped {};

    bool Closed() const { return closed; }
    // Whether a handler of the battle is under way on the stack.
    bool HandlerUnderWay() const { return handlers > 0; }

    // Takes `components` out of the battle: they leave their bus at once, and nothing queued for them is
    // delivered. `remains` is deleted at once when no handler of the battle is under way, else as the
    // outermost of them returns.
    void Retire(const std::vector<Component*>& components, std::unique_ptr<Remains> remains);

    // Counts one handler of the battle under way; the last to end deletes what was retired meanwhile.
    class HandlerScope {
      public:
        explicit HandlerScope(BattleLife& life);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

      private:
        BattleLife& life;
    };

    // Keeps the life itself (not what it retires) readable while it is held, after its close too: for what
    // must look at the battle once a question has come back, or once a timer fires.
    class Keep {
      public:
        Keep() = default;
        explicit Keep(BattleLife* life);
        Keep(Keep&& other) noexcept : life(std::exchange(other.life, nullptr)) {}
        Keep& operator=(Keep&& other) noexcept;
        ~Keep() { Release(); }
        BattleLife* Get() const { return life; }
        void Release();

      private:
        BattleLife* life = nullptr;
    };

  private:
    friend class BattleRoster;
    BattleLife() = default;
    ~BattleLife();
    // Retires what is left of the battle; its handlers still under way stop at their next question.
    void Close(const std::vector<Component*>& components, std::unique_ptr<Remains> remains);
    // The roster lets the life go: it goes now, or when the last handler or Keep lets it go.
    void Abandon();
    void DeleteIfUnused();

    int32_t handlers = 0;
    int32_t keeps = 0;
    bool closed = false;
    bool abandoned = false;
    std::vector<std::unique_ptr<Remains>> retired;
};

// Remains that are one component.
struct RetiredComponent : BattleLife::Remains {
    explicit RetiredComponent(std::unique_ptr<Component> component) : component(std::move(component)) {}
    std::unique_ptr<Component> component;
};

// The battle roster behind `component`'s bus, or null (not attached, or a bus that is no roster).
BattleRoster* RosterOfBus(Component& component);
// The battle `roster` holds now.
BattleLife* CurrentLifeOf(BattleRoster& roster);

// The base of a battle's components (`Base` is Component or one of its descendants). The handlers they
// subscribe through it are counted in their battle's life, and none runs once the battle is closed. Their
// questions (the queries, which may deliver whatever is queued, a close among it, and which may wait on
// the other machines) end the handler that asked when the battle was closed meanwhile: it stops where the
// question came back, touching nothing of the battle, and its entry answers nothing.
template <class Base>
class BattleHandlers : public Base {
  public:
    using Base::Base;

    template <class P, class R>
    auto Query(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return Asked([&] { return Base::Query(message, value); });
    }
    template <class R>
    auto Query(const Message<NoData, R>& message) {
        return Asked([&] { return Base::Query(message); });
    }
    template <class P, class R>
    auto DirectQuery(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return Asked([&] { return Base::DirectQuery(message, value); });
    }
    template <class R>
    auto DirectQuery(const Message<NoData, R>& message) {
        return Asked([&] { return Base::DirectQuery(message); });
    }
    template <class P, class R>
    auto VectorQuery(int16_t target, const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return Asked([&] { return Base::VectorQuery(target, message, value); });
    }

    // Whether the member handler `Method` is subscribed to the message through this base.
    template <auto Method, class P, class R>
    bool IsSubscribed(const Message<P, R>& message) const {
        return Component::IsSubscribed(message.Id(), &Counted<&BusEntry<Method, R>>);
    }

    // The entry of a handler of the battle: `Handler` runs counted, unless the battle is closed.
    template <BusHandler Handler>
    static ContainerBase* Counted(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<BattleHandlers*>(static_cast<Component*>(object));
        BattleLife* life = self->Life();
        if (!life) return Handler(object, id, data);
        if (life->Closed()) return nullptr;
        const BattleLife::HandlerScope scope(*life);
        try {
            return Handler(object, id, data);
        } catch (const BattleLife::Stopped&) {
            return nullptr;
        }
    }

  protected:
    // The life of the battle the component's handlers belong to now; null for none. The roster behind the
    // bus is worked out once for each bus the component joins.
    virtual BattleLife* Life() {
        const Bus* now = Component::GetBus();
        if (!rosterKnown || rosterBus != now) {
            roster = RosterOfBus(*this);
            rosterBus = now;
            rosterKnown = true;
        }
        return roster ? CurrentLifeOf(*roster) : nullptr;
    }
    void OnDetached() override {
        rosterKnown = false;
        Base::OnDetached();
    }

    template <auto Method, class P, class R>
    void Subscribe(const Message<P, R>& message, bus::SourceSite where = bus::SourceSite::Here()) {
        bus_detail::CheckHandler<Method, P, R>();
        // A payload of the wrong type is reported from the plain entry that the counted one runs, naming the
        // line that first subscribed it; that line is noted once for each handler, as a unit subscribes some
        // of its handlers on every activation.
        static const bool noted = (bus::NoteHandlerSite(&BusEntry<Method, R>, where), true);
        static_cast<void>(noted);
        Component::Subscribe(message.Id(), &Counted<&BusEntry<Method, R>>, where);
    }
    template <auto Method, class P, class R>
    void Unsubscribe(const Message<P, R>& message) {
        Component::Unsubscribe(message.Id(), &Counted<&BusEntry<Method, R>>);
    }
    // A handler that is its own entry.
    template <BusHandler Handler>
    void SubscribeEntry(int32_t id, bus::SourceSite where = bus::SourceSite::Here()) {
        bus::NoteHandlerSite(Handler, where);
        Component::Subscribe(id, &Counted<Handler>, where);
    }
    template <BusHandler Handler>
    void UnsubscribeEntry(int32_t id) {
        Component::Unsubscribe(id, &Counted<Handler>);
    }

  private:
    template <class Ask>
    auto Asked(Ask&& ask) {
        // Held over the question: a close delivered meanwhile must not take the life from under the check.
        const BattleLife::Keep asking(Life());
        BattleLife* life = asking.Get();
        if constexpr (std::is_void_v<decltype(ask())>) {
            ask();
            if (life && life->Closed() && life->HandlerUnderWay()) throw BattleLife::Stopped{};
        } else {
            auto reply = ask();
            if (life && life->Closed() && life->HandlerUnderWay()) throw BattleLife::Stopped{};
            return reply;
        }
    }

    BattleRoster* roster = nullptr;
    const Bus* rosterBus = nullptr;
    bool rosterKnown = false;
};

}  // namespace model
