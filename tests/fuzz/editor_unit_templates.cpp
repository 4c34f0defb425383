// Fuzz target: a unit template file read by the editor, as template files arrive in other people's scenario
// packages. A damaged file loads no unit at all; the units of a file that loaded save to a file that loads
// the same units again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/model/CUnitList.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Saves copies of `units` as the main templates of a list whose file is `file`; answers the file's bytes.
std::string Save(const CPtrList& units, const fuzz::ScratchFile& file) {
    std::filesystem::remove(file.Path());
    CUnitList list;
    list.SetFilesAndLoad(file.Folder().string() + "/absent.unt", file.Path());
    for (POSITION p = units.GetHeadPosition(); p != nullptr;) {
        const auto* unit = static_cast<const CBaseUnit*>(units.GetNext(p));
        CBaseUnit* copy = editor::MakeUnit(unit->unitType);
        fuzz::Require(copy != nullptr, "a loaded unit has a class");
        list.AddMainTemplate(&copy->CopyFrom(*unit));
    }
    fuzz::Require(list.SaveMainUnits(), "loaded units can be saved");
    return Contents(file.Path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile input("input.unt");
    static fuzz::ScratchFile first("first.unt");
    static fuzz::ScratchFile second("second.unt");
    fuzz::NoFailureReports noReports("a damaged template file is refused, never a broken invariant");
    CUnitList units;
    units.SetFilesAndLoad(input.Write(data, size), first.Folder().string() + "/absent.unt");
    fuzz::Require(units.GetMainTemplates().IsEmpty(), "a missing file loads nothing");
    const int count = units.GetMasterTemplates().GetCount();
    fuzz::Require(
        count == 0 || (size >= 4 && count == static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 |
                                                              static_cast<uint32_t>(data[3]) << 24)),
        "a file loads all its units or none");

    const std::string saved = Save(units.GetMasterTemplates(), first);
    CUnitList reloaded;
    reloaded.SetFilesAndLoad(first.Path(), first.Folder().string() + "/absent.unt");
    fuzz::Require(reloaded.GetMasterTemplates().GetCount() == count,
                  "the saved units load again, all of them");
    fuzz::Require(Save(reloaded.GetMasterTemplates(), second) == saved,
                  "saving, loading and saving again agree");
    return 0;
}
