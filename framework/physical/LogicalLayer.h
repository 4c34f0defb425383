// LogicalLayer: the asynchronous bus that carries a battle's rules and owns one prototype unit per unit type.
// The game's layer loads scenarios and answers hex clicks and hovers.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Arrays.h"
#include "framework/bus/AsynchronousBus.h"
#include "framework/physical/Unit.h"

class LogicalLayer : public AsynchronousBus {
  public:
    explicit LogicalLayer(const std::string& name = "Unnamed Logical Layer Component");
    // Deletes every prototype, then the bus goes.
    ~LogicalLayer() override;

    // The bus's relays, then LOAD_SCENARIO (a string), REGION_SELECTED and REGION_FLYBY (a 16-bit hex) to
    // the three operations below; none of them answers.
    void RegisterHandlers() override;

    virtual void LoadScenario(const std::string& name) = 0;
    virtual void OnRegionSelected(int16_t hex) = 0;
    virtual void OnRegionFlyby(int16_t hex) = 0;

    // Stores `unit`, which the layer then owns, as the prototype of type `index`; a prototype already
    // there is deleted. prototypeCount grows to index + 1 when needed. An index the table cannot hold (a
    // negative one, or one past its growth limit) is reported as a failure and the unit is deleted.
    void SetPrototype(int16_t index, Unit* unit);
    // Null for an index with no prototype.
    Unit* GetPrototype(int16_t index) const;
    int16_t GetPrototypeCount() const { return prototypeCount; }

  protected:
    int16_t prototypeCount = 0;
    DynArray<Unit*> prototypes{10};

  private:
    ContainerBase* LoadScenarioEntry(const std::string& name);
    ContainerBase* RegionSelectedEntry(const short& hex);
    ContainerBase* RegionFlybyEntry(const short& hex);
};
