// Fuzz target: a walking animation data container file. It is either refused whole, with what is wrong, or
// every item it holds writes back and reads again to an equal item.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/display/Tessel.h"
#include "game/presentation/WalkingData.h"
#include "tests/fuzz/FuzzSupport.h"

// Puts the input on disk, loads it into a container through a file handle, and then judges the
// result by the container's problem text. With a text set, the container must be empty; without
// one, each item goes through a record of its own and must compare equal afterwards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    // Being static, the scratch file is made once, after the first Sandbox call, and each later
    // input is written through the same object.
    static fuzz::ScratchFile file("walking.vxs");
    const std::string& path = file.Write(data, size);
    fuzz::NoFailureReports law("a damaged walking data file is refused, never a failure");
    Tessel<FacingOffsets> container;
    const HFILE handle = _lopen(path.c_str(), OF_READ);
    fuzz::Require(handle != HFILE_ERROR, "the scratch file opens");
    container.ReadFromFile(path, handle);
    _lclose(handle);
    if (!container.Problem().empty()) {
        fuzz::Require(container.GroupCount() == 0 && container.ItemCount() == 0,
                      "a refused file leaves nothing");
        return 0;
    }
    for (int16_t g = 0; g < container.GroupCount(); ++g)
        for (int16_t k = 0; k < container.GetGroupSize(g); ++k) {
            // GetItemAt takes the slot first and the group second, the reverse of the loops'
            // nesting.
            FacingOffsets* item = container.GetItemAt(k, g);
            fuzz::Require(item != nullptr, "every slot of a group is an item");
            std::string record;
            item->Write(record);
            // The size is checked before the read because ReadRecord gets a bare pointer and no
            // length.
            fuzz::Require(record.size() == FacingOffsets::kRecordSize, "an item writes its whole record");
            FacingOffsets again;
            std::string why;
            fuzz::Require(
                again.ReadRecord(reinterpret_cast<const uint8_t*>(record.data()), why) && again == *item,
                "an item reads back equal");
        }
    container.DeleteItems();
    return 0;
}
