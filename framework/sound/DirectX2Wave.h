// DirectX2Wave: one DirectSound secondary buffer with its wave format, either holding a whole sound or
// streamed as a ring that its owner refills; and the DirectSound object all of them share.
#pragma once

#include <cstdint>

#include "platform/display/dsound.h"

class DirectX2Wave {
  public:
    static constexpr uint32_t kStreamSize = 61440;
    static constexpr uint32_t kLargeStreamSize = 614400;

    // Sets DirectSound up when it is not yet.
    DirectX2Wave();
    // Stops and releases the buffer; the last one releases DirectSound.
    virtual ~DirectX2Wave();
    DirectX2Wave(const DirectX2Wave&) = delete;
    DirectX2Wave& operator=(const DirectX2Wave&) = delete;

    // The default device at the normal cooperative level; a failure leaves DirectSound not ready.
    static void InitDirectSound();
    static void ReleaseDirectSound();
    static bool DirectSoundReady();

    // Releases the buffer there was and makes one for the format: the whole sound when it is short and
    // does not repeat, else a ring of kStreamSize (kLargeStreamSize when large) that is refilled.
    void SetFormat(const PCMWAVEFORMAT& waveFormat, uint32_t bytes, int16_t repeatSetting);
    void CreateBuffer();

    // Each does nothing without a buffer. Play plays from where the buffer stands, round and round when it
    // streams; Pause stops it and keeps it playing in name, so that Resume goes on.
    void Play();
    void Stop();
    void Pause();
    void Resume();
    void Rewind();
    // Held (around a modal dialog): the buffer stops and the service leaves the group alone, so that
    // neither the end of a pause nor the end of a sound changes it meanwhile; let go, it sounds again if it
    // sounded when it was held. Starting or stopping the group lets it go as well.
    void Hold();
    void LetGo();
    bool IsHeld() const { return held != 0; }
    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    void SetBufferVolume(int16_t volume);
    void Silence() { SetBufferVolume(-10000); }
    void FullVolume() { SetBufferVolume(0); }
    uint32_t PlayCursor() const;

    // The bytes from the last written one up to the play cursor; the whole buffer when it never played.
    uint32_t FreeSpace() const;
    // Writes up to the free space at the next byte to fill and moves on by what was written.
    void WriteData(const uint8_t* bytes, uint32_t n);
    // The format's silence (zero samples) over `n` bytes, as WriteData.
    void WriteSilence(uint32_t n);
    // Writes at the buffer's write cursor, as much as fits before its end, without moving on.
    void WriteFirst(const uint8_t* bytes, uint32_t n);

    // Keeps a playing buffer going: refills a ring (a large one every second call), and marks a whole
    // sound that has played out stopped.
    void Service();
    virtual void Refill() {}

    bool HasBuffer() const { return buffer != nullptr; }
    bool IsPlaying() const { return playing != 0; }
    bool IsStreaming() const { return streaming != 0; }
    uint32_t BufferSize() const { return bufferSize; }
    uint32_t WritePosition() const { return writePos; }
    void SetLarge(bool on) { large = on ? 1 : 0; }
    void SetRepeat(int16_t on) { repeat = on; }

  protected:
    DSBUFFERDESC description{};
    IDirectSoundBuffer* buffer = nullptr;
    PCMWAVEFORMAT format{};
    WAVEFORMATEX bufferFormat{};
    uint32_t bufferSize = kStreamSize;
    uint32_t dataSize = 0;
    uint32_t writePos = 0;
    int16_t streaming = 0;
    int16_t repeat = 0;
    int16_t playing = 0;
    int16_t large = 0;
    int16_t serviceTick = 0;
    int16_t held = 0;
    int16_t soundedWhenHeld = 0;

  private:
    void ReleaseBuffer();
};
