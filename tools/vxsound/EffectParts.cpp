// The recipes of the effects: each builds its sound from a few parts (thumps, bursts of filtered noise,
// whooshes, metal partials, voices through vowel filters, bubbles) placed in time by a seeded generator.
// Here are the parts the families of effects share, and the continuous bed under a loop.
#include "tools/vxsound/EffectParts.h"

#include <algorithm>
#include <cmath>

namespace vxsound {

namespace {

constexpr float kOverlap = 0.4f;  // seconds blended at the seam of a loop's continuous bed

}  // namespace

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

// A continuous bed: `seconds` long plus the blend, made sample by sample by `next`(t), then closed.
Signal Bed(float seconds, const std::function<float(float)>& next) {
    const int length = Samples(seconds), overlap = Samples(kOverlap);
    Signal s(length + overlap);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = next(static_cast<float>(i) / kRate);
    return CloseLoop(s, length, overlap);
}

}  // namespace vxsound
