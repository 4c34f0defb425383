// The game application's saves: written beside the old one, checked and put in its place, a failure shown
// and the old save kept; automatic saves that keep the player's save name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/bus/Component.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/VXApp.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/BoxAnswers.h"
#include "tests/game/shell/DialogApp.h"
#include "tests/game/shell/SavedGameLaws.h"

namespace {

using shelltest::FileBytes;

// An owner of battle state beside the battle's own: appends its block at the end of the file it is given and
// enters the offset in directory word 3 (or a word pointing past the end), or answers 0 as a failed write.
class BlockOwner : public Component {
  public:
    BlockOwner() : Component("Block owner") {}
    void RegisterHandlers() override { Subscribe<&BlockOwner::OnSaveGame>(msg::SaveGame); }
    short OnSaveGame(const std::string& path) {
        paths.push_back(path);
        if (!answer) {
            // As every owner does, it says so beside its answer.
            static_cast<void>(DirectQuery(msg::SaveBlockFailed));
            return 0;
        }
        realFileDuringSave = FileBytes(realFile);
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(0, std::ios::end);
        const auto offset = pointPastTheEnd ? 0x7FFFFFFFu : static_cast<uint32_t>(out.tellp());
        out << block;
        out.seekp(12);
        for (int b = 0; b < 4; ++b) out.put(static_cast<char>(offset >> (8 * b)));
        return 1;
    }

    bool answer = true;
    bool pointPastTheEnd = false;
    std::string block = "BLOCK";
    std::string realFile;
    std::string realFileDuringSave;
    std::vector<std::string> paths;
};

class VXAppSaveTest : public shelltest::DialogApp {
  protected:
    VXAppSaveTest() { owner.AttachToBus(&*app); }
    ~VXAppSaveTest() override { owner.AttachToBus(nullptr); }
    std::string SavePath(const std::string& name) const { return data.primary() + "/" + name; }

    BlockOwner owner;
};

TEST_F(VXAppSaveTest, ASaveIsWrittenBesideTheOldOneAndReplacesItWhenWhole) {
    app->SetScenarioFile("cannae.scn");
    app->SetGameType(0);
    owner.realFile = SavePath("first.vx");
    data.Write(data.primary(), "first.vx", "the old save");
    app->SaveAs("first.vx", "First battle");
    ASSERT_EQ(owner.paths.size(), 1u);
    EXPECT_EQ(owner.paths[0], savegame::TemporaryFileFor(SavePath("first.vx")));
    EXPECT_EQ(owner.realFileDuringSave, "the old save")
        << "the old save stays whole while the new is written";
    const std::string header = savegame::HeaderBytes({"First battle", 9, "cannae.scn", 0}, 0x00322E32);
    const std::string saved = FileBytes(SavePath("first.vx"));
    EXPECT_EQ(saved.substr(savegame::kVersionOffset, header.size() - savegame::kVersionOffset),
              header.substr(savegame::kVersionOffset));
    const auto word = [&](size_t at) {
        return static_cast<uint8_t>(saved[at]) | static_cast<uint8_t>(saved[at + 1]) << 8;
    };
    EXPECT_EQ(saved.substr(word(12), 5), "BLOCK");
    EXPECT_GE(word(8), static_cast<int>(header.size())) << "the battle's own block is there too";
    EXPECT_FALSE(std::filesystem::exists(owner.paths[0]));
    EXPECT_EQ(app->SaveFile(), SavePath("first.vx"));
}

TEST_F(VXAppSaveTest, AFailedOrUnsoundSaveIsShownAsAFailureAndKeepsTheOldSave) {
    app->SetScenarioFile("cannae.scn");
    app->SetGameType(0);
    // A component answers 1 after the owner that failed, as the network component does outside a network
    // game: the failure is heard all the same.
    fixtures::Trace heard;
    fixtures::Recorder later("network", &heard, {msg::SaveGame.Id()}, short{1});
    later.AttachToBus(&*app);
    // The file's name is UTF-8 on disk; the message names it in the dialogs' page.
    const std::string file = "kept caf\u00e9.vx";
    for (const char* why : {"an owner could not write", "a word points past the end"}) {
        data.Write(data.primary(), file, "the old save");
        owner.answer = std::string(why) != "an owner could not write";
        owner.pointPastTheEnd = owner.answer;
        std::vector<std::string> boxes;
        shelltest::AnswerBox(driver, boxes);
        app->SaveAs(file, "Kept");
        EXPECT_EQ(FileBytes(SavePath(file)), "the old save") << why;
        EXPECT_FALSE(std::filesystem::exists(savegame::TemporaryFileFor(SavePath(file)))) << why;
        ASSERT_EQ(boxes.size(), 1u) << why;
        EXPECT_EQ(boxes[0], "The game could not be saved as " + SavePath("kept caf\xE9.vx") + ".");
    }
    later.DetachFromBus();
}

TEST_F(VXAppSaveTest, ALongDescriptionSavesUnderANameWithinTheLimitAndIsListed) {
    app->SetScenarioFile("zama.scn");
    app->SetGameType(0);
    std::string description;
    for (int k = 0; description.size() < 300; ++k) description += "Turn " + std::to_string(k) + "; ";
    const std::string name = savegame::FileNameFromDescription(description, true);
    EXPECT_LE(name.size(), savegame::kLongestFileName);
    app->SaveAs(name, description);
    const std::vector<savegame::Listed> listed = savegame::ListSavedGames(data.primary(), app->SaveVersion());
    ASSERT_EQ(listed.size(), 1u) << "a failed save would have shown its message, which no step answers";
    EXPECT_EQ(listed[0].fileName, name);
    EXPECT_EQ(listed[0].description, description);
}

// A description with a letter of the Latin page is kept whole in the save; its file's name is UTF-8.
TEST_F(VXAppSaveTest, ADescriptionWithALatinLetterSavesUnderAUtf8NameAndIsKeptWhole) {
    app->SetScenarioFile("zama.scn");
    app->SetGameType(0);
    const std::string description = "Zama caf\xE9";
    const std::string name = savegame::FileNameFromDescription(description, true);
    app->SaveAs(name, description);
    const std::vector<savegame::Listed> listed = savegame::ListSavedGames(data.primary(), app->SaveVersion());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].fileName, "Zama_caf\xC3\xA9.vx");
    EXPECT_EQ(listed[0].description, description);
}

TEST_F(VXAppSaveTest, AnAutomaticSaveKeepsThePlayersSaveNameNamesATableBattleAndNetworkGamesAlwaysSave) {
    app->SetScenarioFile("zama.scn");
    app->SetGameType(0);
    app->SaveAs("mine.vx", "Mine");
    app->Preferences()[VXPreferences::AutoSave] = 0;
    app->AutoSaveGame("Turn #1; Marcus");
    EXPECT_FALSE(std::filesystem::exists(SavePath("Autosave.vx"))) << "Auto Save is off";
    app->SetGameType(2);
    app->AutoSaveGame("Turn #2; Marcus");
    savegame::Header header;
    ASSERT_EQ(savegame::ReadHeader(SavePath("Autontwk.vx"), 0x00322E32, header), savegame::ReadResult::kRead);
    EXPECT_EQ(header.description, "Autosaved Network Game: Turn #2; Marcus");
    EXPECT_EQ(header.gameType, 2);
    app->Preferences()[VXPreferences::AutoSave] = 1;
    app->SetGameType(1);
    app->SetScenarioIndex(1);
    app->AutoSaveGame("Turn #3; Marcus");
    ASSERT_EQ(savegame::ReadHeader(SavePath("Autocamp.vx"), 0x00322E32, header), savegame::ReadResult::kRead);
    EXPECT_EQ(header.description, "Autosaved Campaign Game: Pharsalus; Turn #3; Marcus")
        << "a battle of the scenario table is named by its title";
    EXPECT_EQ(app->SaveFile(), SavePath("mine.vx"));
    EXPECT_EQ(app->SaveDescription(), "Mine");
}

}  // namespace
