// What the effects' recipes share: the parts they build their sounds from, the continuous bed under a
// loop, and the recipe of each effect for the table of effects, each family's in a file of its own.
#pragma once

#include <functional>

#include "tools/vxsound/Effects.h"
#include "tools/vxsound/Synth.h"

namespace vxsound {

// Parts.
Signal Thump(float from, float to, float decay);
Signal Burst(Random& random, Filter::Kind kind, float frequency, float q, float attack, float decay);
Signal Clang(Random& random, float base, float decay);
Signal Clash(Random& r);
Signal Knock(Random& r);
Signal Bubble(Random& random, float frequency, float seconds);

// A voiced sound: a sawtooth whose pitch follows `pitch`(t), shaped by three vowel filters, with breath.
struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel kAh{750, 1200, 2600}, kEh{550, 1750, 2500}, kOh{500, 900, 2400}, kHorse{900, 1900, 3100},
    kTrunk{620, 1400, 2700};
Signal Voice(Random& random, float seconds, const std::function<float(float)>& pitch,
             const std::function<float(float)>& loudness, Vowel from, Vowel to, float breath, float drive);
Signal Voice(Random& random, float seconds, const std::function<float(float)>& pitch,
             const std::function<float(float)>& loudness, Vowel vowel, float breath, float drive);
std::function<float(float)> Swell(float seconds, float attack, float release);
Signal Scatter(Random& random, int count, float spread, const std::function<Signal(Random&)>& make);

// Loops.
Signal Bed(float seconds, const std::function<float(float)>& next);
// Movement, combat and wading loops are long enough that a unit's pace is heard to wander and its men to
// fall out of step and back into it, and a fight to change, before the loop comes round.
constexpr float kLoopSeconds = 8.0f;

// Parts of one family that another uses.
Signal Smash(Random& r, float length, int cracks, float metal);
Signal Hoof(Random& r, float weight);
Signal Yell(Random& r, float seconds, float f0, float near);
void Crowd(Random& r, Signal& loop, int men, float closeShare, float gain);

// The recipes: each makes the variant of its effect that the table asks for.
Signal BowShots(Random& r, int variant);
Signal ArrowHits(Random& r, int variant);
Signal JavelinHits(Random& r, int variant);
Signal Sling(Random& r, int);
Signal StoneHits(Random& r, int variant);
Signal StoneClick(Random& r, int);
Signal BoltShot(Random& r, int);
Signal BoltHits(Random& r, int variant);
Signal BoltSmash(Random& r, int);
Signal HorseVoice(Random& r, int variant);
Signal ElephantVoice(Random& r, int variant);
Signal ElephantHits(Random& r, int variant);
Signal HorseClash(Random& r, int variant);
Signal BigSplash(Random& r, int);
Signal Cheer(Random& r, int);
Signal Blows(Random& r, int);
Signal Rally(Random&, int);
Signal Restore(Random& r, int);
Signal LightInfantry(Random& r, int variant);
Signal MediumInfantry(Random& r, int variant);
Signal HeavyInfantry(Random& r, int variant);
Signal HorseTrot(Random& r, int);
Signal ElephantsWalking(Random& r, int variant);
Signal Chariots(Random& r, int);
Signal Cavalry(Random& r, int variant);
Signal HeavyCavalry(Random& r, int);
Signal BoltThrowerMoving(Random& r, int);
Signal SwordFight(Random& r, int variant);
Signal ShockFight(Random& r, int variant);
Signal Wading(Random& r, int variant);
Signal River(Random& r, int variant);
Signal Ocean(Random& r, int);
Signal Wind(Random& r, int variant);

}  // namespace vxsound
