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

#include "framework/bus/Component.h"

namespace model {

class BattleLife {
  public:
    // What a closed battle leaves behind (its components and what they read): deleting it deletes them.
    struct Remains {
        virtual ~Remains() = default;
    };

    BattleLife() = default;
    BattleLife(const BattleLife&) = delete;
    BattleLife& operator=(const BattleLife&) = delete;
    ~BattleLife();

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
    // Retires what is left of the battle; its handlers still under way stop at their next question.
    void Close(const std::vector<Component*>& components, std::unique_ptr<Remains> remains);

    // Counts one handler of the battle under way while it lives; the last to end deletes what was retired
    // meanwhile.
    class HandlerScope {
      public:
        explicit HandlerScope(std::shared_ptr<BattleLife> life);
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

      private:
        std::shared_ptr<BattleLife> life;
    };

  private:
    int32_t handlers = 0;
    bool closed = false;
    std::vector<std::unique_ptr<Remains>> retired;
};

// Remains that are one component.
struct RetiredComponent : BattleLife::Remains {
    explicit RetiredComponent(std::unique_ptr<Component> component) : component(std::move(component)) {}
    std::unique_ptr<Component> component;
};

// The battle a component takes part in: the life of its battle roster's battle, or null off a roster's bus.
std::shared_ptr<BattleLife> LifeOf(Component& component);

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
        std::shared_ptr<BattleLife> life = self->Life();
        if (!life) return Handler(object, id, data);
        if (life->Closed()) return nullptr;
        const BattleLife::HandlerScope scope(std::move(life));
        try {
            return Handler(object, id, data);
        } catch (const BattleLife::Stopped&) {
            return nullptr;
        }
    }

  protected:
    // The life of the battle the component's handlers belong to now; null for none.
    virtual std::shared_ptr<BattleLife> Life() { return LifeOf(*this); }

    template <auto Method, class P, class R>
    void Subscribe(const Message<P, R>& message, bus::SourceSite where = bus::SourceSite::Here()) {
        bus_detail::CheckHandler<Method, P>();
        // A payload of the wrong type is reported from the plain entry: it names this line too.
        bus::NoteHandlerSite(&BusEntry<Method, R>, where);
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
        std::shared_ptr<BattleLife> life = Life();
        if constexpr (std::is_void_v<decltype(ask())>) {
            ask();
            if (life && life->Closed() && life->HandlerUnderWay()) throw BattleLife::Stopped{};
        } else {
            auto reply = ask();
            if (life && life->Closed() && life->HandlerUnderWay()) throw BattleLife::Stopped{};
            return reply;
        }
    }
};

}  // namespace model
