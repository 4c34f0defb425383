// Group: the units under one leader. It holds pointers only: the logical battle owns units and groups.
// Reading a group from the scenario comes with the scenario reader.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "game/control/payloads/PayloadForward.h"

class Group {
  public:
    Group() = default;
    Group(int16_t id, const std::string& name) : id(id), name(name) {}

    int16_t GetId() const { return id; }
    const std::string& GetName() const { return name; }
    // The members without the leader, in the order added.
    const List<VXUnit*>& GetUnits() const { return units; }
    Leader* GetLeader() const { return leader; }
    void SetLeader(Leader* newLeader) { leader = newLeader; }

    // Appends the unit unless it is a member already (the same object).
    void AddUnit(VXUnit* unit);
    void RemoveUnit(VXUnit* unit);
    // 1 for a member, or for a unit with the leader's unit number.
    int16_t Contains(const VXUnit* unit) const;
    // 1 when a member or the leader has that number.
    int16_t ContainsUnitNumber(int16_t unitNumber) const;
    // The member with that number, or null.
    VXUnit* FindUnitByNumber(int16_t unitNumber) const;

    // Equal ids.
    bool operator==(const Group& other) const { return id == other.id; }

  private:
    int16_t id = -1;
    std::string name;
    List<VXUnit*> units;       // not owned
    Leader* leader = nullptr;  // not owned
};
