// An elephant rampage played through both physical layers: the rules announce it, a cohesion hit sent
// meanwhile is held, the steps go to the herd with the rampage, and each unit met reacts in the tick the
// elephants reach it: the trampled take their hits, the pushed foot plays the move it held back, and a herd
// pushed aside starts its own rampage. Afterwards nobody holds anything back.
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
#include "platform/core/random.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/figures/ElephantArt.h"
#include "tests/game/figures/FigureCommands.h"
#include "tests/game/figures/LayersScript.h"
#include "tests/game/presentation/LayerFixture.h"

namespace {

using figuretest::kTick;

// 505's neighbour in screen direction 8 is 406, and 406's in direction 2 is 305.
constexpr int16_t kStart = 505, kMiddle = 406, kEnd = 305;

enum HerdUnit : uint16_t { kHerd = 1, kTrampled, kFlanked, kPushed, kOtherHerd };
const std::map<HerdUnit, std::string> kNames = {{kHerd, "herd"},
                                                {kTrampled, "trampled"},
                                                {kFlanked, "flanked"},
                                                {kPushed, "pushed"},
                                                {kOtherHerd, "other"}};
const char* const kRampageCompletions[] = {"HeldHit", "HerdDone", "PushedMoved", "OtherDone"};

class RampageScript : public figuretest::LayersScript<fixtures::ElephantFixture> {
  public:
    RampageScript() : LayersScript(3, kRampageCompletions) {
        // Each unit has a type of its own, so that its figure groups note under its name.
        for (const auto& [unit, name] : kNames) {
            fixtures::NotingFoot* foot = nullptr;
            fixtures::NotingElephant* herd = nullptr;
            if (unit == kHerd || unit == kOtherHerd) {
                herd = new fixtures::NotingElephant("Tusker", 4, -1, 1);
                herd->name = name;
                herd->log = &log;
                PhysicalLayer::RegisterPrototype(static_cast<int16_t>(unit), herd);
            } else {
                foot = new fixtures::NotingFoot("Warrior", 1, 3, -1, 1);
                foot->name = name;
                foot->log = &log;
                PhysicalLayer::RegisterPrototype(static_cast<int16_t>(unit), foot);
            }
        }
        Open();
    }
    ~RampageScript() {
        Close();
        for (const auto& entry : kNames)
            PhysicalLayer::RegisterPrototype(static_cast<int16_t>(entry.first), nullptr);
    }

    // Each unit is of its own type, on the first side.
    void Create(HerdUnit unit, int16_t hex) {
        LayersScript::Create(unit, static_cast<int16_t>(unit), hex, 1);
    }
    void TickToQuiescence() {
        for (log.tick = 1; log.tick < 1000 && Busy(); ++log.tick) {
            art.primary.AnimateFrame(now);
            art.reversedView.AnimateFrame(now);
            now += kTick;
        }
    }

    fixtures::RampageLog log;
    long now = 1000;
};

TEST(ElephantRampageScript, EveryUnitMetReactsWhenTheElephantsReachItAndNoneIsLeftHeld) {
    RampageScript script;
    script.Create(kHerd, kStart);
    script.Create(kTrampled, kMiddle);
    script.Create(kFlanked, kMiddle);
    script.Create(kPushed, kEnd);
    script.Create(kOtherHerd, kEnd);

    script.sender.Post(msg::BeginElephantRampage);
    List<RampageStruct> steps;
    steps.Append(RampageStruct(kTrampled, 30, kMiddle, 0, 0));
    steps.Append(RampageStruct(kFlanked, 20, kMiddle, 0, 0));
    steps.Append(RampageStruct(kPushed, 10, kEnd, 0, 1));
    steps.Append(RampageStruct(kOtherHerd, 0, kEnd, 0, 1));
    script.sender.Post(msg::RampagingActions, steps);
    // The rules' own hit while the rampage is announced: the rampage shows it instead.
    script.Command(kTrampled, msg::CohesionHit.Id(),
                   new Container<MethodOfDeathStruct>(MethodOfDeathStruct(30, DEATH_DEFAULT, kTrampled)),
                   kMiddle, "HeldHit");
    script.Command(kHerd, msg::ElephantRampage.Id(),
                   new Container<List<short>>(fixtures::ListOf({kStart, kMiddle, kEnd})), kEnd, "HerdDone");
    // The steps went with that rampage: another one sends none of them again.
    for (VXPhysicalLayer* layer : {&script.art.primary, &script.art.reversedView})
        EXPECT_TRUE(layer->RampageSteps().IsEmpty());
    // The pushed foot's withdrawal and the pushed herd's own rampage wait for the elephants to reach them.
    script.Command(kPushed, LOGICAL_OBJECT_MOVED,
                   new Container<List<short>>(fixtures::ListOf({kEnd, kMiddle})), kMiddle, "PushedMoved");
    script.sender.Post(msg::BeginElephantRampage);
    script.sender.Post(msg::RampagingActions, List<RampageStruct>());
    script.Command(kOtherHerd, msg::ElephantRampage.Id(),
                   new Container<List<short>>(fixtures::ListOf({kEnd, kMiddle})), kMiddle, "OtherDone");
    script.TickToQuiescence();

    // The herd takes its four steps a tick each, then its elephants walk side by side. Elephant 0 strikes the
    // first unit at 406 as it arrives there and elephant 1 the second, in the same tick; after their strikes
    // and trampling they reach 305, where elephant 0 lets the pushed foot go and elephant 1 the pushed herd,
    // which starts its own rampage.
    EXPECT_EQ(script.log.lines, (std::vector<std::string>{"trampled hit 30 @11", "flanked hit 20 @11",
                                                          "pushed about 1 @35", "other about 1 @35"}));
    for (VXPhysicalLayer* layer : {&script.art.primary, &script.art.reversedView}) {
        SCOPED_TRACE(layer->LayerNumber());
        EXPECT_EQ(script.Group(*layer, kHerd)->GetRegion(), kEnd);
        EXPECT_EQ(script.Group(*layer, kPushed)->GetRegion(), kMiddle);
        EXPECT_EQ(script.Group(*layer, kOtherHerd)->GetRegion(), kMiddle);
        EXPECT_GT(script.Group(*layer, kTrampled)->FallenCount(), 0);
        for (const auto& [unit, name] : kNames) {
            SCOPED_TRACE(name);
            VXPhysicalObject* group = script.Group(*layer, unit);
            EXPECT_EQ(group->PendingRampageEvents(), 0);
            EXPECT_TRUE(group->DeferredPaths().IsEmpty());
            EXPECT_EQ(group->CommandCount(), 0);
        }
    }
    for (const char* name : kRampageCompletions) EXPECT_EQ(script.Heard(name), 1U) << name;
    EXPECT_LT(script.log.tick, 1000);
}

}  // namespace
