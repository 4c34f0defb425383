// DirectSound buffers on the headless device, whose play cursors follow the driven clock and whose mixed
// output the test reads, and on SDL2's audio with its dummy driver, pulled by SDL's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/testing.h"
#include "platform/display/dsound.h"
#include "platform/display/mixer.h"
#include "platform/display/sdlaudio.h"

namespace {

WAVEFORMATEX WaveFormat(DWORD rate, WORD channels, WORD bits) {
    const auto align = static_cast<WORD>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// A device and buffers made on it, released at the end.
class Sound {
  public:
    Sound() { EXPECT_EQ(DirectSoundCreate(nullptr, &sound_, nullptr), DS_OK); }
    ~Sound() {
        for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
        if (sound_ != nullptr) sound_->Release();
    }

    IDirectSoundBuffer* Buffer(WAVEFORMATEX format, DWORD bytes, const std::vector<uint8_t>& content = {}) {
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, bytes, 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(sound_->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (buffer == nullptr) return nullptr;
        buffers_.push_back(buffer);
        if (!content.empty()) Write(buffer, 0, content);
        return buffer;
    }

    static void Write(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<uint8_t>& bytes) {
        void* one = nullptr;
        void* two = nullptr;
        DWORD oneBytes = 0;
        DWORD twoBytes = 0;
        ASSERT_EQ(buffer->Lock(offset, static_cast<DWORD>(bytes.size()), &one, &oneBytes, &two, &twoBytes, 0),
                  DS_OK);
        std::memcpy(one, bytes.data(), oneBytes);
        if (twoBytes > 0) std::memcpy(two, bytes.data() + oneBytes, twoBytes);
        ASSERT_EQ(buffer->Unlock(one, oneBytes, two, twoBytes), DS_OK);
    }

    IDirectSound* sound_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
};

DWORD PlayCursor(IDirectSoundBuffer* buffer) {
    DWORD play = 99;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), DS_OK);
    return play;
}

DWORD Status(IDirectSoundBuffer* buffer) {
    DWORD status = 99;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return status;
}

std::vector<uint8_t> Samples16(const std::vector<int16_t>& values) {
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(DirectSoundTest, TheDeviceAndItsBuffersRefuseWhatTheyCannotPlay) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    IDirectSound* sound = nullptr;
    GUID other{1, 2, 3, {}};
    EXPECT_EQ(DirectSoundCreate(&other, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    testSound.SetNoDevice(true);
    EXPECT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    testSound.SetNoDevice(false);

    Sound device;
    EXPECT_EQ(device.sound_->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    struct Case {
        WAVEFORMATEX format;
        DWORD bytes;
        DWORD flags;
        HRESULT answer;
    };
    WAVEFORMATEX badAlign = WaveFormat(22050, 2, 16);
    badAlign.nBlockAlign = 2;
    WAVEFORMATEX notPcm = WaveFormat(22050, 1, 8);
    notPcm.wFormatTag = 2;
    const Case cases[] = {
        {WaveFormat(22050, 1, 8), 1000, 0, DS_OK},
        {WaveFormat(44100, 2, 16), 61440, DSBCAPS_CTRLVOLUME, DS_OK},
        {WaveFormat(22050, 3, 16), 1000, 0, DSERR_BADFORMAT},
        {WaveFormat(22050, 1, 12), 1000, 0, DSERR_BADFORMAT},
        {WaveFormat(50, 1, 8), 1000, 0, DSERR_BADFORMAT},
        {badAlign, 1000, 0, DSERR_BADFORMAT},
        {notPcm, 1000, 0, DSERR_BADFORMAT},
        {WaveFormat(22050, 1, 8), 0, 0, DSERR_INVALIDPARAM},
        {WaveFormat(22050, 1, 8), DSBSIZE_MAX + 1u, 0, DSERR_INVALIDPARAM},
        {WaveFormat(22050, 1, 8), 1000, DSBCAPS_PRIMARYBUFFER, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX format = c.format;
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), c.flags, c.bytes, 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device.sound_->CreateSoundBuffer(&description, &buffer, nullptr), c.answer)
            << c.format.nChannels << " channels, " << c.format.wBitsPerSample << " bits, " << c.bytes
            << " bytes";
        EXPECT_EQ(buffer != nullptr, c.answer == DS_OK);
        if (buffer != nullptr) buffer->Release();
    }
    DSBUFFERDESC noFormat{sizeof(DSBUFFERDESC), 0, 1000, 0, nullptr};
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device.sound_->CreateSoundBuffer(&noFormat, &buffer, nullptr), DSERR_INVALIDPARAM);

    IDirectSoundBuffer* plain = device.Buffer(WaveFormat(22050, 1, 16), 100);
    DSBUFFERDESC fixedVolume{sizeof(DSBUFFERDESC), 0, 100, 0, nullptr};
    WAVEFORMATEX format = WaveFormat(22050, 1, 16);
    fixedVolume.lpwfxFormat = &format;
    IDirectSoundBuffer* without = nullptr;
    ASSERT_EQ(device.sound_->CreateSoundBuffer(&fixedVolume, &without, nullptr), DS_OK);
    EXPECT_EQ(without->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    without->Release();
    EXPECT_EQ(plain->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(plain->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(plain->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    EXPECT_EQ(plain->Play(1, 0, 0), DSERR_INVALIDPARAM);
}

// A 22050-frame buffer of 16-bit mono plays at half the mixer's rate: 100 ms move the cursor 2205 frames.
TEST(DirectSoundTest, ThePlayCursorFollowsTheClockAndStopsAtTheEndOrGoesRound) {
    platform::TestPlatform platform(1000);
    platform::TestSound testSound;
    Sound device;
    IDirectSoundBuffer* once = device.Buffer(WaveFormat(22050, 1, 16), 22050 * 2);
    IDirectSoundBuffer* looping = device.Buffer(WaveFormat(22050, 1, 16), 22050 * 2);
    platform.AdvanceTime(50);
    EXPECT_EQ(PlayCursor(once), 0u) << "a stopped buffer stands still";
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(looping->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    platform.AdvanceTime(100);
    EXPECT_EQ(PlayCursor(once), 2205u * 2);
    DWORD play = 0;
    DWORD write = 0;
    looping->GetCurrentPosition(&play, &write);
    EXPECT_EQ(write, play + 2) << "a frame ahead while playing";
    EXPECT_EQ(Status(once), static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_EQ(Status(looping), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    once->Stop();
    once->GetCurrentPosition(&play, &write);
    EXPECT_EQ(write, play) << "on the play cursor while stopped";
    platform.AdvanceTime(100);
    EXPECT_EQ(PlayCursor(once), 2205u * 2) << "stopped where it stood";
    once->Play(0, 0, 0);
    platform.AdvanceTime(1000);
    EXPECT_EQ(PlayCursor(once), 0u) << "played out: back at the start";
    EXPECT_EQ(Status(once), 0u);
    EXPECT_EQ(PlayCursor(looping), (2205u * 12 - 22050) * 2) << "went round once";
    platform.AdvanceTime(3600 * 1000);
    EXPECT_EQ(testSound.Played().size(), 2u * 1250 * 441 / 10) << "an hour's leap unheard";
    EXPECT_EQ(PlayCursor(looping), (2205u * 12 - 22050) * 2) << "yet played: whole rounds";
    EXPECT_EQ(looping->SetCurrentPosition(101), DS_OK);
    EXPECT_EQ(PlayCursor(looping), 100u) << "a whole frame";
}

// What is mixed is what the buffers hold: at the mixer's rate unchanged, at half of it each frame
// followed by the halfway value, 8 bits widened, mono on both sides, volumes as gain, and a sum beyond
// full scale held under it.
TEST(DirectSoundTest, TheMixedOutputIsTheBuffersSamplesTimesTheirGain) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    Sound device;
    IDirectSoundBuffer* stereo =
        device.Buffer(WaveFormat(44100, 2, 16), 16, Samples16({100, -100, 200, -200, 300, -300, 400, -400}));
    stereo->Play(0, 0, 0);
    platform.AdvanceTime(1);  // 44 frames
    std::vector<int16_t> expected = {100, -100, 200, -200, 300, -300, 400, -400};
    expected.resize(44 * 2, 0);
    EXPECT_EQ(testSound.Played(), expected);

    testSound.ClearPlayed();
    // A slower buffer is heard as its own frames on the output's frames that fall on them (between them,
    // the interpolation's business), and is silent after its end.
    const auto onFrames = [&](IDirectSoundBuffer* buffer, const std::vector<std::pair<int, int>>& frames) {
        testSound.ClearPlayed();
        buffer->Play(0, 0, 0);
        platform.AdvanceTime(1);
        const std::vector<int16_t> played = testSound.Played();
        ASSERT_EQ(played.size(), 88u);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(played[4 * i], frames[i].first) << "frame " << i;
            EXPECT_EQ(played[4 * i + 1], frames[i].second) << "frame " << i;
        }
        EXPECT_TRUE(std::all_of(played.begin() + 2 * 2 * static_cast<long>(frames.size()), played.end(),
                                [](int16_t value) { return value == 0; }));
    };
    onFrames(device.Buffer(WaveFormat(22050, 1, 8), 4, {0x80 + 1, 0x80 + 20, 0x80 - 40, 0x80}),
             {{256, 256}, {5120, 5120}, {-10240, -10240}, {0, 0}});
    onFrames(device.Buffer(WaveFormat(22050, 2, 8), 4, {0x80 + 1, 0x80 - 1, 0x80 + 30, 0x80 + 50}),
             {{256, -256}, {7680, 12800}});

    testSound.ClearPlayed();
    IDirectSoundBuffer* loud = device.Buffer(WaveFormat(44100, 1, 16), 4, Samples16({30000, 30000}));
    IDirectSoundBuffer* louder = device.Buffer(WaveFormat(44100, 1, 16), 4, Samples16({10000, 10000}));
    IDirectSoundBuffer* halved = device.Buffer(WaveFormat(44100, 1, 16), 4, Samples16({20000, 20000}));
    IDirectSoundBuffer* silenced = device.Buffer(WaveFormat(44100, 1, 16), 4, Samples16({20000, 20000}));
    halved->SetVolume(-602);  // 10^(-602/2000) = 0.5
    silenced->SetVolume(DSBVOLUME_MIN);
    LONG volume = 0;
    EXPECT_EQ(halved->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -602);
    for (IDirectSoundBuffer* buffer : {loud, louder, halved, silenced}) buffer->Play(0, 0, DSBPLAY_LOOPING);
    platform.AdvanceTime(1);
    loud->Stop();
    louder->Stop();
    platform.AdvanceTime(2000);  // the limiter's gain comes back from the loud sum
    testSound.ClearPlayed();
    platform.AdvanceTime(1);
    const std::vector<int16_t> played = testSound.Played();
    ASSERT_EQ(played.size(), 88u);
    EXPECT_NEAR(played[0], 10000, 2);
    EXPECT_EQ(played[0], played[87]);
    halved->Stop();
    silenced->Stop();
    loud->SetCurrentPosition(0);
    louder->SetCurrentPosition(0);
    loud->Play(0, 0, DSBPLAY_LOOPING);
    louder->Play(0, 0, DSBPLAY_LOOPING);
    testSound.ClearPlayed();
    platform.AdvanceTime(10);
    int first = 0;
    for (int16_t value : testSound.Played()) first = std::max(first, std::abs(static_cast<int>(value)));
    EXPECT_GT(first, 23000);
    EXPECT_LT(first, 32767) << "under full scale";
}

// Four copies of one loud sine in phase sum to twice full scale: the mix never reaches full scale, and once
// the gain has fallen every frame is the sum times one gain (turned down, not clipped), near the
// threshold. With three stopped, the gain comes back within a second or two and the one sine is heard as
// it is.
TEST(DirectSoundTest, ALoudSumIsTurnedDownSmoothlyAndNeverReachesFullScale) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    Sound device;
    constexpr int kPeriod = 100;  // 441 Hz
    std::vector<int16_t> sine(kPeriod);
    for (int i = 0; i < kPeriod; ++i)
        sine[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * i / kPeriod)));
    std::vector<IDirectSoundBuffer*> copies;
    for (int i = 0; i < 4; ++i)
        copies.push_back(device.Buffer(WaveFormat(44100, 1, 16), kPeriod * 2, Samples16(sine)));
    for (IDirectSoundBuffer* copy : copies) copy->Play(0, 0, DSBPLAY_LOOPING);
    platform.AdvanceTime(1000);
    const std::vector<int16_t> loud = testSound.Played();
    ASSERT_EQ(loud.size(), 2u * 44100);
    int loudest = 0;
    for (int16_t value : loud) loudest = std::max(loudest, std::abs(static_cast<int>(value)));
    EXPECT_LT(loudest, 32767);
    // The last half second: out / sum is one gain across every frame of the sine.
    double low = 1.0, high = 0.0;
    int settled = 0;
    for (size_t frame = 22050; frame < 44100; ++frame) {
        const double sum = 4.0 * sine[frame % kPeriod];
        settled = std::max(settled, std::abs(static_cast<int>(loud[2 * frame])));
        if (std::fabs(sum) < 2000.0) continue;
        const double gain = loud[2 * frame] / sum;
        low = std::min(low, gain);
        high = std::max(high, gain);
    }
    EXPECT_LT(high - low, 0.005) << "one gain over the whole wave: " << low << " to " << high;
    EXPECT_GT(settled, 22000);
    EXPECT_LE(settled, 24500);

    for (size_t i = 1; i < copies.size(); ++i) copies[i]->Stop();
    platform.AdvanceTime(2000);
    testSound.ClearPlayed();
    platform.AdvanceTime(100);
    int alone = 0;
    for (int16_t value : testSound.Played()) alone = std::max(alone, std::abs(static_cast<int>(value)));
    EXPECT_NEAR(alone, 16000, 40) << "the gain back at one";
}

// One second of a sine of `hertz` at 22050 frames a second, a whole number of periods round.
std::vector<int16_t> SecondOfSine(double hertz, double amplitude) {
    std::vector<int16_t> sine(22050);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hertz * i / 22050)));
    return sine;
}

// A loop started part way through its wave, on a crest, a trough or near a crossing, fades in: no step
// from silence larger than the sine's own steps, and the whole sine heard within a few milliseconds.
TEST(DirectSoundTest, ALoopStartedPartWayThroughItsWaveFadesInWithoutAStep) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    Sound device;
    constexpr double kAmplitude = 20000.0;
    const std::vector<int16_t> sine = SecondOfSine(225.0, kAmplitude);  // 98 frames a period
    IDirectSoundBuffer* buffer = device.Buffer(WaveFormat(22050, 1, 16), 44100, Samples16(sine));
    // The sine's largest step between two output frames, and a little for the fade's own slope.
    const double steepest = kAmplitude * 2.0 * M_PI * 225.0 / 44100 + kAmplitude / 150;
    for (DWORD frame : {24u, 73u, 1u, 6000u}) {
        SCOPED_TRACE(frame);
        buffer->Stop();
        platform.AdvanceTime(10);
        testSound.ClearPlayed();
        buffer->SetCurrentPosition(frame * 2);
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        platform.AdvanceTime(20);
        const std::vector<int16_t> played = testSound.Played();
        ASSERT_EQ(played.size(), 2u * 882);
        int previous = 0;
        int largestStep = 0;
        for (size_t i = 0; i < played.size(); i += 2) {
            largestStep = std::max(largestStep, std::abs(played[i] - previous));
            previous = played[i];
        }
        EXPECT_LE(largestStep, steepest);
        int loudest = 0;
        for (size_t i = 2 * 441; i < played.size(); ++i)
            loudest = std::max(loudest, std::abs(static_cast<int>(played[i])));
        EXPECT_GT(loudest, 0.98 * kAmplitude) << "the whole sine after 10 ms";
    }
}

// A tone at 22050 frames a second, stepped up to the output's 44100, keeps its level and leaves its mirror
// image (at 22050 Hz less the tone) far under itself: the image of a high tone lies just above the
// buffer's half rate, where a short interpolation lets it through.
TEST(DirectSoundTest, ASlowerBuffersToneLeavesItsImageFarUnderIt) {
    for (const double hertz : {1000.0, 5000.0, 8000.0, 8500.0}) {
        SCOPED_TRACE(hertz);
        platform::TestPlatform platform;
        platform::TestSound testSound;
        Sound device;
        constexpr double kAmplitude = 12000.0;
        IDirectSoundBuffer* buffer =
            device.Buffer(WaveFormat(22050, 1, 16), 44100, Samples16(SecondOfSine(hertz, kAmplitude)));
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        platform.AdvanceTime(100);
        testSound.ClearPlayed();
        platform.AdvanceTime(200);
        const std::vector<int16_t> played = testSound.Played();
        ASSERT_GE(played.size(), 2u * 8192);
        // The amplitude at `at` hertz over 8192 frames under a Hann window.
        const auto amplitude = [&](double at) {
            double re = 0.0, im = 0.0;
            for (size_t i = 0; i < 8192; ++i) {
                const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / 8192);
                const double angle = 2.0 * M_PI * at * i / 44100;
                re += window * played[2 * i] * std::cos(angle);
                im += window * played[2 * i] * std::sin(angle);
            }
            return std::hypot(re, im) / 2048.0;
        };
        const double kept = 20.0 * std::log10(amplitude(hertz) / kAmplitude),
                     under = 20.0 * std::log10(amplitude(hertz) / amplitude(22050.0 - hertz));
        EXPECT_GT(kept, -1.5) << "the tone lost " << -kept << " dB";
        EXPECT_GT(under, 60.0) << "the image only " << under << " dB under the tone";
    }
}

// A looping buffer shorter than the interpolation's reach, played slower than the output, takes the frames
// around each point round its loop as often as it must: a buffer whose every frame holds the same sample
// plays that sample on every output frame, in each format down to the shortest buffer there is.
TEST(DirectSoundTest, AShortLoopPlayedSlowerHoldsItsSampleOnEveryFrame) {
    struct Format {
        DWORD rate;
        WORD channels;
        WORD bits;
    };
    for (const Format format :
         {Format{22050, 1, 16}, Format{22050, 1, 8}, Format{11025, 2, 16}, Format{8000, 2, 8}}) {
        for (const DWORD bytes : {4u, 8u, 10u, 24u}) {
            SCOPED_TRACE(::testing::Message() << format.rate << " Hz, " << format.channels << " channels, "
                                              << format.bits << " bits, " << bytes << " bytes");
            platform::TestPlatform platform;
            platform::TestSound testSound;
            Sound device;
            // Left 9000, right -5000 (both 9000 in mono), as each format holds them.
            std::vector<uint8_t> content(bytes);
            const int16_t left = 9000, right = format.channels == 2 ? -5000 : 9000;
            for (DWORD at = 0, sample = 0; at + format.bits / 8 <= bytes; at += format.bits / 8, ++sample) {
                const int16_t value = sample % format.channels == 0 ? left : right;
                if (format.bits == 8)
                    content[at] = static_cast<uint8_t>(0x80 + value / 256);
                else
                    std::memcpy(&content[at], &value, 2);
            }
            IDirectSoundBuffer* buffer =
                device.Buffer(WaveFormat(format.rate, format.channels, format.bits), bytes, content);
            ASSERT_NE(buffer, nullptr);
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            platform.AdvanceTime(20);  // past the fade-in
            testSound.ClearPlayed();
            platform.AdvanceTime(5);
            const std::vector<int16_t> played = testSound.Played();
            ASSERT_GE(played.size(), 2u * 200);
            const int16_t heldLeft = format.bits == 8 ? static_cast<int16_t>(left / 256 * 256) : left;
            const int16_t heldRight = format.bits == 8 ? static_cast<int16_t>(right / 256 * 256) : right;
            for (size_t i = 0; i < played.size(); i += 2) {
                ASSERT_EQ(played[i], heldLeft) << "frame " << i / 2;
                ASSERT_EQ(played[i + 1], heldRight) << "frame " << i / 2;
            }
        }
    }
}

TEST(DirectSoundTest, LockedPartsWrapRoundTheEndAndReachTheBufferOnUnlock) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    Sound device;
    IDirectSoundBuffer* buffer = device.Buffer(WaveFormat(44100, 1, 8), 8, {1, 2, 3, 4, 5, 6, 7, 8});
    void* one = nullptr;
    void* two = nullptr;
    DWORD oneBytes = 0;
    DWORD twoBytes = 0;
    ASSERT_EQ(buffer->Lock(6, 4, &one, &oneBytes, &two, &twoBytes, 0), DS_OK);
    ASSERT_EQ(oneBytes, 2u);
    ASSERT_EQ(twoBytes, 2u);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(one), static_cast<uint8_t*>(one) + 2),
              (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(two), static_cast<uint8_t*>(two) + 2),
              (std::vector<uint8_t>{1, 2}));
    void* again = nullptr;
    DWORD againBytes = 0;
    EXPECT_EQ(buffer->Lock(0, 1, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM)
        << "one lock at a time";
    static_cast<uint8_t*>(one)[0] = 70;
    static_cast<uint8_t*>(two)[0] = 10;
    static_cast<uint8_t*>(two)[1] = 20;
    EXPECT_EQ(buffer->Unlock(two, 2, one, 2), DSERR_INVALIDPARAM) << "not the parts handed out";
    EXPECT_EQ(buffer->Unlock(one, 3, two, 2), DSERR_INVALIDPARAM) << "more than was locked";
    ASSERT_EQ(buffer->Unlock(one, 1, two, 1), DS_OK) << "only what was written counts";
    EXPECT_EQ(buffer->Unlock(one, 1, two, 1), DSERR_INVALIDPARAM) << "no lock left";

    ASSERT_EQ(buffer->Lock(0, 0, &one, &oneBytes, &two, &twoBytes, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(one), static_cast<uint8_t*>(one) + oneBytes),
              (std::vector<uint8_t>{10, 2, 3, 4, 5, 6, 70, 8}));
    EXPECT_EQ(twoBytes, 0u);
    EXPECT_EQ(two, nullptr);
    buffer->Unlock(one, 0, nullptr, 0);
    EXPECT_EQ(buffer->Lock(8, 1, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 9, &one, &oneBytes, &two, &twoBytes, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(6, 4, &one, &oneBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM)
        << "nowhere to hand out the second part";

    buffer->SetCurrentPosition(5);
    ASSERT_EQ(buffer->Lock(0, 2, &one, &oneBytes, &two, &twoBytes, DSBLOCK_FROMWRITECURSOR), DS_OK);
    EXPECT_EQ(static_cast<uint8_t*>(one)[0], 6);
    buffer->Unlock(one, 0, nullptr, 0);
}

// A buffer nothing was written to hands out its silence; what a lock does not write, whole buffer or part,
// keeps what the buffer held, and a whole buffer written is what plays.
TEST(DirectSoundTest, AFreshBufferHandsOutSilenceAndWhatALockLeavesUnwrittenStays) {
    platform::TestPlatform platform;
    platform::TestSound testSound;
    Sound device;
    const auto locked = [](IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, DWORD flags) {
        void* one = nullptr;
        DWORD oneBytes = 0;
        EXPECT_EQ(buffer->Lock(offset, bytes, &one, &oneBytes, nullptr, nullptr, flags), DS_OK);
        return std::pair(static_cast<uint8_t*>(one), oneBytes);
    };
    const auto held = [&](IDirectSoundBuffer* buffer) {
        auto [at, size] = locked(buffer, 0, 0, DSBLOCK_ENTIREBUFFER);
        std::vector<uint8_t> bytes(at, at + size);
        buffer->Unlock(at, 0, nullptr, 0);
        return bytes;
    };
    IDirectSoundBuffer* wide = device.Buffer(WaveFormat(22050, 1, 16), 4);
    EXPECT_EQ(held(wide), (std::vector<uint8_t>{0, 0, 0, 0}));
    IDirectSoundBuffer* narrow = device.Buffer(WaveFormat(22050, 1, 8), 6);
    auto [at, size] = locked(narrow, 0, 2, 0);
    at[0] = 5;
    narrow->Unlock(at, 0, nullptr, 0);
    EXPECT_EQ(held(narrow), std::vector<uint8_t>(6, 0x80)) << "nothing written";
    std::tie(at, size) = locked(narrow, 0, 0, DSBLOCK_ENTIREBUFFER);
    ASSERT_EQ(size, 6u);
    std::fill(at, at + size, 0x90);
    narrow->Unlock(at, 3, nullptr, 0);
    EXPECT_EQ(held(narrow), (std::vector<uint8_t>{0x90, 0x90, 0x90, 0x80, 0x80, 0x80}));
    std::tie(at, size) = locked(narrow, 0, 0, DSBLOCK_ENTIREBUFFER);
    for (DWORD i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(0x80 + 10 * i);
    narrow->Unlock(at, size, nullptr, 0);
    std::tie(at, size) = locked(narrow, 4, 2, 0);
    EXPECT_EQ(std::vector<uint8_t>(at, at + 2), (std::vector<uint8_t>{0x80 + 40, 0x80 + 50}));
    narrow->Unlock(at, 0, nullptr, 0);
    narrow->Play(0, 0, 0);
    platform.AdvanceTime(1);
    EXPECT_EQ(testSound.Played()[4], 2560) << "the second frame";
}

// SDL's dummy driver pulls the mixer's output on its own thread at the pace of real time; the record of
// what it pulled holds the generated wave unchanged.
TEST(SdlAudioTest, AGeneratedWavePlaysToItsEndThroughTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::TestSound testSound;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Driver(), "dummy");
    std::vector<int16_t> wave;  // starting near silence, so heard without a fade-in
    for (int i = 0; i < 4410; ++i) {
        wave.push_back(static_cast<int16_t>(300 + (i * 37) % 20000));
        wave.push_back(static_cast<int16_t>(-300 - (i * 53) % 20000));
    }
    Sound device;
    IDirectSoundBuffer* buffer =
        device.Buffer(WaveFormat(44100, 2, 16), static_cast<DWORD>(wave.size() * 2), Samples16(wave));
    const uint64_t before = audio->FramesPulled();
    buffer->Play(0, 0, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (audio->FramesPulled() < before + 4410 + 4096 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(PlayCursor(buffer), 0u) << "played out";
    audio.reset();
    const std::vector<int16_t> played = testSound.Played();
    std::size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    ASSERT_GE(played.size(), start + wave.size());
    EXPECT_EQ(std::vector<int16_t>(played.begin() + static_cast<std::ptrdiff_t>(start),
                                   played.begin() + static_cast<std::ptrdiff_t>(start + wave.size())),
              wave);
    for (std::size_t i = start + wave.size(); i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
}

// Until `done` holds or twenty seconds pass; whether it held.
template <class Done>
bool AwaitSdl(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// With nothing to play the output closes after about a second of silent blocks and SDL pulls nothing more;
// each sound told to play then opens it again and is pulled whole from its first sample, and the output
// rests again after it.
TEST(SdlAudioTest, AnIdleOutputClosesAndEachSoundOpensItAgainAndIsHeardWhole) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::TestSound testSound;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    Sound device;
    std::vector<std::vector<int16_t>> waves;
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(AwaitSdl([&] { return audio->Resting(); })) << "round " << round;
        const uint64_t atRest = audio->FramesPulled();
        if (round == 0)
            EXPECT_LT(atRest, uint64_t{platform::kMixRate} + 8 * 1024) << "closed after about a second";
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(audio->FramesPulled(), atRest) << "SDL pulls nothing while the output rests";
        EXPECT_EQ(audio->Openings(), static_cast<uint32_t>(1 + round));

        std::vector<int16_t> wave;  // starting near silence, so heard without a fade-in
        for (int i = 0; i < 2205 * (round + 1); ++i) {
            wave.push_back(static_cast<int16_t>(300 + (i * (31 + round)) % 20000));
            wave.push_back(static_cast<int16_t>(-300 - (i * 53) % 20000));
        }
        IDirectSoundBuffer* buffer =
            device.Buffer(WaveFormat(44100, 2, 16), static_cast<DWORD>(wave.size() * 2), Samples16(wave));
        waves.push_back(wave);
        buffer->Play(0, 0, 0);
        EXPECT_FALSE(audio->Resting()) << "a sound told to play keeps nothing at rest";
        ASSERT_TRUE(AwaitSdl([&] { return audio->FramesPulled() >= atRest + wave.size() / 2; }));
    }
    ASSERT_TRUE(AwaitSdl([&] { return audio->Resting(); }));
    audio.reset();
    // The record holds each wave whole, in turn, with only silence around them.
    const std::vector<int16_t> played = testSound.Played();
    std::size_t at = 0;
    for (const std::vector<int16_t>& wave : waves) {
        while (at < played.size() && played[at] == 0) ++at;
        ASSERT_GE(played.size(), at + wave.size());
        EXPECT_EQ(std::vector<int16_t>(played.begin() + static_cast<std::ptrdiff_t>(at),
                                       played.begin() + static_cast<std::ptrdiff_t>(at + wave.size())),
                  wave);
        at += wave.size();
    }
    for (; at < played.size(); ++at) ASSERT_EQ(played[at], 0) << at;
}

// Whatever the machine has, the default device or else the dummy driver, something opens and pulls sound.
TEST(SdlAudioTest, OpensOnAnyMachineAndPullsTheMix) {
    unsetenv("SDL_AUDIODRIVER");
    platform::TestSound testSound;
    std::unique_ptr<platform::SdlAudio> audio = platform::SdlAudio::Open(true);
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->Driver().empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (audio->FramesPulled() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(audio->FramesPulled(), 0u);
    EXPECT_EQ(platform::SdlAudio::Open(), nullptr) << "headless in a test run unless asked";
}

}  // namespace
