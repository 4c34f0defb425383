// The save-and-reopen soak's harness: the game program itself (WinMain, its application with both physical
// layers, the figures and the landscapes of the build's data) played headless on the driven clock by a
// scripted player who answers every dialog as a person would. A battle of the scenario table is fought by
// the computer on both sides; at the first leader of every turn the game's automatic save is written and
// copied aside with the digest the battle had at that moment. A saved game is opened from the main menu's
// Load Game in a fresh application, whose digest is taken as the battle begins again; either may play on
// to the battle's end, the dice seeded alike at each saved turn.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/presentation/VXSoundManager.h"
#include "game/rules/ComputerOpponent.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "game/shell/VXPreferences.h"
#include "game/shell/WinMain.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/win32/modules.h"
#include "platform/core/win32/timers.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/shell/DialogCaption.h"
#include "tests/game/shell/SavedBattleDigest.h"
#include "tests/platform/display/DialogDriver.h"

namespace savesoak {

// The dice after the save of `turn` of a battle played with `seed`, in the battle that goes on and in the
// battle opened from that save alike: the saved game does not carry the dice.
inline unsigned SeedAt(unsigned seed, int turn) {
    return seed * 1000u + static_cast<unsigned>(turn);
}

// Seeds the rules' dice and the generator of what is only shown, so that the figures too vary with the seed.
inline void SeedBoth(unsigned seed) {
    crt::srand(seed);
    platform::ShownDice::Seed(seed);
}

// The installation one run of the program uses: the build's data linked into a folder of its own (whose
// saves folder is the data folder itself), the platform's run-time folder beside it, no disc in the drive
// (its folder is empty, so no disc track plays), a player's preferences with Auto Save on and the intro
// video off, and the sounds and the music off unless a run is to be heard.
class Installation {
  public:
    explicit Installation(const std::string& name)
        : root(
              (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string()) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(Data());
        std::filesystem::create_directories(Runtime());
        std::filesystem::create_directories(Disc());
        for (const auto& entry : std::filesystem::directory_iterator(VX_GAME_DATA))
            std::filesystem::create_symlink(entry.path(),
                                            std::filesystem::path(Data()) / entry.path().filename());
    }
    ~Installation() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    std::string Data() const { return root + "/data"; }
    std::string Runtime() const { return root + "/run"; }
    std::string Disc() const { return root + "/disc"; }
    std::string Kept(const std::string& name) const { return root + "/" + name; }
    std::string AutoSave() const { return Data() + "/Autosave.vx"; }

    // Once the run's platform is made: the registry and the message names as a fresh process has them;
    // `animated` false turns the walking and combat animations off; with `volume` 0 to 10000 the effects
    // (with the ambient sound) and the music are on as asked, both sliders at that volume, and the music's
    // folder is the data folder.
    void Install(bool animated, int volume = -1, bool effects = true, bool music = true) const {
        setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
        ClearMessageRegistry();
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Path", Data());
        fixtures::SetInstallationValue("Kestrow", "VXLR", "Palette", "palette.pal");
        // Heard, the wave music is found where the build's installation has it: in the data folder.
        fixtures::SetInstallationValue("Kestrow", "VXLR", "CDDataPath", volume >= 0 ? Data() : Disc());
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, kPreferencesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition) != ERROR_SUCCESS)
            return;
        shell::WriteDword(key, "Show Intro Video", 0);
        const bool heard = volume >= 0;
        shell::WriteDword(key, "Sound", heard && effects ? 1 : 0);
        shell::WriteDword(key, "Ambient Sound", heard && effects ? 1 : 0);
        shell::WriteDword(key, "Music", heard && music ? 1 : 0);
        if (heard) {
            shell::WriteDword(key, "Volume", static_cast<DWORD>(volume));
            shell::WriteDword(key, "Music Volume", static_cast<DWORD>(volume));
        }
        shell::WriteDword(key, "Auto Save", 1);
        shell::WriteDword(key, "Movement Animation", animated ? 1 : 0);
        shell::WriteDword(key, "Combat Animation", animated ? 1 : 0);
        RegCloseKey(key);
    }

  private:
    const std::string root;
};

// A battle's end: who won, the last turn begun and the rules' digest at "GameEnded".
struct End {
    short result = -1;
    int turn = 0;
    savedigest::Lines rules;
};

// One save of the played battle: its turn, the copy of the automatic save and the digest of the battle as
// it was saved.
struct Save {
    int turn = 0;
    std::string file;
    savedigest::Lines digest;
    // The plan of the computer opponent that leads the player's side: the game saves its own opponents'
    // plans, not the stand-in for the player, so the soak carries it beside the save.
    rules::PlanProgress seatPlan;
};

// What one run of the program did and saw.
struct Run {
    std::vector<Save> saves;
    // The digest as the opened battle's saved leader started his orders again; none when the open was
    // refused or the battle did not go on.
    std::optional<savedigest::Lines> opened;
    int openedTurn = 0;
    std::optional<End> end;
    // The digest of the opened battle at the first leader of the turn it played on to.
    std::optional<savedigest::Lines> reached;
    // Every dialog answered, by caption, and the texts of the game's message boxes.
    std::vector<std::string> dialogs;
    std::vector<std::string> messages;
    int exitCode = -1;

    std::string Seen() const {
        std::string text;
        for (const std::string& dialog : dialogs) text += " [" + dialog + "]";
        for (const std::string& message : messages) text += " message: " + message;
        return text;
    }
};

// What a run is asked to do: play `scenario` (the row of the scenario chooser, which lists the data's battles
// by file name) from the main menu with the dice
// seeded, saving at the first leader of turns 1 to `saveTurns`; or open the saved game `open` (copied into
// the saves folder as the only one) saved at turn `openTurn`. Either plays to the battle's end when
// `toEnd`, else closes the battle after the last save, or as soon as the opened one begins, or at the
// first leader of turn `playOnTo` when given (where an opened battle's digest is taken even when it goes on
// to the end).
struct Order {
    int scenario = 0;
    unsigned seed = 1;
    int saveTurns = 3;
    std::string open;
    int openTurn = 0;
    bool toEnd = false;
    // The opened battle plays on to the first leader of this turn, takes its digest there and closes.
    int playOnTo = 0;
    // The walking and combat animations, on as a player finds them.
    bool animated = true;
    // The plan the player's stand-in had when `open` was saved.
    rules::PlanProgress seatPlan;
    // Heard: with `volume` 0 to 10000 the effects and the music are on as asked at that volume, and every
    // 200 ms of the driven clock the sound manager's service runs (as its thread does every 200 ms of real
    // time) and then `hear`.
    int volume = -1;
    bool effects = true, music = true;
    std::function<void()> hear;
};

namespace detail {

// The leader-control dialog's buttons: the first side's Player, the second side's Computer (one side at
// least is a player's).
constexpr int16_t kFirstSidePlayer = 104, kSecondSideComputer = 105;
constexpr WPARAM kCloseCommand = 211;

class Watcher;

struct State {
    const Installation* installation = nullptr;
    Order order;
    Run* run = nullptr;
    platform::testing::DialogDriver* driver = nullptr;
    WNDPROC frameProc = nullptr;
    int mainMenus = 0;
    int lastTurn = 0;
    // An opened battle has begun again and its saved leader has not yet started his orders.
    bool resuming = false;
    bool closing = false;
    Watcher* watcher = nullptr;
};
inline State state;

inline bool Has(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != nullptr;
}

inline std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
}

inline VXApp* App() {
    return static_cast<VXApp*>(GlobalApplication);
}

// Closes the battle as the player does from the menu; the question is answered OK.
inline void CloseBattle() {
    if (state.closing || MainWindowHandle == nullptr) return;
    state.closing = true;
    PostMessage(MainWindowHandle, WM_COMMAND, kCloseCommand, 0);
}

// Hears the battle's bus before its own handlers (after its relay up to the application): the battle
// beginning (the player's side seated with a computer opponent), the automatic save at the first of the
// player's leaders of each turn (the save kept, the dice seeded), in an opened battle its saved leader
// starting his orders again (where the battle was saved: the digest taken, the dice seeded) and the
// battle's end. A leader starts his orders, his flags raised, just before his automatic save: both battles
// seed the dice at the same step.
class Watcher : public Component {
  public:
    Watcher() : Component("save soak watcher") {}
    void RegisterHandlers() override { HookReceiveAll(&Watcher::Heard, &Watcher::Heard, &Watcher::Heard); }
    void OnDetached() override { UnhookReceiveAll(&Watcher::Heard, &Watcher::Heard, &Watcher::Heard); }
    ~Watcher() override {
        if (seat) seat.reset();
    }

    std::unique_ptr<aitest::ComputerSeat> seat;

  private:
    static ContainerBase* Heard(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<Watcher*>(static_cast<Component*>(object));
        ReceiveAllData relayed;
        if (!ExtractPayload(data, relayed)) return nullptr;
        VXApp* app = App();
        if (app == nullptr || app->LogicalLayer() == nullptr) return nullptr;
        VXLogicalLayer& rules = *app->LogicalLayer();
        const int32_t message = MessageIdOf(id);
        if (message == MessageIdOf(msg::AutoSaveGame.Id())) {
            std::string text;
            if (relayed.payload) static_cast<void>(ExtractPayload(relayed.payload.get(), text));
            OnAutoSave(rules, text, self->seat.get());
        } else if (message == MessageIdOf(msg::BeginGame.Id())) {
            short resumed = 0;
            if (relayed.payload) static_cast<void>(ExtractPayload(relayed.payload.get(), resumed));
            if (resumed != 0) state.resuming = true;
            self->SeatPlayer(rules);
        } else if (message == MessageIdOf(msg::InitLeader.Id()) && state.resuming) {
            state.resuming = false;
            OnResumed(rules);
        } else if (message == MessageIdOf(msg::GameEnded.Id()) && !state.run->end) {
            short result = -1;
            if (relayed.payload) static_cast<void>(ExtractPayload(relayed.payload.get(), result));
            End end;
            end.result = result;
            end.turn = TurnOf(rules);
            savedigest::AddRules(rules, end.rules);
            state.run->end = std::move(end);
        }
        return nullptr;
    }

    static int TurnOf(VXLogicalLayer& rules) {
        const auto* game = dynamic_cast<const GameControl*>(rules.GetGameControl());
        return game != nullptr ? game->GetTurn() + 1 : 0;
    }

    // The player's side is led by a computer opponent of its own on a seat below the battle's bus, with the
    // side's first script, as the game's computer leads the other side.
    void SeatPlayer(VXLogicalLayer& rules) {
        if (seat) return;
        bool home = false;
        for (Leader* leader : rules.HomeLeaders()) home = home || !rules.ComputerLeaders().Contains(leader);
        const std::vector<std::string>& scripts = home ? rules.HomeScripts() : rules.VisitorScripts();
        seat = std::make_unique<aitest::ComputerSeat>(rules.GetLandscape());
        seat->AttachToBus(&rules);
        seat->ai.AttachToBus(seat.get());
        seat->ai.SetUnitList(const_cast<List<Combat*>*>(rules.AllCombatUnits()));
        seat->ai.SetLeaderList(const_cast<List<Leader*>*>(&rules.Leaders()));
        seat->ai.SetGroupList(const_cast<List<Group*>*>(&rules.Groups()));
        if (scripts.empty() ||
            !seat->ai.CompileScript(
                (std::filesystem::path(state.installation->Data()) / scripts.front()).string()))
            state.run->messages.push_back("the player's side has no script the computer can play");
        else if (!state.order.seatPlan.script.empty() && !seat->ai.Resume(state.order.seatPlan))
            state.run->messages.push_back("the player's side did not take up its saved plan");
        for (Leader* leader : home ? rules.HomeLeaders() : rules.VisitorLeaders())
            leader->SetComputerControlled();
    }

    // "Turn #N; <leader>": the first save of turn N is kept with the digest of the battle it holds; in an
    // opened battle the digest is taken at turn `playOnTo`.
    static void OnAutoSave(VXLogicalLayer& rules, const std::string& text, const aitest::ComputerSeat* seat) {
        const int turn = TurnOf(rules);
        if (turn == state.lastTurn || state.closing ||
            text.rfind("Turn #" + std::to_string(turn) + ";", 0) != 0)
            return;
        state.lastTurn = turn;
        if (!state.order.open.empty()) {
            if (turn == state.order.playOnTo) {
                state.run->reached = savedigest::Take(rules);
                if (!state.order.toEnd) CloseBattle();
            }
            SeedBoth(SeedAt(state.order.seed, turn));
            return;
        }
        if (turn <= state.order.saveTurns) {
            Save save;
            save.turn = turn;
            save.digest = savedigest::Take(rules);
            if (seat != nullptr) save.seatPlan = seat->ai.Progress();
            save.file = state.installation->Kept("turn" + std::to_string(turn) + ".vx");
            std::error_code error;
            std::filesystem::copy_file(state.installation->AutoSave(), save.file,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) save.file.clear();
            std::filesystem::remove(state.installation->AutoSave(), error);
            state.run->saves.push_back(std::move(save));
        }
        SeedBoth(SeedAt(state.order.seed, turn));
        if (!state.order.toEnd && turn >= state.order.saveTurns) CloseBattle();
    }

    static void OnResumed(VXLogicalLayer& rules) {
        state.run->opened = savedigest::Take(rules);
        state.lastTurn = TurnOf(rules);
        state.run->openedTurn = state.lastTurn;
        SeedBoth(SeedAt(state.order.seed, state.order.openTurn));
        if (!state.order.toEnd && state.order.playOnTo == 0) CloseBattle();
    }
};

// Answers the dialog whose loop waits, and stays ready for the next one.
inline void Answer(HWND dialog) {
    state.driver->Then(&Answer);
    const std::string caption = shelltest::DialogCaption(dialog, App());
    std::vector<std::string>& dialogs = state.run->dialogs;
    if (dialogs.empty() || dialogs.back() != caption) dialogs.push_back(caption);

    if (caption == "Main Menu") {
        ++state.mainMenus;
        if (state.mainMenus > 1 && state.watcher != nullptr) {
            state.watcher->DetachFromBus();
            delete state.watcher;
            state.watcher = nullptr;
        }
        if (state.mainMenus == 1 && state.watcher == nullptr && App() != nullptr &&
            App()->LogicalLayer() != nullptr) {
            state.watcher = new Watcher();
            state.watcher->AttachToBus(App()->LogicalLayer());
            SeedBoth(state.order.seed);
        }
        const int16_t choice =
            state.order.open.empty() ? StartGameDlg::kBattle : StartGameDlg::kLoadSavedGame;
        SendMessage(dialog, WM_COMMAND, state.mainMenus == 1 ? choice : IDCANCEL, 0);
    } else if (caption == "Choose Scenario") {
        SendMessage(GetDlgItem(dialog, 101), LB_SETCURSEL, static_cast<WPARAM>(state.order.scenario), 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(101, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, 101)));
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (caption == "Load Game") {
        HWND list = GetDlgItem(dialog, LoadSaveDlg::kList);
        SendMessage(list, LB_SETCURSEL, 0, 0);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(LoadSaveDlg::kList, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list));
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        if (IsWindow(dialog)) SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (caption == "Leader Control") {
        SendMessage(dialog, WM_COMMAND, kFirstSidePlayer, 0);
        SendMessage(dialog, WM_COMMAND, kSecondSideComputer, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (Has(dialog, IDOK)) {
        if (nettest::MessageBoxOf(dialog) != nullptr && Has(dialog, IDCANCEL) && !state.closing)
            state.run->messages.push_back(nettest::ShownLine(dialog, 0));
        HWND ok = GetDlgItem(dialog, IDOK);
        if (IsWindowEnabled(ok)) SendMessage(dialog, WM_COMMAND, IDOK, 0);
    } else if (Has(dialog, 101)) {
        SendMessage(dialog, WM_COMMAND, 101, 0);
    } else {
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    }
}

// Every 200 ms of the driven clock: the streaming sounds refilled, then the listener.
inline void Hear(HWND, UINT, UINT_PTR, DWORD) {
    if (App() != nullptr && App()->Sound() != nullptr) App()->Sound()->Service();
    if (state.order.hear) state.order.hear();
}

inline LRESULT HandIdleStepsToTheDriver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE) return SendMessage(state.driver->owner, message, wParam, lParam);
    return CallWindowProc(state.frameProc, window, message, wParam, lParam);
}

// Once the frame exists its idle steps go to the driver, so the scripted player answers the dialogs the
// frame's loop holds.
inline void Look(HWND, UINT, UINT_PTR, DWORD) {
    if (MainWindowHandle == nullptr || state.frameProc != nullptr) return;
    state.frameProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
        MainWindowHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandIdleStepsToTheDriver)));
}

}  // namespace detail

// Runs the program once on the installation as ordered.
inline Run RunProgram(const Installation& installation, const Order& order) {
    Run run;
    if (!order.open.empty()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(installation.Data()))
            if (entry.path().extension() == ".vx") std::filesystem::remove(entry.path(), error);
        std::filesystem::copy_file(order.open, installation.Data() + "/Opened.vx",
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    {
        platform::TestPlatform platform;
        platform::TestDisplay display;
        platform::testing::DialogDriver driver{platform};
        installation.Install(order.animated, order.volume, order.effects, order.music);
        detail::state = detail::State{};
        detail::state.installation = &installation;
        detail::state.order = order;
        detail::state.run = &run;
        detail::state.driver = &driver;
        driver.Then(&detail::Answer);
        SetTimer(nullptr, 0, 250, &detail::Look);
        if (order.hear) SetTimer(nullptr, 0, 200, &detail::Hear);
        run.exitCode = WinMain(GameResources, nullptr, nullptr, 0);
        detail::state = detail::State{};
        AppInstance = nullptr;
        MainWindowHandle = nullptr;
    }
    return run;
}

// Opens the saved game in a process of its own and answers the digest it began with; none when the open
// was refused or the process failed, with `seen` saying what it saw.
inline std::optional<savedigest::Lines> OpenInFreshProcess(const Installation& installation,
                                                           const Order& order, std::string& seen) {
    const std::string out = installation.Kept("opened-" + std::to_string(order.openTurn) + ".txt");
    const pid_t child = fork();
    if (child == 0) {
        const Run run = RunProgram(installation, order);
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << (run.opened ? "opened\n" + savedigest::Text(*run.opened) : "refused" + run.Seen() + "\n");
        file.close();
        std::_Exit(file ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        seen = "the process opening the save failed (status " + std::to_string(status) + ")";
        return std::nullopt;
    }
    std::ifstream file(out, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::string head = "opened\n";
    if (text.rfind(head, 0) != 0) {
        seen = text;
        return std::nullopt;
    }
    return savedigest::FromText(text.substr(head.size()));
}

}  // namespace savesoak
