// Measures of a sound as a listener hears it: its integrated loudness (K-weighted and gated, in LUFS), the
// loudness range of a longer piece (in LU), its peak and the share of its power below a frequency. Samples
// are floats in -1 … 1, one or two channels interleaved, at any rate; a mono sound counts as heard from
// both sides, as the mixer plays it, so that it measures as it sounds beside a stereo one.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/vxsound/Synth.h"

namespace vxsound {

// What a silent (or all but silent) sound measures.
constexpr double kSilence = -70.0;

// The loudness over 400 ms blocks (three quarters overlapping) that pass the absolute gate (-70 LUFS) and
// the relative one (10 LU under the loudness of those); a sound shorter than a block is one block.
double IntegratedLoudness(const std::vector<float>& samples, int channels, int rate);

// The spread, from the 10th to the 95th percentile, of the loudness of 3 s windows (moved on by 100 ms)
// that pass the absolute gate and one 20 LU under their loudness; 0 for a piece shorter than a window.
double LoudnessRange(const std::vector<float>& samples, int channels, int rate);

// The same measures of a sound heard piece by piece, however long: 100 ms of it are kept as one number.
class LoudnessMeter {
  public:
    LoudnessMeter(int channels, int rate);
    // Hears the next `frames` frames (`channels` samples each, interleaved).
    void Add(const float* samples, std::size_t frames);
    double Integrated() const;
    double Range() const;

  private:
    int channels_;
    std::size_t segmentFrames_;
    std::vector<Biquad> shelves_, highs_;
    std::vector<double> segments_;  // the K-weighted energy of each whole 100 ms heard
    double open_ = 0.0;             // and of the frames since
    std::size_t openFrames_ = 0;
};

// The largest magnitude of any sample.
float Peak(const std::vector<float>& samples);

// The share (0 … 1) of the power that lies below `frequency` Hz, both channels together.
double LowShare(const std::vector<float>& samples, int channels, int rate, double frequency);

// The coefficients of the two K-weighting sections at `rate`: b0 b1 b2 a1 a2 of the shelf, then of the
// high-pass.
std::vector<double> KWeighting(int rate);

}  // namespace vxsound
