// A group of units under one leader, with the plan its side's computer player follows: twenty AI order slots
// and a default behaviour; and the identifier form of names that AI scripts need.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "editor/model/EditorFiles.h"
#include "editor/model/EditorTables.h"

class CLeader;

// One order slot: kind 0 no order, 1 defend, 2 move, 3 attack (BehaviourNames); a duration in turns; a
// target hex (with the map's start number) that only move orders use.
class CAIOrder {
  public:
    CAIOrder() = default;
    CAIOrder(const CAIOrder&) = default;
    CAIOrder& operator=(const CAIOrder&) = default;
    virtual ~CAIOrder() = default;

    // The text form in AI scripts: kind, duration and target as decimals, comma-separated, then "~".
    virtual std::ostream& Write(std::ostream& out) const;

    bool operator==(const CAIOrder& other) const {
        return kind == other.kind && duration == other.duration && targetHex == other.targetHex;
    }

    uint32_t kind = 0;
    uint16_t duration = 0;
    uint16_t targetHex = 0;
};

class CGroup {
  public:
    // Behaviours of the group bar.
    static constexpr int32_t kDefensive = 1;
    static constexpr int32_t kOffensive = 3;

    // Id -1, no name, no leader, twenty empty orders, offensive.
    CGroup() = default;
    CGroup(int16_t id, const std::string& name) : id(id), name(name) {}
    CGroup(const CGroup&) = default;
    CGroup& operator=(const CGroup&) = default;
    virtual ~CGroup() = default;

    // The group record: id, 16-bit name length, name, the twenty orders (kind 4, duration 2, target 2 bytes),
    // behaviour: 168 bytes and the name.
    void Write(editor::ByteWriter& out) const;
    // Reads a group record, the leader left as it is. False, with the group unchanged, when the record ends
    // early or its name length is negative.
    bool Read(editor::ByteReader& in);

    int16_t id = -1;
    // Also the group's identifier in AI scripts.
    std::string name;
    // Not owned: the document's unit list owns it.
    CLeader* leader = nullptr;
    std::array<CAIOrder, editor::kOrderSlotCount> orders{};
    int32_t behaviour = kOffensive;
};

// `text` with every character other than A to Z and a to z replaced by "_", its length unchanged.
std::string MakeIdentifier(const std::string& text);
