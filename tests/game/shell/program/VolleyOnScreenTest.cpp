// A volley heard as a person hears it: the game program on a real X server with SDL's disk audio driver, a
// small battle of its own in which the player's slingers stand in range of a warband, and the volley given
// by clicks as a player gives it (the slingers, the Missile Volley button, the warband). With the music and
// the ambient sound off, the output file is silent until the volley and then holds the sling's sound: the
// wave the game plays for it, at the mixer's rate, is found there.
#include <cmath>
#include <iterator>

#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

// The player's slingers and their leader face a warband three hexes away that holds its ground.
constexpr const char* kVolleyField = R"(title Slingers at the ford
author Vexillor
description Slingers against a warband.
map VOLLEY.MAP 12 10 The ford
home Orlathian edge E rout 20 script VOLLEY_H1.AI
visitor Danubian edge W rout 20 script VOLLEY_V1.AI
turns 1 home
leader home "Eumar Tessel" 8 5 W group=Line initiative=5 command=6
unit home "Orlathian Slingers" 6 5 W group=Line range=4
leader visitor "Tribal Leader" 1 5 E group=Host name="Orgar Veld" initiative=3 command=5
unit visitor "Tribal Barbarian Infantry" 3 5 E group=Host
order Host defend 5
order Line defend 5
)";

// The mono 16-bit samples of a wave file of the game's data, as the mixer plays them at its 44100 frames
// a second from the 22050 of the effects: each sample, then the half-way value to the next.
std::vector<double> VolleyWave(const std::string& name) {
    std::ifstream in(fs::path(VX_GAME_DATA) / name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t data = bytes.find("data");
    std::vector<double> played;
    if (data == std::string::npos) return played;
    std::vector<double> samples;
    for (std::size_t at = data + 8; at + 1 < bytes.size(); at += 2)
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8));
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        played.push_back(samples[i]);
        played.push_back(std::trunc(samples[i] + (samples[i + 1] - samples[i]) / 2));
    }
    return played;
}

// The left channel of the output file's frames from `from` to `to` (bytes).
std::vector<double> VolleyOutput(const fs::path& file, std::uintmax_t from, std::uintmax_t to) {
    std::vector<double> left;
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from - from % 4));
    std::vector<int16_t> frame(2);
    for (std::uintmax_t at = from - from % 4; at + 4 <= to; at += 4) {
        if (!in.read(reinterpret_cast<char*>(frame.data()), 4)) break;
        left.push_back(frame[0]);
    }
    return left;
}

// How alike two runs of samples are: their normalised correlation, 1 for one a multiple of the other.
double VolleyLikeness(const std::vector<double>& a, std::size_t from, const std::vector<double>& b,
                      std::size_t length) {
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < length; ++i) {
        ab += a[from + i] * b[i];
        aa += a[from + i] * a[from + i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// The best likeness of the first `length` samples of the wave to the output at any frame where the whole
// of them lies, found by 10 ms blocks of loudness first and then frame by frame about the best block.
double VolleyFound(const std::vector<double>& output, const std::vector<double>& wave, std::size_t length) {
    constexpr std::size_t kBlock = 441;
    if (wave.size() < length || output.size() < length + kBlock) return 0.0;
    const auto loudness = [](const std::vector<double>& samples, std::size_t count) {
        std::vector<double> blocks;
        for (std::size_t at = 0; at + kBlock <= count; at += kBlock) {
            double sum = 0;
            for (std::size_t i = at; i < at + kBlock; ++i) sum += samples[i] * samples[i];
            blocks.push_back(std::sqrt(sum / kBlock));
        }
        return blocks;
    };
    const std::vector<double> heard = loudness(output, output.size());
    const std::vector<double> played = loudness(wave, length);
    std::size_t bestBlock = 0;
    double best = -1.0;
    for (std::size_t at = 0; at + played.size() <= heard.size(); ++at) {
        const double likeness = VolleyLikeness(heard, at, played, played.size());
        if (likeness > best) best = likeness, bestBlock = at;
    }
    double found = 0.0;
    const std::size_t first = bestBlock * kBlock > kBlock ? bestBlock * kBlock - kBlock : 0;
    for (std::size_t at = first; at <= bestBlock * kBlock + kBlock && at + length <= output.size(); ++at)
        found = std::max(found, VolleyLikeness(output, at, wave, length));
    return found;
}

// Where the player clicks on the battle's first screen: the slingers' figures, the Unit menu's title and its
// Missile Volley item, and the warband's figures.
constexpr POINT kSlingers{300, 331};
constexpr POINT kUnitMenu{147, 28};
constexpr POINT kMissileVolley{175, 134};
constexpr POINT kWarband{269, 247};

class VolleyOnScreen : public BattleOnScreen {};

TEST_F(VolleyOnScreen, TheSlingersVolleyGivenByClicksIsHeardAsTheSlingsSound) {
    ASSERT_TRUE(MakeInstallation("VOLLEY", kVolleyField)) << "the battle could not be made";
    ASSERT_FALSE(StartBattle().empty()) << "the main menu never settled";

    // The turn's first dialogs answered until the player's leader gives orders.
    const Picture turn = AwaitPlayersTurn();
    if (turn.empty()) WritePng("volley-no-turn", Screen());
    ASSERT_FALSE(turn.empty()) << "the player's leader never gave orders";
    // Nothing sounds in the turn's first seconds, while the slingers are chosen, Missile Volley is chosen
    // from the Unit menu, and the warband, shown as the target, is clicked.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uintmax_t turnStart = SizeOf(output);
    Click(kSlingers);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(kUnitMenu);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Click(kMissileVolley);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    WritePng("volley-targets", Screen());
    const std::uintmax_t aimed = SizeOf(output);
    Click(kWarband);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    WritePng("volley-after", Screen());
    const std::uintmax_t after = SizeOf(output);
    EXPECT_EQ(0u, Heard(Loudness(output, turnStart, aimed))) << "a sound before the volley";
    const std::vector<double> halves = Loudness(output, aimed, after);
    EXPECT_GE(Heard(halves), 2u) << "half seconds heard after the volley was given";

    // The sling's sound as the game plays it, whirl, release and whoosh, lies in what was heard.
    const std::vector<double> wave = VolleyWave("sling.wav");
    ASSERT_GT(wave.size(), 44100u) << "no sling sound in the game's data";
    const std::vector<double> heard = VolleyOutput(output, aimed, after);
    EXPECT_GT(VolleyFound(heard, wave, wave.size()), 0.99)
        << "the sling's sound was not found where the volley was heard";
}

}  // namespace
