// The effect and ambient waves the build wrote: every name the sound code plays is there, loads through the
// sound code's reader, lies within 3 LU of its family's loudness and under full scale, a one-shot starts and
// ends at rest, a loop holds next to nothing under 20 Hz and runs from its end into its start without a
// click, and the files are what the synthesiser makes afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "tests/tools/vxsound/GameWaves.h"
#include "tools/common/WholeFile.h"
#include "tools/vxsound/Effects.h"
#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/WaveWriter.h"

namespace {

using sound_data_test::GameData;
using sound_data_test::Load;

// Every wave the effects, the main menu's buttons, the unit and combat loops, the splash loop and the ambient
// loops play.
const char* const kOneShots[] = {
    "bowshot.wav",  "bowshot1.wav", "arohitsa.wav", "arohitsb.wav", "arohitsc.wav", "javhits3.wav",
    "javhits4.wav", "javhits5.wav", "sling.wav",    "rokhit1.wav",  "rokhit2.wav",  "rokhit3.wav",
    "oxybeles.wav", "oxyhit.wav",   "oxyhit1.wav",  "oxyhit2.wav",  "oxysmash.wav", "hors1.wav",
    "hors2.wav",    "hors3.wav",    "hors4.wav",    "hors5.wav",    "hors6.wav",    "hors7.wav",
    "hors8.wav",    "elef1.wav",    "elef2.wav",    "elef3.wav",    "elef4.wav",    "elef5.wav",
    "elefblow.wav", "elefhit.wav",  "elefhit2.wav", "elefhit3.wav", "horsbat.wav",  "horsbat1.wav",
    "horsbat2.wav", "splasha.wav",  "splashb.wav",  "cheer.wav",    "blows.wav",    "rally.wav",
    "restore.wav",  "smash.wav"};
const char* const kLoops[] = {
    "lilup2.wav",   "lilup3.wav",   "lilup4.wav",   "lilup5.wav",   "milup1.wav",   "milup2.wav",
    "hilup1.wav",   "hilup2.wav",   "hilup3.wav",   "hilup4.wav",   "horslup2.wav", "horslup3.wav",
    "horslup4.wav", "eleflup1.wav", "eleflup2.wav", "eleflup3.wav", "charlup1.wav", "charlup2.wav",
    "charlup3.wav", "cavlup1.wav",  "cavlup2.wav",  "cavlup3.wav",  "cavlup4.wav",  "hcav1.wav",
    "hcav2.wav",    "hcav3.wav",    "oxymove.wav",  "sordlup1.wav", "sordlup2.wav", "sordlup3.wav",
    "sordlup4.wav", "sordlup5.wav", "shoklup1.wav", "shoklup2.wav", "shoklup3.wav", "shoklup4.wav",
    "shoklup5.wav", "shoklup6.wav", "splash.wav",   "splash1.wav",  "splash2.wav",  "splash3.wav",
    "splash4.wav",  "river.wav",    "river1.wav",   "river2.wav",   "waves.wav",    "volt1.wav",
    "volt2.wav",    "volt3.wav",    "volt4.wav",    "volt5.wav"};

TEST(GameEffectsTest, TheSynthesiserMakesExactlyTheWavesThatArePlayed) {
    std::set<std::string> played(std::begin(kOneShots), std::end(kOneShots)),
        loops(std::begin(kLoops), std::end(kLoops));
    played.insert(loops.begin(), loops.end());
    EXPECT_EQ(played.size(), 96u);
    std::set<std::string> made;
    for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
        EXPECT_TRUE(made.insert(effect.name).second) << effect.name << " is made twice";
        EXPECT_EQ(effect.loop, loops.count(effect.name) == 1) << effect.name;
    }
    EXPECT_EQ(made, played);
    EXPECT_TRUE(vxsound::MakeEffect("nothing.wav").empty());
}

// Lengths in seconds and peaks of full scale: a table the test prints, and the bounds each row keeps.
struct Measure {
    std::string name;
    double seconds;
    float peak;
    float quietest;  // the peak of the quietest quarter second of a loop; -1 for one-shots
};

// The loudness of a loaded effect, and that of its family.
std::pair<double, double> Loudness(const std::string& name, const sound_data_test::Loaded& wave) {
    for (const vxsound::EffectInfo& effect : vxsound::Effects())
        if (effect.name == name)
            return {vxsound::IntegratedLoudness(wave.samples, wave.channels, wave.rate),
                    vxsound::FamilyLoudness(effect.family)};
    ADD_FAILURE() << name << " is in no family";
    return {0.0, 99.0};
}

void Print(const std::vector<Measure>& table) {
    std::printf("%-14s %8s %6s %9s\n", "wave", "seconds", "peak", "quietest");
    for (const Measure& m : table) {
        std::printf("%-14s %8.2f %6.3f", m.name.c_str(), m.seconds, m.peak);
        if (m.quietest >= 0.0f) std::printf(" %9.3f", m.quietest);
        std::printf("\n");
    }
}

TEST(GameEffectsTest, OneShotsLoadAreHeardAndStartAndEndAtRest) {
    std::vector<Measure> table;
    for (const char* name : kOneShots) {
        SCOPED_TRACE(name);
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.rate, 22050);
        table.push_back({name, wave.Seconds(), wave.Peak(), -1.0f});
        EXPECT_GE(wave.Seconds(), 0.2);
        EXPECT_LE(wave.Seconds(), 4.0);
        const auto [loudness, family] = Loudness(name, wave);
        EXPECT_NEAR(loudness, family, 3.0);
        EXPECT_LE(wave.Peak(), 0.9f);  // never clipped
        EXPECT_LT(std::fabs(wave.samples.front()), 0.01f);
        EXPECT_LT(std::fabs(wave.samples.back()), 0.01f);
    }
    Print(table);
}

TEST(GameEffectsTest, LoopsLoadAreNeverSilentAndRunRoundWithoutAClick) {
    std::vector<Measure> table;
    for (const char* name : kLoops) {
        SCOPED_TRACE(name);
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok);
        EXPECT_EQ(wave.channels, 1);
        const auto& s = wave.samples;
        // No quarter second of the loop falls silent.
        const std::size_t quarter = 22050 / 4;
        float quietest = 1.0f;
        for (std::size_t from = 0; from + quarter <= s.size(); from += quarter) {
            float peak = 0.0f;
            for (std::size_t i = from; i < from + quarter; ++i) peak = std::max(peak, std::fabs(s[i]));
            quietest = std::min(quietest, peak);
        }
        table.push_back({name, wave.Seconds(), wave.Peak(), quietest});
        EXPECT_GE(wave.Seconds(), 3.0);
        EXPECT_LE(wave.Seconds(), 90.0);
        const auto [loudness, family] = Loudness(name, wave);
        EXPECT_NEAR(loudness, family, 3.0);
        EXPECT_LE(wave.Peak(), 0.9f);
        EXPECT_GE(quietest, 0.02f);
        EXPECT_LT(vxsound::LowShare(s, 1, wave.rate, 20.0), 0.01) << "what is under 20 Hz wastes headroom";
        // The step from the last sample to the first is no larger than the steps within the loop.
        std::vector<float> steps;
        for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        EXPECT_LE(std::fabs(s.front() - s.back()), steps[steps.size() * 999 / 1000]);
    }
    Print(table);
}

TEST(GameEffectsTest, TheBuiltFilesAreWhatTheSynthesiserMakesAgain) {
    for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
        std::string built;
        ASSERT_TRUE(tools::ReadWholeFile(GameData(effect.name), built)) << effect.name;
        EXPECT_TRUE(built == vxsound::MakeWaveFile(vxsound::MakeEffect(effect.name), 1, vxsound::kRate))
            << effect.name;
    }
}

}  // namespace
