// The beasts: horses' neighs and snorts, elephants' trumpets and growls, their hooves and their blows.
#include <algorithm>
#include <cmath>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

float Neigh(Random& r, Signal& into, int at, float seconds, float high) {
    const float low = high * 0.3f;
    Signal v = Voice(
        r, seconds,
        [=](float t) {
            const float contour = low + (high - low) * std::exp(-t / (seconds * 0.45f));
            const float rate = 10.0f + 6.0f * t / seconds, depth = 0.05f + 0.07f * t / seconds;
            return contour * (1.0f + depth * std::sin(2 * kPi * rate * t));
        },
        [=](float t) {
            const float shape = Swell(seconds, 0.04f, 0.25f)(t) * (1.0f - 0.5f * t / seconds);
            const float pulse = t > seconds * 0.6f ? 0.6f + 0.4f * std::sin(2 * kPi * 8.0f * t) : 1.0f;
            return shape * pulse;
        },
        kHorse, 0.35f, 1.5f);
    MixAt(into, v, at);
    return seconds;
}

Signal Snort(Random& r) {
    Signal s = Burst(r, Filter::LowPass, r.Between(800, 1100), 2.0f, 0.02f, 0.1f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] *= 0.6f + 0.4f * std::sin(2 * kPi * 32.0f * t);
    }
    return s;
}

// An elephant's trumpet: lips buzzing in the long trunk. The call whoops up from half its pitch to an
// overshoot, then climbs on as it swells to its blast, brightening and roughening as brass does when blown
// hard: at its loudest the buzz breaks into a roar (every other period weaker, the breath tearing through),
// with a vibrato that grows and a wobble of its own; it sags and growls at its end. The trunk's resonances
// shape it, and breath hisses through all of it.
Signal Trumpet(Random& r, float seconds, float f0) {
    Signal s(Samples(seconds));
    Filter low(Filter::LowPass, f0 * 2, 0.7f), first(Filter::BandPass, r.Between(480, 560), 4.0f),
        second(Filter::BandPass, r.Between(1150, 1350), 5.0f),
        third(Filter::BandPass, r.Between(2300, 2700), 6.0f), breath(Filter::BandPass, 2200, 0.8f),
        wobble(Filter::LowPass, 14, 0.7f), growl(Filter::BandPass, f0 * 0.25f, 3.0f);
    const float vibrato = r.Between(5.0f, 7.0f), onset = r.Between(0.12f, 0.2f),
                climb = r.Between(0.15f, 0.3f);
    float phase = r.Uniform();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate, x = t / seconds;
        const float whoop = t < onset ? 0.5f + 0.6f * std::sin(0.5f * kPi * t / onset)
                                      : 1.1f - 0.1f * std::min(1.0f, (t - onset) / 0.1f);
        const float sag = x > 0.75f ? 1.0f - 0.9f * (x - 0.75f) * (x - 0.75f) * 4.0f : 1.0f;
        const float depth = 0.04f * std::min(1.0f, t / 0.4f);
        const float f = f0 * whoop * (1.0f + climb * std::min(1.0f, x / 0.75f)) * sag *
                        (1.0f + depth * std::sin(2 * kPi * vibrato * t) + 0.35f * wobble(r.Bipolar()));
        phase += f / kRate;
        const float level =
            Swell(seconds, 0.3f, seconds * 0.3f)(t) * (0.6f + 0.4f * std::min(1.0f, x / 0.4f));
        if (i % 16 == 0) {
            low.Set(f * (1.2f + 14.0f * level * level * level), 0.7f);
            const float open = 1.0f + 0.25f * level;
            first.Set(520.0f * open, 4.0f);
            second.Set(1250.0f * open, 5.0f);
            third.Set(2500.0f * open, 6.0f);
        }
        float buzz = low(Saw(phase, f / kRate));
        const float rough =
            std::clamp((level - 0.75f) * 3.0f, 0.0f, 0.6f) + (x > 0.8f ? 0.4f * (x - 0.8f) * 5.0f : 0.0f);
        buzz *= 1.0f - rough * 0.5f * (1.0f + std::sin(kPi * phase));  // the break into a roar
        const float voiced = first(buzz) * 1.0f + second(buzz) * 0.8f + third(buzz) * 0.5f;
        const float tear = breath(r.Bipolar()) *
                           (0.1f + 0.35f * std::max(0.0f, 1.0f - t / onset) + 0.3f * rough) *
                           (0.6f + 0.4f * std::sin(2 * kPi * phase));
        const float rumble = growl(r.Bipolar()) * (x > 0.7f ? (x - 0.7f) * 6.0f : 0.0f);
        s[i] = (std::tanh((1.0f + 1.5f * level) * voiced) + tear + rumble) * level;
    }
    return s;
}

}  // namespace

Signal HorseVoice(Random& r, int variant) {
    Signal s;
    switch (variant) {
        case 4:
        case 5:  // snorts
            MixAt(s, Snort(r), 0);
            MixAt(s, Snort(r), Samples(r.Between(0.3f, 0.45f)), 0.8f);
            return s;
        case 6: {  // a low nicker
            s = Voice(
                r, 0.9f, [](float t) { return 120.0f - 20.0f * t; },
                [](float t) {
                    return Swell(0.9f, 0.05f, 0.2f)(t) * (0.5f + 0.5f * std::sin(2 * kPi * 9.0f * t));
                },
                kOh, 0.2f, 0.0f);
            return s;
        }
        case 7:  // a short neigh and a snort
            Neigh(r, s, 0, 0.7f, r.Between(700, 850));
            MixAt(s, Snort(r), Samples(0.8f), 0.7f);
            return s;
        default:
            Neigh(r, s, 0, r.Between(1.1f, 1.5f), r.Between(750, 1050));
            return s;
    }
}

Signal ElephantVoice(Random& r, int variant) {
    switch (variant) {
        case 3: {  // a deep rumbling growl
            Signal s = Voice(
                r, 1.6f, [](float t) { return 75.0f + 8.0f * std::sin(2 * kPi * 1.5f * t); },
                [](float t) {
                    return Swell(1.6f, 0.25f, 0.4f)(t) * (0.6f + 0.4f * std::sin(2 * kPi * 6.0f * t));
                },
                Vowel{300, 700, 1800}, 0.15f, 1.5f);
            return s;
        }
        case 5: {  // air blown through the trunk
            Signal s = Burst(r, Filter::LowPass, 700, 1.0f, 0.08f, 0.25f);
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] *= 0.7f + 0.3f * std::sin(2 * kPi * 22.0f * static_cast<float>(i) / kRate);
            MixAt(s, Snort(r), Samples(0.05f), 0.5f);
            return s;
        }
        case 4: {  // two short blasts
            Signal s = Trumpet(r, 0.55f, r.Between(420, 480));
            MixAt(s, Trumpet(r, 0.8f, r.Between(380, 440)), Samples(0.6f));
            return s;
        }
        default:
            return Trumpet(r, r.Between(1.2f, 1.8f), r.Between(360, 560));
    }
}

Signal ElephantHits(Random& r, int variant) {
    Signal s;
    for (int i = 0; i < 3; ++i) {
        const int at = Samples(i * r.Between(0.25f, 0.35f));
        MixAt(s, Thump(r.Between(70, 90), 38, 0.18f), at, 1.0f);
        MixAt(s, Burst(r, Filter::LowPass, 600, 0.8f, 0.002f, 0.08f), at, 0.8f);
        if (variant != 2) MixAt(s, Burst(r, Filter::BandPass, 1200, 1.5f, 0.001f, 0.03f), at, 0.5f);
    }
    if (variant == 1) MixAt(s, Trumpet(r, 0.6f, 520), Samples(0.2f), 0.5f);
    if (variant == 2) MixAt(s, Smash(r, 0.4f, 20, 0.0f), Samples(0.3f), 0.6f);
    return s;
}

// A hoof on earth: the knock of the ground taking the weight (a short thud with no pitch of its own), the
// earth's duller give under it, and the grit the hoof kicks up, a crack and a few grains after it.
Signal Hoof(Random& r, float weight) {
    Signal s = Burst(r, Filter::BandPass, r.Between(150, 210) / weight, 1.4f, 0.001f, 0.016f * weight);
    MixAt(s, Burst(r, Filter::LowPass, r.Between(500, 800) / weight, 0.7f, 0.0008f, 0.012f * weight), 0,
          0.9f);
    MixAt(s, Burst(r, Filter::BandPass, r.Between(1500, 3500), 0.8f, 0.0003f, 0.006f), 0, 0.35f);
    MixAt(s, Burst(r, Filter::HighPass, r.Between(4500, 6500), 0.7f, 0.0002f, 0.0025f), 0, 0.3f);
    for (int i = 0; i < 4; ++i)
        MixAt(s, Burst(r, Filter::BandPass, r.Between(2500, 8500), 2.0f, 0.0002f, 0.003f),
              Samples(r.Between(0.004f, 0.05f)), r.Between(0.1f, 0.3f));
    return s;
}

Signal HorseClash(Random& r, int variant) {
    Signal s;
    for (int i = 0; i < 10; ++i) MixAt(s, Hoof(r, 1.0f), Samples(r.Uniform() * 1.1f), r.Between(0.4f, 0.8f));
    for (int i = 0; i < 2 + variant; ++i) MixAt(s, Clash(r), Samples(r.Between(0.1f, 1.0f)), 0.8f);
    Signal neigh;
    Neigh(r, neigh, 0, 0.6f, r.Between(800, 1000));
    MixAt(s, neigh, Samples(r.Between(0.1f, 0.5f)), 0.5f);
    return s;
}

}  // namespace vxsound
