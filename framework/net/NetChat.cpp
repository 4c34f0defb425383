// The chat window: its players, groups and list, sending, and typing the messages into the view.
#include "framework/net/NetChat.h"

#include <algorithm>
#include <cstring>

#include "framework/bus/WinApp.h"
#include "platform/display/text.h"
#include "platform/display/window.h"

namespace {

constexpr int kViewLeft = 10, kViewTop = 10, kViewWidth = 311, kViewHeight = 244;
constexpr LONG kBaseSize = 8;
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The room a list row takes beside its text: the list's own margin before it and a little after.
constexpr LONG kRowMargin = 6;

// The buffer has one byte more than the text because GetWindowText writes a terminating zero,
// which the final resize takes off again. A negative length counts as empty.
std::string WindowText(HWND window) {
    const int length = GetWindowTextLength(window);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    GetWindowText(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

}  // namespace

NetChat::NetChat(const std::string& artContainer, const std::string& backgroundGroup,
                 const std::string& ownName)
    : Dialog(artContainer, backgroundGroup), ownName(ownName) {}

NetChat::~NetChat() = default;

// Players must be named through SetPlayerName before their info or deletion arrives, as both
// handlers look the name up and ignore one they do not find.
void NetChat::Init() {
    Subscribe<&NetChat::OnChatMessage>(msg::ChatMessage);
    Subscribe<&NetChat::OnSetPlayerInfo>(msg::SetPlayerInfo);
    Subscribe<&NetChat::OnPlayerDeleted>(msg::PlayerDeleted);
}

// Names and texts share one index per player, and highestIndex bounds the searches and the filling
// of the list. The list itself shows the texts, so a name alone changes nothing on screen.
void NetChat::SetPlayerName(int32_t index, const std::string& name) {
    if (index < 0) return;
    names.At(index) = name;
    highestIndex = std::max(highestIndex, index);
}

// The text is kept even while the window is closed; OnInitDialog then builds the rows from what
// was kept.
void NetChat::SetPlayerText(int32_t index, const std::string& text) {
    if (index < 0) return;
    texts.At(index) = text;
    highestIndex = std::max(highestIndex, index);
    if (!IsActive()) return;
    HWND list = GetDlgItem(GetHwnd(), kPlayers);
    const int32_t row = RowOfIndex(index);
    // A list box cannot change a row's text in place, so the old row is deleted and a new one
    // added.
    if (row >= 0) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    const LRESULT added = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The row carries its player's index as item data, because row numbers shift as rows come and
    // go. A negative answer means that no row was added.
    if (added >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(added), index);
    FitRows();
}

// Widens the list so that its longest text fits. It only grows: when the rows already fit, or the
// window has no room to its left, nothing moves.
void NetChat::FitRows() {
    HWND list = GetDlgItem(GetHwnd(), kPlayers);
    if (list == nullptr) return;
    LONG widest = 0;
    HDC dc = GetDC(list);
    // A fresh device context holds the default font, so the list's own font is selected to measure
    // the text as it is drawn. The previous one goes back before the release.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row) {
        std::string text(static_cast<size_t>(std::max<LRESULT>(
                             0, SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0))) +
                             1,
                         '\0');
        // LB_GETTEXT takes no buffer size, so the buffer is sized beforehand from LB_GETTEXTLEN
        // plus the zero.
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
        SIZE extent{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(std::strlen(text.c_str())), &extent);
        widest = std::max(widest, extent.cx);
    }
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    // The list and the window grow to the left by what the widest row lacks, as far as the screen's left
    // edge; what lies at the list's right edge (Help) goes with it.
    RECT client{}, outer{}, listBox{};
    GetClientRect(list, &client);
    GetWindowRect(GetHwnd(), &outer);
    // With a widest text of 200 in a client width of 150 the lack is 56; a window standing 40 from
    // the screen's left edge grows by only 40.
    const LONG grow = std::min(widest + kRowMargin - client.right, outer.left);
    if (grow <= 0) return;
    // Taken before any child is moved, since the loop compares the others with the list's old
    // right edge.
    GetWindowRect(list, &listBox);
    for (HWND child = GetWindow(GetHwnd(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT box{};
        GetWindowRect(child, &box);
        const bool isList = child == list;
        if (!isList && box.right < listBox.right) continue;
        // MoveWindow places a child in its parent's client coordinates, while the rectangle and
        // the comparison above are in screen coordinates.
        MapWindowPoints(nullptr, GetHwnd(), reinterpret_cast<POINT*>(&box), 2);
        MoveWindow(child, isList ? box.left : box.left + grow, box.top,
                   isList ? box.right - box.left + grow : box.right - box.left, box.bottom - box.top, TRUE);
    }
    // The window's right edge stays where it was. The list's right edge and the children shifted
    // by the same amount therefore keep their place on the screen, and the rest moves left with
    // the window.
    MoveWindow(GetHwnd(), outer.left - grow, outer.top, outer.right - outer.left + grow,
               outer.bottom - outer.top, TRUE);
}

// Searches from the highest index down, so of two players with the same name the later index is
// found; -1 when there is none.
int32_t NetChat::IndexOfName(const std::string& name) const {
    for (int32_t index = highestIndex; index >= 0; --index)
        if (names.AtConst(index) == name) return index;
    return -1;
}

// A group holds an index once, and a group number out of range is ignored. The list shows one
// group at a time, so the row is marked only when that group is the current one.
void NetChat::AddToGroup(int32_t group, int32_t index) {
    if (group < 0 || group >= kGroupCount || groups[group].Contains(index)) return;
    groups[group].Append(index);
    if (group == currentGroup) SelectPlayer(index, true);
}

void NetChat::RemoveFromGroup(int32_t group, int32_t index) {
    if (group < 0 || group >= kGroupCount || !groups[group].Contains(index)) return;
    groups[group].Remove(index);
    if (group == currentGroup) SelectPlayer(index, false);
}

// Finds the row by its item data. The answer holds only until rows are added or deleted, so
// callers look it up anew; -1 also stands for a closed window.
int32_t NetChat::RowOfIndex(int32_t index) const {
    if (!IsActive()) return -1;
    HWND list = GetDlgItem(GetHwnd(), kPlayers);
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row)
        if (SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0) == index) return row;
    return -1;
}

void NetChat::SelectPlayer(int32_t index, bool on) {
    const int32_t row = RowOfIndex(index);
    if (row >= 0) SendMessage(GetDlgItem(GetHwnd(), kPlayers), LB_SETSEL, on ? TRUE : FALSE, row);
}

// Sets each row on or off from the group, so marks left by the group shown before are cleared too.
// The groups themselves are not changed.
void NetChat::ShowGroup(int32_t group) {
    if (!IsActive() || group < 0 || group >= kGroupCount) return;
    HWND list = GetDlgItem(GetHwnd(), kPlayers);
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row) {
        const auto index = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        SendMessage(list, LB_SETSEL, groups[group].Contains(index) ? TRUE : FALSE, row);
    }
}

void NetChat::ClearGroups() {
    // Row -1 addresses all rows of a multiple-selection list at once.
    if (IsActive()) SendMessage(GetDlgItem(GetHwnd(), kPlayers), LB_SETSEL, FALSE, -1);
    for (List<int>& group : groups) group.Clear();
}

void NetChat::OnInitDialog() {
    richEdit = CreateWindowEx(WS_EX_STATICEDGE, RICHEDIT_CLASS, "",
                              WS_CHILD | WS_VSCROLL | ES_READONLY | ES_MULTILINE | ES_AUTOVSCROLL, kViewLeft,
                              kViewTop, kViewWidth, kViewHeight, GetHwnd(),
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kView)), AppInstance, nullptr);
    // MakeRoom compares the view's length with this limit before a line is typed.
    textLimit = static_cast<int32_t>(SendMessage(richEdit, EM_GETLIMITTEXT, 0, 0));
    ShowWindow(richEdit, SW_SHOW);
    SetRadioSelection(kFriendly, 0);
    currentGroup = 0;
    // Rows must exist before ShowGroup can mark them. Groups filled while the window was closed
    // show up this way.
    for (int32_t index = 0; index <= highestIndex; ++index) SetPlayerText(index, texts.AtConst(index));
    ShowGroup(0);
    SendMessage(GetDlgItem(GetHwnd(), kInput), EM_LIMITTEXT, kInputLimit, 0);
    // Enter in the input sends the line.
    SendMessage(GetHwnd(), DM_SETDEFID, kSend, 0);
}

void NetChat::OnCommand(int16_t id, int16_t code) {
    switch (id) {
        case kFriendly:
        case kHostile:
        case kCustom: {
            // The radio buttons' order gives the group number: 0 Friendly, 1 Hostile, 2 Custom. A
            // click on the group already shown changes nothing.
            const int16_t group = GetRadioSelection(kFriendly);
            if (group >= 0 && group < kGroupCount && group != currentGroup) {
                currentGroup = group;
                ShowGroup(group);
            }
            return;
        }
        case kPlayers:
            if (code == LBN_SELCHANGE) TakeSelection();
            return;
        case kSend:
        case IDOK:
            // Enter sends, as Send does; the chat lasts as long as the game.
            Send();
            return;
        default:
            Dialog::OnCommand(id, code);
    }
}

// Rebuilds the checked group from the selected rows. The group is emptied first, so players whose
// rows were deselected drop out of it.
void NetChat::TakeSelection() {
    const int16_t group = GetRadioSelection(kFriendly);
    if (group < 0 || group >= kGroupCount) return;
    groups[group].Clear();
    HWND list = GetDlgItem(GetHwnd(), kPlayers);
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row) {
        // LB_GETSEL answers a positive number for a selected row, 0 for an unselected one and a
        // negative one on error.
        if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0) continue;
        const auto index = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
        if (!groups[group].Contains(index)) groups[group].Append(index);
    }
    ShowGroup(group);
}

void NetChat::Send() {
    HWND input = GetDlgItem(GetHwnd(), kInput);
    std::string text = WindowText(input);
    if (text.empty()) return;
    // EM_LIMITTEXT restrains what is typed, not text set by a program, so the length is held here
    // as well.
    if (text.size() > static_cast<size_t>(kInputLimit)) text.resize(kInputLimit);
    SetWindowText(input, "");
    ChatMsg message(ownName, text, {});
    // A Friendly group of the sender alone (one player a side) would keep the line to the sender: it goes
    // to the other side, which the window then shows checked, and the sender is told so.
    const int32_t own = IndexOfName(ownName);
    // When the own name is not listed, own is -1 and each member counts as another player.
    const auto holdsOthers = [&](int32_t group) {
        return std::any_of(groups[group].begin(), groups[group].end(),
                           [own](int index) { return index != own; });
    };
    // With the sender as index 2, Friendly {2} and Hostile {0} send the line to Hostile. If
    // Hostile holds no one else either, the choice stays as it was.
    if (GetRadioSelection(kFriendly) == 0 && !holdsOthers(0) && holdsOthers(1)) {
        SetRadioSelection(kFriendly, 1);
        // Kept in step with the radio button, so that AddToGroup and RemoveFromGroup mark rows for
        // the group now on show.
        currentGroup = 1;
        ShowGroup(1);
        ShowNote(kToHostileNote);
    }
    // Read again, because the step above may have switched the group.
    const int16_t group = GetRadioSelection(kFriendly);
    if (group >= 0 && group < kGroupCount)
        for (int index : groups[group]) message.recipients.Append(names.AtConst(index));
    // IsForMe lets an own message through only while this flag is set. It is cleared before the
    // post, so a copy that comes back to OnChatMessage is not shown a second time.
    showingOwn = true;
    ShowOwnMessage(message);
    showingOwn = false;
    Post(msg::ChatMessage, message);
}

// The sender is tested first: a group may contain the sender, whose name then stands among the
// recipients too.
bool NetChat::IsForMe(const ChatMsg& message) const {
    if (message.sender == ownName) return showingOwn;
    return message.recipients.Contains(ownName) != 0;
}

void NetChat::OnChatMessage(const ChatMsg& message) {
    if (!IsForMe(message)) return;
    TypeLine(message, Format("MS Sans Serif", kBaseSize, true, kBlack, 0),
             Format("MS Sans Serif", kBaseSize, false, kBlack, 0));
}

void NetChat::OnSetPlayerInfo(const PlyrInfo& info) {
    const int32_t index = IndexOfName(info.name);
    if (index < 0) return;
    SetPlayerText(index, info.text);
    // The flags only add: a zero leaves the player in a group joined earlier, by hand or by a
    // previous message.
    if (info.friendly != 0) AddToGroup(0, index);
    if (info.hostile != 0) AddToGroup(1, index);
    if (info.custom != 0) AddToGroup(2, index);
}

void NetChat::OnPlayerDeleted(const std::string& name) {
    const int32_t index = IndexOfName(name);
    if (index < 0) return;
    // The groups are cleared while the row still exists, so RemoveFromGroup can unmark it. Other
    // players keep their indices, as only the row and the memberships go.
    for (int32_t group = 0; group < kGroupCount; ++group) RemoveFromGroup(group, index);
    const int32_t row = RowOfIndex(index);
    if (row >= 0) SendMessage(GetDlgItem(GetHwnd(), kPlayers), LB_DELETESTRING, static_cast<WPARAM>(row), 0);
}

CHARFORMAT NetChat::Format(const char* face, LONG height, bool bold, COLORREF colour, DWORD extraMask) {
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    // The mask names the fields that take effect. Bold is among them even when not wanted, so that
    // plain text switches off the bold of the name before it.
    format.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_COLOR | extraMask;
    format.dwEffects = bold ? CFE_BOLD : 0;
    format.yHeight = height;
    format.crTextColor = colour;
    // The structure starts zeroed and the last byte is left untouched, so a long face name is cut
    // and still ends in a zero.
    std::strncpy(format.szFaceName, face, sizeof format.szFaceName - 1);
    return format;
}

// Drops the carriage returns, so the lines are parted by line feeds alone; empty before the view
// is created.
std::string NetChat::ViewText() const {
    if (richEdit == nullptr) return {};
    std::string text = WindowText(richEdit);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Removes whole lines from the top when n more characters would reach the limit. With a limit of
// 100, 90 characters held and n 20, the search starts at 20; a line feed at 34 takes the first 35
// characters away. Without a line feed between n and the limit nothing is removed.
void NetChat::MakeRoom(size_t n) {
    const std::string view = WindowText(richEdit);
    const auto limit = static_cast<size_t>(std::max(textLimit, 0));
    if (view.size() + n < limit) return;
    const size_t end = std::min(limit, view.size());
    const size_t lineFeed = n < end ? view.find('\n', n) : std::string::npos;
    if (lineFeed == std::string::npos || lineFeed >= end) return;
    SendMessage(richEdit, EM_SETSEL, 0, static_cast<LPARAM>(lineFeed + 1));
    SendMessage(richEdit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void NetChat::Type(const std::string& text, const CHARFORMAT& format) {
    for (char c : text) {
        const LRESULT end = GetWindowTextLength(richEdit);
        // The caret returns to the end before each character, wherever it stood before. The format
        // set on that empty selection then applies to the character typed next.
        SendMessage(richEdit, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessage(richEdit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        SendMessage(richEdit, EM_SCROLLCARET, 0, 0);
        // Through unsigned char, a character above 127 is not sign-extended into a huge code.
        SendMessage(richEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
    }
}

void NetChat::TypeLine(const ChatMsg& message, const CHARFORMAT& nameFormat, const CHARFORMAT& textFormat) {
    if (richEdit == nullptr) return;
    // A read-only view ignores typed characters, so the lock is lifted for MakeRoom and Type and
    // put back afterwards.
    SendMessage(richEdit, EM_SETREADONLY, FALSE, 0);
    // The 4 covers what is added around name and text: a leading blank, the colon and its blank,
    // and the line feed.
    MakeRoom(message.sender.size() + message.text.size() + 4);
    Type(" " + message.sender + ": ", nameFormat);
    Type(message.text + "\n", textFormat);
    SendMessage(richEdit, EM_SETREADONLY, TRUE, 0);
}

// Writes into this window's view only: a note is not posted and passes no recipient check. The 2
// added to its size stands for the leading blank and the line feed.
void NetChat::ShowNote(const std::string& note) {
    if (richEdit == nullptr) return;
    SendMessage(richEdit, EM_SETREADONLY, FALSE, 0);
    MakeRoom(note.size() + 2);
    Type(" " + note + "\n", NoteFormat());
    SendMessage(richEdit, EM_SETREADONLY, TRUE, 0);
}

CHARFORMAT NetChat::NoteFormat() const {
    return Format("MS Sans Serif", kBaseSize, false, kBlack, 0);
}
