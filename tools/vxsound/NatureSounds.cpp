// Water and wind: splashes, wading, rivers, the sea, and the wind over open land with its birds and insects.
#include <algorithm>
#include <cmath>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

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

}  // namespace

Signal BigSplash(Random& r, int) {
    return Splash(r, 1.0f);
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

}  // namespace vxsound
