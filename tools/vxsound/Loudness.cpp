// The loudness measures: the K-weighting filter (a high shelf near 1.7 kHz and a high-pass near 38 Hz,
// made for the sample rate from their analog forms), the gated block means, and the low-pass for the low
// share.
#include "tools/vxsound/Loudness.h"

#include <algorithm>
#include <cmath>

#include "tools/vxsound/Synth.h"

namespace vxsound {

namespace {

// Turns interleaved samples into loudness, peak and low-frequency figures. LoudnessMeter::Add
// filters each channel and banks the weighted energy by the tenth of a second; Integrated and
// Range only read those sums, so they can be asked for between calls of Add. Both build
// overlapping windows with WindowPowers, drop the quiet ones with Gated and go over to LUFS last.
// Filter state and the unfinished tenth carry over from one Add to the next, so the pieces must
// come in order.
constexpr double kDoublePi = 3.14159265358979323846;

using Section = Biquad;

// The tangent puts the corner at f0 whatever the rate, which must be above twice f0, about 3364
// Hz. The gain is 1 at the bottom and vh, about 1.585 (4 dB), at half the rate. Dividing by a0
// lets the section do without a sixth coefficient.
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
    // These sum to zero, so a constant offset in the samples adds no loudness. They are not
    // divided by a0, so the top passes at a gain of a0, about 1.005 at 48 kHz.
    high.b0 = 1.0;
    high.b1 = -2.0;
    high.b2 = 1.0;
    high.a1 = 2.0 * (k * k - 1.0) / a0;
    high.a2 = (1.0 - k / q + k * k) / a0;
    return high;
}

double Lufs(double meanPower) {
    // Zero power has no finite logarithm, so it gets a value far below both gates.
    return meanPower > 0.0 ? -0.691 + 10.0 * std::log10(meanPower) : -1e9;
}

// The mean powers of windows of `length` segments (of `segmentFrames` frames each) moved on by one.
std::vector<double> WindowPowers(const std::vector<double>& segments, std::size_t length,
                                 std::size_t segmentFrames) {
    std::vector<double> powers;
    double sum = 0.0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        sum += segments[i];
        // The sum slides: five segments at a length of 4 give two powers, of segments 0 to 3 and 1
        // to 4. Fewer segments than `length` give none.
        if (i >= length) sum -= segments[i - length];
        if (i + 1 >= length) powers.push_back(sum / static_cast<double>(length * segmentFrames));
    }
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
    // The mean is taken over powers, not over LUFS. The loudest window is never below it, so with
    // a positive `relative` something is kept whenever anything passed the first gate.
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

LoudnessMeter::LoudnessMeter(int channels, int rate)
    : channels_(channels),
      segmentFrames_(static_cast<std::size_t>(rate) / 10),
      shelves_(static_cast<std::size_t>(channels), Shelf(rate)),
      highs_(static_cast<std::size_t>(channels), HighPass(rate)) {}

void LoudnessMeter::Add(const float* samples, std::size_t frames) {
    // Doubling mono power gives what two equal channels would add up to, 3.01 dB more than one.
    const double weight = channels_ == 1 ? 2.0 : 1.0;
    for (std::size_t i = 0; i < frames; ++i) {
        double power = 0.0;
        for (int c = 0; c < channels_; ++c) {
            const auto at = static_cast<std::size_t>(c);
            const double y = highs_[at](shelves_[at](samples[i * static_cast<std::size_t>(channels_) + at]));
            power += y * y;
        }
        open_ += power * weight;
        if (++openFrames_ == segmentFrames_) {
            segments_.push_back(open_);
            open_ = 0.0;
            openFrames_ = 0;
        }
    }
}

double LoudnessMeter::Integrated() const {
    std::vector<double> blocks = WindowPowers(segments_, 4, segmentFrames_);
    const std::size_t frames = segments_.size() * segmentFrames_ + openFrames_;
    // Too short for a block, so the unfinished tenth counts too: 0.25 s at 48 kHz is two segments
    // of 4800 frames and 2400 open ones, averaged over 12000. From four segments on, the open
    // frames are left out.
    if (segments_.size() < 4 && frames > 0) {
        double energy = open_;
        for (double segment : segments_) energy += segment;
        blocks = {energy / static_cast<double>(frames)};
    }
    const std::vector<double> kept = Gated(blocks, 10.0);
    if (kept.empty()) return kSilence;
    double mean = 0.0;
    for (double p : kept) mean += p;
    return std::max(kSilence, Lufs(mean / static_cast<double>(kept.size())));
}

double LoudnessMeter::Range() const {
    std::vector<double> kept = Gated(WindowPowers(segments_, 30, segmentFrames_), 20.0);
    if (kept.size() < 2) return 0.0;
    // Powers sort in the same order as their loudness, so only the two picked need a logarithm.
    // With 21 kept, the ranks are 0.10 * 20 = 2 and 0.95 * 20 = 19.
    std::sort(kept.begin(), kept.end());
    const auto at = [&](double share) {
        return Lufs(
            kept[static_cast<std::size_t>(std::lround(share * static_cast<double>(kept.size() - 1)))]);
    };
    return at(0.95) - at(0.10);
}

double IntegratedLoudness(const std::vector<float>& samples, int channels, int rate) {
    LoudnessMeter meter(channels, rate);
    // The division drops an incomplete last frame; `channels` must not be zero.
    meter.Add(samples.data(), samples.size() / static_cast<std::size_t>(channels));
    return meter.Integrated();
}

double LoudnessRange(const std::vector<float>& samples, int channels, int rate) {
    LoudnessMeter meter(channels, rate);
    meter.Add(samples.data(), samples.size() / static_cast<std::size_t>(channels));
    return meter.Range();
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
        // New filters for each channel, so that none starts with the ringing of the one before.
        // The two Q values, 1 / (2 cos 22.5°) and 1 / (2 cos 67.5°), make the pair flat up to the
        // corner.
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
    // Silence has no share to speak of and would divide zero by zero.
    return all > 0.0 ? low / all : 0.0;
}

}  // namespace vxsound
