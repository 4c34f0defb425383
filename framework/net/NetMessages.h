// The messages of network play that the framework's network component sends and hears.
#pragma once

#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/net/ConnectionRecords.h"

namespace msg {
inline constexpr Message<ConnectionInfo> ConnectionOpened{CONNECTION_OPENED};
inline constexpr Message<ConnectionInfo> ConnectionClosed{CONNECTION_CLOSED};
// What the lobby tells every machine, and a host's close of its game.
inline constexpr Message<ConnectionEvent> ConnectionEventNotice{"ConnectionEvent"};
inline constexpr Message<NoData> SetCommDestination{SET_COMM_DESTINATION};
inline constexpr Message<NoData> CloseConnectionNow{CLOSE_CONNECTION};
inline constexpr Message<short> StartNetworkGameRequest{"StartNetworkGame"};
inline constexpr Message<NoData> StartGameServer{"StartGameServer"};
inline constexpr Message<NoData> StartGameClient{"StartGameClient"};
inline constexpr Message<NoData> NetCloseGame{"CloseGame"};
inline constexpr Message<std::string> ServerReady{"ServerReady"};
inline constexpr Message<NoData> StartServer{"StartServer"};
// The game shell's main menu, shown again when a network game does not start.
inline constexpr Message<NoData> ShowMainMenu{"ShowMainDlg"};
}  // namespace msg
