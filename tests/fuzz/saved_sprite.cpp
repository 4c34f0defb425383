// Fuzz target: a game sprite's saved-game form, as a saved game holds it. A refused record changes nothing
// of the sprite; what is accepted must write back and read again to the same bytes.
#include <cstddef>
#include <cstdint>

#include "game/presentation/VXSprite.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshRegistries();
    const fuzz::NoFailureReports guard("a hostile saved sprite raises no failure report");
    SuperString stream;
    fuzz::Fill(stream, data, size);
    VXSprite sprite;
    SuperString before;
    sprite.Write(before);
    sprite.Read(stream);
    if (stream.Failed()) {
        SuperString after;
        sprite.Write(after);
        fuzz::Require(after.Bytes() == before.Bytes(), "a refused sprite changes nothing");
        return 0;
    }
    SuperString written;
    sprite.Write(written);
    fuzz::Require(!written.Failed(), "an accepted sprite writes back");
    VXSprite again;
    again.Read(written);
    fuzz::Require(!written.Failed() && written.GetReadPosition() == written.GetLength(),
                  "a written sprite reads back whole");
    SuperString rewritten;
    again.Write(rewritten);
    fuzz::Require(rewritten.Bytes() == written.Bytes(), "a sprite reads back to the bytes it was written as");
    return 0;
}
