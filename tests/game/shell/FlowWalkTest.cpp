// The game program walked from its main menu as a player walks it: after every flow, however it ended, the
// application holds what it held at the first main menu and no dialog but the main menu is open, on this
// machine and, after a network game, on the other; a battle after a refused one is set up once.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/game/shell/FlowWalk.h"

namespace {

using flowwalk::Flow;
using flowwalk::Moment;
using flowwalk::NetMoment;
using flowwalk::Refusal;
using flowwalk::SaveRefusal;
using flowwalk::Step;

std::string Seen(const flowwalk::Walk& walk) {
    std::string text;
    for (const std::string& dialog : walk.dialogs) text += " [" + dialog + "]";
    return text;
}

// The law after each step: nothing left behind, the main menu the only dialog; a battle set up once, a
// refused one never begun and named by its own message, never by a failure box.
void ExpectTheLaws(const flowwalk::Walk& walk, size_t steps) {
    ASSERT_EQ(walk.problem, "") << Seen(walk);
    EXPECT_EQ(walk.exitCode, 0);
    ASSERT_EQ(walk.steps.size(), steps) << Seen(walk);
    for (size_t i = 0; i < walk.steps.size(); ++i) {
        const flowwalk::StepSeen& seen = walk.steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + seen.step.Text());
        std::string left;
        for (const std::string& line : seen.left) left += "\n  " + line;
        EXPECT_TRUE(seen.left.empty()) << "left behind:" << left;
        EXPECT_EQ(seen.dialogsOpen, 1) << "the main menu alone";
        for (const std::string& message : seen.messages)
            EXPECT_EQ(message.find("Failure in"), std::string::npos);
        switch (seen.step.flow) {
            case Flow::kBattle:
                EXPECT_EQ(seen.leaderControls, 1);
                EXPECT_EQ(seen.battlesBegun, 1);
                break;
            case Flow::kRefusedScenario:
            case Flow::kRefusedSave:
                EXPECT_EQ(seen.battlesBegun, 0);
                EXPECT_EQ(seen.messages.size(), 1u);
                break;
            case Flow::kSavedGame:
                EXPECT_EQ(seen.leaderControls, 0);
                EXPECT_EQ(seen.battlesBegun, 1);
                break;
            case Flow::kCampaign:
                EXPECT_GE(seen.battlesBegun, 1);
                break;
            case Flow::kNetworkGame:
            case Flow::kNetworkRefused:
                EXPECT_EQ(flowwalk::NetworkBroken(seen), "");
                break;
            case Flow::kLeave:
                break;
        }
    }
}

TEST(FlowWalk, ABattleAfterEachWayALoadIsRefusedIsSetUpOnceAndNothingIsLeftBehind) {
    const flowwalk::Installation installation("vxflows-refused");
    std::vector<Step> plan;
    const auto battle = [&plan](Moment moment) {
        Step step;
        step.moment = moment;
        plan.push_back(step);
    };
    battle(Moment::kBegin);
    for (const Refusal refusal : {Refusal::kDamagedFile, Refusal::kMissingMap, Refusal::kMissingScript}) {
        Step step;
        step.flow = Flow::kRefusedScenario;
        step.refusal = refusal;
        plan.push_back(step);
        battle(Moment::kBegin);
    }
    for (const SaveRefusal refusal : {SaveRefusal::kScenarioGone, SaveRefusal::kDamagedBlock}) {
        Step step;
        step.flow = Flow::kRefusedSave;
        step.saveRefusal = refusal;
        plan.push_back(step);
        battle(Moment::kBegin);
    }
    const flowwalk::Walk walk = flowwalk::RunWalk(
        installation, static_cast<int>(plan.size()), [&plan](int i) { return plan[static_cast<size_t>(i)]; },
        false, 1);
    ExpectTheLaws(walk, plan.size());
}

// Network games on loopback with a second machine, ended early: the host leaving the lobby, the other
// player quitting at the leader assignment, the client closing the battle as it begins; and the network
// battle refused by a client without its map, on either machine: the client leaving as the host's lobby
// ends, however far the host has come when it hears. Then a single battle, set up once. The soak walks every
// other way.
TEST(FlowWalk, NetworkGamesEndedEarlyLeaveNothingBehindOnEitherMachine) {
    const flowwalk::Installation installation("vxflows-network");
    std::vector<Step> plan;
    const auto network = [&plan](Flow flow, bool hosting, bool otherEnds, NetMoment moment) {
        Step step;
        step.flow = flow;
        step.hosting = hosting;
        step.otherEnds = otherEnds;
        step.netMoment = moment;
        plan.push_back(step);
    };
    network(Flow::kNetworkGame, true, false, NetMoment::kLobby);
    network(Flow::kNetworkGame, false, true, NetMoment::kLeaders);
    network(Flow::kNetworkGame, false, false, NetMoment::kBattle);
    network(Flow::kNetworkRefused, false, false, NetMoment::kLobby);
    network(Flow::kNetworkRefused, true, false, NetMoment::kLobby);
    plan.emplace_back();
    flowwalk::Network partner;
    partner.partnerProgram = VX_FLOW_PARTNER;
    const flowwalk::Walk walk = flowwalk::RunWalk(
        installation, static_cast<int>(plan.size()), [&plan](int i) { return plan[static_cast<size_t>(i)]; },
        false, 1, partner);
    ExpectTheLaws(walk, plan.size());
}

// A short seeded walk; scripts/soak flows walks long ones.
TEST(FlowWalk, ASeededWalkOverTheMainMenusFlowsLeavesNothingBehind) {
    const flowwalk::Installation installation("vxflows-walk");
    std::mt19937 random(7);
    constexpr int kSteps = 10;
    flowwalk::Network partner;
    partner.partnerProgram = VX_FLOW_PARTNER;
    const flowwalk::Walk walk = flowwalk::RunWalk(
        installation, kSteps, [&random](int) { return flowwalk::RandomStep(random); }, true, 7, partner);
    ExpectTheLaws(walk, kSteps);
    for (const flowwalk::StepSeen& seen : walk.steps)
        std::printf("%-50s heap %zu\n", seen.step.Text().c_str(), seen.heap);
}

}  // namespace
