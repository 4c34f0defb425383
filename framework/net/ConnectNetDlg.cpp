// The lobby: its player list, its messages, and the host's reject, start and cancel.
#include "framework/net/ConnectNetDlg.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "framework/net/NetMessages.h"
#include "framework/net/NetText.h"
#include "platform/core/win32.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {
// Carries the lobby's events, told apart by their kind. Senders mostly leave their own lists and
// message box alone and change them in OnConnectionEvent, on hearing the event like the other
// lobbies.
const Message<ConnectionEvent> kConnectionEvent = msg::ConnectionEventNotice;

template <class T>
void RemoveAt(List<T>& list, int index) {
    for (T& value : list) {
        if (index-- != 0) continue;
        list.RemoveItem(&value);
        // Returns at once, since the loop could not step on from an element that is gone. An index
        // past the end removes nothing.
        return;
    }
}
}  // namespace

ConnectNetDlg::ConnectNetDlg(int16_t isHost, const ConnectionInfo& self)
    : Dialog("Dialog Bitmaps", "Intro", "Background"), self(self), isHost(isHost) {}

ConnectNetDlg::~ConnectNetDlg() = default;

bool ConnectNetDlg::SameName(const std::string& a, const std::string& b) {
    // Texts of different lengths are unequal, as both ends are passed. The casts matter because
    // tolower is undefined for a negative char.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

void ConnectNetDlg::RegisterHandlers() {
    // Only the host answers join requests; a client learns of players from the host's events.
    if (isHost) Subscribe<&ConnectNetDlg::OnJoinRequestMessage>(msg::ConnectionOpened);
    Subscribe<&ConnectNetDlg::OnConnectionClosedMessage>(msg::ConnectionClosed);
    hearingClosures = true;
    Subscribe<&ConnectNetDlg::OnConnectionEventMessage>(kConnectionEvent);
    hearingEvents = true;
}

void ConnectNetDlg::OnInitDialog() {
    Centre();
    SetItemText(kYourName, self.name);
    if (isHost) {
        serverName = self.name;
        // The host lists itself directly, so it counts towards the two players a start needs and
        // is among the names sent to a newcomer.
        AddPlayer(self.name, self.id);
        SetItemText(kServerName, serverName);
        // The others need the host's address to join it.
        if (const std::string addresses = MachineAddresses(); !addresses.empty())
            ShowMessage("Players join this game at " + addresses + ".");
    } else {
        EnableItem(kReject, 0);
        EnableItem(kChoose, 0);
    }
    EnableItem(IDOK, 0);
    scenarioChosen = 0;
    SendDlgItemMessage(GetHwnd(), kMessageEdit, EM_LIMITTEXT, kMessageLength, 0);
    // Enter sends the message typed; the game starts only from its button.
    SendMessage(GetHwnd(), DM_SETDEFID, kSend, 0);
}

void ConnectNetDlg::AddPlayer(const std::string& name, uint32_t id) {
    // Name and id are appended together, so the same position in both lists means the same player.
    // The row carries the id as well, so the list box need not keep the order of the lists.
    playerNames.Append(name);
    playerIds.Append(id);
    const auto row =
        SendDlgItemMessage(GetHwnd(), kPlayerList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (row >= 0) SendDlgItemMessage(GetHwnd(), kPlayerList, LB_SETITEMDATA, static_cast<WPARAM>(row), id);
}

int ConnectNetDlg::FindRow(const std::string& name) {
    const auto rows = static_cast<int>(SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
        if (SameName(GetListText(kPlayerList, static_cast<int16_t>(row)), name)) return row;
    return -1;
}

int ConnectNetDlg::FindPlayer(const std::string& name) const {
    int index = 0;
    for (const std::string& listed : playerNames) {
        if (SameName(listed, name)) return index;
        ++index;
    }
    return -1;
}

bool ConnectNetDlg::CanStart() {
    // The host is one of the two, so at least one other player must have joined.
    return isHost != 0 && scenarioChosen != 0 && playerNames.Count() >= 2;
}

void ConnectNetDlg::UpdateStart() {
    EnableItem(IDOK, CanStart() ? 1 : 0);
}

void ConnectNetDlg::Say(const std::string& caption, const std::string& text) {
    // Counted while the box is up: events can still arrive under it, and EndLobby must then put
    // off the end until the box has closed.
    OwnDialog box(*this);
    AppMessageBox(caption, text, MB_ICONINFORMATION);
}

ConnectNetDlg::OwnDialog::OwnDialog(ConnectNetDlg& lobby) : lobby(lobby) {
    ++lobby.ownDialogs;
}

ConnectNetDlg::OwnDialog::~OwnDialog() {
    // Only the last of the lobby's own dialogs to close carries out an end that was put off.
    if (--lobby.ownDialogs > 0 || !lobby.pendingEnd) return;
    const LobbyEnd end = *lobby.pendingEnd;
    // Cleared before FinishEnd, whose message box is itself an OwnDialog: its destructor brings
    // the count back to 0 and must find no end pending, or the end would run twice.
    lobby.pendingEnd.reset();
    lobby.FinishEnd(end);
}

void ConnectNetDlg::EndLobby(int16_t result, bool closeConnection, const std::string& caption,
                             const std::string& text) {
    // The first end decided stands; later ones are dropped.
    if (pendingEnd) return;
    const LobbyEnd end{result, closeConnection, caption, text};
    if (ownDialogs == 0) {
        FinishEnd(end);
        return;
    }
    // Nothing heard from now on changes the end; the dialog under way returns into a lobby still open.
    StopHearingClosures();
    StopHearingEvents();
    // Set before the dialogs are told to close, since the last OwnDialog to go looks for it.
    pendingEnd = end;
    CloseOwnDialogs();
}

void ConnectNetDlg::FinishEnd(const LobbyEnd& end) {
    // Ended before the box shows, so that nothing arriving meanwhile changes the end.
    if (end.closeConnection) CloseConnection();
    End(end.result);
    if (!end.text.empty()) Say(end.caption, end.text);
}

void ConnectNetDlg::CloseConnection() {
    if (GetBus()) static_cast<void>(Query(msg::CloseConnectionNow));
}

void ConnectNetDlg::FlushPosts() {
    // PendingTasks is asked again on each pass, so tasks queued by earlier ones run too, up to 256
    // in all.
    if (!GlobalApplication) return;
    // Each task may queue more; the bound keeps a busy bus from holding the lobby.
    for (int i = 0; i < 256 && GlobalApplication->PendingTasks() > 0; ++i) GlobalApplication->RunTask();
}

void ConnectNetDlg::OnCommand(int16_t id, int16_t code) {
    switch (id) {
        case kPlayerList:
            if (isHost && code == LBN_SELCHANGE) {
                const auto row = SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETCURSEL, 0, 0);
                const auto data =
                    SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
                // With nothing selected the row is negative and Reject stays disabled, whatever
                // the item data says. The host cannot reject itself.
                EnableItem(kReject, row >= 0 && static_cast<uint32_t>(data) != self.id ? 1 : 0);
            }
            break;
        case kChoose:
            scenarioChosen = 1;
            UpdateStart();
            break;
        case kReject: {
            const auto row = SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETCURSEL, 0, 0);
            if (row < 0) break;
            const auto data =
                SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
            // The refusal names its target by id, and only the lobby with that id ends. The
            // player's row stays until the closing of that connection reaches OnConnectionClosed,
            // which posts LEFT.
            Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::REFUSED, net::LoadText(kRejectedText),
                                                   static_cast<uint32_t>(data)));
            break;
        }
        case kSend: {
            const std::string text = GetItemText(kMessageEdit);
            if (text.empty()) break;
            SetItemText(kMessageEdit, "");
            // The line is not shown here; it appears when LOBBY_MESSAGE is heard. The value 0
            // addresses no single player.
            Post(kConnectionEvent,
                 ConnectionEvent(ConnectionEvent::LOBBY_MESSAGE, self.name + ": " + text, 0));
            break;
        }
        case IDOK:
            // Returns once the other machines have answered, so that every lobby has ended.
            static_cast<void>(
                Query(kConnectionEvent, ConnectionEvent(ConnectionEvent::GAME_STARTED, kStartName)));
            // The host's own handler passes over GAME_STARTED, so its lobby has to end here.
            End(1);
            break;
        case IDCANCEL:
            // Done first, so that connections closing because of this cancel are not handled as
            // players leaving.
            StopHearingClosures();
            if (isHost) {
                Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::CANCELLED, "", 0));
                // Post only queues CANCELLED. The queue is run here so that the event goes out
                // while the connection still stands; closing first would leave the clients with no
                // more than a lost connection.
                FlushPosts();
                CloseConnection();
            }
            End(0);
            break;
        default:
            break;
    }
}

void ConnectNetDlg::OnJoinRequest(const ConnectionInfo& info) {
    // Names are what FindRow and the LEFT event go by, so two players of one name could not be
    // told apart. Case does not count: "ann" is refused while "Ann" is listed.
    if (FindPlayer(info.name) >= 0) {
        std::string text =
            "The name '" + info.name + "' is already being used in this game. You cannot join.";
        Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::REFUSED, text, info.id));
        return;
    }
    Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::SERVER_NAME, self.name, 0));
    // The ids are walked in step with the names, which relies on both lists having the same length
    // and order.
    auto id = playerIds.begin();
    for (const std::string& name : playerNames) {
        // The whole list is sent again for each newcomer, and lobbies skip names they already
        // show. When Cy joins Ann and Ben, the events name Ann, Ben and Cy; Ben's lobby adds only
        // Cy, while Cy's adds all three.
        Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::LOGGED_ON, name, static_cast<uint32_t>(*id)));
        ++id;
    }
    // The host has not listed the newcomer yet; it does so on hearing this event.
    Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::LOGGED_ON, info.name, info.id));
}

void ConnectNetDlg::StopHearingClosures() {
    // The flag lets several ways of ending call this in turn while unsubscribing only once.
    if (hearingClosures) Unsubscribe<&ConnectNetDlg::OnConnectionClosedMessage>(msg::ConnectionClosed);
    hearingClosures = false;
}

void ConnectNetDlg::OnConnectionClosed(const ConnectionInfo& info) {
    if (!isHost) {
        // A client hears of the other players' departures from the host; the host's own ends the lobby, as
        // its cancel does.
        const int index = FindPlayer(serverName);
        // Until the host's name and its list entry have both arrived, a client cannot tell whose
        // connection closed and ignores it.
        if (!IsActive() || serverName.empty() || index < 0 || PlayerIdAt(index) != info.id) return;
        LoseHost();
        return;
    }
    const auto rows = static_cast<int>(SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        const auto data =
            SendDlgItemMessage(GetHwnd(), kPlayerList, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
        if (static_cast<uint32_t>(data) != info.id) continue;
        // The closing is matched by id, but LEFT is looked up by name, so the event takes the name
        // from the row.
        Post(kConnectionEvent, ConnectionEvent(ConnectionEvent::LEFT,
                                               GetListText(kPlayerList, static_cast<int16_t>(row)), info.id));
        return;
    }
    // A connection of no listed player (one refused before it was listed) leaves the lists as they are.
}

std::string ConnectNetDlg::MachineAddresses() {
    std::vector<std::string> outward;
    std::vector<std::string> loopback;
    for (const uint32_t address : platform::InterfaceAddresses()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
        const std::string dotted = std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                                   std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
        // Bytes are taken in memory order, the first being the first part of the dotted form; 127
        // there marks a loopback address.
        std::vector<std::string>& kind = bytes[0] == 127 ? loopback : outward;
        if (std::find(kind.begin(), kind.end(), dotted) == kind.end()) kind.push_back(dotted);
    }
    // A machine with no other address is still reached at its loopback address from its own other copies.
    const std::vector<std::string>& shown = outward.empty() ? loopback : outward;
    std::string text;
    for (const std::string& address : shown) text += (text.empty() ? "" : ", ") + address;
    return text;
}

std::vector<std::string> ConnectNetDlg::BoxLines(HWND box, const std::string& text) {
    RECT client{};
    GetClientRect(box, &client);
    // The box keeps a margin of two pixels on either side of its lines.
    const int width = std::max<int>(1, client.right - 4);
    HDC dc = GetDC(box);
    const auto font = reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0));
    // A fresh device context has the system font, so the box's own font is selected for measuring.
    // A box that answers no font uses the system font, and nothing needs changing.
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const auto fits = [dc, width](const std::string& line) {
        SIZE size{};
        GetTextExtentPoint32(dc, line.data(), static_cast<int>(line.size()), &size);
        return size.cx <= width;
    };
    std::vector<std::string> lines;
    std::string rest = text;
    while (!rest.empty()) {
        // The longest start of the rest that fits, at least one character.
        size_t length = 1;
        while (length < rest.size() && fits(rest.substr(0, length + 1))) ++length;
        if (length < rest.size()) {
            // The search starts at the first character that did not fit, so a blank right there
            // still ends the line. If nine characters of "hello big world" fit, the blank at 9
            // makes the length 10: the line is "hello big" once trimmed, and "world" remains. A
            // word with no blank before it is cut where the width ends.
            const size_t blank = rest.rfind(' ', length);
            if (blank != std::string::npos && blank > 0) length = blank + 1;
        }
        std::string line = rest.substr(0, length);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        // At least one character goes on each pass, so the loop ends even in a box narrower than a
        // character.
        rest.erase(0, length);
    }
    if (previous) SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return lines;
}

void ConnectNetDlg::ShowMessage(const std::string& text) {
    HWND edit = GetDlgItem(GetHwnd(), kMessages);
    if (!edit) return;
    // A read-only edit control ignores typed characters, so the style is lifted while the text is
    // typed in.
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    const auto end = static_cast<WPARAM>(GetWindowTextLength(edit));
    // The caret goes to the end first; otherwise the text would land wherever the player last
    // clicked, or replace a selection.
    SendMessage(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    // A line wider than the box goes on below, as the player wrote it.
    for (const std::string& line : BoxLines(edit, text)) {
        for (char c : line) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
        SendMessage(edit, WM_CHAR, '\r', 0);
    }
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
}

std::string ConnectNetDlg::MessagesText() {
    return GetItemText(kMessages);
}

void ConnectNetDlg::OnConnectionEvent(const ConnectionEvent& event) {
    // Once an end is pending, an event still on its way must not alter the lobby.
    if (!IsActive() || pendingEnd) return;
    switch (event.kind) {
        case ConnectionEvent::LOGGED_ON:
            if (FindRow(event.name) >= 0) break;
            AddPlayer(event.name, event.value);
            UpdateStart();
            break;
        case ConnectionEvent::LEFT: {
            const int row = FindRow(event.name);
            if (row < 0) break;
            // The name and its id leave together, so the lists stay parallel.
            const int index = FindPlayer(event.name);
            // Looked up apart from the row, since a position in the list box need not be the
            // position in the lists.
            if (index >= 0) {
                RemoveAt(playerNames, index);
                RemoveAt(playerIds, index);
            }
            SendDlgItemMessage(GetHwnd(), kPlayerList, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
            UpdateStart();
            break;
        }
        case ConnectionEvent::REFUSED:
            // Each lobby hears the refusal, but it concerns only the player whose id it carries.
            // Its name field holds the reason to show.
            if (event.value != self.id) break;
            EndLobby(0, true, net::LoadText(kCaption), event.name);
            break;
        case ConnectionEvent::LOBBY_MESSAGE:
            ShowMessage(event.name);
            break;
        case ConnectionEvent::SERVER_NAME:
            serverName = event.name;
            SetItemText(kServerName, serverName);
            break;
        case ConnectionEvent::CANCELLED:
            // The host hears its own CANCELLED too, but ends its lobby in OnCommand.
            if (isHost) break;
            LoseHost();
            break;
        case ConnectionEvent::GAME_STARTED:
            if (isHost) break;
            // A close that is not the host's start ends the lobby as not started.
            if (event.name != kStartName) {
                EndLobby(0, false, self.name, net::LoadText(kBadCloseText));
                break;
            }
            // The connection is left open for the game, and with no text no box is shown.
            EndLobby(1, false);
            break;
        default:
            Say(self.name, "Bad ConnectionEvent received:" + event.name);
            break;
    }
}

void ConnectNetDlg::LoseHost() {
    // Reached both by the host's cancel and by the closing of its connection. Whichever comes
    // first ends the lobby and stops the hearing, so the player is told once.
    EndLobby(0, true, net::LoadText(kCaption), net::LoadText(kServerLeftText));
}

unsigned long ConnectNetDlg::PlayerIdAt(int index) const {
    for (const unsigned long id : playerIds)
        if (index-- == 0) return id;
    // Ids are not searched past the list: an index of no player gives 0.
    return 0;
}

void ConnectNetDlg::StopHearingEvents() {
    if (hearingEvents) Unsubscribe<&ConnectNetDlg::OnConnectionEventMessage>(kConnectionEvent);
    hearingEvents = false;
}

void ConnectNetDlg::End(int16_t result) {
    StopHearingClosures();
    StopHearingEvents();
    // An end still pending is dropped, so that an OwnDialog closing later does not end the lobby a
    // second time. Both subscriptions go before the dialog itself ends, so no handler runs on a
    // finished lobby.
    pendingEnd.reset();
    Dialog::End(result);
}
