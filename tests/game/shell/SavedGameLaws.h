// The game application on a small battle, as the game sets itself up (both physical layers with their
// figures and landscapes, the rules, the turn control, the computer opponent, the shell's handlers), and the
// laws of a saved game opened through its own open path: a refused file shows one message and changes
// nothing; an accepted one saves back, and the saved file reopens to the same game and saves again to the
// same bytes. Shared by the fuzz target of whole saved games and the test that holds its seeds.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/SuperString.h"
#include "game/control/payloads/GameMessages.h"
#include "game/model/Combat.h"
#include "game/model/Leader.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/SavedGame.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/StartGameDlg.h"
#include "game/shell/VXApp.h"
#include "platform/core/random.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/MapFile.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/framework/display/FixedPalette.h"
#include "tests/framework/net/MessageBoxLines.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/figures/CasualtyArt.h"
#include "tests/game/figures/SquareFigures.h"
#include "tests/game/presentation/LandscapeArt.h"
#include "tests/game/shell/SavedBattleDigest.h"
#include "tests/game/shell/ShellData.h"
#include "tests/platform/display/DialogDriver.h"

namespace shelltest {

// The index file's records (after its count) of the folder's tesselfile.map, and their count.
struct IndexRecords {
    int count = 0;
    std::string records;

    void Add(const std::string& folder) {
        std::ifstream in(folder + "/tesselfile.map", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.size() < 2) return;
        count += static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
        records += bytes.substr(2);
    }
    void Add(const std::string& file, const std::string& container) {
        ++count;
        records += fixtures::FieldBytes().Padded(file, 13).Padded(container, 128).Bytes();
    }
    void Write(const std::string& folder) const {
        std::ofstream out(folder + "/tesselfile.map", std::ios::binary);
        out.put(static_cast<char>(count & 0xff)).put(static_cast<char>(count >> 8)) << records;
    }
};

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every dialog the game shows is answered as a player who wants nothing of it would: the main menu with
// Exit, the choice of who leads with the first side the player's and the second the computer's, any other
// with OK where it has one. The texts of the message dialogs are kept.
class DialogAnswers {
  public:
    explicit DialogAnswers(platform::testing::DialogDriver& driver) : driver(driver) { Next(); }

    // The caption of the game's message dialogs.
    std::string title;
    std::vector<std::string> messages;
    int mainMenus = 0;

  private:
    void Next() {
        driver.Then([this](HWND dialog) { Answer(dialog); });
    }
    static bool Has(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }
    void Answer(HWND dialog) {
        Next();
        char text[128] = {};
        GetWindowText(dialog, text, sizeof text);
        const std::string caption = text;
        if (caption.empty() && Has(dialog, StartGameDlg::kBattle)) {
            ++mainMenus;
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        if (caption == "Leader Control") {
            SendMessage(dialog, WM_COMMAND, 104, 0);  // the first side's player
            SendMessage(dialog, WM_COMMAND, 105, 0);  // the second side's computer
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
            return;
        }
        if (caption == title) {
            messages.push_back(nettest::ShownLines(dialog));
        }
        if (Has(dialog, IDOK)) {
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        } else {
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    platform::testing::DialogDriver& driver;
};

// Counts the battles begun (a new one 0, a saved one 1) on the application bus.
class BeginWitness : public Component {
  public:
    BeginWitness() : Component("begin witness") {}
    void RegisterHandlers() override { Subscribe(BEGIN_GAME, &BeginWitness::Heard); }
    std::vector<short> begun;

  private:
    static ContainerBase* Heard(void* object, int32_t, const ContainerBase* data) {
        short loading = -1;
        if (data != nullptr) static_cast<void>(ExtractPayload(data, loading));
        static_cast<BeginWitness*>(static_cast<Component*>(object))->begun.push_back(loading);
        return nullptr;
    }
};

// The game application on the small battle's data folder: the dialogs' art, square figures for every unit
// type on both layers, the landscapes' art at the three sizes, the battle's scenario, map and scripts. Made
// once; `platform` outlives it.
class SmallBattleApp {
  public:
    static constexpr const char* kScenario = "battle.scn";

    explicit SmallBattleApp(platform::TestPlatform& platform) : platform(platform) {
        AppInstance = GameResources;
        WriteData();
        app.emplace();
        app->SetPalette(&palette);
        MainWindowHandle = driver.owner;
        fixtures::RegisterSquareFigures();
        // The sound service's thread plays nothing here; stopped, it cannot outlive an application that a
        // process keeps to its end.
        app->StopSoundService();
        answers.title = app->LoadString(1);
        app->SubscribeHandlers();
        app->Preferences()[VXPreferences::AutoSave] = 0;
        // The commentary window is made with the first battle's windows; made now, its text is part of
        // what a refused save must leave alone from the first input on.
        static_cast<void>(app->Commentary());
        witness.AttachToBus(&*app);
        sender.AttachToBus(&*app);
    }
    ~SmallBattleApp() {
        sender.DetachFromBus();
        witness.DetachFromBus();
        for (int32_t row = 0; row < rules::kUnitTypeCount; ++row)
            PhysicalLayer::RegisterPrototype(rules::UnitTypeAt(row)->prototypeIndex, nullptr);
        app->SetPalette(nullptr);
        app.reset();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }
    SmallBattleApp(const SmallBattleApp&) = delete;
    SmallBattleApp& operator=(const SmallBattleApp&) = delete;

    std::string SavesFolder() { return app->DataPath(8); }
    std::string SavePath(const std::string& name) { return SavesFolder() + "/" + name; }

    // Everything of the game a saved game may change, as text by part: the application's game, the rules'
    // battle, each physical layer's figures and map windows, each landscape's scars, arrows and sprites,
    // the campaign and the commentary.
    std::vector<std::string> Digest() {
        std::vector<std::string> parts;
        parts.push_back("game type " + std::to_string(app->GameType()));
        VXLogicalLayer& rules = *app->LogicalLayer();
        SuperString battle;
        const bool written = rules.WriteBattleBlock(battle);
        parts.push_back("rules: " + std::to_string(rules.Leaders().Count()) + " leaders, " +
                        std::to_string(rules.AllCombatUnits()->Count()) + " units, block " +
                        (written ? Hex(battle.Bytes()) : "none"));
        for (int16_t number : {0, 1}) {
            VXPhysicalLayer* layer = VXPhysicalLayer::FindByNumber(number);
            if (layer == nullptr) continue;
            SuperString state, windows;
            layer->WriteState(state);
            layer->WriteMapWindows(windows);
            parts.push_back("layer " + std::to_string(number) + ": " +
                            std::to_string(layer->Objects().Count()) + " figures, state " +
                            Hex(state.Bytes()) + ", windows " + Hex(windows.Bytes()));
            for (int16_t zoom = 0; zoom < 3; ++zoom) {
                auto* land = dynamic_cast<VXLandscape*>(layer->GetLandscape(zoom));
                if (land == nullptr) continue;
                // Its saved form, written alone after an empty directory: scars, arrows and sprites whole.
                const std::string scratch = SavePath("landscape.part");
                std::ofstream(scratch, std::ios::binary | std::ios::trunc)
                    << std::string(savegame::kDescriptionOffset, '\0');
                const int16_t written = land->SaveGame(scratch);
                parts.push_back("layer " + std::to_string(number) + " landscape " + std::to_string(zoom) +
                                ": " + std::to_string(land->ScarredBlocks().Count()) + " scars, " +
                                std::to_string(land->BattleArrows().Count()) + " arrows, " +
                                std::to_string(land->OwnedSprites().Count()) + " sprites, saved " +
                                (written != 0 ? Hex(FileBytes(scratch)) : "not"));
            }
        }
        // Every unit's state, and every figure, sprite and landscape of the presentation as they stand.
        for (const auto& [key, value] : savedigest::Take(rules)) parts.push_back(key + ": " + value);
        if (const CampaignGame* campaign = app->Campaign()) {
            parts.push_back("campaign " + Hex(campaign->SaveBlockBytes()));
        } else {
            parts.push_back("no campaign");
        }
        parts.push_back("commentary " + app->Commentary().SavedText());
        return parts;
    }

    // Closes the battle as the player does (Close, then OK), back at the main menu.
    void CloseBattle() {
        sender.PostEmpty(RegisterMessageName("GameClose"));
        app->RunAllTasks();
    }

    platform::TestPlatform& platform;
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{platform};
    DialogAnswers answers{driver};
    fixtures::ShiftPalette palette;
    DataFolder data;
    std::optional<VXApp> app;
    BeginWitness witness;
    fixtures::Sender sender;

  private:
    static std::string Hex(const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string text;
        for (const char c : bytes) {
            const auto b = static_cast<uint8_t>(c);
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        return text;
    }

    void WriteData() {
        const std::string folder = data.primary();
        data.WriteStandard();
        IndexRecords index;
        data.WriteDialogArt();
        index.Add(folder);
        fixtures::WriteSquareFigureArt(folder);
        index.Add(folder);
        fixtures::WriteLandscapeArt(folder + "/");
        index.Add(folder);
        // The map windows' overview of a battle outside the game's table: two plain scrolls.
        fixtures::GroupSketch overview{"Own Battle", {}};
        for (const char* name : {"Scroll 1", "Scroll 2"}) {
            fixtures::ItemSketch item{name, 96, 64, 0, 0, 1, {}};
            for (int y = 0; y < item.height; ++y) item.rows.emplace_back(96, static_cast<uint8_t>(40));
            overview.items.push_back(item);
        }
        std::ofstream(folder + "/overview.vxs", std::ios::binary) << fixtures::Container({overview}).file;
        index.Add("overview.vxs", "Overview Maps");
        index.Write(folder);
        // The battle: the minimal battle with a script a side and a turn limit, on open ground 20 by 20.
        aitest::MinimalScripted().Write(folder + "/" + kScenario);
        fixtures::MapFile(20, 20).Write(folder + "/battle.map");
        for (const char* script : {"minimal_H1.AI", "minimal_V1.AI"}) {
            const aitest::SideScript side = aitest::SideFile(script);
            std::ofstream(folder + "/" + side.name, std::ios::binary) << side.text;
        }
        std::filesystem::copy_file(aitest::SourceRoot() / "data" / "ai" / "basicman.ai",
                                   std::filesystem::path(folder) / "basicman.ai",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};

// Where two digests first differ: the part's name and both texts from the first character that differs;
// empty when they are the same.
inline std::string FirstDifference(const std::vector<std::string>& before,
                                   const std::vector<std::string>& after) {
    for (size_t k = 0; k < before.size() && k < after.size(); ++k) {
        if (before[k] == after[k]) continue;
        size_t at = 0;
        while (at < before[k].size() && at < after[k].size() && before[k][at] == after[k][at]) ++at;
        const auto shown = [at](const std::string& text) {
            std::string part;
            for (const char c : text.substr(at, 80))
                part += c == '\n' ? std::string("\\n") : std::string(1, c);
            return "\"" + part + "\"";
        };
        return before[k].substr(0, before[k].find(':')) + " at " + std::to_string(at) + ": " +
               shown(before[k]) + " became " + shown(after[k]);
    }
    if (before.size() != after.size()) return "the game's parts changed in number";
    return "";
}

// What opening a saved game did.
struct Opened {
    bool begun = false;
    std::vector<std::string> messages;
    int platformMessages = 0;
    int mainMenus = 0;
};

inline Opened OpenSaved(SmallBattleApp& game, const std::string& name) {
    const size_t messages = game.answers.messages.size();
    const size_t platformMessages = game.platform.MessageBoxes().size();
    const int mainMenus = game.answers.mainMenus;
    const size_t begun = game.witness.begun.size();
    game.app->OpenSavedGame(name, "Opened");
    game.app->RunAllTasks();
    Opened opened;
    opened.begun = game.witness.begun.size() > begun;
    opened.messages.assign(game.answers.messages.begin() + static_cast<std::ptrdiff_t>(messages),
                           game.answers.messages.end());
    opened.platformMessages = static_cast<int>(game.platform.MessageBoxes().size() - platformMessages);
    opened.mainMenus = game.answers.mainMenus - mainMenus;
    return opened;
}

// What the laws found of one saved game: the law broken (empty when they hold), and whether the game took
// the file.
struct Verdict {
    std::string broken;
    bool accepted = false;
};

// The law of a refused saved game: one message, the main menu once, nothing of the game changed from
// `before`, and the game not left waiting. Empty when it holds.
inline std::string RefusalBroken(SmallBattleApp& game, const Opened& opened,
                                 const std::vector<std::string>& before) {
    const int shown = static_cast<int>(opened.messages.size()) + opened.platformMessages;
    if (shown != 1) {
        std::string texts;
        for (const std::string& text : opened.messages) texts += " \"" + text + "\"";
        return "a refused saved game shows " + std::to_string(shown) + " messages, not one:" + texts;
    }
    if (opened.mainMenus != 1) return "a refused saved game does not go back to the main menu once";
    const std::string changed = FirstDifference(before, game.Digest());
    if (!changed.empty()) return "a refused saved game changes the game: " + changed;
    if (!game.app->IsNotWaiting()) return "a refused saved game leaves the game waiting";
    return "";
}

// A saved game of this battle whose battle block lies outside the file, which every game refuses: the last
// of the fuzz target's seeds (a battle well under way, with figures and landscapes) so damaged, or, without
// it, the header alone.
inline std::string ProbeBytes(SmallBattleApp& game) {
    std::string bytes = FileBytes((std::filesystem::path(VX_FIXTURES_DIR).parent_path() / "fuzz" /
                                   "saved_game" / "seeds" / "small_battle_turn_4.vx")
                                      .string());
    if (bytes.size() < savegame::kDescriptionOffset)
        bytes = savegame::HeaderBytes({"Probe", 9, SmallBattleApp::kScenario, 0}, game.app->SaveVersion());
    const uint32_t outside = static_cast<uint32_t>(bytes.size()) + 1000;
    for (size_t b = 0; b < 4; ++b) bytes[8 + b] = static_cast<char>(outside >> (8 * b));
    return bytes;
}

// The laws of one saved game's bytes, opened as the game opens the file it is given, from the main menu
// with no battle. A network game is the network component's to open and is not opened here. Whatever the
// input did, a damaged saved game opened after it is still refused cleanly: what an input leaves behind in
// the game is found at that input, not at a later one.
inline Verdict CheckSavedGame(SmallBattleApp& game, const std::string& bytes);

inline Verdict CheckOneSavedGame(SmallBattleApp& game, const std::string& bytes) {
    const std::string input = "input.vx";
    std::ofstream(game.SavePath(input), std::ios::binary | std::ios::trunc) << bytes;
    savegame::Header header;
    if (savegame::ReadHeader(game.SavePath(input), game.app->SaveVersion(), header) ==
            savegame::ReadResult::kRead &&
        header.gameType == 2)
        return {};
    // The same dice for every input, so that what an input does is what it does alone.
    crt::srand(1);
    const std::vector<std::string> before = game.Digest();
    const Opened opened = OpenSaved(game, input);
    if (!opened.begun) return {RefusalBroken(game, opened, before)};
    const int shown = static_cast<int>(opened.messages.size()) + opened.platformMessages;
    if (shown != 0) {
        game.CloseBattle();
        return {"an accepted saved game shows a message: " +
                    (opened.messages.empty() ? std::string("(a box)") : opened.messages.front()),
                true};
    }
    const auto saveAndReopen = [&](const std::string& name, std::vector<std::string>& state) -> std::string {
        const size_t messages = game.answers.messages.size();
        game.app->SaveAs(name, "Saved back");
        if (game.answers.messages.size() != messages) return "an accepted saved game cannot be saved back";
        state = game.Digest();
        game.CloseBattle();
        const Opened again = OpenSaved(game, name);
        if (!again.begun)
            return "a saved-back game is refused" +
                   (again.messages.empty() ? std::string() : ": " + again.messages.front());
        const std::string changed = FirstDifference(state, game.Digest());
        if (!changed.empty()) return "a saved-back game reopens changed: " + changed;
        return "";
    };
    // Saved back, the game reopens as it was saved, twice over, and saves again to the same bytes.
    std::vector<std::string> saved, resaved;
    std::string broken = saveAndReopen("back.vx", saved);
    if (broken.empty()) broken = saveAndReopen("again.vx", resaved);
    if (broken.empty()) {
        const std::string back = FileBytes(game.SavePath("back.vx")),
                          again = FileBytes(game.SavePath("again.vx"));
        if (back != again) {
            const auto at = std::mismatch(back.begin(), back.end(), again.begin(), again.end()).first;
            broken = "a saved-back game saves again to other bytes, from byte " +
                     std::to_string(at - back.begin()) + " of " + std::to_string(back.size());
        }
    }
    game.CloseBattle();
    if (broken.empty()) {
        const std::string left = FirstDifference(before, game.Digest());
        if (!left.empty()) broken = "a closed battle leaves the game changed: " + left;
    }
    return {broken, true};
}

inline Verdict CheckSavedGame(SmallBattleApp& game, const std::string& bytes) {
    Verdict verdict = CheckOneSavedGame(game, bytes);
    if (!verdict.broken.empty()) return verdict;
    const std::string probe = "probe.vx";
    std::ofstream(game.SavePath(probe), std::ios::binary | std::ios::trunc) << ProbeBytes(game);
    const std::vector<std::string> before = game.Digest();
    const Opened opened = OpenSaved(game, probe);
    const std::string broken =
        opened.begun ? "the damaged probe is opened" : RefusalBroken(game, opened, before);
    if (!broken.empty()) verdict.broken = "after this saved game, " + broken;
    return verdict;
}

}  // namespace shelltest
