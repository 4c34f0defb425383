// Fuzz target: a payload record in its registered stream form. What is accepted must write back and read
// again to the same bytes, so the two directions of a record never drift apart.
#include <cstddef>
#include <cstdint>

#include "framework/bus/PayloadStream.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshRegistries();
    const fuzz::NoFailureReports guard("a hostile record raises no failure report");
    SuperString stream;
    fuzz::Fill(stream, data, size);
    ContainerBase* read = nullptr;
    ReadRegisteredPayload(stream, read);
    if (read != nullptr) {
        SuperString written;
        WriteRegisteredPayload(written, read);
        fuzz::Require(!written.Failed(), "an accepted record writes back");
        ContainerBase* again = nullptr;
        ReadRegisteredPayload(written, again);
        fuzz::Require(again != nullptr && written.GetReadPosition() == written.GetLength(),
                      "a written record reads back whole");
        SuperString rewritten;
        WriteRegisteredPayload(rewritten, again);
        fuzz::Require(rewritten.Bytes() == written.Bytes(),
                      "a record reads back to the bytes it was written as");
        delete again;
        delete read;
    }
    return 0;
}
