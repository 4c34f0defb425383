// VXApp: the game's application object. Its constructor is the game's start-up (command bindings,
// installation values, the loading of the image-set descriptions, the battle's buses and the sound service
// thread, the preferences); its destructor the shut-down. It decides where each kind of data file is found
// and shows the game's message boxes through the drawn message dialog.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/shell/CampaignGame.h"
#include "game/shell/FlowWaits.h"
#include "game/shell/LoadingDlg.h"
#include "game/shell/SavedGame.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/types.h"
#include "platform/display/gdi.h"

struct EndOfGameResults;

class BattleDialogs;
class CommentaryDlg;
class PaletteAnimator;
class WindowsPalette;
namespace rules {
class UnitTypeRegistry;
}
class VXSoundManager;
class VXLogicalLayer;
class VXPhysicalLayer;

// Start-up cannot go on: the text says why, for the player.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class VXApp : public WinApp {
  public:
    static constexpr const char* kSourceName = "VXAPP";
    // The installation key below HKEY_LOCAL_MACHINE.
    static constexpr const char* kInstallationKey = "SOFTWARE\\Kestrow\\VXLR";
    // The image-set index the rest of the game and the data tools name.
    static constexpr const char* kIndexFileName = "tesselfile.map";
    static constexpr const char* kHeaderFileName = "tesselfile.hed";
    static constexpr int kSoundServicePeriodMs = 200;
    // The string of the version text that saved games carry as their version word.
    static constexpr uint32_t kVersionString = 78;
    // The palette cycle: 4 frames of the entries 41 to 45.
    // The loading dialog shows its second logo once this unit type's prototype is made.
    static constexpr int32_t kSecondLogoAfter = 77;
    static constexpr const char* kWaitCursor = "sundial.ani";
    static constexpr const char* kWaitCursorFewColours = "sundial8.ani";
    static constexpr int kCycleFrames = 4;
    static constexpr int kCycleFirstIndex = 41;
    static constexpr int kCycleLastIndex = 45;
    static const PALETTEENTRY kPaletteCycle[kCycleLastIndex - kCycleFirstIndex + 1][kCycleFrames];

    // The maker of the game's network component, which lives above the shell; the program installs it
    // before the start-up, which makes the component and attaches it to the application bus.
    using NetComponentMaker = std::function<std::unique_ptr<Component>()>;
    static void SetNetComponentMaker(NetComponentMaker maker);

    // The start-up; throws StartupError when a data file it cannot do without is missing or damaged.
    VXApp();
    ~VXApp() override;

    // Binds the 32 menu command numbers to their message names; an id already bound stays as it is.
    static void BindCommandNames();
    // The hash of a version text that saved games carry: the length, XOR each whole little-endian 32-bit
    // word, XOR the last 1 to 3 bytes as the low bytes of one more.
    static uint32_t VersionHash(const std::string& text);

    // The folder of a kind of data file (0 to 9; any other kind gives the primary folder).
    const char* DataPath(int16_t kind) override;
    // The drawn message dialog with the caption and the text, OK only; the flags are ignored.
    int MessageBox(const std::string& caption, const std::string& text, unsigned flags) override;
    // Fills an image-set container from a record of the descriptions file: the 13-byte name of its file
    // (found in the primary or else the secondary folder), then the groups and images.
    using Application::LoadTesselFromRecord;
    void LoadTesselFromRecord(TesselBase& master, const uint8_t*& cursor, const uint8_t* end) override;
    void ReadTesselRecord(TesselBase& master, const uint8_t*& cursor, const uint8_t* end) {
        LoadTesselFromRecord(master, cursor, end);
    }
    // Opens a data file by the same two-folder rule and has the container read it.
    void OpenDataFile(const std::string& fileName, TesselBase* container) override;
    // Subscribes the shell's handlers, broadcasts the preferences and runs the loop.
    int16_t Run() override;

    int32_t InstallType() const { return installType; }
    const std::string& SecondaryFolder() const { return secondaryFolder; }
    uint32_t CdTrackOffset() const { return cdTrackOffset; }
    VXPreferences& Preferences() { return preferences; }
    int16_t HeaderImageCount() const { return headerImageCount; }
    void SetScenarioIndex(int32_t index) { scenarioIndex = index; }
    int32_t ScenarioIndex() const { return scenarioIndex; }
    // The title of the scenario table's battle; empty for a scenario outside the table (index 9).
    std::string ScenarioTitle();
    const std::string& SaveDescription() const { return saveDescription; }
    int32_t GameType() const { return gameType; }
    VXLogicalLayer* LogicalLayer() const { return logicalLayer.get(); }
    PaletteAnimator* Animator() const { return paletteAnimator.get(); }
    // The battle's commentary window, made with the battle's windows (it holds the dialogs' art) and gone
    // with the battle.
    CommentaryDlg& Commentary();
    // The battle's commentary window, null while none is made.
    CommentaryDlg* CurrentCommentary() const { return commentary.get(); }
    BattleDialogs* Dialogs() const { return battleDialogs.get(); }
    VXSoundManager* Sound() const { return soundManager.get(); }
    // Whether the sound service thread runs, and how many service steps it has made.
    bool SoundServiceRunning() const { return soundThread.joinable(); }
    uint32_t SoundServiceSteps() const { return soundSteps.load(); }
    // Raises the thread's stop flag, wakes it and waits until it has ended; it is never killed.
    void StopSoundService();

    // The version word of this program's saved games: the hash of string 78.
    uint32_t SaveVersion();
    // Writes the saved game `saveFile` with `saveDescription`: the header to a file beside it, the owners'
    // blocks through "SaveGame", then the whole file is checked and put in place of the old one. A failure
    // at any step is shown as a failure and leaves any old save as it was; false then.
    bool WriteSaveGame();
    // "GameSaveMenu": writes the current saved game again, or asks for one when there is none.
    void SaveGame();
    // "GameSaveAsMenu": the save dialog, then SaveAs with its answer; Cancel does nothing.
    void SaveGameAs();
    // The file `fileName` of the saved-games folder with the description becomes the current saved game and
    // is written; the main window's caption follows.
    void SaveAs(const std::string& fileName, const std::string& description);
    // "AutoSaveGame": the automatic save of the game type with the text, when Auto Save is on or in a
    // network game; the player's own save name is kept.
    void AutoSaveGame(const std::string& text);
    const std::string& SaveFile() const { return saveFile; }

    // Subscribes the shell's handlers on the application bus (Run does it before its loop).
    void SubscribeHandlers();
    // "GameClose", first stage: asks the player first; on OK (while a game runs) closes the connections,
    // leaves the game and has the command come back to the second stage outside this delivery. Cancel
    // keeps the battle and every connection.
    void ConfirmCloseBattle();
    // "GameClose", second stage: the first stage back, the battle closed, the main menu.
    void FinishCloseBattle();
    // "GameEnded", first stage: closes the connections; unless no game runs, leaves the game (a campaign
    // goes on), keeps the result and has the command come back to the second stage.
    void EndBattle(short result);
    // "EndOfGame": who won the battle and who fought it, so that a campaign's battle counts as won when the
    // player's (Orlathian) army won it, whichever side the battle listed that army on.
    void NoteBattleEnd(const EndOfGameResults& results);
    // "GameEnded", second stage: the first stage back, the battle closed, then the campaign's next step or
    // the main menu.
    void FinishEndBattle();
    // The teardown of both, and of a battle refused while it was set up: every answer the battle awaited
    // no longer awaited, menu commands disabled, child windows closed, caption and description reset, the
    // palette cycle and ambient sounds stopped, every component's battle dropped ("CloseGame"), the
    // commentary gone.
    void CloseBattle();
    int16_t BattleResult() const { return battleResult; }

    // "ShowMainDlg": the main menu; Exit quits the program, a choice starts its game.
    void ShowMainDialog();
    // "GameStart": the scenario dialog, then the chosen battle as its entry of the scenario table (9 for a
    // file outside it); Cancel returns to the menu.
    void ChooseScenario();
    // "OpenGame": the load dialog, then OpenSavedGame with its answer; Cancel returns to the main menu.
    void OpenGame();
    // Opens the saved game `fileName` of the saved-games folder: a file that cannot be read returns to the
    // main menu; one of another version or damaged is refused with its message first. A network game goes
    // to the network component; any other is loaded again from its scenario and then from the save.
    void OpenSavedGame(const std::string& fileName, const std::string& description);
    // Asks the rules to load the scenario (scenarioIndex, scenarioFile) and waits for "ScenarioLoaded" (once,
    // however often it is asked, until the answer comes or the battle is torn down).
    void LoadScenario();
    // "ScenarioLoaded": the turn control, then the saved game's blocks or the new battle's leaders, units and
    // rout levels, the windows, and the battle's start; stops when the game was left meanwhile or the
    // program is closing. A saved game of which any owner refused its block is refused whole.
    void ScenarioLoaded(const TeamInfoStruct& team);
    // "OpenDisplayWindows": a new battle's first map window through the presentation ("MapOpen"), a saved
    // game's windows made again from the lists in its header (a damaged list opens the first window as a
    // new battle does) and its commentary; then the commentary window.
    void OpenDisplayWindows(short loadingSaved);
    // "PreloadArt": the art of the battle's unit types is read before the battle while a wait dialog shows,
    // the music stopped; nothing when every file is on the hard disk (install type 2).
    void PreloadArt(const List<short>& unitTypes);
    // BEGIN_GAME: the palette cycle, the scenario's ambient sound and the battle's menu commands.
    void StartBattlePresentation();
    void SetGameType(int32_t type) { gameType = type; }
    // "StartCampaign" and the main menu's campaign: the campaign (made first when none runs) goes on from
    // the battle's result; its next battle is loaded, or, when it is over, the main menu comes back.
    void StartCampaign(short result);
    // "StartCampaign": the result of the campaign's battle just ended.
    void OnStartCampaign(short result) { StartCampaign(result); }
    // The running campaign, null outside one.
    CampaignGame* Campaign() const { return campaign.get(); }
    void SetScenarioFile(const std::string& file) { scenarioFile = file; }

    // "HelpAbout": the about box.
    void ShowAbout();
    // "ExitGame": only raises the flag that stops a battle still being set up.
    void RequestExit() { exitRequested = 1; }
    // "ShowFinishLeader" and "ShowGroupMoveConfirm": the option and the leaders' switch.
    void SetShowFinishLeader(short value);
    void SetShowGroupMoveConfirm(short value);
    // Posts every option on the application bus and sets the three cheat switches.
    void BroadcastPreferences();
    // "GamePreferences": the preferences dialog on a copy of the options, then ApplyPreferences. A client
    // of a network game whose battle has no turn control here (the host's runs it) is not offered
    // "Automatic Win" and "Automatic Loss", so that no machine ends its battle alone.
    void EditPreferences();
    // After the dialog: Cancel changes nothing. OK takes the edited options, broadcasts them, sets the
    // cheats and the leader order, ends the battle when "Automatic Win" or "Automatic Loss" was checked
    // (those two are not kept) and stores the options.
    void ApplyPreferences(bool confirmed, const VXPreferences& edited);
    int16_t ExitRequested() const { return exitRequested; }

  private:
    // "IsServer": whether this machine is a client of the network game that starts.
    void NoteNetworkRole(short server) { networkClient = server == 0; }
    // "HelpHelp" and "HelpAboutThisBattle" have no effect.
    void OnHelpNothing() {}
    // The options' broadcasts in three parts, posted in one order at the start and another after the
    // dialog, and the cheat switches.
    void PostSwitches();
    void PostLevels();
    void PostDialogSwitches();
    void SetCheatSwitches();
    // Sends "SaveGame" or "LoadGame" with the saved game's path to every owner of a block and answers the
    // query's answer; `failed` tells whether any owner said that its block failed ("SaveBlockFailed"), which
    // the one answer the bus hands back cannot show.
    std::optional<short> AskBlockOwners(const Message<std::string, short>& message, const std::string& path,
                                        bool& failed);
    // "SaveBlockFailed" while the owners are asked.
    void NoteBlockFailed() { blockFailed = true; }
    // "SaveBlockFailed" when another component asked the owners (the network component resuming a game):
    // the game ends with the damaged-save message, once.
    void EndDamagedGame();
    // A saved game of which an owner refused its block: the damaged-save message, once; the battle being
    // set up torn down with the campaign made for it; the main menu. No window opens, the commentary keeps
    // what it had.
    void RefuseSavedGame();
    // A menu command as the main window sends it: through the frame when there is one, else straight onto
    // the bus as the message the command number is bound to; either way after the current delivery.
    void PostCommand(MessageId command);
    void ReadInstallationValues();
    void LoadTesselHeader();
    void FillPaletteCycle();
    // The animated wait cursor of the screen's depth from the primary folder; the system's stays when the
    // file cannot be read.
    void LoadWaitCursor();
    void StartSoundService();
    void SoundServiceThread();
    // Opens `fileName` in the kind-1 folder, else in the secondary one (which then makes the install type
    // 1 and stores it); answers the path tried last, and the open file or HFILE_ERROR.
    HFILE OpenInEitherFolder(const std::string& fileName, std::string& path);

    // A loading dialog still there when the application goes (start-up failed, or no main menu came) is
    // deleted with it.
    LoadingDlg::Leftover loadingDialog;
    HCURSOR sundialCursor = nullptr;
    std::unique_ptr<VXLogicalLayer> logicalLayer;
    // The battle's dialogs, on the logical layer's bus, and the commentary window, on this bus.
    std::unique_ptr<BattleDialogs> battleDialogs;
    std::unique_ptr<CommentaryDlg> commentary;
    std::unique_ptr<VXPhysicalLayer> physicalLayer0;
    std::unique_ptr<VXPhysicalLayer> physicalLayer1;
    // The game's sound manager, with the install type (music from the disc for type 2) and the disc's track
    // offset.
    std::unique_ptr<VXSoundManager> soundManager;
    // The network component, when the program gave its maker.
    std::unique_ptr<Component> netComponent;
    // On the application bus while a campaign lasts.
    std::unique_ptr<CampaignGame> campaign;
    std::unique_ptr<rules::UnitTypeRegistry> unitTypes;
    std::unique_ptr<WindowsPalette> palette;
    std::unique_ptr<PaletteAnimator> paletteAnimator;
    int32_t installType = 2;
    std::string secondaryFolder;
    uint32_t cdTrackOffset = 0;
    VXPreferences preferences;
    int32_t scenarioIndex = 9;
    int32_t gameType = 3;
    int16_t loadingSavedGame = 0;
    int16_t battleResult = 0;
    // The last battle's end as "EndOfGame" told it: whether the Orlathian army fought and whether it won.
    bool orlathiansFought = false;
    bool orlathiansWon = false;
    std::string scenarioFile;
    std::string saveFile;
    std::string saveDescription;
    // The map windows and the commentary of the saved game being opened, as its header holds them.
    std::string savedMapWindows;
    std::string savedCommentary;
    bool blockFailed = false;
    bool askingOwners = false;
    // What the battle being set up waits for; every wait ends with the battle's teardown.
    FlowWaits flowWaits{*this};
    int16_t exitRequested = 0;
    // Set when the last network game started here as a client ("IsServer" 0).
    bool networkClient = false;
    std::thread soundThread;
    std::mutex soundStopMutex;
    std::condition_variable soundStopSignal;
    bool soundStop = false;
    // Whether the figures' shared flags, debris and missiles were loaded at start-up.
    bool sharedBitmaps = false;
    std::atomic<uint32_t> soundSteps{0};
    int16_t headerImageCount = 0;
    std::vector<std::unique_ptr<Tessel<Bitmap>>> headerImages;
    // The first data file start-up could not find or read; empty while all were found.
    std::string startProblem;
    std::string pathText;  // DataPath's answer
};
