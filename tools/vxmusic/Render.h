// Playing a score through a General MIDI synthesiser with a sound font into stereo samples.
#pragma once

#include <string>
#include <vector>

#include "tools/vxmusic/Score.h"

namespace vxmusic {

constexpr int kMusicRate = 22050;  // samples per second of the music
constexpr double kTail = 2.5;      // seconds after the last beat, for the last notes to die away

// Interleaved left and right samples in -1 … 1, brought to a common peak and faded at the very end; false
// with `error` set when the sound font cannot be loaded.
bool RenderScore(const Score& score, const std::string& soundFont, std::vector<float>& samples,
                 std::string& error);

}  // namespace vxmusic
