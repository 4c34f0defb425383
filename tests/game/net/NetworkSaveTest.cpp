// The game application's saves of a network battle: the battle chosen in the lobby is the one the saves
// name, so that every machine's automatic save is a whole saved game that lists and opens again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/net/VXNetComponent.h"
#include "game/shell/SavedGame.h"
#include "tests/game/shell/BoxAnswers.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// A machine whose lobby is left at once by the start of the game, with the scenario it was given.
class SavingMachine : public VXNetComponent {
  protected:
    int16_t RunLobby(VXConnectNetDlg&) override { return 1; }
};

class NetworkSaveTest : public shelltest::DialogApp {
  protected:
    NetworkSaveTest() { machine.AttachToBus(&*app); }
    ~NetworkSaveTest() override { machine.DetachFromBus(); }

    SavingMachine machine;
};

TEST_F(NetworkSaveTest, TheAutomaticSaveOfANetworkBattleIsWholeAndNamesTheLobbysBattle) {
    machine.SetScenario(7, "BIBRAC.SCN");
    machine.SetServer(1);
    std::vector<std::string> boxes;
    // The battle's files are not in the data folder: the lobby tells so, and its load is refused and told.
    shelltest::AnswerBox(driver, boxes);
    shelltest::AnswerBox(driver, boxes);
    delete machine.OnServerReady("Scipio");
    ASSERT_EQ(boxes.size(), 2u);
    app->SetGameType(2);
    // A failed save would show its message, which no step answers.
    app->AutoSaveGame("Turn #1; Davin Orro");
    const std::string saved = data.primary() + "/Autontwk.vx";
    savegame::Header header;
    ASSERT_EQ(savegame::ReadHeader(saved, app->SaveVersion(), header), savegame::ReadResult::kRead);
    EXPECT_EQ(header.scenarioIndex, 7);
    EXPECT_EQ(header.scenarioFile, "BIBRAC.SCN");
    EXPECT_EQ(header.gameType, 2);
    const std::vector<savegame::Listed> listed = savegame::ListSavedGames(data.primary(), app->SaveVersion());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].fileName, "Autontwk.vx");
}

}  // namespace
