// The game program plays battles of the data's scenarios, its player's side led by a computer opponent of
// its own against the game's, with its figures and landscapes animating as a player finds them, saving
// automatically at the first of the player's leaders of every turn. Every save opened in a fresh game (the
// last in a fresh process) holds the battle as it was when saved, rules and presentation alike; a battle
// opened from any of its saves and played on to the next turn's save holds the rules of the battle that went
// on (its figures fall and flee as the generator of what is shown has it, which the saved game does not
// carry), however much its figures drew.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/shell/SavedBattleSoak.h"

namespace {

constexpr int kSavedTurns = 2;
constexpr unsigned kSeed = 5;

std::string Difference(const savedigest::Lines& saved, const savedigest::Lines& opened, bool rules) {
    return savedigest::Difference(savedigest::Part(saved, rules), savedigest::Part(opened, rules));
}

// One battle played with its saves, each save but the last opened in a fresh game and played on to the next
// save's turn, and the last opened in a fresh process; made once for all the laws of the battle.
struct Soaked {
    savesoak::Run played;
    std::vector<savesoak::Run> opened;
    std::optional<savedigest::Lines> fresh;
    std::string freshSeen;
};

const Soaked& Soak(int scenario) {
    static std::map<int, Soaked> soaked;
    if (const auto found = soaked.find(scenario); found != soaked.end()) return found->second;
    Soaked& battle = soaked[scenario];
    const savesoak::Installation installation("vxsavesoak-test-" + std::to_string(scenario));
    savesoak::Order order;
    order.scenario = scenario;
    order.seed = kSeed;
    order.saveTurns = kSavedTurns;
    battle.played = savesoak::RunProgram(installation, order);
    const std::vector<savesoak::Save>& saves = battle.played.saves;
    for (size_t i = 0; i < saves.size(); ++i) {
        savesoak::Order open;
        open.seed = kSeed;
        open.open = saves[i].file;
        open.openTurn = saves[i].turn;
        open.seatPlan = saves[i].seatPlan;
        if (i + 1 == saves.size()) {
            battle.fresh = savesoak::OpenInFreshProcess(installation, open, battle.freshSeen);
            break;
        }
        open.playOnTo = saves[i + 1].turn;
        battle.opened.push_back(savesoak::RunProgram(installation, open));
    }
    return battle;
}

class SavedBattleSoak : public ::testing::TestWithParam<int> {};

TEST_P(SavedBattleSoak, TheGameSavesAtTheFirstOfThePlayersLeadersOfEveryTurn) {
    const Soaked& battle = Soak(GetParam());
    EXPECT_EQ(battle.played.exitCode, 0) << battle.played.Seen();
    ASSERT_EQ(battle.played.saves.size(), static_cast<size_t>(kSavedTurns)) << battle.played.Seen();
    for (size_t i = 0; i < battle.played.saves.size(); ++i) {
        EXPECT_EQ(battle.played.saves[i].turn, static_cast<int>(i) + 1);
        EXPECT_FALSE(battle.played.saves[i].file.empty()) << "the automatic save was kept";
    }
    EXPECT_TRUE(battle.played.messages.empty()) << battle.played.Seen();
}

TEST_P(SavedBattleSoak, EachSaveOpensInAFreshGameWithTheRulesAsSaved) {
    const Soaked& battle = Soak(GetParam());
    ASSERT_EQ(battle.opened.size() + 1, battle.played.saves.size());
    for (size_t i = 0; i < battle.opened.size(); ++i) {
        const savesoak::Save& save = battle.played.saves[i];
        const savesoak::Run& opened = battle.opened[i];
        SCOPED_TRACE("the save of turn " + std::to_string(save.turn));
        EXPECT_EQ(opened.exitCode, 0) << opened.Seen();
        ASSERT_TRUE(opened.opened.has_value()) << "the battle did not go on from its save:" << opened.Seen();
        EXPECT_EQ(opened.openedTurn, save.turn);
        EXPECT_EQ(Difference(save.digest, *opened.opened, true), "");
        EXPECT_TRUE(opened.messages.empty()) << opened.Seen();
    }
    ASSERT_TRUE(battle.fresh.has_value()) << battle.freshSeen;
    EXPECT_EQ(Difference(battle.played.saves.back().digest, *battle.fresh, true), "") << "in a fresh process";
}

TEST_P(SavedBattleSoak, EachSaveOpensInAFreshGameWithThePresentationAsSaved) {
    const Soaked& battle = Soak(GetParam());
    for (size_t i = 0; i < battle.opened.size() && i < battle.played.saves.size(); ++i) {
        SCOPED_TRACE("the save of turn " + std::to_string(battle.played.saves[i].turn));
        ASSERT_TRUE(battle.opened[i].opened.has_value()) << battle.opened[i].Seen();
        EXPECT_EQ(Difference(battle.played.saves[i].digest, *battle.opened[i].opened, false), "");
    }
    ASSERT_TRUE(battle.fresh.has_value()) << battle.freshSeen;
    EXPECT_EQ(Difference(battle.played.saves.back().digest, *battle.fresh, false), "")
        << "in a fresh process";
}

TEST_P(SavedBattleSoak, ABattleOpenedFromAnyOfItsSavesPlaysOnAsTheBattleThatWentOn) {
    const Soaked& battle = Soak(GetParam());
    const std::vector<savesoak::Save>& saves = battle.played.saves;
    ASSERT_GE(saves.size(), 2u);
    for (size_t i = 0; i + 1 < saves.size() && i < battle.opened.size(); ++i) {
        SCOPED_TRACE("from the save of turn " + std::to_string(saves[i].turn));
        ASSERT_TRUE(battle.opened[i].reached.has_value()) << battle.opened[i].Seen();
        EXPECT_EQ(Difference(saves[i + 1].digest, *battle.opened[i].reached, true), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Battles, SavedBattleSoak, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Row" + std::to_string(info.param);
                         });

}  // namespace
