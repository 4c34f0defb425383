// The mixer's cost: 16 buffers playing round and round, mixed in blocks of 1024 frames as SDL's audio
// thread pulls them. Reports "cpu_per_audio_second": processor seconds spent per second of sound mixed,
// that is the share of one core the mixer takes while 16 groups play. The aim is below 0.05.
// Half the buffers are 22050-frame 16-bit mono (each output frame between two of theirs), half 44100-frame
// 8-bit stereo.
// And a battle turn's sounds through the game's sound manager on the headless device, with the waves the
// build makes, against the same calls on a manager that only records them: "ratio" is the real turn's time
// over the recording one's, the price of opening the waves and making the groups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/presentation/VXSoundManager.h"
#include "platform/core/random.h"
#include "platform/display/dsound.h"
#include "platform/display/mixer.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/RecordingSound.h"

namespace {

void MixSixteenGroups(benchmark::State& state) {
    platform::TestSound sound;  // a device of its own, so that nothing else plays
    platform::AttachSoundBackend();
    IDirectSound* device = nullptr;
    DirectSoundCreate(nullptr, &device, nullptr);
    std::vector<IDirectSoundBuffer*> buffers;
    for (int i = 0; i < 16; ++i) {
        const bool mono = i % 2 == 0;
        const WORD channels = mono ? 1 : 2;
        const WORD bits = mono ? 16 : 8;
        const DWORD rate = mono ? 22050 : 44100;
        const auto align = static_cast<WORD>(channels * bits / 8);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
        DSBUFFERDESC description{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 61440, 0, &format};
        IDirectSoundBuffer* buffer = nullptr;
        device->CreateSoundBuffer(&description, &buffer, nullptr);
        void* part = nullptr;
        DWORD bytes = 0;
        buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
        for (DWORD b = 0; b < bytes; ++b) static_cast<uint8_t*>(part)[b] = static_cast<uint8_t>(b * 31 + i);
        buffer->Unlock(part, bytes, nullptr, 0);
        buffer->SetVolume(static_cast<LONG>(-300 * i));
        buffer->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(buffer);
    }
    sound.ClearPlayed();
    constexpr std::size_t kBlock = 1024;
    std::vector<int16_t> out(kBlock * platform::kMixChannels);
    for (auto _ : state) {
        platform::MixSound(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
        // The record of a test device would grow without end.
        if (state.iterations() % 256 == 0) sound.ClearPlayed();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / platform::kMixRate;
    state.counters["cpu_per_audio_second"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (IDirectSoundBuffer* buffer : buffers) buffer->Release();
    device->Release();
    platform::DetachSoundBackend();
}
BENCHMARK(MixSixteenGroups);

}  // namespace

namespace {

// Eight units move, three volleys fly, four combats are fought with their clashes, a unit wades a river,
// a unit is rallied and one cheers.
void BattleTurn(VXSoundManager& sounds) {
    crt::srand(5);
    for (int16_t type : {0, 1, 2, 4, 5, 8, 9, 14}) sounds.StopUnitLoops(sounds.StartUnitLoop(type));
    for (int volley = 0; volley < 3; ++volley) {
        sounds.PlayBowShots();
        sounds.PlayBowShots();
        for (int hit = 0; hit < 3; ++hit) sounds.PlayArrowHits();
        sounds.PlayJavelinHits();
        sounds.PlaySlingShot();
        sounds.PlayStoneHits();
        sounds.PlayBoltShot();
        sounds.PlayBoltHits();
    }
    for (int16_t type : {2, 8, 13, 14}) {
        const int16_t loop = sounds.StartCombatLoop(type, 2);
        sounds.StartCombatLoop(type, 1);
        sounds.PlayHorseClashA();
        sounds.PlayElephantHitsA();
        sounds.StopCombatLoops(loop);
    }
    sounds.StartSplashLoop();
    sounds.PlaySplash();
    sounds.PlaySplash();
    sounds.StopSplashLoop();
    sounds.PlayUnitVoice(8);
    sounds.OnRallyUnit();
    sounds.PlayCheer();
}

double SecondsPerTurn(VXSoundManager& sounds, void (*clear)(VXSoundManager&), int turns) {
    double seconds = 0;
    for (int i = 0; i < turns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        BattleTurn(sounds);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        clear(sounds);
    }
    return seconds / turns;
}

void BattleTurnSounds(benchmark::State& state) {
    fixtures::AppFixture fixture(VX_GAME_DATA);
    platform::TestSound sound;
    VXSoundManager real;
    real.AttachToBus(&fixture.app);
    sound_test::RecordingSoundManager recording;
    const auto clearReal = [](VXSoundManager& sounds) {
        sounds.StopAllGroups();
        sounds.Service();
    };
    const auto clearRecording = [](VXSoundManager& sounds) {
        static_cast<sound_test::RecordingSoundManager&>(sounds).Take();
    };
    double realSeconds = 0, fakeSeconds = 0;
    for (auto _ : state) {
        realSeconds = SecondsPerTurn(real, clearReal, 20);
        fakeSeconds = SecondsPerTurn(recording, clearRecording, 20);
    }
    state.counters["turn_ms"] = realSeconds * 1000;
    state.counters["recording_turn_ms"] = fakeSeconds * 1000;
    state.counters["ratio"] = realSeconds / fakeSeconds;
    real.DetachFromBus();
}
BENCHMARK(BattleTurnSounds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
