// Fuzz target: a palette file, or a bitmap whose colours give the computed tables. A file too short for
// its form is refused with no tables; any other gives all five, and the palette object answers nearest
// colours and takes a range for animation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/display/WindowsPalette.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("palette.pal");
    const std::string& path = file.Write(data, size);
    fuzz::NoFailureReports law("a damaged palette file is refused, never a failure");
    WindowsPalette palette(path);
    const bool tables = palette.RemapTable1() != nullptr && palette.RemapTable5() != nullptr;
    fuzz::Require(tables == palette.Problem().empty(), "a palette has its tables unless it was refused");
    fuzz::Require(palette.Handle() != nullptr, "a palette always has its palette object");
    palette.NearestIndex(size > 0 ? data[0] : 0, 128, 255);
    palette.ReserveForAnimation(41, 45);
    palette.ReleaseAnimation(41, 45);
    return 0;
}
