// Fuzz target: the image-set unpacker on container bytes. It writes the pictures of a sound container into
// a scratch folder, or refuses the container with what is wrong, never reading outside its bytes nor making
// an image larger than a picture may be.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/vximageset/ImageSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::ScratchFile scratch("unpacked");
    vximageset::PaletteColours colours{};
    std::string error;
    if (!vximageset::Unpack(std::string(reinterpret_cast<const char*>(data), size), colours,
                            scratch.Folder().string(), error))
        fuzz::Require(!error.empty(), "a refused container says what is wrong");
    return 0;
}
