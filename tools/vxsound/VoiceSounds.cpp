// Men's voices, yelling alone and in a crowd and cheering, and the horns' calls.
#include <algorithm>
#include <cmath>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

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

}  // namespace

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

}  // namespace vxsound
