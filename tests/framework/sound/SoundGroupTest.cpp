// Sound groups on the headless device, whose play cursors follow the driven clock: the whole sound or the
// ring, streaming back to back, playing out through silence, pauses, order or chance; and what the device
// mixed of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "framework/sound/SoundGroup.h"
#include "platform/core/testing.h"
#include "platform/display/mixer.h"
#include "tests/framework/sound/Waves.h"

namespace {

using sound_test::Samples16;
using sound_test::Saw;
using sound_test::WaveBytes;

// Reaches the state a test sets up or looks at.
class Probe : public SoundGroup {
  public:
    Probe() : SoundGroup(0) {}
    void Add(const std::string& bytes, const std::string& name = "wave.wav") {
        AddWave(std::make_unique<std::istringstream>(bytes), name);
    }
    // Starts repeating `wave` with `pause` ms of silence between its plays; false if the pause is refused.
    bool StartRepeating(const std::vector<int16_t>& wave, int16_t pause) {
        SetLoop(1);
        if (!SetDelay(1, pause, pause)) return false;
        Add(WaveBytes({}, Samples16(wave)));
        Start();
        return true;
    }
    IDirectSoundBuffer* Buffer() const { return buffer; }
    bool DevicePlays() const {
        DWORD status = 0;
        buffer->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    void BeginDrain(int32_t at) {
        draining = 1;
        drainPlay = drainEnd = at;
        lastPlay = static_cast<uint32_t>(at);
        writePos = static_cast<uint32_t>(at);
    }
    bool Draining() const { return draining != 0; }
    bool Wrapped() const { return wrapped != 0; }
    int16_t DrawPause() {
        BeginPause();
        return pause;
    }
    static long NextDraw() { return Draw(); }
};

class SoundGroupTest : public ::testing::Test {
  protected:
    // Services the group every 200 ms of driven time, as the service thread does.
    void Run(SoundGroup& group, DWORD ms) {
        for (DWORD t = 0; t < ms; t += 200) {
            platform.AdvanceTime(200);
            group.Service();
        }
    }
    // The left side of what was mixed: a mono wave's samples.
    std::vector<int16_t> Heard() const {
        const std::vector<int16_t> played = sound.Played();
        std::vector<int16_t> left;
        for (std::size_t i = 0; i < played.size(); i += 2) left.push_back(played[i]);
        return left;
    }

    platform::TestPlatform platform;
    platform::TestSound sound;
};

std::vector<int16_t> Repeated(const std::vector<std::vector<int16_t>>& waves, std::size_t count) {
    std::vector<int16_t> out;
    while (out.size() < count)
        for (const auto& wave : waves) out.insert(out.end(), wave.begin(), wave.end());
    out.resize(count);
    return out;
}

std::vector<int16_t> Prefix(const std::vector<int16_t>& values, std::size_t count) {
    return std::vector<int16_t>(values.begin(),
                                values.begin() + static_cast<std::ptrdiff_t>(std::min(count, values.size())));
}

TEST_F(SoundGroupTest, AShortSoundThatDoesNotRepeatGetsAWholeBufferAnythingElseARing) {
    const struct {
        uint32_t bytes;
        int16_t loop;
        bool large;
        uint32_t bufferSize;
        bool streaming;
    } cases[] = {
        {10000, 0, false, 10000, false}, {61440, 0, false, 61440, false}, {10000, 1, false, 61440, true},
        {100000, 0, false, 61440, true}, {100000, 0, true, 614400, true}, {10000, 1, true, 614400, true},
    };
    for (const auto& c : cases) {
        SoundGroup group(0);
        group.SetLoop(c.loop);
        group.SetLarge(c.large);
        group.AddWave(std::make_unique<std::istringstream>(WaveBytes({}, std::string(c.bytes, '\1'))),
                      "w.wav");
        EXPECT_TRUE(group.HasBuffer());
        EXPECT_EQ(group.BufferSize(), c.bufferSize) << c.bytes << " bytes, loop " << c.loop;
        EXPECT_EQ(group.IsStreaming(), c.streaming) << c.bytes << " bytes, loop " << c.loop;
    }
    SoundGroup nothing(0);
    nothing.AddWave(nullptr, "Missing.wav");
    EXPECT_FALSE(nothing.HasBuffer());
    nothing.Start();
    nothing.Service();
    EXPECT_FALSE(nothing.IsPlaying());
}

TEST_F(SoundGroupTest, AWholeSoundPlaysOnceAndIsMarkedStoppedByTheServiceAfterItsEnd) {
    const std::vector<int16_t> wave = Saw(5000);  // 113 ms
    Probe group;
    group.Add(WaveBytes({}, Samples16(wave)));
    group.Start();
    platform.AdvanceTime(100);
    group.Service();
    EXPECT_TRUE(group.IsPlaying());
    platform.AdvanceTime(100);
    group.Service();
    EXPECT_FALSE(group.IsPlaying());
    std::vector<int16_t> expected = wave;
    expected.resize(200 * 441 / 10, 0);
    EXPECT_EQ(Heard(), expected);
}

// A wave shorter than the ring is followed by itself at once, from the start on, refill after refill.
TEST_F(SoundGroupTest, ARepeatingShortWaveStreamsBackToBack) {
    const std::vector<int16_t> wave = Saw(5000);
    Probe group;
    group.SetLoop(1);
    group.Add(WaveBytes({}, Samples16(wave)));
    group.Start();
    Run(group, 3000);
    EXPECT_EQ(Heard(), Repeated({wave}, 3000 * 441 / 10));
    EXPECT_TRUE(group.IsPlaying());
}

TEST_F(SoundGroupTest, WavesFollowInOrderOrByChance) {
    const std::vector<std::vector<int16_t>> waves = {Saw(4410, 1), Saw(4410, 2), Saw(4410, 3)};
    Probe inOrder;
    inOrder.SetLoop(1);
    for (const auto& wave : waves) inOrder.Add(WaveBytes({}, Samples16(wave)));
    inOrder.Start();
    Run(inOrder, 1000);
    EXPECT_EQ(Heard(), Repeated(waves, 44100));
    inOrder.Stop();

    SoundGroup::SeedRandom(11);
    std::vector<std::vector<int16_t>> drawn;
    for (int i = 0; i < 12; ++i) drawn.push_back(waves[static_cast<std::size_t>(Probe::NextDraw() % 3)]);
    SoundGroup::SeedRandom(11);
    Probe byChance;
    byChance.SetLoop(1);
    byChance.SetRandom(1);
    for (const auto& wave : waves) byChance.Add(WaveBytes({}, Samples16(wave)));
    sound.ClearPlayed();
    byChance.Start();
    Run(byChance, 1000);
    EXPECT_EQ(Heard(), Repeated(drawn, 44100));
}

// A movement loop started part way through its wave, as each figure's is, begins without a click: over its
// first 10 ms no step between two frames is larger than its own wave's, wherever in the wave it starts.
TEST_F(SoundGroupTest, ALoopStartedPartWayThroughItsWaveBeginsWithoutAStep) {
    constexpr double kAmplitude = 16000.0;
    std::vector<int16_t> wave(22050);  // a second of 150 Hz at the effects' rate
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<int16_t>(std::lround(kAmplitude * std::sin(2.0 * M_PI * 150.0 * i / 22050)));
    const double ownStep = kAmplitude * 2.0 * M_PI * 150.0 / 44100;
    Probe group;
    group.SetLoop(1);
    group.Add(WaveBytes({1, 22050, 16}, Samples16(wave)));
    uint16_t share = 0;
    for (int start = 0; start < 6; ++start) {
        share = static_cast<uint16_t>(share + 40503);  // the golden ratio of a round on each time
        group.SetStartShare(share);
        sound.ClearPlayed();
        group.Start();
        Run(group, 200);
        const std::vector<int16_t> heard = Prefix(Heard(), 441);
        ASSERT_EQ(heard.size(), 441u);
        int previous = 0;
        int largest = 0;
        for (int16_t value : heard) {
            largest = std::max(largest, std::abs(value - previous));
            previous = value;
        }
        EXPECT_LE(largest, 1.2 * ownStep + kAmplitude / 150) << "share " << share;
        group.Stop();
    }
}

// 8-bit samples are silent at 0x80: the end of the sound plays out in silence, not at the lowest value.
TEST_F(SoundGroupTest, ALongSoundThatDoesNotRepeatPlaysOutInSilenceAndStops) {
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0x80 + i % 64);  // from silence, so without a fade-in
    Probe group;
    group.Add(WaveBytes({1, 44100, 8}, bytes));
    ASSERT_TRUE(group.IsStreaming());
    group.Start();
    Run(group, 6000);
    EXPECT_FALSE(group.IsPlaying());
    EXPECT_FALSE(group.DevicePlays());
    std::vector<int16_t> expected;
    for (char byte : bytes)
        expected.push_back(static_cast<int16_t>((static_cast<uint8_t>(byte) - 128) * 256));
    const std::vector<int16_t> heard = Heard();
    EXPECT_EQ(Prefix(heard, expected.size()), expected);
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(expected.size()), heard.end(),
                            [](int16_t value) { return value == 0; }));
}

TEST_F(SoundGroupTest, AGroupStoppedHalfWayStartsAgainFromTheBeginningOfItsWave) {
    for (int16_t loop : {0, 1}) {
        const std::vector<int16_t> wave = Saw(50000);
        Probe group;
        group.SetLoop(loop);
        group.Add(WaveBytes({}, Samples16(wave)));
        group.Start();
        Run(group, 400);
        group.Stop();
        sound.ClearPlayed();
        group.Start();
        Run(group, 600);
        EXPECT_EQ(Prefix(Heard(), 26460), Prefix(wave, 26460)) << "loop " << loop;
        group.Stop();
    }
}

// The ring's end: the cursor stood at 30000 when the last sample was written up to 30000, so the sound has
// played out when the cursor comes round to 30000 again.
TEST_F(SoundGroupTest, DrainingEndsWhenTheCursorComesRoundToWhereItBegan) {
    Probe group;
    group.Add(WaveBytes({1, 44100, 8}, std::string(100000, '\x90')));
    group.Start();
    group.Buffer()->Stop();
    group.BeginDrain(30000);
    const struct {
        DWORD cursor;
        bool wrapped;
    } steps[] = {{40000, false}, {60000, false}, {5000, true}, {25000, true}};
    for (const auto& step : steps) {
        group.Buffer()->SetCurrentPosition(step.cursor);
        group.Refill();
        EXPECT_TRUE(group.Draining()) << step.cursor;
        EXPECT_EQ(group.Wrapped(), step.wrapped) << step.cursor;
        EXPECT_EQ(group.WritePosition(), step.cursor) << "silence up to the cursor";
    }
    group.Buffer()->SetCurrentPosition(30000);
    group.Refill();
    EXPECT_FALSE(group.Draining());
    EXPECT_FALSE(group.IsPlaying());
}

TEST_F(SoundGroupTest, PausesLastFromTheShortestUpToTheLongestAndAreRefusedReversed) {
    Probe group;
    group.Add(WaveBytes({}, Samples16(Saw(100))));
    EXPECT_FALSE(group.SetDelay(1, 2000, 100));
    EXPECT_FALSE(group.SetDelay(1, -1, 100));
    ASSERT_TRUE(group.SetDelay(1, 100, 2000));
    SoundGroup::SeedRandom(5);
    int16_t shortest = 2000;
    int16_t longest = 0;
    for (int i = 0; i < 500; ++i) {
        const int16_t pause = group.DrawPause();
        ASSERT_GE(pause, 100);
        ASSERT_LT(pause, 2000);
        shortest = std::min(shortest, pause);
        longest = std::max(longest, pause);
    }
    EXPECT_LT(shortest, 120);
    EXPECT_GT(longest, 1980);
    ASSERT_TRUE(group.SetDelay(1, 700, 700));
    EXPECT_EQ(group.DrawPause(), 700);
}

// A repeating group with pauses plays its wave out, stays silent for the pause, and plays the wave again.
TEST_F(SoundGroupTest, APauseSilencesTheGroupBetweenRepetitions) {
    const std::vector<int16_t> wave = Saw(5000);
    Probe group;
    ASSERT_TRUE(group.StartRepeating(wave, 1000));
    bool pausedOnce = false;
    for (int i = 0; i < 30 && !pausedOnce; ++i) {
        Run(group, 200);
        pausedOnce = group.IsPlaying() && !group.DevicePlays();
    }
    ASSERT_TRUE(pausedOnce);
    Run(group, 2000);
    const std::vector<int16_t> heard = Heard();
    ASSERT_EQ(Prefix(heard, wave.size()), wave);
    const auto again = std::search(heard.begin() + 1, heard.end(), wave.begin(), wave.end());
    ASSERT_NE(again, heard.end()) << "heard a second time";
    const auto gap = again - heard.begin() - static_cast<std::ptrdiff_t>(wave.size());
    EXPECT_GE(gap, 44100) << "at least the pause in silence";
    EXPECT_TRUE(std::all_of(heard.begin() + static_cast<std::ptrdiff_t>(wave.size()), again,
                            [](int16_t value) { return value == 0; }));
}

// Tick counts are compared as differences, so a pause that spans the count's middle ends as any other.
TEST(SoundGroupClockTest, APauseAcrossTheTickCountsSignBitEnds) {
    platform::TestPlatform platform(0x7FFFF830u);
    platform::TestSound sound;
    const std::vector<int16_t> wave = Saw(5000);
    Probe group;
    ASSERT_TRUE(group.StartRepeating(wave, 1000));
    int repetitions = 0;
    for (int step = 0; step < 40; ++step) {
        platform.AdvanceTime(200);
        group.Service();
    }
    const std::vector<int16_t> played = sound.Played();
    std::vector<int16_t> heard;
    for (std::size_t i = 0; i < played.size(); i += 2) heard.push_back(played[i]);
    for (auto at = heard.begin();
         (at = std::search(at, heard.end(), wave.begin(), wave.end())) != heard.end(); ++at)
        ++repetitions;
    EXPECT_GE(repetitions, 3);
}

TEST_F(SoundGroupTest, AZeroPauseGoesOnAtOnce) {
    const std::vector<int16_t> wave = Saw(5000);
    Probe group;
    ASSERT_TRUE(group.StartRepeating(wave, 0));
    Run(group, 4000);
    EXPECT_TRUE(group.DevicePlays());
    const std::vector<int16_t> heard = Heard();
    EXPECT_NE(std::search(heard.begin() + 1, heard.end(), wave.begin(), wave.end()), heard.end())
        << "heard a second time";
}

}  // namespace
