// A sound group's start and the refill of its ring.
#include "framework/sound/SoundGroup.h"

#include <mutex>

#include "platform/core/win32/timers.h"

namespace {

std::mutex generatorMutex;
uint32_t generator = 1;

}  // namespace

void SoundGroup::SeedRandom(uint32_t seed) {
    std::lock_guard lock(generatorMutex);
    generator = seed;
}

// Two steps of a linear congruential generator, wrapping at 32 bits, make one number: the upper 16
// bits of the first and the upper 15 of the second, as the low bits of such a generator repeat
// soon. The result is never negative, so its remainder can serve as an index.
long SoundGroup::Draw() {
    std::lock_guard lock(generatorMutex);
    generator = generator * 1103515245u + 12345u;
    const uint32_t high = generator >> 16;
    generator = generator * 1103515245u + 12345u;
    return static_cast<long>((high << 15 | (generator >> 17)) & 0x7FFFFFFF);
}

SoundGroup::SoundGroup(int16_t slot) : slotNumber(slot) {}

void SoundGroup::AddWave(const std::string& path) {
    WaveFile& wave = waves.emplace_back();
    wave.Open(path);
    Added(wave);
}

void SoundGroup::AddWave(std::unique_ptr<std::istream> stream, const std::string& name) {
    WaveFile& wave = waves.emplace_back();
    wave.Open(std::move(stream), name);
    Added(wave);
}

// The buffer is chosen here, at the first wave, from the loop and large settings of that moment;
// setting them later does not remake it. A wave that failed to open is counted too, so waveCount
// matches the size of `waves`.
void SoundGroup::Added(const WaveFile& wave) {
    if (waveCount == 0) SetFormat(wave.Format(), wave.DataSize(), repeatOn);
    ++waveCount;
}

bool SoundGroup::ContainsWave(const std::string& text) const {
    for (const WaveFile& wave : waves)
        if (wave.Name().find(text) != std::string::npos) return true;
    return false;
}

void SoundGroup::SetLoop(int16_t on) {
    repeatOn = on;
    SetRepeat(on);
}

bool SoundGroup::SetDelay(int16_t on, int16_t shortest, int16_t longest) {
    // Checked before anything is stored, so a refused call leaves the former pauses in force.
    if (shortest < 0 || longest < 0 || shortest > longest) return false;
    pauseOn = on;
    shortestPause = shortest;
    longestPause = longest;
    pauseStart = 0;
    pause = 0;
    return true;
}

void SoundGroup::Start() {
    if (buffer == nullptr) return;
    // From the start of the buffer, whatever stood there before: a group stopped half way would otherwise
    // begin with the rest of its old sound.
    buffer->Stop();
    Rewind();
    writePos = 0;
    const uint32_t free = FreeSpace();
    if (random != 0) current = waveCount > 0 ? static_cast<int16_t>(Draw() % waveCount) : 0;
    uint32_t got = 0;
    int16_t atEnd = 0;
    const uint8_t* chunk = nullptr;
    if (current < waveCount) {
        WaveFile& wave = waves[static_cast<std::size_t>(current)];
        if (repeatOn != 0)
            wave.SeekShare(startShare);
        else
            wave.Rewind();
        chunk = wave.ReadChunk(free, got, atEnd);
    }
    WriteFirst(chunk, got);
    // What an earlier play left of its drain or pause would make the next Refill wait for an end
    // that belongs to the old sound.
    draining = 0;
    wrapped = 0;
    lastPlay = 0;
    drainEnd = 0;
    pauseStart = 0;
    pause = 0;
    drainPlay = 0;
    if (streaming == 0) {
        Play();
        return;
    }
    // A ring goes on after the first chunk at once, with the next waves or the silence after the last, so
    // that a sound shorter than the ring plays on without a gap.
    writePos = got % bufferSize;
    // Play comes before Fill: while both cursors stand at 0, FreeSpace reports the whole ring, and
    // Fill would write over the chunk just put in.
    Play();
    Fill();
}

// Both the wave being left and the one chosen are rewound, so either starts at its beginning when
// its turn comes. A random draw may give the same wave again.
void SoundGroup::NextWave() {
    if (current < waveCount) waves[static_cast<std::size_t>(current)].Rewind();
    if (random != 0) {
        current = waveCount > 0 ? static_cast<int16_t>(Draw() % waveCount) : 0;
    } else if (++current >= waveCount) {
        current = 0;
    }
    if (current < waveCount) waves[static_cast<std::size_t>(current)].Rewind();
}

void SoundGroup::BeginPause() {
    // Bounds of 1000 and 3000 give 1000 + Draw() % 2000, thus 1000 to 2999 ms. Equal bounds skip
    // the draw, which would divide by zero.
    pause = static_cast<int16_t>(
        shortestPause + (longestPause != shortestPause ? Draw() % (longestPause - shortestPause) : 0));
    // A pause of no length plays straight on.
    if (pause == 0) return;
    // Pause leaves `playing` set, so the service goes on calling Refill, which measures the time
    // and resumes.
    Pause();
    pauseStart = static_cast<int32_t>(GetTickCount());
}

void SoundGroup::Refill() {
    if (draining != 0) {
        const auto p = static_cast<int32_t>(PlayCursor());
        const int32_t start = drainPlay;
        const int32_t end = drainEnd;
        // With end at 19000 and start at 20000, the cursor must go round: the drain is over when
        // it is seen from 19000 up to 20000, or at 19000 or beyond after a wrap. With end above
        // start, it is over once the cursor reaches end or has wrapped to below start.
        const bool playedOut =
            end <= start ? (end <= p && p < start) || (p >= end && wrapped != 0) : (p < start || p >= end);
        if (!playedOut) {
            // The ring keeps looping meanwhile, so the space behind the cursor is silenced or the
            // old sound would be heard again.
            WriteSilence(FreeSpace());
            if (end <= start && static_cast<uint32_t>(p) < lastPlay) wrapped = 1;
            lastPlay = static_cast<uint32_t>(p);
            return;
        }
        draining = 0;
        drainPlay = 0;
        drainEnd = 0;
        lastPlay = 0;
        wrapped = 0;
        if (current < waveCount) waves[static_cast<std::size_t>(current)].Rewind();
        if (pauseOn == 0) {
            Stop();
            return;
        }
        BeginPause();
    }
    if (pauseOn != 0 && pause > 0) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100
        // is 512 ms.
        if (static_cast<int32_t>(GetTickCount() - static_cast<uint32_t>(pauseStart)) < pause) return;
        pauseStart = 0;
        pause = 0;
        Resume();
    }
    Fill();
}

void SoundGroup::Fill() {
    // Counts wave ends since data was last written. If no wave yields anything, the loop ends
    // after waveCount + 1 rounds instead of turning for ever.
    int16_t emptyWaves = 0;
    for (uint32_t free = FreeSpace(); free > 0 && emptyWaves <= waveCount; free = FreeSpace()) {
        uint32_t got = 0;
        int16_t atEnd = 1;
        if (current < waveCount) {
            const uint8_t* chunk = waves[static_cast<std::size_t>(current)].ReadChunk(free, got, atEnd);
            if (got > 0) {
                WriteData(chunk, got);
                if (FreeSpace() == free) return;  // the buffer took nothing
                emptyWaves = 0;
            }
        }
        if (atEnd == 0) continue;
        ++emptyWaves;
        if (repeatOn == 0 || pauseOn != 0) {
            WriteSilence(FreeSpace());
            draining = 1;
            drainPlay = static_cast<int32_t>(PlayCursor());
            // Taken after the silence was written, so the drain lasts until the cursor has passed
            // that as well.
            drainEnd = static_cast<int32_t>(writePos);
            // A wrap is seen against the cursor of the drain's start, not of an earlier one.
            lastPlay = static_cast<uint32_t>(drainPlay);
            if (repeatOn != 0) NextWave();
            return;
        }
        NextWave();
    }
}
