// The sound data the build makes: every effect and ambient wave synthesised on one core, and the five pieces
// of music played through the sound font, each with the seconds of sound it makes.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vxmusic/Render.h"
#include "tools/vxmusic/Score.h"
#include "tools/vxsound/Effects.h"

namespace {

void BM_MakeEveryEffect(benchmark::State& state) {
    for (auto _ : state) {
        // Restarted on each pass, so the counter holds the sound of one pass and not a running
        // sum.
        double seconds = 0;
        for (const vxsound::EffectInfo& effect : vxsound::Effects())
            seconds += static_cast<double>(vxsound::MakeEffect(effect.name).size()) / vxsound::kRate;
        state.counters["sound_seconds"] = seconds;
    }
    state.counters["effects"] = static_cast<double>(vxsound::Effects().size());
}
// One pass is fixed here; otherwise the library would choose the number of passes itself.
BENCHMARK(BM_MakeEveryEffect)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PlayEveryPiece(benchmark::State& state) {
    // The scores are read and parsed before the timed loop, so the measured time covers rendering
    // alone.
    std::vector<vxmusic::Score> scores;
    for (const char* piece : {"start", "track1", "track2", "victory", "defeat"}) {
        std::string text, error;
        vxmusic::Score score;
        // The || stops at the first failure, so ReadScore never parses the text of a file that
        // could not be read.
        if (!tools::ReadWholeFile(std::string(VX_MUSIC_SCORES) + "/" + piece + ".txt", text) ||
            !vxmusic::ReadScore(text, score, error)) {
            state.SkipWithError("a score cannot be read");
            return;
        }
        scores.push_back(std::move(score));
    }
    for (auto _ : state) {
        double seconds = 0;
        for (const vxmusic::Score& score : scores) {
            // A fresh buffer for each piece, so its allocation counts in the time.
            std::vector<float> samples;
            std::string error;
            if (!vxmusic::RenderScore(score, VX_SOUND_FONT, samples, error)) {
                // The library allows leaving the timed loop early only once the run is marked as
                // skipped.
                state.SkipWithError(error.c_str());
                return;
            }
            // Halved because each instant takes two values: at a rate of R, 2R floats make one
            // second.
            seconds += static_cast<double>(samples.size()) / 2 / vxmusic::kMusicRate;
        }
        state.counters["sound_seconds"] = seconds;
    }
}
BENCHMARK(BM_PlayEveryPiece)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
