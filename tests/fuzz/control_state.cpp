// Fuzz target: the turn control's part of a saved battle, read into a control whose table holds the free
// units and the number of leaders the first byte gives (0 to 7); the rest is the block.
#include <cstddef>
#include <cstdint>

#include "game/control/GameControl.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::NoFailureReports guard("a damaged block raises no failure report");
    GameControl control;
    List<LeaderUnitInfo> table;
    for (int leader = 0; leader < data[0] % 8; ++leader)
        table.Append(LeaderUnitInfo("Leader " + std::to_string(leader), "", 3, NATION_ROMAN, 0, nullptr));
    control.SetLeaderTable(table);
    SuperString stream;
    fuzz::Fill(stream, data + 1, size - 1);
    const bool loaded = control.Load(stream);
    fuzz::Require(loaded != stream.Failed(), "a block is loaded, or refused with the stream failed");
    if (loaded) {
        fuzz::Require(control.CurrentEntry() >= -1 && control.CurrentEntry() < control.EntryCount(),
                      "the current entry is one of the table's, or none");
        SuperString again;
        control.Save(again);
        fuzz::Require(again.GetLength() == 2 * control.EntryCount() + 38, "the block has its length");
        const size_t kept = static_cast<size_t>(again.GetLength()) - 2;
        fuzz::Require(
            again.Bytes().substr(0, kept) == std::string(reinterpret_cast<const char*>(data + 1), kept),
            "what was loaded is saved again, but for the reserved word");
    }
    return 0;
}
