// Drawing the review sheet.
#include "tools/vxsound/Sheet.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

#include "tools/common/WholeFile.h"
#include "tools/vxsound/Synth.h"
#include "tools/vxsound/WaveWriter.h"

namespace vxsound {

namespace {

// Draws one band of 48 + 72 + 4 = 124 pixels per wave into a single RGB buffer and hands it to
// libpng at the end, so an unreadable wave returns before any picture is written. Each band
// stretches its file's first channel over all 800 columns, so the time scale can differ from row
// to row. A column's peaks and the centre of its spectrum window come from the same stretch of
// samples.
constexpr int kWidth = 800, kWaveHeight = 48, kSpectrumHeight = 72,
              kRowHeight = kWaveHeight + kSpectrumHeight + 4;
// A power of two, as Fft needs; at 22050 Hz a bin is about 43 Hz wide.
constexpr int kWindow = 512;

}  // namespace

bool WriteSheet(const std::string& png, const std::vector<std::string>& waves, std::string& error) {
    const int height = kRowHeight * static_cast<int>(waves.size());
    std::vector<uint8_t> rgb(static_cast<std::size_t>(kWidth) * height * 3, 24);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    for (std::size_t row = 0; row < waves.size(); ++row) {
        std::string bytes;
        if (!tools::ReadWholeFile(waves[row], bytes)) {
            error = "cannot read " + waves[row];
            return false;
        }
        std::vector<float> all;
        int channels = 0, rate = 0;
        if (!ReadWaveFile(bytes, all, channels, rate)) {
            error = waves[row] + " is no 16-bit wave of one or two channels";
            return false;
        }
        std::vector<float> s;  // the first channel
        for (std::size_t i = 0; i < all.size(); i += static_cast<std::size_t>(channels)) s.push_back(all[i]);
        // An empty wave keeps its blank band; the columns below would read a first sample that
        // isn't there.
        if (s.empty()) continue;
        const int top = static_cast<int>(row) * kRowHeight;
        for (int x = 0; x < kWidth; ++x) {
            // At least one sample per column, even when the wave has fewer than 800. With 22050
            // samples, column 1 takes 27 up to 55.
            const std::size_t from = s.size() * x / kWidth,
                              to = std::max(from + 1, s.size() * (x + 1) / kWidth);
            float low = 0, high = 0;
            for (std::size_t i = from; i < to; ++i) low = std::min(low, s[i]), high = std::max(high, s[i]);
            const bool full = high >= 0.999f || low <= -0.999f;
            const int y0 = top + static_cast<int>((1.0f - high) * 0.5f * (kWaveHeight - 1));
            const int y1 = top + static_cast<int>((1.0f - low) * 0.5f * (kWaveHeight - 1));
            for (int y = y0; y <= y1; ++y) put(x, y, full ? 255 : 120, full ? 40 : 220, full ? 40 : 120);
            std::vector<std::complex<float>> a(kWindow);
            const std::ptrdiff_t centre = static_cast<std::ptrdiff_t>((from + to) / 2);
            for (int i = 0; i < kWindow; ++i) {
                // Signed, because the window reaches before the first sample in the early columns;
                // places outside the wave count as zero.
                const std::ptrdiff_t k = centre - kWindow / 2 + i;
                const float v = k >= 0 && k < static_cast<std::ptrdiff_t>(s.size()) ? s[k] : 0.0f;
                a[i] = v * (0.5f - 0.5f * std::cos(2.0f * 3.14159265f * i / kWindow));
            }
            Fft(a);
            for (int y = 0; y < kSpectrumHeight; ++y) {
                const float f =
                    80.0f * std::pow(11000.0f / 80.0f, static_cast<float>(y) / (kSpectrumHeight - 1));
                // Bin 0 is skipped and the top held below half the rate: at 8000 Hz, 11 kHz would
                // be bin 704 and becomes 255.
                const int bin = std::clamp(static_cast<int>(f * kWindow / rate), 1, kWindow / 2 - 1);
                // A full-scale sine peaks near kWindow / 4 = 128 under the Hann window, which
                // gives 0 dB; the tiny addend keeps log10 from zero.
                const float db = 20.0f * std::log10(std::abs(a[bin]) / (kWindow / 4) + 1e-9f);
                const float level = std::clamp((db + 75.0f) / 65.0f, 0.0f, 1.0f);
                put(x, top + kWaveHeight + kSpectrumHeight - 1 - y, static_cast<uint8_t>(255 * level),
                    static_cast<uint8_t>(255 * level * level), static_cast<uint8_t>(80 * (1 - level)));
            }
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, png.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = "cannot write " + png;
        return false;
    }
    return true;
}

}  // namespace vxsound
