// The leader assignment: the lists, the host's moves mirrored on the clients, and the result of OK.
#include "game/net/NetChooseLeadersDlg.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/bus/PlyrInfo.h"
#include "framework/bus/Utils.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/window.h"

namespace {

std::vector<std::string> Names(const List<std::string>& list) {
    std::vector<std::string> names;
    for (const std::string& name : list) names.push_back(name);
    return names;
}

// The player that each leader without a usable assignment of its own falls back to, in both
// constructors.
std::string FirstOf(const List<std::string>& players) {
    std::string first;
    players.PeekFirst(first);
    return first;
}

}  // namespace

// Members are initialised in the order the class declares them, so the counts are ready when they
// size the two vectors. FirstOf(players) reads the parameter here, because the member of that name
// is initialised last.
NetChooseLeadersDlg::NetChooseLeadersDlg(const TeamInfoStruct& teamInfo, const List<std::string>& players,
                                         int16_t isHost, const std::string& ownName)
    : Dialog("Dialog Bitmaps", "Intro"),
      firstCount(teamInfo.firstLeaders.Count()),
      secondCount(teamInfo.secondLeaders.Count()),
      firstAssigned(static_cast<size_t>(firstCount), FirstOf(players)),
      secondAssigned(static_cast<size_t>(secondCount), FirstOf(players)),
      isHost(isHost),
      ownName(ownName),
      teamInfo(teamInfo),
      players(players) {
    payloads::RegisterTypes<DialogEvent>();
}

// The delegated constructor has already given every leader the first player, so this one only
// overwrites rows.
NetChooseLeadersDlg::NetChooseLeadersDlg(const TeamInfoStruct& teamInfo, const List<std::string>& players,
                                         int16_t isHost, const std::string& ownName,
                                         const List<LeaderInfo>& saved)
    : NetChooseLeadersDlg(teamInfo, players, isHost, ownName) {
    // A working copy, because each pair is erased once used. With pairs (A, X) and (B, X) and two
    // leaders named X, the first gets A and the second gets B.
    std::vector<LeaderInfo> pairs;
    for (const LeaderInfo& pair : saved) pairs.push_back(pair);
    const auto take = [&](const List<std::string>& leaders, std::vector<std::string>& assigned) {
        size_t row = 0;
        for (const std::string& leader : leaders) {
            std::string player;
            const auto found = std::find_if(pairs.begin(), pairs.end(),
                                            [&](const LeaderInfo& pair) { return pair.leader == leader; });
            if (found != pairs.end()) {
                player = found->player;
                pairs.erase(found);
            }
            // When no pair names the leader, player is still empty and is looked up like a name
            // that has left the game, which normally gives the first player.
            assigned[row++] = this->players.Contains(player) ? player : FirstOf(this->players);
        }
    };
    // Both calls draw on the same pairs, so for a name found on both sides the first side takes
    // the earlier pair.
    take(teamInfo.firstLeaders, firstAssigned);
    take(teamInfo.secondLeaders, secondAssigned);
}

NetChooseLeadersDlg::~NetChooseLeadersDlg() = default;

// Without a "(" the find gives npos and substr returns the whole name. A space before the "("
// stays in the result.
std::string NetChooseLeadersDlg::ShownName(const std::string& leader) {
    return leader.substr(0, leader.find('('));
}

// Turns a list id into its row, so 303 is index 2 of the first side. The kRows bound keeps ids
// within the dialog's lists, and the count keeps the index inside the vector. The pointer stays
// valid because the vectors are not resized after construction.
std::string* NetChooseLeadersDlg::Assigned(int16_t id) {
    if (id >= kFirstList && id < kFirstList + kRows && id - kFirstList < firstCount)
        return &firstAssigned[static_cast<size_t>(id - kFirstList)];
    if (id >= kSecondList && id < kSecondList + kRows && id - kSecondList < secondCount)
        return &secondAssigned[static_cast<size_t>(id - kSecondList)];
    return nullptr;
}

void NetChooseLeadersDlg::RegisterHandlers() {
    Dialog::RegisterHandlers();
    Subscribe<&NetChooseLeadersDlg::OnCloseGame>(msg::CloseGame);
    // The host sends these events and has already changed its own lists, so it does not listen.
    // End drops the subscription again.
    if (isHost == 0) Subscribe<&NetChooseLeadersDlg::OnDialogEvent>(msg::DialogEventMessage);
}

// Players are added in list order, and SendDialogEvent later sends only a position in the list.
// Every machine therefore has to fill its lists from the same players in the same order.
void NetChooseLeadersDlg::FillSide(const List<std::string>& leaders, std::vector<std::string>& assigned,
                                   int16_t list, int16_t text) {
    int16_t row = 0;
    for (const std::string& leader : leaders) {
        // Leaders past the last row have no controls but keep their entry in assigned, which
        // ComputeResult still uses.
        if (row >= kRows) break;
        SetItemText(static_cast<int16_t>(text + row), ShownName(leader));
        HWND combo = GetDlgItem(GetHwnd(), list + row);
        for (const std::string& player : players)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(player.c_str()));
        EnableWindow(combo, isHost != 0 ? TRUE : FALSE);
        // The player by its whole name: a name that begins another player's must not pick that one.
        const LRESULT position =
            SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(assigned[static_cast<size_t>(row)].c_str()));
        // If the name is not in the list the search gives CB_ERR, which is -1, and that clears the
        // selection.
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        ++row;
    }
    // Hides the rows left over: with 5 leaders, rows 5 to 18 disappear.
    for (; row < kRows; ++row) {
        ShowWindow(GetDlgItem(GetHwnd(), text + row), SW_HIDE);
        SetItemText(static_cast<int16_t>(text + row), "");
        ShowWindow(GetDlgItem(GetHwnd(), list + row), SW_HIDE);
    }
}

void NetChooseLeadersDlg::OnInitDialog() {
    Centre();
    SetItemText(kFirstSideName, teamInfo.firstName);
    SetItemText(kSecondSideName, teamInfo.secondName);
    FillSide(teamInfo.firstLeaders, firstAssigned, kFirstList, kFirstText);
    FillSide(teamInfo.secondLeaders, secondAssigned, kSecondList, kSecondText);
    // Someone other than the first leader's player leads a leader shown.
    const std::string first = firstAssigned.empty() ? std::string() : firstAssigned[0];
    bool differs = false;
    for (size_t row = 0; row < firstAssigned.size() && row < static_cast<size_t>(kRows); ++row)
        differs = differs || firstAssigned[row] != first;
    for (size_t row = 0; row < secondAssigned.size() && row < static_cast<size_t>(kRows); ++row)
        differs = differs || secondAssigned[row] != first;
    // In a new game all leaders start with the same player, so OK is disabled until the host's
    // first differing choice.
    EnableItem(IDOK, isHost != 0 && differs ? 1 : 0);
}

// Compares the selected positions, not the names. For empty positions all_of is true without
// calling front(), so OK stays disabled.
void NetChooseLeadersDlg::UpdateOK() {
    std::vector<LRESULT> positions;
    for (int16_t row = 0; row < std::min(firstCount, kRows); ++row)
        positions.push_back(SendMessage(GetDlgItem(GetHwnd(), kFirstList + row), CB_GETCURSEL, 0, 0));
    for (int16_t row = 0; row < std::min(secondCount, kRows); ++row)
        positions.push_back(SendMessage(GetDlgItem(GetHwnd(), kSecondList + row), CB_GETCURSEL, 0, 0));
    const bool allSame = std::all_of(positions.begin(), positions.end(),
                                     [&](LRESULT position) { return position == positions.front(); });
    EnableItem(IDOK, isHost != 0 && !allSame ? 1 : 0);
}

LRESULT NetChooseLeadersDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && IsActive()) {
        const auto id = static_cast<int16_t>(LOWORD(wParam));
        const UINT code = HIWORD(wParam);
        if (IsList(id) && (code == CBN_DROPDOWN || code == CBN_CLOSEUP || code == CBN_SELENDOK)) {
            // Clients swallow these notifications too, since ShowDropDown makes the list report
            // its own opening and closing, and that must not be sent back as a move.
            if (isHost != 0) {
                if (code == CBN_DROPDOWN) SendDropDown(id);
                if (code == CBN_CLOSEUP) SendCloseUp(id);
                if (code == CBN_SELENDOK) {
                    SendDialogEvent(id);
                    UpdateOK();
                }
            }
            return 0;
        }
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

// Records the choice here first, then posts its position, from which each client reads the name in
// its own list.
void NetChooseLeadersDlg::SendDialogEvent(int16_t id) {
    std::string* assigned = Assigned(id);
    if (assigned == nullptr) return;
    *assigned = GetComboText(id, -1);
    const auto position = static_cast<int16_t>(SendMessage(GetDlgItem(GetHwnd(), id), CB_GETCURSEL, 0, 0));
    Post(msg::DialogEventMessage, DialogEvent(id, kChose, position));
}

void NetChooseLeadersDlg::SendDropDown(int16_t id) {
    Post(msg::DialogEventMessage, DialogEvent(id, kOpened, 0));
}

void NetChooseLeadersDlg::SendCloseUp(int16_t id) {
    Post(msg::DialogEventMessage, DialogEvent(id, kClosed, 0));
}

// A client's lists are disabled, so the list is enabled just for the change and disabled again to
// keep the local player from choosing.
void NetChooseLeadersDlg::ShowDropDown(int16_t id, bool open) {
    HWND combo = GetDlgItem(GetHwnd(), id);
    EnableWindow(combo, TRUE);
    SendMessage(combo, CB_SHOWDROPDOWN, open ? TRUE : FALSE, 0);
    EnableWindow(combo, FALSE);
}

void NetChooseLeadersDlg::OnDialogEvent(const DialogEvent& event) {
    if (isHost != 0 || !IsActive()) return;
    switch (event.action) {
        case kChose: {
            std::string* assigned = Assigned(event.control);
            HWND combo = GetDlgItem(GetHwnd(), event.control);
            // Only a position of the list: anything else would leave the leader with nobody here.
            if (assigned == nullptr || event.value < 0 ||
                event.value >= SendMessage(combo, CB_GETCOUNT, 0, 0))
                return;
            // The host may have left the list open through kOpened, so it is closed before the new
            // position is set.
            ShowDropDown(event.control, false);
            EnableWindow(combo, TRUE);
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(event.value), 0);
            EnableWindow(combo, FALSE);
            *assigned = GetComboText(event.control, -1);
            return;
        }
        case kOpened:
        case kClosed:
            if (IsList(event.control)) ShowDropDown(event.control, event.action == kOpened);
            return;
        case kEnded:
            // The host sends 1 here, and as a result other than 0 it makes End compute the
            // assignment on the client as well.
            if (event.control == IDOK) End(event.value);
            return;
        default:
            AppMessageBox(shell::LoadText(kCaptionText), shell::LoadText(kBadCommunicationsText),
                          MB_OK | MB_ICONINFORMATION);
    }
}

void NetChooseLeadersDlg::OnCommand(int16_t id, int16_t code) {
    if (id == IDOK) {
        // A client's dialog ends through the host's kEnded event, not through its own OK.
        if (isHost == 0) return;
        if (GlobalApplication != nullptr) GlobalApplication->BeginWait();
        ShowWindow(GetHwnd(), SW_HIDE);
        // The clients are told before the base class handles the host's own OK below.
        static_cast<void>(Query(msg::DialogEventMessage, DialogEvent(IDOK, kEnded, 1)));
        if (GlobalApplication != nullptr) GlobalApplication->EndWait();
    } else if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    } else if (id == IDCANCEL) {
        // The assignment is not the player's to leave: it ends with OK or with the game.
        return;
    }
    Dialog::OnCommand(id, code);
}

void NetChooseLeadersDlg::End(int16_t result) {
    // Read before the base class ends the dialog, so that ending an inactive dialog computes
    // nothing. CloseGame ends with 0 and also skips the result.
    const bool wasActive = IsActive();
    Dialog::End(result);
    if (isHost == 0) Unsubscribe<&NetChooseLeadersDlg::OnDialogEvent>(msg::DialogEventMessage);
    if (wasActive && result != 0) ComputeResult();
}

// Must run only once: it appends to assignments and cuts teamInfo down to the local player's
// leaders, so a second run would pair the remaining leaders with the wrong rows. names, rows and
// sides share the index p.
void NetChooseLeadersDlg::ComputeResult() {
    const std::vector<std::string> names = Names(players);
    std::vector<PlyrInfo> rows;
    // A player's side: 1 the first, 0 the second, -1 none (a player without leaders).
    std::vector<int> sides(names.size(), -1);
    // names.size() stands for "not among the players". If a name occurs twice, the first one
    // counts.
    size_t own = names.size();
    for (size_t p = 0; p < names.size(); ++p) {
        rows.emplace_back(names[p], names[p] + " (");
        rows.back().custom = 1;
        if (names[p] == ownName && own == names.size()) own = p;
    }
    const auto assign = [&](List<std::string>& leaders, const std::vector<std::string>& assigned, int side) {
        // The list is emptied and refilled while being walked, hence the copy.
        const List<std::string> copy = leaders;
        leaders.Clear();
        size_t row = 0;
        for (const std::string& leader : copy) {
            // The row advances before the skip below, so later leaders stay in line with their
            // players. A leader whose player is not found gets no pair and drops out of teamInfo.
            const std::string& chosen = assigned[row++];
            const auto found = std::find(names.begin(), names.end(), chosen);
            if (found == names.end()) continue;
            const auto p = static_cast<size_t>(found - names.begin());
            assignments.Append(LeaderInfo(names[p], leader));
            rows[p].text += leader + ", ";
            // The second side is assigned last, so a player with leaders on both sides ends up
            // with 0.
            sides[p] = side;
            if (p == own) leaders.Append(leader);
        }
    };
    assign(teamInfo.firstLeaders, firstAssigned, 1);
    assign(teamInfo.secondLeaders, secondAssigned, 0);
    const int ownSide = own < names.size() ? sides[own] : -1;
    static_cast<void>(Query(msg::LocalIsHome, static_cast<short>(ownSide == 1 ? 1 : 0)));
    for (size_t p = 0; p < rows.size(); ++p) {
        PlyrInfo& info = rows[p];
        // With ownSide 1, players with 1 are friendly, while those with 0 or -1 are hostile. The
        // local player's own row comes out friendly.
        const bool sameSide = sides[p] == ownSide;
        info.friendly = sameSide ? 1 : 0;
        info.hostile = sameSide ? 0 : 1;
        std::string& text = info.text;
        // Closes the bracket: "Ann (X, Y, " becomes "Ann (X, Y) ", and for a player without
        // leaders the "(" of "Ann (" turns into a space.
        if (text.size() > 1) {
            if (text.back() == '(') text.back() = ' ';
            if (text[text.size() - 2] == ',') text[text.size() - 2] = ')';
        }
        static_cast<void>(Query(msg::SetPlayerInfo, info));
    }
}
