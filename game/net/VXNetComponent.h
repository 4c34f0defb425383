// VXNetComponent: the game's network component. It gives each role its relay table, applies the rules when
// a player leaves, keeps the leader assignments of every machine alike, and writes and reads the network
// block of a saved game.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/SuperString.h"
#include "framework/net/NetComponent.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/net/VXConnectNetDlg.h"

class RelayJudge;
class VXLogicalLayer;
class VXNetChat;

// One message of the relay tables: what the host and a client do with it.
struct RelayRow {
    enum Way : uint8_t { FORWARDS = 1, ACCEPTS = 2, BOTH = 3 };

    const char* message;  // the wire name, or null for a framework id
    MessageId fixedId;    // the framework id when `message` is null
    const char* type;     // the registered name of the payload type
    Way host;
    Way client;

    MessageId Id() const;
};

// The network block of a saved game, after the rest of the file: the scenario, the player count, the saving
// player's own name and who leads which leader. Strings are a 16-bit length and their bytes.
struct NetworkBlock {
    int32_t scenarioIndex = -1;
    std::string scenarioFile;
    int16_t playerCount = 0;
    std::string playerName;
    List<LeaderInfo> assignments;

    static void Fields(auto& f, auto& r) {
        f(r.scenarioIndex, r.scenarioFile, r.playerCount, r.playerName, r.assignments);
    }
};

class VXNetComponent : public NetComponent {
  public:
    static constexpr size_t kRelayRowCount = 59;
    static const std::array<RelayRow, kRelayRowCount>& RelayTable();
    // Where the saved game's directory keeps the position of the network block.
    static constexpr int32_t kNetworkBlockWord = 16;
    // The string table's texts of a departure, and their caption.
    static constexpr uint32_t kLeftWhileChoosingText = 147;
    static constexpr uint32_t kLastClientLeftText = 148;
    static constexpr uint32_t kServerLeftText = 149;
    static constexpr uint32_t kCommunicationsErrorCaption = 201;
    // The caption of the host's close of the game.
    static constexpr uint32_t kHostClosedCaption = 241;

    VXNetComponent();

    // "ReinitializeLeader", "ExitGame" and "SaveGame", then the base's.
    void RegisterHandlers() override;

    // Registers the host's or the client's column of the relay table; 0 when a payload type of the table
    // is not known on this machine.
    static int16_t RegisterRelays(SerialIO& link, bool host);
    // The role's column of the relay table on a link; the host's session link also asks the relay judge of
    // every message a client sends. 0 as RegisterRelays.
    int16_t TakeRelays(SerialIO& link, bool host);
    // The host's column.
    int16_t SetUpServerRelays(SerialIO& link) override;
    // The battle the relay judge looks at; the game application's when none is given.
    void SetBattle(std::function<VXLogicalLayer*()> battle) { this->battle = std::move(battle); }
    // The client's column, then the client's lobby; 1 when the host started the game from it, after the
    // scenario load was asked for.
    int16_t SetUpClientRelays(SerialIO& link) override;

    // A new network game: no scenario, no players, not resumed; then the name, the link and the lobby.
    void OnStartNetworkGame() override;
    // The host's lobby; a 16-bit 1 when the game was started from it (the scenario load asked for), else 0.
    ContainerBase* OnServerReady(const std::string& name) override;
    // The battle is loaded on this machine: the host creates the turn control; every machine opens the
    // chat, assigns the leaders and opens its windows; the host then begins the game for everybody.
    void OnScenarioLoaded(const TeamInfoStruct& team);

    // The departure rules: a player leaving during the leader assignment ends the game on every machine; the
    // host goes on while a client remains, ending the rampages the departed machine rolled, a client while
    // the host remains. An id of no player is ignored.
    void OnConnectionClosed(const std::string& name, uint32_t id) override;
    // The leader's pair is replaced by the new one, at the end of the assignments.
    void OnReinitializeLeader(const LeaderInfo& pair);
    // Forgets the players, then closes the links and the chat window.
    void OnCloseGame() override;

    // Appends the network block to the saved game at `path` and writes its position into the directory;
    // nothing without a link. 1 on success, 0 when the file could not be written.
    int16_t OnSaveGame(const std::string& path);
    // Reads the network block of the saved game at `path` into this component; false with `error` set when
    // the file holds none that reads whole. `rest`, when given, receives what follows the block (the
    // session record).
    bool ReadSavedBlock(const std::string& path, std::string& error, SuperString* rest = nullptr);
    // Resumes a saved network game: reads its block, re-opens the saved session as the saving player and
    // sets up the role's relays. A failure tells the player why, closes the link and shows the main menu.
    void OnLoadNetworkGame(const std::string& path);

    static void WriteBlock(SuperString& stream, const NetworkBlock& block);
    // All or nothing: false, and `block` unchanged, when the stream does not hold a whole block.
    static bool ReadBlock(SuperString& stream, NetworkBlock& block);

    // The game's players, as the lobby left them.
    void SetPlayers(const std::string& server, const List<std::string>& names,
                    const List<unsigned long>& ids);
    void SetScenario(int32_t index, const std::string& file) {
        scenarioIndex = index;
        scenarioFile = file;
    }
    void SetChoosingLeaders(int16_t value) { choosingLeaders = value; }
    void SetServer(int16_t value) { isServer = value; }
    const std::string& ServerName() const { return serverName; }

    const List<std::string>& PlayerNames() const { return playerNames; }
    const List<unsigned long>& PlayerIds() const { return playerIds; }
    int16_t PlayerCount() const { return playerCount; }
    int16_t ChoosingLeaders() const { return choosingLeaders; }
    const List<LeaderInfo>& LeaderAssignments() const { return leaderAssignments; }
    int32_t ScenarioIndex() const { return scenarioIndex; }
    const std::string& ScenarioFile() const { return scenarioFile; }
    int16_t ResumingSavedGame() const { return resumingSavedGame; }
    // The chat window of the battle, from the scenario's load to the game's close; null otherwise.
    VXNetChat* Chat() const;

  protected:
    // Runs the lobby (the bus kept running) and answers its end code; tests drive it.
    virtual int16_t RunLobby(VXConnectNetDlg& lobby);
    // The leader-assignment dialog (the bus kept running), with the saved pairs as its start when the game
    // is resumed: `team` becomes the leaders of this machine's player and `leaderAssignments` every pair.
    // A game closed meanwhile leaves both as they were.
    virtual void AssignLeaders(TeamInfoStruct& team);
    // The link of a resumed game, re-opened from the session record that follows the block; null when the
    // session cannot be opened again.
    virtual std::unique_ptr<SerialIO> ReopenSession(SuperString& record);

  private:
    // What becomes of a departure announced while the lobby ran: kept until the lobby's players are taken,
    // then applied by the departure rules; nothing once the lobby was left or the game has closed.
    enum class LobbyDepartures : uint8_t { kIgnored, kKept, kApplied };
    // Runs the lobby hearing departures meanwhile, and a lobby that started the game leaves this machine
    // hearing them by the game's rules. A departure announced before that (as the lobby ends) comes to
    // OnLobbyDeparture even when it is delivered later, since a message goes to those who heard it when it
    // was sent.
    int16_t RunLobbyHearingDepartures(VXConnectNetDlg& lobby);
    void OnLobbyDeparture(const ConnectionInfo& info);
    // After a lobby that started the game: the players and the scenario from it, those who left meanwhile
    // leaving by the departure rules, then the load, unless the game has ended with them.
    void TakeLobby(VXConnectNetDlg& lobby);
    void FailResume(const std::string& reason);
    // The chat window with every player's name, opened beside the battle and kept until the game closes.
    void OpenChat(const TeamInfoStruct& team);
    void CloseChat();
    void ShowDeparture(uint32_t text);
    void ShowDeparture(const std::string& caption, const std::string& text);
    // A client hears its host close the game before the host's connection ends.
    void OnConnectionEvent(const ConnectionEvent& event);
    void OnExitGame() { OnCloseGame(); }
    short OnSaveGameMessage(const std::string& path) { return OnSaveGame(path); }

    std::string serverName;
    List<std::string> playerNames;
    List<unsigned long> playerIds;
    int16_t playerCount = 0;
    int32_t scenarioIndex = -1;
    std::string scenarioFile;
    int16_t choosingLeaders = 0;
    int16_t resumingSavedGame = 0;
    List<LeaderInfo> leaderAssignments;
    std::string savedGamePath;
    std::function<VXLogicalLayer*()> battle;
    // The host's judge of what its clients send, kept with the link it judges for.
    std::shared_ptr<RelayJudge> judge;
    LobbyDepartures lobbyDepartures = LobbyDepartures::kIgnored;
    std::vector<uint32_t> keptDepartures;
    // The departure rules have ended this game.
    bool departureShown = false;
    // This client's host has said it closes the game: its departure is no lost connection.
    bool hostClosed = false;
};
