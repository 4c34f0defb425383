// The small battle of the computer opponent's tests led by a real leader: one of initiative 3, computer
// controlled, stands at 202 at the head of group Left in place of the double, so that the group commands
// act; "AIGroupMoveDone" is kept in the trace. Mixed into a fixture derived from AIBattle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/model/UnitTypes.h"
#include "tests/game/ai/AIBattle.h"
#include "tests/game/model/LeaderHarness.h"

namespace aitest {

template <class Battle>
class WithChief : public Battle {
  protected:
    static constexpr int16_t kChief = 60;

    void SetUp() override {
        Battle::SetUp();
        chief = std::make_unique<leaders::PlacedLeader>(
            this->bus, this->map, Battle::Sketch(kChief, 0, 202, DIRECTION_EAST), &this->group);
        (*chief)->SetComputerControlled();
        this->leaders.Append(chief->get());
        this->battle.RegisterUnit(chief->get());
        groupDone.AttachToBus(&this->bus);
    }
    void TearDown() override {
        groupDone.DetachFromBus();
        chief.reset();
        Battle::TearDown();
    }
    Leader& Chief() { return **chief; }
    // A member of group Left facing east.
    fixtures::Exposed<HeavyInfantry>& Member(int16_t number, int16_t hex, uint16_t allowance = 6) {
        fixtures::UnitSketch sketch = Battle::Sketch(number, 0, hex, DIRECTION_EAST);
        sketch.allowance = allowance;
        return this->template Put<HeavyInfantry>(sketch);
    }

  private:
    class GroupDoneTrace : public Component {
      public:
        explicit GroupDoneTrace(std::vector<std::string>& names) : Component("group done"), names(names) {}
        void RegisterHandlers() override { Subscribe<&GroupDoneTrace::OnDone>(msg::AIGroupMoveDone); }

      private:
        void OnDone() { names.push_back("AIGroupMoveDone"); }
        std::vector<std::string>& names;
    };

    std::unique_ptr<leaders::PlacedLeader> chief;
    GroupDoneTrace groupDone{this->trace.names};
};

}  // namespace aitest
