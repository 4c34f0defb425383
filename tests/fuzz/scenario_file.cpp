// Fuzz target: a whole scenario file as the battle bus reads it, before any unit is built.
#include <cstddef>
#include <cstdint>

#include "framework/bus/SuperString.h"
#include "game/rules/ScenarioReader.h"
#include "tests/fuzz/FuzzSupport.h"

// Copies the input into a stream, has rules::ReadScenario parse it once, and checks the code it
// returns. Anything but 0 or 181 to 184 fails the run. The scenario is examined only after a 0,
// which requires a map name and scripts for both sides; after a refusal its contents are not
// looked at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::NoFailureReports guard("a damaged scenario raises no failure report");
    SuperString stream(static_cast<int32_t>(size));
    fuzz::Fill(stream, data, size);
    rules::Scenario scenario;
    const int16_t error = rules::ReadScenario(stream, scenario);
    fuzz::Require(error == 0 || error == 181 || error == 182 || error == 183 || error == 184,
                  "a scenario is accepted or refused with one of the loader's errors");
    if (error == 0) {
        fuzz::Require(!scenario.mapFileName.empty() && !scenario.homeScripts.empty() &&
                          !scenario.visitorScripts.empty(),
                      "an accepted scenario names its map and the scripts of both sides");
    }
    return 0;
}
