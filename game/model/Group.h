// Group: the units under one leader, and its record in the scenario file. It holds pointers only: the
// logical battle owns units and groups.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/PayloadForward.h"

class Group {
  public:
    Group() = default;
    Group(int16_t id, const std::string& name) : id(id), name(name) {}

    // The editor's orders and behaviour after the name, which the game skips: the AI scripts carry them.
    static constexpr int32_t kFixedPartSize = 164;

    // Reads the scenario record: id, name length, name, then the fixed part. Answers 1 when the name is not
    // empty, else 0. A name length that is negative or runs past the data, or data that ends early, fails the
    // stream (the scenario is damaged); the group is then left as it was.
    int16_t Read(SuperString& stream);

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
