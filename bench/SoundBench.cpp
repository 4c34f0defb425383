// The mixer's cost: 16 buffers playing round and round, mixed in blocks of 1024 frames as SDL's audio
// thread pulls them. Reports "cpu_per_audio_second": processor seconds spent per second of sound mixed,
// that is the share of one core the mixer takes while 16 groups play. The aim is below 0.05.
// Half the buffers are 22050-frame 16-bit mono (each output frame between two of theirs), half 44100-frame
// 8-bit stereo.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/display/dsound.h"
#include "platform/display/mixer.h"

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
