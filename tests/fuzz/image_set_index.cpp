// Fuzz target: the image-set index file of the data folder, and an item's name field, read through the
// platform's file layer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/bus/Tessel.h"
#include "framework/bus/WinApp.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the same bytes twice from one scratch file, first as an index of records, then as a
// single item's name, and requires the lengths read to stay in bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    // Static, so it is made once, at the first input and after the sandbox call; later inputs
    // reuse it through Write.
    static fuzz::ScratchFile file("tesselfile.map");
    const std::string& path = file.Write(data, size);
    OFSTRUCT info{};
    HFILE handle = OpenFile(path.c_str(), &info, OF_READ);
    fuzz::Require(handle != HFILE_ERROR, "the scratch file opens");
    List<TesselIndexRecord> records;
    std::string problem;
    if (WinApp::ReadTesselIndex(handle, records, problem)) {
        for (const TesselIndexRecord& record : records)
            fuzz::Require(record.fileName.size() <= 12 && record.containerName.size() <= 127,
                          "index names fit their fields");
    } else {
        fuzz::Require(!problem.empty(), "a refused index says what is wrong");
    }
    _lclose(handle);

    // A fresh handle starts at the first byte again, however far the index reader got, and this
    // pass runs even when the index was refused.
    handle = OpenFile(path.c_str(), &info, OF_READ);
    const TesselStorage item(path, handle);
    fuzz::Require(item.Name().size() <= 127, "an item's name fits its field");
    _lclose(handle);
    return 0;
}
