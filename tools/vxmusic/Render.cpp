// Rendering a score: the synthesiser runs up to each event's sample, then takes the event.
#include "tools/vxmusic/Render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tools/vxsound/Loudness.h"

namespace vxmusic {

namespace {

// Turns a score into interleaved stereo floats. FluidSynth renders the stretches between events
// into separate left and right buffers, which are then interleaved, measured as a whole, scaled
// and faded. The synthesiser and its settings belong to one object, so every early return releases
// them.
struct Synthesiser {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synthesiser() {
        // The synth goes first because it still uses the settings it was made from; either pointer
        // may be null after a failed setup.
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

void Quiet(int, const char*, void*) {}

}  // namespace

bool RenderScore(const Score& score, const std::string& soundFont, std::vector<float>& samples,
                 std::string& error) {
    samples.clear();
    // FluidSynth's log functions are set for the whole process, so this silence outlasts the call.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Quiet, nullptr);
    Synthesiser s;
    s.settings = new_fluid_settings();
    if (s.settings == nullptr) {
        error = "the synthesiser cannot be set up";
        return false;
    }
    // The settings must be in place before the synth is created from them, and this rate must
    // match the one used to count frames below.
    fluid_settings_setnum(s.settings, "synth.sample-rate", kMusicRate);
    fluid_settings_setint(s.settings, "synth.chorus.active", 0);
    fluid_settings_setint(s.settings, "synth.reverb.active", 1);
    fluid_settings_setint(s.settings, "synth.polyphony", 128);
    s.synth = new_fluid_synth(s.settings);
    if (s.synth == nullptr || fluid_synth_sfload(s.synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error = "cannot load the sound font " + soundFont;
        return false;
    }
    // Tempo is in beats per minute: 120 gives half of kMusicRate frames per beat.
    const double framesPerBeat = 60.0 / score.tempo * kMusicRate;
    const auto total = static_cast<std::size_t>(std::ceil(score.length * framesPerBeat + kTail * kMusicRate));
    std::vector<float> left(total), right(total);
    std::size_t done = 0;
    auto runTo = [&](std::size_t frame) {
        // The clamp keeps events past the end from overrunning the buffers: with total 1000 and
        // done 900, a request for 1200 renders 100 frames.
        frame = std::min(frame, total);
        // Events on the same frame render nothing between them, so the notes of a chord start
        // together.
        if (frame > done)
            fluid_synth_write_float(s.synth, static_cast<int>(frame - done), left.data() + done, 0, 1,
                                    right.data() + done, 0, 1);
        done = std::max(done, frame);
    };
    for (const ScoreEvent& event : score.events) {
        // Each position is rounded from the absolute beat, so rounding errors do not add up over
        // the score.
        runTo(static_cast<std::size_t>(std::llround(event.beat * framesPerBeat)));
        switch (event.kind) {
            case ScoreEvent::NoteOn:
                fluid_synth_noteon(s.synth, event.channel, event.key, event.velocity);
                break;
            case ScoreEvent::NoteOff:
                fluid_synth_noteoff(s.synth, event.channel, event.key);
                break;
            case ScoreEvent::Program:
                fluid_synth_program_change(s.synth, event.channel, event.key);
                break;
            case ScoreEvent::Volume:
                // For this kind, key carries the level; controller 7 is MIDI channel volume, and
                // 10 below is pan.
                fluid_synth_cc(s.synth, event.channel, 7, event.key);
                break;
            case ScoreEvent::Pan:
                fluid_synth_cc(s.synth, event.channel, 10, event.key);
                break;
        }
    }
    runTo(total);
    samples.resize(total * 2);
    for (std::size_t i = 0; i < total; ++i) {
        samples[2 * i] = left[i];
        samples[2 * i + 1] = right[i];
    }
    // Brought to the music's loudness (its peak held under the ceiling), then faded at the very end.
    const double loudness = vxsound::IntegratedLoudness(samples, 2, kMusicRate);
    const float largest = vxsound::Peak(samples);
    // Decibels become a factor: 6 dB under the target gives about 2, but a peak that allows only
    // 1.5 limits it to 1.5. Silence gets 0, which also avoids dividing by a zero peak.
    const float gain =
        loudness > vxsound::kSilence && largest > 0.0f
            ? std::min(static_cast<float>(std::pow(10.0, (kLoudness - loudness) / 20.0)), kCeiling / largest)
            : 0.0f;
    const std::size_t fade = std::min<std::size_t>(total, kMusicRate / 2);
    for (std::size_t i = 0; i < total; ++i) {
        // With total 10 and fade 4, frames 6 to 9 are scaled by 3/4, 2/4, 1/4 and 0, so the last
        // frame is silent.
        const float end = i + fade >= total ? static_cast<float>(total - 1 - i) / fade : 1.0f;
        samples[2 * i] *= gain * end;
        samples[2 * i + 1] *= gain * end;
    }
    return true;
}

}  // namespace vxmusic
