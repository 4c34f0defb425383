// Cost of the computer opponent's orders: one leader's activation with the library's group move, ten foot
// units marching in line on open ground toward ten enemies, every move reported back at once. Reports the
// time per activation and per order given ("time_per_order", in seconds), and the orders given.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "game/ai/VXAI.h"
#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/model/UnitTypes.h"
#include "game/rules/RulesMessages.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/ai/ScriptFolder.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"
#include "tests/game/model/UnitFixtures.h"

namespace {

// Sets both the numbering and the spacing of the two lines: k / kPerSide picks the side and k %
// kPerSide the place in the line.
constexpr int kPerSide = 10;

// Finds the library from the path this source was compiled under, two levels up and then data/ai,
// so the source tree must still be there at run time.
std::string LibraryText() {
    const std::filesystem::path library =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "ai" / "basicman.ai";
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream in(library, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The battle of one activation: built anew for each, since the units move.
struct Battle {
    // Attaches the map, the doubles and the sender first, then places the leader and units, and
    // gives the AI its lists and script last, when all they refer to exists.
    Battle() {
        fixtures::BindUnitCommands();
        fixtures::ResetUnitStatics();
        if (doubles::LoadInto(map, fixtures::OpenGround(20, 20), "ai bench") != 1) std::abort();
        map.AttachToBus(&bus);
        battle.AttachToBus(&bus);
        figures.AttachToBus(&bus);
        sender.AttachToBus(&bus);
        doubles::UnitOptions options;
        options.number = 100;
        options.hex = 207;
        options.groupId = 1;
        options.landscape = &map;
        leader = std::make_unique<doubles::FakeLeader>(options);
        // Twelve orders for ten units: one order each would still leave two, so the allowance does
        // not cut the line short.
        leader->ordersLeft = 12;
        leader->AttachToBus(&bus);
        // Hexes are column * 100 + row, so 207 is column 2, row 7, one column behind the leader's
        // own line.
        map.AddUnitToHex(leader.get(), 207);
        group.SetLeader(leader.get());
        leaders.Append(leader.get());
        // k = 0 gives unit 1 of side 0 on hex 302, k = 10 gives unit 11 of side 1 on hex 1402, and
        // k = 19 gives unit 20 on hex 1411. The leader's number, 100, stays clear of these.
        for (int k = 0; k < 2 * kPerSide; ++k) {
            const int side = k / kPerSide;
            fixtures::UnitSketch sketch;
            sketch.number = static_cast<int16_t>(k + 1);
            sketch.side = side;
            sketch.hex = static_cast<int16_t>((side == 0 ? 3 : 14) * 100 + 2 + (k % kPerSide));
            sketch.facing = side == 0 ? DIRECTION_EAST : DIRECTION_WEST;
            sketch.groupId = side == 0 ? 1 : 2;
            auto unit = std::make_unique<fixtures::UnitOnMap<HeavyInfantry>>(bus, map, sketch,
                                                                             side == 0 ? &group : nullptr);
            (*unit)->legalToOrder = 1;
            // The list only borrows the pointer; the units vector owns the unit.
            combatUnits.Append(unit->get());
            units.push_back(std::move(unit));
        }
        // A second pass, so that no unit works out its zones before both lines are complete.
        for (Combat* unit : combatUnits) unit->RecomputeZones();
        ai.AttachToBus(&bus);
        ai.SetUnitList(&combatUnits);
        ai.SetLeaderList(&leaders);
        if (!ai.CompileScript(Script())) std::abort();
    }
    // Undoes the constructor in reverse order: the AI leaves first, and the units go while the
    // map, group and bus they were given still exist.
    ~Battle() {
        ai.DetachFromBus();
        units.clear();
        leader->DetachFromBus();
        sender.DetachFromBus();
        figures.DetachFromBus();
        battle.DetachFromBus();
        map.DetachFromBus();
    }

    // The script is written once, on the first call, and its path serves every later battle. The
    // folder is declared before the path, so it outlives it.
    static const std::string& Script() {
        static const aitest::ScriptFolder folder;
        static const std::string path =
            folder.Write("bench.ai", "Bench {\n" + LibraryText() +
                                         "\nConditions { var Always; Always = 1; };\n"
                                         "Orders for Left { Always AggressiveGroupMove(1007); };\n}\n");
        return path;
    }

    // The activation, with every move reported back as soon as it is ordered; answers the orders given.
    int Activate() {
        // The post only starts the activation; its work is done when the application's tasks are
        // run.
        sender.Post(msg::InitAILeader, &group);
        GlobalApplication->RunAllTasks();
        // Each round reports every waiting unit as arrived, then runs the tasks, in which the AI
        // may order further moves. The activation is over when a round leaves no unit waiting.
        while (!ai.PendingUnits().IsEmpty()) {
            for (short unit : ai.PendingUnits())
                sender.Post(msg::MovementDone, MoveReturnStruct(MOVE_REACHES, unit));
            GlobalApplication->RunAllTasks();
        }
        // The AI keeps its own count of orders left, so with 2 of the 12 remaining the answer is
        // 10.
        return leader->ordersLeft - ai.OrdersLeft();
    }

    // Declared first and so destroyed last, after the bus and everything attached to it. The map
    // likewise comes before the AI, which takes its address.
    doubles::RecordingAppFixture fixture;
    VXLogicalLandscape map;
    fixtures::AsyncBattleBus bus;
    fixtures::BattleDouble battle;
    doubles::FigureRecorder figures;
    fixtures::Sender sender;
    Group group{1, "Left"};
    std::unique_ptr<doubles::FakeLeader> leader;
    std::vector<std::unique_ptr<fixtures::UnitOnMap<HeavyInfantry>>> units;
    List<Combat*> combatUnits;
    List<Leader*> leaders;
    VXAI ai{&map};
};

void BM_GroupMoveActivation(benchmark::State& state) {
    double orders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<Battle>();
        state.ResumeTiming();
        // Only the activation is timed; building the battle is kept outside the clock.
        orders += battle->Activate();
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the loop body, the
        // teardown would be timed.
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["orders"] = orders / static_cast<double>(state.iterations());
    // Takes the total of orders, not the average: the counter divides by the whole run's time and
    // inverts, so 10,000 orders in 2 seconds give 0.0002.
    state.counters["time_per_order"] =
        benchmark::Counter(orders, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GroupMoveActivation)->Unit(benchmark::kMicrosecond);

}  // namespace
