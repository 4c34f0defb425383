// Fuzz target: a sprite event in its two stream forms, chosen by the first byte: the registered bus form
// that crosses to other machines (0) and the saved-game form (1). What is accepted must write back and
// read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/bus/PayloadStream.h"
#include "framework/physical/display/SpriteEvent.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

namespace {

// Drives a sprite event through read, write, read and write again, with the entry function
// choosing the form by the first byte. The two written streams are compared with each other, not
// with the input, so accepted input need not already be in the form the writer produces. Each
// stream written is also the one read back, and its read position must reach its length, so no
// byte is left over.
void BusForm(SuperString& stream) {
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(stream, read);
    // Ownership is taken before the null test, so the payload is released on every way out.
    const std::unique_ptr<ContainerBase> owned(read);
    if (read == nullptr) return;
    SuperString written;
    WriteRegisteredPayload(written, read);
    fuzz::Require(!written.Failed(), "an accepted event writes back");
    ContainerBase* again = nullptr;
    ReadRegisteredPayload(written, again);
    const std::unique_ptr<ContainerBase> ownedAgain(again);
    fuzz::Require(again != nullptr && written.GetReadPosition() == written.GetLength(),
                  "a written event reads back whole");
    SuperString rewritten;
    WriteRegisteredPayload(rewritten, again);
    fuzz::Require(rewritten.Bytes() == written.Bytes(), "an event reads back to the bytes it was written as");
}

void SavedForm(SuperString& stream) {
    SpriteEvent event;
    if (!event.Read(stream)) {
        fuzz::Require(stream.Failed(), "a refused event fails its stream");
        // A default event is the yardstick here because the target was fresh before the read.
        fuzz::Require(event == SpriteEvent() && !event.payload, "a refused event changes nothing");
        return;
    }
    SuperString written;
    event.Write(written);
    fuzz::Require(!written.Failed(), "an accepted event writes back");
    SpriteEvent again;
    fuzz::Require(again.Read(written) && written.GetReadPosition() == written.GetLength(),
                  "a written event reads back whole");
    SuperString rewritten;
    again.Write(rewritten);
    fuzz::Require(rewritten.Bytes() == written.Bytes(), "an event reads back to the bytes it was written as");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::FreshRegistries();
    TypeInfo<SpriteEvent>{};
    const fuzz::NoFailureReports guard("a hostile sprite event raises no failure report");
    SuperString stream;
    fuzz::Fill(stream, data + 1, size - 1);
    // Only the parity of the first byte counts: 0 and 254 take the bus form, 1 and 255 the saved
    // one. That byte is not part of the stream.
    if (data[0] % 2 == 0) {
        BusForm(stream);
    } else {
        SavedForm(stream);
    }
    return 0;
}
