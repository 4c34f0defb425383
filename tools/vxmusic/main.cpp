// vxmusic: plays a score of the game's music through a sound font into a wave file.
//   vxmusic <sound font> <score> <wave file>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxmusic/Render.h"
#include "tools/vxmusic/Score.h"
#include "tools/vxsound/WaveWriter.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vxmusic <sound font> <score> <wave file>\n");
        return 2;
    }
    const std::string soundFont = argv[1], input = argv[2], output = argv[3];
    std::string text, error;
    if (!tools::ReadWholeFile(input, text)) {
        std::fprintf(stderr, "vxmusic: cannot read %s\n", input.c_str());
        return 1;
    }
    vxmusic::Score score;
    std::vector<float> samples;
    if (!vxmusic::ReadScore(text, score, error) || !vxmusic::RenderScore(score, soundFont, samples, error)) {
        std::fprintf(stderr, "vxmusic: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!tools::WriteWholeFile(output, vxsound::MakeWaveFile(samples, 2, vxmusic::kMusicRate))) {
        std::fprintf(stderr, "vxmusic: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
