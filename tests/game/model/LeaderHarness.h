// The leader tests' battlefield: the rout tests' hex map, battle double, carrier, log and figures, with a
// real leader placed on the map at the head of a group, a recorder of what leaders send to the turn
// control and the battle bus, and the game shell's answer to the group-command confirmation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Group.h"
#include "game/model/Leader.h"
#include "tests/game/model/RoutHarness.h"

namespace leaders {

// Records, as "<name> <short payload>" (a message without data shows " 0"), the leader's messages to the turn
// control and the battle bus, the commentary, the withdrawal answers and the menu switches ("61 212" enables,
// "62 212" disables); answers "GroupCommandConfirm" with `confirm` (recording the caption) and carries out
// "WoundedLeader" and "EliminateUnit" on the leader given to it, as the battle bus does, also recording the
// withdrawal answers and the momentum answers.
class LeaderRecorder : public Component {
  public:
    LeaderRecorder() : Component("leader recorder") {}

    void RegisterHandlers() override {
        for (const char* name :
             {"LegalUnits", "Center On Region", "LeaderActivated", "LeaderResumed", "UnblockLeaderMenu",
              "BlockLeaderMenu", "LeaderFinished", "CanAttemptMomentum", "PerformShock", "FinishedLeader",
              "UsedThisTurn", "EndOrdersPhase", "LeaderAlmostFinished", "CloseLeaderAlmostDoneDlg", "Rally",
              "AIGroupMoveDone", "UnitDeselected"})
            SubscribeNamed(name, &LeaderRecorder::Trace);
        Subscribe(ENABLE_MENU_ITEM, &LeaderRecorder::Enabled);
        Subscribe(DISABLE_MENU_ITEM, &LeaderRecorder::Disabled);
        Subscribe<&LeaderRecorder::OnConfirm>(msg::GroupCommandConfirm);
        Subscribe<&LeaderRecorder::OnEliteDialog>(msg::EliteInitiativeDialog);
        Subscribe<&LeaderRecorder::OnWounded>(msg::WoundedLeader);
        Subscribe<&LeaderRecorder::OnEliminate>(msg::EliminateUnit);
        Subscribe<&LeaderRecorder::OnResolved>(msg::OWResolved);
        Subscribe<&LeaderRecorder::OnMomentum>(msg::CanAttemptMomentum);
    }

    Leader* leader = nullptr;  // the leader "WoundedLeader" reaches
    short confirm = 1;
    std::vector<std::string> captions;
    std::vector<std::string> eliteAsked;  // the leaders "VXEliteInitDlg" asked about; every one takes it
    std::vector<std::string> trace;
    std::vector<int32_t> switches;  // +command enabled, -command disabled, in order
    std::vector<ResolveOWStruct> resolved;
    std::vector<short> momentum;

    // Whether `command` was last enabled (false when never switched).
    bool IsEnabled(int32_t command) const {
        for (auto at = switches.rbegin(); at != switches.rend(); ++at) {
            if (*at == command) return true;
            if (*at == -command) return false;
        }
        return false;
    }

  private:
    static ContainerBase* Trace(void* object, int32_t id, const ContainerBase* data) {
        static_cast<LeaderRecorder*>(static_cast<Component*>(object))
            ->trace.push_back(fixtures::MessageLog::TraceEntry(id, data).substr(2));
        return nullptr;
    }
    template <int32_t Sign>
    static ContainerBase* Switched(void* object, const ContainerBase* data) {
        BusMessage item;
        if (ExtractPayload(data, item))
            static_cast<LeaderRecorder*>(static_cast<Component*>(object))
                ->switches.push_back(Sign * item.Id());
        return nullptr;
    }
    static ContainerBase* Enabled(void* object, int32_t, const ContainerBase* data) {
        return Switched<1>(object, data);
    }
    static ContainerBase* Disabled(void* object, int32_t, const ContainerBase* data) {
        return Switched<-1>(object, data);
    }
    short OnConfirm(const std::string& caption) {
        captions.push_back(caption);
        return confirm;
    }
    short OnEliteDialog(const std::string& leaderName) {
        eliteAsked.push_back(leaderName);
        return 1;
    }
    void OnWounded(const WoundedLeaderInfo& info) {
        if (leader && info.leader == leader->GetUnitNumber()) leader->Wound(info.amount);
    }
    void OnEliminate(const short& number) {
        if (leader && number == leader->GetUnitNumber()) leader->LeaveBattle();
    }
    void OnResolved(const ResolveOWStruct& resolution) { resolved.push_back(resolution); }
    void OnMomentum(const short& value) { momentum.push_back(value); }
};

// The leader's ratings in a test.
struct Ratings {
    int16_t initiative = 3;
    int16_t commandRange = 4;
    int16_t rating = 2;
    int16_t elite = 0;
};

// A leader on the battlefield's map at the head of `group`, attached to the bus; taken off at the end.
class PlacedLeader {
  public:
    PlacedLeader(Bus& bus, VXLogicalLandscape& map, const fixtures::UnitSketch& sketch, Group* group,
                 const Ratings& ratings = {})
        : map(map), group(group) {
        LeaderUnitData record = fixtures::MakeRecord<LeaderUnitData>(sketch, &map);
        record.groupId = group ? group->GetId() : int16_t{-1};
        record.initiative = ratings.initiative;
        record.commandRange = ratings.commandRange;
        record.rating = ratings.rating;
        record.elite = ratings.elite;
        leader = std::make_unique<Leader>(record, sketch.name);
        leader->AttachToBus(&bus);
        if (leader->GetHex() != -1) map.AddUnitToHex(leader.get(), leader->GetHex());
        if (group) {
            leader->SetGroup(group);
            group->SetLeader(leader.get());
        }
    }
    PlacedLeader(const PlacedLeader&) = delete;
    PlacedLeader& operator=(const PlacedLeader&) = delete;
    ~PlacedLeader() {
        if (leader->IsOnMap()) map.RemoveUnitFromHex(leader.get(), leader->GetHex());
        if (group) group->SetLeader(nullptr);
        leader->DetachFromBus();
    }

    Leader& operator*() { return *leader; }
    Leader* operator->() { return leader.get(); }
    Leader* get() { return leader.get(); }

  private:
    VXLogicalLandscape& map;
    Group* group;
    std::unique_ptr<Leader> leader;
};

// The rout tests' battlefield with the leader recorder and a group (id 1) for the leader; the module
// switches back to 0 after each test.
class LeaderField : public rout::Battlefield {
  protected:
    void SetUp() override {
        rout::Battlefield::SetUp();
        recorder.AttachToBus(&bus);
    }
    void TearDown() override {
        recorder.DetachFromBus();
        Leader::SetDebugMissileWound(0);
        Leader::SetDebugMissileKill(0);
        Leader::SetShowLeaderAlmostDone(0);
        Leader::SetConfirmGroupCommands(0);
        rout::Battlefield::TearDown();
    }

    // A sketch of side 0 named "Unit<number>", for a group member (group 1).
    static fixtures::UnitSketch Member(int16_t number, int16_t at, DIRECTION facing = DIRECTION_EAST) {
        fixtures::UnitSketch sketch = Sketch(number, 0, at, facing);
        sketch.groupId = 1;
        return sketch;
    }

    Group group{1, "Hastati"};
    LeaderRecorder recorder;
};

}  // namespace leaders
