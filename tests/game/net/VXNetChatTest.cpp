// The chat of a network battle on three machines (three buses joined by a relay of "ChatMessage"): who sees
// a message, the sender's colour by side, the three recipient groups and the list, a name that is not the
// sender's own, the window that hides instead of closing and shows itself on a message, and a full view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/PayloadEnums.h"
#include "game/net/VXNetChat.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "tests/fixtures/Recorder.h"
#include "tests/framework/display/GlyphFiles.h"
#include "tests/game/shell/DialogApp.h"

namespace {

const std::vector<std::string> kChatPlayers{"Ann", "Bob", "Cyd"};

// Copies every "ChatMessage" posted on one machine's bus to the other machines' buses.
class Relay {
  public:
    void Join(Bus& bus) {
        auto end = std::make_unique<End>(*this);
        end->AttachToBus(&bus);
        ends.push_back(std::move(end));
    }
    ~Relay() {
        for (auto& end : ends) end->DetachFromBus();
    }
    std::vector<ChatMsg> carried;

  private:
    struct End : Component {
        explicit End(Relay& relay) : Component("relay"), relay(relay) {}
        void RegisterHandlers() override { Subscribe<&End::Carry>(msg::ChatMessage); }
        void Carry(const ChatMsg& message) {
            if (relay.busy) return;
            relay.busy = true;
            relay.carried.push_back(message);
            for (auto& other : relay.ends)
                if (other.get() != this) other->Post(msg::ChatMessage, message);
            relay.busy = false;
        }
        Relay& relay;
    };
    std::vector<std::unique_ptr<End>> ends;
    bool busy = false;
};

// One player's machine: its bus, its chat window and a recorder of the menu messages.
struct ChatMachine {
    explicit ChatMachine(const std::string& name) : bus(name), chat(name, NATION_ROMAN, NATION_GALLIC) {
        menus.AttachToBus(&bus);
        chat.AttachToBus(&bus);
        int32_t index = 0;
        for (const std::string& player : kChatPlayers) {
            chat.SetPlayerName(index, player);
            chat.SetPlayerText(index, player);
            chat.SetPlayerColour(index++, -1);
        }
    }
    ~ChatMachine() {
        if (chat.IsActive()) chat.End(0);
        chat.DetachFromBus();
        menus.DetachFromBus();
    }
    // What the leader assignment tells each machine: Ann and Bob lead the Romans, Cyd the Gauls.
    void Assign() {
        const bool roman = chat.OwnName() != "Cyd";
        sender.AttachToBus(&bus);
        static_cast<void>(sender.Query(msg::LocalIsHome, static_cast<short>(roman ? 1 : 0)));
        for (const std::string& player : kChatPlayers) {
            PlyrInfo info(player, player + (player == "Cyd" ? " (Vercingetorix) " : " (Caesar) "));
            const bool friendly = (player != "Cyd") == roman;
            info.friendly = friendly ? 1 : 0;
            info.hostile = friendly ? 0 : 1;
            info.custom = 1;
            static_cast<void>(sender.Query(msg::SetPlayerInfo, info));
        }
        sender.DetachFromBus();
    }
    void Say(const std::string& text) {
        SetDlgItemText(chat.GetHwnd(), NetChat::kInput, text.c_str());
        chat.OnCommand(NetChat::kSend, BN_CLICKED);
    }
    void Check(int16_t radio) { SendMessage(GetDlgItem(chat.GetHwnd(), radio), BM_CLICK, 0, 0); }
    std::vector<std::string> Selected() {
        std::vector<std::string> rows;
        HWND list = GetDlgItem(chat.GetHwnd(), NetChat::kPlayers);
        for (int row = 0; row < SendMessage(list, LB_GETCOUNT, 0, 0); ++row) {
            if (SendMessage(list, LB_GETSEL, row, 0) <= 0) continue;
            char text[64] = {};
            SendMessage(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
            rows.emplace_back(text);
        }
        return rows;
    }
    COLORREF ColourAt(LONG position) {
        CHARRANGE range{position, position + 1};
        SendMessage(chat.View(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        SendMessage(chat.View(), EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&format));
        return format.crTextColor;
    }

    Bus bus;
    fixtures::Trace trace;
    fixtures::Recorder menus{
        "menus", &trace, {ENABLE_MENU_ITEM, DISABLE_MENU_ITEM, CHECK_MENU_ITEM, UNCHECK_MENU_ITEM}};
    fixtures::Sender sender;
    VXNetChat chat;
};

class VXNetChatTest : public shelltest::DialogApp {
  protected:
    VXNetChatTest() {
        for (ChatMachine* machine : {&ann, &bob, &cyd}) {
            relay.Join(machine->bus);
            EXPECT_EQ(machine->chat.Run(NetChat::kTemplate, Dialog::kModeless), 0);
        }
    }
    ~VXNetChatTest() override {
        for (ChatMachine* machine : {&ann, &bob, &cyd})
            if (machine->chat.IsActive()) machine->chat.End(0);
    }

    // Whether the window shows the mark of a checked radio button or check box on each of the controls.
    std::vector<bool> MarksShown(ChatMachine& machine, const std::vector<int16_t>& ids) {
        platform.DispatchPending();
        std::vector<bool> marks;
        for (int16_t id : ids) {
            RECT box{};
            GetWindowRect(GetDlgItem(machine.chat.GetHwnd(), id), &box);
            MapWindowPoints(nullptr, machine.chat.GetHwnd(), reinterpret_cast<POINT*>(&box), 2);
            const uint8_t mark = id == NetChat::kNotify ? kCheckMark : kRadioMark;
            bool shown = false;
            for (LONG y = box.top; y < box.bottom; ++y)
                for (LONG x = box.left; x < box.right; ++x)
                    shown = shown ||
                            fixtures::PixelAt(machine.chat, static_cast<int>(x), static_cast<int>(y)) == mark;
            marks.push_back(shown);
        }
        return marks;
    }
    // The colours of the check marks in the test's art.
    static constexpr uint8_t kCheckMark = 32, kRadioMark = 42;

    ChatMachine ann{"Ann"}, bob{"Bob"}, cyd{"Cyd"};
    Relay relay;
};

TEST_F(VXNetChatTest, AMessageShowsOnlyForItsRecipientsAndItsSenderInTheColourOfTheSendersSide) {
    for (ChatMachine* machine : {&ann, &bob, &cyd}) machine->Assign();
    EXPECT_EQ(ann.Selected(), (std::vector<std::string>{"Ann (Caesar) ", "Bob (Caesar) "})) << "Friendly";

    ann.Say("Hold the ford");
    EXPECT_EQ(ann.chat.ViewText(), " Ann: Hold the ford\n") << "shown once, when sent";
    EXPECT_EQ(bob.chat.ViewText(), " Ann: Hold the ford\n");
    EXPECT_EQ(cyd.chat.ViewText(), "") << "not a recipient";
    ASSERT_EQ(relay.carried.size(), 1u);
    EXPECT_EQ(relay.carried[0],
              ChatMsg("Ann", "Hold the ford", List<std::string>().AppendChained("Ann").AppendChained("Bob")));

    // Cyd's friendly group is Cyd alone: the line goes to the other side, now checked, and Cyd is told so.
    cyd.Say("Surrender");
    EXPECT_EQ(cyd.chat.CurrentGroup(), 1);
    EXPECT_EQ(MarksShown(cyd, {NetChat::kFriendly, NetChat::kHostile}), (std::vector<bool>{false, true}));
    ann.Check(NetChat::kHostile);
    ann.Say("Never");
    const std::string told = std::string(" ") + NetChat::kToHostileNote + "\n";
    EXPECT_EQ(cyd.chat.ViewText(), told + " Cyd: Surrender\n Ann: Never\n");
    EXPECT_EQ(bob.chat.ViewText(), " Ann: Hold the ford\n Cyd: Surrender\n");

    // Names in the colour of the nation the sender commands, texts in black, on every machine.
    EXPECT_EQ(bob.ColourAt(1), RGB(255, 0, 0)) << "Ann leads the Romans";
    EXPECT_EQ(bob.ColourAt(7), RGB(0, 0, 0));
    const auto after = static_cast<LONG>(told.size());
    EXPECT_EQ(cyd.ColourAt(1), RGB(0, 0, 0)) << "what the window tells Cyd";
    EXPECT_EQ(cyd.ColourAt(after + 1), RGB(0, 0, 255)) << "Cyd leads the Gauls";
    EXPECT_EQ(cyd.ColourAt(after + 18), RGB(255, 0, 0)) << "Ann, seen from the other side";
}

// Friendly, Hostile, Custom and Notify show whether they are checked, as the window draws them, and follow
// the choice.
TEST_F(VXNetChatTest, TheRecipientsGroupAndNotifyShowWhetherTheyAreChecked) {
    ann.Assign();
    const std::vector<int16_t> choices{NetChat::kFriendly, NetChat::kHostile, NetChat::kCustom,
                                       NetChat::kNotify};
    EXPECT_EQ(MarksShown(ann, choices), (std::vector<bool>{true, false, false, true}));
    ann.Check(NetChat::kCustom);
    ann.Check(NetChat::kNotify);
    EXPECT_EQ(ann.chat.CurrentGroup(), 2);
    EXPECT_EQ(MarksShown(ann, choices), (std::vector<bool>{false, false, true, false}));
    ann.Check(NetChat::kHostile);
    EXPECT_EQ(MarksShown(ann, choices), (std::vector<bool>{false, true, false, false}));
}

// Every row of the player list shows whole: the list widens to its widest row, the window growing to the
// left with Help at its right edge, as far as the screen's left edge.
TEST_F(VXNetChatTest, ThePlayerRowsShowWholeNames) {
    HWND window = ann.chat.GetHwnd();
    HWND list = GetDlgItem(window, NetChat::kPlayers);
    const auto box = [](HWND shown) {
        RECT rect{};
        GetWindowRect(shown, &rect);
        return rect;
    };
    const auto widestRow = [list] {
        HDC dc = GetDC(list);
        HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
        LONG widest = 0;
        for (int row = 0; row < SendMessage(list, LB_GETCOUNT, 0, 0); ++row) {
            char text[256] = {};
            SendMessage(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
            SIZE extent{};
            GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
            widest = std::max(widest, extent.cx);
        }
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
        return widest;
    };
    const RECT opened = box(window), help = box(GetDlgItem(window, VXNetChat::kHelp));
    const LONG helpToEdge = box(list).right - help.right;
    RECT client{};
    GetClientRect(list, &client);
    ann.Assign();
    ASSERT_GT(widestRow() + 2, client.right) << "a row as long as the test needs";
    GetClientRect(list, &client);
    EXPECT_LE(widestRow() + 2, client.right) << "the rows show whole";
    const RECT widened = box(window);
    EXPECT_EQ(widened.right, opened.right);
    EXPECT_LT(widened.left, opened.left);
    EXPECT_EQ(box(list).right - box(GetDlgItem(window, VXNetChat::kHelp)).right, helpToEdge);
    EXPECT_EQ(box(GetDlgItem(window, NetChat::kFriendly)).left, box(list).left) << "under the list";

    // A row longer than the room: the window reaches the screen's left edge and no further.
    ann.sender.AttachToBus(&ann.bus);
    ann.sender.Post(msg::SetPlayerInfo, PlyrInfo("Bob", "Bob (" + std::string(200, 'x') + ") "));
    ann.sender.DetachFromBus();
    EXPECT_EQ(box(window).left, 0);
    EXPECT_EQ(box(window).right, opened.right);
}

TEST_F(VXNetChatTest, EnterSendsTheLineAndTheChatGoesOn) {
    for (ChatMachine* machine : {&ann, &bob, &cyd}) machine->Assign();
    // Enter in the input, as the application's loop hands it to the window.
    const auto enter = [](ChatMachine& machine, const std::string& text) {
        HWND input = GetDlgItem(machine.chat.GetHwnd(), NetChat::kInput);
        SetDlgItemText(machine.chat.GetHwnd(), NetChat::kInput, text.c_str());
        SetFocus(input);
        MSG key{input, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessage(machine.chat.GetHwnd(), &key));
    };
    enter(cyd, "Surrender");
    enter(cyd, "");
    enter(ann, "Never");
    for (ChatMachine* machine : {&ann, &bob, &cyd})
        EXPECT_TRUE(machine->chat.IsActive()) << machine->chat.OwnName();
    EXPECT_EQ(relay.carried.size(), 2u) << "an empty line is not sent";
    EXPECT_EQ(ann.chat.ViewText(), " Cyd: Surrender\n Ann: Never\n");
    EXPECT_EQ(bob.chat.ViewText(), " Cyd: Surrender\n Ann: Never\n");
    EXPECT_EQ(cyd.chat.ViewText(), std::string(" ") + NetChat::kToHostileNote + "\n Cyd: Surrender\n");
}

TEST_F(VXNetChatTest, ANameThatIsNotTheSendersOwnOrOfNoPlayerNeverPassesForAnother) {
    const List<std::string> everyone = List<std::string>().AppendChained("Ann").AppendChained("Bob");
    // Before any leader assignment every sender is black; a name the chat does not know stays black.
    ann.sender.AttachToBus(&cyd.bus);
    ann.sender.Post(msg::ChatMessage, ChatMsg("Bob", "hi", everyone));
    ann.sender.Post(msg::ChatMessage, ChatMsg("Zed", "who?", everyone));
    ann.sender.Post(msg::ChatMessage, ChatMsg("Ann", "I am Ann", everyone));
    ann.sender.DetachFromBus();
    EXPECT_EQ(ann.chat.ViewText(), " Bob: hi\n Zed: who?\n") << "no other machine speaks as Ann";
    EXPECT_EQ(ann.ColourAt(1), RGB(0, 0, 0));
    EXPECT_EQ(ann.ColourAt(10), RGB(0, 0, 0));
    EXPECT_EQ(bob.chat.ViewText(), " Zed: who?\n Ann: I am Ann\n") << "nor as Bob; the link names the others";
    EXPECT_EQ(cyd.chat.ViewText(), "");
}

TEST_F(VXNetChatTest, EachGroupKeepsItsOwnSelectionAndANewAssignmentStartsThemEmpty) {
    ann.Assign();
    ann.Check(NetChat::kHostile);
    EXPECT_EQ(ann.chat.CurrentGroup(), 1);
    EXPECT_EQ(ann.Selected(), std::vector<std::string>{"Cyd (Vercingetorix) "});
    HWND list = GetDlgItem(ann.chat.GetHwnd(), NetChat::kPlayers);
    SendMessage(list, LB_SETSEL, TRUE, 1);  // rows sorted: Ann, Bob, Cyd
    ann.chat.OnCommand(NetChat::kPlayers, LBN_SELCHANGE);
    EXPECT_EQ(ann.chat.Group(1).Count(), 2);
    EXPECT_EQ(ann.chat.Group(0).Count(), 2) << "Friendly unchanged";
    ann.Check(NetChat::kFriendly);
    EXPECT_EQ(ann.Selected(), (std::vector<std::string>{"Ann (Caesar) ", "Bob (Caesar) "}));

    // A clear flag takes nobody out; "LocalIsHome" empties every group and the list's selection.
    PlyrInfo bobAgain("Bob", "Bob  ");
    ann.sender.AttachToBus(&ann.bus);
    ann.sender.Post(msg::SetPlayerInfo, bobAgain);
    EXPECT_EQ(ann.chat.Group(0).Count(), 2);
    ann.sender.Post(msg::LocalIsHome, short{1});
    for (int32_t group = 0; group < NetChat::kGroupCount; ++group)
        EXPECT_TRUE(ann.chat.Group(group).IsEmpty());
    EXPECT_TRUE(ann.Selected().empty());
    // A player who left goes from the groups and the list; a name of nobody changes nothing.
    ann.sender.DetachFromBus();
    ann.Assign();
    ann.sender.AttachToBus(&ann.bus);
    ann.sender.Post(msg::PlayerDeleted, std::string("Bob"));
    ann.sender.Post(msg::PlayerDeleted, std::string("Zed"));
    ann.sender.Post(msg::SetPlayerInfo, PlyrInfo("Zed", "Zed (Caesar) "));
    ann.sender.DetachFromBus();
    EXPECT_EQ(ann.Selected(), std::vector<std::string>{"Ann (Caesar) "});
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_FALSE(ann.chat.Group(2).Contains(1));
    EXPECT_EQ(ann.chat.IndexOfName("Bob"), 1) << "the name stays known";
}

TEST_F(VXNetChatTest, TheWindowHidesInsteadOfClosingAndShowsItselfOnAMessageWhileNotifying) {
    RECT outer{}, client{};
    GetWindowRect(bob.chat.GetHwnd(), &outer);
    GetClientRect(MainWindowHandle, &client);
    EXPECT_EQ(outer.right, client.right) << "at the main window's right edge";
    EXPECT_EQ(outer.top, client.top);
    SendMessage(bob.chat.GetHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
    platform.DispatchPending();
    EXPECT_TRUE(bob.chat.IsActive());
    EXPECT_FALSE(bob.chat.IsVisible());
    EXPECT_FALSE(IsWindowVisible(bob.chat.GetHwnd()));
    EXPECT_TRUE(bob.chat.Notify());

    const List<std::string> toBob = List<std::string>().AppendChained("Bob");
    ann.sender.AttachToBus(&ann.bus);
    ann.sender.Post(msg::ChatMessage, ChatMsg("Cyd", "one", toBob));
    EXPECT_TRUE(IsWindowVisible(bob.chat.GetHwnd())) << "Notify shows it";

    bob.sender.AttachToBus(&bob.bus);
    bob.sender.Post(msg::WindowShowChat);
    EXPECT_FALSE(bob.chat.IsVisible());
    bob.chat.OnCommand(NetChat::kNotify, BN_CLICKED);
    ann.sender.Post(msg::ChatMessage, ChatMsg("Cyd", "two", toBob));
    ann.sender.DetachFromBus();
    bob.sender.DetachFromBus();
    EXPECT_FALSE(IsWindowVisible(bob.chat.GetHwnd())) << "Notify clear";
    EXPECT_EQ(bob.chat.ViewText(), " Cyd: one\n Cyd: two\n");
    bob.chat.OnCommand(IDCANCEL, BN_CLICKED);
    EXPECT_TRUE(bob.chat.IsActive()) << "Escape while hidden changes nothing";

    bob.chat.End(0);
    // Opening: checked (post) and enabled (direct query); hidden by the close box, shown by the message,
    // hidden by the menu command; the end disables (direct query) and unchecks (post).
    EXPECT_EQ(bob.trace,
              (fixtures::Trace{"menus 63/3=BusMessage", "menus 61/1=BusMessage", "menus 64/2=BusMessage",
                               "menus 63/3=BusMessage", "menus 64/2=BusMessage", "menus 62/1=BusMessage",
                               "menus 64/3=BusMessage"}));
}

TEST_F(VXNetChatTest, AFullViewDropsItsOldestLinesToMakeRoom) {
    const LRESULT limit = SendMessage(ann.chat.View(), EM_GETLIMITTEXT, 0, 0);
    std::string full;
    for (int line = 0; full.size() + 12 < static_cast<size_t>(limit); ++line)
        full += "line " + std::to_string(line % 10000) + "\r\n";
    SetWindowText(ann.chat.View(), full.c_str());
    ann.Say("Advance");
    const std::string text = ann.chat.ViewText();
    EXPECT_EQ(text.substr(0, 7), "line 2\n") << "lines 0 and 1 made room for the 14 characters";
    EXPECT_EQ(text.substr(text.size() - 15), "\n Ann: Advance\n");
}

}  // namespace
