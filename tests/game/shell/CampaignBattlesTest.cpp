// A campaign with its battles fought: each battle it asks for is loaded from the battle files the build makes
// and fought to its end by the computer on both sides, with the campaign on the battle's application as the
// game holds it, and the battle's end goes back to the campaign. The second battle is saved with the
// campaign at its first turn's automatic save and opened again in a fresh game, whose new campaign reads its
// block from the saved game and goes on from that battle's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/shell/CampaignGame.h"
#include "game/shell/SavedGame.h"
#include "platform/core/testing.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/shell/CampaignDraws.h"
#include "tests/game/shell/SaveVersion.h"

// The campaign's names, seen by this file's tests alone.
namespace campaignbattlestest {

using namespace campaign;

namespace {

using campaigntest::kStay;
using savetest::kVersion;

constexpr unsigned kSeed = 11, kSeedAfterSave = 12;
// The rout levels chosen before each battle: the side meant to win holds out far longer than the other, so
// that the computer's play decides how the battle goes, not who wins it.
constexpr int16_t kStubborn = 2000, kBrittle = 10;

// The campaign's screens: each map moves the player's army to the next province of `moves` and answers
// `mapAnswer`; each result page is recorded by its victory flag.
struct Screens {
    std::vector<PROVINCE> moves;
    size_t nextMove = 0;
    int16_t mapAnswer = 1;
    int maps = 0;
    std::vector<int16_t> pages;

    CampaignScreens Make() {
        return {[this](CampaignGame& game, PROVINCE) {
                    ++maps;
                    if (nextMove < moves.size()) game.SetPosition(0, moves[nextMove++]);
                    return mapAnswer;
                },
                [this](int16_t victory, int16_t, const std::string&) { pages.push_back(victory); }};
    }
};

// One battle of the scenario table, its rout levels chosen for the player's (the home side's) win or loss,
// with the campaign on its application for as long as it runs.
class CampaignBattle {
  public:
    CampaignBattle(int32_t index, CampaignGame& campaign, bool playerWins)
        : battle(std::filesystem::path(VX_GAME_DATA), rules::kScenarioTable[static_cast<size_t>(index)].file,
                 static_cast<SCENARIO>(index), false),
          campaign(campaign) {
        battle.battle.shell.routChoice.homeRoutLevel = playerWins ? kStubborn : kBrittle;
        battle.battle.shell.routChoice.visitorRoutLevel = playerWins ? kBrittle : kStubborn;
        campaign.AttachToBus(&battle.battle.fixture.app);
    }
    ~CampaignBattle() { campaign.DetachFromBus(); }
    CampaignBattle(const CampaignBattle&) = delete;
    CampaignBattle& operator=(const CampaignBattle&) = delete;

    // The battle's end as the campaign takes it: 1 when the player's side won; none when it never ended.
    std::optional<short> Fight(unsigned seed) {
        if (!battle.Start(seed) || !battle.Run()) return std::nullopt;
        return battle.trace.result;
    }

    aitest::WholeBattle battle;

  private:
    CampaignGame& campaign;
};

// Writes the whole game at the first automatic save, as the game writes its campaign's: the shell's header,
// then every owner's block, the campaign's among them.
class FirstTurnSaver : public Component {
  public:
    FirstTurnSaver(std::string path, int32_t index)
        : Component("first turn saver"), path(std::move(path)), index(index) {}
    void RegisterHandlers() override { Subscribe<&FirstTurnSaver::OnAutoSave>(msg::AutoSaveGame); }

    void OnAutoSave(const std::string& text) {
        if (saved) return;
        saved = true;
        const savegame::Header header{"Autosaved Campaign Game: " + text, index,
                                      rules::kScenarioTable[static_cast<size_t>(index)].file, 1};
        std::ofstream(path, std::ios::binary | std::ios::trunc) << savegame::HeaderBytes(header, kVersion);
        written = Query(msg::SaveGame, path).value_or(0) == 1 && savegame::IsWholeSavedGame(path, kVersion);
    }

    const std::string path;
    const int32_t index;
    bool saved = false;
    bool written = false;
};

class CampaignBattles : public ::testing::TestWithParam<bool> {};

TEST_P(CampaignBattles, AWonBattleLeadsToTheNextWhichGoesOnFromItsSaveToTheCampaignsEnd) {
    const bool secondWon = GetParam();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vx-campaign-" + std::to_string(::getpid()) + ".vx"))
            .string();
    // Enemy army 3 has come to Graecia, where army 1 stands and where the player's army goes.
    Screens screens;
    screens.moves = {kGraecia};
    CampaignGame first(screens.Make());
    first.SetPosition(3, kGraecia);
    int32_t battle = -1;
    {
        platform::DiceScript dice{kStay, kStay, kStay};
        battle = first.NextBattle(1);
    }
    ASSERT_EQ(battle, ArmyBattle(1));

    std::optional<short> won;
    {
        CampaignBattle fought(battle, first, true);
        won = fought.Fight(kSeed);
        EXPECT_EQ(fought.battle.OpenWaits(), std::vector<std::string>());
    }
    ASSERT_EQ(won, std::optional<short>(1)) << "the player's side won the first battle";
    // The won battle leads to the next without a round between them: no map, no draw.
    {
        platform::DiceScript dice{};
        battle = first.NextBattle(1);
    }
    ASSERT_EQ(battle, ArmyBattle(3));
    EXPECT_EQ(screens.maps, 1);

    {
        CampaignBattle fought(battle, first, secondWon);
        FirstTurnSaver saver(path, battle);
        saver.AttachToBus(&fought.battle.battle.fixture.app);
        EXPECT_TRUE(fought.Fight(kSeed).has_value());
        saver.DetachFromBus();
        ASSERT_TRUE(saver.written) << "the second battle was saved at its first turn";
    }

    // A fresh game opens the save: its new campaign reads the block the first campaign wrote.
    CampaignGame second(screens.Make());
    std::optional<short> result;
    {
        CampaignBattle opened(battle, second, secondWon);
        ASSERT_TRUE(opened.battle.Resume(path, kSeedAfterSave));
        EXPECT_EQ(second.Turn(), first.Turn());
        EXPECT_EQ(second.Log(), first.Log());
        for (int16_t piece = 0; piece < kPieceCount; ++piece)
            EXPECT_EQ(second.Position(piece), first.Position(piece)) << piece;
        ASSERT_TRUE(opened.battle.Run()) << opened.battle.trace.Tail();
        result = opened.battle.trace.result;
    }
    std::filesystem::remove(path);
    ASSERT_EQ(result, std::optional<short>(secondWon ? 1 : 0));

    screens.mapAnswer = 0;  // the next round's map is left with Cancel
    {
        platform::DiceScript dice{kStay, kStay, kStay};
        EXPECT_EQ(second.NextBattle(*result), -1) << "the campaign is over";
    }
    if (secondWon) {
        EXPECT_EQ(second.Position(3), kDestroyed);
        EXPECT_EQ(screens.maps, 2);
        EXPECT_TRUE(screens.pages.empty());
        std::string log;
        for (const std::string& fragment : second.Log()) log += fragment;
        EXPECT_NE(
            log.find("Orlath moves his forces into Graecia\nOrlath defeats Drevanian forces in Graecia\n"),
            std::string::npos)
            << log;
    } else {
        EXPECT_EQ(second.Position(3), kGraecia);
        EXPECT_EQ(screens.maps, 1) << "a lost battle ends the campaign without a map";
        EXPECT_EQ(screens.pages, std::vector<int16_t>{0});
    }
}

INSTANTIATE_TEST_SUITE_P(SecondBattle, CampaignBattles, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Won" : "Lost");
                         });

}  // namespace

}  // namespace campaignbattlestest
