// The steps that finish a sound: a loop closed over its seam, sounds wrapped into a loop, a loop filtered
// round its seam, levels and fades.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/vxsound/Synth.h"

namespace {

using vxsound::Signal;

TEST(SynthTest, AClosedLoopRunsFromItsEndIntoItsStart) {
    // A rising ramp jumps from its top back to the bottom when cut; closed, its end meets its start.
    Signal ramp(1200);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1200.0f;
    const Signal loop = vxsound::CloseLoop(ramp, 1000, 200);
    ASSERT_EQ(loop.size(), 1000u);
    EXPECT_NEAR(loop.back(), ramp[999], 1e-6f);
    EXPECT_LT(std::fabs(loop.front() - ramp[1000]), 0.01f);  // the start takes up where the end left off
    for (std::size_t i = 1; i < loop.size(); ++i) EXPECT_LT(std::fabs(loop[i] - loop[i - 1]), 0.01f) << i;
    EXPECT_FLOAT_EQ(loop[500], ramp[500]);  // past the blend the signal is as it was
}

TEST(SynthTest, WhatRunsPastALoopsEndComesRoundToItsStart) {
    Signal loop(10, 0.0f);
    vxsound::MixWrapped(loop, Signal(4, 1.0f), 8, 0.5f);
    const Signal expected = {0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f};
    EXPECT_EQ(loop, expected);
}

TEST(SynthTest, LevelsAndFades) {
    Signal silent(100, 0.0f);
    vxsound::Normalize(silent, 0.8f);
    EXPECT_EQ(silent, Signal(100, 0.0f));

    Signal s(1000, -0.25f);
    vxsound::Normalize(s, 0.8f);
    EXPECT_FLOAT_EQ(s[500], -0.8f);
    vxsound::FadeEnds(s, 0.002f, 0.02f);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    EXPECT_FLOAT_EQ(s[500], -0.8f);
}

TEST(SynthTest, ALowPassedLoopIsTheSecondRoundOfItselfRunTwice) {
    // Noise whose end does not run into its start: low-passed as a loop, it is exactly what a one-shot of
    // two rounds of it keeps in its second, where the filters have come round its end into its start.
    vxsound::Random random(3);
    Signal loop(2000);
    for (float& s : loop) s = random.Bipolar();
    Signal twice = loop;
    twice.insert(twice.end(), loop.begin(), loop.end());
    vxsound::LowPassTop(loop, 5000.0, true);
    vxsound::LowPassTop(twice, 5000.0, false);
    ASSERT_EQ(twice.size(), 2 * loop.size());
    EXPECT_EQ(loop, Signal(twice.begin() + static_cast<std::ptrdiff_t>(loop.size()), twice.end()));
}

}  // namespace
