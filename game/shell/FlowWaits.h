// FlowWaits: the answers a flow of the shell waits for. Each wait subscribes one handler for one answer; it
// ends when that answer comes (the handler takes it first) or when the flow ends in any other way (refused,
// closed, left, ended), where the flow ends every wait at once. So no handler of a flow that is over stays
// subscribed to set up the next flow a second time.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/bus/Component.h"

class FlowWaits {
  public:
    explicit FlowWaits(Component& owner) : owner(owner) {}
    FlowWaits(const FlowWaits&) = delete;
    FlowWaits& operator=(const FlowWaits&) = delete;

    // Subscribes the owner's handler `Method` for one answer of `message`; a wait already made stays the one.
    template <auto Method, class P, class R>
    void Await(const Message<P, R>& message, bus::SourceSite where = bus::SourceSite::Here()) {
        if (Find(message.Id(), &BusEntry<Method, R>) != waits.size()) return;
        owner.Subscribe<Method>(message, where);
        waits.push_back(Wait{message.Id(), &BusEntry<Method, R>});
    }
    // The answer came: its wait ends. False when none was awaited, an answer the flow must not act on.
    template <auto Method, class P, class R>
    bool Take(const Message<P, R>& message) {
        const size_t at = Find(message.Id(), &BusEntry<Method, R>);
        if (at == waits.size()) return false;
        owner.Unsubscribe<Method>(message);
        waits.erase(waits.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    // The flow ended without the answers: every wait ends.
    void EndAll() {
        for (const Wait& wait : waits) owner.Unsubscribe(wait.id, wait.handler);
        waits.clear();
    }
    size_t Count() const { return waits.size(); }

  private:
    struct Wait {
        int32_t id = 0;
        BusHandler handler = nullptr;
    };
    size_t Find(int32_t id, BusHandler handler) const {
        size_t at = 0;
        while (at < waits.size() && (waits[at].id != id || waits[at].handler != handler)) ++at;
        return at;
    }

    Component& owner;
    std::vector<Wait> waits;
};
