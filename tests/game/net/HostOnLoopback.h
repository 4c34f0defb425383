// The host of a real battle over the session service on loopback, for what its clients may send it: the
// battle loaded with its turn control, the host leading the home side and the client player the visitors,
// and the host's session link opened with the game's network component, then each client's.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/fixtures/Loopback.h"
#include "tests/game/net/peer/BattlePeer.h"

namespace hostonloopback {

using namespace battlepeer;

// Loads the battle on the host with its turn control. The battle is not begun: it changes only by what the
// host takes. False when it did not load.
inline bool LoadHostBattle(aitest::WholeBattle& battle) {
    battle.battle.Request("battle.scn");
    const std::vector<TeamInfoStruct> loaded = battle.battle.appLog.All<TeamInfoStruct>("ScenarioLoaded");
    if (loaded.empty()) return false;
    static_cast<void>(battle.input.Query(msg::CreateGameControl, SCENARIO_NONE));
    TeamInfoStruct team = loaded.front();
    TellPlayers(battle.input, team);
    team.secondLeaders.Clear();
    static_cast<void>(battle.input.Query(msg::InitializeUnits, team));
    return true;
}

// Stands the host's battle in the step of the last leader `player` leads, as a saved battle would: the turn
// control's state with that entry current. False when the player leads nobody.
inline bool StandInStepOf(aitest::WholeBattle& battle, const std::string& player) {
    auto* control = dynamic_cast<GameControl*>(battle.Layer().GetGameControl());
    if (control == nullptr) return false;
    SuperString saved;
    control->Save(saved);
    saved.SetReadPosition(0);
    SuperString stepped;
    for (int16_t i = 0; i < control->EntryCount(); ++i) {
        int16_t done = 0;
        ReadShort(saved, done);
        WriteShort(stepped, done);
    }
    control::TurnState state;
    bus::ReadFields(saved, state);
    state.currentEntry = -1;
    for (int16_t i = 0; i < control->EntryCount(); ++i)
        if (control->Entry(i).playerName == player) state.currentEntry = i;
    if (state.currentEntry < 0) return false;
    bus::WriteFields(stepped, state);
    return control->Load(stepped);
}

// A client's machine: its bus, its session link with the client's column, and a log of every relayed
// message it hears, its own posts among them.
struct Client {
    Client(const GUID& game, const std::string& name) : bus(name), link(game, name, 0) {
        EXPECT_EQ(VXNetComponent::RegisterRelays(link, false), 1);
        link.AttachToBus(&bus);
        log.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }
    // What it heard from elsewhere: everything but its own posts.
    std::vector<std::string> Heard() const {
        std::vector<std::string> heard;
        for (std::size_t i = 0; i < log.names.size(); ++i)
            if (!own.count(i)) heard.push_back(log.names[i]);
        return heard;
    }
    void Send(MessageId message, const ContainerBase& payload) {
        const std::size_t before = log.names.size();
        sender.Post(message, payload);
        for (std::size_t i = before; i < log.names.size(); ++i) own.insert(i);
    }

    Bus bus;
    DirectPlayIO link;
    fixtures::PayloadLog log{"log", RelayedNames(), RelayedFixedIds()};
    fixtures::Sender sender;
    std::set<std::size_t> own;
};

// The session service on loopback at a free port from `firstPort` for the test's machines, with the game's
// relayed types known; every message box is answered OK and its text kept in `boxes`.
class LoopbackSessions {
  public:
    explicit LoopbackSessions(u_short firstPort) {
        RegisterRelayedTypes();
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        platform::SessionSettings settings;
        settings.address = "127.0.0.1";
        settings.port = fixtures::FreePort(firstPort);
        platform::SetSessionSettings(settings);
        SetAppMessageBoxHook(&KeepBox);
        boxes.clear();
    }
    ~LoopbackSessions() {
        SetAppMessageBoxHook(nullptr);
        WSACleanup();
    }
    LoopbackSessions(const LoopbackSessions&) = delete;
    LoopbackSessions& operator=(const LoopbackSessions&) = delete;

    static inline std::vector<std::string> boxes;

  private:
    static int KeepBox(const std::string&, const std::string& text, unsigned) {
        boxes.push_back(text);
        return IDOK;
    }
};

// What the host says last to know that everything before has arrived: a message only the host sends.
inline constexpr const char* kHostMark = "ChangeMainCaption";

// Pumps until what `from` sent has reached the host (a chat line of its own, after the rest, heard by
// `hostLog`), then until the host's last word, sent after that, has reached the clients `staying`.
inline void SettleThrough(aitest::WholeBattle& battle, const fixtures::PayloadLog& hostLog, Client& from,
                          const std::vector<const Client*>& staying) {
    static int marks = 0;
    const std::string mark = "mark " + std::to_string(++marks);
    from.sender.Post(msg::ChatMessage, ChatMsg(from.link.ConnectionName(), mark,
                                               List<std::string>().AppendChained(kHostPlayer)));
    ASSERT_TRUE(fixtures::PumpUntil([&] {
        for (const ChatMsg& chat : hostLog.All<ChatMsg>("ChatMessage"))
            if (chat.text == mark) return true;
        return false;
    }));
    battle.input.PostNamed(kHostMark, Container<std::string>(mark));
    ASSERT_TRUE(fixtures::PumpUntil([&] {
        for (const Client* client : staying) {
            const std::vector<std::string> marked = client->log.All<std::string>(kHostMark);
            if (marked.empty() || marked.back() != mark) return false;
        }
        return true;
    }));
}

// Opens the host's session link, which `net` adopts with the host's relays, and then each client's link,
// through the choosers drawn with the dialogs' art. The host's link once it counts every client, or null.
inline DirectPlayIO* OpenHostAndClients(aitest::WholeBattle& battle, VXNetComponent& net, const GUID& game,
                                        const std::vector<DirectPlayIO*>& clients) {
    fixtures::WriteDialogArt(battle.battle.folder + "/", {"Intro"});
    platform::testing::DialogDriver driver{battle.battle.fixture.platform};
    const HWND mainWindow = MainWindowHandle;
    MainWindowHandle = driver.owner;
    net.AttachToBus(&battle.battle.fixture.app);
    net.SetBattle([&battle] { return &battle.Layer(); });
    auto made = std::make_unique<DirectPlayIO>(game, kHostPlayer, int16_t{1});
    DirectPlayIO* host = made.get();
    bool opened = net.TakeRelays(*made, true) == 1;
    net.AdoptLink(std::move(made));
    for (int i = 0; i < 3; ++i) driver.Click(IDOK);
    opened = opened && host->Open() == 1;
    for (DirectPlayIO* client : clients) {
        for (int i = 0; i < 3; ++i) driver.Click(IDOK);
        opened = opened && client->Open() == 1;
    }
    MainWindowHandle = mainWindow;
    const auto everyone = static_cast<int16_t>(clients.size() + 1);
    if (!opened || !fixtures::PumpUntil([&] { return host->PeerCount() == everyone; })) return nullptr;
    return host;
}

}  // namespace hostonloopback
