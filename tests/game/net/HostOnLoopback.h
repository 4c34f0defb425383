// The host of a real battle over the session service on loopback, for what its clients may send it: the
// battle loaded with its turn control, the host leading the home side and the client player the visitors,
// and the host's session link opened with the game's network component, then each client's.
#pragma once

#include <memory>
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
