// The SDL2 audio backend: SDL's audio thread pulls the mixer's output in blocks.
#include "platform/display/sdlaudio.h"

#include <SDL.h>

#include "platform/core/detail.h"
#include "platform/display/mixer.h"

namespace platform {

namespace {

// Opens the output of the audio driver SDL runs now; 0 when it cannot.
SDL_AudioDeviceID OpenOutput(SDL_AudioCallback pull, void* self) {
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kMixChannels;
    wanted.samples = 1024;
    wanted.callback = pull;
    wanted.userdata = self;
    SDL_AudioSpec got{};
    // SDL converts to what the device takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
}

}  // namespace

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
    const char* driver = SDL_GetCurrentAudioDriver();
    audio->driver_ = driver != nullptr ? driver : "";
    AttachSoundBackend();
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    SDL_CloseAudioDevice(device_);
    DetachSoundBackend();
    if (ownDriver_) {
        SDL_AudioQuit();
    } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::Pull(void* self, uint8_t* stream, int length) {
    const auto frames = static_cast<std::size_t>(length) / (sizeof(int16_t) * kMixChannels);
    MixSound(reinterpret_cast<int16_t*>(stream), frames);
    static_cast<SdlAudio*>(self)->pulled_ += frames;
}

}  // namespace platform
