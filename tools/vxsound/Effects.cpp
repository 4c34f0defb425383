// The table of the effects and how each is finished: each recipe builds its sound from a few parts (thumps,
// bursts of filtered noise, whooshes, metal partials, voices through vowel filters, bubbles) placed in time
// by a seeded generator.
#include "tools/vxsound/Effects.h"

#include <algorithm>
#include <cmath>

#include "tools/vxsound/EffectParts.h"
#include "tools/vxsound/Loudness.h"

namespace vxsound {

namespace {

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
