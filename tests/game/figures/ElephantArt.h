// What the elephant tests stand on: the elephants' art ("Tusker": walking, combat, rearing strikes,
// trampling and javelin throws by direction, standing and death frames), the art of the other figures, and
// figure groups that note when a rampage acts on them.
#pragma once

#include <string>
#include <vector>

#include "game/figures/PElephant.h"
#include "game/figures/PInfantry.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "tests/game/figures/CasualtyArt.h"

namespace fixtures {

inline GroupCounts TuskerCounts() {
    GroupCounts counts;
    AddDirections(counts, "", 3);
    AddDirections(counts, "C", 5);
    AddDirections(counts, "R", 5);
    AddDirections(counts, "T", 3);
    AddDirections(counts, "M", 4);
    for (const auto& [name, frames] : GroupCounts{{"Standing", 8}, {"StandingR", 8}, {"General", 2}})
        counts.emplace_back(name, frames);
    return counts;
}

class ElephantFixture : public CasualtyFixture {
  public:
    ElephantFixture() : CasualtyFixture({{"Tusker", TuskerCounts()}}) {}
};

// What a rampage did to the groups that note it, one line each: "<name> hit <value>" or
// "<name> about <count>", with the tick it came in when the test counts ticks.
struct RampageLog {
    std::vector<std::string> lines;
    int tick = -1;
    void Note(const std::string& line) {
        lines.push_back(tick >= 0 ? line + " @" + std::to_string(tick) : line);
    }
};

// A figure group that notes its trampling hits and about-faces, then plays them as its base does.
template <class Base>
class Noting : public Base {
  public:
    using Base::Base;
    void QueueCohesionHit(int16_t addedLoss) override {
        if (Noted()) log->Note(name + " hit " + std::to_string(addedLoss));
        Base::QueueCohesionHit(addedLoss);
    }
    void AboutFace(int16_t n) override {
        if (Noted()) log->Note(name + " about " + std::to_string(n));
        Base::AboutFace(n);
    }
    VXPhysicalObject* CloneFigure(int16_t newRegion, uint32_t newFacing) override;

    std::string name;
    RampageLog* log = nullptr;

  private:
    // Only the primary layer's groups note what happens to them.
    bool Noted() const {
        return log != nullptr && (this->Layer() == nullptr || this->Layer()->LayerNumber() == 0);
    }
};

using NotingFoot = Noting<PInfantry>;
using NotingElephant = Noting<PElephant>;

template <>
inline VXPhysicalObject* Noting<PInfantry>::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    auto* clone = new Noting<PInfantry>(this->ImageSet()->Name(), 1, 3, newRegion, newFacing);
    clone->name = name;
    clone->log = log;
    return clone;
}

template <>
inline VXPhysicalObject* Noting<PElephant>::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    auto* clone = new Noting<PElephant>(this->ImageSet()->Name(), this->MissileKind(), newRegion, newFacing);
    clone->name = name;
    clone->log = log;
    return clone;
}

}  // namespace fixtures
