// The SDL2 audio backend: SDL's audio thread pulls the mixer's output in blocks; a watcher thread closes the
// output while nothing plays and opens it again when something does.
#include "platform/display/sdlaudio.h"

#include <SDL.h>

#include "platform/core/detail.h"
#include "platform/display/mixer.h"

namespace platform {

namespace {

// About 46 ms of sound a block: SDL's thread wakes about 21 times a second to mix, while a sound told to
// play is heard soon enough after the picture that shows it.
constexpr int kBlockFrames = 2048;
// The silence after which the output closes: about a second of blocks.
constexpr uint32_t kIdleBlocks = kMixRate / kBlockFrames;

// Opens the output of the audio driver SDL runs now; 0 when it cannot.
SDL_AudioDeviceID OpenOutput(SDL_AudioCallback pull, void* self) {
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = kBlockFrames;
    wanted.callback = pull;
    wanted.userdata = self;
    SDL_AudioSpec got{};
    // SDL converts to what the device takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
}

}  // namespace

bool SdlAudio::OpenDevice() {
    silentBlocks_ = 0;
    device_ = OpenOutput(&SdlAudio::Pull, this);
    if (device_ == 0) return false;
    ++openings_;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

std::unique_ptr<SdlAudio> SdlAudio::Open(bool inTests) {
    if (detail::InTestRun() && !inTests) return nullptr;
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        audio->device_ = OpenOutput(&SdlAudio::Pull, audio.get());
        if (audio->device_ == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (audio->device_ == 0) {
        if (SDL_AudioInit("dummy") != 0) return nullptr;
        audio->ownDriver_ = true;
        audio->device_ = OpenOutput(&SdlAudio::Pull, audio.get());
        if (audio->device_ == 0) {
            SDL_AudioQuit();
            return nullptr;
        }
    }
    audio->openings_ = 1;
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver != nullptr ? driver : "";
    audio->restsWhenIdle_ = audio->driver_ != "disk";
    SdlAudio* self = audio.get();
    AttachSoundBackend([self] {
        // While the output is open it pulls whatever plays; a closing output looks for it once closed.
        if (self->device_ != 0) return;
        {
            std::lock_guard lock(self->watchMutex_);
            self->played_ = true;
        }
        self->watchWake_.notify_one();
    });
    if (audio->restsWhenIdle_) audio->watcher_ = std::thread(&SdlAudio::Watch, self);
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (watcher_.joinable()) {
        {
            std::lock_guard lock(watchMutex_);
            ending_ = true;
        }
        watchWake_.notify_one();
        watcher_.join();
    }
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    DetachSoundBackend();
    if (ownDriver_) {
        SDL_AudioQuit();
    } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::Resting() const {
    return device_ == 0 && !SoundPlaying();
}

void SdlAudio::Watch() {
    std::unique_lock lock(watchMutex_);
    for (;;) {
        watchWake_.wait(lock, [this] { return ending_ || idle_ || played_; });
        if (ending_) return;
        const bool close = idle_;
        idle_ = false;
        played_ = false;
        // SDL's calls wait for its thread, which takes the lock to report: they are made without it.
        lock.unlock();
        if (close && device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        // A buffer told to play before the output closed, or since, opens it again. One told to play after
        // this look wakes the watcher again.
        if (device_ == 0 && SoundPlaying() && !OpenDevice()) {
            // With no output to pull them, the buffers follow the clock again, unheard.
            DetachSoundBackend();
            return;
        }
        lock.lock();
    }
}

void SdlAudio::Pull(void* self, uint8_t* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    const auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * kMixChannels);
    const bool played = MixSound(reinterpret_cast<int16_t*>(stream), frames);
    audio->pulled_ += frames;
    audio->silentBlocks_ = played ? 0 : audio->silentBlocks_ + 1;
    if (audio->silentBlocks_ == kIdleBlocks && audio->restsWhenIdle_) {
        {
            std::lock_guard lock(audio->watchMutex_);
            audio->idle_ = true;
        }
        audio->watchWake_.notify_one();
    }
}

}  // namespace platform
