// WaveFile: one wave file of a sound group, read chunk by chunk from its samples. The file is read through
// its RIFF chunks: the format from "fmt ", the samples from "data"; a file that is short, damaged, or in a
// format the mixer cannot play is no wave and gives no samples.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/dsound.h"

class WaveFile {
  public:
    WaveFile() = default;
    WaveFile(WaveFile&&) = default;
    WaveFile& operator=(WaveFile&&) = default;

    // Opens the file at `path` (Windows-style paths are mapped). False, with the reason in Problem(), when
    // it cannot be opened or is no wave; the file then has no samples.
    bool Open(const std::string& path);
    // The same over bytes already at hand (`name` stands for the path); null is a file that cannot be
    // opened.
    bool Open(std::unique_ptr<std::istream> stream, const std::string& name);
    // Back to the first sample.
    void Rewind();
    // To the frame `share` / 65536 of the way through the samples (rounded down to a whole frame).
    void SeekShare(uint16_t share);
    // The next min(`wanted`, what is left) sample bytes, owned by the file until its next read; `got` says
    // how many (null when none). `atEnd` tells whether nothing was left on entry, in which case the file is
    // rewound, so that the call after the end starts again. A file that reads short ends where it did.
    const uint8_t* ReadChunk(uint32_t wanted, uint32_t& got, int16_t& atEnd);

    const std::string& Name() const { return name; }
    const PCMWAVEFORMAT& Format() const { return format; }
    uint32_t DataSize() const { return waveDataSize; }
    bool IsOpen() const { return opened != 0; }
    const std::string& Problem() const { return problem; }

  private:
    bool Refuse(const std::string& why);

    std::string name;
    PCMWAVEFORMAT format{};
    uint32_t readPos = 0;
    uint32_t waveDataSize = 0;
    std::unique_ptr<std::istream> file;
    std::streamoff dataOffset = 0;
    int16_t opened = 0;
    std::vector<uint8_t> readBuffer;
    std::string problem;
};
