// The SDL2 audio backend: while it is open, the mixer's output goes to the system's sound device through
// SDL's audio thread, which pulls it as it plays. Without it (no sound device and no SDL, or a test run)
// sound stays on the headless device.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class SdlAudio {
  public:
    // Opens the default sound device through SDL2's audio, or SDL's dummy driver (which plays into
    // nothing at the same pace) when no device can be opened, so that a machine without sound runs the
    // same; null only when not even that opens. In a test run (VX_TEST set) it stays headless and answers
    // null unless `inTests`.
    static std::unique_ptr<SdlAudio> Open(bool inTests = false);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // The SDL driver playing the sound ("dummy" when there was no device).
    const std::string& Driver() const { return driver_; }
    // Output frames SDL has pulled so far.
    uint64_t FramesPulled() const { return pulled_; }

  private:
    SdlAudio() = default;
    static void Pull(void* self, uint8_t* stream, int length);
    uint32_t device_ = 0;
    bool ownDriver_ = false;  // the dummy driver was started here, not through the audio subsystem
    std::string driver_;
    std::atomic<uint64_t> pulled_ = 0;
};

}  // namespace platform
