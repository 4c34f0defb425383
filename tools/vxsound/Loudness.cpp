// The loudness measures: the K-weighting filter (a high shelf near 1.7 kHz and a high-pass near 38 Hz,
// made for the sample rate from their analog forms), the gated block means, and the low-pass for the low
// share.
#include "tools/vxsound/Loudness.h"

#include <algorithm>
#include <cmath>

#include "tools/vxsound/Synth.h"

namespace vxsound {

namespace {

constexpr double kDoublePi = 3.14159265358979323846;

using Section = Biquad;

Section Shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kDoublePi * f0 / rate), vh = std::pow(10.0, gainDb / 20.0),
                 vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Section shelf;
    shelf.b0 = (vh + vb * k / q + k * k) / a0;
    shelf.b1 = 2.0 * (k * k - vh) / a0;
    shelf.b2 = (vh - vb * k / q + k * k) / a0;
    shelf.a1 = 2.0 * (k * k - 1.0) / a0;
    shelf.a2 = (1.0 - k / q + k * k) / a0;
    return shelf;
}

Section HighPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kDoublePi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    Section high;
    high.b0 = 1.0;
    high.b1 = -2.0;
    high.b2 = 1.0;
    high.a1 = 2.0 * (k * k - 1.0) / a0;
    high.a2 = (1.0 - k / q + k * k) / a0;
    return high;
}

// The running sums of the K-weighted power of each frame, both channels added (a mono channel twice):
// sums[i] is the energy of frames 0 … i - 1.
std::vector<double> WeightedEnergy(const std::vector<float>& samples, int channels, int rate) {
    const std::size_t frames = channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    std::vector<double> sums(frames + 1, 0.0);
    std::vector<Section> shelves(static_cast<std::size_t>(channels), Shelf(rate)),
        highs(static_cast<std::size_t>(channels), HighPass(rate));
    const double weight = channels == 1 ? 2.0 : 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
        double power = 0.0;
        for (int c = 0; c < channels; ++c) {
            const auto at = static_cast<std::size_t>(c);
            const double y = highs[at](shelves[at](samples[i * channels + at]));
            power += y * y;
        }
        sums[i + 1] = sums[i] + power * weight;
    }
    return sums;
}

double Lufs(double meanPower) {
    return meanPower > 0.0 ? -0.691 + 10.0 * std::log10(meanPower) : -1e9;
}

// The mean powers of windows of `length` frames moved on by `step`; one window of all the frames when
// there are fewer than `length` and `whole` is set.
std::vector<double> WindowPowers(const std::vector<double>& sums, std::size_t length, std::size_t step,
                                 bool whole) {
    const std::size_t frames = sums.size() - 1;
    std::vector<double> powers;
    if (frames < length) {
        if (whole && frames > 0) powers.push_back(sums[frames] / static_cast<double>(frames));
        return powers;
    }
    for (std::size_t start = 0; start + length <= frames; start += step)
        powers.push_back((sums[start + length] - sums[start]) / static_cast<double>(length));
    return powers;
}

// The windows that pass the absolute gate and the one `relative` LU under their mean.
std::vector<double> Gated(const std::vector<double>& powers, double relative) {
    std::vector<double> loud;
    for (double p : powers)
        if (Lufs(p) > kSilence) loud.push_back(p);
    if (loud.empty()) return loud;
    double mean = 0.0;
    for (double p : loud) mean += p;
    const double threshold = Lufs(mean / static_cast<double>(loud.size())) - relative;
    std::vector<double> kept;
    for (double p : loud)
        if (Lufs(p) > threshold) kept.push_back(p);
    return kept;
}

}  // namespace

std::vector<double> KWeighting(int rate) {
    const Section s = Shelf(rate), h = HighPass(rate);
    return {s.b0, s.b1, s.b2, s.a1, s.a2, h.b0, h.b1, h.b2, h.a1, h.a2};
}

double IntegratedLoudness(const std::vector<float>& samples, int channels, int rate) {
    const std::vector<double> sums = WeightedEnergy(samples, channels, rate);
    const auto block = static_cast<std::size_t>(rate * 4 / 10);
    const std::vector<double> kept = Gated(WindowPowers(sums, block, block / 4, true), 10.0);
    if (kept.empty()) return kSilence;
    double mean = 0.0;
    for (double p : kept) mean += p;
    return std::max(kSilence, Lufs(mean / static_cast<double>(kept.size())));
}

double LoudnessRange(const std::vector<float>& samples, int channels, int rate) {
    const std::vector<double> sums = WeightedEnergy(samples, channels, rate);
    std::vector<double> kept = Gated(
        WindowPowers(sums, static_cast<std::size_t>(rate) * 3, static_cast<std::size_t>(rate) / 10, false),
        20.0);
    if (kept.size() < 2) return 0.0;
    std::sort(kept.begin(), kept.end());
    const auto at = [&](double share) {
        return Lufs(
            kept[static_cast<std::size_t>(std::lround(share * static_cast<double>(kept.size() - 1)))]);
    };
    return at(0.95) - at(0.10);
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

double LowShare(const std::vector<float>& samples, int channels, int rate, double frequency) {
    // A fourth-order Butterworth low-pass: two sections.
    double low = 0.0, all = 0.0;
    for (int c = 0; c < channels; ++c) {
        Section first, second;
        first.Design(Biquad::LowPass, frequency, 0.5411961, rate);
        second.Design(Biquad::LowPass, frequency, 1.3065630, rate);
        for (std::size_t i = static_cast<std::size_t>(c); i < samples.size();
             i += static_cast<std::size_t>(channels)) {
            const double x = samples[i], y = second(first(x));
            low += y * y;
            all += x * x;
        }
    }
    return all > 0.0 ? low / all : 0.0;
}

}  // namespace vxsound
