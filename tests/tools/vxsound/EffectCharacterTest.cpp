// What the built effects sound like, measured where a measure can tell: the melee is steel and wood struck,
// noise-rich and quickly damped rather than ringing chimes, with no drumbeat under it; an elephant's trumpet
// is a clear call rather than a smeared buzz, and swells to its blast; troops on foot march in step, the
// light ones quicker than the heavy; cavalry gallops, the unit's hooves together, with no drone under them;
// the wind of the land carries birds and insects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "tests/tools/vxsound/GameWaves.h"
#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/Synth.h"

namespace {

using sound_data_test::GameData;
using sound_data_test::Load;

constexpr int kFrame = 1024;  // 46 ms at the effects' rate

// The power spectra of the wave's frames, one after the other.
std::vector<std::vector<double>> Frames(const std::vector<float>& s) {
    std::vector<std::vector<double>> frames;
    for (std::size_t from = 0; from + kFrame <= s.size(); from += kFrame)
        frames.push_back(vxsound::PowerSpectrum(s.data() + from, kFrame));
    return frames;
}

int Bin(double hz, int rate) {
    return static_cast<int>(std::lround(hz * kFrame / rate));
}

// The geometric over the arithmetic mean of a spectrum's power from `low` to `high` Hz: near 0.56 for white
// noise, near 0 for a few pure tones.
double Flatness(const std::vector<double>& power, int rate, double low, double high) {
    double logs = 0.0, sum = 0.0;
    const int a = Bin(low, rate), b = Bin(high, rate);
    for (int k = a; k <= b; ++k) {
        logs += std::log(power[k] + 1e-20);
        sum += power[k];
    }
    const int n = b - a + 1;
    return std::exp(logs / n) / (sum / n + 1e-20);
}

// The median over the wave's frames of their flatness from `low` to `high` Hz.
double MedianFlatness(const char* name, double low, double high) {
    const auto wave = Load(GameData(name));
    EXPECT_TRUE(wave.ok) << name;
    std::vector<double> flatness;
    for (const auto& power : Frames(wave.samples)) flatness.push_back(Flatness(power, wave.rate, low, high));
    if (flatness.empty()) return 0.0;
    std::nth_element(flatness.begin(), flatness.begin() + flatness.size() / 2, flatness.end());
    return flatness[flatness.size() / 2];
}

TEST(EffectCharacterTest, TheMeleeIsNoiseRichSteelNotRingingChimes) {
    // Over 3 kHz, above most of the voices' harmonics, the arms are heard.
    for (const char* name : {"sordlup1.wav", "sordlup3.wav", "sordlup5.wav", "shoklup1.wav", "shoklup6.wav",
                             "blows.wav", "horsbat.wav"}) {
        const double median = MedianFlatness(name, 3000.0, 7500.0);
        std::printf("%-14s flatness 3-7.5 kHz %.3f\n", name, median);
        EXPECT_GT(median, 0.15) << name << ": struck metal rings in a few pure partials";
    }
}

TEST(EffectCharacterTest, TheMeleeHasNoDrumbeatUnderIt) {
    // Blows on shields and bodies are dull knocks without a pitch of their own; a falling sine under each
    // made a kick drum of every blow.
    for (const char* name :
         {"sordlup1.wav", "sordlup3.wav", "shoklup1.wav", "shoklup6.wav", "blows.wav", "horsbat.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        const double low = vxsound::LowShare(wave.samples, 1, wave.rate, 120.0);
        std::printf("%-14s under 120 Hz %.1f %%\n", name, 100.0 * low);
        EXPECT_LT(low, 0.1) << name << ": a drumbeat under the fight";
    }
}

TEST(EffectCharacterTest, AnElephantsTrumpetIsAClearCallNotASmearedBuzz) {
    // A buzz driven hard, its pitch shaken at random, smears its harmonics into noise; a call lets them
    // stand clear of its breath.
    for (const char* name : {"elef1.wav", "elef2.wav", "elef3.wav", "elef5.wav"}) {
        const double median = MedianFlatness(name, 1000.0, 4000.0);
        std::printf("%-14s flatness 1-4 kHz %.3f\n", name, median);
        EXPECT_LT(median, 0.25) << name << ": a smeared buzz";
    }
}

// The loop's envelope in 10 ms steps, and the shortest lag (in steps) between 0.25 and 1.2 s at which it
// matches itself nearly as well as at its best, with how well (the normalised autocorrelation round the
// loop): the step, not a stride of two.
std::pair<int, double> Beat(const std::vector<float>& s, int rate) {
    const int step = rate / 100;
    std::vector<double> envelope;
    for (std::size_t from = 0; from + step <= s.size(); from += step) {
        double energy = 0.0;
        for (std::size_t i = from; i < from + step; ++i) energy += s[i] * s[i];
        envelope.push_back(std::sqrt(energy));
    }
    const double mean = std::accumulate(envelope.begin(), envelope.end(), 0.0) / envelope.size();
    for (double& e : envelope) e -= mean;
    const double zero = std::inner_product(envelope.begin(), envelope.end(), envelope.begin(), 0.0);
    std::vector<double> match;
    const std::size_t n = envelope.size();
    for (int lag = 25; lag <= 120; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += envelope[i] * envelope[(i + lag) % n];
        match.push_back(sum / zero);
    }
    const double strongest = *std::max_element(match.begin(), match.end());
    const auto first =
        std::find_if(match.begin(), match.end(), [&](double m) { return m >= 0.9 * strongest; });
    return {25 + static_cast<int>(first - match.begin()), strongest};
}

TEST(EffectCharacterTest, InfantryMarchesInStepTheLightQuickerThanTheHeavy) {
    int heaviest = 0;
    for (const char* name : {"hilup1.wav", "hilup2.wav", "hilup3.wav", "hilup4.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        heaviest = std::max(heaviest, Beat(wave.samples, wave.rate).first);
    }
    for (const char* name :
         {"lilup2.wav", "lilup3.wav", "lilup4.wav", "lilup5.wav", "milup1.wav", "milup2.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        const auto [lag, match] = Beat(wave.samples, wave.rate);
        std::printf("%-14s step %d ms, match %.2f\n", name, lag * 10, match);
        EXPECT_GT(match, 0.5) << name << ": patter with no step";
        EXPECT_LT(lag, heaviest) << name << ": no quicker than the heavy infantry";
    }
}

// The loudness of the wave's 100 ms stretches, in dB.
std::vector<double> Stretches(const std::vector<float>& s, int rate) {
    std::vector<double> levels;
    const std::size_t step = static_cast<std::size_t>(rate / 10);
    for (std::size_t from = 0; from + step <= s.size(); from += step) {
        double energy = 0.0;
        for (std::size_t i = from; i < from + step; ++i) energy += s[i] * s[i];
        levels.push_back(10.0 * std::log10(energy / step + 1e-12));
    }
    return levels;
}

TEST(EffectCharacterTest, AnElephantsTrumpetSwellsToItsBlast) {
    // A call that starts at its full loudness and holds it is a reed, not an elephant.
    for (const char* name : {"elef1.wav", "elef2.wav", "elef3.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        const std::vector<double> levels = Stretches(wave.samples, wave.rate);
        ASSERT_GT(levels.size(), 5u) << name;
        const auto loudest = std::max_element(levels.begin(), levels.end());
        std::printf("%-14s first 100 ms %.1f dB under the loudest, at %d ms\n", name, *loudest - levels[0],
                    static_cast<int>(loudest - levels.begin()) * 100);
        EXPECT_GT(*loudest - levels[0], 6.0) << name << ": no swell";
        EXPECT_GE(loudest - levels.begin(), 2) << name << ": loudest at once";
    }
}

TEST(EffectCharacterTest, CavalryGallopsTogetherWithNoDroneUnderIt) {
    // Horses each on a stride of their own smear the gallop into a rumble; a unit rides together.
    for (const char* name : {"cavlup1.wav", "cavlup2.wav", "cavlup3.wav", "cavlup4.wav", "hcav1.wav",
                             "hcav2.wav", "hcav3.wav", "horslup2.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        const auto [lag, match] = Beat(wave.samples, wave.rate);
        const double low = vxsound::LowShare(wave.samples, 1, wave.rate, 60.0);
        std::printf("%-14s stride %d ms, match %.2f, under 60 Hz %.1f %%\n", name, lag * 10, match,
                    100.0 * low);
        EXPECT_GT(match, 0.6) << name << ": hooves with no gallop";
        EXPECT_LT(low, 0.08) << name << ": a drone under the hooves";
    }
}

TEST(EffectCharacterTest, TheWindOfTheLandCarriesBirdsAndInsects) {
    for (const char* name : {"volt1.wav", "volt2.wav", "volt3.wav", "volt4.wav", "volt5.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        double band = 0.0, all = 0.0;
        for (const auto& power : Frames(wave.samples))
            for (int k = 1; k <= kFrame / 2; ++k) {
                all += power[k];
                if (k >= Bin(2000.0, wave.rate) && k <= Bin(8000.0, wave.rate)) band += power[k];
            }
        std::printf("%-14s 2-8 kHz share %.3f\n", name, band / all);
        EXPECT_GT(band / all, 0.03) << name << ": wind alone";
    }
}

}  // namespace
