// Reading back the waves the build wrote into the game's data folder: through the sound code's own reader,
// into samples of -1 … 1, and their measures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/sound/WaveFile.h"

namespace sound_data_test {

struct Loaded {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved

    double Seconds() const {
        return channels > 0 ? static_cast<double>(samples.size()) / channels / rate : 0.0;
    }
    float Peak() const {
        float peak = 0.0f;
        for (float s : samples) peak = std::max(peak, std::fabs(s));
        return peak;
    }
};

// Opens `path` with WaveFile and reads all its 16-bit samples chunk by chunk, as a sound group does.
inline Loaded Load(const std::string& path) {
    Loaded loaded;
    WaveFile wave;
    if (!wave.Open(path)) {
        ADD_FAILURE() << wave.Problem();
        return loaded;
    }
    if (wave.Format().wBitsPerSample != 16) {
        ADD_FAILURE() << path << " is not 16-bit";
        return loaded;
    }
    loaded.channels = wave.Format().wf.nChannels;
    loaded.rate = static_cast<int>(wave.Format().wf.nSamplesPerSec);
    std::vector<uint8_t> bytes;
    bytes.reserve(wave.DataSize());
    for (;;) {
        uint32_t got = 0;
        int16_t atEnd = 0;
        const uint8_t* chunk = wave.ReadChunk(61440, got, atEnd);
        if (atEnd != 0 || got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (bytes.size() != wave.DataSize()) {
        ADD_FAILURE() << path << " read " << bytes.size() << " of " << wave.DataSize() << " bytes";
        return loaded;
    }
    loaded.samples.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        loaded.samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
    loaded.ok = true;
    return loaded;
}

// The build's wave of that name, or the one in the folder VX_SOUND_DATA names when it is set, so that other
// waves (an earlier build's) can be measured by the same tests.
inline std::string GameData(const std::string& name) {
    const char* folder = std::getenv("VX_SOUND_DATA");
    return std::string(folder != nullptr && *folder != 0 ? folder : VX_GAME_DATA) + "/" + name;
}

}  // namespace sound_data_test
