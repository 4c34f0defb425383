// The DirectSound objects and the mixer that plays their buffers into the current device's output: the
// headless one following the clock, or a pulling backend. Cursors are 32.32 fixed-point frame positions
// stepped once per output frame, and what the clock skips while nobody listens is stepped in one go with
// the same arithmetic, so both paths leave the same cursors. A buffer slower than the output is stepped up
// through a windowed-sinc kernel, which keeps the mirror images of its content above its own half
// rate far under the sound, and a buffer that starts far from silence fades in over a few milliseconds
// rather than stepping there. The sum of the buffers passes a limiter before it is written out, so that
// many sounds at once never reach full scale.
#include "platform/display/dsound.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/core/win32/timers.h"
#include "platform/display/mixer.h"

namespace platform {
namespace {

class SoundBuffer;
struct Device;
// Brings every buffer of the headless device up to the clock (nothing while a backend pulls). The
// device's mutex is held.
void Advance(Device& device);

// The mix's last stage. A sum that stays under the threshold passes untouched; above it the gain falls
// within about a millisecond to what the loudest frame needs and comes back over about a quarter second,
// both channels alike, so loud passages are turned down rather than clipped. What overshoots while the
// gain falls is bent by a soft knee that never reaches the ceiling, just under full scale.
class Limiter {
  public:
    static constexpr float kThreshold = 0.71f * 32768.0f;  // about -3 dB of full scale
    static constexpr float kCeiling = 0.97f * 32768.0f;

    // Limits one frame of kMixChannels sums into `out`.
    void Frame(const int32_t* sums, int16_t* out) {
        float peak = 0.0f;
        for (int channel = 0; channel < kMixChannels; ++channel)
            peak = std::max(peak, std::fabs(static_cast<float>(sums[channel])));
        const double needed = peak > kThreshold ? kThreshold / peak : 1.0;
        const double coefficient = needed < gain_ ? kAttack : kRelease;
        gain_ = needed + (gain_ - needed) * coefficient;
        for (int channel = 0; channel < kMixChannels; ++channel)
            out[channel] = static_cast<int16_t>(std::lround(Knee(static_cast<float>(sums[channel] * gain_))));
    }
    // Back to no reduction, as after a long silence.
    void Reset() { gain_ = 1.0; }

  private:
    static float Knee(float value) {
        const float magnitude = std::fabs(value);
        if (magnitude <= kThreshold) return value;
        constexpr float kRoom = kCeiling - kThreshold;
        return std::copysign(kThreshold + kRoom * std::tanh((magnitude - kThreshold) / kRoom), value);
    }

    // The gain's steps per output frame toward what is needed: about 1 ms down, 250 ms up. In doubles, as
    // a float's step near 1 is coarser than the release's.
    static inline const double kAttack = std::exp(-1.0 / (0.001 * kMixRate));
    static inline const double kRelease = std::exp(-1.0 / (0.25 * kMixRate));
    double gain_ = 1.0;
};

struct Device {
    std::mutex mutex;
    std::vector<SoundBuffer*> buffers;
    bool backend = false;
    std::function<void()> onPlay;  // the attached backend's, told of each Play
    bool noDevice = false;
    DWORD lastTime = 0;
    uint64_t elapsedMs = 0;
    uint64_t framesDone = 0;
    bool recording = false;
    std::vector<int16_t> recorded;
    std::vector<int32_t> mix;  // scratch of one render
    Limiter limiter;

    explicit Device(bool record) : lastTime(GetTickCount()), recording(record) {}
};

std::mutex currentMutex;
std::shared_ptr<Device>& CurrentSlot() {
    static std::shared_ptr<Device> device = std::make_shared<Device>(false);
    return device;
}
std::shared_ptr<Device> CurrentDevice() {
    std::lock_guard lock(currentMutex);
    return CurrentSlot();
}

// A buffer's bytes. Made silent, they are left to the allocator to clear where its fresh memory is
// zeros already (16-bit samples), so that a large buffer's pages are first touched when it is written.
class SampleBytes {
  public:
    SampleBytes() = default;
    // `size` bytes of silence `silence`, or uninitialised without it.
    explicit SampleBytes(std::size_t size, std::optional<uint8_t> silence = std::nullopt)
        : bytes_(static_cast<uint8_t*>(silence == uint8_t{0} ? std::calloc(size, 1) : std::malloc(size))),
          size_(size) {
        if (bytes_ == nullptr && size > 0) throw std::bad_alloc();
        if (silence && *silence != 0) std::memset(bytes_.get(), *silence, size);
    }
    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

// The interpolation between a buffer's frames: twenty-four taps of a Kaiser-windowed sinc (beta 8) around
// the point, tabled for kPhases points between two frames and scaled so each point's taps sum to exactly
// one (2^kUnityBits). Stepping 22050 frames a second up to 44100, it keeps the mirror image of any tone up to
// 8.5 kHz (at 13.55 kHz and above) some 80 dB under the tone and loses next to nothing of it.
class Kernel {
  public:
    static constexpr int kTaps = 24;
    static constexpr int kBefore = kTaps / 2 - 1;  // taps on frames before the point's own
    static constexpr int kPhaseBits = 8;
    static constexpr int kPhases = 1 << kPhaseBits;
    static constexpr int kUnityBits = 14;

    Kernel() {
        const auto bessel = [](double x) {  // the modified Bessel function I0, by its series
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 30; ++k) {
                term *= (x / (2 * k)) * (x / (2 * k));
                sum += term;
            }
            return sum;
        };
        constexpr double kBeta = 8.0;
        constexpr double kHalfWidth = kTaps / 2;
        for (int phase = 0; phase < kPhases; ++phase) {
            const double fraction = static_cast<double>(phase) / kPhases;
            double weights[kTaps];
            double total = 0.0;
            for (int tap = 0; tap < kTaps; ++tap) {
                const double t = fraction - (tap - kBefore);
                const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
                const double ratio = t / kHalfWidth;
                const double window = std::fabs(ratio) < 1.0
                                          ? bessel(kBeta * std::sqrt(1.0 - ratio * ratio)) / bessel(kBeta)
                                          : 0.0;
                weights[tap] = sinc * window;
                total += weights[tap];
            }
            int32_t sum = 0;
            for (int tap = 0; tap < kTaps; ++tap) {
                taps_[phase][tap] =
                    static_cast<int32_t>(std::lround(weights[tap] / total * (1 << kUnityBits)));
                sum += taps_[phase][tap];
            }
            taps_[phase][kBefore + (fraction < 0.5 ? 0 : 1)] += (1 << kUnityBits) - sum;  // exactly unity
        }
    }
    // The taps for the point `fraction` / 2^32 of the way to the next frame.
    const int32_t* Taps(uint32_t fraction) const { return taps_[fraction >> (32 - kPhaseBits)]; }

  private:
    int32_t taps_[kPhases][kTaps];
};

const Kernel& TheKernel() {
    static const Kernel kernel;
    return kernel;
}

// A start whose first frame is further from silence than this fades in over kFadeFrames output frames
// (about 4 ms): a loop started part way through its wave would otherwise begin with a click.
constexpr int32_t kFadeThreshold = 512;
constexpr uint32_t kFadeFrames = kMixRate / 250;

int32_t GainOf(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0;
    return static_cast<int32_t>(std::lround(32768.0 * std::pow(10.0, volume / 2000.0)));
}

class SoundBuffer final : public IDirectSoundBuffer {
  public:
    SoundBuffer(std::shared_ptr<Device> device, const WAVEFORMATEX& format, DWORD bytes, DWORD flags)
        : device_(std::move(device)),
          silence_(static_cast<uint8_t>(format.wBitsPerSample == 8 ? 0x80 : 0)),
          data_(bytes, silence_),
          channels_(format.nChannels),
          bits_(format.wBitsPerSample),
          blockAlign_(format.nBlockAlign),
          frames_(bytes / format.nBlockAlign),
          step_((static_cast<uint64_t>(format.nSamplesPerSec) << 32) / kMixRate),
          flags_(flags) {
        std::lock_guard lock(device_->mutex);
        device_->buffers.push_back(this);
    }

    ULONG AddRef() override { return ++references_; }

    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        if (play != nullptr) *play = Cursor();
        if (write != nullptr) *write = WriteCursor();
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (status == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        *status = playing_ ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        std::lock_guard lock(device_->mutex);
        if (position >= data_.size()) return DSERR_INVALIDPARAM;
        Advance(*device_);
        position_ = static_cast<uint64_t>(std::min<uint64_t>(position / blockAlign_, frames_ - 1)) << 32;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        volume_ = volume;
        gain_ = GainOf(volume);
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if ((flags_ & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        if (volume == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        *volume = volume_;
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        if (reserved != 0 || priority != 0) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        if (!playing_) fadeLeft_ = FarFromSilence(static_cast<uint32_t>(position_ >> 32)) ? kFadeFrames : 0;
        playing_ = true;
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        if (device_->backend && device_->onPlay) device_->onPlay();
        return DS_OK;
    }

    HRESULT Stop() override {
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        playing_ = false;
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        Advance(*device_);
        const auto size = static_cast<DWORD>(data_.size());
        if ((flags & DSBLOCK_FROMWRITECURSOR) != 0) offset = WriteCursor();
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0) bytes = size;
        if (locked_ || offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        const DWORD first = std::min(bytes, size - offset);
        const DWORD second = bytes - first;
        if (second > 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
        if (blank_) {
            // Nothing was written yet: the parts are silence, handed out without reading the buffer.
            staging_ = SampleBytes(bytes, silence_);
        } else {
            if (staging_.size() != bytes) staging_ = SampleBytes(bytes);
            std::memcpy(staging_.data(), data_.data() + offset, first);
            std::memcpy(staging_.data() + first, data_.data(), second);
        }
        locked_ = true;
        lockOffset_ = offset;
        lockFirst_ = first;
        lockSecond_ = second;
        *part1 = staging_.data();
        *bytes1 = first;
        if (part2 != nullptr) *part2 = second > 0 ? staging_.data() + first : nullptr;
        if (bytes2 != nullptr) *bytes2 = second;
        return DS_OK;
    }

    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override {
        std::lock_guard lock(device_->mutex);
        if (!locked_ || part1 != staging_.data() || bytes1 > lockFirst_ || bytes2 > lockSecond_ ||
            (bytes2 > 0 && part2 != staging_.data() + lockFirst_))
            return DSERR_INVALIDPARAM;
        Advance(*device_);
        if (lockOffset_ == 0 && bytes1 == data_.size()) {
            // The whole buffer written (a track read into it): the parts become the buffer.
            std::swap(data_, staging_);
            staging_ = SampleBytes();
        } else {
            std::memcpy(data_.data() + lockOffset_, staging_.data(), bytes1);
            std::memcpy(data_.data(), staging_.data() + lockFirst_, bytes2);
        }
        if (bytes1 + bytes2 > 0) blank_ = false;
        locked_ = false;
        return DS_OK;
    }

    // Adds the next `frames` output frames of this buffer into `mix` (interleaved stereo) and moves on.
    // The device's mutex is held.
    void Render(int32_t* mix, std::size_t frames) {
        if (bits_ == 8) {
            channels_ == 1 ? RenderAs<8, 1>(mix, frames) : RenderAs<8, 2>(mix, frames);
        } else {
            channels_ == 1 ? RenderAs<16, 1>(mix, frames) : RenderAs<16, 2>(mix, frames);
        }
    }

    // Moves on `frames` output frames without mixing them.
    void Skip(uint64_t frames) {
        const uint64_t end = static_cast<uint64_t>(frames_) << 32;
        constexpr uint64_t kSlice = uint64_t{1} << 24;  // keeps step x slice + position inside 64 bits
        fadeLeft_ = frames >= fadeLeft_ ? 0 : fadeLeft_ - static_cast<uint32_t>(frames);
        while (frames > 0 && playing_) {
            const uint64_t slice = std::min(frames, kSlice);
            Step(step_ * slice, end);
            frames -= slice;
        }
    }

    bool Playing() const { return playing_; }

  private:
    ~SoundBuffer() override {
        std::lock_guard lock(device_->mutex);
        auto& list = device_->buffers;
        list.erase(std::find(list.begin(), list.end(), this));
    }

    DWORD Cursor() const { return static_cast<DWORD>(position_ >> 32) * blockAlign_; }
    DWORD WriteCursor() const {
        if (!playing_) return Cursor();
        const auto frame = static_cast<uint32_t>(position_ >> 32) + 1;
        return (frame < frames_ ? frame : 0) * blockAlign_;
    }

    // Render for one sample format, which the mixer thread runs for every frame it plays. A point on a
    // frame is that frame; one between frames is the kernel's sum over the frames around it, those
    // beyond the ends wrapping round for a loop and silent for a sound played once.
    template <int Bits, int Channels>
    void RenderAs(int32_t* mix, std::size_t frames) {
        const uint64_t end = static_cast<uint64_t>(frames_) << 32;
        const Kernel& kernel = TheKernel();
        for (std::size_t i = 0; i < frames && playing_; ++i) {
            const auto frame = static_cast<uint32_t>(position_ >> 32);
            const auto fraction = static_cast<uint32_t>(position_);
            int32_t gain = gain_;
            if (fadeLeft_ > 0) {
                gain = static_cast<int32_t>(static_cast<int64_t>(gain) * (kFadeFrames - fadeLeft_) /
                                            kFadeFrames);
                --fadeLeft_;
            }
            const int32_t* taps = fraction == 0 ? nullptr : kernel.Taps(fraction);
            const bool inside =
                frame >= Kernel::kBefore && frame + (Kernel::kTaps - Kernel::kBefore) <= frames_;
            for (int channel = 0; channel < kMixChannels; ++channel) {
                const int source = Channels == 1 ? 0 : channel;
                int32_t value;
                if (taps == nullptr) {
                    value = Sample<Bits, Channels>(frame, source);
                } else {
                    int32_t sum = 0;
                    for (int tap = 0; tap < Kernel::kTaps; ++tap) {
                        const int64_t at = static_cast<int64_t>(frame) + tap - Kernel::kBefore;
                        int32_t sample = 0;
                        if (inside)
                            sample = Sample<Bits, Channels>(static_cast<uint32_t>(at), source);
                        else if (looping_)
                            sample = Sample<Bits, Channels>(Wrapped(at), source);
                        else if (at >= 0 && at < frames_)
                            sample = Sample<Bits, Channels>(static_cast<uint32_t>(at), source);
                        sum += sample * taps[tap];
                    }
                    value = (sum + (1 << (Kernel::kUnityBits - 1))) >> Kernel::kUnityBits;
                }
                mix[i * kMixChannels + channel] +=
                    static_cast<int32_t>((static_cast<int64_t>(value) * gain) >> 15);
            }
            Step(step_, end);
        }
    }

    // The frame of a loop that `at` lands on, however many times round the loop it lies before or after
    // it: the kernel reaches further than a short buffer is long.
    uint32_t Wrapped(int64_t at) const {
        const int64_t frames = frames_;
        return static_cast<uint32_t>(((at % frames) + frames) % frames);
    }

    // Whether the frame `frame` is further from silence than kFadeThreshold in any channel.
    bool FarFromSilence(uint32_t frame) const {
        for (int channel = 0; channel < channels_; ++channel) {
            int32_t value;
            if (bits_ == 8)
                value = channels_ == 1 ? Sample<8, 1>(frame, channel) : Sample<8, 2>(frame, channel);
            else
                value = channels_ == 1 ? Sample<16, 1>(frame, channel) : Sample<16, 2>(frame, channel);
            if (std::abs(value) > kFadeThreshold) return true;
        }
        return false;
    }

    template <int Bits, int Channels>
    int32_t Sample(uint32_t frame, int channel) const {
        const uint8_t* at = data_.data() + static_cast<std::size_t>(frame) * (Bits / 8 * Channels);
        if constexpr (Bits == 8) {
            return (static_cast<int32_t>(at[channel]) - 128) << 8;
        } else {
            int16_t value;
            std::memcpy(&value, at + channel * 2, 2);
            return value;
        }
    }

    void Step(uint64_t by, uint64_t end) {
        position_ += by;
        if (position_ < end) return;
        if (looping_) {
            position_ %= end;
        } else {
            playing_ = false;
            position_ = 0;
        }
    }

    std::shared_ptr<Device> device_;
    std::atomic<ULONG> references_ = 1;
    const uint8_t silence_;
    SampleBytes data_;
    bool blank_ = true;  // nothing was written to it: all silence
    const int channels_;
    const int bits_;
    const DWORD blockAlign_;
    const uint32_t frames_;
    const uint64_t step_;
    const DWORD flags_;
    uint64_t position_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    uint32_t fadeLeft_ = 0;  // output frames of the fade-in still to play
    LONG volume_ = 0;
    int32_t gain_ = 32768;
    bool locked_ = false;
    SampleBytes staging_;
    DWORD lockOffset_ = 0;
    DWORD lockFirst_ = 0;
    DWORD lockSecond_ = 0;
};

// Mixes `frames` frames of every playing buffer: into `out` when given, into the record when recording,
// else only moves the cursors on. The device's mutex is held.
void Render(Device& device, std::size_t frames, int16_t* out) {
    // A clock that leaps further than this at once (a test setting a far time) is stepped unheard.
    constexpr std::size_t kLongestHeardStep = 60 * kMixRate;
    if (out == nullptr && (!device.recording || frames > kLongestHeardStep)) {
        for (SoundBuffer* buffer : device.buffers) buffer->Skip(frames);
        device.limiter.Reset();
        return;
    }
    device.mix.assign(frames * kMixChannels, 0);
    for (SoundBuffer* buffer : device.buffers)
        if (buffer->Playing()) buffer->Render(device.mix.data(), frames);
    const std::size_t at = device.recorded.size();
    if (device.recording) device.recorded.resize(at + device.mix.size());
    int16_t* to = out != nullptr ? out : device.recorded.data() + at;
    for (std::size_t i = 0; i < device.mix.size(); i += kMixChannels)
        device.limiter.Frame(device.mix.data() + i, to + i);
    if (out != nullptr && device.recording)
        std::copy(out, out + device.mix.size(), device.recorded.begin() + static_cast<std::ptrdiff_t>(at));
}

bool AnyPlaying(const Device& device) {
    return std::any_of(device.buffers.begin(), device.buffers.end(),
                       [](const SoundBuffer* buffer) { return buffer->Playing(); });
}

void Advance(Device& device) {
    const DWORD now = GetTickCount();
    const auto elapsed = static_cast<int32_t>(now - device.lastTime);
    device.lastTime = now;
    if (device.backend || elapsed <= 0) return;
    device.elapsedMs += static_cast<uint64_t>(elapsed);
    const uint64_t due = device.elapsedMs * kMixRate / 1000;
    const uint64_t frames = due - device.framesDone;
    device.framesDone = due;
    Render(device, frames, nullptr);
}

bool ValidFormat(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= 100 &&
           format.nSamplesPerSec <= 200000 &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

class DirectSound final : public IDirectSound {
  public:
    explicit DirectSound(std::shared_ptr<Device> device) : device_(std::move(device)) {}

    ULONG AddRef() override { return ++references_; }

    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                              void* outer) override {
        if (buffer == nullptr) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer != nullptr || description == nullptr || description->dwSize != sizeof(DSBUFFERDESC) ||
            description->lpwfxFormat == nullptr || (description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0 ||
            description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        const WAVEFORMATEX& format = *description->lpwfxFormat;
        if (!ValidFormat(format)) return DSERR_BADFORMAT;
        if (description->dwBufferBytes < format.nBlockAlign) return DSERR_INVALIDPARAM;
        try {
            *buffer = new SoundBuffer(device_, format, description->dwBufferBytes, description->dwFlags);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        return DS_OK;
    }

  private:
    ~DirectSound() override = default;
    std::shared_ptr<Device> device_;
    std::atomic<ULONG> references_ = 1;
};

}  // namespace

bool MixSound(int16_t* out, std::size_t frames) {
    std::shared_ptr<Device> device = CurrentDevice();
    std::lock_guard lock(device->mutex);
    const bool playing = AnyPlaying(*device);
    Render(*device, frames, out);
    return playing;
}

bool SoundPlaying() {
    std::shared_ptr<Device> device = CurrentDevice();
    std::lock_guard lock(device->mutex);
    return AnyPlaying(*device);
}

void AttachSoundBackend(std::function<void()> onPlay) {
    std::shared_ptr<Device> device = CurrentDevice();
    std::lock_guard lock(device->mutex);
    Advance(*device);
    device->backend = true;
    device->onPlay = std::move(onPlay);
}

void DetachSoundBackend() {
    std::shared_ptr<Device> device = CurrentDevice();
    std::lock_guard lock(device->mutex);
    device->backend = false;
    device->onPlay = nullptr;
    device->lastTime = GetTickCount();
}

struct TestSound::State {
    std::shared_ptr<Device> device = std::make_shared<Device>(true);
};

TestSound::TestSound() : state_(std::make_shared<State>()) {
    std::lock_guard lock(currentMutex);
    previous_ = CurrentSlot();
    CurrentSlot() = state_->device;
}

TestSound::~TestSound() {
    std::lock_guard lock(currentMutex);
    CurrentSlot() = std::static_pointer_cast<Device>(previous_);
}

std::vector<int16_t> TestSound::Played() const {
    Device& device = *state_->device;
    std::lock_guard lock(device.mutex);
    Advance(device);
    return device.recorded;
}

void TestSound::ClearPlayed() {
    Device& device = *state_->device;
    std::lock_guard lock(device.mutex);
    Advance(device);
    device.recorded.clear();
}

void TestSound::SetNoDevice(bool none) {
    std::lock_guard lock(state_->device->mutex);
    state_->device->noDevice = none;
}

}  // namespace platform

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** sound, void* outer) {
    if (sound == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    std::shared_ptr<platform::Device> current = platform::CurrentDevice();
    {
        std::lock_guard lock(current->mutex);
        if (device != nullptr || current->noDevice) return DSERR_NODRIVER;
    }
    *sound = new platform::DirectSound(std::move(current));
    return DS_OK;
}
