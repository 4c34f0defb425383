// Fuzz target: a frame from another machine, a bus message in either stream form followed by its optional
// payload, read as a link reads it.
#include <cstddef>
#include <cstdint>

#include "framework/bus/PayloadStream.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshRegistries();
    const fuzz::NoFailureReports guard("a hostile frame raises no failure report");
    const MessageId nextId = NextMessageId();
    SuperString stream;
    fuzz::Fill(stream, data, size);
    BusMessage message;
    ReadBusMessage(stream, message);
    ContainerBase* payload = nullptr;
    ReadOptionalPayload(stream, payload);
    fuzz::Require(!stream.Failed() || payload == nullptr, "a failed frame yields no payload");
    delete payload;
    fuzz::Require(NextMessageId() == nextId, "names read from a frame are looked up, never registered");
    return 0;
}
