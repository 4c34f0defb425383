// Wave files for the sound tests: their bytes, generated samples, and a folder of them on disk that the
// test's application reads its sounds from.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fixtures/FieldBytes.h"

namespace sound_test {

struct WaveFormat {
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
};

// A RIFF wave file: `before` (whole chunks) between the format and the samples.
inline std::string WaveBytes(const WaveFormat& format, const std::string& samples,
                             const std::string& before = "") {
    const uint16_t align = static_cast<uint16_t>(format.channels * format.bits / 8);
    fixtures::FieldBytes body;
    body.Raw("WAVE").Raw("fmt ").Long(16).Short(1).Short(format.channels).Long(format.rate);
    body.Long(format.rate * align).Short(align).Short(format.bits).Raw(before);
    body.Raw("data").Long(static_cast<int64_t>(samples.size())).Raw(samples);
    return fixtures::FieldBytes()
        .Raw("RIFF")
        .Long(static_cast<int64_t>(body.Bytes().size()))
        .Append(body)
        .Bytes();
}

inline std::string Samples16(const std::vector<int16_t>& values) {
    std::string bytes(values.size() * 2, '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// `count` 16-bit values of a sawtooth that is never 0, different from one wave to the next by `seed`.
inline std::vector<int16_t> Saw(std::size_t count, int seed = 1) {
    std::vector<int16_t> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] =
            static_cast<int16_t>(100 + static_cast<int>((i * static_cast<std::size_t>(37 + seed)) % 20000));
    return values;
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class SoundFolder {
  public:
    SoundFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("vx-sound-" + std::to_string(getpid()) + "-" + std::to_string(++Count()))) {
        std::filesystem::create_directories(path_);
    }
    ~SoundFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    std::string Path() const { return path_.string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }

  private:
    static int& Count() {
        static int count = 0;
        return count;
    }
    std::filesystem::path path_;
};

}  // namespace sound_test
