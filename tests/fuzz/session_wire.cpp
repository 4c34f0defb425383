// Fuzz target: bytes from a peer of the session service, read by a host (as a client's) and by a client
// (as its host's), every message checked field by field before it is handled; the same bytes as a datagram
// of an enquiry or its answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::FeedSessionWire(bytes, true);
    platform::FeedSessionWire(bytes, false);
    return 0;
}
