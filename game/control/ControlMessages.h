// The game shell's dialogs the turn control opens, as queries the shell answers: the leader-order dialog
// and the choice of a new owner for a departed player's leader. Their records never leave this machine.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"
#include "game/control/payloads/SetupRecords.h"

// What the leader-order dialog shows: the leader table in use and each entry's done flag.
struct LeaderOrderRequest {
    LeaderOrderRequest() = default;
    friend bool operator==(const LeaderOrderRequest&, const LeaderOrderRequest&) = default;

    List<LeaderUnitInfo> table;
    List<short> done;
};
VX_TYPE_NAME(LeaderOrderRequest);

// The leader-order dialog's answer when confirmed: the entry to activate next, and whether the previous
// leader takes momentum instead.
struct LeaderOrderChoice {
    LeaderOrderChoice() = default;
    LeaderOrderChoice(int16_t entry, int16_t momentum) : entry(entry), momentum(momentum) {}
    friend bool operator==(const LeaderOrderChoice&, const LeaderOrderChoice&) = default;

    int16_t entry = -1;
    int16_t momentum = 0;
};
VX_TYPE_NAME(LeaderOrderChoice);

// A choice among names under a title; the answer is the index of the chosen name, -1 when cancelled.
struct EnumDialogRequest {
    EnumDialogRequest() = default;
    EnumDialogRequest(const std::string& title, const List<std::string>& names)
        : title(title), names(names) {}
    friend bool operator==(const EnumDialogRequest&, const EnumDialogRequest&) = default;

    std::string title;
    List<std::string> names;
};
VX_TYPE_NAME(EnumDialogRequest);

namespace msg {

// No answer means the dialog was cancelled.
inline constexpr Message<LeaderOrderRequest, LeaderOrderChoice> LeaderCheatDlg{"LeaderCheatDlg"};
inline constexpr Message<EnumDialogRequest, int> EnumDialog{"EnumDialog"};

}  // namespace msg
