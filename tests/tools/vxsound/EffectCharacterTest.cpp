// What the built effects sound like, measured where a measure can tell: the melee is steel and wood struck,
// noise-rich and quickly damped rather than ringing chimes, with no drumbeat under it; an elephant's trumpet
// is a clear call rather than a smeared buzz, and swells to its blast; troops on foot march in step, the
// light ones quicker than the heavy; cavalry gallops, the unit's hooves together, with no drone under them;
// the wind of the land carries birds and insects. Arrows hiss and hooves crack up to the top of the band the
// mixer can step up cleanly, and nothing lies above it; the ambient beds never come round within a minute,
// and feet and hooves fall unevenly, many of them, not as one walker's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include "tests/tools/vxsound/GameWaves.h"
#include "tools/vxsound/Effects.h"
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
        // The unit's pace wanders and each stride comes a little early or late, so no one lag fits the whole
        // loop as a metronome's would; horses smeared into a rumble match at none.
        EXPECT_GT(match, 0.5) << name << ": hooves with no gallop";
        EXPECT_LT(low, 0.08) << name << ": a drone under the hooves";
    }
}

// The share of the wave's power from `low` to `high` Hz, over 200 frames spread evenly through it (all of a
// shorter wave's).
double BandShare(const std::vector<float>& s, int rate, double low, double high) {
    double band = 0.0, all = 0.0;
    const std::size_t frames = s.size() / kFrame, every = std::max<std::size_t>(1, frames / 200);
    for (std::size_t f = 0; f < frames; f += every) {
        const std::vector<double> power = vxsound::PowerSpectrum(s.data() + f * kFrame, kFrame);
        for (int k = 1; k <= kFrame / 2; ++k) {
            all += power[k];
            if (k >= Bin(low, rate) && k <= Bin(high, rate)) band += power[k];
        }
    }
    return all > 0.0 ? band / all : 0.0;
}

TEST(EffectCharacterTest, ArrowsHissAndHoovesCrackUpToTheTopOfTheBand) {
    // From 6 kHz up to the cut lies the hiss of a fletching and the crack of a hoof on hard ground.
    for (const char* name : {"bowshot.wav", "bowshot1.wav", "arohitsa.wav", "arohitsb.wav", "arohitsc.wav",
                             "horslup2.wav", "cavlup1.wav", "cavlup3.wav", "hcav1.wav", "hcav2.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        const double share = BandShare(wave.samples, wave.rate, 6000.0, 9200.0);
        std::printf("%-14s 6-9.2 kHz share %.3f\n", name, share);
        EXPECT_GT(share, 0.04) << name << ": dull";
    }
}

TEST(EffectCharacterTest, NothingLiesWhereTheMixersMirrorImagesWouldBeHeard) {
    // Stepped up to the mixer's 44,100 frames a second, what lies over 9.8 kHz leaves a mirror image under
    // 12.3 kHz, which the interpolation holds only some 20 dB down: however hard an effect was levelled,
    // next to nothing may lie there.
    for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
        const auto wave = Load(GameData(effect.name));
        ASSERT_TRUE(wave.ok) << effect.name;
        const double top = 10.0 * std::log10(BandShare(wave.samples, wave.rate, 9800.0, 11025.0) + 1e-30);
        EXPECT_LT(top, -70.0) << effect.name << ": " << top << " dB of its power over 9.8 kHz";
    }
}

TEST(EffectCharacterTest, AmbientBedsNeverComeRoundWithinAMinute) {
    // A bed that repeats itself within a minute, or whose swells keep a beat, is heard to repeat: its
    // loudness over 100 ms stretches, less its mean over each second, matches itself at no lag from 2 s to
    // half the loop.
    for (const char* name : {"river.wav", "river1.wav", "river2.wav", "waves.wav", "volt1.wav", "volt2.wav",
                             "volt3.wav", "volt4.wav", "volt5.wav"}) {
        const auto wave = Load(GameData(name));
        ASSERT_TRUE(wave.ok) << name;
        EXPECT_GE(wave.Seconds(), 60.0) << name;
        const std::vector<double> levels = Stretches(wave.samples, wave.rate);
        const std::size_t n = levels.size();
        std::vector<double> swings(n);
        for (std::size_t i = 0; i < n; ++i) {
            double mean = 0.0;
            for (std::size_t k = 0; k < 10; ++k) mean += levels[(i + n + k - 5) % n] / 10.0;
            swings[i] = levels[i] - mean;
        }
        const double zero = std::inner_product(swings.begin(), swings.end(), swings.begin(), 0.0);
        double most = 0.0;
        std::size_t at = 0;
        for (std::size_t lag = 20; lag <= n / 2; ++lag) {
            double sum = 0.0;
            for (std::size_t i = 0; i < n; ++i) sum += swings[i] * swings[(i + lag) % n];
            if (sum / zero > most) most = sum / zero, at = lag;
        }
        std::printf("%-14s %.0f s, best match %.2f at %.1f s\n", name, wave.Seconds(), most, at / 10.0);
        EXPECT_LT(most, 0.5) << name << ": repeats every " << at / 10.0 << " s";
    }
}

// The times of a loop's steps in seconds: the peaks of its envelope (10 ms stretches, smoothed over three),
// the highest first, none nearer another than `apart` seconds round the loop; in time order.
std::vector<double> StepTimes(const std::vector<float>& s, int rate, double apart) {
    const std::size_t step = static_cast<std::size_t>(rate / 100);
    std::vector<double> envelope;
    for (std::size_t from = 0; from + step <= s.size(); from += step) {
        double energy = 0.0;
        for (std::size_t i = from; i < from + step; ++i) energy += s[i] * s[i];
        envelope.push_back(std::sqrt(energy));
    }
    const std::size_t n = envelope.size();
    std::vector<double> smooth(n);
    for (std::size_t i = 0; i < n; ++i)
        smooth[i] = envelope[(i + n - 1) % n] + envelope[i] + envelope[(i + 1) % n];
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return smooth[a] > smooth[b]; });
    const auto distance = [n](std::size_t a, std::size_t b) {
        const std::size_t d = a > b ? a - b : b - a;
        return std::min(d, n - d) / 100.0;
    };
    std::vector<std::size_t> peaks;
    for (std::size_t i : order) {
        if (smooth[i] < smooth[(i + n - 1) % n] || smooth[i] < smooth[(i + 1) % n]) continue;
        if (std::all_of(peaks.begin(), peaks.end(), [&](std::size_t p) { return distance(i, p) >= apart; }))
            peaks.push_back(i);
    }
    std::sort(peaks.begin(), peaks.end());
    std::vector<double> times;
    for (std::size_t p : peaks) times.push_back(p / 100.0);
    return times;
}

TEST(EffectCharacterTest, FeetAndHoovesFallUnevenlyNotAsOneWalkers) {
    // A unit's pace wanders and its men and horses are never all in step: the steps heard (the loudest
    // moment of each) come at intervals that spread by more than a metronome's few milliseconds.
    const struct {
        const char* name;
        double step;  // seconds, about
    } kLoops[] = {{"lilup2.wav", 0.33},  {"lilup5.wav", 0.33}, {"milup1.wav", 0.36},
                  {"milup2.wav", 0.36},  {"hilup1.wav", 0.5},  {"hilup4.wav", 0.4},
                  {"horslup2.wav", 0.3}, {"hcav1.wav", 0.66},  {"hcav3.wav", 0.66}};
    for (const auto& loop : kLoops) {
        const auto wave = Load(GameData(loop.name));
        ASSERT_TRUE(wave.ok) << loop.name;
        const std::vector<double> times = StepTimes(wave.samples, wave.rate, 0.6 * loop.step);
        ASSERT_GE(times.size(), 4u) << loop.name;
        std::vector<double> intervals;
        for (std::size_t i = 0; i < times.size(); ++i)
            intervals.push_back(i + 1 < times.size() ? times[i + 1] - times[i]
                                                     : times[0] + wave.Seconds() - times[i]);
        const double mean = std::accumulate(intervals.begin(), intervals.end(), 0.0) / intervals.size();
        double spread = 0.0;
        for (double d : intervals) spread += (d - mean) * (d - mean);
        spread = std::sqrt(spread / intervals.size());
        std::printf("%-14s steps %.3f +- %.3f s\n", loop.name, mean, spread);
        EXPECT_GT(spread, 0.02) << loop.name << ": metronome-regular steps";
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
