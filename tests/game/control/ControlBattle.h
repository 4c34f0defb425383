// The turn control's tests on a headless battle: the game control on a queued battle bus, with a main
// window whose queue receives the end-of-battle command, leaders built from a short description, the game
// shell's answers to its dialogs scripted, and a trace of the turn cycle's messages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/WinApp.h"
#include "game/control/ControlMessages.h"
#include "game/control/GameControl.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/Group.h"
#include "game/model/ModelMessages.h"
#include "game/rules/RulesMessages.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Recorder.h"
#include "tests/game/model/BattleDouble.h"
#include "tests/game/model/TestUnits.h"

namespace control_test {

// Writes the turn cycle's messages as "Name" or "Name value" (a number or a text), in delivery order.
class CycleTrace : public Component {
  public:
    CycleTrace() : Component("cycle trace") {}

    void RegisterHandlers() override {
        for (const char* name : {"AddCommentary",
                                 "BeginDeploymentPhase",
                                 "ShowDeployments",
                                 "UnblockSaveMenu",
                                 "BeginTurn",
                                 "EliteInitiative",
                                 "FirstEliteInitiative",
                                 "ActivateFreeUnits",
                                 "BeginLeaderOrdersPhase",
                                 "ActivateLeader",
                                 "ResumeActiveLeader",
                                 "RoutPhase",
                                 "EndOfTurn",
                                 "EndOfGame",
                                 "GameEnded",
                                 "GameSynchronized",
                                 "ChangeMainCaption",
                                 "RemoveAllBattleArrows",
                                 "ReinitializeLeader",
                                 "UnitRemoved"})
            SubscribeNamed(name, &CycleTrace::Record);
        Subscribe(END_GAME, &CycleTrace::Record);
    }

    static ContainerBase* Record(void* object, int32_t id, const ContainerBase* data) {
        auto* self = static_cast<CycleTrace*>(static_cast<Component*>(object));
        std::string line = MessageNameOf(id);
        if (line.empty()) line = PredefinedMessageName(MessageIdOf(id));
        short number = 0;
        unsigned short unsignedNumber = 0;
        std::string text;
        if (ExtractPayload(data, text)) {
            line += " " + text;
        } else if (ExtractPayload(data, unsignedNumber)) {
            line += " " + std::to_string(unsignedNumber);
        } else if (ExtractPayload(data, number)) {
            if (!IsEmptyPost(id)) line += " " + std::to_string(number);
        } else {
            EndOfGameResults results;
            if (ExtractPayload(data, results)) self->results.push_back(results);
        }
        self->lines.push_back(line);
        return nullptr;
    }

    // The lines whose message name is one of `names`.
    std::vector<std::string> Only(std::initializer_list<std::string> names) const {
        std::vector<std::string> kept;
        for (const std::string& line : lines)
            for (const std::string& name : names)
                if (line == name || line.rfind(name + " ", 0) == 0) kept.push_back(line);
        return kept;
    }

    std::vector<std::string> lines;
    std::vector<EndOfGameResults> results;  // of "EndOfTurn" and "EndOfGame", in order

  private:
    // Messages without data travel with a short 0, which says nothing (END_GAME among them).
    static bool IsEmptyPost(int32_t id) {
        const std::string name = MessageNameOf(id);
        if (name.empty()) return true;
        for (const char* empty :
             {"BeginDeploymentPhase", "ShowDeployments", "UnblockSaveMenu", "ActivateFreeUnits",
              "BeginLeaderOrdersPhase", "GameSynchronized", "RemoveAllBattleArrows"})
            if (name == empty) return true;
        return false;
    }
};

// The game shell and the leaders' owners as the tests script them: the answers to the elite-initiative
// questions, the leader-order dialog and the choice of a new owner. No scripted answer means no answer.
class ScriptedShell : public Component {
  public:
    ScriptedShell() : Component("scripted shell") {}

    void RegisterHandlers() override {
        Subscribe<&ScriptedShell::OnEliteInitiative>(msg::EliteInitiative);
        Subscribe<&ScriptedShell::OnFirstEliteInitiative>(msg::FirstEliteInitiative);
        Subscribe<&ScriptedShell::OnLeaderCheat>(msg::LeaderCheatDlg);
        Subscribe<&ScriptedShell::OnEnumDialog>(msg::EnumDialog);
    }

    std::optional<short> eliteAnswer;
    std::optional<std::string> firstEliteAnswer;
    std::optional<LeaderOrderChoice> leaderOrderAnswer;
    std::optional<int> ownerAnswer;
    // Runs while a question is open, as whatever the player or a peer does while its dialog stands.
    std::function<void()> whileAsked;
    std::vector<LeaderOrderRequest> leaderOrderRequests;
    std::vector<EnumDialogRequest> ownerRequests;

  private:
    void Asked() const {
        if (whileAsked) whileAsked();
    }
    ContainerBase* OnEliteInitiative(short) {
        Asked();
        return eliteAnswer ? new Container<short>(*eliteAnswer) : nullptr;
    }
    ContainerBase* OnFirstEliteInitiative(short) {
        Asked();
        return firstEliteAnswer ? new Container<std::string>(*firstEliteAnswer) : nullptr;
    }
    ContainerBase* OnLeaderCheat(const LeaderOrderRequest& request) {
        leaderOrderRequests.push_back(request);
        Asked();
        return leaderOrderAnswer ? new Container<LeaderOrderChoice>(*leaderOrderAnswer) : nullptr;
    }
    ContainerBase* OnEnumDialog(const EnumDialogRequest& request) {
        ownerRequests.push_back(request);
        Asked();
        return ownerAnswer ? new Container<int>(*ownerAnswer) : nullptr;
    }
};

// What a test leader is: his number, name, side and initiative (his weight in the table), whether he is
// elite and stands on the map, and the player who commands him.
struct LeaderSketch {
    LeaderSketch(int16_t number, const std::string& name, NATION side = NATION_ROMAN, int16_t weight = 3)
        : number(number), name(name), side(side), weight(weight) {}
    LeaderSketch& Elite() {
        elite = 1;
        return *this;
    }
    LeaderSketch& OffMap() {
        hex = -1;
        return *this;
    }
    LeaderSketch& Player(const std::string& owner) {
        player = owner;
        return *this;
    }

    int16_t number;
    std::string name;
    NATION side;
    int16_t weight;
    int16_t elite = 0;
    int16_t hex = 505;
    std::string player;
};

// A saved state of the turn control, built from what matters to a test; the rest as a new battle has it.
struct StateSketch {
    std::vector<int16_t> done;  // one flag per entry, the free units first
    int16_t current = -1;
    int16_t turn = 0;
    int16_t momentumCount = -1;
    int16_t eliteInitiativesUsed = 0;
    int16_t firstRoutLevel = 30;
    int16_t secondRoutLevel = 40;
    int16_t firstRoutPoints = 0;
    int16_t secondRoutPoints = 0;
    int16_t turnLimitOn = 0;
    int16_t lastTurn = -1;
    int16_t turnLimitWinner = 0;

    std::string Bytes() const {
        fixtures::FieldBytes bytes;
        for (int16_t flag : done) bytes.Short(flag);
        return bytes.Shorts({0, current, turn, momentumCount})
            .Shorts({firstRoutLevel, secondRoutLevel})
            .Shorts({firstRoutPoints, secondRoutPoints, 0, 0, 0, 0, 0, 0})
            .Short(eliteInitiativesUsed)
            .Shorts({turnLimitOn, lastTurn, turnLimitWinner, 0})
            .Bytes();
    }
};

// A battle of two sides (Roman first, Gallic second) run by the game control on a queued bus.
class ControlBattle {
  public:
    ControlBattle() {
        WNDCLASS mainClass{};
        mainClass.lpfnWndProc = &DefWindowProc;
        mainClass.lpszClassName = "ControlMain";
        RegisterClass(&mainClass);
        mainWindow =
            CreateWindow("ControlMain", "Battle", 0, 50, 50, 700, 500, nullptr, nullptr, nullptr, nullptr);
        MainWindowHandle = mainWindow;
        control.SetFirstSideRoutLevel(30);
        control.SetSecondSideRoutLevel(40);
        control.SetFirstSideNation(NATION_ROMAN);
        control.SetSecondSideNation(NATION_GALLIC);
        control.SetFirstSideName("Roman");
        control.SetSecondSideName("Gallic");
        control.SetFirstSideUnitCount(12);
        control.SetSecondSideUnitCount(15);
        control.AttachToBus(&bus);
        trace.AttachToBus(&bus);
        shell.AttachToBus(&bus);
        input.AttachToBus(&bus);
    }
    ~ControlBattle() { MainWindowHandle = nullptr; }

    // Closes the battle as the game does: the turn control and the leaders leave the bus, and go once none
    // of the battle's handlers is under way.
    void Close() {
        struct Closed : model::BattleLife::Remains {
            std::unique_ptr<GameControl> control;
            std::vector<std::unique_ptr<doubles::FakeLeader>> leaders;
        };
        auto closed = std::make_unique<Closed>();
        std::vector<Component*> components{owned.get()};
        for (const auto& leader : leaders) components.push_back(leader.get());
        closed->control = std::move(owned);
        closed->leaders = std::move(leaders);
        leaders.clear();
        bus.CloseBattle(components, std::move(closed));
    }

    // Builds the leaders and hands the table over, in order.
    void AddLeaders(std::initializer_list<LeaderSketch> sketches) {
        List<LeaderUnitInfo> table;
        for (const LeaderSketch& sketch : sketches) {
            doubles::UnitOptions options;
            options.number = sketch.number;
            options.name = sketch.name;
            options.side = sketch.side;
            options.hex = sketch.hex;
            leaders.push_back(std::make_unique<doubles::FakeLeader>(options));
            leaders.back()->elite = sketch.elite;
            table.Append(LeaderUnitInfo(sketch.name, sketch.player, sketch.weight, sketch.side, 0,
                                        leaders.back().get()));
        }
        control.SetLeaderTable(table);
    }
    // Loads the state; the table must hold as many entries as it has flags.
    void Load(const StateSketch& state) {
        SuperString stream;
        const std::string bytes = state.Bytes();
        stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (!control.Load(stream)) throw std::logic_error("the state was refused");
    }
    Leader& LeaderNamed(const std::string& name) {
        for (auto& leader : leaders)
            if (leader->Name() == name) return *leader;
        throw std::logic_error("no leader " + name);
    }

    // What the rest of the battle does: start it, end a leader (his momentum answer, then every player's
    // report), end the rout phase, report for every player.
    void Start(short resume = 0) { input.Post(msg::BeginGame, resume); }
    void FinishLeader(short momentum = 0) {
        input.Query(msg::CanAttemptMomentum, momentum);
        Synchronize();
    }
    void EndRoutPhase() { input.Post(msg::EndOfTurnRoutingDone); }
    void Synchronize() {
        for (int16_t i = 0; i < control.PlayerCount(); ++i) input.Post(msg::SynchronizeGame, std::string());
    }

    // The commands posted to the main window since the last look.
    std::vector<WPARAM> TakeCommands() {
        std::vector<WPARAM> commands;
        MSG message;
        while (PeekMessage(&message, mainWindow, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            commands.push_back(message.wParam);
        return commands;
    }

    doubles::RecordingAppFixture app;
    HWND mainWindow = nullptr;
    fixtures::AsyncBattleBus bus;
    std::unique_ptr<GameControl> owned = std::make_unique<GameControl>();
    GameControl& control = *owned;
    CycleTrace trace;
    ScriptedShell shell;
    fixtures::Sender input;
    std::vector<std::unique_ptr<doubles::FakeLeader>> leaders;
};

}  // namespace control_test
