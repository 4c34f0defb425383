// The game's chat window: colours by side, the menu command, notification and the help topic.
#include "game/net/VXNetChat.h"

#include <algorithm>
#include <array>

#include "framework/bus/FrameworkMessages.h"
#include "framework/bus/WinApp.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/window.h"

namespace {

// The sender colours by nation.
constexpr std::array<COLORREF, 12> kNationColours{
    RGB(255, 0, 0), RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(75, 75, 75), RGB(75, 75, 75), RGB(0, 0, 255),
    RGB(255, 0, 0), RGB(128, 0, 128), RGB(128, 0, 128), RGB(255, 0, 0),  RGB(75, 75, 75), RGB(0, 0, 255)};
constexpr LONG kTextHeight = 175;

}  // namespace

VXNetChat::VXNetChat(const std::string& ownName, int32_t firstNation, int32_t secondNation)
    : NetChat("Dialog Bitmaps", "Chat", ownName),
      firstSideColour(firstNation),
      secondSideColour(secondNation) {}

VXNetChat::~VXNetChat() = default;

void VXNetChat::Init() {
    NetChat::Init();
    Subscribe<&VXNetChat::ToggleVisible>(msg::WindowShowChat);
    Subscribe<&VXNetChat::OnLocalIsHome>(msg::LocalIsHome);
}

COLORREF VXNetChat::SenderColour(int32_t colour) {
    // A colour outside 0 to 11 falls back to black, so kNoSide (-1) needs no case of its own: 7
    // gives RGB(128, 0, 128), while -1 and 12 both give RGB(0, 0, 0).
    return colour >= 0 && colour < static_cast<int32_t>(kNationColours.size())
               ? kNationColours[static_cast<size_t>(colour)]
               : RGB(0, 0, 0);
}

void VXNetChat::SetPlayerColour(int32_t index, int32_t colour) {
    if (index < 0) return;
    // Grows the table up to the index and fills the gap with kNoSide: setting index 3 in an empty
    // table makes four entries, of which 0 to 2 stay without a side.
    if (static_cast<size_t>(index) >= playerColours.size())
        playerColours.resize(static_cast<size_t>(index) + 1, kNoSide);
    playerColours[static_cast<size_t>(index)] = colour;
}

int32_t VXNetChat::PlayerColour(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < playerColours.size()
               ? playerColours[static_cast<size_t>(index)]
               : kNoSide;
}

void VXNetChat::OnChatMessage(const ChatMsg& message) {
    if (!IsForMe(message)) return;
    // The first player of that name; a sender who is not in the chat has no side.
    int32_t index = -1;
    // The bound is inclusive, and a found index ends the loop. With no match the index stays -1,
    // which PlayerColour turns into kNoSide and SenderColour into black.
    for (int32_t i = 0; i <= highestIndex && index < 0; ++i)
        if (names.AtConst(i) == message.sender) index = i;
    TypeLine(message, Format("Arial", kTextHeight, true, SenderColour(PlayerColour(index)), CFM_OFFSET),
             Format("Arial", kTextHeight, true, SenderColour(kNoSide), CFM_OFFSET));
    // The flag has to change along with the window, since ToggleVisible and IsVisible go by the
    // flag and do not ask the window.
    if (notify != 0 && visible == 0 && IsActive()) {
        visible = 1;
        ShowWindow(GetHwnd(), SW_SHOW);
        Post(msg::CheckMenuItem, BusMessage(kShowCommand));
    }
}

CHARFORMAT VXNetChat::NoteFormat() const {
    return Format("Arial", kTextHeight, false, SenderColour(kNoSide), CFM_OFFSET);
}

void VXNetChat::OnSetPlayerInfo(const PlyrInfo& info) {
    const int32_t index = IndexOfName(info.name);
    if (index < 0) return;
    // The first nation is the home side's. A friendly player belongs to it when the local player
    // is home, an enemy when the local player is not: flags 1 and 1 or 0 and 0 give the first
    // colour, 1 and 0 or 0 and 1 the second.
    const bool first = (localIsHome != 0) == (info.friendly != 0);
    SetPlayerColour(index, first ? firstSideColour : secondSideColour);
    NetChat::OnSetPlayerInfo(info);
}

void VXNetChat::OnLocalIsHome(short flag) {
    localIsHome = flag;
    ClearGroups();
}

void VXNetChat::ToggleVisible() {
    if (!IsActive()) return;
    visible = visible != 0 ? 0 : 1;
    ShowWindow(GetHwnd(), visible != 0 ? SW_SHOW : SW_HIDE);
    static_cast<void>(
        Query(visible != 0 ? msg::CheckMenuItem : msg::UncheckMenuItem, BusMessage(kShowCommand)));
}

LRESULT VXNetChat::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && IsActive()) {
        ToggleVisible();
        return 0;
    }
    return NetChat::HandleMessage(message, wParam, lParam);
}

void VXNetChat::OnCommand(int16_t id, int16_t code) {
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    if (id == kNotify) {
        notify = notify != 0 ? 0 : 1;
        return;
    }
    // Escape hides the window as its close box does; the chat lasts as long as the battle.
    if (id == IDCANCEL) {
        // ToggleVisible would bring a hidden window back, so it is called only for a visible one.
        if (visible != 0) ToggleVisible();
        return;
    }
    NetChat::OnCommand(id, code);
}

void VXNetChat::OnInitDialog() {
    RECT client{};
    GetClientRect(MainWindowHandle, &client);
    RECT outer{};
    GetWindowRect(GetHwnd(), &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    MoveWindow(GetHwnd(), client.right - width, client.top, width, height, TRUE);
    // The flag and the check box start together at 1, because OnCommand flips the flag without
    // reading the box.
    notify = 1;
    shell::SetChecked(*this, kNotify, 1);
    visible = 1;
    Post(msg::CheckMenuItem, BusMessage(kShowCommand));
    static_cast<void>(DirectQuery(msg::EnableMenuItem, BusMessage(kShowCommand)));
    NetChat::OnInitDialog();
}

void VXNetChat::End(int16_t result) {
    // The menu command is dropped before the base ends the window, and only for an active window,
    // so a chat that is not open leaves the menu alone.
    if (IsActive()) {
        static_cast<void>(DirectQuery(msg::DisableMenuItem, BusMessage(kShowCommand)));
        Post(msg::UncheckMenuItem, BusMessage(kShowCommand));
    }
    NetChat::End(result);
}
