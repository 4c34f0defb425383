// The way into a battle (a saved game opened, the scenario loaded, the battle set up, its windows and
// presentation started) and the two ways out: the player closes it, or it ends; each finished in a second
// stage outside the bus delivery that started it, then the common teardown.
#include <cctype>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/SuperString.h"
#include "framework/display/PaletteAnimator.h"
#include "framework/net/InformationDialogs.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/figures/FigurePrototypes.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSoundManager.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/shell/CampaignDlg.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/InfoDialogs.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/ScenarioDlg.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"

namespace {

constexpr MessageId kCloseCommand = 211;
constexpr MessageId kEndCommand = 256;
constexpr MessageId kMapOpenCommand = 254;
constexpr MessageId kCloseChildren = 108;
constexpr uint32_t kCloseText = 106;
constexpr uint32_t kAbortCampaignText = 107;
constexpr uint32_t kGameTitleString = 1;
constexpr uint32_t kDamagedSave = 187;
constexpr const char* kOtherVersionText =
    "The saved game you have selected was saved by another version of the game.";
// Disabled after "BlockLeaderMenu" when a battle closes; the two missile and backward commands are also
// unchecked.
constexpr MessageId kBattleCommands[] = {209, 220, 221, 235, 219, 246, 213, 214, 225, 255};

// The one message of a saved game that cannot be opened because something in it is damaged.
void TellDamagedSave(VXApp& app) {
    app.MessageBox(app.LoadString(kGameTitleString), app.LoadString(kDamagedSave), MB_OK);
}

}  // namespace

void VXApp::PostCommand(MessageId command) {
    if (MainWindow() != nullptr && MainWindowHandle != nullptr) {
        PostMessage(MainWindowHandle, WM_COMMAND, static_cast<WPARAM>(command), 0);
    } else {
        PostEmpty(static_cast<int32_t>(command));
    }
}

void VXApp::ConfirmCloseBattle() {
    InformationDlg question(LoadString(kCloseText), 1);
    if (gameType == 1) question.AddLine(LoadString(kAbortCampaignText));
    if (question.Run("MessageBox", TemplateDialog::MODAL) != 1 || gameType == 3) return;
    Query(msg::CloseConnection);
    gameType = 3;
    Unsubscribe<&VXApp::ConfirmCloseBattle>(msg::GameClose);
    Subscribe<&VXApp::FinishCloseBattle>(msg::GameClose);
    PostCommand(kCloseCommand);
}

void VXApp::FinishCloseBattle() {
    Unsubscribe<&VXApp::FinishCloseBattle>(msg::GameClose);
    Subscribe<&VXApp::ConfirmCloseBattle>(msg::GameClose);
    CloseBattle();
    campaign.reset();
    Post(msg::ShowMainDlg);
}

void VXApp::EndBattle(short result) {
    Query(msg::CloseConnection);
    if (gameType == 3) return;
    if (gameType != 1) gameType = 3;
    // "GameEnded" says whether the first side won; the campaign asks whether the player's army did.
    battleResult = gameType == 1 && orlathiansFought ? static_cast<short>(orlathiansWon ? 1 : 0) : result;
    orlathiansFought = false;
    Unsubscribe<&VXApp::EndBattle>(msg::GameEnded);
    Subscribe<&VXApp::FinishEndBattle>(msg::GameEnded);
    PostCommand(kEndCommand);
}

void VXApp::NoteBattleEnd(const EndOfGameResults& results) {
    orlathiansFought = results.firstSide == NATION_ORLATHIAN || results.secondSide == NATION_ORLATHIAN;
    orlathiansWon = results.winner == NATION_ORLATHIAN;
}

void VXApp::FinishEndBattle() {
    Unsubscribe<&VXApp::FinishEndBattle>(msg::GameEnded);
    Subscribe<&VXApp::EndBattle>(msg::GameEnded);
    CloseBattle();
    if (gameType == 1) {
        Post(msg::StartCampaign, battleResult);
    } else {
        Post(msg::ShowMainDlg);
    }
}

void VXApp::CloseBattle() {
    BeginWait();
    // However the battle ends (a scenario that never loaded among them), nothing it awaited stays awaited
    // to set up the next battle a second time.
    flowWaits.EndAll();
    Query(msg::DisableMenuItem, BusMessage(kCloseCommand));
    Query(msg::DisableMenuItem, BusMessage(kMapOpenCommand));
    Query(msg::BlockLeaderMenu);
    for (MessageId command : kBattleCommands) {
        Query(msg::DisableMenuItem, BusMessage(command));
        if (command == 219 || command == 246) Query(msg::UncheckMenuItem, BusMessage(command));
    }
    Query(msg::Command, BusMessage(kCloseChildren));
    if (MainWindow() != nullptr && MainWindowHandle != nullptr)
        SetWindowText(MainWindowHandle, LoadString(kGameTitleString).c_str());
    saveDescription.clear();
    Query(msg::StopPaletteAnimation);
    Query(msg::AllAmbientStop);
    Query(msg::CloseGame);
    // The commentary belongs to the battle: the next one makes its own, and the main menu holds none.
    commentary.reset();
    // So does the battlefield's drawing (the map's blocks and cover, its trees, walls and rivers): the
    // landscapes are made afresh, empty, and the art they share stays loaded for the next battle.
    for (const std::unique_ptr<VXPhysicalLayer>* layer : {&physicalLayer0, &physicalLayer1})
        if (*layer && (*layer)->GetLandscape(0) != nullptr) (*layer)->CreateLandscapes();
    EndWait();
}

void VXApp::ShowMainDialog() {
    saveFile.clear();
    soundManager->SetMusicMode(VXSoundManager::kOpeningMusic);
    if (preferences[VXPreferences::Music] != 0) soundManager->ResumeMusic();
    StartGameDlg dialog;
    dialog.AttachToBus(this);
    if (dialog.Run(StartGameDlg::kTemplate) != 1) {
        Quit();
        return;
    }
    DirectQuery(msg::InitDirectSound);
    switch (dialog.Command()) {
        case StartGameDlg::kMultiplayer:
            gameType = 2;
            Post(msg::StartNetworkGame, short{1});
            break;
        case StartGameDlg::kCampaign:
            // Without the campaign's map in the data the menu comes back.
            if (figures::IndexedArtwork(std::string(DataPath(1)) + "\\" + kIndexFileName)
                    .count("Campaign Game") == 0) {
                Post(msg::ShowMainDlg);
                break;
            }
            gameType = 1;
            StartCampaign(1);
            break;
        case StartGameDlg::kBattle:
            gameType = 0;
            ChooseScenario();
            break;
        default:
            Post(msg::OpenGame);
            break;
    }
}

void VXApp::ChooseScenario() {
    ScenarioDlg dialog(DataPath(9));
    if (dialog.Run(ScenarioDlg::kTemplate) != 1) {
        Post(msg::ShowMainDlg);
        return;
    }
    // A battle of the game's table runs as its entry of the table, any other file as one outside it.
    scenarioFile = dialog.ScenarioFile();
    scenarioIndex = ScenarioDlg::TableIndexOf(scenarioFile);
    loadingSavedGame = 0;
    LoadScenario();
}

void VXApp::OpenGame() {
    LoadSaveDlg dialog(0, DataPath(8), SaveVersion());
    if (dialog.Run(LoadSaveDlg::kTemplate) != 1) {
        Post(msg::ShowMainDlg);
        return;
    }
    OpenSavedGame(dialog.FileName(), dialog.Description());
}

void VXApp::OpenSavedGame(const std::string& fileName, const std::string& description) {
    saveFile = std::string(DataPath(8)) + "/" + fileName;
    saveDescription = description;
    savegame::Header header;
    switch (savegame::ReadHeader(saveFile, SaveVersion(), header)) {
        case savegame::ReadResult::kRead:
            break;
        case savegame::ReadResult::kOtherVersion:
            MessageBox(LoadString(kGameTitleString), kOtherVersionText, MB_OK);
            Post(msg::ShowMainDlg);
            return;
        case savegame::ReadResult::kDamaged:
            TellDamagedSave(*this);
            Post(msg::ShowMainDlg);
            return;
        case savegame::ReadResult::kUnreadable:
            Post(msg::ShowMainDlg);
            return;
    }
    scenarioIndex = header.scenarioIndex;
    scenarioFile = header.scenarioFile;
    gameType = header.gameType;
    // The windows and the commentary are the header's until the blocks are read and the windows open.
    savedMapWindows = header.mapWindows;
    savedCommentary = header.commentary;
    if (gameType == 2) {
        Post(msg::LoadNetworkGame, saveFile);
        return;
    }
    // A campaign's save makes a new campaign, which reads its block on "LoadGame".
    campaign.reset();
    if (gameType == 1) {
        campaign = std::make_unique<CampaignGame>(campaign::DialogScreens());
        campaign->AttachToBus(this);
    }
    loadingSavedGame = 1;
    LoadScenario();
}

void VXApp::StartCampaign(short result) {
    if (!campaign) {
        campaign = std::make_unique<CampaignGame>(campaign::DialogScreens());
        campaign->AttachToBus(this);
        scenarioIndex = -1;
    }
    const int32_t next = campaign->NextBattle(result);
    if (next < 0 || next >= static_cast<int32_t>(rules::kScenarioTable.size())) {
        campaign.reset();
        gameType = 3;
        Post(msg::ShowMainDlg);
        return;
    }
    scenarioIndex = next;
    scenarioFile = rules::kScenarioTable[static_cast<size_t>(next)].file;
    loadingSavedGame = 0;
    LoadScenario();
}

std::string VXApp::ScenarioTitle() {
    if (scenarioIndex < 0 || scenarioIndex >= 9) return {};
    return LoadString(rules::kScenarioTable[static_cast<size_t>(scenarioIndex)].titleString);
}

void VXApp::LoadScenario() {
    BeginWait();
    orlathiansFought = false;
    const ScenarioInfoStruct request("", static_cast<SCENARIO>(scenarioIndex), ScenarioTitle(), scenarioFile,
                                     static_cast<int16_t>(gameType == 1 ? 1 : 0));
    flowWaits.Await<&VXApp::ScenarioLoaded>(msg::ScenarioLoaded);
    Post(msg::LoadScenario, request);
}

void VXApp::ScenarioLoaded(const TeamInfoStruct& team) {
    EndWait();
    if (!flowWaits.Take<&VXApp::ScenarioLoaded>(msg::ScenarioLoaded) || gameType == 3) return;
    Query(msg::CreateGameControl, static_cast<SCENARIO>(scenarioIndex));
    if (loadingSavedGame != 0) {
        bool refused = false;
        static_cast<void>(AskBlockOwners(msg::LoadGame, saveFile, refused));
        if (refused && gameType != 3) {
            RefuseSavedGame();
            return;
        }
        if (gameType != 3) Query(msg::InitializeUnits, team);
    } else {
        exitRequested = 0;
        Query(msg::LeaderControl);
        if (gameType != 3) {
            Query(msg::InitializeUnits, team);
            QueryEmpty(msg::RoutLevels.Id());
        }
        if (exitRequested != 0) return;
    }
    // The battle ended or was closed while it was set up: its close has been or will be made, so nothing of
    // it opens or starts after that.
    if (gameType == 3) return;
    OpenDisplayWindows(loadingSavedGame);
    if (loadingSavedGame != 0) {
        std::string lower = saveFile;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* automatic : {"autosave.vx", "autocamp.vx", "autontwk.vx"})
            if (lower.find(automatic) != std::string::npos) saveFile.clear();
    }
    Post(msg::BeginGame, loadingSavedGame);
}

std::optional<short> VXApp::AskBlockOwners(const Message<std::string, short>& message,
                                           const std::string& path, bool& failed) {
    blockFailed = false;
    askingOwners = true;
    Subscribe<&VXApp::NoteBlockFailed>(msg::SaveBlockFailed);
    const std::optional<short> answer = Query(message, path);
    Unsubscribe<&VXApp::NoteBlockFailed>(msg::SaveBlockFailed);
    askingOwners = false;
    failed = blockFailed;
    return answer;
}

void VXApp::EndDamagedGame() {
    if (askingOwners || gameType == 3) return;
    TellDamagedSave(*this);
    EndBattle(0);
}

void VXApp::RefuseSavedGame() {
    TellDamagedSave(*this);
    gameType = 3;
    CloseBattle();
    campaign.reset();
    savedMapWindows.clear();
    savedCommentary.clear();
    Post(msg::ShowMainDlg);
}

void VXApp::ShowAbout() {
    About about;
    about.Run(About::kTemplate);
}

CommentaryDlg& VXApp::Commentary() {
    if (!commentary) {
        commentary = std::make_unique<CommentaryDlg>();
        commentary->AttachToBus(this);
    }
    return *commentary;
}

void VXApp::OpenDisplayWindows(short loadingSaved) {
    // A saved game's windows are made again from its window lists; a damaged list opens the first window
    // as a new battle does, so that the battle is seen.
    bool reopened = false;
    if (loadingSaved != 0 && physicalLayer0 && physicalLayer1) {
        SuperString windows(static_cast<int32_t>(savedMapWindows.size()));
        windows.Append(savedMapWindows.data(), static_cast<int32_t>(savedMapWindows.size()));
        reopened = physicalLayer0->ReadMapWindows(windows) && physicalLayer1->ReadMapWindows(windows);
    }
    if (!reopened) Query(msg::MapOpen);
    if (loadingSaved != 0) {
        Commentary().RestoreText(savedCommentary);
        savedCommentary.clear();
    }
    if (!Commentary().IsActive()) Commentary().Toggle();
    if (MainWindow() != nullptr && MainWindowHandle != nullptr) SetFocus(MainWindowHandle);
}

void VXApp::StartBattlePresentation() {
    Post(msg::StartPaletteAnimation);
    switch (scenarioIndex) {
        case 0:
        case 3:
            Post(msg::OceanStart);
            break;
        case 1:
        case 8:
            Post(msg::RiverStart);
            break;
        case 6:
        case 7:
            Post(msg::MinorRiverStart);
            break;
        default:
            Post(msg::AmbientStart);
            break;
    }
    DirectQuery(msg::EnableMenuItem, BusMessage(kMapOpenCommand));
    DirectQuery(msg::EnableMenuItem, BusMessage(kCloseCommand));
}
