// vxpalette: writes the game's palette file from the palette text.
//   vxpalette <palette text> <palette file>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxpalette/PaletteText.h"

// Reads the whole palette text, checks and converts it, and writes the palette file only once the
// text has been accepted, so a faulty text leaves an existing output file as it was. The exit code
// is 2 for wrong usage and 1 for a failure in reading, parsing or writing.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxpalette <palette text> <palette file>\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::string text, error;
    if (!tools::ReadWholeFile(input, text)) {
        std::fprintf(stderr, "vxpalette: cannot read %s\n", input.c_str());
        return 1;
    }
    vxpalette::Colours colours{};
    if (!vxpalette::ReadPaletteText(text, colours, error)) {
        std::fprintf(stderr, "vxpalette: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!tools::WriteWholeFile(output, vxpalette::MakePaletteFile(colours))) {
        std::fprintf(stderr, "vxpalette: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
