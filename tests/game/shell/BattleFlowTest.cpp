// Closing and ending a battle: the question before anything is closed, the second stage outside the first
// stage's delivery, the teardown's order, and the way back to the main menu or on into the campaign.
#include <gtest/gtest.h>

#include "framework/bus/MessageRegistry.h"
#include "game/shell/SavedGame.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/shell/DialogApp.h"

namespace {

class BattleFlowTest : public shelltest::DialogApp {
  protected:
    BattleFlowTest() {
        app->SubscribeHandlers();
        ids = {CLOSE_CONNECTION, DISABLE_MENU_ITEM, UNCHECK_MENU_ITEM};
        ids.push_back(ENABLE_MENU_ITEM);
        for (const char* name :
             {"BlockLeaderMenu", "Command", "StopPaletteAnimation", "AllAmbientStop", "CloseGame",
              "ShowMainDlg", "StartCampaign", "LoadScenario", "StartPaletteAnimation", "OceanStart",
              "RiverStart", "MinorRiverStart", "AmbientStart"})
            ids.push_back(RegisterMessageName(name));
        recorder.emplace("rec", &trace, ids);
        recorder->AttachToBus(&*app);
        sender.AttachToBus(&*app);
    }
    ~BattleFlowTest() override {
        recorder->AttachToBus(nullptr);
        sender.AttachToBus(nullptr);
    }
    // The trace as message names and values.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const std::string& line : trace) {
            const size_t space = line.find(' ');
            const size_t slash = line.find('/');
            const size_t equals = line.find('=');
            const auto id = static_cast<MessageId>(std::stoi(line.substr(space + 1, slash - space - 1)));
            std::string name = MessageNameOf(id);
            if (name.empty()) name = std::to_string(id);
            names.push_back(name + "=" + line.substr(equals + 1));
        }
        return names;
    }
    void PostNamed(const char* name, short value) {
        sender.Post(RegisterMessageName(name), Container<short>(value));
    }

    std::vector<int32_t> ids;
    fixtures::Trace trace;
    std::optional<fixtures::Recorder> recorder;
    fixtures::Sender sender;
};

// The teardown's queries after the first stage's CLOSE_CONNECTION.
std::vector<std::string> Teardown() {
    std::vector<std::string> names{"62=BusMessage", "62=BusMessage", "BlockLeaderMenu=0"};
    for (int command : {209, 220, 221, 235, 219, 246, 213, 214, 225, 255}) {
        names.push_back("62=BusMessage");
        if (command == 219 || command == 246) names.push_back("64=BusMessage");
    }
    for (const char* name :
         {"Command=BusMessage", "StopPaletteAnimation=0", "AllAmbientStop=0", "CloseGame=0"})
        names.push_back(name);
    return names;
}

TEST_F(BattleFlowTest, CancelOfTheCloseQuestionKeepsTheBattleAndEveryConnection) {
    app->SetGameType(0);
    driver.Click(IDCANCEL);
    sender.PostEmpty(RegisterMessageName("GameClose"));
    EXPECT_TRUE(Names().empty()) << "nothing is closed before the player confirms";
    EXPECT_EQ(app->GameType(), 0);
}

TEST_F(BattleFlowTest, ConfirmedCloseTearsDownOnceAndShowsTheMainMenu) {
    app->SetGameType(0);
    driver.Click(IDOK);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    sender.PostEmpty(RegisterMessageName("GameClose"));
    std::vector<std::string> expected{"15=0"};
    for (const std::string& name : Teardown()) expected.push_back(name);
    expected.push_back("ShowMainDlg=0");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(app->GameType(), 3);
    trace.clear();
    driver.Click(IDOK);
    sender.PostEmpty(RegisterMessageName("GameClose"));
    EXPECT_TRUE(Names().empty()) << "the first stage is back; with no game, OK closes nothing";
}

TEST_F(BattleFlowTest, AnEndedBattleReturnsToTheMainMenuAndASecondEndIsIgnored) {
    app->SetGameType(0);
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    PostNamed("GameEnded", 1);
    std::vector<std::string> expected{"15=0"};
    for (const std::string& name : Teardown()) expected.push_back(name);
    expected.push_back("ShowMainDlg=0");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(app->BattleResult(), 1);
    trace.clear();
    PostNamed("GameEnded", 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"15=0"});
    EXPECT_EQ(app->BattleResult(), 1);
}

TEST_F(BattleFlowTest, ASavedGameOfAnotherVersionOrDamagedIsRefusedWithItsMessageAndAMissingOneQuietly) {
    const uint32_t version = app->SaveVersion();
    data.Write(data.primary(), "other.vx", savegame::HeaderBytes({"Other", 9, "a.scn", 0}, version + 1));
    data.Write(data.primary(), "damaged.vx", savegame::HeaderBytes({"Damaged", 12, "a.scn", 0}, version));
    for (const char* file : {"other.vx", "damaged.vx"}) {
        driver.Click(IDOK);
        driver.Click(IDCANCEL);  // Exit of the main menu that comes back
        app->OpenSavedGame(file, "x");
    }
    driver.Click(IDCANCEL);
    app->OpenSavedGame("missing.vx", "x");
    EXPECT_EQ(Names(), (std::vector<std::string>{"ShowMainDlg=0", "ShowMainDlg=0", "ShowMainDlg=0"}))
        << "no scenario is loaded";
}

TEST_F(BattleFlowTest, ASavedGameIsLoadedAgainFromItsScenarioAndAMissingScenarioEndsTheBattle) {
    data.Write(data.primary(), "game.vx",
               savegame::HeaderBytes({"Mine", 9, "lost.scn", 0}, app->SaveVersion()));
    driver.Click(IDOK);      // the rules' message about the missing scenario
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    app->OpenSavedGame("game.vx", "Mine");
    const std::vector<std::string> names = Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "LoadScenario=ScenarioInfoStruct");
    EXPECT_EQ(names[1], "15=0") << "the battle that could not be loaded ends";
    EXPECT_EQ(names.back(), "ShowMainDlg=0");
    EXPECT_EQ(app->GameType(), 3);
}

TEST_F(BattleFlowTest, TheBattleStartsWithThePaletteCycleItsScenariosAmbientSoundAndItsCommands) {
    for (const auto& [index, ambient] : std::vector<std::pair<int, std::string>>{{0, "OceanStart"},
                                                                                 {8, "RiverStart"},
                                                                                 {6, "MinorRiverStart"},
                                                                                 {9, "AmbientStart"},
                                                                                 {4, "AmbientStart"}}) {
        trace.clear();
        app->SetScenarioIndex(index);
        sender.Post(BEGIN_GAME, Container<short>(0));
        // The two commands are enabled at once; the posts arrive after the handler.
        EXPECT_EQ(Names(), (std::vector<std::string>{"61=BusMessage", "61=BusMessage",
                                                     "StartPaletteAnimation=0", ambient + "=0"}))
            << "scenario " << index;
    }
}

}  // namespace
