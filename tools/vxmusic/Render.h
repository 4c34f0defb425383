// Playing a score through a General MIDI synthesiser with a sound font into stereo samples.
#pragma once

#include <string>
#include <vector>

#include "tools/vxmusic/Score.h"

namespace vxmusic {

constexpr int kMusicRate =
    44100;                     // samples per second of the music: the mixer's own, so it is played as made
constexpr double kTail = 2.5;  // seconds after the last beat, for the last notes to die away
// The loudness of every piece (as tools/vxsound/Loudness.h measures it): a battle's effects together
// measure some 8 LU louder, so that at equal volumes the music lies under the battle; and the highest a
// sample may reach.
constexpr double kLoudness = -19.0;
constexpr float kCeiling = 0.89f;

// Interleaved left and right samples in -1 … 1, brought to the music's loudness and faded at the very end;
// false with `error` set when the sound font cannot be loaded.
bool RenderScore(const Score& score, const std::string& soundFont, std::vector<float>& samples,
                 std::string& error);

}  // namespace vxmusic
