// The messages the game shell sends and subscribes on the application bus that no lower layer declares.
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "game/presentation/MapViewMessages.h"

namespace msg {
inline constexpr Message<NoData> ShowMainDlg{"ShowMainDlg"};
inline constexpr Message<NoData> GameSaveMenu{"GameSaveMenu"};
inline constexpr Message<NoData> GameSaveAsMenu{"GameSaveAsMenu"};
inline constexpr Message<NoData> GamePreferences{"GamePreferences"};
// Closing and ending a battle.
inline constexpr Message<NoData> GameClose{"GameClose"};
inline constexpr Message<NoData> CloseConnection{CLOSE_CONNECTION};
inline constexpr Message<short> StartCampaign{"StartCampaign"};
inline constexpr Message<NoData> AllAmbientStop{"AllAmbientStop"};
// The main menu.
inline constexpr Message<NoData> CloseSplashScreen{"CloseSplashScreen"};
inline constexpr Message<NoData> GameStart{"GameStart"};
inline constexpr Message<short> StartNetworkGame{"StartNetworkGame"};
inline constexpr Message<NoData> InitDirectSound{"InitDirectSound"};
// Opening a battle.
inline constexpr Message<NoData> OpenGame{"OpenGame"};
inline constexpr Message<std::string> LoadNetworkGame{"LoadNetworkGame"};
inline constexpr Message<short> OpenDisplayWindows{"OpenDisplayWindows"};
inline constexpr Message<NoData> OceanStart{"OceanStart"};
inline constexpr Message<NoData> RiverStart{"RiverStart"};
inline constexpr Message<NoData> MinorRiverStart{"MinorRiverStart"};
inline constexpr Message<NoData> AmbientStart{"AmbientStart"};
inline constexpr Message<NoData> HelpHelp{"HelpHelp"};
inline constexpr Message<NoData> HelpAboutThisBattle{"HelpAboutThisBattle"};
inline constexpr Message<short> ShowFinishLeader{"ShowFinishLeader"};
inline constexpr Message<short> ShowGroupMoveConfirm{"ShowGroupMoveConfirm"};
// The preferences as they are broadcast.
inline constexpr Message<short> ToggleWalkingAnimation{"ToggleWalkingAnimation"};
inline constexpr Message<short> ToggleCombatAnimation{"ToggleCombatAnimation"};
inline constexpr Message<short> ToggleMusic{"ToggleMusic"};
inline constexpr Message<short> SoundOn{"SoundOn"};
inline constexpr Message<short> AmbientSoundOn{"AmbientSoundOn"};
inline constexpr Message<short> SoundVolume{"SoundVolume"};
inline constexpr Message<short> MusicVolume{"MusicVolume"};
inline constexpr Message<short> ToggleSparseLandscape{"ToggleSparseLandscape"};
}  // namespace msg
