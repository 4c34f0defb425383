// A peer that closes the battle while it answers one of the battle's questions, as the close of a network
// game is delivered while a question relayed to the other machines awaits their answers; and the
// subscriptions a bus holds, to show what a close leaves behind.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "framework/bus/Application.h"
#include "framework/bus/Bus.h"
#include "framework/physical/PhysicalMessages.h"

namespace fixtures {

// The subscriptions on a bus, read through the table the bus keeps for its derived classes. Never made.
struct SubscriptionsOf : Bus {
    // Each receiver holding one.
    static std::set<const void*> Receivers(const Bus& bus) {
        std::set<const void*> receivers;
        for (const auto& [held, count] : Held(bus)) receivers.insert(held.first);
        return receivers;
    }
    // How many each receiver holds of each message.
    static std::map<std::pair<const void*, int32_t>, int> Held(const Bus& bus) {
        std::map<std::pair<const void*, int32_t>, int> held;
        for (const auto& [id, callbacks] : bus.*(&SubscriptionsOf::handlers))
            for (const Callback& callback : callbacks)
                if (callback.handler != nullptr) ++held[{callback.object, id}];
        return held;
    }
};

// Does `act` while it answers the question named, the first time it is asked, as a relay waiting on the
// peers handles whatever comes meanwhile.
class ActWhileAnswering : public Component {
  public:
    ActWhileAnswering(std::string question, std::function<void()> act)
        : Component("closing peer"), question(std::move(question)), act(std::move(act)) {}

    void RegisterHandlers() override { SubscribeNamed(question, &ActWhileAnswering::OnQuestion); }

    bool asked = false;

  private:
    static ContainerBase* OnQuestion(void* object, int32_t id, const ContainerBase*) {
        auto* self = static_cast<ActWhileAnswering*>(static_cast<Component*>(object));
        // The posts of the same name (the commentary's) are not questions.
        if (MessageKindOf(id) == POST_KIND || self->asked) return nullptr;
        self->asked = true;
        self->act();
        return nullptr;
    }

    std::string question;
    std::function<void()> act;
};

// Answers the question named as ActWhileAnswering does: meanwhile the close of the battle comes (posted
// here) and is delivered. `close`, when given, closes the battle as the game does; the battle's own bus
// needs none.
class CloseWhileAnswering : public ActWhileAnswering {
  public:
    explicit CloseWhileAnswering(std::string question, std::function<void()> close = {})
        : ActWhileAnswering(std::move(question),
                            [this] {
                                Post(msg::CloseGame);
                                GlobalApplication->RunAllTasks();
                            }),
          close(std::move(close)) {}

    void RegisterHandlers() override {
        ActWhileAnswering::RegisterHandlers();
        if (close) Subscribe<&CloseWhileAnswering::OnCloseGame>(msg::CloseGame);
    }

  private:
    void OnCloseGame() { close(); }

    std::function<void()> close;
};

}  // namespace fixtures
