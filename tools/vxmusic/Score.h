// The scores of the game's music, read from our note text:
//   tempo <beats per minute>
//   channel <channel 0-15> <General MIDI program 0-127> <volume 0-127> <pan 0-127>
//   notes <channel> <velocity 1-127 | from..to> [x<times>] <note>...
// A note is its pitches and its length in beats, "D4/2", "Fs3+Cs4/0.5" (s sharp, b flat), "36/1" (a key
// number, for the drums of channel 9) or "r/1" (a rest); C4 is key 60. A velocity "40..100" swells (or
// falls) evenly from the first to the last beat of the line, all its times together; a length ending in
// "!" accents its note, 20 louder. Each channel has its own place in
// time, where its next notes line goes on; "x<times>" plays the line's notes that many times. '#' starts a
// comment.
#pragma once

#include <string>
#include <vector>

namespace vxmusic {

struct ScoreEvent {
    enum Kind { NoteOff, NoteOn, Program, Volume, Pan };
    double beat;
    Kind kind;
    int channel;
    int key;       // the key of a note, the value of a program, volume or pan
    int velocity;  // of a note on
};

struct Score {
    double tempo = 0;                // beats per minute
    std::vector<ScoreEvent> events;  // in time order, the channel settings first, note offs before note ons
    double length = 0;               // beats, to the end of the longest channel
};

// False with `error` ("line N: ...") when the text is no score.
bool ReadScore(const std::string& text, Score& score, std::string& error);

}  // namespace vxmusic
