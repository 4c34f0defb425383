// Fuzz target: a scenario file opened by the editor, as scenarios arrive in other people's packages. A
// damaged file is refused with its message box and the scenario takes nothing of it; a scenario that was
// opened writes a file that opens to the same scenario.
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/document/CScenario.h"
#include "tests/editor/document/Unasked.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// The scenario file with a fixed identifier, or nothing when the scenario cannot be written.
std::string Written(const CScenario& scenario) {
    editor::ByteWriter out;
    return scenario.WriteScenarioFile(out, {}) ? out.Bytes() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile input("input.scn");
    static fuzz::ScratchFile output("output.scn");
    fuzz::NoFailureReports noReports("a damaged scenario is refused, never a broken invariant");
    editortest::Unasked questions;
    CScenario scenario(questions);
    if (!scenario.OpenScenario(input.Write(data, size))) {
        fuzz::Require(scenario.path.empty() && scenario.title.empty() && scenario.groups.empty() &&
                          scenario.GetScenarioUnits().IsEmpty(),
                      "a refused scenario takes nothing");
        return 0;
    }
    const std::string first = Written(scenario);
    if (first.empty()) return 0;
    output.Write(reinterpret_cast<const uint8_t*>(first.data()), first.size());

    CScenario again(questions);
    fuzz::Require(again.OpenScenario(output.Path()), "what the editor writes, it opens");
    fuzz::Require(again.nextGroupId >= scenario.nextGroupId, "group ids stay above those in use");
    fuzz::Require(Written(again) == first, "writing, opening and writing again agree");
    return 0;
}
