// The laws of the whole saved game's fuzz target held in the ordinary run: the small battle's automatic
// saves, made by playing it, and the target's seeds reopen equal after saving back; the seeds damaged by hand
// (a block's offset outside the file, the file cut short, a campaign block cut short, a sprite naming an
// image set the installation lacks) are refused with one message and change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/shell/CampaignGame.h"
#include "tests/game/shell/SavedGameLaws.h"

namespace {

using shelltest::CheckSavedGame;
using shelltest::FileBytes;
using shelltest::SmallBattleApp;
using shelltest::Verdict;

constexpr int kFuzzSavedTurns = 4;

std::filesystem::path SeedsFolder() {
    return std::filesystem::path(VX_FIXTURES_DIR).parent_path() / "fuzz" / "saved_game" / "seeds";
}

std::map<std::string, std::string> Seeds() {
    std::map<std::string, std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(SeedsFolder()))
        seeds[entry.path().filename().string()] = FileBytes(entry.path().string());
    return seeds;
}

uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b)
        word |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + b])) << (8 * b);
    return word;
}

std::string WithWord(std::string bytes, size_t at, uint32_t word) {
    for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b)
        bytes[at + b] = static_cast<char>(word >> (8 * b));
    return bytes;
}

class SavedGameFuzzSeeds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform = new platform::TestPlatform;
        game = new SmallBattleApp(*platform);
    }
    static void TearDownTestSuite() {
        delete game;
        delete platform;
        game = nullptr;
        platform = nullptr;
    }

    static platform::TestPlatform* platform;
    static SmallBattleApp* game;
};

platform::TestPlatform* SavedGameFuzzSeeds::platform = nullptr;
SmallBattleApp* SavedGameFuzzSeeds::game = nullptr;

// The small battle played from its start, the player's leaders finishing at once and the computer leading
// the other side, with automatic saves: the save of each of its first turns is kept. With
// VX_SAVED_GAME_SEEDS naming a folder, the saves are written there as the fuzz target's seeds.
TEST_F(SavedGameFuzzSeeds, TheSmallBattlesAutomaticSavesReopenEqualAfterSavingBack) {
    VXApp& app = *game->app;
    app.Preferences()[VXPreferences::AutoSave] = 1;
    app.SetScenarioFile(SmallBattleApp::kScenario);
    app.SetScenarioIndex(9);
    app.SetGameType(0);
    app.LoadScenario();
    const std::string autosave = game->SavePath("Autosave.vx");
    std::vector<std::string> saves;
    const int16_t finish = RegisterMessageName("LeaderFinishLeader");
    for (int tick = 0; tick < 20000 && saves.size() < kFuzzSavedTurns; ++tick) {
        app.RunAllTasks();
        if (std::filesystem::exists(autosave)) {
            const std::string bytes = FileBytes(autosave);
            if (saves.empty() || saves.back() != bytes) saves.push_back(bytes);
        }
        for (Leader* leader : app.LogicalLayer()->Leaders()) {
            if (leader->IsActive() == 0 || leader->IsComputerControlled() != 0 || leader->IsFinished() != 0)
                continue;
            game->sender.PostEmpty(finish);
            app.RunAllTasks();
            break;
        }
        platform->RunFor(600);
    }
    app.Preferences()[VXPreferences::AutoSave] = 0;
    game->CloseBattle();
    ASSERT_EQ(saves.size(), static_cast<size_t>(kFuzzSavedTurns));

    const char* seedsFolder = std::getenv("VX_SAVED_GAME_SEEDS");
    for (size_t k = 0; k < saves.size(); ++k) {
        const Verdict verdict = CheckSavedGame(*game, saves[k]);
        EXPECT_EQ(verdict.broken, "") << "the save of turn " << k + 1;
        EXPECT_TRUE(verdict.accepted) << "the save of turn " << k + 1;
        if (seedsFolder != nullptr)
            std::ofstream(std::string(seedsFolder) + "/small_battle_turn_" + std::to_string(k + 1) + ".vx",
                          std::ios::binary)
                << saves[k];
    }
}

TEST_F(SavedGameFuzzSeeds, EverySeedReopensEqualAfterSavingBack) {
    const std::map<std::string, std::string> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    for (const auto& [name, bytes] : seeds) {
        const Verdict verdict = CheckSavedGame(*game, bytes);
        EXPECT_EQ(verdict.broken, "") << name;
        EXPECT_TRUE(verdict.accepted) << name;
    }
}

TEST_F(SavedGameFuzzSeeds, ASeedDamagedByHandIsRefusedWithOneMessageAndChangesNothing) {
    const std::map<std::string, std::string> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    const std::string seed = seeds.rbegin()->second;
    const uint32_t outside = static_cast<uint32_t>(seed.size()) + 1000;
    std::vector<std::pair<std::string, std::string>> damaged{
        {"the landscapes' block outside the file", WithWord(seed, 0, outside)},
        {"the physical layers' directory outside the file", WithWord(seed, 4, outside)},
        {"the battle's block outside the file", WithWord(seed, 8, outside)},
        {"the file cut in half", seed.substr(0, seed.size() / 2)},
        {"the file cut by one byte", seed.substr(0, seed.size() - 1)},
        {"the header cut short", seed.substr(0, 30)},
        {"an empty file", ""},
    };
    for (int layer : {0, 1}) {
        const uint32_t directory = Word(seed, 4);
        if (directory != 0)
            damaged.push_back({"physical layer " + std::to_string(layer) + "'s block outside the file",
                               WithWord(seed, directory + 4 * layer, outside)});
        const uint32_t landscapes = Word(seed, 0);
        if (landscapes != 0)
            damaged.push_back({"landscape section " + std::to_string(layer) + " outside the file",
                               WithWord(seed, landscapes + 4 * layer, outside)});
    }
    // The campaign's save of the same battle, its block (the last) cut short.
    savegame::Header header;
    const std::string path = game->SavePath("campaign.vx");
    std::ofstream(path, std::ios::binary) << seed;
    uint32_t end = 0;
    ASSERT_EQ(savegame::ReadHeader(path, game->app->SaveVersion(), header, &end),
              savegame::ReadResult::kRead);
    header.gameType = 1;
    const std::string newHeader = savegame::HeaderBytes(header, game->app->SaveVersion());
    ASSERT_EQ(newHeader.size(), end) << "the header keeps its length with another game type";
    std::string campaign = seed.substr(0, savegame::kVersionOffset) +
                           newHeader.substr(savegame::kVersionOffset) + seed.substr(end);
    const CampaignGame fresh;
    const std::string block = fresh.SaveBlockBytes();
    campaign = WithWord(campaign, 12, static_cast<uint32_t>(campaign.size())) + block;
    const Verdict whole = CheckSavedGame(*game, campaign);
    EXPECT_EQ(whole.broken, "") << "the campaign's save";
    EXPECT_TRUE(whole.accepted) << "the campaign's save";
    damaged.push_back(
        {"the campaign's block cut short", campaign.substr(0, campaign.size() - block.size() / 2)});
    damaged.push_back({"the campaign's block outside the file", WithWord(campaign, 12, outside)});

    // A landscape's sprite naming an image set that the installation's index does not hold.
    std::string unknownSet = seed;
    const size_t setName = unknownSet.find("Warrior (Half size)");
    ASSERT_NE(setName, std::string::npos) << "the last seed has a sprite of a fallen warrior";
    damaged.push_back({"a sprite's image set unknown", unknownSet.replace(setName, 7, "Warrier")});

    // Last, as the rest of the run would take over what it leaves behind: a save naming a scenario that is
    // not there.
    std::string elsewhere = seed;
    elsewhere.replace(elsewhere.find(SmallBattleApp::kScenario), 1, "X");
    damaged.push_back({"the scenario missing", elsewhere});

    for (const auto& [what, bytes] : damaged) {
        const Verdict verdict = CheckSavedGame(*game, bytes);
        EXPECT_EQ(verdict.broken, "") << what;
        EXPECT_FALSE(verdict.accepted) << what;
    }
}

}  // namespace
