// A battle's casualties played through both physical layers with foot, lancers and a leader: moves, flags
// raised twice, a shock combat, a missile hit, a rout and eliminations, ticked until nothing moves. Both
// views and both runs show the same fallen figures, riderless horses join the layers, every completion
// arrives once, the rout's debris shows in its order, and commands the layers drop are still completed.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/display/Viewport.h"
#include "framework/display/WindowsPalette.h"
#include "framework/landscape/LandscapeMessages.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/figures/PHorse.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "game/presentation/PresentationMessages.h"
#include "platform/core/random.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/LayersScript.h"
#include "tests/game/presentation/LayerFixture.h"

namespace {

using figuretest::Hexes;
using figuretest::kTick;

constexpr int16_t kFoot = 1, kLancers = 2, kChief = 3;
constexpr uint16_t kFootUnit = 1, kLancerUnit = 2, kChiefUnit = 3;
const char* const kCompletions[] = {"LancersMoved", "ChiefMoved", "CombatDone", "HitDone", "RoutDone",
                                    "LancersGone",  "ChiefFell",  "BadBearing", "HeldHit"};

// The sprites a group keeps: the debris it dropped and the bodies no landscape took.
struct Kept : VXPhysicalObject {
    static const std::vector<std::unique_ptr<Sprite>>& Of(const VXPhysicalObject& group) {
        return group.*(&Kept::keptSprites);
    }
};

// What one run of the script left behind.
struct Outcome {
    // Per layer and unit: the states of its figures (0 standing, 1 falling, 2 fallen).
    std::map<int16_t, std::map<uint16_t, std::vector<int16_t>>> states;
    std::map<int16_t, int> horses;
    std::map<std::string, int> completions;
    // The ticks after the rout started at which its first spear, shield and helmet showed.
    std::vector<int> debrisShown;
    int ticks = 0;
};

class CasualtyScript : public figuretest::LayersScript<fixtures::CasualtyFixture> {
  public:
    explicit CasualtyScript(unsigned seed) : LayersScript(seed, kCompletions) {
        PhysicalLayer::RegisterPrototype(kFoot, new PInfantry("Warrior", 1, 3, -1, 1));
        PhysicalLayer::RegisterPrototype(kLancers, new PLancer("Rider", -1, 1, 0));
        PhysicalLayer::RegisterPrototype(kChief, new PLeader("Chief", -1, 1, 0));
        Open();
    }
    ~CasualtyScript() { Close(); }

    void RaiseFlags(std::initializer_list<unsigned short> units) {
        List<unsigned short> flagged;
        for (const unsigned short unit : units) flagged.Append(unit);
        sender.Post(msg::RaiseFlags, RaiseFlagsStruct(List<unsigned short>(), flagged, 0));
    }
    // Ticks both layers until nothing moves, watching the foot's rout debris on the primary layer.
    void TickToQuiescence() {
        for (int guard = 0; guard < 2000 && Busy(); ++guard) {
            art.primary.AnimateFrame(now);
            art.reversedView.AnimateFrame(now);
            now += kTick;
            ++outcome.ticks;
            if (VXPhysicalObject* foot = Group(art.primary, kFootUnit)) WatchDebris(*foot);
        }
    }
    // The group also keeps the bodies no landscape took; the debris is told by its frames.
    void WatchDebris(const VXPhysicalObject& foot) {
        const char* kinds[] = {"Spear", "Shield", "Helmet"};
        for (size_t kind = outcome.debrisShown.size(); kind < 3; ++kind) {
            const VXSprite* first = nullptr;
            for (const auto& sprite : Kept::Of(foot)) {
                const auto* debris = dynamic_cast<const VXSprite*>(sprite.get());
                if (debris != nullptr && debris->GetFrame().name.rfind(kinds[kind], 0) == 0) {
                    first = debris;
                    break;
                }
            }
            if (first == nullptr) return;
            if (routStart < 0) routStart = outcome.ticks;
            if (first->IsHidden()) return;
            outcome.debrisShown.push_back(outcome.ticks - routStart);
        }
    }

    Outcome Run() {
        Create(kFootUnit, kFoot, 505, 0);
        Create(kLancerUnit, kLancers, 303, 1);
        Create(kChiefUnit, kChief, 707, 0);
        // The lancers ride up beside the foot and the leader moves up behind them.
        Command(kLancerUnit, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({303, 404, 405})), 405,
                "LancersMoved");
        Command(kChiefUnit, LOGICAL_OBJECT_MOVED, new Container<List<short>>(Hexes({707, 706})), 706,
                "ChiefMoved");
        RaiseFlags({kFootUnit, kChiefUnit});
        TickToQuiescence();
        // The lancers charge: both sides' losses are shock losses shown by the fight.
        List<MethodOfDeathStruct> hits;
        hits.Append(MethodOfDeathStruct(40, DEATH_SHOCK_ENTRY, kFootUnit));
        hits.Append(MethodOfDeathStruct(100, DEATH_SHOCK_ENTRY, kLancerUnit));
        sender.Post(
            msg::UnitCombat,
            LogicalCommandInfo(
                0, new Container<CombatInfo>(CombatInfo(Hexes({kLancerUnit}), Hexes({kFootUnit}), hits)), 0,
                msg::UnitCombat.Id(), Done("CombatDone"), new Container<short>(7)));
        RaiseFlags({kChiefUnit});
        TickToQuiescence();
        Command(kFootUnit, msg::CohesionHit.Id(),
                new Container<MethodOfDeathStruct>(MethodOfDeathStruct(80, DEATH_MISSILE, kFootUnit)), 505,
                "HitDone");
        Command(kFootUnit, msg::TerminalRout.Id(), new Container<List<short>>(Hexes({505, 506, 507})), 507,
                "RoutDone");
        Command(kLancerUnit, msg::EliminateFigures.Id(), new Container<short>(1), 405, "LancersGone");
        Command(kChiefUnit, msg::EliminateFigures.Id(), nullptr, 706, "ChiefFell");
        TickToQuiescence();
        // Commands the layers drop are completed all the same: a bearing no direction has, and a hit while
        // an elephant's rampage is pending.
        Command(kChiefUnit, msg::MissileFire.Id(), new Container<short>(24), 706, "BadBearing");
        sender.Post(msg::BeginElephantRampage);
        Command(kFootUnit, msg::CohesionHit.Id(),
                new Container<MethodOfDeathStruct>(MethodOfDeathStruct(90, DEATH_DEFAULT, kFootUnit)), 507,
                "HeldHit");
        TickToQuiescence();

        for (VXPhysicalLayer* layer : {&art.primary, &art.reversedView}) {
            for (const uint16_t unit : {kFootUnit, kLancerUnit, kChiefUnit}) {
                VXPhysicalObject* group = Group(*layer, unit);
                if (group == nullptr) continue;
                for (int16_t i = 0; i < group->FigureCount(); ++i)
                    outcome.states[layer->LayerNumber()][unit].push_back(group->FigureState(i));
            }
            for (PhysicalObject* object : layer->Objects()) {
                if (auto* horse = dynamic_cast<PHorse*>(object)) {
                    ++outcome.horses[layer->LayerNumber()];
                    EXPECT_EQ(horse->Layer(), layer);
                }
            }
        }
        for (const auto& entry : done)
            outcome.completions[entry.first] = static_cast<int>(Heard(entry.first));
        return outcome;
    }

  private:
    Outcome outcome;
    long now = 0;
    int routStart = -1;
};

TEST(CasualtyScriptTest, BothViewsAndBothRunsShowTheSameCasualtiesAndEveryCompletionArrivesOnce) {
    const Outcome first = CasualtyScript(1).Run();
    const Outcome second = CasualtyScript(12345).Run();

    // The foot lost 40 % in the fight, then 80 % to missiles: four of the five that can fall, and it
    // routed away with the rest.
    const std::vector<int16_t> foot = first.states.at(0).at(kFootUnit);
    ASSERT_EQ(foot.size(), 8U);
    EXPECT_EQ(std::count(foot.begin(), foot.end(), 2), 4);
    // Whatever the run-time dice, the hexes pick the same figures on both views and in both runs.
    EXPECT_EQ(first.states.at(0), first.states.at(4));
    EXPECT_EQ(first.states, second.states);
    // The lancers' four riders that could fall left horses, which both layers took in; then the unit and
    // the leader were eliminated.
    EXPECT_EQ(first.horses.at(0), 4);
    EXPECT_EQ(first.horses.at(4), 4);
    for (const int16_t state : first.states.at(0).at(kLancerUnit)) EXPECT_EQ(state, 2);
    EXPECT_EQ(first.states.at(0).at(kChiefUnit), std::vector<int16_t>{0}) << "a new leader stands";
    // Each completion once, the dropped ones included.
    for (const char* name : kCompletions) EXPECT_EQ(first.completions.at(name), 1) << name;
    // Each piece is hidden in the tick the rout starts, then waits: the spear five ticks, the shield six and
    // the helmet fifteen.
    EXPECT_EQ(first.debrisShown, (std::vector<int>{6, 7, 16}));
    EXPECT_LT(first.ticks, 2000);
}

}  // namespace
