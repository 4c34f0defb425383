// Fuzz target: a group record of the scenario file, as the scenario reader hands it over.
#include <cstddef>
#include <cstdint>

#include "game/model/Group.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::NoFailureReports guard("a damaged record raises no failure report");
    SuperString stream;
    fuzz::Fill(stream, data, size);
    // Known values go in first, so a refused read that had already stored an id or name would show
    // below.
    Group group(8, "Kept");
    const int16_t named = group.Read(stream);
    if (stream.Failed()) {
        fuzz::Require(named == 0 && group.GetId() == 8 && group.GetName() == "Kept",
                      "a refused record changes nothing");
    } else {
        // Zero also answers a refused record; only the stream's failure flag tells the two apart.
        fuzz::Require(named == (group.GetName().empty() ? 0 : 1), "a record answers whether it has a name");
        // Input past the record stays unread: a five-byte name leaves the position at 4 + 5 + 164
        // = 173.
        fuzz::Require(stream.GetReadPosition() == 4 + static_cast<int32_t>(group.GetName().size()) + 164,
                      "a record takes its name and the fixed part");
    }
    return 0;
}
