// Fuzz target: a wave file, read through its RIFF chunks. A short, damaged or foreign file is no wave and
// gives no samples; a wave gives exactly the samples its size says, never more than the file holds, and a
// group plays whatever it gives on the headless device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "framework/sound/SoundGroup.h"
#include "framework/sound/WaveFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz::NoFailureReports law("a damaged wave file is refused, never a failure");
    WaveFile wave;
    const bool opened = wave.Open(std::make_unique<std::istringstream>(bytes), "fuzz.wav");
    fuzz::Require(opened == wave.Problem().empty(),
                  "a wave is refused with its reason, or opened without one");
    fuzz::Require(wave.DataSize() <= size, "no more samples than the file holds");
    uint64_t total = 0;
    for (int reads = 0; reads < 100000; ++reads) {
        uint32_t got = 0;
        int16_t atEnd = 0;
        const uint8_t* chunk = wave.ReadChunk(4096, got, atEnd);
        fuzz::Require((chunk != nullptr) == (got > 0), "a chunk exactly when bytes were read");
        total += got;
        if (atEnd != 0) break;
    }
    fuzz::Require(total == wave.DataSize(), "every sample once, then the end");

    SoundGroup group(0);
    group.SetLoop(static_cast<int16_t>(size % 2));
    group.AddWave(std::make_unique<std::istringstream>(bytes), "fuzz.wav");
    fuzz::Require(group.HasBuffer() == (opened && (size % 2 == 1 || wave.DataSize() >= 4)),
                  "a buffer exactly for a wave that repeats or has samples");
    group.Start();
    for (int i = 0; i < 3; ++i) {
        fuzz::Sandbox().testPlatform.AdvanceTime(200);
        group.Service();
    }
    return 0;
}
