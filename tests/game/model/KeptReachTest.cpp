// A fighting unit keeps its last reach, its last nearest open enemy and its volley's lines while nothing they
// depend on changed. After any sequence of moves, turns, routs and rallies, attacks designated or given up,
// order starts, withdrawals and towers raised, what was kept is what a fresh search finds: the reach with the
// same shock hexes and blocked hexes, the same enemy, the same missile targets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "game/control/payloads/PayloadEnums.h"
#include "tests/game/model/MovementFixture.h"

namespace {

using movement::Placement;

class KeptReach : public movement::Battlefield {
  protected:
    void SetUp() override {
        Battlefield::SetUp();
        Combat::CheckKeptReach = true;
    }
    void TearDown() override {
        Combat::CheckKeptReach = false;
        shapers.clear();
        Battlefield::TearDown();
    }

    // What the law changes in a unit besides its place and facing: its points, its withdrawal flag.
    struct Shaper {
        std::function<void(uint16_t)> points;
        std::function<void()> flipWithdrawal;
    };

    template <class T>
    void PlaceShaped(const Placement& placement) {
        movement::Open<T>& unit = Place<T>(placement);
        shapers.push_back({[&unit](uint16_t points) { unit.movementRemaining = points; },
                           [&unit] { unit.withdrawing = static_cast<int16_t>(1 - unit.withdrawing); }});
    }

    // A unit of a random class at a random free hex of the sampler (its terrain varies), of either side; a
    // two-hex unit faces east, its second hex to the south.
    void PlaceRandom(std::mt19937& random, int16_t number) {
        Placement placement;
        placement.number = number;
        placement.side = static_cast<int32_t>(random() % 2);
        constexpr DIRECTION kFacings[6] = {DIRECTION_NORTH_EAST, DIRECTION_EAST, DIRECTION_SOUTH_EAST,
                                           DIRECTION_SOUTH_WEST, DIRECTION_WEST, DIRECTION_NORTH_WEST};
        placement.facing = kFacings[random() % 6];
        const auto kind = static_cast<int32_t>(random() % 5);
        // Skirmishers, light cavalry and elephants shoot.
        placement.missile = MISSILE_BOW;
        placement.range = static_cast<uint16_t>(1 + random() % 5);
        placement.twoHex = kind == 4 ? 1 : 0;
        if (placement.twoHex) placement.facing = DIRECTION_EAST;
        for (int tries = 0; tries < 50; ++tries) {
            placement.hex = static_cast<int16_t>((random() % 12) * 100 + random() % 9);
            if (!map.IsInsideMap(placement.hex) || map.IsHexOccupied(placement.hex)) continue;
            const int16_t second = map.GetNeighbourHex(placement.hex, DIRECTION_SOUTH);
            if (placement.twoHex && (second == -1 || !map.IsInsideMap(second) || map.IsHexOccupied(second)))
                continue;
            switch (kind) {
                case 0:
                    PlaceShaped<HeavyInfantry>(placement);
                    break;
                case 1:
                    PlaceShaped<Skirmisher>(placement);
                    break;
                case 2:
                    PlaceShaped<LightCav>(placement);
                    break;
                case 3:
                    PlaceShaped<Elephant>(placement);
                    break;
                default:
                    PlaceShaped<Phalanx>(placement);
                    break;
            }
            return;
        }
    }

    std::vector<Shaper> shapers;  // by the units' order

    Combat& UnitAt(std::size_t index) { return static_cast<Combat&>(*units[index]); }

    // Moves the unit one step to a free neighbour (both hexes free for a two-hex unit) as the map hears a
    // move; false when there is none.
    bool StepAside(Combat& unit, std::mt19937& random) {
        const int16_t from = unit.GetHex();
        const int16_t side = landscape::kHexsides[random() % 6];
        const int16_t to = map.GetNeighbourHex(from, side);
        if (to == -1 || !map.IsInsideMap(to)) return false;
        const auto free = [&](int16_t at) {
            for (const VXUnit* there : map.GetUnitsInHex(at))
                if (there != &unit) return false;
            return at != -1;
        };
        if (!free(to) || (unit.IsTwoHex() && !free(unit.RightNeighbour(to)))) return false;
        List<short> path;
        path.Append(from);
        path.Append(to);
        map.OnUnitMovement(LogicalCommandInfo(static_cast<uint16_t>(unit.GetUnitNumber()),
                                              new Container<List<short>>(path), to, LOGICAL_OBJECT_MOVED,
                                              BusMessage(0), nullptr));
        return true;
    }
};

TEST_F(KeptReach, WhatWasKeptEqualsAFreshSearchAfterAnyChanges) {
    int64_t checks = 0;
    int64_t faults = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        Combat::KeptReachChecks = 0;
        Combat::KeptReachFaults = 0;
        std::mt19937 random(seed);
        for (int16_t number = 1; number <= 8; ++number) PlaceRandom(random, number);
        for (int step = 0; step < 60; ++step) {
            const std::size_t chosen = random() % units.size();
            Combat& unit = UnitAt(chosen);
            switch (random() % 8) {
                case 0:
                    static_cast<void>(
                        unit.ChangeFacing(random() % 2 ? TURN_CLOCKWISE : TURN_COUNTER_CLOCKWISE, 1));
                    break;
                case 1:
                    static_cast<void>(StepAside(unit, random));
                    break;
                case 2: {
                    // An attack on the unit (as the defender), or every attack given up.
                    if (random() % 3 == 0) {
                        bus.pending.Clear();
                    } else {
                        CombatStruct attack;
                        attack.targetHex = unit.GetHex();
                        attack.defenders.Append(&unit);
                        bus.pending.Append(attack);
                    }
                    break;
                }
                case 3:
                    unit.MarkOrderStart();
                    break;
                case 4:
                    shapers[chosen].flipWithdrawal();
                    break;
                case 5:
                    // A rout where it stands, or a rally.
                    if (unit.IsRouting())
                        unit.RestoreCohesion(static_cast<int16_t>(unit.GetTroopQuality()));
                    else
                        unit.ApplyCohesionHits(static_cast<int16_t>(unit.GetTroopQuality()), 0);
                    break;
                case 6:
                    map.AddTower(static_cast<int16_t>((random() % 12) * 100 + random() % 9));
                    break;
                default:
                    shapers[chosen].points(static_cast<uint16_t>(random() % 7));
                    break;
            }
            // Every unit asks, with its remaining points or with two, looks for its nearest open enemy and, a
            // shooter, for its targets; what an unchanged one kept is compared.
            for (std::size_t index = 0; index < units.size(); ++index) {
                static_cast<void>(UnitAt(index).GetReachableHexes(DIRECTION_NONE, random() % 2 ? 0 : 2));
                static_cast<void>(UnitAt(index).FindNearestOpenEnemy());
                if (auto* shooter = dynamic_cast<MissileCapable*>(&UnitAt(index)))
                    static_cast<void>(shooter->GetMissileTargets());
            }
        }
        checks += Combat::KeptReachChecks;
        faults += Combat::KeptReachFaults;
        bus.pending.Clear();
        TearDown();
        SetUp();
    }
    EXPECT_GT(checks, 1000) << "few searches were answered from what was kept";
    EXPECT_EQ(faults, 0) << "of " << checks << " searches answered from what was kept";
}

}  // namespace
