// PlyrInfo: one player of a network battle as the leader assignment leaves it, with the messages that tell
// a machine's chat and turn control who the players are and who left. Never leaves this machine.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

// The row the player list shows is the name, " (", the leaders the player commands separated by ", ", and
// ") "; the turn control reads the leaders back from that text. The flags name the chat's recipient groups
// the player belongs to.
struct PlyrInfo {
    PlyrInfo() = default;
    PlyrInfo(const std::string& name, const std::string& text) : name(name), text(text) {}
    friend bool operator==(const PlyrInfo&, const PlyrInfo&) = default;

    std::string name;
    std::string text;
    int16_t friendly = 0;  // on the local player's side
    int16_t hostile = 0;   // on the other side
    int16_t custom = 0;
};
VX_TYPE_NAME(PlyrInfo);

namespace msg {
inline constexpr Message<PlyrInfo> SetPlayerInfo{"SetPlayerInfo"};
// The name of a player who left the game.
inline constexpr Message<std::string> PlayerDeleted{"PlayerDeleted"};
// 1 when the local player commands leaders of the first side; sent before the players' "SetPlayerInfo".
inline constexpr Message<short> LocalIsHome{"LocalIsHome"};
}  // namespace msg
