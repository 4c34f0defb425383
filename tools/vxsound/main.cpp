// vxsound: writes the game's effect and ambient waves, a review sheet of wave files, or a table of how the
// built waves measure.
//   vxsound effects <folder>               every effect into the folder
//   vxsound sheet <png> <wave file>...     the waveforms and spectrograms of the files
//   vxsound table <folder> [music wave]... every effect of the folder with its loudness, its family's
//                                          loudness, peak and low share (under 20 Hz), then each music
//                                          piece (or recorded mix) with its loudness, range, peak, share
//                                          under 30 Hz and power above 11.5 kHz; exits 1 when an effect lies
//                                          more than 3 LU from its family's loudness or reaches full scale
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vxsound/Effects.h"
#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/Sheet.h"
#include "tools/vxsound/WaveWriter.h"

namespace {

bool Read(const std::string& path, std::vector<float>& samples, int& channels, int& rate) {
    std::string bytes;
    if (tools::ReadWholeFile(path, bytes) && vxsound::ReadWaveFile(bytes, samples, channels, rate))
        return true;
    std::fprintf(stderr, "vxsound: cannot read %s as a wave\n", path.c_str());
    return false;
}

double Decibels(float value) {
    return value > 0.0f ? 20.0 * std::log10(value) : -99.0;
}

// The power above `frequency` Hz against the whole's, in dB, from the spectra of successive stretches of the
// channels' sum.
double HighShareDecibels(const std::vector<float>& samples, int channels, int rate, double frequency) {
    constexpr int kLength = 4096;
    std::vector<float> sum(kLength);
    double high = 0.0, all = 0.0;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    for (std::size_t from = 0; from + kLength <= frames; from += kLength) {
        for (int i = 0; i < kLength; ++i) {
            float value = 0.0f;
            for (int c = 0; c < channels; ++c) value += samples[(from + i) * channels + c];
            sum[static_cast<std::size_t>(i)] = value;
        }
        const std::vector<double> power = vxsound::PowerSpectrum(sum.data(), kLength);
        for (std::size_t k = 1; k < power.size(); ++k) {
            all += power[k];
            if (static_cast<double>(k) * rate / kLength >= frequency) high += power[k];
        }
    }
    return high > 0.0 && all > 0.0 ? 10.0 * std::log10(high / all) : -99.0;
}

int Table(const std::string& folder, const std::vector<std::string>& music) {
    bool within = true;
    std::printf("%-14s %-10s %8s %8s %6s %9s %8s\n", "effect", "family", "LUFS", "target", "LU off",
                "peak dBFS", "<20 Hz %");
    for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
        std::vector<float> samples;
        int channels = 0, rate = 0;
        if (!Read(folder + "/" + effect.name, samples, channels, rate)) return 1;
        const double lufs = vxsound::IntegratedLoudness(samples, channels, rate),
                     target = vxsound::FamilyLoudness(effect.family);
        const float peak = vxsound::Peak(samples);
        const bool fits = std::fabs(lufs - target) <= 3.0 && peak < 32767.0f / 32768.0f;
        within = within && fits;
        std::printf("%-14s %-10s %8.1f %8.1f %+6.1f %9.1f %8.1f%s\n", effect.name.c_str(),
                    vxsound::FamilyName(effect.family), lufs, target, lufs - target, Decibels(peak),
                    100.0 * vxsound::LowShare(samples, channels, rate, 20.0), fits ? "" : "  <-");
    }
    std::printf("\n%-14s %8s %8s %9s %8s %12s\n", "music", "LUFS", "LRA LU", "peak dBFS", "<30 Hz %",
                ">11.5 kHz dB");
    for (const std::string& path : music) {
        std::vector<float> samples;
        int channels = 0, rate = 0;
        if (!Read(path, samples, channels, rate)) return 1;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-14s %8.1f %8.1f %9.1f %8.1f %12.1f\n", name.c_str(),
                    vxsound::IntegratedLoudness(samples, channels, rate),
                    vxsound::LoudnessRange(samples, channels, rate), Decibels(vxsound::Peak(samples)),
                    100.0 * vxsound::LowShare(samples, channels, rate, 30.0),
                    HighShareDecibels(samples, channels, rate, 11500.0));
    }
    return within ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "effects" && argc == 3) {
        const std::string folder = argv[2];
        for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
            const std::string path = folder + "/" + effect.name;
            if (!tools::WriteWholeFile(
                    path, vxsound::MakeWaveFile(vxsound::MakeEffect(effect.name), 1, vxsound::kRate))) {
                std::fprintf(stderr, "vxsound: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (command == "sheet" && argc >= 4) {
        std::string error;
        if (!vxsound::WriteSheet(argv[2], std::vector<std::string>(argv + 3, argv + argc), error)) {
            std::fprintf(stderr, "vxsound: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "table" && argc >= 3)
        return Table(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    std::fprintf(
        stderr,
        "usage: vxsound effects <folder> | vxsound sheet <png> <wave file>... | vxsound table <folder> "
        "[music wave]...\n");
    return 2;
}
