// vxwalk: writes the walking animation data container of every figure family.
//   vxwalk <container>
#include <cstdio>
#include <string>

#include "tools/common/WholeFile.h"
#include "tools/vxwalk/WalkingMaker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxwalk <container>\n");
        return 2;
    }
    if (!tools::WriteWholeFile(argv[1], vxwalk::MakeContainer(vxwalk::Families()))) {
        std::fprintf(stderr, "vxwalk: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
