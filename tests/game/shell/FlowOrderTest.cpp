// The way from the main menu into a battle, as the messages the shell posts and asks in their order: a new
// battle chosen in the scenario dialog, a saved battle chosen in the load dialog, and a set-up that the
// player leaves or that the battle's end overtakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>

#include "framework/bus/MessageRegistry.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/model/VXLogicalLandscape.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/RulesMessages.h"
#include "game/rules/UnitTypeTable.h"
#include "game/rules/VXLogicalLayer.h"
#include "game/shell/CommentaryDlg.h"
#include "game/shell/LoadSaveDlg.h"
#include "game/shell/ScenarioDlg.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/StartGameDlg.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/ScenarioFile.h"
#include "tests/game/shell/DialogApp.h"

namespace {

// Stands in for the rules and the presentation on the application bus: writes every message it hears among
// its names into the trace, as "post", "query" or "direct" with the name and the payload's values, and
// answers as they do. A reaction can be set for a name; it runs after the message is written.
class FlowWitness : public Component {
  public:
    FlowWitness() : Component("flow witness") {}

    void RegisterHandlers() override {
        for (const char* name :
             {"CloseSplashScreen",     "InitDirectSound",      "OpenGame",          "ShowMainDlg",
              "LoadScenario",          "ScenarioLoaded",       "CreateGameControl", "LeaderControl",
              "InitializeUnits",       "RoutLevels",           "LoadGame",          "MapOpen",
              "StartPaletteAnimation", "AmbientStart",         "OceanStart",        "RiverStart",
              "MinorRiverStart",       "StopPaletteAnimation", "AllAmbientStop",    "CloseGame"})
            Subscribe(RegisterMessageName(name), &FlowWitness::Heard);
        for (MessageId fixed : {BEGIN_GAME, ENABLE_MENU_ITEM, CLOSE_CONNECTION})
            Subscribe(fixed, &FlowWitness::Heard);
    }

    std::vector<std::string> trace;
    std::map<std::string, std::function<void()>> reactions;
    TeamInfoStruct team{NATION(1), "Romans", {}, NATION(2), "Carthaginians", {}};

  private:
    static std::string Values(const ContainerBase* data) {
        short number = 0;
        std::string text;
        BusMessage command;
        SCENARIO scenario = SCENARIO_NONE;
        ScenarioInfoStruct info;
        TeamInfoStruct team;
        if (data == nullptr) return "";
        if (ExtractPayload(data, number)) return "(" + std::to_string(number) + ")";
        if (ExtractPayload(data, text)) return "(" + text + ")";
        if (ExtractPayload(data, command)) return "(" + std::to_string(MessageIdOf(command.Id())) + ")";
        if (ExtractPayload(data, scenario)) return "(" + std::to_string(scenario) + ")";
        if (ExtractPayload(data, info))
            return "(" + std::to_string(info.scenario) + " '" + info.title + "' " + info.file + " " +
                   std::to_string(info.campaign) + ")";
        if (ExtractPayload(data, team)) return "(" + team.firstName + " " + team.secondName + ")";
        return "(" + data->TypeName() + ")";
    }

    static ContainerBase* Heard(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<FlowWitness*>(static_cast<Component*>(object));
        std::string name = MessageNameOf(id);
        if (name.empty()) name = PredefinedMessageName(MessageIdOf(id));
        const int32_t kind = MessageKindOf(id);
        const char* how = kind == POST_KIND ? "post " : kind == QUERY_KIND ? "query " : "direct ";
        self->trace.push_back(how + name + Values(data));
        const auto reaction = self->reactions.find(name);
        if (reaction != self->reactions.end()) reaction->second();
        if (name == "LoadScenario") self->Post(msg::ScenarioLoaded, self->team);
        if (name == "LeaderControl" || name == "LoadGame") return new Container<short>(1);
        return nullptr;
    }
};

class FlowOrderTest : public shelltest::DialogApp {
  protected:
    // The application's own rules and first physical layer step aside for the witness, which answers in
    // their place.
    FlowOrderTest() {
        app->LogicalLayer()->DetachFromBus();
        VXPhysicalLayer::FindByNumber(0)->DetachFromBus();
        witness.AttachToBus(&*app);
        app->SubscribeHandlers();
        sender.AttachToBus(&*app);
        fixtures::MinimalBattle().Write(data.primary() + "/cannae.scn");
    }
    ~FlowOrderTest() override {
        witness.DetachFromBus();
        sender.DetachFromBus();
        VXPhysicalLayer::FindByNumber(0)->AttachToBus(&*app);
        app->LogicalLayer()->AttachToBus(&*app);
    }

    void ChooseTheBattle() {
        driver.Click(StartGameDlg::kBattle);
        driver.Pick(ScenarioDlg::kList, 0);
        driver.Click(IDOK);
    }

    FlowWitness witness;
    fixtures::Sender sender;
};

// What the main menu does before the battle is chosen, and what the battle's start does once it is posted.
// A message without a payload carries a short 0 on the bus.
const std::vector<std::string> kMenu{"post ShowMainDlg(0)", "query CloseSplashScreen(0)",
                                     "direct InitDirectSound(0)"};
// The commentary window opens (its menu command enabled) and the battle starts.
std::vector<std::string> Presentation(short loading) {
    return {"direct ENABLE_MENU_ITEM(239)",  "post BEGIN_GAME(" + std::to_string(loading) + ")",
            "direct ENABLE_MENU_ITEM(254)",  "direct ENABLE_MENU_ITEM(211)",
            "post StartPaletteAnimation(0)", "post AmbientStart(0)"};
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(FlowOrderTest, ANewBattleIsLoadedSetUpShownAndStartedInThisOrder) {
    ChooseTheBattle();
    sender.Post(msg::ShowMainDlg);
    EXPECT_EQ(
        witness.trace,
        Joined({kMenu,
                {"post LoadScenario(9 '' cannae.scn 0)", "post ScenarioLoaded(Romans Carthaginians)",
                 "query CreateGameControl(9)", "query LeaderControl(0)",
                 "query InitializeUnits(Romans Carthaginians)", "query RoutLevels(0)", "query MapOpen(0)"},
                Presentation(0)}));
    EXPECT_EQ(app->GameType(), 0);
    EXPECT_TRUE(app->Commentary().IsActive()) << "the commentary window opens with the map";
}

TEST_F(FlowOrderTest, ASavedBattleIsLoadedFromItsScenarioThenFromTheSaveAndStartedAsLoaded) {
    data.Write(
        data.primary(), "Autosave.vx",
        savegame::HeaderBytes({"Autosaved Game: Turn #3; Hannibal", 9, "cannae.scn", 0}, app->SaveVersion()));
    driver.Click(StartGameDlg::kLoadSavedGame);
    driver.Pick(LoadSaveDlg::kList, 0);
    driver.Click(IDOK);
    sender.Post(msg::ShowMainDlg);
    const std::string save = data.primary() + "/Autosave.vx";
    EXPECT_EQ(witness.trace,
              Joined({kMenu,
                      {"post OpenGame(0)", "post LoadScenario(9 '' cannae.scn 0)",
                       "post ScenarioLoaded(Romans Carthaginians)", "query CreateGameControl(9)",
                       "query LoadGame(" + save + ")", "query InitializeUnits(Romans Carthaginians)"},
                      Presentation(1)}))
        << "the map windows are made again from the save's lists (none here), not opened anew";
    EXPECT_EQ(app->GameType(), 0) << "the type the save holds";
    EXPECT_EQ(app->SaveFile(), "") << "an automatic save is not saved over by the next Save";
    EXPECT_EQ(app->SaveDescription(), "Autosaved Game: Turn #3; Hannibal");
}

TEST_F(FlowOrderTest, ClosingTheProgramDuringTheSetUpStopsItAfterTheRoutLevels) {
    witness.reactions["LeaderControl"] = [this] { sender.DirectQuery(msg::ExitGame); };
    ChooseTheBattle();
    sender.Post(msg::ShowMainDlg);
    EXPECT_EQ(witness.trace,
              Joined({kMenu,
                      {"post LoadScenario(9 '' cannae.scn 0)", "post ScenarioLoaded(Romans Carthaginians)",
                       "query CreateGameControl(9)", "query LeaderControl(0)",
                       "query InitializeUnits(Romans Carthaginians)", "query RoutLevels(0)"}}))
        << "no window opens and the battle does not start";
    EXPECT_EQ(app->ExitRequested(), 1);
}

// The battle's end arrives while it is set up: while its leaders are chosen (a network player left), or
// from a saved battle whose computer opponent's script no longer compiles. The battle is closed and the main
// menu comes back; nothing of the battle opens or starts after its close.
TEST_F(FlowOrderTest, ABattleEndedDuringItsSetUpOpensNoWindowAndDoesNotStartAfterItsClose) {
    data.Write(data.primary(), "damaged.vx",
               savegame::HeaderBytes({"Damaged", 9, "cannae.scn", 0}, app->SaveVersion()));
    const std::vector<std::string> close{"query StopPaletteAnimation(0)", "query AllAmbientStop(0)",
                                         "query CloseGame(0)", "post ShowMainDlg(0)",
                                         "query CloseSplashScreen(0)"};
    witness.reactions["LeaderControl"] = [this] { sender.DirectQuery(msg::GameEnded, short{0}); };
    ChooseTheBattle();
    driver.Click(IDCANCEL);  // Exit of the main menu that comes back
    sender.Post(msg::ShowMainDlg);
    EXPECT_EQ(witness.trace,
              Joined({kMenu,
                      {"post LoadScenario(9 '' cannae.scn 0)", "post ScenarioLoaded(Romans Carthaginians)",
                       "query CreateGameControl(9)", "query LeaderControl(0)", "query CLOSE_CONNECTION(0)"},
                      close}));
    EXPECT_EQ(app->GameType(), 3);

    witness.trace.clear();
    witness.reactions = {{"LoadGame", [this] { sender.Post(msg::GameEnded, short{0}); }}};
    driver.Click(StartGameDlg::kLoadSavedGame);
    driver.Pick(LoadSaveDlg::kList, 0);
    driver.Click(IDOK);
    driver.Click(IDCANCEL);
    sender.Post(msg::ShowMainDlg);
    EXPECT_EQ(witness.trace,
              Joined({kMenu,
                      {"post OpenGame(0)", "post LoadScenario(9 '' cannae.scn 0)",
                       "post ScenarioLoaded(Romans Carthaginians)", "query CreateGameControl(9)",
                       "query LoadGame(" + data.primary() + "/damaged.vx)",
                       "query InitializeUnits(Romans Carthaginians)", "query CLOSE_CONNECTION(0)"},
                      close}));
}

// The battles of the game's table, chosen in the scenario dialog among the files the build makes: each runs
// as its own entry of the table, which gives the game control its special rules (Ruspina's exit, Sabis's
// late arrival), the battlefield its towers and the battle its ambient sound.
struct FlowTableBattle {
    const char* file;
    int entry;
    const char* ambient;
    size_t towers;
};

const FlowTableBattle kFlowTableBattles[] = {
    {"DYRRHACH.SCN", 0, "OceanStart", 18},    {"PHARSAL.SCN", 1, "RiverStart", 2},
    {"RUSPINA.SCN", 2, "AmbientStart", 0},    {"THAPSUS.SCN", 3, "OceanStart", 6},
    {"MUNDA.SCN", 4, "AmbientStart", 5},      {"VERCELL.SCN", 5, "AmbientStart", 0},
    {"CHAERON.SCN", 6, "MinorRiverStart", 0}, {"BIBRAC.SCN", 7, "MinorRiverStart", 4},
    {"SABIS.SCN", 8, "RiverStart", 0},
};

void PrintTo(const FlowTableBattle& battle, std::ostream* out) {
    *out << battle.file;
}

class FlowTableBattles : public FlowOrderTest, public testing::WithParamInterface<FlowTableBattle> {};

TEST_P(FlowTableBattles, RunAsTheirOwnEntryWithTheirTowersRulesAndAmbientSound) {
    const FlowTableBattle& battle = GetParam();
    const std::filesystem::path made = VX_GAME_DATA;
    for (const FlowTableBattle& each : kFlowTableBattles)
        std::filesystem::copy_file(made / each.file, std::filesystem::path(data.primary()) / each.file);
    const std::vector<std::string> listed = ScenarioDlg::ListFiles(data.primary(), ".scn");
    const auto row = std::find(listed.begin(), listed.end(), battle.file) - listed.begin();
    ASSERT_LT(static_cast<size_t>(row), listed.size());
    driver.Click(StartGameDlg::kBattle);
    driver.Pick(ScenarioDlg::kList, static_cast<int>(row));
    driver.Click(IDOK);
    sender.Post(msg::ShowMainDlg);

    const std::string entry = std::to_string(battle.entry);
    const auto heard = [this](const std::string& line) {
        return std::find(witness.trace.begin(), witness.trace.end(), line) != witness.trace.end();
    };
    const auto load = std::find_if(witness.trace.begin(), witness.trace.end(), [](const std::string& line) {
        return line.starts_with("post LoadScenario(");
    });
    ASSERT_NE(load, witness.trace.end());
    EXPECT_TRUE(load->starts_with("post LoadScenario(" + entry + " '")) << *load;
    EXPECT_TRUE(load->ends_with("' " + std::string(battle.file) + " 0)")) << *load;
    EXPECT_FALSE(load->starts_with("post LoadScenario(" + entry + " '' ")) << "the table's title";
    EXPECT_TRUE(heard("query CreateGameControl(" + entry + ")"));
    EXPECT_TRUE(heard("post " + std::string(battle.ambient) + "(0)"));
    EXPECT_EQ(app->ScenarioIndex(), battle.entry);

    // The battlefield draws its towers on exactly the hexes the map marks as towers for the rules.
    std::string map = battle.file;
    map.replace(map.size() - 3, 3, "MAP");
    VXLogicalLandscape landscape;
    ASSERT_NE(landscape.LoadMap((made / map).string()), 0) << map;
    std::vector<int16_t> marked;
    const Point size = landscape.GetSize();
    for (int16_t column = 0; column < size.x; ++column)
        for (int16_t row = 0; row < size.y; ++row) {
            const auto hex = static_cast<int16_t>(100 * column + row);
            if (landscape.IsInsideMap(hex) != 0 && landscape.HexHasTerrain(hex, 14) != 0)
                marked.push_back(hex);
        }
    std::vector<int16_t> drawn = VXLandscape::ArtOf(app->ScenarioIndex()).towers;
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, marked);
    EXPECT_EQ(drawn.size(), battle.towers);
}

INSTANTIATE_TEST_SUITE_P(FlowOrder, FlowTableBattles, testing::ValuesIn(kFlowTableBattles),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
