// Payload records of the battle being set up, of who commands which leader, and of the presentation, with
// the stream forms of the two that cross to other machines. The others hold pointers or only serve this
// machine and have no stream form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PlyrInfo.h"
#include "framework/bus/SuperString.h"
#include "framework/bus/Utils.h"
#include "framework/landscape/Direction.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/control/payloads/PayloadForward.h"

// Payload of "LoadScenario" and "ScenarioChange": the battle to play. Field by field: identity, scenario
// (2), title, file, campaign (10 bytes and the texts).
struct ScenarioInfoStruct {
    ScenarioInfoStruct() = default;
    ScenarioInfoStruct(const std::string& identity, SCENARIO scenario, const std::string& title,
                       const std::string& file, int16_t campaign)
        : identity(identity), scenario(scenario), title(title), file(file), campaign(campaign) {}
    friend bool operator==(const ScenarioInfoStruct&, const ScenarioInfoStruct&) = default;

    // Empty for a local battle; in network play the scenario file's identifier as text, which every other
    // machine compares with its own copy.
    std::string identity;
    SCENARIO scenario = SCENARIO_NONE;
    std::string title;
    std::string file;  // a name in the scenario folder
    int16_t campaign = 0;

    static void Fields(auto& f, auto& r) { f(r.identity, r.scenario, r.title, r.file, r.campaign); }
};
VX_TYPE_NAME(ScenarioInfoStruct);
template <>
struct StreamForm<ScenarioInfoStruct> : FieldsStreamForm<ScenarioInfoStruct> {};

// Payload of "ReinitializeLeader": a leader handed to a player. Field by field: player, leader.
struct LeaderInfo {
    LeaderInfo() = default;
    LeaderInfo(const std::string& player, const std::string& leader) : player(player), leader(leader) {}
    friend bool operator==(const LeaderInfo&, const LeaderInfo&) = default;

    std::string player;
    std::string leader;

    static void Fields(auto& f, auto& r) { f(r.player, r.leader); }
};
VX_TYPE_NAME(LeaderInfo);
template <>
struct StreamForm<LeaderInfo> : FieldsStreamForm<LeaderInfo> {};

// Payload of "ScenarioLoaded" and "InitializeUnits": the two sides and their leaders' names. Never leaves
// this machine.
struct TeamInfoStruct {
    TeamInfoStruct() = default;
    TeamInfoStruct(NATION firstNation, const std::string& firstName, const List<std::string>& firstLeaders,
                   NATION secondNation, const std::string& secondName, const List<std::string>& secondLeaders)
        : firstNation(firstNation),
          secondNation(secondNation),
          firstName(firstName),
          secondName(secondName),
          firstLeaders(firstLeaders),
          secondLeaders(secondLeaders) {}
    friend bool operator==(const TeamInfoStruct&, const TeamInfoStruct&) = default;

    NATION firstNation = NATION_NONE;  // the home side
    NATION secondNation = NATION_NONE;
    std::string firstName;
    std::string secondName;
    List<std::string> firstLeaders;
    List<std::string> secondLeaders;
};
VX_TYPE_NAME(TeamInfoStruct);

// Data of the figure-creating command: which figure prototype to copy, its facing and its colours. Never
// leaves this machine.
struct LOCreateInfo {
    LOCreateInfo() = default;
    LOCreateInfo(int16_t unitTypeIndex, DIRECTION facing, NATION side)
        : unitTypeIndex(unitTypeIndex), facing(facing), side(side) {}
    friend bool operator==(const LOCreateInfo&, const LOCreateInfo&) = default;

    int16_t unitTypeIndex = 0;
    DIRECTION facing = DIRECTION_NONE;
    NATION side = NATION_NONE;
};
VX_TYPE_NAME(LOCreateInfo);

// Payload of "VXPointFlyby" and "VXPointSelected": a point of the battlefield drawing and its value. Never
// leaves this machine.
struct PointInfo {
    PointInfo() = default;
    PointInfo(const Point& point, int16_t value) : point(point), value(value) {}
    friend bool operator==(const PointInfo&, const PointInfo&) = default;

    Point point;
    int16_t value = 1;
};
VX_TYPE_NAME(PointInfo);

// Payload of "RaiseFlags": every unit of flagUnits gets a flag, a grey one when it is in grayUnits too.
// Never leaves this machine.
struct RaiseFlagsStruct {
    RaiseFlagsStruct() = default;
    RaiseFlagsStruct(const List<unsigned short>& grayUnits, const List<unsigned short>& flagUnits,
                     int16_t value)
        : grayUnits(grayUnits), flagUnits(flagUnits), value(value) {}
    friend bool operator==(const RaiseFlagsStruct&, const RaiseFlagsStruct&) = default;

    List<unsigned short> grayUnits;  // unit numbers
    List<unsigned short> flagUnits;
    int16_t value = -1;  // the low 16 bits of the leader's nation, or -1
};
VX_TYPE_NAME(RaiseFlagsStruct);

// One entry of the game control's leader table and payload of "CreateLeader". Holds a pointer, so it has
// no stream form: it never leaves this machine.
struct LeaderUnitInfo {
    LeaderUnitInfo() = default;
    LeaderUnitInfo(const std::string& leaderName, const std::string& playerName, int16_t weight, NATION side,
                   int16_t momentumFlag, Leader* leader)
        : leaderName(leaderName),
          playerName(playerName),
          weight(weight),
          side(side),
          momentumFlag(momentumFlag),
          leader(leader) {}
    // The same entry: the same leader name.
    friend bool operator==(const LeaderUnitInfo& a, const LeaderUnitInfo& b) {
        return a.leaderName == b.leaderName;
    }

    std::string leaderName;
    std::string playerName;  // empty for the local player's leader or when the owner has left
    int16_t weight = 0;      // the leader's initiative
    NATION side = NATION_NONE;
    int16_t momentumFlag = 0;
    Leader* leader = nullptr;  // not owned; null for the entry of the free units
};
VX_TYPE_NAME(LeaderUnitInfo);

// Payload of "LegalUnits": the units of `side` in these hexes become legal to order. Never leaves this
// machine. Every unit looks its own hexes up in it, so the hexes are kept sorted.
struct PossibleMoveData {
    PossibleMoveData() = default;
    PossibleMoveData(int32_t side, const List<short>& area) : side(side) {
        hexes.reserve(static_cast<std::size_t>(area.Count()));
        for (short hex : area) hexes.push_back(hex);
        std::sort(hexes.begin(), hexes.end());
    }
    bool Contains(int16_t hex) const { return std::binary_search(hexes.begin(), hexes.end(), hex); }
    friend bool operator==(const PossibleMoveData&, const PossibleMoveData&) = default;

    int32_t side = -1;
    std::vector<int16_t> hexes;  // sorted
};
VX_TYPE_NAME(PossibleMoveData);
