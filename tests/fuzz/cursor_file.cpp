// Fuzz target: cursor files (".ani" and ".cur"), read as LoadCursorFromFile reads them, and the same bytes
// as ICON and CURSOR resources. What is accepted has whole frames with their hot spots inside, and a
// sequence that names only frames it has.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/cursors.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void Check(const platform::CursorRead& read) {
    if (!read.ok) {
        fuzz::Require(!read.error.empty(), "a refused file has a reason");
        return;
    }
    fuzz::Require(!read.image.frames.empty(), "an accepted cursor has a frame");
    for (const platform::CursorFrame& frame : read.image.frames) {
        fuzz::Require(frame.pixels.size() == static_cast<std::size_t>(frame.width * frame.height),
                      "whole frames");
        fuzz::Require(frame.hotX < frame.width && frame.hotY < frame.height, "hot spots inside");
    }
    fuzz::Require(read.image.sequence.size() == read.image.rates.size(), "a rate for every step");
    for (int index : read.image.sequence)
        fuzz::Require(index >= 0 && static_cast<std::size_t>(index) < read.image.frames.size(),
                      "steps name frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(platform::ReadCursorFile(std::vector<BYTE>(data, data + size)));
    for (bool cursor : {false, true}) {
        platform::CursorRead read = platform::ReadImageResource(data, size, cursor);
        Check(read);
        fuzz::Require(!read.ok || read.image.frames.size() == 1, "one picture a resource");
    }
    return 0;
}
