// Fuzz target: a unit's state from a saved game, read into a unit standing on a small open battlefield.
// The first byte picks the unit class (fighting, missile, two-hex chariot, elephant, leader); the rest is the
// state.
#include <cstddef>
#include <cstdint>

#include "framework/bus/Stream.h"
#include "game/model/UnitTypes.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

// Built afresh for every input, so that no input leaves anything behind for the next.
struct Battle {
    Battle() {
        fuzz::Require(doubles::LoadInto(map, fixtures::OpenGround(12, 12), "fuzz_state") == 1,
                      "the battlefield loads");
        map.AttachToBus(&bus);
    }
    ~Battle() { map.DetachFromBus(); }

    fixtures::TestBattleBus bus;
    VXLogicalLandscape map;
};

// Whatever was read, the map lists the unit in its own hexes and nowhere else; a unit out of play is listed
// nowhere, though it remembers its last hex.
void CheckPlacement(Battle& battle, const VXUnit& unit, const SuperString& stream) {
    const int16_t at = unit.GetHex();
    const int16_t second = unit.GetSecondHex();
    if (!stream.Failed()) {
        fuzz::Require(at == -1 || battle.map.IsInsideMap(at), "an accepted state stands the unit on the map");
        fuzz::Require(second == -1 || (at != -1 && second != at &&
                                       battle.map.GetRegionOfHex(at)->IsNeighbourOrSelf(second)),
                      "a second hex is a neighbour of the unit's hex");
    }
    const bool inPlay = !unit.IsRemovedFromPlay();
    for (int16_t index = 0; index < battle.map.GetRegionCount(); ++index) {
        const int16_t each = battle.map.GetRegionAt(index)->hex;
        bool listed = false;
        for (const VXUnit* occupant : battle.map.GetUnitsInHex(each)) listed = listed || occupant == &unit;
        fuzz::Require(listed == (inPlay && (each == at || each == second)),
                      "the map lists a unit exactly where it stands");
    }
}

fixtures::UnitSketch SketchAt(int16_t hex, int16_t twoHex = 0) {
    fixtures::UnitSketch sketch;
    sketch.number = 3;
    sketch.side = 1;
    sketch.hex = hex;
    sketch.twoHex = twoHex;
    return sketch;
}

template <class T>
void ReadInto(Battle& battle, SuperString& stream, int16_t hex, int16_t twoHex = 0) {
    fixtures::UnitOnMap<T> unit(battle.bus, battle.map, SketchAt(hex, twoHex));
    ReadUnitState(stream, *unit);
    CheckPlacement(battle, *unit, stream);
}

// A leader, whose own part (counters, wounds, fallen predecessors) comes before the unit's.
void ReadIntoLeader(Battle& battle, SuperString& stream, int16_t hex) {
    LeaderUnitData record = fixtures::MakeRecord<LeaderUnitData>(SketchAt(hex), &battle.map);
    record.initiative = 4;
    record.commandRange = 5;
    Leader leader(record, record.name);
    leader.AttachToBus(&battle.bus);
    battle.map.AddUnitToHex(&leader, hex);
    ReadUnitState(stream, leader);
    CheckPlacement(battle, leader, stream);
    if (stream.Failed()) {
        fuzz::Require(leader.GetInitiative() == 4 && leader.GetPredecessors() == nullptr,
                      "a refused leader's state changes nothing");
    }
    if (leader.IsOnMap()) battle.map.RemoveUnitFromHex(&leader, leader.GetHex());
    leader.DetachFromBus();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fixtures::ResetUnitStatics();
    const fuzz::NoFailureReports guard("a damaged state raises no failure report");
    Battle battle;
    SuperString stream;
    fuzz::Fill(stream, data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            ReadInto<HeavyInfantry>(battle, stream, 505);
            break;
        case 1:
            ReadInto<MediumInfantry>(battle, stream, 505);
            break;
        case 2:
            ReadInto<Chariot>(battle, stream, 505, 1);
            break;
        case 3:
            ReadInto<Elephant>(battle, stream, 505);
            break;
        default:
            ReadIntoLeader(battle, stream, 505);
            break;
    }
    return 0;
}
