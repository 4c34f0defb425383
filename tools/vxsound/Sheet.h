// A review sheet of wave files: one row per file with its waveform (peaks per column, red where a sample
// reaches full scale) above its spectrogram (log frequency, 80 Hz at the bottom to 11 kHz at the top).
#pragma once

#include <string>
#include <vector>

namespace vxsound {

// Writes the sheet of the given files (written by MakeWaveFile) to a PNG; false with `error` set when a
// file cannot be read or the picture cannot be written.
bool WriteSheet(const std::string& png, const std::vector<std::string>& waves, std::string& error);

}  // namespace vxsound
