// Fuzz target: a map file read by the editor, as maps arrive in other people's scenario packages. A damaged
// file is refused with its message box and leaves the map as it was; a map that was read writes a file that
// reads back to the same map.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/model/CGameMap.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The file without its identifier, which is new on every write.
std::string Kept(const std::string& bytes) {
    return bytes.size() < 20 ? bytes : bytes.substr(0, 4) + bytes.substr(20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile input("input.map");
    static fuzz::ScratchFile output("output.map");
    fuzz::NoFailureReports noReports("a damaged map is refused, never a broken invariant");
    CGameMap map;
    map.SetFileName(input.Write(data, size));
    if (!map.Read()) {
        fuzz::Require(map.GetHeight() == 0 && map.GetWidth() == 0 && map.GetName().empty(),
                      "a refused map leaves the map as it was");
        return 0;
    }
    fuzz::Require(map.GetPicture().GetWidth() == 40 * map.GetWidth(), "the picture has the map's width");
    map.SetFileName(output.Path());
    fuzz::Require(map.Write(), "a map that was read can be written");
    const std::string first = Contents(output.Path());

    CGameMap again;
    again.SetFileName(output.Path());
    fuzz::Require(again.Read(), "what the editor writes, it reads");
    fuzz::Require(again.Write(), "and writes again");
    fuzz::Require(Kept(Contents(output.Path())) == Kept(first), "writing, reading and writing again agree");
    return 0;
}
