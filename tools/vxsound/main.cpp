// vxsound: writes the game's effect and ambient waves, or a review sheet of wave files.
//   vxsound effects <folder>               every effect into the folder
//   vxsound sheet <png> <wave file>...     the waveforms and spectrograms of the files
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/WholeFile.h"
#include "tools/vxsound/Effects.h"
#include "tools/vxsound/Sheet.h"
#include "tools/vxsound/WaveWriter.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "effects" && argc == 3) {
        const std::string folder = argv[2];
        for (const vxsound::EffectInfo& effect : vxsound::Effects()) {
            const std::string path = folder + "/" + effect.name;
            if (!tools::WriteWholeFile(
                    path, vxsound::MakeWaveFile(vxsound::MakeEffect(effect.name), 1, vxsound::kRate))) {
                std::fprintf(stderr, "vxsound: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (command == "sheet" && argc >= 4) {
        std::string error;
        if (!vxsound::WriteSheet(argv[2], std::vector<std::string>(argv + 3, argv + argc), error)) {
            std::fprintf(stderr, "vxsound: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: vxsound effects <folder> | vxsound sheet <png> <wave file>...\n");
    return 2;
}
