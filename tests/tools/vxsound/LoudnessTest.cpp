// The loudness measures against what the standard measure gives for tones and gated pieces, and the two
// finishing steps built on them: levelling to a loudness under a ceiling, and a loop's high-pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/Synth.h"

namespace {

// `seconds` of a sine of `frequency` at `amplitude`, in `channels` channels (the second left silent).
std::vector<float> Tone(double frequency, double amplitude, double seconds, int rate, int channels = 1) {
    std::vector<float> samples;
    // The fraction of a frame is dropped, so 3 seconds at 48000 give 144000 frames, and 288000
    // samples when there are two channels.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
        // Samples are interleaved, so the silent channel's zero has to follow each sample of the
        // tone.
        if (channels == 2) samples.push_back(0.0f);
    }
    return samples;
}

// `first` is taken by value and grown as a copy, so the caller's piece stays as it was and can be
// joined again with another.
std::vector<float> Joined(std::vector<float> first, const std::vector<float>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(LoudnessTest, TheWeightingAt48kHzIsTheStandardOne) {
    // Two filters in a row, five numbers each: the three feed-forward coefficients, then the two
    // feedback ones with the leading 1 left out. The shelf comes first, the high-pass second.
    const std::vector<double> expected{1.53512485958697,
                                       -2.69169618940638,
                                       1.19839281085285,
                                       -1.69065929318241,
                                       0.73248077421585,
                                       1.0,
                                       -2.0,
                                       1.0,
                                       -1.99004745483398,
                                       0.99007225036621};
    const std::vector<double> got = vxsound::KWeighting(48000);
    // Stops the test on a wrong count, since the loop below indexes `expected` by the size of
    // `got`.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-8) << i;
}

TEST(LoudnessTest, TonesMeasureAsTheStandardSaysAtEveryRate) {
    // A full-scale sine has a mean square of 0.5, which is -3.01 dB, and near 1 kHz the
    // weighting's gain and the measure's fixed offset cancel. A tenth of the amplitude takes off
    // 20 dB. Mono counted for two sides doubles the power, which brings -3.01 up to 0.0.
    struct Case {
        double frequency, amplitude;
        int rate, channels;
        double lufs;
    } const cases[] = {
        {997, 1.0, 48000, 2, -3.01},   // full scale in one channel
        {997, 1.0, 22050, 2, -3.01},   // the same at the effects' rate
        {997, 0.1, 44100, 2, -23.01},  // 20 dB down
        {997, 1.0, 22050, 1, 0.0},     // mono is heard from both sides
    };
    for (const Case& c : cases) {
        // The sum differs for each case, such as 1045002 for the first and 1019051 for the last,
        // so a failure tells which one it was.
        SCOPED_TRACE(c.frequency * 1000 + c.rate + c.channels);
        const auto tone = Tone(c.frequency, c.amplitude, 3.0, c.rate, c.channels);
        EXPECT_NEAR(vxsound::IntegratedLoudness(tone, c.channels, c.rate), c.lufs, 0.05);
    }
    // Unweighted, this full-scale mono tone would come out near 0 like the 997 Hz one.
    EXPECT_LT(vxsound::IntegratedLoudness(Tone(25, 1.0, 3.0, 48000), 1, 48000), -8.0)
        << "deep tones count less";
    EXPECT_EQ(vxsound::IntegratedLoudness(std::vector<float>(44100, 0.0f), 1, 22050), vxsound::kSilence);
    const auto blip = Tone(997, 1.0, 0.2, 22050);
    EXPECT_NEAR(vxsound::IntegratedLoudness(blip, 1, 22050), 0.0, 0.1) << "shorter than a block: one block";
}

TEST(LoudnessTest, SilenceAndPassagesFarUnderTheRestAreGatedOut) {
    const int rate = 22050;
    const auto loud = Tone(997, 0.1, 4.0, rate);
    const double alone = vxsound::IntegratedLoudness(loud, 1, rate);
    // Counting the eight silent seconds would spread the tone's power over three times its length
    // and read about 4.8 dB lower, far outside the tolerance.
    EXPECT_NEAR(vxsound::IntegratedLoudness(Joined(loud, std::vector<float>(rate * 8, 0.0f)), 1, rate), alone,
                0.2)
        << "only the blocks across the tone's end count";
    // The quiet tone lies near -46, well above the absolute gate at -70, so only the gate relative
    // to the rest can drop it. If it counted, the result would fall by about 3 dB.
    EXPECT_NEAR(vxsound::IntegratedLoudness(Joined(loud, Tone(997, 0.005, 4.0, rate)), 1, rate), alone, 0.2)
        << "26 dB under: gated";
    // Half the amplitude is a quarter of the power, so the mean over both halves is 0.625 of the
    // loud one, about 2 dB lower.
    EXPECT_NEAR(vxsound::IntegratedLoudness(Joined(loud, Tone(997, 0.05, 4.0, rate)), 1, rate),
                10.0 * std::log10((1.0 + 0.25) / 2.0) + alone, 0.2)
        << "6 dB under: counted";
}

TEST(LoudnessTest, TheRangeIsTheSpreadOfThePiecesLoudness) {
    const int rate = 22050;
    EXPECT_NEAR(vxsound::LoudnessRange(Tone(440, 0.3, 20.0, rate), 1, rate), 0.0, 0.1);
    // Dividing the amplitude by the root of ten divides the power by ten, hence the 10 dB
    // expected. Each level lasts far longer than a window, so the few windows across the change
    // hardly matter.
    const auto twoLevels = Joined(Tone(440, 0.3, 20.0, rate), Tone(440, 0.3 / std::sqrt(10.0), 20.0, rate));
    EXPECT_NEAR(vxsound::LoudnessRange(twoLevels, 1, rate), 10.0, 0.5);
    EXPECT_EQ(vxsound::LoudnessRange(Tone(440, 0.3, 2.0, rate), 1, rate), 0.0) << "shorter than a window";
}

TEST(LoudnessTest, TheLowShareIsThePowerUnderTheFrequency) {
    const int rate = 22050;
    const auto high = Tone(1000, 0.5, 4.0, rate), low = Tone(8, 0.5, 4.0, rate);
    std::vector<float> both(high.size());
    // Equal amplitudes give equal powers, so the 8 Hz tone holds half of the sum.
    for (std::size_t i = 0; i < both.size(); ++i) both[i] = high[i] + low[i];
    EXPECT_LT(vxsound::LowShare(high, 1, rate, 20.0), 0.001);
    EXPECT_NEAR(vxsound::LowShare(both, 1, rate, 20.0), 0.5, 0.05);
}

TEST(LoudnessTest, LevellingMeetsTheLoudnessAndKeepsEveryPeakUnderTheCeiling) {
    vxsound::Random random(7);
    vxsound::Signal noise(vxsound::kRate * 2);
    for (float& s : noise) s = 0.05f * random.Bipolar();
    vxsound::Signal struck = noise;  // strikes far over the noise, which levelling alone would clip
    for (std::size_t i = 0; i < struck.size(); i += vxsound::kRate / 4) struck[i] = 1.0f;
    for (vxsound::Signal* signal : {&noise, &struck}) {
        // Level works in place, so the checks below measure the same buffer it changed.
        vxsound::Level(*signal, -14.0, 0.89f);
        EXPECT_NEAR(vxsound::IntegratedLoudness(*signal, 1, vxsound::kRate), -14.0, 0.1);
        EXPECT_LE(vxsound::Peak(*signal), 0.89f);
    }
    vxsound::Signal silent(1000, 0.0f);
    vxsound::Level(silent, -14.0, 0.89f);
    EXPECT_EQ(vxsound::Peak(silent), 0.0f);
}

TEST(LoudnessTest, LevellingPutsNothingAboveTheBandOfWhatItLevels) {
    // Noise and strikes far over it, all under 5 kHz: riding the strikes down to the ceiling leaves next to
    // nothing above 7 kHz, where bending them would have put their overtones.
    vxsound::Random random(11);
    vxsound::Signal struck(vxsound::kRate * 2);
    for (float& s : struck) s = 0.05f * random.Bipolar();
    for (std::size_t i = 0; i < struck.size(); i += vxsound::kRate / 4) struck[i] = 4.0f;
    // The input itself must hold next to nothing above 7 kHz, or the last check would measure the
    // noise and strikes rather than what Level adds; hence two passes, as one-shots.
    vxsound::LowPassTop(struck, 5000.0, false);
    vxsound::LowPassTop(struck, 5000.0, false);
    vxsound::Level(struck, -14.0, 0.89f);
    EXPECT_LE(vxsound::Peak(struck), 0.89f);
    double high = 0.0, all = 0.0;
    constexpr int kLength = 1024;
    for (std::size_t from = 0; from + kLength <= struck.size(); from += kLength) {
        const std::vector<double> power = vxsound::PowerSpectrum(struck.data() + from, kLength);
        // Starts past bin 0, which holds the constant offset.
        for (std::size_t k = 1; k < power.size(); ++k) {
            all += power[k];
            if (k * vxsound::kRate / kLength >= 7000) high += power[k];
        }
    }
    EXPECT_LT(10.0 * std::log10(high / all), -70.0);
}

TEST(LoudnessTest, ALoopsHighPassTakesTheDeepPowerAndLeavesItsSeamWhole) {
    // Four seconds holding whole cycles of 5 Hz and 500 Hz: a loop without a seam.
    const int rate = vxsound::kRate;
    vxsound::Signal loop(static_cast<std::size_t>(rate) * 4);
    for (std::size_t i = 0; i < loop.size(); ++i)
        loop[i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 5.0 * i / rate) +
                                     0.2 * std::sin(2 * M_PI * 500.0 * i / rate));
    // The 5 Hz part has 0.16 of 0.20 parts of the power, so a share of about 0.8 is there to be
    // removed.
    ASSERT_GT(vxsound::LowShare(loop, 1, rate, 20.0), 0.7);
    vxsound::HighPassLoop(loop, 30.0);
    EXPECT_LT(vxsound::LowShare(loop, 1, rate, 20.0), 0.01);
    EXPECT_NEAR(vxsound::Peak(loop), 0.2, 0.01) << "the 500 Hz kept";
    // Played round, the last sample is followed by the first, so the two may differ by no more
    // than one step of the 500 Hz wave at its steepest.
    const double seam = std::fabs(loop.front() - loop.back());
    const double step = 2 * M_PI * 500.0 / rate * 0.2;
    EXPECT_LE(seam, step * 1.05) << "the end still runs into the start";
}

}  // namespace
