// vxicon: writes an icon file from its text picture.
//   vxicon <picture text> <icon file>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxicon/IconText.h"

// Converts one text picture into one icon file. The icon is made in memory before the output is
// written, so an unreadable or faulty picture leaves an existing output file alone. A wrong number
// of arguments exits with 2, other failures with 1.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxicon <picture text> <icon file>\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::string text, icon, error;
    if (!tools::ReadWholeFile(input, text)) {
        std::fprintf(stderr, "vxicon: cannot read %s\n", input.c_str());
        return 1;
    }
    if (!vxicon::MakeIconFile(text, icon, error)) {
        std::fprintf(stderr, "vxicon: %s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    if (!tools::WriteWholeFile(output, icon)) {
        std::fprintf(stderr, "vxicon: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
