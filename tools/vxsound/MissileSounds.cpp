// The shots and their hits: bows, javelins, slings and stones, and the bolt-thrower.
#include <cmath>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

// Air moved by something flying past: band-passed noise whose centre slides from `from` to `to`.
Signal Whoosh(Random& random, float seconds, float from, float to, float q) {
    Signal s(Samples(seconds));
    Filter filter(Filter::BandPass, from, q);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The centre moves by equal ratios, not equal steps: from 3400 to 900 Hz it passes about
        // 1749 Hz halfway. Both ends must be above zero. Setting the filter every 16 samples saves
        // most of the work and is still fine enough to sound smooth.
        if (i % 16 == 0) filter.Set(from * std::pow(to / from, t / seconds), q);
        // The window is zero at both ends, so the noise starts and stops without a click; the
        // power narrows the swell around its middle.
        const float shape = std::pow(Hann(t, seconds), 1.5f);
        s[i] = filter(random.Bipolar()) * shape;
    }
    return s;
}

// The hiss of an arrow's fletching tearing through the air: a high band of noise that falls as it goes.
Signal Hiss(Random& r, float seconds) {
    return Whoosh(r, seconds, r.Between(8500, 9800), r.Between(5500, 7000), 1.4f);
}

Signal OneBowShot(Random& r) {
    Signal s = Thump(r.Between(160, 210), 110, 0.045f);
    MixAt(s, Burst(r, Filter::BandPass, r.Between(2200, 2900), 1.2f, 0.001f, 0.012f), 0, 0.8f);
    MixAt(s, Burst(r, Filter::HighPass, 6000, 0.7f, 0.0003f, 0.004f), 0, 0.5f);  // the string's snap
    // One draw sets both layers of the flight, so they stay together. The hiss is the shorter: for
    // 0.3 s of flight it ends at 0.25 s and the air at 0.31 s, both having begun 10 ms after the
    // string.
    const float flight = r.Between(0.3f, 0.45f);
    MixAt(s, Whoosh(r, flight, 3400, 900, 2.0f), Samples(0.01f), 0.6f);
    MixAt(s, Hiss(r, flight * 0.8f), Samples(0.01f), 0.35f);
    return s;
}

}  // namespace

Signal BowShots(Random& r, int variant) {
    // Variant 0 is a single archer; any other value gives the same volley of nine.
    if (variant == 0) return OneBowShot(r);
    return Scatter(r, 9, 0.45f, OneBowShot);
}

Signal ArrowHits(Random& r, int variant) {
    const int count = 12 + 3 * variant;
    return Scatter(r, count, 0.7f + 0.1f * variant, [](Random& r) {
        Signal s = Whoosh(r, 0.12f, 2600, 1500, 2.5f);
        MixAt(s, Hiss(r, 0.11f), 0, 0.45f);
        // The hit lands before the 0.12 s whoosh is over, when that has sunk to about an eighth of
        // its peak, so no gap opens between flight and impact.
        const int at = Samples(0.1f);
        // One draw picks the target, and the limits add up: half the arrows strike wood, 35 in a
        // hundred the ground and the other 15 metal.
        const float kind = r.Uniform();
        if (kind < 0.5f) {  // into wood or a shield
            MixAt(s, Burst(r, Filter::BandPass, r.Between(700, 1400), 4.0f, 0.0005f, 0.018f), at, 2.0f);
            MixAt(s, Thump(r.Between(220, 300), 150, 0.025f), at, 0.5f);
        } else if (kind < 0.85f) {  // into the ground
            MixAt(s, Burst(r, Filter::LowPass, r.Between(400, 700), 0.8f, 0.001f, 0.03f), at, 1.2f);
        } else {  // off metal
            MixAt(s, Clang(r, r.Between(2400, 3400), 0.04f), at, 0.35f);
        }
        return s;
    });
}

Signal JavelinHits(Random& r, int variant) {
    return Scatter(r, 3 + variant, 0.6f, [](Random& r) {
        Signal s = Whoosh(r, 0.22f, 1900, 600, 1.5f);
        // As with the arrows, the strike falls on the tail of the whoosh, here 20 ms before its
        // end.
        const int at = Samples(0.2f);
        MixAt(s, Thump(r.Between(200, 260), 90, 0.07f), at, 1.0f);
        MixAt(s, Burst(r, Filter::BandPass, r.Between(1000, 1500), 2.0f, 0.001f, 0.04f), at, 1.6f);
        // The thud and the crack come with every javelin; the ring of metal joins about two in
        // five.
        if (r.Uniform() < 0.4f) MixAt(s, Clang(r, r.Between(900, 1400), 0.15f), at, 0.3f);
        return s;
    });
}

Signal Sling(Random& r, int) {
    const float whirl = 1.0f;
    Signal s(Samples(whirl));
    Filter f(Filter::BandPass, 800, 2.0f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Counted in turns and summed sample by sample, so the rising rate never makes the phase
        // jump. From 3 to 5 turns a second over one second makes four turns.
        phase += (3.0f + 2.0f * t) / kRate;  // the sling turns faster
        // Runs from 0 to 1 once a turn and drives pitch and level together: at 1 the band sits at
        // 1400 Hz and is loudest, at 0 it sits at 500 Hz and is silent. The last factor fades the
        // whirl in over 0.3 s.
        const float turn = 0.5f + 0.5f * std::sin(2.0f * kPi * phase);
        if (i % 16 == 0) f.Set(500.0f + 900.0f * turn, 2.5f);
        s[i] = f(r.Bipolar()) * turn * turn * std::min(1.0f, t / 0.3f);
    }
    // The whirl breaks off at a quarter of its full level; the snap and the flying stone start at
    // that very sample and cover the cut.
    MixAt(s, Burst(r, Filter::HighPass, 2500, 0.7f, 0.0005f, 0.01f), Samples(whirl), 0.8f);
    MixAt(s, Whoosh(r, 0.35f, 4200, 2200, 6.0f), Samples(whirl), 0.9f);
    return s;
}

Signal StoneHits(Random& r, int variant) {
    return Scatter(r, 4 + variant, 0.6f, [](Random& r) {
        Signal s = Whoosh(r, 0.1f, 3000, 2000, 4.0f);
        const int at = Samples(0.09f);
        // The two ranges do not meet, so `b` is always the higher tone. It is also the weaker and
        // gets the shorter decay, which leaves `a` to carry the end of the clack.
        const float a = r.Between(1700, 2500), b = r.Between(2900, 3900);
        Signal clack(Samples(0.12f));
        for (std::size_t i = 0; i < clack.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            clack[i] = std::sin(2 * kPi * a * t) * AttackDecay(t, 0.0005f, 0.018f) +
                       0.6f * std::sin(2 * kPi * b * t) * AttackDecay(t, 0.0005f, 0.01f);
        }
        MixAt(s, clack, at, 0.7f);
        MixAt(s, Burst(r, Filter::LowPass, 700, 0.8f, 0.001f, 0.035f), at, 1.2f);
        if (r.Uniform() < 0.4f) MixAt(s, Thump(r.Between(170, 220), 110, 0.04f), at, 0.6f);
        return s;
    });
}

// A large stone button pressed home: a dull knock of stone on stone with a short grit, a quarter second.
Signal StoneClick(Random& r, int) {
    Signal s(Samples(0.25f));
    const float a = r.Between(1100, 1300), b = r.Between(1900, 2300);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = 0.7f * std::sin(2 * kPi * a * t) * AttackDecay(t, 0.0005f, 0.014f) +
               0.4f * std::sin(2 * kPi * b * t) * AttackDecay(t, 0.0005f, 0.008f);
    }
    MixAt(s, Thump(r.Between(150, 180), 90, 0.03f), 0, 0.9f);
    MixAt(s, Burst(r, Filter::LowPass, 900, 0.8f, 0.0005f, 0.02f), 0, 1.0f);
    // Set 4 ms behind the knock so that the grit is heard after it and not as part of it.
    MixAt(s, Burst(r, Filter::BandPass, 2600, 2.0f, 0.0003f, 0.006f), Samples(0.004f), 0.5f);
    return s;
}

Signal BoltShot(Random& r, int) {
    Signal s;
    for (int i = 0; i < 6; ++i) {  // the winch's ratchet
        // The six clicks fall at 0 to 0.4 s, which leaves a pause of 0.22 s before the release.
        const int at = Samples(0.08f * i);
        MixAt(s, Burst(r, Filter::BandPass, 1800, 5.0f, 0.0005f, 0.007f), at, 1.0f);
        MixAt(s, Thump(420, 380, 0.01f), at, 0.4f);
    }
    const int release = Samples(0.62f);
    MixAt(s, Thump(120, 65, 0.22f), release, 1.0f);
    Signal twang(Samples(0.8f));
    for (std::size_t i = 0; i < twang.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 150.0f * (1.0f + 0.02f * std::sin(2 * kPi * 9 * t));
        twang[i] =
            (std::sin(2 * kPi * f * t) + 0.5f * std::sin(4 * kPi * f * t)) * AttackDecay(t, 0.002f, 0.18f);
    }
    MixAt(s, twang, release, 0.5f);
    MixAt(s, Burst(r, Filter::LowPass, 1500, 0.7f, 0.001f, 0.05f), release, 0.8f);
    // The bolt is heard leaving 20 ms after the thump and twang of the release.
    MixAt(s, Whoosh(r, 0.55f, 1600, 400, 1.5f), release + Samples(0.02f), 0.7f);
    return s;
}

// Wood splintering: a heavy thud, a crash and a trail of small cracks that thin out.
Signal Smash(Random& r, float length, int cracks, float metal) {
    Signal s = Thump(r.Between(110, 140), 45, 0.16f);
    MixAt(s, Burst(r, Filter::LowPass, 3000, 0.7f, 0.001f, 0.1f), 0, 0.9f);
    for (int i = 0; i < cracks; ++i) {
        // Squaring an even draw crowds the cracks towards the start: half of them fall in the
        // first quarter of `length`, so within 0.2 s of a 0.8 s smash.
        const float t = length * std::pow(r.Uniform(), 2.0f);
        MixAt(s, Burst(r, Filter::BandPass, r.Between(900, 3500), 3.0f, 0.0003f, 0.006f), Samples(t),
              r.Between(0.6f, 2.0f));
    }
    if (metal > 0.0f) MixAt(s, Clang(r, r.Between(450, 600), 0.45f), 0, metal);
    return s;
}

Signal BoltHits(Random& r, int variant) {
    // Only variant 1 rings with metal; the others are wood alone.
    return Smash(r, 0.35f, 25, variant == 1 ? 0.5f : 0.0f);
}

Signal BoltSmash(Random& r, int) {
    // Longer and also denser than a plain hit: 70 cracks in 0.8 s are about 88 a second, against
    // 71 for 25 in 0.35 s.
    return Smash(r, 0.8f, 70, 0.0f);
}

}  // namespace vxsound
