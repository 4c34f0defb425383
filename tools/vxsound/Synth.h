// The building blocks of the sound synthesiser: a seeded noise source, oscillators, envelopes and filters
// over mono signals of floats in -1 … 1, and the steps that finish a sound: placing one sound inside
// another, bringing it to a peak level, and making a loop's end run into its start without a click.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace vxsound {

constexpr int kRate = 22050;  // samples per second of every effect
constexpr float kPi = 3.14159265358979f;

using Signal = std::vector<float>;

inline int Samples(float seconds) {
    return static_cast<int>(seconds * kRate + 0.5f);
}

// A small, fast generator whose sequence depends only on its seed, so every run writes the same sounds.
class Random {
  public:
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    uint32_t Next();
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  // 0 … 1
    float Between(float low, float high) { return low + (high - low) * Uniform(); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }
    int Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

  private:
    uint64_t state;
};

// A second-order section in doubles (a0 taken as 1) with its state, and the usual low-, high- and
// band-pass designs of one at a rate.
struct Biquad {
    enum Kind { LowPass, HighPass, BandPass };
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Sets the coefficients, keeping the state (for sweeps).
    void Design(Kind kind, double frequency, double q, int rate);
    double operator()(double x);
};

// A second-order filter at kRate; the coefficients can be set again while it runs (for sweeps).
class Filter {
  public:
    using Kind = Biquad::Kind;
    static constexpr Kind LowPass = Biquad::LowPass, HighPass = Biquad::HighPass, BandPass = Biquad::BandPass;
    Filter(Kind kind, float frequency, float q) : kind(kind) { Set(frequency, q); }
    void Set(float frequency, float q);
    float operator()(float x) { return static_cast<float>(section(x)); }

  private:
    Kind kind;
    Biquad section;
};

// Pink-ish noise: white noise through the usual bank of one-pole filters.
class PinkNoise {
  public:
    explicit PinkNoise(Random& random) : random(random) {}
    float operator()();

  private:
    Random& random;
    float b[6] = {};
};

// Envelopes, as a gain at time t seconds.
float AttackDecay(float t, float attack, float decay);  // linear rise, exponential fall (time constant)
float Hann(float t, float length);                      // 0 at both ends, 1 in the middle

// A band-limited sawtooth (with the polynomial correction at each wrap); phase in cycles.
float Saw(float phase, float increment);

// Adds `sound` times `gain` into `into` from sample `at`, growing `into` as needed.
void MixAt(Signal& into, const Signal& sound, int at, float gain = 1.0f);
// The same into a loop: what runs past its end comes round to its start.
void MixWrapped(Signal& loop, const Signal& sound, int at, float gain = 1.0f);

// Scales so that the largest magnitude is `peak` (a silent signal stays silent).
void Normalize(Signal& signal, float peak);
// Scales to the integrated loudness `lufs` (as Loudness.h measures a mono sound at kRate); where that would
// take a peak over `ceiling`, the gain is ridden down about each such peak for three milliseconds
// either side, as little as it needs, and the whole scaled again, so the loudness is met and no sample
// passes the ceiling, and no wave is bent into overtones. A silent signal stays silent. Whether a peak was
// ridden.
bool Level(Signal& signal, double lufs, float ceiling);
// Takes what lies under `frequency` out of a loop (a fourth-order high-pass), run round it twice so that
// its end still runs into its start.
void HighPassLoop(Signal& loop, double frequency);
// Takes what lies over `frequency` out of a sound (an eighth-order Butterworth low-pass), so that when the
// mixer steps it up to its own rate no mirror image of its top lies just above its half rate, where the
// mixer's short interpolation lets one through. A loop is run round twice, so that its end still runs into
// its start; a one-shot keeps its length.
void LowPassTop(Signal& signal, double frequency, bool loop);
// Short fades at both ends, so a one-shot starts and ends at rest.
void FadeEnds(Signal& signal, float fadeIn, float fadeOut);
// Makes a loop of `length` samples from a signal at least `length` + `overlap` long: its last `overlap`
// samples are blended into its first ones with equal power, so the end runs into the start.
Signal CloseLoop(const Signal& signal, int length, int overlap);

// The discrete Fourier transform in place, of a power-of-two number of values.
void Fft(std::vector<std::complex<float>>& a);
// The power of each frequency of `n` (a power of two) samples from `samples` under a Hann window: n / 2 + 1
// values, the k-th at k * rate / n Hz.
std::vector<double> PowerSpectrum(const float* samples, int n);

}  // namespace vxsound
