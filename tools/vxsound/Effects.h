// Every effect and ambient wave the game plays, made by the synthesiser from its recipe: one-shots (shots,
// hits, voices, calls) that start and end at rest, and loops (marching, combat, water, wind) whose end runs
// into their start.
#pragma once

#include <string>
#include <vector>

#include "tools/vxsound/Synth.h"

namespace vxsound {

struct EffectInfo {
    std::string name;  // the wave file's name
    bool loop;         // played repeating, back to back
};

// Every effect, in a fixed order.
const std::vector<EffectInfo>& Effects();

// The samples of the named effect (kRate per second, mono); empty when there is no such effect.
Signal MakeEffect(const std::string& name);

}  // namespace vxsound
