// A machine of the three-player network battle of the departure test: Scipio hosts and leads the home side,
// Hannibal and Crassus share the visitors (Crassus their last leader, Hannibal the others), each machine's
// leaders ordered by its computer opponent. Every machine shows the overall combat results and Scipio
// closes them at once. At the first results of a step of Crassus's leader ("held") or of another's
// ("other"), one of Hannibal and Crassus keeps them open and the other closes them: Hannibal keeps them
// ("viewing") until he hears that Crassus has left, or Crassus keeps them ("closed") until his program is
// killed. The host gives a departed player's leader to Hannibal in the Choose New Owner dialog, and
// Hannibal's computer opponent leads him from then on.
//   battle_peer three Scipio|Hannibal|Crassus <port> <seed> <game data folder> [held|other viewing|closed]
// It reports "joined" when its link is open, "turn <n> <state> <steps>" as each turn begins (the digest of
// every unit's state, and how many of the host's steps went on without this client's report), "leader
// <name>" as each leader acts, "viewing" as it keeps the results open, "reported" once its report of having
// viewed them is on its way, "chooser <title>" (the host) as the dialog opens, "given <leader> to <player>"
// as a leader is handed over, and at the battle's end "end <result> <turns> <state>" as `battle_peer` does,
// a client adding how many of the host's steps went on without its report; "stalled after <n> turns" when
// it has not ended within 100 s.
#pragma once

#include <set>

#include "framework/net/EnumDialog.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogs.h"
#include "tests/game/net/peer/BattlePeer.h"

namespace battlepeer {

inline const std::string kThirdPlayer = "Crassus";
// The battle the three play and its last turn (from 0), which ends it by its turn limit.
constexpr const char* kThreeBattle = "RUSPINA.SCN";
constexpr int16_t kThreeLastTurn = 2;

// The leaders `player` leads: the host the home side's, Crassus the visitors' last, Hannibal the others.
inline std::set<std::string> LeadersOf(const std::string& player, const TeamInfoStruct& team) {
    std::set<std::string> led;
    if (player == kHostPlayer) {
        for (const std::string& name : team.firstLeaders) led.insert(name);
        return led;
    }
    int index = 0;
    for (const std::string& name : team.secondLeaders)
        if ((++index == team.secondLeaders.Count()) == (player == kThirdPlayer)) led.insert(name);
    return led;
}

// What a machine of the three hears of the battle: the leader whose step is under way, its own reports, the
// departures, and the leaders handed over, one of which its computer opponent then leads.
class ThreeListener : public Component {
  public:
    ThreeListener(VXLogicalLayer& layer, std::set<std::string>& own, std::string self)
        : Component("three listener"), layer(layer), own(own), self(std::move(self)) {}
    void RegisterHandlers() override {
        Subscribe<&ThreeListener::OnActivated>(msg::LeaderActivated);
        Subscribe<&ThreeListener::OnReport>(msg::SynchronizeGame);
        Subscribe<&ThreeListener::OnDeleted>(msg::PlayerDeleted);
        Subscribe<&ThreeListener::OnReinitialize>(msg::ReinitializeLeader);
    }

    std::string active;
    int reports = 0;
    bool departed = false;

  private:
    void OnActivated(const std::string& name) {
        active = name;
        Say("leader " + name);
    }
    void OnReport(const std::string& doing) {
        if (doing == "viewing combat results") ++reports;
    }
    void OnDeleted(const std::string& name) { departed = departed || name == kThirdPlayer; }
    void OnReinitialize(const LeaderInfo& info) {
        Say("given " + info.leader + " to " + info.player);
        if (info.player != self) return;
        own.insert(info.leader);
        for (Leader* leader : layer.Leaders())
            if (leader->Name() == info.leader) leader->SetComputerControlled();
    }

    VXLogicalLayer& layer;
    std::set<std::string>& own;
    const std::string self;
};

// Plays one machine of `battle_peer three`; its exit code.
inline int PlayThreePeer(int argc, char** argv) {
    if (argc < 6) return 2;
    const std::string self = argv[2];
    const bool host = self == kHostPlayer;
    if (!host && self != kClientPlayer && self != kThirdPlayer) return 2;
    const auto seed = static_cast<unsigned>(std::atoi(argv[4]));
    // The step whose results are kept open: Crassus's leader's, or another's; and who keeps them.
    const bool heldStep = argc > 6 && std::string(argv[6]) == "held";
    const std::string keeper = argc > 7 && std::string(argv[7]) == "closed" ? kThirdPlayer : kClientPlayer;
    const std::string closer = keeper == kThirdPlayer ? kClientPlayer : kThirdPlayer;

    aitest::WholeBattle battle(std::filesystem::path(argv[5]), kThreeBattle, SCENARIO_RUSPINA, false);
    PeerMachine machine(battle, argv[3], host, true);
    fixtures::AppFixture& fixture = machine.fixture;
    fixtures::Sender& input = machine.input;
    VXLogicalLayer& layer = machine.layer;
    PeerNet& net = machine.net;
    LobbyStandIn& lobby = machine.lobby;

    crt::srand(seed);
    battle.battle.Request("battle.scn");
    const std::vector<TeamInfoStruct> loaded = battle.battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
    if (loaded.empty()) return 3;
    if (host) static_cast<void>(input.Query(msg::CreateGameControl, SCENARIO_RUSPINA));
    input.Post(msg::PlayerName, self);
    // Every machine tells its turn control who leads whom; only the host's has one.
    for (const std::string& player : {kHostPlayer, kClientPlayer, kThirdPlayer}) {
        std::string text = player + " (";
        for (const std::string& leader : LeadersOf(player, loaded.front()))
            text += (text.back() == '(' ? "" : ", ") + leader;
        static_cast<void>(input.Query(msg::SetPlayerInfo, PlyrInfo(player, text + ") ")));
    }
    std::set<std::string> own = LeadersOf(self, loaded.front());
    TeamInfoStruct team = loaded.front();
    for (List<std::string>* leaders : {&team.firstLeaders, &team.secondLeaders}) {
        List<std::string> kept;
        for (const std::string& name : *leaders)
            if (own.contains(name)) kept.Append(name);
        *leaders = kept;
    }
    const List<Leader*>& sideLeaders = host ? layer.HomeLeaders() : layer.VisitorLeaders();
    for (Leader* leader : sideLeaders)
        if (own.contains(leader->Name())) leader->SetComputerControlled();
    static_cast<void>(input.Query(msg::InitializeUnits, team));
    aitest::ComputerSeat seat(layer.GetLandscape());
    seat.leads = [&](const Group& group) {
        for (const Leader* leader : layer.Leaders())
            if (leader->GetGroupId() == group.GetId()) return own.contains(leader->Name());
        return false;
    };
    if (!SeatOpponent(seat, battle, host)) return 4;
    static_cast<void>(input.Query(msg::RoutLevels, long{host ? 1 : 0}));
    if (host) {
        auto* control = dynamic_cast<GameControl*>(layer.GetGameControl());
        if (!control) return 4;
        control->SetTurnLimitOn(1);
        control->SetLastTurn(kThreeLastTurn);
    }
    input.Post(msg::ShowOCR, short{1});

    // The link: the service chooser's only service and the session chooser's first choice, drawn with the
    // dialogs' art; then, on the host, the Choose New Owner dialog, which gives the leader to Hannibal.
    fixtures::WriteDialogArt(battle.battle.folder + "/", {"Intro"});
    platform::testing::DialogDriver driver{fixture.platform};
    if (const int failed =
            machine.OpenLink(driver, self, host, static_cast<int32_t>(SCENARIO_RUSPINA), kThreeBattle))
        return failed;
    BattleDialogs dialogs(nullptr);
    if (host) {
        dialogs.AttachToBus(&layer);
        dialogDriver = &driver;
        driver.Then([](HWND dialog) {
            char title[128] = {};
            GetWindowText(dialog, title, sizeof title);
            Say(std::string("chooser ") + title);
        });
        driver.Pick(EnumDialog::kList, 1);
        driver.Click(IDOK);
    }

    StepCheck steps;
    if (!host) steps.AttachToBus(&layer);
    ThreeListener heard(layer, own, self);
    heard.AttachToBus(&layer);
    battle.trace.onTurn = [&] {
        Say("turn " + std::to_string(battle.trace.turns) + " " + std::to_string(StateDigest(battle)) + " " +
            std::to_string(steps.outOfStep));
    };
    Say("joined");
    bool begun = !host;
    bool given = false;
    size_t viewed = 0;
    // The keeper's results kept open, and the closer's report on its way, at the first viewing of the step.
    bool keeping = false;
    bool kept = false;
    bool reported = false;
    int reportsBefore = 0;
    std::optional<std::chrono::steady_clock::time_point> closeAt;
    const std::set<std::string> crassusLeaders = LeadersOf(kThirdPlayer, loaded.front());
    while (!battle.trace.result && !lobby.ended && Before(machine.deadline)) {
        if (!begun && machine.Gathered(3)) {
            machine.Begin();
            begun = true;
        }
        if (!given && lobby.started) {
            net.SetPlayers(lobby.server, lobby.names, lobby.ids);
            given = true;
        }
        if (battle.battle.shell.shownResults.size() > viewed) {
            viewed = battle.battle.shell.shownResults.size();
            const bool step = crassusLeaders.contains(heard.active) == heldStep && !heard.departed;
            if (self == keeper && step && !kept) {
                keeping = true;
                kept = true;
                Say("viewing");
            } else {
                if (self == closer && step && reportsBefore == 0) reportsBefore = heard.reports + 1;
                input.Post(msg::DoneViewingCombatResults);
            }
        }
        if (keeping && heard.departed && !closeAt)
            closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        if (keeping && closeAt && std::chrono::steady_clock::now() >= *closeAt) {
            keeping = false;
            input.Post(msg::DoneViewingCombatResults);
        }
        if (self == closer && !reported && reportsBefore > 0 && heard.reports >= reportsBefore) {
            // Its report has gone to the link with its delivery; a moment for the session to send it.
            reported = true;
            const auto sent = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (std::chrono::steady_clock::now() < sent) Step(fixture.app);
            Say("reported");
        }
        Step(fixture.app);
    }
    fixture.app.RunAllTasks();
    ReportEnd(battle, lobby, steps, machine.link);
}

}  // namespace battlepeer
