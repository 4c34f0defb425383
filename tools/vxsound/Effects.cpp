// The recipes of the effects: each builds its sound from a few parts (thumps, bursts of filtered noise,
// whooshes, metal partials, voices through vowel filters, bubbles) placed in time by a seeded generator.
#include "tools/vxsound/Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/vxsound/Loudness.h"

namespace vxsound {

namespace {

// ---- Parts -------------------------------------------------------------------------------------------

// A body blow or a string's thump: a sine whose pitch falls from `from` to `to`, decaying.
Signal Thump(float from, float to, float decay) {
    Signal s(Samples(decay * 6.0f + 0.01f));
    float phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = to + (from - to) * std::exp(-t / (decay * 0.7f));
        phase += f / kRate;
        s[i] = std::sin(2.0f * kPi * phase) * AttackDecay(t, 0.002f, decay);
    }
    return s;
}

// A burst of noise through one filter, with a quick rise and an exponential fall.
Signal Burst(Random& random, Filter::Kind kind, float frequency, float q, float attack, float decay) {
    Signal s(Samples(attack + decay * 6.0f + 0.005f));
    Filter filter(kind, frequency, q);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = filter(random.Bipolar()) * AttackDecay(static_cast<float>(i) / kRate, attack, decay);
    return s;
}

// Air moved by something flying past: band-passed noise whose centre slides from `from` to `to`.
Signal Whoosh(Random& random, float seconds, float from, float to, float q) {
    Signal s(Samples(seconds));
    Filter filter(Filter::BandPass, from, q);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) filter.Set(from * std::pow(to / from, t / seconds), q);
        const float shape = std::pow(Hann(t, seconds), 1.5f);
        s[i] = filter(random.Bipolar()) * shape;
    }
    return s;
}

// Struck metal: inharmonic partials over `base`, the higher ones dying sooner, with a click at the strike.
Signal Clang(Random& random, float base, float decay) {
    static const float kRatios[] = {1.0f, 2.32f, 3.87f, 5.41f, 6.93f};
    Signal s(Samples(decay * 5.0f + 0.02f));
    for (int p = 0; p < 5; ++p) {
        const float f = base * kRatios[p] * random.Between(0.985f, 1.015f);
        if (f > kRate * 0.45f) break;
        const float gain = 1.0f / (1.0f + p * 0.6f), d = decay / (1.0f + p * 0.5f);
        const float start = random.Uniform();
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            s[i] += gain * std::sin(2.0f * kPi * (f * t + start)) * AttackDecay(t, 0.001f, d);
        }
    }
    MixAt(s, Burst(random, Filter::HighPass, 3000.0f, 0.7f, 0.0005f, 0.004f), 0, 0.6f);
    return s;
}

// Blades meeting: a bright crack as the edges strike, the ring of the blades, many inharmonic partials
// that beat and die at once in the hands that hold them, the high shimmer of the edges, and now and then
// the scrape of one edge along the other.
Signal Clash(Random& r) {
    Signal s = Burst(r, Filter::HighPass, r.Between(2000, 3500), 0.7f, 0.0004f, r.Between(0.006f, 0.012f));
    MixAt(s, Burst(r, Filter::BandPass, r.Between(2500, 4500), 1.0f, 0.001f, r.Between(0.02f, 0.04f)), 0,
          1.2f);
    const float base = r.Between(900, 1700), decay = r.Between(0.06f, 0.16f);
    Signal ring(Samples(decay * 5.0f));
    for (int p = 0; p < 10; ++p) {
        const float f = base * (1.0f + p * r.Between(0.55f, 0.95f)) * r.Between(0.97f, 1.03f);
        if (f > 10500.0f) break;
        const float gain = 0.12f / (1.0f + 0.25f * p), d = decay / (1.0f + 0.35f * p), start = r.Uniform();
        const float beat = r.Between(3.0f, 11.0f);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            ring[i] += gain * std::sin(2.0f * kPi * (f * t + start)) * AttackDecay(t, 0.0005f, d) *
                       (0.75f + 0.25f * std::cos(2.0f * kPi * beat * t));
        }
    }
    MixAt(s, ring, 0);
    // The edges' own shimmer: a few high partials that die within a few hundredths of a second.
    Signal shimmer(Samples(0.08f));
    for (int p = 0; p < 4; ++p) {
        const float f = r.Between(5500, 9000), d = r.Between(0.008f, 0.025f), start = r.Uniform();
        for (std::size_t i = 0; i < shimmer.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            shimmer[i] += 0.05f * std::sin(2.0f * kPi * (f * t + start)) * AttackDecay(t, 0.0003f, d);
        }
    }
    MixAt(s, shimmer, 0);
    if (r.Uniform() < 0.35f) {  // the scrape
        const float length = r.Between(0.06f, 0.16f);
        Signal scrape(Samples(length));
        Filter edge(Filter::BandPass, 3000, 3.0f);
        const float from = r.Between(2500, 4000), to = r.Between(5000, 8500);
        for (std::size_t i = 0; i < scrape.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            if (i % 16 == 0) edge.Set(from + (to - from) * t / length, 3.0f);
            scrape[i] = edge(r.Bipolar()) * Hann(t, length) * (0.6f + 0.4f * r.Uniform());
        }
        MixAt(s, scrape, Samples(0.004f), 0.5f);
    }
    return s;
}

// A blow on a shield: the dull knock of its boards, their own short resonances, the slap of the leather
// over them, and now and then the ring of its rim or boss.
Signal Knock(Random& r) {
    Signal s = Burst(r, Filter::BandPass, r.Between(220, 420), 2.5f, 0.0008f, r.Between(0.025f, 0.045f));
    for (int mode = 0; mode < 3; ++mode)
        MixAt(s, Burst(r, Filter::BandPass, r.Between(500, 1400), 9.0f, 0.0005f, r.Between(0.015f, 0.03f)), 0,
              r.Between(1.0f, 2.0f));
    MixAt(s, Burst(r, Filter::BandPass, r.Between(1500, 3000), 1.2f, 0.0003f, 0.004f), 0, 0.5f);
    if (r.Uniform() < 0.25f) MixAt(s, Clash(r), 0, 0.35f);
    return s;
}

// A gas bubble in water: a short sine whose pitch rises as it closes.
Signal Bubble(Random& random, float frequency, float seconds) {
    Signal s(Samples(seconds));
    float phase = random.Uniform();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += frequency * (1.0f + 1.5f * t / seconds) / kRate;
        s[i] = std::sin(2.0f * kPi * phase) * AttackDecay(t, 0.002f, seconds / 4.0f);
    }
    return s;
}

// A voiced sound: a sawtooth whose pitch follows `pitch`(t), shaped by three vowel filters, with breath.
struct Vowel {
    float f1, f2, f3;
};
constexpr Vowel kAh{750, 1200, 2600}, kEh{550, 1750, 2500}, kOh{500, 900, 2400}, kHorse{900, 1900, 3100},
    kTrunk{620, 1400, 2700};

// A voiced sound: a sawtooth whose pitch follows `pitch`(t), shaped by three vowel filters that slide from
// `from` to `to`, with breath; `drive` > 0 strains it (a throat or a trunk pushed hard).
Signal Voice(Random& random, float seconds, const std::function<float(float)>& pitch,
             const std::function<float(float)>& loudness, Vowel from, Vowel to, float breath, float drive) {
    Signal s(Samples(seconds));
    Filter a(Filter::BandPass, from.f1, 4.0f), b(Filter::BandPass, from.f2, 5.0f),
        c(Filter::BandPass, from.f3, 6.0f), air(Filter::BandPass, from.f2, 1.0f);
    float phase = random.Uniform();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 32 == 0 && (from.f1 != to.f1 || from.f2 != to.f2 || from.f3 != to.f3)) {
            const float x = std::min(1.0f, t / seconds);
            a.Set(from.f1 + (to.f1 - from.f1) * x, 4.0f);
            b.Set(from.f2 + (to.f2 - from.f2) * x, 5.0f);
            c.Set(from.f3 + (to.f3 - from.f3) * x, 6.0f);
        }
        const float f = pitch(t), inc = f / kRate;
        phase += inc;
        const float source = Saw(phase, inc);
        float v = a(source) * 1.0f + b(source) * 0.7f + c(source) * 0.35f + air(random.Bipolar()) * breath;
        if (drive > 0.0f) v = std::tanh(v * drive) / std::tanh(drive);
        s[i] = v * loudness(t);
    }
    return s;
}

Signal Voice(Random& random, float seconds, const std::function<float(float)>& pitch,
             const std::function<float(float)>& loudness, Vowel vowel, float breath, float drive) {
    return Voice(random, seconds, pitch, loudness, vowel, vowel, breath, drive);
}

// A rise, a hold and a fall over `seconds`.
std::function<float(float)> Swell(float seconds, float attack, float release) {
    return [=](float t) {
        if (t < 0.0f || t > seconds) return 0.0f;
        float g = 1.0f;
        if (t < attack) g = t / attack;
        if (t > seconds - release) g = std::min(g, (seconds - t) / release);
        return g;
    };
}

// Places `count` copies of what `make` returns at random times in [0, spread) seconds.
Signal Scatter(Random& random, int count, float spread, const std::function<Signal(Random&)>& make) {
    Signal s;
    for (int i = 0; i < count; ++i) {
        const int at = Samples(random.Uniform() * spread);
        const float gain = random.Between(0.5f, 1.0f);
        MixAt(s, make(random), at, gain);
    }
    return s;
}

// ---- One-shots ---------------------------------------------------------------------------------------

// The hiss of an arrow's fletching tearing through the air: a high band of noise that falls as it goes.
Signal Hiss(Random& r, float seconds) {
    return Whoosh(r, seconds, r.Between(8500, 9800), r.Between(5500, 7000), 1.4f);
}

Signal OneBowShot(Random& r) {
    Signal s = Thump(r.Between(160, 210), 110, 0.045f);
    MixAt(s, Burst(r, Filter::BandPass, r.Between(2200, 2900), 1.2f, 0.001f, 0.012f), 0, 0.8f);
    MixAt(s, Burst(r, Filter::HighPass, 6000, 0.7f, 0.0003f, 0.004f), 0, 0.5f);  // the string's snap
    const float flight = r.Between(0.3f, 0.45f);
    MixAt(s, Whoosh(r, flight, 3400, 900, 2.0f), Samples(0.01f), 0.6f);
    MixAt(s, Hiss(r, flight * 0.8f), Samples(0.01f), 0.35f);
    return s;
}

Signal BowShots(Random& r, int variant) {
    if (variant == 0) return OneBowShot(r);
    return Scatter(r, 9, 0.45f, OneBowShot);
}

Signal ArrowHits(Random& r, int variant) {
    const int count = 12 + 3 * variant;
    return Scatter(r, count, 0.7f + 0.1f * variant, [](Random& r) {
        Signal s = Whoosh(r, 0.12f, 2600, 1500, 2.5f);
        MixAt(s, Hiss(r, 0.11f), 0, 0.45f);
        const int at = Samples(0.1f);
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
        const int at = Samples(0.2f);
        MixAt(s, Thump(r.Between(200, 260), 90, 0.07f), at, 1.0f);
        MixAt(s, Burst(r, Filter::BandPass, r.Between(1000, 1500), 2.0f, 0.001f, 0.04f), at, 1.6f);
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
        phase += (3.0f + 2.0f * t) / kRate;  // the sling turns faster
        const float turn = 0.5f + 0.5f * std::sin(2.0f * kPi * phase);
        if (i % 16 == 0) f.Set(500.0f + 900.0f * turn, 2.5f);
        s[i] = f(r.Bipolar()) * turn * turn * std::min(1.0f, t / 0.3f);
    }
    MixAt(s, Burst(r, Filter::HighPass, 2500, 0.7f, 0.0005f, 0.01f), Samples(whirl), 0.8f);
    MixAt(s, Whoosh(r, 0.35f, 4200, 2200, 6.0f), Samples(whirl), 0.9f);
    return s;
}

Signal StoneHits(Random& r, int variant) {
    return Scatter(r, 4 + variant, 0.6f, [](Random& r) {
        Signal s = Whoosh(r, 0.1f, 3000, 2000, 4.0f);
        const int at = Samples(0.09f);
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
    MixAt(s, Burst(r, Filter::BandPass, 2600, 2.0f, 0.0003f, 0.006f), Samples(0.004f), 0.5f);
    return s;
}

Signal BoltShot(Random& r, int) {
    Signal s;
    for (int i = 0; i < 6; ++i) {  // the winch's ratchet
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
    MixAt(s, Whoosh(r, 0.55f, 1600, 400, 1.5f), release + Samples(0.02f), 0.7f);
    return s;
}

// Wood splintering: a heavy thud, a crash and a trail of small cracks that thin out.
Signal Smash(Random& r, float length, int cracks, float metal) {
    Signal s = Thump(r.Between(110, 140), 45, 0.16f);
    MixAt(s, Burst(r, Filter::LowPass, 3000, 0.7f, 0.001f, 0.1f), 0, 0.9f);
    for (int i = 0; i < cracks; ++i) {
        const float t = length * std::pow(r.Uniform(), 2.0f);
        MixAt(s, Burst(r, Filter::BandPass, r.Between(900, 3500), 3.0f, 0.0003f, 0.006f), Samples(t),
              r.Between(0.6f, 2.0f));
    }
    if (metal > 0.0f) MixAt(s, Clang(r, r.Between(450, 600), 0.45f), 0, metal);
    return s;
}

Signal BoltHits(Random& r, int variant) {
    return Smash(r, 0.35f, 25, variant == 1 ? 0.5f : 0.0f);
}

Signal BoltSmash(Random& r, int) {
    return Smash(r, 0.8f, 70, 0.0f);
}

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

Signal Splash(Random& r, float size) {
    Signal s(Samples(0.4f));
    Filter f(Filter::LowPass, 4000, 0.8f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 16 == 0) f.Set(600.0f + 3400.0f * std::exp(-t / 0.08f), 0.8f);
        s[i] = f(r.Bipolar()) * AttackDecay(t, 0.008f, 0.06f + 0.06f * size);
    }
    MixAt(s, Burst(r, Filter::HighPass, 3000, 0.7f, 0.01f, 0.05f + 0.15f * size), 0, 0.5f * size);
    const int bubbles = static_cast<int>(4 + 10 * size);
    for (int i = 0; i < bubbles; ++i)
        MixAt(s, Bubble(r, r.Between(350, 1200), r.Between(0.02f, 0.06f)),
              Samples(0.04f + r.Uniform() * 0.5f * size), r.Between(0.1f, 0.3f));
    return s;
}

Signal BigSplash(Random& r, int) {
    return Splash(r, 1.0f);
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

Signal Shout(Random& r, float seconds, float f0, float glide, float drive) {
    static const Vowel kVowels[] = {kAh, kEh, kOh};
    const Vowel vowel = kVowels[r.Below(3)];
    const float vibrato = r.Between(4.0f, 6.0f);
    Filter rough(Filter::LowPass, 40, 0.7f);  // a strained voice never holds its pitch
    return Voice(
        r, seconds,
        [=, &r, &rough](float t) {
            return f0 * (1.0f + glide * std::min(1.0f, t / 0.4f)) *
                   (1.0f + 0.015f * std::sin(2 * kPi * vibrato * t) + 0.5f * rough(r.Bipolar()));
        },
        Swell(seconds, 0.05f, seconds * 0.35f), vowel, 0.4f, drive);
}

// A man yelling in a fight: a strained voice that leaps up to its pitch and falls off it, its vowel
// sliding from one to another ("ha-a", "ya-o"), rasping as a throat does when driven hard, its loudness
// shaken by the effort. Far voices (`near` toward 0) lose their brightness and their breath.
Signal Yell(Random& r, float seconds, float f0, float near) {
    static const Vowel kVowels[] = {kAh, kEh, kOh, {650, 1100, 2550}, {450, 1900, 2600}};
    const Vowel from = kVowels[r.Below(5)], to = kVowels[r.Below(5)];
    const float leap = r.Between(0.15f, 0.35f), fall = r.Between(0.1f, 0.3f), rasp = r.Between(0.2f, 0.6f);
    Filter rough(Filter::LowPass, 30, 0.7f), shake(Filter::LowPass, 12, 0.7f);
    const auto swell = Swell(seconds, 0.03f, seconds * 0.4f);
    Signal s = Voice(
        r, seconds,
        [=, &r, &rough](float t) {
            const float x = t / seconds;
            const float contour = 1.0f - leap * std::exp(-t / 0.04f) - fall * x * x;
            return f0 * contour * (1.0f + 0.6f * rough(r.Bipolar()));
        },
        [&](float t) {
            const float effort = 1.0f + 2.5f * shake(r.Bipolar());
            return swell(t) * std::clamp(effort, 0.3f, 1.6f);
        },
        from, to, 0.3f + 0.3f * near, 2.0f + 2.0f * near);
    // The rasp: every other period of the voice a little weaker, as a rough throat gives it.
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= 1.0f - rasp * 0.5f * (1.0f + std::sin(kPi * f0 * static_cast<float>(i) / kRate));
    if (near < 1.0f) {
        Filter distance(Filter::LowPass, 1200.0f + 3800.0f * near, 0.7f);
        for (float& v : s) v = distance(v);
    }
    return s;
}

// The voices of a fight heard together: `men` each yelling now and then over the `seconds` of a loop, most of
// them some way off, a few close by.
void Crowd(Random& r, Signal& loop, int men, float closeShare, float gain) {
    const float seconds = static_cast<float>(loop.size()) / kRate;
    for (int m = 0; m < men; ++m) {
        const float f0 = r.Between(120, 230),
                    near = r.Uniform() < closeShare ? r.Between(0.7f, 1.0f) : r.Between(0.0f, 0.5f);
        const int yells = 1 + r.Below(3);
        for (int y = 0; y < yells; ++y) {
            const float length = r.Between(0.25f, 0.9f);
            MixWrapped(loop, Yell(r, length, f0 * r.Between(0.9f, 1.15f), near),
                       Samples(r.Uniform() * seconds), gain * (0.35f + 0.65f * near) * r.Between(0.6f, 1.0f));
        }
    }
}

// A blow that lands on a body: a dull, short thud without pitch, and the grunt of the man it hits.
Signal BodyBlow(Random& r) {
    Signal s = Burst(r, Filter::LowPass, r.Between(300, 500), 0.9f, 0.001f, r.Between(0.02f, 0.035f));
    MixAt(s, Burst(r, Filter::BandPass, r.Between(800, 1300), 2.5f, 0.0005f, 0.012f), 0, 0.8f);
    if (r.Uniform() < 0.6f)
        MixAt(s, Yell(r, r.Between(0.12f, 0.25f), r.Between(110, 170), 0.8f), Samples(0.02f), 0.5f);
    return s;
}

Signal Cheer(Random& r, int) {
    Signal s;
    for (int i = 0; i < 26; ++i)
        MixAt(s, Shout(r, r.Between(1.2f, 2.2f), r.Between(140, 280), 0.15f, 1.2f),
              Samples(r.Uniform() * 0.5f), r.Between(0.5f, 1.0f));
    Signal crowd(s.size());
    Filter f(Filter::BandPass, 1000, 0.7f);
    for (std::size_t i = 0; i < crowd.size(); ++i)
        crowd[i] = f(r.Bipolar()) * Swell(2.6f, 0.3f, 1.2f)(static_cast<float>(i) / kRate);
    MixAt(s, crowd, 0, 1.2f);
    return s;
}

Signal Blows(Random& r, int) {
    Signal s;
    for (int i = 0; i < 4; ++i) {
        const int at = Samples(0.25f * i + r.Between(0.0f, 0.08f));
        MixAt(s, i % 2 == 0 ? Clash(r) : Knock(r), at, 1.0f);
        MixAt(s, BodyBlow(r), at + Samples(r.Between(0.0f, 0.03f)), 0.6f);
    }
    return s;
}

// A bronze horn: a sawtooth whose brightness follows its loudness, with a little vibrato once it sounds.
Signal Horn(const std::vector<std::pair<float, float>>& notes) {
    Signal s;
    int at = 0;
    for (auto [frequency, seconds] : notes) {
        Signal note(Samples(seconds + 0.1f));
        Filter tone(Filter::LowPass, frequency * 2, 0.9f);
        float phase = 0.0f;
        for (std::size_t i = 0; i < note.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float level = Swell(seconds + 0.1f, 0.04f, 0.12f)(t);
            const float f = frequency * (1.0f + (t > 0.2f ? 0.006f * std::sin(2 * kPi * 5.0f * t) : 0.0f));
            phase += f / kRate;
            if (i % 16 == 0) tone.Set(frequency * (1.2f + 5.0f * level), 0.9f);
            note[i] = std::tanh(1.5f * tone(Saw(phase, f / kRate))) * level;
        }
        MixAt(s, note, at);
        at += Samples(seconds);
    }
    return s;
}

Signal Rally(Random&, int) {
    return Horn(
        {{196.0f, 0.22f}, {261.6f, 0.22f}, {329.6f, 0.22f}, {392.0f, 0.7f}, {329.6f, 0.22f}, {392.0f, 1.1f}});
}

Signal Restore(Random& r, int) {
    Signal s = Horn({{261.6f, 0.4f}, {196.0f, 0.4f}, {261.6f, 1.0f}});
    MixAt(s, Thump(95, 60, 0.15f), 0, 0.6f);
    MixAt(s, Burst(r, Filter::LowPass, 400, 0.7f, 0.002f, 0.08f), 0, 0.4f);
    return s;
}

// ---- Loops ---------------------------------------------------------------------------------------------

constexpr float kOverlap = 0.4f;  // seconds blended at the seam of a loop's continuous bed

// A continuous bed: `seconds` long plus the blend, made sample by sample by `next`(t), then closed.
Signal Bed(float seconds, const std::function<float(float)>& next) {
    const int length = Samples(seconds), overlap = Samples(kOverlap);
    Signal s(length + overlap);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = next(static_cast<float>(i) / kRate);
    return CloseLoop(s, length, overlap);
}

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

// Movement, combat and wading loops are long enough that a unit's pace is heard to wander and its men to
// fall out of step and back into it, and a fight to change, before the loop comes round.
constexpr float kLoopSeconds = 8.0f;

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

// The sound of a melee: men yelling near and far over the shuffle of feet and gear and, wrapped into it,
// exchanges of blows at irregular times, each of one to four quick strokes of blade on blade (`steel` of
// them) or on a shield, thrusts that land on shields and bodies, and a few close cries above it all.
// The counts are of every four seconds.
Signal Melee(Random& r, int exchanges, float steel, int thrusts, int men, float crowd) {
    const float seconds = kLoopSeconds;
    const int times = static_cast<int>(seconds / 4.0f);
    exchanges *= times;
    thrusts *= times;
    men *= times;
    PinkNoise pink(r);
    Filter scuffle(Filter::BandPass, 1800, 0.6f), tread(Filter::LowPass, 500, 0.7f);
    Filter sway(Filter::LowPass, 3, 0.7f);
    Signal loop = Bed(seconds, [&](float) {
        const float grains = 0.7f + 6.0f * std::max(0.0f, sway(r.Bipolar()));
        return scuffle(pink()) * 0.2f * grains + tread(pink()) * 0.25f;
    });
    Crowd(r, loop, men, 0.2f, crowd);
    for (int e = 0; e < exchanges; ++e) {
        float at = r.Uniform() * seconds;
        const int strokes = 1 + r.Below(4);
        for (int k = 0; k < strokes; ++k) {
            const Signal hit = r.Uniform() < steel ? Clash(r) : Knock(r);
            MixWrapped(loop, hit, Samples(at), r.Between(0.5f, 1.0f));
            at = std::fmod(at + r.Between(0.12f, 0.35f), seconds);
        }
    }
    for (int i = 0; i < thrusts; ++i)
        MixWrapped(loop, r.Uniform() < 0.5f ? Knock(r) : BodyBlow(r), Samples(r.Uniform() * seconds),
                   r.Between(0.3f, 0.6f));
    for (int i = 0; i < 2 * times; ++i)
        MixWrapped(loop, Yell(r, r.Between(0.4f, 0.8f), r.Between(140, 220), 1.0f),
                   Samples(r.Uniform() * seconds), 0.8f * crowd);
    return loop;
}

Signal SwordFight(Random& r, int variant) {
    return Melee(r, 8 + variant, 0.75f, 3, 12 + variant, 0.4f);
}

Signal ShockFight(Random& r, int variant) {
    return Melee(r, 9 + variant, 0.3f, 7, 14 + variant, 0.4f);
}

Signal Wading(Random& r, int variant) {
    const float seconds = kLoopSeconds;
    PinkNoise pink(r);
    Filter water(Filter::LowPass, 1200, 0.7f);
    Signal loop = Bed(seconds, [&](float t) {
        return water(pink()) * (0.6f + 0.4f * std::sin(2 * kPi * 6.0f * t / seconds));
    });
    const int splashes = static_cast<int>((18 + 4 * variant) * seconds / 4.0f);
    for (int i = 0; i < splashes; ++i)
        MixWrapped(loop, Splash(r, r.Between(0.2f, 0.5f)), Samples(r.Uniform() * seconds),
                   r.Between(0.3f, 0.7f));
    return loop;
}

// A level that wanders at random about 1, by up to `depth` either way, changing over a few seconds.
class Wander {
  public:
    Wander(Random& r, float depth, float seconds) : random(r), depth(depth) {
        const double corner = 1.0 / seconds;
        smooth.Design(Biquad::LowPass, corner, 0.7071, kRate);
        // Noise of power 1/3 through the low-pass keeps the power of a band about 1.11 corners wide: scaled
        // back to swings of about ±1.
        scale = 1.0 / std::sqrt(2.0 * 1.11 * corner / kRate / 3.0);
    }
    float operator()() {
        const double x = smooth(random.Bipolar()) * scale;
        return static_cast<float>(std::clamp(1.0 + depth * x, 0.0, 2.0));
    }

  private:
    Random& random;
    float depth;
    double scale;
    Biquad smooth;
};

// Ambient beds are long, so that a battle's minute never hears one come round again.
constexpr float kAmbientSeconds = 67.0f;

// Running water: a bed of low noise whose level wanders, and bubbles in runs and lulls as eddies pass.
Signal River(Random& r, int variant) {
    const float seconds = kAmbientSeconds;
    PinkNoise pink(r);
    Filter water(Filter::LowPass, 2200 - 500 * variant, 0.7f);
    Wander level(r, 0.25f, 3.0f);
    Signal loop = Bed(seconds, [&](float) { return water(pink()) * 0.35f * level(); });
    // Where the bubbles crowd: a busy stretch every few seconds, of its own length and strength.
    std::vector<std::pair<float, float>> eddies;
    for (float at = r.Uniform() * 2.0f; at < seconds; at += r.Between(1.5f, 6.0f))
        eddies.push_back({at, r.Between(0.3f, 1.5f)});
    const int bubbles = static_cast<int>(seconds * (110 - 25 * variant));
    const float low = 380.0f - 80.0f * variant, high = 1500.0f - 300.0f * variant;
    for (int i = 0; i < bubbles; ++i) {
        float at = r.Uniform() * seconds;
        if (!eddies.empty() && r.Uniform() < 0.5f) {
            const auto& [centre, spread] =
                eddies[static_cast<std::size_t>(r.Below(static_cast<int>(eddies.size())))];
            at = std::fmod(centre + r.Between(-spread, spread) + seconds, seconds);
        }
        const float f = low * std::pow(high / low, r.Uniform());
        MixWrapped(loop, Bubble(r, f, r.Between(0.015f, 0.05f)), Samples(at), r.Between(0.05f, 0.25f));
    }
    return loop;
}

// The sea on a shore: waves that break one after another, some bigger, some sooner, each swelling for two
// seconds, its wash falling away after, and the hiss of the foam on the sand.
Signal Ocean(Random& r, int) {
    const float seconds = kAmbientSeconds;
    std::vector<std::pair<float, float>> breakers;  // when each wave begins and how big it is
    for (float at = 0.0f; at < seconds; at += r.Between(5.5f, 11.0f))
        breakers.push_back({at, r.Between(0.55f, 1.0f)});
    PinkNoise pink(r);
    Filter body(Filter::LowPass, 400, 0.7f), hiss(Filter::HighPass, 2500, 0.7f);
    auto swell = [&](float t) {
        float e = 0.0f;
        t = std::fmod(t, seconds);
        for (const auto& [at, size] : breakers)
            for (const float u : {t - at, t - at + seconds}) {  // the last wave washes on into the first
                if (u < 0.0f || u > 12.0f) continue;
                e = std::max(e, size * (u < 2.0f ? std::pow(u / 2.0f, 2.0f) : std::exp(-(u - 2.0f) / 1.8f)));
            }
        return e;
    };
    int i = 0;
    Signal loop = Bed(seconds, [&](float t) {
        const float e = swell(t + 1.0f);
        if (i++ % 16 == 0) body.Set(250.0f + 2500.0f * e, 0.7f);
        const float n = pink();
        return body(n) * (0.25f + e) + hiss(n) * 0.5f * swell(t + 0.2f) * swell(t + 0.2f);
    });
    return loop;
}

// A bird's call, one of a few kinds: a run of quick falling chirps, a trill, a two-note whistle, or a
// warble; each a tone whose frequency moves fast.
Signal BirdCall(Random& r) {
    Signal s;
    const float pitch = r.Between(0.85f, 1.2f);
    // A tone over `seconds` from `from` to `to` Hz, shaped by `shape`, with a frequency wobble.
    auto tone = [&](float seconds, float from, float to, float wobbleRate, float wobble) {
        Signal t(Samples(seconds));
        float phase = 0.0f;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const float x = static_cast<float>(i) / kRate;
            const float f = pitch * (from + (to - from) * x / seconds) *
                            (1.0f + wobble * std::sin(2 * kPi * wobbleRate * x));
            phase += f / kRate;
            t[i] = std::sin(2 * kPi * phase) * std::pow(Hann(x, seconds), 0.7f);
        }
        return t;
    };
    switch (r.Below(4)) {
        case 0:  // chirps
            for (int k = 0, n = 3 + r.Below(4); k < n; ++k)
                MixAt(s, tone(0.045f, 4200, 2600, 0, 0), Samples(k * 0.075f), 1.0f - 0.08f * k);
            break;
        case 1:  // a trill
            s = tone(r.Between(0.3f, 0.6f), 5200, 4800, 22.0f, 0.06f);
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] *= 0.5f + 0.5f * std::sin(2 * kPi * 22.0f * static_cast<float>(i) / kRate);
            break;
        case 2:  // tee-chu, twice
            for (int k = 0; k < 2; ++k) {
                MixAt(s, tone(0.14f, 2900, 3200, 0, 0), Samples(k * 0.4f));
                MixAt(s, tone(0.12f, 2300, 2100, 0, 0), Samples(k * 0.4f + 0.17f), 0.8f);
            }
            break;
        default:  // a warble
            s = tone(r.Between(0.5f, 0.8f), 3000, 3400, 11.0f, 0.12f);
            break;
    }
    return s;
}

// Wind over open land: a band of pink noise whose centre wanders, gusting, over a low rumble; with birds
// calling at random times, and crickets (`crickets` loud) chirping or cicadas (`cicadas` loud) buzzing in
// the grass: narrow bands of high sound pulsed many times a second.
Signal Wind(Random& r, int variant) {
    const float seconds = kAmbientSeconds;
    const float centre = 350.0f + 120.0f * variant, q = variant == 2 ? 8.0f : 1.2f + 0.3f * variant;
    const float gustiness = variant == 1 || variant == 4 ? 0.8f : 0.45f;
    static const struct {
        int birds;  // calls in ten seconds
        float crickets, cicadas;
    } kLife[] = {{9, 0.1f, 0.0f}, {5, 0.0f, 0.08f}, {4, 0.0f, 0.12f}, {3, 0.14f, 0.0f}, {7, 0.06f, 0.0f}};
    const auto life = kLife[variant];
    // The band's centre sways over a few seconds, the gusts come and go, the cicadas swell and fade.
    Wander sway(r, 1.0f, 4.0f), gusts(r, 1.0f, 2.5f), chorus(r, 0.4f, 3.0f);
    Filter band(Filter::BandPass, centre, q), low(Filter::LowPass, 180, 0.7f),
        cricket(Filter::BandPass, r.Between(4300, 4900), 25.0f),
        cicada(Filter::BandPass, r.Between(5800, 7000), 6.0f);
    const float chirpRate = r.Between(1.6f, 2.4f), pulseRate = r.Between(28, 36),
                buzzRate = r.Between(140, 190);
    PinkNoise pink(r);
    int i = 0;
    Signal loop = Bed(seconds, [&](float t) {
        const float m = sway() - 1.0f, gust = 1.0f - gustiness * 0.5f * gusts();
        if (i++ % 16 == 0) band.Set(centre * (1.0f + 0.5f * m), q);
        const float n = pink();
        float sound =
            (band(n) * (variant == 2 ? 3.0f : 1.5f) + low(n) * 0.4f * (variant == 4 ? 2.0f : 1.0f)) * gust;
        if (life.crickets > 0.0f) {  // chirps of three or four pulses
            const float chirp = std::fmod(t * chirpRate, 1.0f);
            const float pulses = chirp < 0.12f ? std::max(0.0f, std::sin(2 * kPi * pulseRate * t)) : 0.0f;
            sound += cricket(r.Bipolar()) * 6.0f * life.crickets * pulses;
        }
        if (life.cicadas > 0.0f) {  // a buzz that swells and fades
            const float swell = chorus();
            const float buzz = 0.5f + 0.5f * std::sin(2 * kPi * buzzRate * t);
            sound += cicada(r.Bipolar()) * 2.0f * life.cicadas * swell * buzz;
        }
        return sound;
    });
    for (int b = 0, birds = static_cast<int>(life.birds * seconds / 10.0f); b < birds; ++b)
        MixWrapped(loop, BirdCall(r), Samples(r.Uniform() * seconds), r.Between(0.05f, 0.12f));
    return loop;
}

// ---- The table -----------------------------------------------------------------------------------------

struct Recipe {
    const char* name;
    bool loop;
    Signal (*make)(Random&, int);
    int variant;
    Family family;
};

const Recipe kRecipes[] = {
    {"bowshot.wav", false, BowShots, 0, Family::Missiles},
    {"bowshot1.wav", false, BowShots, 1, Family::Missiles},
    {"arohitsa.wav", false, ArrowHits, 0, Family::Missiles},
    {"arohitsb.wav", false, ArrowHits, 1, Family::Missiles},
    {"arohitsc.wav", false, ArrowHits, 2, Family::Missiles},
    {"javhits3.wav", false, JavelinHits, 0, Family::Missiles},
    {"javhits4.wav", false, JavelinHits, 1, Family::Missiles},
    {"javhits5.wav", false, JavelinHits, 2, Family::Missiles},
    {"sling.wav", false, Sling, 0, Family::Missiles},
    {"rokhit1.wav", false, StoneHits, 0, Family::Missiles},
    {"rokhit2.wav", false, StoneHits, 1, Family::Missiles},
    {"rokhit3.wav", false, StoneHits, 2, Family::Missiles},
    {"oxybeles.wav", false, BoltShot, 0, Family::Missiles},
    {"oxyhit.wav", false, BoltHits, 0, Family::Missiles},
    {"oxyhit1.wav", false, BoltHits, 1, Family::Missiles},
    {"oxyhit2.wav", false, BoltHits, 2, Family::Missiles},
    {"oxysmash.wav", false, BoltSmash, 0, Family::Missiles},
    {"hors1.wav", false, HorseVoice, 0, Family::Horses},
    {"hors2.wav", false, HorseVoice, 1, Family::Horses},
    {"hors3.wav", false, HorseVoice, 2, Family::Horses},
    {"hors4.wav", false, HorseVoice, 3, Family::Horses},
    {"hors5.wav", false, HorseVoice, 4, Family::Horses},
    {"hors6.wav", false, HorseVoice, 5, Family::Horses},
    {"hors7.wav", false, HorseVoice, 6, Family::Horses},
    {"hors8.wav", false, HorseVoice, 7, Family::Horses},
    {"elef1.wav", false, ElephantVoice, 0, Family::Elephants},
    {"elef2.wav", false, ElephantVoice, 1, Family::Elephants},
    {"elef3.wav", false, ElephantVoice, 2, Family::Elephants},
    {"elef4.wav", false, ElephantVoice, 3, Family::Elephants},
    {"elef5.wav", false, ElephantVoice, 4, Family::Elephants},
    {"elefblow.wav", false, ElephantVoice, 5, Family::Elephants},
    {"elefhit.wav", false, ElephantHits, 0, Family::Melee},
    {"elefhit2.wav", false, ElephantHits, 1, Family::Melee},
    {"elefhit3.wav", false, ElephantHits, 2, Family::Melee},
    {"horsbat.wav", false, HorseClash, 0, Family::Melee},
    {"horsbat1.wav", false, HorseClash, 1, Family::Melee},
    {"horsbat2.wav", false, HorseClash, 2, Family::Melee},
    {"splasha.wav", false, BigSplash, 0, Family::Ambient},
    {"splashb.wav", false, BigSplash, 1, Family::Ambient},
    {"cheer.wav", false, Cheer, 0, Family::Voices},
    {"blows.wav", false, Blows, 0, Family::Melee},
    {"rally.wav", false, Rally, 0, Family::Horns},
    {"restore.wav", false, Restore, 0, Family::Horns},
    {"smash.wav", false, StoneClick, 0, Family::Missiles},
    {"lilup2.wav", true, LightInfantry, 0, Family::Marches},
    {"lilup3.wav", true, LightInfantry, 1, Family::Marches},
    {"lilup4.wav", true, LightInfantry, 2, Family::Marches},
    {"lilup5.wav", true, LightInfantry, 3, Family::Marches},
    {"milup1.wav", true, MediumInfantry, 0, Family::Marches},
    {"milup2.wav", true, MediumInfantry, 1, Family::Marches},
    {"hilup1.wav", true, HeavyInfantry, 0, Family::Marches},
    {"hilup2.wav", true, HeavyInfantry, 1, Family::Marches},
    {"hilup3.wav", true, HeavyInfantry, 2, Family::Marches},
    {"hilup4.wav", true, HeavyInfantry, 3, Family::Marches},
    {"horslup2.wav", true, HorseTrot, 0, Family::Horses},
    {"horslup3.wav", true, HorseTrot, 1, Family::Horses},
    {"horslup4.wav", true, HorseTrot, 2, Family::Horses},
    {"eleflup1.wav", true, ElephantsWalking, 0, Family::Elephants},
    {"eleflup2.wav", true, ElephantsWalking, 1, Family::Elephants},
    {"eleflup3.wav", true, ElephantsWalking, 2, Family::Elephants},
    {"charlup1.wav", true, Chariots, 0, Family::Horses},
    {"charlup2.wav", true, Chariots, 1, Family::Horses},
    {"charlup3.wav", true, Chariots, 2, Family::Horses},
    {"cavlup1.wav", true, Cavalry, 0, Family::Horses},
    {"cavlup2.wav", true, Cavalry, 1, Family::Horses},
    {"cavlup3.wav", true, Cavalry, 2, Family::Horses},
    {"cavlup4.wav", true, Cavalry, 3, Family::Horses},
    {"hcav1.wav", true, HeavyCavalry, 0, Family::Horses},
    {"hcav2.wav", true, HeavyCavalry, 1, Family::Horses},
    {"hcav3.wav", true, HeavyCavalry, 2, Family::Horses},
    {"oxymove.wav", true, BoltThrowerMoving, 0, Family::Marches},
    {"sordlup1.wav", true, SwordFight, 0, Family::Melee},
    {"sordlup2.wav", true, SwordFight, 1, Family::Melee},
    {"sordlup3.wav", true, SwordFight, 2, Family::Melee},
    {"sordlup4.wav", true, SwordFight, 3, Family::Melee},
    {"sordlup5.wav", true, SwordFight, 4, Family::Melee},
    {"shoklup1.wav", true, ShockFight, 0, Family::Melee},
    {"shoklup2.wav", true, ShockFight, 1, Family::Melee},
    {"shoklup3.wav", true, ShockFight, 2, Family::Melee},
    {"shoklup4.wav", true, ShockFight, 3, Family::Melee},
    {"shoklup5.wav", true, ShockFight, 4, Family::Melee},
    {"shoklup6.wav", true, ShockFight, 5, Family::Melee},
    {"splash.wav", true, Wading, 0, Family::Ambient},
    {"splash1.wav", true, Wading, 1, Family::Ambient},
    {"splash2.wav", true, Wading, 2, Family::Ambient},
    {"splash3.wav", true, Wading, 3, Family::Ambient},
    {"splash4.wav", true, Wading, 4, Family::Ambient},
    {"river.wav", true, River, 0, Family::Ambient},
    {"river1.wav", true, River, 1, Family::Ambient},
    {"river2.wav", true, River, 2, Family::Ambient},
    {"waves.wav", true, Ocean, 0, Family::Ambient},
    {"volt1.wav", true, Wind, 0, Family::Ambient},
    {"volt2.wav", true, Wind, 1, Family::Ambient},
    {"volt3.wav", true, Wind, 2, Family::Ambient},
    {"volt4.wav", true, Wind, 3, Family::Ambient},
    {"volt5.wav", true, Wind, 4, Family::Ambient},
};

// What every loop keeps above, what every effect keeps under, and the highest a sample may reach. Once the
// mixer steps an effect up to 44,100 frames a second, its mirror images lie over 12.8 kHz, where its
// interpolation holds them 60 dB and more under the sound even for noise as bright as a splash's.
constexpr double kLowestHeard = 30.0, kHighestMade = 9200.0;
constexpr float kCeiling = 0.89f;  // -1 dB of full scale

// Takes out what lies over kHighestMade, twice over for a sixteenth-order fall.
void CutTop(Signal& s, bool loop) {
    LowPassTop(s, kHighestMade, loop);
    LowPassTop(s, kHighestMade, loop);
}

struct FamilyRow {
    const char* name;
    double lufs;
};
// The combat and the shots lead; marches and hooves, often several at once, lie a little under them; the
// calls of the horns stand out; the beds of water and wind lie well under everything.
constexpr FamilyRow kFamilies[] = {{"melee", -13.0},  {"missiles", -13.0},  {"marches", -16.0},
                                   {"horses", -15.0}, {"elephants", -13.0}, {"voices", -12.0},
                                   {"horns", -11.0},  {"ambient", -19.0}};

}  // namespace

const char* FamilyName(Family family) {
    return kFamilies[static_cast<int>(family)].name;
}

double FamilyLoudness(Family family) {
    return kFamilies[static_cast<int>(family)].lufs;
}

const std::vector<EffectInfo>& Effects() {
    static const std::vector<EffectInfo> effects = [] {
        std::vector<EffectInfo> list;
        for (const Recipe& recipe : kRecipes) list.push_back({recipe.name, recipe.loop, recipe.family});
        return list;
    }();
    return effects;
}

Signal MakeEffect(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
        const Recipe& recipe = kRecipes[i];
        if (name != recipe.name) continue;
        Random random(1000 + i);
        Signal s = recipe.make(random, recipe.variant);
        CutTop(s, recipe.loop);
        if (recipe.loop)
            HighPassLoop(s, kLowestHeard);
        else
            FadeEnds(s, 0.002f, 0.02f);
        Level(s, FamilyLoudness(recipe.family), kCeiling);
        if (Peak(s) > kCeiling) Normalize(s, kCeiling);  // the last rounding's crumbs
        return s;
    }
    return {};
}

}  // namespace vxsound
