// Fuzz target: a unit record of the scenario file. The first byte picks the record class, the rest is the
// record as the scenario reader hands it over.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/model/UnitTypes.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::unique_ptr<VXUnitData> RecordOfClass(uint8_t code) {
    switch (code % 7) {
        case 0:
            return std::make_unique<VXUnitData>();
        case 1:
            return std::make_unique<CombatUnitData>();
        case 2:
            return std::make_unique<HeavyCavUnitData>();
        case 3:
            return std::make_unique<MissileCapableUnitData>();
        case 4:
            return std::make_unique<ElephantUnitData>();
        case 5:
            return std::make_unique<LegionUnitData>();
        default:
            return std::make_unique<CohortUnitData>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::NoFailureReports guard("a damaged record raises no failure report");
    std::unique_ptr<VXUnitData> record = RecordOfClass(data[0]);
    SuperString stream;
    fuzz::Fill(stream, data + 1, size - 1);
    const int16_t accepted = record->Read(stream);
    fuzz::Require(accepted == (stream.Failed() ? 0 : 1),
                  "a record is accepted exactly when its stream is sound");
    return 0;
}
