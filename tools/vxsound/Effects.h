// Every effect and ambient wave the game plays, made by the synthesiser from its recipe: one-shots (shots,
// hits, voices, calls) that start and end at rest, and loops (marching, combat, water, wind) whose end runs
// into their start.
#pragma once

#include <string>
#include <vector>

#include "tools/vxsound/Synth.h"

namespace vxsound {

// The families effects are levelled in: every effect of a family is brought to its family's loudness.
enum class Family { Melee, Missiles, Marches, Horses, Elephants, Voices, Horns, Ambient };

const char* FamilyName(Family family);
// The family's loudness in LUFS, each effect measured on its own as the mixer plays it (Loudness.h).
double FamilyLoudness(Family family);

struct EffectInfo {
    std::string name;  // the wave file's name
    bool loop;         // played repeating, back to back
    Family family;
};

// Every effect, in a fixed order.
const std::vector<EffectInfo>& Effects();

// The samples of the named effect (kRate per second, mono); empty when there is no such effect. Every effect
// is rid of what lies over 9.2 kHz and a loop of what lies under about 30 Hz; then the effect is brought to
// its family's loudness, a loud peak that would come of it bent under full scale.
Signal MakeEffect(const std::string& name);

}  // namespace vxsound
