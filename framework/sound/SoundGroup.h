// SoundGroup: the wave files of one sound played through one DirectSound buffer, once or repeated, in
// order or at random, with random pauses between repetitions. A whole short sound is played from its
// buffer; anything else streams through a ring that the sound manager's service refills.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "framework/sound/DirectX2Wave.h"
#include "framework/sound/WaveFile.h"

class SoundGroup : public DirectX2Wave {
  public:
    explicit SoundGroup(int16_t slotNumber);

    // Adds the wave file at `path`; the first one fixes the buffer's format and size. A first wave that
    // cannot be opened leaves the group without a buffer: it plays nothing.
    void AddWave(const std::string& path);
    // The same over a stream already open (null: a wave that cannot be opened), named `name`.
    void AddWave(std::unique_ptr<std::istream> stream, const std::string& name);
    // Starts from the beginning of the current wave (a random one when random): the buffer is filled from
    // its start and played.
    void Start();
    // Keeps a ring fed: the current wave, silence while its end plays out, pauses, the next waves.
    void Refill() override;
    bool ContainsWave(const std::string& text) const;

    void SetLoop(int16_t on);
    // Where a repeating group's next start begins: `share` / 65536 of the way through its first wave, which
    // it plays from there round to its start; 0 (the start) when it was made. A group that plays once starts
    // at its start whatever this says.
    void SetStartShare(uint16_t share) { startShare = share; }
    void SetRandom(int16_t on) { random = on; }
    // Pauses between repetitions from `shortest` up to (not including) `longest` ms, or none; the pending
    // pause is dropped. Refused (false) for a negative bound or `shortest` above `longest`.
    [[nodiscard]] bool SetDelay(int16_t on, int16_t shortest, int16_t longest);
    void SetClass(int16_t value) { soundClass = value; }
    int16_t Class() const { return soundClass; }
    int16_t Slot() const { return slotNumber; }
    int16_t WaveCount() const { return waveCount; }

    // The generator behind random waves and pause lengths: the sound code's own, as it draws on the
    // service thread. Seeded with 1 at start.
    static void SeedRandom(uint32_t seed);

  protected:
    static long Draw();
    void Added(const WaveFile& wave);
    // Fills the free space of the ring from the current wave on: the next waves back to back when the
    // group repeats without pauses, else silence after the wave's end while it plays out.
    void Fill();
    void NextWave();
    void BeginPause();

    int16_t slotNumber;
    std::vector<WaveFile> waves;
    int16_t waveCount = 0;
    int16_t random = 0;
    int16_t current = 0;
    int16_t repeatOn = 0;
    int16_t pauseOn = 0;
    int16_t shortestPause = 0;
    int16_t longestPause = 0;
    int32_t pauseStart = 0;
    int16_t pause = 0;
    int16_t draining = 0;
    int32_t drainPlay = 0;
    int32_t drainEnd = 0;
    uint32_t lastPlay = 0;
    int16_t wrapped = 0;
    int16_t soundClass = 0;
    uint16_t startShare = 0;
};
