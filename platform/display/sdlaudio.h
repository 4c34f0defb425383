// The SDL2 audio backend: while it is open, the mixer's output goes to the system's sound device through
// SDL's audio thread, which pulls it as it plays. Without it (no sound device and no SDL, or a test run)
// sound stays on the headless device.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
    // Whether the output is closed for want of sound: nothing has played for a while and nothing plays
    // now. SDL's thread pulls nothing then; the first buffer told to play opens the output again and is
    // pulled from its start.
    bool Resting() const;
    // How many times the output was opened, the first included.
    uint32_t Openings() const { return openings_; }

  private:
    SdlAudio() = default;
    static void Pull(void* self, uint8_t* stream, int length);
    bool OpenDevice();
    // Closes the output when SDL's thread found it idle and opens it when a buffer plays, until told to end.
    void Watch();

    std::atomic<uint32_t> device_ = 0;
    bool ownDriver_ = false;  // the dummy driver was started here, not through the audio subsystem
    // Whether the output closes while idle: not for the disk driver, whose file a new opening would write
    // anew.
    bool restsWhenIdle_ = true;
    std::string driver_;
    std::atomic<uint64_t> pulled_ = 0;
    std::atomic<uint32_t> openings_ = 0;
    // Pulled blocks in a row in which nothing played (SDL's thread alone counts them).
    uint32_t silentBlocks_ = 0;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool idle_ = false;    // SDL's thread found nothing to play for a while
    bool played_ = false;  // a buffer was told to play
    bool ending_ = false;
    std::thread watcher_;
};

}  // namespace platform
