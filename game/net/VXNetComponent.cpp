// VXNetComponent: the relay tables, the departure rules, the leader assignments and the saved block.
#include "game/net/VXNetComponent.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Stream.h"
#include "framework/bus/Utils.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/NetMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/ResourceIds.h"
#include "game/net/NetChooseLeadersDlg.h"
#include "game/net/RelayJudge.h"
#include "game/net/RelayedTypes.h"
#include "game/net/VXNetChat.h"
#include "game/presentation/MapViewMessages.h"
#include "game/rules/RulesMessages.h"
#include "game/shell/BattleDialogMessages.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXApp.h"

namespace {
using enum RelayRow::Way;

// The application's fixed identifier of its sessions.
constexpr GUID kApplicationGuid{0x5e1c4a37, 0x0b9d, 0x4f62, {0x9a, 0x1e, 0x3c, 0x77, 0x20, 0xd4, 0x81, 0x6b}};

// A named row leaves the fixed id at 0; the real id is looked up from the name when Id is called,
// which lets the whole table be a compile-time constant.
constexpr RelayRow Named(const char* message, const char* type, RelayRow::Way host, RelayRow::Way client) {
    return RelayRow{message, 0, type, host, client};
}
constexpr RelayRow Fixed(MessageId id, const char* type, RelayRow::Way host, RelayRow::Way client) {
    return RelayRow{nullptr, id, type, host, client};
}

// What the host sends the client takes; what every machine does goes both ways.
constexpr std::array<RelayRow, VXNetComponent::kRelayRowCount> kRelayTable{{
    Named("ScenarioChange", "ScenarioInfoStruct", FORWARDS, ACCEPTS),
    Named("ConnectionEvent", "ConnectionEvent", BOTH, BOTH),
    Named("DialogEvent", "DialogEvent", FORWARDS, ACCEPTS),
    Fixed(BEGIN_GAME, "short", FORWARDS, ACCEPTS),
    Fixed(END_GAME, "short", ACCEPTS, FORWARDS),
    Named("BeginDeploymentPhase", "short", FORWARDS, ACCEPTS),
    Named("ShowDeployments", "short", FORWARDS, ACCEPTS),
    Named("ReinitializeLeader", "LeaderInfo", FORWARDS, ACCEPTS),
    Named("FirstEliteInitiative", "short", FORWARDS, ACCEPTS),
    Named("EliteInitiative", "short", FORWARDS, ACCEPTS),
    Named("CanAttemptMomentum", "short", ACCEPTS, FORWARDS),
    Named("ActivateLeader", "unsigned short", FORWARDS, ACCEPTS),
    Named("ResumeActiveLeader", "unsigned short", FORWARDS, ACCEPTS),
    Named("LeaderActivated", "string", BOTH, BOTH),
    Named("LeaderResumed", "string", BOTH, BOTH),
    Named("BeginLeaderOrdersPhase", "short", FORWARDS, ACCEPTS),
    Named("BeginTurn", "short", FORWARDS, ACCEPTS),
    Named("EndOfTurn", "EndOfGameResults", FORWARDS, ACCEPTS),
    Named("EndOfGame", "EndOfGameResults", FORWARDS, ACCEPTS),
    Named("GameEnded", "short", FORWARDS, ACCEPTS),
    Named("SynchronizeGame", "string", ACCEPTS, FORWARDS),
    Named("GameSynchronized", "short", FORWARDS, ACCEPTS),
    Named("Combat Center On Region", "short", BOTH, BOTH),
    Named("StartCombat", "short", BOTH, BOTH),
    Named("UnitCombat", "LogicalCommandInfo", BOTH, BOTH),
    Named("CombatResults", "SingleCombatResult", BOTH, BOTH),
    Named("CombatDone", "short", BOTH, BOTH),
    Named("UsedThisTurn", "short", BOTH, BOTH),
    Named("UnitMovement", "LogicalCommandInfo", BOTH, BOTH),
    Named("UnitMovementDone", "UnitLocationStruct", BOTH, BOTH),
    Named("UnitRemoved", "UnitLocationStruct", BOTH, BOTH),
    Named("UnitInserted", "UnitLocationStruct", BOTH, BOTH),
    Named("LockLocation", "UnitLocationStruct", BOTH, BOTH),
    Named("UnlockLocation", "UnitLocationStruct", BOTH, BOTH),
    Named("ChangeFacing", "ChangeFacingStruct", BOTH, BOTH),
    Named("DoMissileFire", "MissileFireStruct", BOTH, BOTH),
    Named("ReplenishMissiles", "ReplenishMissilesInfo", BOTH, BOTH),
    Named("DoRestoreCohesion", "RestoreCohesionInfo", BOTH, BOTH),
    Named("DoRout", "RoutInfo", BOTH, BOTH),
    Named("ZoomOutForRout", "short", FORWARDS, ACCEPTS),
    Named("ZoomInAfterRout", "short", FORWARDS, ACCEPTS),
    Named("BeginElephantRampage", "short", BOTH, BOTH),
    Named("RampagingActions", "List<RampageStruct>", BOTH, BOTH),
    Named("DoRampagingActions", "DoRampageStruct", BOTH, BOTH),
    Named("TQHit", "TQHitInfo", BOTH, BOTH),
    Named("WoundedLeader", "WoundedLeaderInfo", BOTH, BOTH),
    Named("FinishedLeader", "short", BOTH, BOTH),
    Named("EliminateUnit", "short", BOTH, BOTH),
    Named("Undo", "UndoStruct", BOTH, BOTH),
    Named("PursuitOffMap", "PursuitInfo", BOTH, BOTH),
    Named("AddCommentary", "string", BOTH, BOTH),
    Named("ChatMessage", "ChatMsg", BOTH, BOTH),
    Named("SetItemText", "SetTextData", BOTH, BOTH),
    Named("AddBattleArrow", "BattleArrowStruct", BOTH, BOTH),
    Named("RemoveBattleArrow", "BattleArrowStruct", BOTH, BOTH),
    Named("RemoveAllBattleArrows", "short", BOTH, BOTH),
    Named("ChangeMainCaption", "string", FORWARDS, ACCEPTS),
    Named("GetGameResults", "short", ACCEPTS, FORWARDS),
    // A client's computer opponent asks the host's turn control for the turn, as on the host.
    Named("GetTurnNum", "short", ACCEPTS, FORWARDS),
}};
}  // namespace

MessageId RelayRow::Id() const {
    // Named messages get their number from the registry at run time, so the id must be asked for
    // here and not stored in the table.
    return message ? RegisterMessageName(message) : fixedId;
}

const std::array<RelayRow, VXNetComponent::kRelayRowCount>& VXNetComponent::RelayTable() {
    return kRelayTable;
}

VXNetComponent::VXNetComponent() : NetComponent(kApplicationGuid) {
    // RegisterRelays finds payload types by name, so the types must be registered before a link is
    // given its relays.
    RegisterRelayedTypes();
}

void VXNetComponent::RegisterHandlers() {
    Subscribe<&VXNetComponent::OnSaveGameMessage>(msg::SaveGame);
    Subscribe<&VXNetComponent::OnReinitializeLeader>(msg::ReinitializeLeader);
    Subscribe<&VXNetComponent::OnExitGame>(msg::ExitGame);
    Subscribe<&VXNetComponent::OnLoadNetworkGame>(msg::LoadNetworkGame);
    Subscribe<&VXNetComponent::OnConnectionEvent>(msg::ConnectionEventNotice);
    NetComponent::RegisterHandlers();
}

int16_t VXNetComponent::RegisterRelays(SerialIO& link, bool host) {
    // The first pass checks the type of every row before the second touches the link, so a failure
    // leaves no half-registered relays behind and the second pass can dereference each lookup.
    for (const RelayRow& row : kRelayTable) {
        if (!FindTypeInfoByName(row.type)) {
            ReportFailure("A relayed message's payload type is not registered.", SourceName(__FILE__),
                          __LINE__);
            return 0;
        }
    }
    for (const RelayRow& row : kRelayTable) {
        const TypeInfoBase& info = *FindTypeInfoByName(row.type);
        // The way is a pair of bits, so BOTH (3) passes both tests below. The "BeginTurn" row, for
        // example, is forwarded by the host (1) and accepted by a client (2).
        const RelayRow::Way way = host ? row.host : row.client;
        if (way & FORWARDS) link.ForwardById(row.Id(), info);
        if (way & ACCEPTS) link.AcceptById(row.Id(), info);
    }
    return 1;
}

int16_t VXNetComponent::TakeRelays(SerialIO& link, bool host) {
    if (!RegisterRelays(link, host)) return 0;
    auto* session = dynamic_cast<DirectPlayIO*>(&link);
    // The judge is made only for the host and only on a DirectPlayIO link; a link of another kind
    // gets its relays without the checks.
    if (host && session) {
        // The judge gets a function and not a pointer, because relays are set up before the
        // scenario is loaded. The battle is looked up at the time of the call, and null is the
        // answer while the application is not a VXApp.
        judge = std::make_shared<RelayJudge>([this]() -> VXLogicalLayer* {
            if (battle) return battle();
            const auto* app = dynamic_cast<VXApp*>(GlobalApplication);
            return app ? app->LogicalLayer() : nullptr;
        });
        session->SetPlayerCheck(
            [rules = judge](const std::string& player, BusMessage message, const ContainerBase& payload) {
                if (!rules->Admits(player, message, payload)) return false;
                rules->Note(player, message, payload);
                return true;
            });
        session->SetAnswerCheck([rules = judge](const std::string& player, BusMessage question,
                                                const ContainerBase& payload, const ContainerBase& answer) {
            // An answer must pass both tests: the player has to be the one who decides the
            // question, and the answer has to be one of its choices. The second test is not run
            // when the first fails.
            return rules->Decides(player, question, payload) && rules->IsAChoice(question, payload, answer);
        });
    }
    return 1;
}

int16_t VXNetComponent::SetUpServerRelays(SerialIO& link) {
    return TakeRelays(link, true);
}

int16_t VXNetComponent::SetUpClientRelays(SerialIO& link) {
    // The relays go on the link before the lobby runs, so they are already in place when the host
    // starts the game from it.
    if (!TakeRelays(link, false)) return 0;
    VXConnectNetDlg lobby(0, ConnectionInfo(playerName, localPlayerId), scenarioIndex, scenarioFile, 0);
    if (GetBus()) lobby.AttachToBus(GetBus());
    if (RunLobbyHearingDepartures(lobby) != 1) return 0;
    TakeLobby(lobby);
    return 1;
}

int16_t VXNetComponent::RunLobby(VXConnectNetDlg& lobby) {
    return lobby.Run(ConnectNetDlg::kTemplate, Dialog::kModelessLoop);
}

int16_t VXNetComponent::RunLobbyHearingDepartures(VXConnectNetDlg& lobby) {
    // A player may leave as the lobby starts the game (a client whose scenario does not load leaves at
    // once), before this machine hears departures by the game's rules.
    keptDepartures.clear();
    // The state is set before the subscription, so a departure that comes in at once is kept and
    // not dropped.
    lobbyDepartures = LobbyDepartures::kKept;
    if (GetBus()) Subscribe<&VXNetComponent::OnLobbyDeparture>(msg::ConnectionClosed);
    const int16_t started = RunLobby(lobby);
    // A departure sent before this point can still be delivered to OnLobbyDeparture afterwards.
    // What happens to it then depends on lobbyDepartures, which is why the handler checks that
    // state on each call.
    if (GetBus()) Unsubscribe<&VXNetComponent::OnLobbyDeparture>(msg::ConnectionClosed);
    if (started == 1) {
        ListenForDepartures();
    } else {
        lobbyDepartures = LobbyDepartures::kIgnored;
        keptDepartures.clear();
    }
    return started;
}

void VXNetComponent::OnLobbyDeparture(const ConnectionInfo& info) {
    // While the lobby runs the player list is not yet known, so only the id is stored; TakeLobby
    // matches it against the players later.
    if (lobbyDepartures == LobbyDepartures::kKept) {
        keptDepartures.push_back(info.id);
        return;
    }
    // A departure of no player of this game changes nothing, not even at the leader assignment, which any
    // departure of a player ends.
    if (lobbyDepartures != LobbyDepartures::kApplied) return;
    // The walk must stop right after the call, because OnConnectionClosed may remove the entry
    // from the very list being walked.
    for (const unsigned long id : playerIds) {
        if (id != info.id) continue;
        OnConnectionClosed(info.name, info.id);
        return;
    }
}

void VXNetComponent::OnStartNetworkGame() {
    // These are cleared before the base runs, since it goes on to the lobby, which is built from
    // the scenario and player count held here. Values left from a resumed game would otherwise
    // show up in a new one.
    resumingSavedGame = 0;
    scenarioIndex = -1;
    playerCount = 0;
    NetComponent::OnStartNetworkGame();
}

ContainerBase* VXNetComponent::OnServerReady(const std::string& name) {
    // The host's lobby is to run once for each server start, so the handler takes itself off the
    // bus first. OnLoadNetworkGame calls this method directly and takes ownership of the container
    // it returns.
    if (GetBus()) Unsubscribe<&VXNetComponent::OnServerReadyMessage>(msg::ServerReady);
    // The player count is 0 for a new game and the saved number for a resumed one, where the lobby
    // waits for that many players.
    VXConnectNetDlg lobby(1, ConnectionInfo(name, localPlayerId), scenarioIndex, scenarioFile, playerCount);
    if (GetBus()) lobby.AttachToBus(GetBus());
    if (RunLobbyHearingDepartures(lobby) != 1) return new Container<short>(0);
    TakeLobby(lobby);
    return new Container<short>(1);
}

void VXNetComponent::TakeLobby(VXConnectNetDlg& lobby) {
    serverName = lobby.ServerName();
    playerNames = lobby.PlayerNames();
    playerIds = lobby.PlayerIds();
    scenarioIndex = lobby.ScenarioNumber();
    scenarioFile = lobby.ScenarioFile();
    playerCount = playerNames.Count();
    // Those who left as the lobby ended leave now, by the rules of a departure before the leaders are
    // assigned, and those whose departure is still on its way when it comes; a departure that ends the game
    // leaves no battle to load.
    departureShown = false;
    hostClosed = false;
    lobbyDepartures = LobbyDepartures::kApplied;
    std::vector<uint32_t> departed;
    // The kept ids are moved to a local list, which leaves the member empty before the rules run.
    // On a host with three players, the first departure leaves two and play goes on; a second
    // leaves one and ends the game, so the load below is skipped.
    departed.swap(keptDepartures);
    for (const uint32_t id : departed) OnConnectionClosed("", id);
    if (departureShown) return;
    // The game's saves name the battle by both, so that every machine's automatic save is a whole one.
    if (auto* app = dynamic_cast<VXApp*>(GlobalApplication)) {
        app->SetScenarioIndex(scenarioIndex);
        app->SetScenarioFile(scenarioFile);
    }
    Post(msg::PlayerName, playerName);
    Post(msg::IsServer, isServer);
    // Subscribed before the load is asked for, so its end cannot be missed. This subscription also
    // marks an open BeginWait: OnScenarioLoaded or OnCloseGame removes it and calls EndWait once.
    Subscribe<&VXNetComponent::OnScenarioLoaded>(msg::ScenarioLoaded);
    if (GlobalApplication) GlobalApplication->BeginWait();
    Post(msg::LoadScenario, lobby.ScenarioInfo());
}

VXNetChat* VXNetComponent::Chat() const {
    // Null when there is no chat and also when the base holds a chat of another type, so callers
    // test the result before using it.
    return dynamic_cast<VXNetChat*>(chat.get());
}

void VXNetComponent::CloseChat() {
    // The window ends as a window of the battle, taking its menu command with it, before it is deleted.
    if (VXNetChat* window = Chat(); window && window->IsActive()) window->End(0);
    chat.reset();
}

void VXNetComponent::OpenChat(const TeamInfoStruct& team) {
    // A window left from an earlier game goes before the new one takes its place.
    CloseChat();
    auto window = std::make_unique<VXNetChat>(playerName, team.firstNation, team.secondNation);
    if (GetBus()) window->AttachToBus(GetBus());
    int32_t index = 0;
    // The index counts up only in the last of the three calls, so name, text and colour go to the
    // same player. Colours start at kNoSide because the sides are known only once the leaders are
    // assigned.
    for (const std::string& name : playerNames) {
        window->SetPlayerName(index, name);
        window->SetPlayerText(index, name);
        window->SetPlayerColour(index++, VXNetChat::kNoSide);
    }
    // The window moves into the member before it runs, so Chat() finds it while it opens; the
    // reference is taken first because the local pointer is null after the move.
    VXNetChat& opened = *window;
    chat = std::move(window);
    opened.Run(NetChat::kTemplate, Dialog::kModeless);
}

void VXNetComponent::AssignLeaders(TeamInfoStruct& team) {
    // The two cases need different constructors, so the dialog is built in place in an optional: a
    // resumed game starts from the saved pairs, a new one without them.
    std::optional<NetChooseLeadersDlg> dialog;
    if (resumingSavedGame)
        dialog.emplace(team, playerNames, isServer, playerName, leaderAssignments);
    else
        dialog.emplace(team, playerNames, isServer, playerName);
    if (GetBus()) dialog->AttachToBus(GetBus());
    // With any other end code neither the team nor the assignments are touched, and
    // OnScenarioLoaded learns from choosingLeaders whether to go on.
    if (dialog->Run(NetChooseLeadersDlg::kTemplate, Dialog::kModelessLoop) != 1) return;
    team = dialog->TeamInfo();
    leaderAssignments = dialog->Assignments();
}

void VXNetComponent::OnScenarioLoaded(const TeamInfoStruct& loaded) {
    if (GlobalApplication) GlobalApplication->EndWait();
    Unsubscribe<&VXNetComponent::OnScenarioLoaded>(msg::ScenarioLoaded);
    // The host creates its turn control before a saved game is loaded, leaders are assigned or
    // units set up below.
    if (isServer) Query(msg::CreateGameControl, static_cast<SCENARIO>(scenarioIndex));
    OpenChat(loaded);
    // Set before the dialog runs its own loop, so that OnConnectionClosed takes a departure in
    // that time as the end of the game. Both that method and OnCloseGame put it back to 0, which
    // is what the test after the dialog looks for.
    choosingLeaders = 1;
    TeamInfoStruct team = loaded;
    if (resumingSavedGame) Query(msg::LoadGame, savedGamePath);
    AssignLeaders(team);
    // A player who left while the leaders were assigned has ended the game, and its close may have come
    // already: nothing of the battle is set up or opened after that.
    if (choosingLeaders != 1) return;
    Query(msg::InitializeUnits, team);
    // Only a new game asks for this, with 1 on the host and 0 on a client; a resumed game has
    // already been read by the load above.
    if (!resumingSavedGame) Query(msg::RoutLevels, long{isServer ? 1 : 0});
    // From here on a departure follows the rules of a running battle, where the game may go on
    // without the player.
    choosingLeaders = 0;
    Query(msg::OpenDisplayWindows, resumingSavedGame);
    Query(msg::BlockSaveMenu);
    Query(msg::BlockLeaderMenu);
    Query(msg::EnableMenuItem, BusMessage(VXNetChat::kShowCommand));
    if (Chat() && Chat()->IsVisible()) Query(msg::CheckMenuItem, BusMessage(VXNetChat::kShowCommand));
    // Posted by the host alone, after its own windows are open; the relay table has the host
    // forward BEGIN_GAME and the clients accept it.
    if (isServer) Post(msg::BeginGame, resumingSavedGame);
}

void VXNetComponent::SetPlayers(const std::string& server, const List<std::string>& names,
                                const List<unsigned long>& ids) {
    serverName = server;
    // Names and ids must have the same order and length, because OnConnectionClosed finds a
    // player's name by the position of the id.
    playerNames = names;
    playerIds = ids;
    playerCount = playerNames.Count();
}

void VXNetComponent::ShowDeparture(uint32_t text) {
    ShowDeparture(model::LoadText(kCommunicationsErrorCaption), model::LoadText(text));
}

void VXNetComponent::ShowDeparture(const std::string& caption, const std::string& text) {
    // TakeLobby reads this flag after applying the kept departures, and gives up the scenario load
    // when it is set.
    departureShown = true;
    AppMessageBox(caption, text, MB_ICONINFORMATION);
    Post(msg::GameEnded, short{0});
}

void VXNetComponent::OnConnectionEvent(const ConnectionEvent& event) {
    // Remembered only on a client. OnConnectionClosed uses it to tell a host that closed the game
    // on purpose from one whose connection was lost.
    if (!isServer && event.kind == ConnectionEvent::CANCELLED) hostClosed = true;
}

void VXNetComponent::OnConnectionClosed(const std::string&, uint32_t id) {
    // This comes before the player lookup, so while leaders are chosen the id is not compared with
    // the list; OnLobbyDeparture has already filtered those that reach it.
    if (choosingLeaders == 1) {
        ShowDeparture(kLeftWhileChoosingText);
        choosingLeaders = 0;
        return;
    }
    // Walk the ids and the names side by side to the departed player's entry.
    auto name = playerNames.begin();
    auto entry = playerIds.begin();
    // With ids 11, 22 and 33, a departure of 22 stops both walks at the second entry, and that
    // entry's name is the departed player's.
    for (; entry != playerIds.end() && name != playerNames.end(); ++entry, ++name)
        if (*entry == id) break;
    // A connection that was never a player of this game changes nothing.
    if (entry == playerIds.end() || name == playerNames.end()) return;
    // The name is copied because its list entry is removed just below, while the rules after that
    // still need it.
    const std::string departed = *name;
    playerIds.RemoveItem(&*entry);
    playerNames.RemoveItem(&*name);
    --playerCount;
    if (isServer) {
        // The count includes the host, so a value below 2 means no client is left. Of three
        // players one may leave and the host plays on with two.
        if (playerCount < 2) {
            ShowDeparture(kLastClientLeftText);
            return;
        }
        // The rampages the departed machine rolled end here and, relayed, on every other machine, as that
        // machine would have ended them, before anything of the departure.
        if (judge)
            for (const int16_t unit : judge->RampagesRolledBy(departed))
                Post(msg::EliminateUnit, short{unit});
        Post(msg::PlayerDeleted, departed);
    } else if (departed == serverName && hostClosed) {
        ShowDeparture(
            model::LoadText(kHostClosedCaption),
            departed + ", who hosts this game, closed the battle. The game cannot continue from this point.");
    } else if (departed == serverName) {
        // The host went without announcing it, so the player is told of a lost server and not of a
        // closed game.
        ShowDeparture(kServerLeftText);
    } else {
        Post(msg::PlayerDeleted, departed);
    }
}

void VXNetComponent::OnReinitializeLeader(const LeaderInfo& pair) {
    for (LeaderInfo& entry : leaderAssignments) {
        // The walk ends at once after the removal, since the entry it stands on is gone. A leader
        // with no earlier pair is simply appended, so replacing through this method adds no second
        // pair for a leader.
        if (entry.leader == pair.leader) {
            leaderAssignments.RemoveItem(&entry);
            break;
        }
    }
    leaderAssignments.Append(pair);
}

void VXNetComponent::OnCloseGame() {
    // A game closed before its scenario loaded here no longer waits for it: the next battle's load is not
    // this game's.
    if (GetBus() && IsSubscribed(msg::ScenarioLoaded.Id(), &BusEntry<&VXNetComponent::OnScenarioLoaded>)) {
        Unsubscribe<&VXNetComponent::OnScenarioLoaded>(msg::ScenarioLoaded);
        if (GlobalApplication) GlobalApplication->EndWait();
    }
    choosingLeaders = 0;
    hostClosed = false;
    playerNames.Clear();
    playerIds.Clear();
    // A departure still on its way when the game closes reaches OnLobbyDeparture later and is
    // ignored there.
    lobbyDepartures = LobbyDepartures::kIgnored;
    keptDepartures.clear();
    judge.reset();
    CloseChat();
    NetComponent::OnCloseGame();
}

void VXNetComponent::WriteBlock(SuperString& stream, const NetworkBlock& block) {
    bus::WriteFields(stream, block);
}

bool VXNetComponent::ReadBlock(SuperString& stream, NetworkBlock& block) {
    NetworkBlock read;
    bus::ReadFields(stream, read);
    // The fields are read into a local block and moved over only when the stream did not fail, so
    // a short or broken block never leaves the caller's half filled.
    if (stream.Failed()) return false;
    block = std::move(read);
    return true;
}

int16_t VXNetComponent::OnSaveGame(const std::string& path) {
    // A game without a link has no network block to add, which counts as success.
    if (links.empty()) return 1;
    // Opening for both reading and writing keeps the contents and needs an existing file: the rest
    // of the saved game must have been written before this.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return 0;
    file.seekp(0, std::ios::end);
    const std::streamoff end = file.tellp();
    // The directory word fills bytes 16 to 19, so a file shorter than 20 bytes has no room for it.
    // The upper bound keeps the position within a signed 32-bit number.
    if (end < kNetworkBlockWord + 4 || end > INT32_MAX) return 0;

    SuperString bytes(SuperString::kDefaultSizeLimit);
    WriteUnsignedInt(bytes, static_cast<uint32_t>(end));
    const std::string position = bytes.Bytes();
    file.seekp(kNetworkBlockWord);
    file.write(position.data(), static_cast<std::streamsize>(position.size()));

    SuperString block(SuperString::kDefaultSizeLimit);
    WriteBlock(block, NetworkBlock{scenarioIndex, scenarioFile, playerCount, links.front()->ConnectionName(),
                                   leaderAssignments});
    // The session record follows the block directly, with no length of its own; ReadSavedBlock
    // finds it as whatever is left after the block.
    if (const auto* session = dynamic_cast<const DirectPlayIO*>(links.front().get())) session->Save(block);
    if (block.Failed()) return 0;
    const std::string written = block.Bytes();
    file.seekp(end);
    file.write(written.data(), static_cast<std::streamsize>(written.size()));
    // A seek or write that failed above has left the stream in a failed state, and that gives 0.
    return file ? 1 : 0;
}

bool VXNetComponent::ReadSavedBlock(const std::string& path, std::string& error, SuperString* rest) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || bytes.size() < kNetworkBlockWord + 4) {
        error = "The saved game " + path + " cannot be read.";
        return false;
    }
    uint32_t position = 0;
    // The lowest byte comes first in the file, so the loop starts at the highest. Bytes 2C 01 00
    // 00 give 0, 0, 1 and then 0x12C, position 300. The cast to an unsigned byte keeps values from
    // 0x80 up from turning negative.
    for (int i = 3; i >= 0; --i)
        position = (position << 8) | static_cast<uint8_t>(bytes[kNetworkBlockWord + static_cast<size_t>(i)]);
    // A block can start no earlier than byte 20, just after the directory word, and must start
    // inside the file. A word left at 0 is therefore reported as a save without a network block.
    if (position < kNetworkBlockWord + 4 || position >= bytes.size()) {
        error = "The saved game " + path + " holds no network block.";
        return false;
    }
    SuperString stream(static_cast<int32_t>(std::min<size_t>(bytes.size() - position + 1, INT32_MAX)));
    stream.Append(bytes.data() + position, static_cast<int32_t>(bytes.size() - position));
    NetworkBlock block;
    if (!ReadBlock(stream, block)) {
        error = "The network block of the saved game " + path + " is damaged.";
        return false;
    }
    if (rest) {
        // The read position now stands just past the block, so everything from there to the end of
        // the file is handed on.
        const std::string record = stream.Bytes().substr(static_cast<size_t>(stream.GetReadPosition()));
        rest->Append(record.data(), static_cast<int32_t>(record.size()));
    }
    // The component changes only from here on, after every check has passed, so a failed read
    // leaves the scenario, the players' count and the assignments as they were.
    resumingSavedGame = 1;
    savedGamePath = path;
    scenarioIndex = block.scenarioIndex;
    scenarioFile = block.scenarioFile;
    playerCount = block.playerCount;
    playerName = block.playerName;
    leaderAssignments = block.assignments;
    return true;
}

std::unique_ptr<SerialIO> VXNetComponent::ReopenSession(SuperString& record) {
    // Uses the player name that ReadSavedBlock put into the component, so the block must have been
    // read first.
    auto link = std::make_unique<DirectPlayIO>(applicationGuid, playerName, int16_t{1});
    if (!link->Load(record)) return nullptr;
    return link;
}

void VXNetComponent::FailResume(const std::string& reason) {
    AppMessageBox(model::LoadText(kCommunicationsErrorCaption), reason, MB_ICONINFORMATION);
    // A failure may come before a link was adopted, as when the file cannot be read; then there is
    // nothing to close. Otherwise the connection is closed before the link is retired.
    if (!links.empty()) {
        if (GetBus()) static_cast<void>(Query(msg::CloseConnectionNow));
        RetireLink(*links.back());
    }
    // Cleared so that a game started afterwards does not take the leader dialog and the load of
    // the resumed one.
    resumingSavedGame = 0;
    Post(msg::ShowMainDlg);
}

void VXNetComponent::OnLoadNetworkGame(const std::string& path) {
    SuperString record(SuperString::kDefaultSizeLimit);
    std::string error;
    if (!ReadSavedBlock(path, error, &record)) {
        FailResume(error);
        return;
    }
    std::unique_ptr<SerialIO> reopened = ReopenSession(record);
    if (!reopened) {
        FailResume("The network game of " + path + " could not be joined again: its session is not open.");
        return;
    }
    // The component owns the link from here, so a later failure must go through FailResume, which
    // retires it.
    SerialIO& link = AdoptLink(std::move(reopened));
    TakeIdentity(link);
    const auto* session = dynamic_cast<const DirectPlayIO*>(&link);
    // The role comes from the reopened session and not from the saved block, and it decides which
    // column of the relay table and which lobby follow.
    isServer = session && session->IsHost() ? 1 : 0;
    if (isServer) {
        if (!SetUpServerRelays(link)) {
            FailResume("The network game of " + path + " could not be set up on this machine.");
            return;
        }
        // The lobby shows the saved scenario and waits for the saved number of players.
        const std::unique_ptr<ContainerBase> started(OnServerReady(playerName));
        short value = 0;
        // A missing answer, one that is not a short and a 0 all count as a lobby that did not
        // start the game.
        if (!started || !ExtractPayload(started.get(), value) || value == 0) {
            FailResume("The network game of " + path + " was not resumed: its lobby was left.");
            return;
        }
    } else if (!SetUpClientRelays(link)) {
        FailResume("The network game of " + path +
                   " was not resumed: it was not set up or its lobby was left.");
        return;
    }
    ListenForDepartures();
    // With the saved players back in the game, the session is closed to newcomers.
    if (auto* started = dynamic_cast<DirectPlayIO*>(&link)) started->RefuseNewPlayers(1);
}
