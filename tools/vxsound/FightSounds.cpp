// Blows and the melee: strokes on blades, shields and bodies, alone and as the loops of a fight.
#include <algorithm>
#include <cmath>

#include "tools/vxsound/EffectParts.h"

namespace vxsound {

namespace {

// A blow that lands on a body: a dull, short thud without pitch, and the grunt of the man it hits.
Signal BodyBlow(Random& r) {
    Signal s = Burst(r, Filter::LowPass, r.Between(300, 500), 0.9f, 0.001f, r.Between(0.02f, 0.035f));
    MixAt(s, Burst(r, Filter::BandPass, r.Between(800, 1300), 2.5f, 0.0005f, 0.012f), 0, 0.8f);
    if (r.Uniform() < 0.6f)
        MixAt(s, Yell(r, r.Between(0.12f, 0.25f), r.Between(110, 170), 0.8f), Samples(0.02f), 0.5f);
    return s;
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

}  // namespace

Signal Blows(Random& r, int) {
    Signal s;
    for (int i = 0; i < 4; ++i) {
        const int at = Samples(0.25f * i + r.Between(0.0f, 0.08f));
        MixAt(s, i % 2 == 0 ? Clash(r) : Knock(r), at, 1.0f);
        MixAt(s, BodyBlow(r), at + Samples(r.Between(0.0f, 0.03f)), 0.6f);
    }
    return s;
}

Signal SwordFight(Random& r, int variant) {
    return Melee(r, 8 + variant, 0.75f, 3, 12 + variant, 0.4f);
}

Signal ShockFight(Random& r, int variant) {
    return Melee(r, 9 + variant, 0.3f, 7, 14 + variant, 0.4f);
}

}  // namespace vxsound
