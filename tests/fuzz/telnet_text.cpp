// Fuzz target: bytes from a telnet server arriving at the telnet link in two pieces, the negotiation
// answered and the text left taken out, as the link's read does it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/net/WinSocketIO.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The link unconnected, so that its answers go nowhere.
class FuzzTelnet : public WinTelnetIO {
  public:
    using WinTelnetIO::Negotiate;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::NoFailureReports guard("telnet bytes raise no failure report");
    FuzzTelnet link;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    const std::string text = link.Negotiate(bytes.substr(0, split)) + link.Negotiate(bytes.substr(split));
    fuzz::Require(text.size() <= size, "the text is never longer than what came");
    return 0;
}
