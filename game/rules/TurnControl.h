// The turn control as the battle bus sees it: a component the battle creates on "CreateGameControl",
// attaches to its own bus, hands the facts of the battle, saves and restores with the battle, and deletes.
// The game's turn control implements it; tests give the battle a double.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/SetupRecords.h"

namespace rules {

class BattleShell;

class TurnControl : public Component {
  public:
    using Component::Component;

    // The first side is the battle's home side, the second its visiting side.
    virtual void SetFirstSideRoutLevel(int16_t level) = 0;
    virtual void SetSecondSideRoutLevel(int16_t level) = 0;
    virtual void SetFirstSideNation(NATION nation) = 0;
    virtual void SetSecondSideNation(NATION nation) = 0;
    virtual void SetFirstSideName(const std::string& name) = 0;
    virtual void SetSecondSideName(const std::string& name) = 0;
    // Combat units at the start of the battle.
    virtual void SetFirstSideUnitCount(int16_t count) = 0;
    virtual void SetSecondSideUnitCount(int16_t count) = 0;
    // Appends the entries to the leader table.
    virtual void SetLeaderTable(const List<LeaderUnitInfo>& table) = 0;
    virtual void SetScenario(SCENARIO scenario) = 0;
    virtual void SetDeploymentPhase(int16_t on) = 0;
    virtual void SetTurnLimitOn(int16_t on) = 0;
    // The last turn, counted from 0.
    virtual void SetLastTurn(int16_t turn) = 0;
    // The side the turn limit applies to, the one that must win before it (0 home, 1 visiting): when the
    // last turn ends with neither army broken, the battle goes to the other side.
    virtual void SetTurnLimitWinner(int16_t side) = 0;

    // The game shell the battle was given (not owned; null for none), which tells the saved game's
    // description.
    virtual void SetShell(BattleShell* shell) = 0;

    // Writes the turn control's state at the stream's end; it comes last in the battle's saved block.
    virtual void Save(SuperString& stream) = 0;
    // Reads what Save wrote, from the stream's read position. False, with the stream failed and nothing
    // changed, when the state is cut short or unsound.
    [[nodiscard]] virtual bool Load(SuperString& stream) = 0;

    // The battle's turn, counted from 0, as the control's state holds it (a saved battle's once loaded).
    virtual int16_t GetTurn() const = 0;

    // Ends the control its owner hands over, as the battle closes. It hears nothing from then on. A close
    // that comes while one of the control's handlers is under way (a question it asked waits on the player or
    // on the peers, and the close is delivered meanwhile) leaves the control standing until the outermost of
    // those handlers returns; each of them stops where its question came back, touching nothing of the closed
    // battle.
    static void Close(std::unique_ptr<TurnControl> control);

  protected:
    // Every handler of a turn control is subscribed through these, which count the handlers under way and
    // end a handler whose battle was closed under it.
    template <auto Method, class P, class R>
    void Subscribe(const Message<P, R>& message, bus::SourceSite where = bus::SourceSite::Here()) {
        bus_detail::CheckHandler<Method, P>();
        // A payload of the wrong type is reported from the plain entry: it names this line too.
        bus::NoteHandlerSite(&BusEntry<Method, R>, where);
        Component::Subscribe(message.Id(), &Entry<Method, R>, where);
    }
    template <auto Method, class P, class R>
    void Unsubscribe(const Message<P, R>& message) {
        Component::Unsubscribe(message.Id(), &Entry<Method, R>);
    }

    // The questions a turn control asks. When the battle was closed while a question was out, the handler
    // that asked it goes no further.
    template <class P, class R>
    auto Query(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return Asked([&] { return Component::Query(message, value); });
    }
    template <class R>
    auto Query(const Message<NoData, R>& message) {
        return Asked([&] { return Component::Query(message); });
    }
    template <class P, class R>
    auto DirectQuery(const Message<P, R>& message, const std::type_identity_t<P>& value) {
        return Asked([&] { return Component::DirectQuery(message, value); });
    }
    template <class R>
    auto DirectQuery(const Message<NoData, R>& message) {
        return Asked([&] { return Component::DirectQuery(message); });
    }

  private:
    // Thrown past the handler's own frames when its battle was closed under a question; its entry takes it.
    struct Stopped {};

    // Counts a handler or a question under way; the last to end deletes a control closed meanwhile.
    class Busy {
      public:
        explicit Busy(TurnControl& control) : control(control) { ++control.depth; }
        ~Busy() {
            if (--control.depth == 0 && control.closed) delete &control;
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

      private:
        TurnControl& control;
    };

    template <class Ask>
    auto Asked(Ask&& ask) {
        if constexpr (std::is_void_v<decltype(ask())>) {
            Asked([&] {
                ask();
                return 0;
            });
        } else {
            std::optional<decltype(ask())> reply;
            bool stop = false;
            {
                const Busy busy(*this);
                reply.emplace(ask());
                stop = closed;
            }
            if (stop) throw Stopped{};
            return std::move(*reply);
        }
    }

    template <auto Method, class R>
    static ContainerBase* Entry(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<TurnControl*>(static_cast<Component*>(object));
        if (self->closed) return nullptr;
        const Busy busy(*self);
        try {
            return BusEntry<Method, R>(object, id, data);
        } catch (const Stopped&) {
            return nullptr;
        }
    }

    int depth = 0;
    bool closed = false;
};

}  // namespace rules
