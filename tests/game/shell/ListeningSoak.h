// The listening soak's harness: a battle of the scenario table played computer against computer by the game
// program (as the save soak plays it) with its sounds and music on, mixed by the real sound manager and
// mixer on the headless device and measured as it is heard: the peak, the samples at full scale and the
// loudness of the whole mix.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/mixer.h"
#include "tests/game/shell/SavedBattleSoak.h"
#include "tools/vxsound/Loudness.h"
#include "tools/vxsound/WaveWriter.h"

namespace listensoak {

// What a battle sounded like.
struct Heard {
    double seconds = 0.0;
    int peak = 0;                         // the largest magnitude of any output value
    long fullScale = 0;                   // output values at full scale (32767 or -32767 and below)
    double loudness = vxsound::kSilence;  // LUFS of the whole mix
    double range = 0.0;                   // LU
    savesoak::Run run;
};

// What to hear: `scenario` with `seed` at `volume` (0 to 10000, both sliders), the effects and the music
// as asked, to the battle's end or, with `turns`, to the first leader of turn `turns` + 1; with `wave`, the
// first `waveSeconds` of the mix are written there.
struct Listening {
    int scenario = 0;
    unsigned seed = 100;
    int volume = 5000;
    bool effects = true, music = true;
    int turns = 0;
    std::string wave;
    double waveSeconds = 300.0;
};

inline double DecibelsOf(int peak) {
    return peak > 0 ? 20.0 * std::log10(peak / 32768.0) : -99.0;
}

inline Heard Listen(const Listening& listening) {
    const savesoak::Installation installation("vxlistensoak-" + std::to_string(listening.scenario) + "-" +
                                              std::to_string(listening.volume));
    Heard heard;
    platform::TestSound sound;
    vxsound::LoudnessMeter meter(platform::kMixChannels, platform::kMixRate);
    std::vector<float> kept, block;
    const auto keep =
        static_cast<std::size_t>(listening.waveSeconds * platform::kMixRate * platform::kMixChannels);
    long values = 0;
    const auto drain = [&] {
        const std::vector<int16_t> played = sound.Played();
        sound.ClearPlayed();
        block.resize(played.size());
        for (std::size_t i = 0; i < played.size(); ++i) {
            const int value = played[i];
            heard.peak = std::max(heard.peak, std::abs(value));
            heard.fullScale += value >= 32767 || value <= -32767 ? 1 : 0;
            block[i] = static_cast<float>(value) / 32768.0f;
        }
        values += static_cast<long>(played.size());
        meter.Add(block.data(), block.size() / platform::kMixChannels);
        if (!listening.wave.empty() && kept.size() < keep)
            kept.insert(
                kept.end(), block.begin(),
                block.begin() + static_cast<std::ptrdiff_t>(std::min(block.size(), keep - kept.size())));
    };
    savesoak::Order order;
    order.scenario = listening.scenario;
    order.seed = listening.seed;
    order.volume = listening.volume;
    order.effects = listening.effects;
    order.music = listening.music;
    order.toEnd = listening.turns == 0;
    order.saveTurns = listening.turns == 0 ? 1000 : listening.turns + 1;
    order.hear = drain;
    heard.run = savesoak::RunProgram(installation, order);
    drain();
    heard.seconds = static_cast<double>(values) / platform::kMixChannels / platform::kMixRate;
    heard.loudness = meter.Integrated();
    heard.range = meter.Range();
    if (!listening.wave.empty()) {
        std::ofstream file(listening.wave, std::ios::binary);
        file << vxsound::MakeWaveFile(kept, platform::kMixChannels, platform::kMixRate);
    }
    return heard;
}

}  // namespace listensoak
