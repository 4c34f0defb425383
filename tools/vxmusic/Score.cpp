// Reading a score.
#include "tools/vxmusic/Score.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "tools/common/TextLines.h"

namespace vxmusic {

namespace {

// Turns score text into one list of timed events. ReadScore handles the text line by line: channel
// lines put their settings at beat 0, and notes lines add note-ons and note-offs at the channel's
// own place, which each note or rest then moves on. The small readers above it check a single word
// each and report a bad one by a value outside the valid range or by false. Events are gathered in
// text order and sorted by time only at the end, so channels may be written one after another yet
// sound together.
constexpr double kHeld = 0.95;  // the part of its length a note sounds
constexpr int kAccent = 20;     // what an accent adds to a note's velocity

// A length without the accent mark that may end it.
std::string Unaccented(const std::string& length) {
    return !length.empty() && length.back() == '!' ? length.substr(0, length.size() - 1) : length;
}

bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A pitch: "C4", "Fs3" (F sharp), "Bb2" or a key number; -1 when it is none or outside 0-127.
int ReadPitch(const std::string& text) {
    // A name is an upper-case letter, an optional s or b, and exactly one octave digit. "Fs3"
    // gives 5 + 1 + (3 + 1) * 12 = 54. The highest name is G9, key 127; Gs9 comes to 128 and is
    // refused. Keys below 11 (Cb0) can only be written as numbers.
    if (text.empty()) return -1;
    if (text[0] >= '0' && text[0] <= '9') {
        if (text.size() > 3 || !AllDigits(text)) return -1;
        const int key = std::atoi(text.c_str());
        return key <= 127 ? key : -1;
    }
    static const std::string kLetters = "CDEFGAB";
    static const int kSteps[] = {0, 2, 4, 5, 7, 9, 11};
    const auto letter = kLetters.find(text[0]);
    if (letter == std::string::npos) return -1;
    std::size_t at = 1;
    int key = kSteps[letter];
    if (at < text.size() && (text[at] == 's' || text[at] == 'b')) key += text[at++] == 's' ? 1 : -1;
    const std::string octave = text.substr(at);
    if (octave.size() > 1 || !AllDigits(octave)) return -1;
    key += (std::atoi(octave.c_str()) + 1) * 12;
    return key >= 0 && key <= 127 ? key : -1;
}

// A length in beats: a positive decimal number of at most 64 beats; 0 when it is none.
double ReadBeats(const std::string& text) {
    char* end = nullptr;
    const double beats = std::strtod(text.c_str(), &end);
    // The end test refuses trailing characters, as in "2x". Writing the comparison as !(beats >
    // 0.0) also refuses a NaN, which strtod can return. As no valid length is 0, 0 can mean
    // failure.
    if (text.empty() || *end != '\0' || !(beats > 0.0) || beats > 64.0) return 0.0;
    return beats;
}

bool ReadNumber(std::istringstream& words, int low, int high, int& value) {
    std::string word;
    // At most three digits reach atoi, so it cannot overflow, and a sign or a point is refused.
    // The value is stored before the range test, so on false it may hold an out-of-range number.
    if (!(words >> word) || word.size() > 3 || !AllDigits(word)) return false;
    value = std::atoi(word.c_str());
    return value >= low && value <= high;
}

}  // namespace

bool ReadScore(const std::string& text, Score& score, std::string& error) {
    score = Score{};
    // Where each channel's next note starts, in beats. It outlives the single line, so a later
    // notes line of the channel goes on from there.
    std::array<double, 16> place{};
    std::array<bool, 16> declared{};
    const bool read =
        tools::ForEachLine(text, [&](int number, const std::string& keyword, std::istringstream& words) {
            auto fail = [&](const std::string& why) {
                error = tools::Where(number) + why;
                return false;
            };
            if (keyword == "tempo") {
                int tempo = 0;
                // The lowest tempo allowed is 20, so a tempo of 0 means that none was read yet.
                if (score.tempo > 0) return fail("a second tempo");
                if (!ReadNumber(words, 20, 300, tempo)) return fail("a tempo is 20 to 300 beats per minute");
                score.tempo = tempo;
            } else if (keyword == "channel") {
                int channel = 0, program = 0, volume = 0, pan = 0;
                if (!ReadNumber(words, 0, 15, channel)) return fail("a channel is 0 to 15");
                if (declared[channel]) return fail("channel " + std::to_string(channel) + " is set twice");
                if (!ReadNumber(words, 0, 127, program) || !ReadNumber(words, 0, 127, volume) ||
                    !ReadNumber(words, 0, 127, pan))
                    return fail("a channel has a program, a volume and a pan, each 0 to 127");
                declared[channel] = true;
                // Settings lie at beat 0 wherever the line stands in the text. The key field
                // carries the value.
                score.events.push_back({0.0, ScoreEvent::Program, channel, program, 0});
                score.events.push_back({0.0, ScoreEvent::Volume, channel, volume, 0});
                score.events.push_back({0.0, ScoreEvent::Pan, channel, pan, 0});
            } else if (keyword == "notes") {
                int channel = 0, from = 0, to = 0, times = 1;
                if (score.tempo <= 0) return fail("notes before the tempo");
                if (!ReadNumber(words, 0, 15, channel) || !declared[channel])
                    return fail("notes of a channel not set");
                std::string velocity;
                words >> velocity;
                // A single velocity is doubled, "80" becoming "80 80", so that it takes the same
                // path as "40..100", which becomes "40 100". An absent velocity leaves only a
                // space and fails below.
                const auto dots = velocity.find("..");
                std::istringstream ends(dots == std::string::npos
                                            ? velocity + " " + velocity
                                            : velocity.substr(0, dots) + " " + velocity.substr(dots + 2));
                if (!ReadNumber(ends, 1, 127, from) || !ReadNumber(ends, 1, 127, to))
                    return fail("a velocity is 1 to 127, or two of them joined by \"..\"");
                std::vector<std::string> notes;
                for (std::string word; words >> word;) notes.push_back(word);
                // No pitch begins with x, so a leading x can only be the repeat count.
                if (!notes.empty() && notes[0][0] == 'x') {
                    std::istringstream count(notes[0].substr(1));
                    if (!ReadNumber(count, 1, 64, times)) return fail("a line is played 1 to 64 times");
                    notes.erase(notes.begin());
                }
                if (notes.empty()) return fail("a notes line without notes");
                // This first pass checks every length before any event is added. The second pass
                // relies on it: each note has a slash, and the line's beats are above 0 when
                // divided by.
                double lineBeats = 0.0;  // of one time through the line
                for (const std::string& note : notes) {
                    const auto slash = note.find('/');
                    const double beats =
                        slash == std::string::npos ? 0.0 : ReadBeats(Unaccented(note.substr(slash + 1)));
                    if (beats <= 0.0) return fail("\"" + note + "\" has no length of 0 to 64 beats");
                    lineBeats += beats;
                }
                const double start = place[channel];
                for (int time = 0; time < times; ++time) {
                    for (const std::string& note : notes) {
                        const auto slash = note.find('/');
                        const std::string length = note.substr(slash + 1);
                        const double beats = ReadBeats(Unaccented(length));
                        // How far through all repeats the note starts, from 0 to below 1. With
                        // "40..100 x2 C4/1 D4/1" the whole is 4 beats, so the four notes start at
                        // 0, 0.25, 0.5 and 0.75 and get velocities 40, 55, 70 and 85.
                        const double along = (place[channel] - start) / (lineBeats * times);
                        int velocity = static_cast<int>(std::lround(from + (to - from) * along));
                        if (length.back() == '!') velocity = std::min(127, velocity + kAccent);
                        const std::string pitches = note.substr(0, slash);
                        // A rest adds no events but still moves the channel on below.
                        if (pitches != "r") {
                            std::size_t from = 0;
                            for (;;) {
                                // Splits a chord at its plus signs: "Fs3+Cs4" gives keys 54 and
                                // 61, both at the same beat and velocity. For the last pitch plus
                                // is npos, and substr then stops at the end of the text. A
                                // trailing plus leaves an empty pitch, which ReadPitch refuses.
                                const auto plus = pitches.find('+', from);
                                const int key = ReadPitch(pitches.substr(from, plus - from));
                                if (key < 0) return fail("\"" + note + "\" has a pitch that is none");
                                score.events.push_back(
                                    {place[channel], ScoreEvent::NoteOn, channel, key, velocity});
                                // A 2-beat note at beat 4 is released at beat 5.9, ahead of the
                                // channel's next note at beat 6, so a repeated key is struck anew.
                                score.events.push_back(
                                    {place[channel] + beats * kHeld, ScoreEvent::NoteOff, channel, key, 0});
                                if (plus == std::string::npos) break;
                                from = plus + 1;
                            }
                        }
                        place[channel] += beats;
                        if (place[channel] > 10000.0) return fail("the score runs past 10000 beats");
                    }
                }
            } else {
                return fail("\"" + keyword + "\" is no keyword of a score");
            }
            return true;
        });
    if (!read) return false;
    // Taken from the places, not from the last note-off, so rests at the end count.
    score.length = *std::max_element(place.begin(), place.end());
    // A length above 0 also proves that a tempo was read, since notes lines are refused before it.
    if (score.length <= 0.0) {
        error = "the score has no notes";
        return false;
    }
    // At one time: the channel settings, then the notes that end, then those that start.
    auto rank = [](ScoreEvent::Kind kind) {
        return kind == ScoreEvent::NoteOn ? 2 : kind == ScoreEvent::NoteOff ? 1 : 0;
    };
    // A note-off sorted behind a note-on of the same key and beat would cut off the new note. The
    // stable sort keeps equal events in the order of the text.
    std::stable_sort(score.events.begin(), score.events.end(), [&](const ScoreEvent& a, const ScoreEvent& b) {
        if (a.beat != b.beat) return a.beat < b.beat;
        return rank(a.kind) < rank(b.kind);
    });
    return true;
}

}  // namespace vxmusic
