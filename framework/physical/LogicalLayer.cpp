// The logical layer's prototype table and its three subscriptions.
#include "framework/physical/LogicalLayer.h"

#include <memory>

#include "framework/bus/Utils.h"

LogicalLayer::LogicalLayer(const std::string& name) : AsynchronousBus(name) {}

LogicalLayer::~LogicalLayer() {
    for (int16_t i = 0; i < prototypeCount; ++i) {
        delete prototypes.At(i);
        prototypes.At(i) = nullptr;
    }
}

void LogicalLayer::RegisterHandlers() {
    Bus::RegisterHandlers();
    Subscribe(LOAD_SCENARIO, &BusEntry<&LogicalLayer::LoadScenarioEntry>);
    Subscribe(REGION_SELECTED, &BusEntry<&LogicalLayer::RegionSelectedEntry>);
    Subscribe(REGION_FLYBY, &BusEntry<&LogicalLayer::RegionFlybyEntry>);
}

void LogicalLayer::SetPrototype(int16_t index, Unit* unit) {
    // Held until stored, so that a refused index (whose report may end in an Assertion) frees the unit.
    std::unique_ptr<Unit> owned(unit);
    if (index < 0) {
        Assert(0, "Prototype index out of range", SourceName(__FILE__), __LINE__);
        return;
    }
    Unit*& entry = prototypes.At(index);
    if (index >= prototypes.Size()) return;  // the table could not grow that far; it has reported it
    // The layer owns its prototypes: one that is replaced would otherwise be lost.
    if (entry != unit) delete entry;
    entry = owned.release();
    if (index >= prototypeCount) prototypeCount = static_cast<int16_t>(index + 1);
}

Unit* LogicalLayer::GetPrototype(int16_t index) const {
    if (index < 0 || index >= prototypeCount) return nullptr;
    return prototypes.AtConst(index);
}

ContainerBase* LogicalLayer::LoadScenarioEntry(const std::string& name) {
    LoadScenario(name);
    return nullptr;
}

ContainerBase* LogicalLayer::RegionSelectedEntry(const short& hex) {
    OnRegionSelected(hex);
    return nullptr;
}

ContainerBase* LogicalLayer::RegionFlybyEntry(const short& hex) {
    OnRegionFlyby(hex);
    return nullptr;
}
