// The mixer behind the DirectSound buffers and the devices it feeds. Output is 44100 frames a second of
// interleaved 16-bit stereo; the buffers' sum passes a limiter that never lets it reach full scale (a sum
// under about -3 dB of full scale passes untouched). The headless device (the default) advances every playing
// buffer with the clock, the driven one in tests, each time a buffer is used; a backend that pulls sound
// (SDL2's audio) takes over from it while it is open and advances the buffers as it pulls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;

// Mixes the next `frames` output frames of every playing buffer into `out` (kMixChannels values a frame)
// and moves their play cursors on; a buffer that plays once stops at its end. Used by a pulling backend
// from its own thread. Answers whether any buffer played: false for a block of silence with nothing
// playing.
bool MixSound(int16_t* out, std::size_t frames);
// Whether any buffer of the current device plays now.
bool SoundPlaying();

// While a pulling backend is attached, the clock no longer advances the buffers: only MixSound does, so a
// backend that stops pulling for a while leaves every cursor where it was. `onPlay`, when given, is called
// each time a buffer is told to play, on the thread that tells it and with the mixer locked: it must only
// take note, never wait nor call back into the mixer.
void AttachSoundBackend(std::function<void()> onPlay = nullptr);
void DetachSoundBackend();

// For its lifetime, sound runs on a fresh device of its own: no buffers, the headless device following the
// clock from GetTickCount's time now, and every frame mixed recorded, except when the clock leaps by more
// than a minute at once: that stretch is played unheard. Buffers made under it must be
// released before it ends. Nestable; only the innermost one is in force.
class TestSound {
  public:
    TestSound();
    ~TestSound();
    TestSound(const TestSound&) = delete;
    TestSound& operator=(const TestSound&) = delete;

    // Every output value mixed so far (kMixChannels a frame), after bringing the headless device up to the
    // clock.
    std::vector<int16_t> Played() const;
    // Forgets what was mixed so far.
    void ClearPlayed();
    // While set, DirectSoundCreate finds no device.
    void SetNoDevice(bool none);

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<void> previous_;
};

}  // namespace platform
