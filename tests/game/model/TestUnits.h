// Test doubles of what the hex map uses of units, leaders, the figures and the status bar: stub fighting
// and missile units, a leader with settable answers, a recorder of figure commands and an application that
// records status texts. The logical battle bus's double is in BattleDouble.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/model/Combat.h"
#include "game/model/Facing.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "game/model/MissileCapable.h"
#include "game/model/ModelMessages.h"
#include "game/model/VXLogicalLandscape.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/model/UnitRecords.h"

namespace doubles {

// What a stub unit is made of: a sketch with smaller defaults (TQ 5, size 2, 4 points), and the stub's
// own fields. `zone` fills ZoneHexes as it is; with `frontZone` the unit computes its zone itself, as the
// two hexes ahead of it, each time it recomputes its zones.
struct UnitOptions : fixtures::UnitSketch {
    UnitOptions() {
        tq = 5;
        size = 2;
        allowance = 4;
    }

    COMBATTYPE type = COMBAT_HEAVY_INFANTRY;
    uint16_t hits = 0;
    VXLogicalLandscape* landscape = nullptr;
    std::vector<short> zone;
    bool frontZone = false;
};

// Scipio, unit 1 of side 1: the leader of the battles the orders are given in.
inline UnitOptions LeaderOptions() {
    UnitOptions options;
    options.number = 1;
    options.side = 1;
    options.name = "Scipio";
    return options;
}

// What "UnitSelected" and "UnitLifted" brought to a unit.
struct SelectionLog {
    std::vector<short> selected;
    std::vector<short> lifted;
};

// The two hexsides ahead of a unit with this facing (none for a value that is not a unit facing).
inline List<DIRECTION> FrontDirections(DIRECTION facing) {
    List<DIRECTION> directions;
    DIRECTION pair[2];
    if (model::FrontDirections(facing, pair)) {
        directions.Append(pair[0]);
        directions.Append(pair[1]);
    }
    return directions;
}

class StubCombat : public Combat {
  public:
    explicit StubCombat(const UnitOptions& options)
        : StubCombat(fixtures::MakeRecord<CombatUnitData>(options, options.landscape), options) {}

    VXUnit* Create(const UnitData&) override { return nullptr; }
    int16_t GetTypeFlag() const override { return 0; }
    void RegisterHandlers() override {
        Subscribe<&StubCombat::RecordSelected>(msg::UnitSelected);
        Subscribe<&StubCombat::RecordLifted>(msg::UnitLifted);
    }
    void RecomputeZones() override {
        ++recomputeCount;
        if (!frontZone || !landscape || hex == -1) return;
        FrontHexes.Clear();
        landscape->FloodFill(FrontHexes, FrontDirections(facing), hex, 1, 1, UnitStepCost);
        FrontHexes.RemoveAll(hex);
        if (GetSecondHex() != -1) FrontHexes.RemoveAll(GetSecondHex());
        ZoneHexes = FrontHexes;
    }

    void SetSelected(int16_t value) { selected = value; }
    void SetRouting(int16_t value) { Routing = value; }
    void SetRemovedFromPlay(int16_t value) { removedFromPlay = value; }
    void SetZone(const std::vector<short>& hexes) {
        ZoneHexes.Clear();
        for (short zoneHex : hexes) ZoneHexes.Append(zoneHex);
    }

    int recomputeCount = 0;
    SelectionLog log;

  protected:
    template <class Record>
    StubCombat(const Record& record, const UnitOptions& options)
        : Combat(record, options.name), frontZone(options.frontZone) {
        CombatType = options.type;
        CohesionHits = options.hits;
        SetZone(options.zone);
    }

  private:
    ContainerBase* RecordSelected(const short& at) {
        log.selected.push_back(at);
        return nullptr;
    }
    ContainerBase* RecordLifted(const short& at) {
        log.lifted.push_back(at);
        return nullptr;
    }

    bool frontZone;
};

class StubMissileUnit : public MissileCapable {
  public:
    StubMissileUnit(const UnitOptions& options, MISSILETYPE missileType, uint16_t range, uint16_t supply)
        : MissileCapable(MissileRecord(options, missileType, range, supply), options.name) {
        CombatType = options.type;
        CohesionHits = options.hits;
    }

    VXUnit* Create(const UnitData&) override { return nullptr; }
    void RegisterHandlers() override {}
    void RecomputeZones() override {}

    void SetMissileSupply(uint16_t supply) { MissileSupply = supply; }

  private:
    static MissileCapableUnitData MissileRecord(const UnitOptions& options, MISSILETYPE missileType,
                                                uint16_t range, uint16_t supply) {
        MissileCapableUnitData record =
            fixtures::MakeRecord<MissileCapableUnitData>(options, options.landscape);
        record.missileType = missileType;
        record.missileRange = range;
        record.missileSupply = supply;
        return record;
    }
};

// A leader whose answers the test sets.
class FakeLeader : public Leader {
  public:
    explicit FakeLeader(const UnitOptions& options)
        : Leader(fixtures::MakeRecord<VXUnitData>(options, options.landscape), options.name) {}

    VXUnit* Create(const UnitData&) override { return nullptr; }
    void RegisterHandlers() override {
        Subscribe<&FakeLeader::RecordSelected>(msg::UnitSelected);
        Subscribe<&FakeLeader::RecordLifted>(msg::UnitLifted);
    }
    int16_t IsActive() const override { return active; }
    int16_t GetInitiative() const override { return initiative; }
    int16_t GetCommandRange() const override { return commandRange; }
    int16_t GetOrdersLeft() const override { return ordersLeft; }
    int16_t IsGroupMoveInProgress() const override { return groupMoveInProgress; }
    int16_t IsFullGroupMove() const override { return fullGroupMove; }
    int16_t CommandsNoUnits() const override { return commandsNoUnits; }
    int16_t IsGroupMoving() const override { return groupMoving; }
    void SetOrdersLeft(int16_t orders) override {
        restoredOrders.push_back(orders);
        ordersLeft = orders;
    }
    void SetLastOrderedUnit(int16_t number) override { lastOrderedUnit = number; }
    int16_t IsHumanCommanded() const override { return humanCommanded; }
    int16_t IsComputerControlled() const override { return computerControlled; }
    void SetComputerControlled() override {
        computerControlled = 1;
        humanCommanded = 0;
    }
    void SubscribeActivation() override { ++activationSubscriptions; }
    void SubscribeComputerActivation() override { ++computerActivationSubscriptions; }
    void UnsubscribeComputerActivation() override { --computerActivationSubscriptions; }
    void BeginComputerOrdersPhase() override { ++computerOrdersPhases; }
    int16_t GetSuperiorId() const override { return superiorId; }
    void SetSuperior(Leader* leader) override { superior = leader; }
    Leader* GetSuperior() const override { return superior; }
    int16_t IsElite() const override { return elite; }
    int16_t IsFinished() const override { return finished; }
    void SetFinished(int16_t value) override { finished = value; }
    StepCostFunction GetPathCostFunction() const override { return UnitStepCost; }
    List<short> GetReachableHexes(DIRECTION, uint16_t) override { return {}; }
    int16_t HasEnemyInZone() override { return 0; }
    void Rally() override {}
    void Rout() override {}
    int16_t Withdraw(int16_t, int16_t) override { return 0; }
    int16_t GetRoutPoints() const override { return 0; }
    // The unit's own saved state, without a leader's.
    void WriteState(SuperString& stream) override { VXUnit::WriteState(stream); }
    void ReadState(SuperString& stream) override { VXUnit::ReadState(stream); }
    int16_t CheckState(SuperString& stream) const override { return VXUnit::CheckState(stream); }

    void SetSelected(int16_t value) { selected = value; }
    void SetSide(int32_t value) { side = value; }

    int16_t active = 0;
    int16_t initiative = 3;
    int16_t commandRange = 4;
    int16_t ordersLeft = 3;
    int16_t groupMoveInProgress = 0;
    int16_t fullGroupMove = 1;
    int16_t commandsNoUnits = 0;
    int16_t groupMoving = 0;
    int16_t humanCommanded = 1;
    int16_t computerControlled = 0;
    int16_t lastOrderedUnit = 0x7FFF;
    int16_t activationSubscriptions = 0;
    int16_t computerActivationSubscriptions = 0;
    int16_t computerOrdersPhases = 0;
    int16_t superiorId = -1;
    Leader* superior = nullptr;
    int16_t elite = 0;
    int16_t finished = 0;
    std::vector<int16_t> restoredOrders;  // every SetOrdersLeft, in order
    SelectionLog log;

  private:
    ContainerBase* RecordSelected(const short& at) {
        log.selected.push_back(at);
        return nullptr;
    }
    ContainerBase* RecordLifted(const short& at) {
        log.lifted.push_back(at);
        return nullptr;
    }
};

// A unit's figure, reduced to the commands it receives with LOGICAL_COMMAND.
class FigureRecorder : public Component {
  public:
    FigureRecorder() : Component("figure recorder") {}

    void RegisterHandlers() override { Subscribe<&FigureRecorder::OnCommand>(msg::LogicalCommand); }

    // The command's registered name ("UnitRemoved", ...), or "" for an unnamed id.
    static std::string CommandName(const LogicalCommandInfo& info) {
        return MessageNameOf(info.command.Id());
    }
    // The path a move command carries; empty when its data is not a path.
    static std::vector<short> PathOf(const LogicalCommandInfo& info) {
        List<short> path;
        ExtractPayload(info.data.get(), path);
        return fixtures::Values(path);
    }

    // The figure has walked: posts the follow-up of every command recorded so far and not yet finished
    // (those without a follow-up are skipped), with a copy of its extra payload, in recording order. The
    // figure answers outside the delivery of its command, as the real one does.
    void Finish() {
        const int end = static_cast<int>(commands.size());
        for (; finished < end; ++finished) {
            const LogicalCommandInfo command = commands[static_cast<size_t>(finished)];
            if (command.followUp.Id() == 0) continue;
            if (command.extra)
                Post(command.followUp.Id(), *command.extra);
            else
                PostEmpty(command.followUp.Id());
        }
    }

    std::vector<LogicalCommandInfo> commands;
    int finished = 0;  // commands before this index are finished

  private:
    ContainerBase* OnCommand(const LogicalCommandInfo& info) {
        commands.push_back(info);
        return nullptr;
    }
};

// The application with the status bar's panes recorded, pane number -> last text.
class RecordingApp : public fixtures::TestApp {
  public:
    void SetStatusText(const std::string& text, uint16_t pane) override {
        panes[pane] = text;
        ++statusTextCount;
    }

    std::map<uint16_t, std::string> panes;
    int statusTextCount = 0;
};

// A test platform with the installation values, the game's string table and a RecordingApp, as a new
// run of the program has them.
class RecordingAppFixture {
  public:
    RecordingAppFixture() = default;
    RecordingAppFixture(const RecordingAppFixture&) = delete;
    RecordingAppFixture& operator=(const RecordingAppFixture&) = delete;

    platform::TestPlatform platform;

  private:
    // Ready before the application is built, and undone after it is gone.
    struct Values {
        Values() {
            ClearMessageRegistry();
            fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", "/nonexistent/data");
            fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
            AppInstance = GameResources;
        }
        ~Values() { AppInstance = nullptr; }
    } values;

  public:
    RecordingApp app;
};

// Loads `file` into `map` through a temporary map file; answers LoadMap's result.
inline int16_t LoadInto(VXLogicalLandscape& map, const fixtures::MapFile& file, const std::string& name) {
    fixtures::ScopedMapFile scoped(file, name);
    return map.LoadMap(scoped.Path());
}

// The unit numbers listed in a hex, in arrival order.
inline std::vector<int16_t> NumbersIn(const VXLogicalLandscape& map, int16_t hex) {
    std::vector<int16_t> numbers;
    for (const VXUnit* unit : map.GetUnitsInHex(hex)) numbers.push_back(unit->GetUnitNumber());
    return numbers;
}

}  // namespace doubles
