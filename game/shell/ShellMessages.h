// The messages the game shell sends and subscribes on the application bus that no lower layer declares
// (the sound and music messages, and the animation switches, are the presentation's).
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "game/presentation/MapViewMessages.h"
#include "game/presentation/PresentationMessages.h"

namespace msg {
inline constexpr Message<NoData> ShowMainDlg{"ShowMainDlg"};
inline constexpr Message<NoData> GameSaveMenu{"GameSaveMenu"};
inline constexpr Message<NoData> GameSaveAsMenu{"GameSaveAsMenu"};
inline constexpr Message<NoData> GamePreferences{"GamePreferences"};
// Closing and ending a battle.
inline constexpr Message<NoData> GameClose{"GameClose"};
inline constexpr Message<NoData> CloseConnection{CLOSE_CONNECTION};
inline constexpr Message<short> StartCampaign{"StartCampaign"};
// The main menu.
inline constexpr Message<NoData> CloseSplashScreen{"CloseSplashScreen"};
inline constexpr Message<NoData> GameStart{"GameStart"};
inline constexpr Message<short> StartNetworkGame{"StartNetworkGame"};
// Who this machine is in the network game that starts: 1 the host, 0 a client.
inline constexpr Message<short> IsServer{"IsServer"};
// Opening a battle.
inline constexpr Message<NoData> OpenGame{"OpenGame"};
inline constexpr Message<std::string> LoadNetworkGame{"LoadNetworkGame"};
inline constexpr Message<short> OpenDisplayWindows{"OpenDisplayWindows"};
inline constexpr Message<NoData> HelpHelp{"HelpHelp"};
inline constexpr Message<NoData> HelpAboutThisBattle{"HelpAboutThisBattle"};
inline constexpr Message<NoData> HelpAbout{"HelpAbout"};
inline constexpr Message<short> ShowFinishLeader{"ShowFinishLeader"};
inline constexpr Message<short> ShowGroupMoveConfirm{"ShowGroupMoveConfirm"};
// The preferences as they are broadcast (with the presentation's).
inline constexpr Message<short> ToggleSparseLandscape{"ToggleSparseLandscape"};
}  // namespace msg
