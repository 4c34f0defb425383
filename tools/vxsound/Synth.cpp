// The synthesiser's building blocks.
#include "tools/vxsound/Synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <span>

#include "tools/vxsound/Loudness.h"

namespace vxsound {

// Makes mono sounds sample by sample and then finishes them as whole signals. The noise sources
// and filters carry state from call to call, so samples must be fed in time order, and the order
// of draws from a shared Random decides the values that follow. Biquad does the arithmetic for
// Filter and for the cascades that clean loops and one-shots. Level leans on the loudness
// measures, and Fft serves PowerSpectrum.
uint32_t Random::Next() {
    // These three steps turn only a zero state into zero, so a nonzero start never gets stuck.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The product is not stored back; its upper half is returned because the low bits of such a
    // generator are the weaker ones.
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

// Divides everything by a0 here, so that running the section needs no division. `q` must not be
// zero and `frequency` must lie under half of `rate`, or the section does not settle.
void Biquad::Design(Kind kind, double frequency, double q, int rate) {
    const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
    const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w), a0 = 1.0 + alpha;
    switch (kind) {
        case LowPass:
            b0 = (1.0 - c) / 2.0 / a0;
            b1 = (1.0 - c) / a0;
            b2 = b0;
            break;
        case HighPass:
            b0 = (1.0 + c) / 2.0 / a0;
            b1 = -(1.0 + c) / a0;
            b2 = b0;
            break;
        case BandPass:
            b0 = alpha / a0;
            b1 = 0.0;
            b2 = -alpha / a0;
            break;
    }
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

double Biquad::operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value moves first; the other way round both places would hold the newest sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

void Filter::Set(float frequency, float q) {
    // Holds sweeps between 10 Hz and 9922.5 Hz, under the half rate of 11025 Hz.
    section.Design(kind, std::clamp(frequency, 10.0f, kRate * 0.45f), q, kRate);
}

float PinkNoise::operator()() {
    const float white = random.Bipolar();
    // The nearer a factor is to 1, the slower its stage and the lower the frequencies it adds;
    // together they approximate a fall of 3 dB per octave.
    b[0] = 0.99886f * b[0] + white * 0.0555179f;
    b[1] = 0.99332f * b[1] + white * 0.0750759f;
    b[2] = 0.96900f * b[2] + white * 0.1538520f;
    b[3] = 0.86650f * b[3] + white * 0.3104856f;
    b[4] = 0.55000f * b[4] - white * 0.5329522f;
    const float pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + white * 0.5362f;
    // Set after the sum, so this stage adds the previous call's white sample.
    b[5] = white * 0.115926f;
    return pink * 0.2f;
}

// With attack 0.01 and decay 0.1, t = 0.005 gives 0.5 and t = 0.11 gives about 0.37. A zero attack
// starts at 1 without dividing by it.
float AttackDecay(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float Hann(float t, float length) {
    if (t <= 0.0f || t >= length) return 0.0f;
    return 0.5f - 0.5f * std::cos(2.0f * kPi * t / length);
}

namespace {

float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float Saw(float phase, float increment) {
    const float t = phase - std::floor(phase);
    // The clamp keeps the division off zero and the two corrected stretches from overlapping.
    return 2.0f * t - 1.0f - PolyBlep(t, std::clamp(increment, 1e-6f, 0.5f));
}

void MixAt(Signal& into, const Signal& sound, int at, float gain) {
    // A negative place moves the whole sound to the start instead of cutting its head off.
    if (at < 0) at = 0;
    if (into.size() < sound.size() + static_cast<std::size_t>(at)) into.resize(sound.size() + at, 0.0f);
    for (std::size_t i = 0; i < sound.size(); ++i) into[at + i] += sound[i] * gain;
}

void MixWrapped(Signal& loop, const Signal& sound, int at, float gain) {
    if (loop.empty()) return;
    const std::size_t n = loop.size();
    // `at` must not be negative here. In a loop of 100 samples from place 90, sample 15 lands on
    // 5; a sound longer than the loop overlays itself.
    for (std::size_t i = 0; i < sound.size(); ++i) loop[(at + i) % n] += sound[i] * gain;
}

void Normalize(Signal& signal, float peak) {
    float largest = 0.0f;
    for (float s : signal) largest = std::max(largest, std::fabs(s));
    if (largest <= 0.0f) return;
    const float gain = peak / largest;
    for (float& s : signal) s *= gain;
}

bool Level(Signal& signal, double lufs, float ceiling) {
    // The gain a peak is ridden down by changes over kRide samples either side of it, and only as much as
    // the loudest sample within them needs, so it bends no wave into overtones.
    constexpr int kRide = 66;  // 3 ms
    const auto n = static_cast<std::ptrdiff_t>(signal.size());
    bool ridden = false;
    // Riding peaks down costs loudness, so the next round measures and scales again. If the eighth
    // round still rides, the ceiling holds but the loudness may stay a little short.
    for (int round = 0; round < 8; ++round) {
        const double now = IntegratedLoudness(signal, 1, kRate);
        if (now <= kSilence) return ridden;
        const auto gain = static_cast<float>(std::pow(10.0, (lufs - now) / 20.0));
        for (float& s : signal) s *= gain;
        if (Peak(signal) <= ceiling) return ridden;
        ridden = true;
        // What each sample needs, then the least of that within kRide either side (round the signal, as a
        // loop's end runs into its start), then its mean over as many: never more than any sample needs.
        std::vector<float> need(signal.size()), least(signal.size());
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const float magnitude = std::fabs(signal[static_cast<std::size_t>(i)]);
            need[static_cast<std::size_t>(i)] = magnitude > ceiling ? ceiling / magnitude : 1.0f;
        }
        // The remainder of a negative number is negative in C++, hence the added n: with n = 100,
        // -3 becomes 97.
        const auto at = [n](std::ptrdiff_t i) { return static_cast<std::size_t>(((i % n) + n) % n); };
        std::deque<std::ptrdiff_t> rising;  // places in the window whose needs rise from the front
        // Starts kRide early, so that at i = 0 the queue already covers -66 to 66. Each place
        // enters and leaves once, which keeps the search linear.
        for (std::ptrdiff_t j = -kRide; j < n + kRide; ++j) {
            while (!rising.empty() && need[at(rising.back())] >= need[at(j)]) rising.pop_back();
            rising.push_back(j);
            const std::ptrdiff_t i = j - kRide;  // the window's middle
            if (rising.front() < i - kRide) rising.pop_front();
            if (i >= 0) least[static_cast<std::size_t>(i)] = need[at(rising.front())];
        }
        double sum = 0.0;
        for (std::ptrdiff_t k = -kRide; k <= kRide; ++k) sum += least[at(k)];
        // A lone peak needing 0.5 gets exactly 0.5, and the gain climbs back to 1 at 133 samples
        // away. The sum slides along instead of being taken afresh.
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            signal[static_cast<std::size_t>(i)] *= static_cast<float>(sum / (2 * kRide + 1));
            sum += least[at(i + kRide + 1)] - least[at(i - kRide)];
        }
    }
    return ridden;
}

namespace {

// Runs `signal` through the cascade of `sections`, one after another, keeping what comes out. A loop is run
// round once before, so that the filters start its kept round with the state its end leaves them in and its
// end still runs into its start.
void RunCascade(Signal& signal, std::span<Biquad> sections, bool loop) {
    const auto run = [&](float x) {
        double y = x;
        for (Biquad& section : sections) y = section(y);
        return y;
    };
    if (loop)
        for (float s : signal) run(s);
    for (float& s : signal) s = static_cast<float>(run(s));
}

}  // namespace

void HighPassLoop(Signal& loop, double frequency) {
    Biquad sections[2];  // a fourth-order Butterworth
    sections[0].Design(Biquad::HighPass, frequency, 0.5411961, kRate);
    sections[1].Design(Biquad::HighPass, frequency, 1.3065630, kRate);
    RunCascade(loop, sections, true);
}

void LowPassTop(Signal& signal, double frequency, bool loop) {
    // A section's gain at the cutoff equals its q, and these four multiply to about 0.707, which
    // is 3 dB down.
    static constexpr double kQ[] = {0.5097956, 0.6013449, 0.8999762, 2.5629154};
    Biquad sections[4];
    for (int k = 0; k < 4; ++k) sections[k].Design(Biquad::LowPass, frequency, kQ[k], kRate);
    RunCascade(signal, sections, loop);
}

void FadeEnds(Signal& signal, float fadeIn, float fadeOut) {
    const int n = static_cast<int>(signal.size());
    // Held to the signal's length; in a short sound the two fades may overlap and multiply.
    const int in = std::min(Samples(fadeIn), n), out = std::min(Samples(fadeOut), n);
    for (int i = 0; i < in; ++i) signal[i] *= static_cast<float>(i) / in;
    for (int i = 0; i < out; ++i) signal[n - 1 - i] *= static_cast<float>(i) / out;
}

void Fft(std::vector<std::complex<float>>& a) {
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order by letting j count with its carry running downward:
    // for n = 8 it goes 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being
    // swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins transforms of half the length into ones of `len`. Nothing is scaled: n ones give n in
    // bin 0.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float angle = -2.0f * kPi / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

std::vector<double> PowerSpectrum(const float* samples, int n) {
    std::vector<std::complex<float>> a(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) a[i] = samples[i] * (0.5f - 0.5f * std::cos(2.0f * kPi * i / n));
    Fft(a);
    std::vector<double> power(static_cast<std::size_t>(n / 2 + 1));
    // Real input mirrors its upper half, so the bins up to n / 2 suffice.
    for (int k = 0; k <= n / 2; ++k) power[k] = std::norm(a[k]);
    return power;
}

Signal CloseLoop(const Signal& signal, int length, int overlap) {
    Signal loop(signal.begin(), signal.begin() + length);
    for (int i = 0; i < overlap; ++i) {
        // At i = 0 the result is nearly all signal[length], the sample that follows the loop's
        // last one; the squares of the two weights add to 1.
        const float w = (static_cast<float>(i) + 0.5f) / overlap;
        const float in = std::sin(0.5f * kPi * w), out = std::cos(0.5f * kPi * w);
        loop[i] = signal[i] * in + signal[length + i] * out;
    }
    return loop;
}

}  // namespace vxsound
