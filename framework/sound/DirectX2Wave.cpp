// The DirectSound buffer of a sound, its ring writes, and the shared DirectSound object.
#include "framework/sound/DirectX2Wave.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The DirectSound object and the count of buffers' owners. Groups are made on the GUI thread and may be
// deleted on the sound-service thread, so the count is guarded.
struct Shared {
    std::mutex mutex;
    IDirectSound* sound = nullptr;
    bool ready = false;
    int32_t objects = 0;
};

// The object is made on first use, so it is there however early the first group is built, and C++
// runs that construction once even when two threads race for it.
Shared& TheShared() {
    static Shared shared;
    return shared;
}

// The caller holds the mutex. Pointer and flag are set after both calls have succeeded, so a
// failure changes nothing and the next constructor tries again.
void InitLocked(Shared& shared) {
    if (shared.ready) return;
    IDirectSound* sound = nullptr;
    if (DirectSoundCreate(nullptr, &sound, nullptr) != DS_OK) return;
    if (sound->SetCooperativeLevel(nullptr, DSSCL_NORMAL) != DS_OK) {
        sound->Release();
        return;
    }
    shared.sound = sound;
    shared.ready = true;
}

void ReleaseLocked(Shared& shared) {
    if (shared.sound != nullptr) shared.sound->Release();
    shared.sound = nullptr;
    shared.ready = false;
}

}  // namespace

DirectX2Wave::DirectX2Wave() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    InitLocked(shared);
    // Counted even when DirectSound could not be set up, since the destructor counts down without
    // asking.
    ++shared.objects;
}

DirectX2Wave::~DirectX2Wave() {
    // The buffer goes before the count drops, because the last count releases the DirectSound
    // object that made it.
    ReleaseBuffer();
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    if (--shared.objects == 0) ReleaseLocked(shared);
}

void DirectX2Wave::InitDirectSound() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    InitLocked(shared);
}

void DirectX2Wave::ReleaseDirectSound() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    ReleaseLocked(shared);
}

bool DirectX2Wave::DirectSoundReady() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    return shared.ready;
}

void DirectX2Wave::ReleaseBuffer() {
    if (buffer == nullptr) return;
    if (playing != 0) buffer->Stop();
    buffer->Release();
    buffer = nullptr;
}

void DirectX2Wave::CreateBuffer() {
    Shared& shared = TheShared();
    std::lock_guard lock(shared.mutex);
    if (!shared.ready || format.wf.nChannels == 0) return;
    // With bufferSize at its initial 61440, a sound of 20000 bytes played once gets a buffer of
    // 20000 and is held whole. One of 100000 bytes leaves 61440, less than its data, and becomes a
    // ring. The 20000 bytes repeated become a ring as well, larger than the sound itself.
    bufferSize = std::min(bufferSize, dataSize);
    if (repeat != 0 || bufferSize < dataSize) {
        streaming = 1;
        bufferSize = large != 0 ? kLargeStreamSize : kStreamSize;
    }
    bufferFormat = WAVEFORMATEX{format.wf.wFormatTag,
                                format.wf.nChannels,
                                format.wf.nSamplesPerSec,
                                format.wf.nAvgBytesPerSec,
                                format.wf.nBlockAlign,
                                format.wBitsPerSample,
                                0};
    // SetVolume works on a buffer made with the volume control flag; without it DirectSound
    // refuses the call.
    description =
        DSBUFFERDESC{sizeof(DSBUFFERDESC), DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                     bufferSize, 0, &bufferFormat};
    if (shared.sound->CreateSoundBuffer(&description, &buffer, nullptr) != DS_OK) buffer = nullptr;
}

// The new format, size and repeat setting must be stored before CreateBuffer, which takes no
// arguments and chooses between whole sound and ring from them.
void DirectX2Wave::SetFormat(const PCMWAVEFORMAT& waveFormat, uint32_t bytes, int16_t repeatSetting) {
    if (format.wf.nChannels != 0) ReleaseBuffer();
    format = waveFormat;
    dataSize = bytes;
    repeat = repeatSetting;
    CreateBuffer();
}

void DirectX2Wave::Play() {
    if (buffer == nullptr) return;
    // A whole sound plays once and stops by itself, which Service notices later; a ring must loop,
    // as its data goes round.
    buffer->Play(0, 0, streaming != 0 ? DSBPLAY_LOOPING : 0);
    playing = 1;
    held = 0;
}

void DirectX2Wave::Stop() {
    if (buffer == nullptr) return;
    buffer->Stop();
    playing = 0;
    held = 0;
}

void DirectX2Wave::Hold() {
    // A second Hold must not get through: the buffer is stopped by then, and soundedWhenHeld would
    // be overwritten with 0.
    if (buffer == nullptr || held != 0) return;
    DWORD status = 0;
    // The buffer is asked rather than `playing`, because a group between repetitions is playing in
    // name while its buffer is stopped, and must stay silent when let go.
    soundedWhenHeld = buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) != 0 ? 1 : 0;
    buffer->Stop();
    held = 1;
}

void DirectX2Wave::LetGo() {
    if (held == 0) return;
    held = 0;
    if (soundedWhenHeld != 0) Resume();
}

void DirectX2Wave::Pause() {
    if (buffer != nullptr) buffer->Stop();
}

void DirectX2Wave::Resume() {
    if (buffer != nullptr && playing != 0) buffer->Play(0, 0, streaming != 0 ? DSBPLAY_LOOPING : 0);
}

void DirectX2Wave::Rewind() {
    if (buffer != nullptr) buffer->SetCurrentPosition(0);
}

void DirectX2Wave::SetBufferVolume(int16_t volume) {
    if (buffer != nullptr) buffer->SetVolume(std::clamp<LONG>(volume, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

uint32_t DirectX2Wave::PlayCursor() const {
    DWORD play = 0;
    if (buffer == nullptr || buffer->GetCurrentPosition(&play, nullptr) != DS_OK) return 0;
    return play;
}

uint32_t DirectX2Wave::FreeSpace() const {
    DWORD play = 0;
    DWORD write = 0;
    if (buffer == nullptr || bufferSize == 0 || buffer->GetCurrentPosition(&play, &write) != DS_OK) return 0;
    if (play == 0 && write == 0) return bufferSize;
    // Adding bufferSize keeps the unsigned difference from going below zero. In a ring of 61440
    // with the play cursor at 10000 and writePos at 20000, 51440 bytes are free; with the cursor
    // at 30000, 10000 are. Equal positions count as full.
    return (play + bufferSize - writePos % bufferSize) % bufferSize;
}

void DirectX2Wave::WriteData(const uint8_t* bytes, uint32_t n) {
    n = std::min(n, FreeSpace());
    if (buffer == nullptr || n == 0) return;
    void* one = nullptr;
    void* two = nullptr;
    DWORD oneBytes = 0;
    DWORD twoBytes = 0;
    // A stretch that crosses the end of the ring comes back in two parts. From 61000, 1000 bytes
    // split into 440 at the end and 560 at the start, and writePos becomes 62000 - 61440 = 560.
    if (buffer->Lock(writePos, n, &one, &oneBytes, &two, &twoBytes, 0) != DS_OK) return;
    std::memcpy(one, bytes, oneBytes);
    if (twoBytes > 0) std::memcpy(two, bytes + oneBytes, twoBytes);
    buffer->Unlock(one, oneBytes, two, twoBytes);
    writePos += n;
    if (writePos >= bufferSize) writePos -= bufferSize;
}

void DirectX2Wave::WriteSilence(uint32_t n) {
    // Unsigned 8-bit samples are silent at their middle value.
    const std::vector<uint8_t> silence(n, format.wBitsPerSample == 8 ? 0x80 : 0);
    WriteData(silence.data(), n);
}

void DirectX2Wave::WriteFirst(const uint8_t* bytes, uint32_t n) {
    if (buffer == nullptr) return;
    void* one = nullptr;
    void* two = nullptr;
    DWORD oneBytes = 0;
    DWORD twoBytes = 0;
    if (buffer->Lock(0, bufferSize, &one, &oneBytes, &two, &twoBytes, DSBLOCK_FROMWRITECURSOR) != DS_OK)
        return;
    // The first part ends at the buffer's end at the latest, so what does not fit there is left
    // out. With n of 0, `bytes` may be null, as nothing is copied.
    const uint32_t count = std::min(n, static_cast<uint32_t>(oneBytes));
    if (count > 0) std::memcpy(one, bytes, count);
    buffer->Unlock(one, count, two, 0);
}

void DirectX2Wave::Service() {
    if (buffer == nullptr || held != 0) return;
    // The tick starts at 0, so the first call works and the second is skipped, and so on in turn.
    if (large != 0 && (serviceTick++ & 1) != 0) return;
    if (streaming != 0) {
        Refill();
        return;
    }
    DWORD status = 0;
    // DirectSound puts the cursor back to 0 when a buffer that does not loop has played to its
    // end. Stop then clears `playing`, which tells the manager that the group is finished.
    if (buffer->GetStatus(&status) == DS_OK && (status & DSBSTATUS_PLAYING) == 0 && PlayCursor() == 0) Stop();
}
