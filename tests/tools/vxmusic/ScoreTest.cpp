// Reading scores: pitches, lengths, chords, repeats and each channel's own place in time; and the clear
// error, with its line, of each kind of text that is no score.
#include <gtest/gtest.h>

#include "tools/vxmusic/Score.h"

namespace {

using vxmusic::ScoreEvent;

// Keeps the order of the score's events and drops the channel settings, so that the tests can
// compare the notes alone.
std::vector<ScoreEvent> Notes(const vxmusic::Score& score) {
    std::vector<ScoreEvent> notes;
    for (const ScoreEvent& e : score.events)
        if (e.kind == ScoreEvent::NoteOn || e.kind == ScoreEvent::NoteOff) notes.push_back(e);
    return notes;
}

TEST(ScoreTest, NotesFollowOneAnotherOnEachChannel) {
    // Channel 9 starts at beat 0 although its line comes after two beats of channel 0, and the
    // last line carries on channel 0 at beat 2, where its first line ended.
    const std::string text =
        "tempo 120   # two channels\n"
        "channel 0 60 100 64\n"
        "channel 9 0 90 20\n"
        "notes 0 80 C4/1 r/0.5 Fs3+Bb3/0.5\n"
        "notes 9 100 x2 36/1\n"
        "notes 0 70 B8/1\n";
    vxmusic::Score score;
    std::string error;
    ASSERT_TRUE(vxmusic::ReadScore(text, score, error)) << error;
    EXPECT_EQ(score.tempo, 120);
    EXPECT_EQ(score.length, 3.0);  // channel 0: 1 + 0.5 + 0.5 + 1 beats
    // The settings of both channels come first.
    ASSERT_GE(score.events.size(), 6u);
    // A Program event carries the program's number in key, the field that holds the pitch in a
    // note.
    EXPECT_EQ(score.events[0].kind, ScoreEvent::Program);
    EXPECT_EQ(score.events[0].key, 60);
    struct Expected {
        double beat;
        ScoreEvent::Kind kind;
        int channel, key, velocity;
    };
    // A note is let go after 95 hundredths of its length: the chord of half a beat at 1.5 ends at
    // 1.5 + 0.475 = 1.975. The rest makes no event and only moves the time on. C4 is key 60, so
    // Fs3 is 54, Bb3 is 58 and B8 is 119.
    const Expected expected[] = {
        {0.0, ScoreEvent::NoteOn, 0, 60, 80},   {0.0, ScoreEvent::NoteOn, 9, 36, 100},
        {0.95, ScoreEvent::NoteOff, 0, 60, 0},  {0.95, ScoreEvent::NoteOff, 9, 36, 0},
        {1.0, ScoreEvent::NoteOn, 9, 36, 100},  {1.5, ScoreEvent::NoteOn, 0, 54, 80},
        {1.5, ScoreEvent::NoteOn, 0, 58, 80},   {1.975, ScoreEvent::NoteOff, 0, 54, 0},
        {1.975, ScoreEvent::NoteOff, 0, 58, 0}, {1.95, ScoreEvent::NoteOff, 9, 36, 0},
        {2.0, ScoreEvent::NoteOn, 0, 119, 70},  {2.95, ScoreEvent::NoteOff, 0, 119, 0},
    };
    const auto notes = Notes(score);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(notes.size(), std::size(expected));
    std::vector<Expected> sorted(std::begin(expected), std::end(expected));
    // The table is not quite in order of time, as 1.975 stands before 1.95. A stable sort leaves
    // events of the same beat as they are written above, so the order among those is tested too.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Expected& a, const Expected& b) { return a.beat < b.beat; });
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        // Beats such as 1.975 are computed and have no exact binary form, so a difference in the
        // last places is allowed.
        EXPECT_DOUBLE_EQ(notes[i].beat, sorted[i].beat);
        EXPECT_EQ(notes[i].kind, sorted[i].kind);
        EXPECT_EQ(notes[i].channel, sorted[i].channel);
        EXPECT_EQ(notes[i].key, sorted[i].key);
        EXPECT_EQ(notes[i].velocity, sorted[i].velocity);
    }
}

// The velocity follows from the beat at which a note starts, measured over all repeats of its
// line. The first line lasts 2 times 4 beats, so the D4 at beat 2 gets 40 + 40 * 2 / 8 = 50, and
// 20 more for its accent. Rests count as time. The second line falls from 90 by 40 over 4 beats,
// so its note at beat 1 gets 80. In the third, 120 + 20 would be 140 and is held at 127.
TEST(ScoreTest, ALineSwellsEvenlyOverAllItsTimesAndAnAccentStandsOut) {
    vxmusic::Score score;
    std::string error;
    ASSERT_TRUE(
        vxmusic::ReadScore("tempo 120\nchannel 0 60 100 64\n"
                           "notes 0 40..80 x2 C4/1 r/1 D4/2!\n"
                           "notes 0 90..50 E4/1 E4/3\n"
                           "notes 0 120 F4/1!\n",
                           score, error))
        << error;
    std::vector<int> velocities;
    // Only the starts are collected, since the end of a note carries velocity 0.
    for (const ScoreEvent& e : Notes(score))
        if (e.kind == ScoreEvent::NoteOn) velocities.push_back(e.velocity);
    // Beats 0, 2, 4 and 6 of 8 from 40 to 80, the accented ones 20 louder; a fall; an accent held at 127.
    EXPECT_EQ(velocities, (std::vector<int>{40, 70, 60, 90, 90, 80, 127}));
}

TEST(ScoreTest, TextThatIsNoScoreIsRefusedWithItsLine) {
    const std::string head = "tempo 100\nchannel 1 48 90 64\n";
    // Most texts break a single rule. B9 would be key 131, past the highest of 127. In the longest
    // score each length and the count are within their limits, but 64 times 192 beats make 12288,
    // more than the 10000 allowed. A score without notes is a fault of the whole text, so its
    // error names no line.
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "the score has no notes"},
        {"tempo 100\n", "the score has no notes"},
        {"tempo 10\n", "line 1: a tempo is 20 to 300 beats per minute"},
        {"tempo 100\ntempo 90\n", "line 2: a second tempo"},
        {"channel 1 48 90 64\nnotes 1 90 C4/1\n", "line 2: notes before the tempo"},
        {"tempo 100\nchannel 16 0 0 0\n", "line 2: a channel is 0 to 15"},
        {"tempo 100\nchannel 1 128 90 64\n",
         "line 2: a channel has a program, a volume and a pan, each 0 to 127"},
        {"tempo 100\nchannel 1 48 90\n",
         "line 2: a channel has a program, a volume and a pan, each 0 to 127"},
        {head + "channel 1 48 90 64\n", "line 3: channel 1 is set twice"},
        {head + "notes 2 90 C4/1\n", "line 3: notes of a channel not set"},
        {head + "notes 1 0 C4/1\n", "line 3: a velocity is 1 to 127, or two of them joined by \"..\""},
        {head + "notes 1 90..0 C4/1\n", "line 3: a velocity is 1 to 127, or two of them joined by \"..\""},
        {head + "notes 1 90.. C4/1\n", "line 3: a velocity is 1 to 127, or two of them joined by \"..\""},
        {head + "notes 1 ..90 C4/1\n", "line 3: a velocity is 1 to 127, or two of them joined by \"..\""},
        {head + "notes 1 9..9..9 C4/1\n", "line 3: a velocity is 1 to 127, or two of them joined by \"..\""},
        {head + "notes 1 90 C4/!\n", "line 3: \"C4/!\" has no length of 0 to 64 beats"},
        {head + "notes 1 90 C4/1!!\n", "line 3: \"C4/1!!\" has no length of 0 to 64 beats"},
        {head + "notes 1 90\n", "line 3: a notes line without notes"},
        {head + "notes 1 90 x0 C4/1\n", "line 3: a line is played 1 to 64 times"},
        {head + "notes 1 90 x2\n", "line 3: a notes line without notes"},
        {head + "notes 1 90 C4\n", "line 3: \"C4\" has no length of 0 to 64 beats"},
        {head + "notes 1 90 C4/0\n", "line 3: \"C4/0\" has no length of 0 to 64 beats"},
        {head + "notes 1 90 C4/1x\n", "line 3: \"C4/1x\" has no length of 0 to 64 beats"},
        {head + "notes 1 90 H4/1\n", "line 3: \"H4/1\" has a pitch that is none"},
        {head + "notes 1 90 C/1\n", "line 3: \"C/1\" has a pitch that is none"},
        {head + "notes 1 90 C4+/1\n", "line 3: \"C4+/1\" has a pitch that is none"},
        {head + "notes 1 90 128/1\n", "line 3: \"128/1\" has a pitch that is none"},
        {head + "notes 1 90 B9/1\n", "line 3: \"B9/1\" has a pitch that is none"},
        {head + "notes 1 90 x64 r/64 r/64 r/64\n", "line 3: the score runs past 10000 beats"},
        {head + "play 1\n", "line 3: \"play\" is no keyword of a score"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so that a tempo or channel read before a refusal cannot reach
        // the next one.
        vxmusic::Score score;
        std::string error;
        EXPECT_FALSE(vxmusic::ReadScore(c.text, score, error));
        // The whole message is compared, with its line number and the word it quotes, so a change
        // of wording in the reader has to be made here as well.
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
