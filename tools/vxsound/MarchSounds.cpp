// The loops of units on the move: men marching with their gear, horses, chariots, the engine and elephants.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

// How far a walker's steps lie from an even beat at each time of a loop of `seconds`: three slow swings
// that come round with the loop, so that the pace quickens and slackens by up to `pace` (a share of it),
// and, with `beats` steps to the loop, the first from `origin` seconds, all that falls in one step's time
// early or late by up to `stumble` seconds of its own.
class Drift {
  public:
    Drift(Random& r, float seconds, float pace, int beats = 0, float origin = 0.0f, float stumble = 0.0f)
        : seconds(seconds), origin(origin) {
        for (int k = 0; k < 3; ++k) {
            // A swing of k + 1 cycles a loop, of amplitude a, changes the pace by up to a 2 pi (k + 1) /
            // seconds.
            amplitude[k] = pace * r.Between(0.6f, 1.0f) / 3.0f * seconds / (2.0f * kPi * (k + 1));
            start[k] = r.Uniform();
        }
        for (int k = 0; k < beats; ++k) steps.push_back(r.Between(-stumble, stumble));
    }
    float operator()(float t) const {
        float offset = 0.0f;
        for (int k = 0; k < 3; ++k)
            offset += amplitude[k] * std::sin(2.0f * kPi * ((k + 1) * t / seconds + start[k]));
        if (!steps.empty()) {
            const auto count = static_cast<int>(steps.size());
            const int k = static_cast<int>(std::floor((t - origin) * count / seconds));
            offset += steps[static_cast<std::size_t>(((k % count) + count) % count)];
        }
        return offset;
    }

  private:
    float seconds, origin;
    float amplitude[3] = {}, start[3] = {};
    std::vector<float> steps;
};

// Events at `count` evenly spaced places, each moved by the drifts given and by up to `jitter` seconds,
// wrapped into the loop.
void Steps(Random& r, Signal& loop, int count, float phase, float jitter, float gain,
           const std::function<Signal(Random&)>& make, std::initializer_list<const Drift*> drifts = {}) {
    const float seconds = static_cast<float>(loop.size()) / kRate, period = seconds / count;
    for (int k = 0; k < count; ++k) {
        const float even = phase + k * period;
        float t = even + r.Between(-jitter, jitter);
        for (const Drift* drift : drifts) t += (*drift)(even);
        MixWrapped(loop, make(r), Samples(std::fmod(std::fmod(t, seconds) + seconds, seconds)),
                   gain * r.Between(0.7f, 1.0f));
    }
}

Signal Footstep(Random& r, float weight) {
    Signal s = Burst(r, Filter::LowPass, r.Between(250, 450) / weight, 0.8f, 0.003f, 0.03f * weight);
    MixAt(s, Burst(r, Filter::BandPass, 2500, 1.0f, 0.001f, 0.012f), 0, 0.25f);
    return s;
}

// Troops on foot: `soldiers` men each taking `steps` steps every four seconds, in step or not (`inStep` 0),
// with their gear: `kit` at every step, or else armour at every other one. Men in step keep the unit's pace,
// which wanders, every step of it a little early or late, each man a little ahead of it or behind by up to
// three times `inStep` seconds and drifting on his own, every step moved by up to `inStep` more: many feet
// falling together, not one.
Signal March(Random& r, int soldiers, int steps, float inStep, float weight, float gear,
             const std::function<Signal(Random&)>& kit = {}) {
    const float seconds = kLoopSeconds;
    const int count = static_cast<int>(std::lround(steps * seconds / 4.0f));
    PinkNoise pink(r);
    Filter rumble(Filter::LowPass, 300, 0.7f);
    Signal loop = Bed(seconds, [&](float) { return rumble(pink()) * 0.3f; });
    const float common = r.Uniform() * seconds / count;
    const Drift pace(r, seconds, 0.06f, count, common - 0.5f * seconds / count, 0.06f * seconds / count);
    for (int m = 0; m < soldiers; ++m) {
        const float phase =
            inStep > 0.0f ? common + r.Between(-3.0f, 3.0f) * inStep : r.Uniform() * seconds / count;
        const Drift own(r, seconds, 0.03f);
        Steps(r, loop, count, phase, inStep > 0.0f ? inStep : 0.03f, 1.0f,
              [weight](Random& r) { return Footstep(r, weight); }, {&pace, &own});
        if (gear > 0.0f && kit)
            Steps(r, loop, count, phase + 0.01f, 0.02f, gear, kit, {&pace, &own});
        else if (gear > 0.0f)
            Steps(r, loop, count / 2, phase, 0.05f, gear,
                  [](Random& r) { return Clang(r, r.Between(2500, 4500), 0.05f); }, {&pace, &own});
    }
    return loop;
}

// What light gear makes at each step: the creak of leather and the jingle of a few small bits of metal.
Signal Jingle(Random& r) {
    Signal s = Burst(r, Filter::BandPass, r.Between(700, 1100), 4.0f, 0.01f, 0.025f);
    for (int i = 0; i < 3; ++i) {
        Signal bit(Samples(0.04f));
        const float f = r.Between(5000, 9800);
        for (std::size_t k = 0; k < bit.size(); ++k) {
            const float t = static_cast<float>(k) / kRate;
            bit[k] = std::sin(2 * kPi * f * t) * AttackDecay(t, 0.0003f, 0.006f);
        }
        MixAt(s, bit, Samples(r.Between(0.0f, 0.03f)), r.Between(0.1f, 0.25f));
    }
    return s;
}

// Horses of one unit riding together: `horses` at one stride (a whole number of strides in the loop) whose
// pace wanders, each a few hundredths of a second before or after the others, `beats` hooves to a stride at
// the given offsets (seconds of a `stride`), over the dust the unit raises, with their tack jingling at
// `gear`.
Signal Hooves(Random& r, int horses, float stride, const std::vector<float>& beats, float weight,
              float gear) {
    const float seconds = kLoopSeconds;
    const int strides = std::max(1, static_cast<int>(std::lround(seconds / stride)));
    const float period = seconds / strides, scale = period / stride, common = r.Uniform() * period;
    PinkNoise pink(r);
    Filter dust(Filter::BandPass, 500, 0.6f);
    Signal loop = Bed(seconds, [&](float) { return dust(pink()) * 0.15f; });
    const Drift pace(r, seconds, 0.05f, strides, common - 0.25f * period, 0.05f * period);
    for (int h = 0; h < horses; ++h) {
        // Each horse keeps the unit's pace a little ahead or behind, drifting on its own, its gait a
        // little longer or shorter than the others'.
        const float phase = common + r.Between(-0.03f, 0.03f), strength = r.Between(0.6f, 1.0f),
                    gait = r.Between(0.95f, 1.05f);
        const Drift own(r, seconds, 0.02f);
        for (float beat : beats)
            Steps(r, loop, strides, phase + beat * scale * gait, 0.012f, strength,
                  [weight](Random& r) { return Hoof(r, weight); }, {&pace, &own});
        if (gear > 0.0f)
            Steps(r, loop, strides, phase, 0.03f, gear,
                  [](Random& r) { return Clang(r, r.Between(3000, 5000), 0.06f); }, {&pace, &own});
    }
    return loop;
}

// Wheels on rough ground: a rumble that swells with each turn, a creak and the rattle of the frame.
void Wheels(Random& r, Signal& loop, int turns, float creak) {
    const float seconds = static_cast<float>(loop.size()) / kRate;
    PinkNoise pink(r);
    Filter low(Filter::BandPass, 160, 0.9f);
    Signal rumble = Bed(seconds, [&](float t) {
        return low(pink()) * (0.9f + 0.5f * std::sin(2 * kPi * turns * t / seconds));
    });
    MixAt(loop, rumble, 0);
    Steps(r, loop, turns, 0.2f, 0.02f, creak, [](Random& r) {
        Signal s(Samples(0.25f));
        const float from = r.Between(450, 550);
        float phase = 0.0f;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            phase += from * (1.0f + 0.5f * t / 0.25f) / kRate;
            s[i] = std::sin(2 * kPi * phase) * Hann(t, 0.25f) * (0.5f + 0.5f * std::sin(2 * kPi * 40.0f * t));
        }
        return s;
    });
    Steps(r, loop, turns * 3, 0.0f, 0.1f, 0.4f,
          [](Random& r) { return Burst(r, Filter::BandPass, r.Between(400, 700), 3.0f, 0.0005f, 0.02f); });
}

}  // namespace

// Light troops march in step, quicker and lighter of foot than the heavy, with leather and jingle.
Signal LightInfantry(Random& r, int variant) {
    return March(r, 10 + 2 * variant, 12, 0.018f, 0.8f, 0.35f, Jingle);
}

// Medium troops march in step too, a little slower and heavier, their kit jingling.
Signal MediumInfantry(Random& r, int variant) {
    return March(r, 12 + 2 * variant, 11, 0.02f, 1.1f, 0.3f, Jingle);
}

Signal HeavyInfantry(Random& r, int variant) {
    Signal loop = March(r, 16, 8 + (variant / 2) * 2, 0.025f, 1.5f, 0.2f);
    Steps(r, loop, 8, 0.1f, 0.2f, 0.5f, [](Random& r) { return Thump(r.Between(130, 160), 90, 0.05f); });
    return loop;
}

Signal HorseTrot(Random& r, int) {
    return Hooves(r, 4, 0.6f, {0.0f, 0.3f}, 1.0f, 0.0f);
}

// A gallop: four beats close together, then the stride's flight with no hoof down.
Signal Cavalry(Random& r, int variant) {
    return Hooves(r, 6 + variant, 0.6f, {0.0f, 0.07f, 0.17f, 0.24f}, 1.1f, 0.05f);
}

Signal HeavyCavalry(Random& r, int) {
    return Hooves(r, 8, 0.66f, {0.0f, 0.08f, 0.19f, 0.27f}, 1.3f, 0.15f);
}

Signal Chariots(Random& r, int) {
    Signal loop = Hooves(r, 4, 0.56f, {0.0f, 0.08f, 0.16f, 0.26f}, 1.1f, 0.0f);
    Wheels(r, loop, 20, 0.15f);
    return loop;
}

Signal BoltThrowerMoving(Random& r, int) {
    Signal loop = March(r, 6, 8, 0.0f, 1.1f, 0.0f);
    Wheels(r, loop, 8, 0.5f);
    return loop;
}

Signal ElephantsWalking(Random& r, int variant) {
    const float seconds = 7.2f;
    PinkNoise pink(r);
    Filter shuffle(Filter::LowPass, 700, 0.7f);
    Signal loop = Bed(seconds, [&](float t) {
        return shuffle(pink()) * 0.5f * (0.6f + 0.4f * std::sin(2 * kPi * 3.0f * t / seconds));
    });
    for (int e = 0; e < 2 + variant % 2; ++e)
        Steps(r, loop, 7 + e, r.Uniform(), 0.05f, 1.0f, [](Random& r) {
            Signal s = Thump(r.Between(55, 70), 35, 0.12f);
            MixAt(s, Burst(r, Filter::LowPass, 300, 0.8f, 0.01f, 0.08f), 0, 0.7f);
            return s;
        });
    Signal growl = ElephantVoice(r, 3);
    MixWrapped(loop, growl, Samples(r.Between(0.5f, 5.0f)), 0.4f);
    return loop;
}

}  // namespace vxsound
