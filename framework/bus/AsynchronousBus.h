// AsynchronousBus: a bus whose posts and queries become tasks on the application's task queue.
// Direct queries, subscriptions and relays are the Bus's.
#pragma once

#include <string>

#include "framework/bus/Bus.h"

class AsynchronousBus : public Bus {
  public:
    explicit AsynchronousBus(const std::string& name = "Unnamed AsynchronousBus");

    using Bus::Post;
    using Bus::PostToSlot;
    using Bus::PostToSlots;
    using Bus::Query;
    using Bus::VectorQuery;
    using Bus::VectorQuerySlots;

    void Post(Component* sender, int32_t id, const ContainerBase* data) override;
    ContainerBase* Query(Component* sender, int32_t id, const ContainerBase* data) override;
    void PostToSlot(Component* sender, int16_t slot, int32_t id, const ContainerBase* data) override;
    void PostToSlots(Component* sender, const List<short>& slots, int32_t id,
                     const ContainerBase* data) override;
    List<VectorBusResponse> VectorQuery(Component* sender, int16_t slot, int32_t id,
                                        const ContainerBase* data) override;
    List<VectorBusResponse> VectorQuerySlots(Component* sender, const List<short>& slots, int32_t id,
                                             const ContainerBase* data) override;
    // A post that works off the queued tasks outside a running queue counts as heard.
    bool WouldHear(int32_t id, Component* sender, BusHandler ReceiveAllCallback::*kind) override;

  private:
    // Appends the live handlers of `id` whose object is `only` to `out`.
    void CollectHandlers(List<Callback>& out, int32_t id, Component* only);
};
