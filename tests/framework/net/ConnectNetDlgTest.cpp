// The lobby on one machine: what the host tells everybody when a player asks to join or leaves, how every
// lobby keeps its list from the events, the messages, and how each kind of close ends it.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "framework/net/ConnectNetDlg.h"
#include "framework/net/NetMessages.h"
#include "platform/core/backend.h"
#include "platform/core/win32.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/screen.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DialogArt.h"
#include "tests/framework/display/FixedPalette.h"

namespace {

using fixtures::Values;

// A lobby shown without a loop of its own, on the application's bus, beside a log of the events it sends.
class LobbyTest : public ::testing::Test {
  protected:
    // The resources and the palette are set before any lobby opens, and the log joins the
    // application's bus here so that it hears a lobby from its first event.
    LobbyTest() {
        AppInstance = GameResources;
        fixture.app.SetPalette(&palette);
        log.AttachToBus(&fixture.app);
    }
    // The palette is declared after the application fixture and so is destroyed before it. Taking
    // it out here keeps the application from holding a pointer to a palette that is gone.
    ~LobbyTest() override {
        fixture.app.SetPalette(nullptr);
        AppInstance = nullptr;
    }

    // The lobby joins the bus before it runs, since a host sends events as it opens. A modeless
    // Run returns 0 straight away and leaves the dialog open.
    void Open(ConnectNetDlg& lobby) {
        lobby.AttachToBus(&fixture.app);
        ASSERT_EQ(lobby.Run(ConnectNetDlg::kTemplate, Dialog::kModeless), 0);
    }
    // The count is asked again after each task, so tasks posted by other tasks are run too.
    void RunTasks() {
        while (fixture.app.PendingTasks() > 0) fixture.app.RunTask();
    }
    std::vector<ConnectionEvent> Sent() {
        std::vector<ConnectionEvent> sent;
        for (const ConnectionEvent& event : log.All<ConnectionEvent>("ConnectionEvent"))
            sent.push_back(event);
        return sent;
    }
    bool Enabled(ConnectNetDlg& lobby, int id) {
        return IsWindowEnabled(GetDlgItem(lobby.GetHwnd(), id)) != 0;
    }

    // The folder is declared before the fixture because members are built in that order: the art
    // must be on disk when the application is given the folder.
    const std::string folder = [] {
        std::string made = fixtures::TestFolder("vx-lobby");
        fixtures::WriteDialogArt(made, {"Intro"});
        return made;
    }();
    fixtures::AppFixture fixture{folder};
    fixtures::ShiftPalette palette;
    platform::TestDisplay display;
    fixtures::PayloadLog log{"log", {"ConnectionEvent"}, {CLOSE_CONNECTION}};
};

TEST_F(LobbyTest, TheHostAnnouncesANewcomerToEverybodyAndRefusesANameInUseInAnyCase) {
    ConnectNetDlg host(1, ConnectionInfo("Scipio", 1));
    Open(host);
    host.OnJoinRequest(ConnectionInfo("Hannibal", 7));
    RunTasks();
    // The first two events come from the host's own opening: it names itself as the server and
    // then logs itself on under its id 1. Only the third is due to the join request.
    EXPECT_EQ(Sent(), (std::vector<ConnectionEvent>{{ConnectionEvent::SERVER_NAME, "Scipio", 0},
                                                    {ConnectionEvent::LOGGED_ON, "Scipio", 1},
                                                    {ConnectionEvent::LOGGED_ON, "Hannibal", 7}}));
    EXPECT_EQ(Values(host.PlayerNames()), (std::vector<std::string>{"Scipio", "Hannibal"}));
    EXPECT_EQ(Values(host.PlayerIds()), (std::vector<unsigned long>{1, 7}));

    // Both lists of the log are emptied together, so that the next check sees only what was sent
    // after this point.
    log.names.clear();
    log.payloads.clear();
    // The name differs from Hannibal's only in case. One event goes out, a refusal carrying the
    // newcomer's id 8, by which a lobby can tell whether it is the one refused; no logon is sent.
    host.OnJoinRequest(ConnectionInfo("hANNIBAL", 8));
    RunTasks();
    EXPECT_EQ(Sent(), (std::vector<ConnectionEvent>{
                          {ConnectionEvent::REFUSED,
                           "The name 'hANNIBAL' is already being used in this game. You cannot join.", 8}}));
    EXPECT_EQ(Values(host.PlayerNames()), (std::vector<std::string>{"Scipio", "Hannibal"}));

    // A departure goes from every list with its own id, so the lists stay parallel.
    log.names.clear();
    log.payloads.clear();
    // A closed connection brings only an id. The host finds the name for 7 in its own list and
    // announces that Hannibal left; 99 is nobody's id, so nothing is sent for it.
    host.OnConnectionClosed(ConnectionInfo("", 7));
    host.OnConnectionClosed(ConnectionInfo("", 99));
    RunTasks();
    EXPECT_EQ(Sent(), (std::vector<ConnectionEvent>{{ConnectionEvent::LEFT, "Hannibal", 7}}));
    EXPECT_EQ(Values(host.PlayerNames()), (std::vector<std::string>{"Scipio"}));
    EXPECT_EQ(Values(host.PlayerIds()), (std::vector<unsigned long>{1}));
}

TEST_F(LobbyTest, OkIsOfferedToTheHostOnlyWithAScenarioAndAClient) {
    ConnectNetDlg host(1, ConnectionInfo("Scipio", 1));
    Open(host);
    EXPECT_FALSE(Enabled(host, IDOK));
    // The event is handed straight to the lobby, so the button can be checked without running
    // tasks. A client alone is not enough; a scenario must be chosen as well.
    host.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Hannibal", 7});
    EXPECT_FALSE(Enabled(host, IDOK));
    SendMessage(host.GetHwnd(), WM_COMMAND, ConnectNetDlg::kChoose, 0);
    EXPECT_TRUE(Enabled(host, IDOK));
    // The scenario is still chosen, yet the button goes off again: the condition is worked out
    // anew when a player leaves, not only when one joins.
    host.OnConnectionEvent({ConnectionEvent::LEFT, "Hannibal", 7});
    EXPECT_FALSE(Enabled(host, IDOK));

    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    // The client gets more players than the host needed, all under id 3; they count as different
    // players because their names differ.
    for (const char* name : {"Scipio", "Hannibal", "Mago"})
        client.OnConnectionEvent({ConnectionEvent::LOGGED_ON, name, 3});
    // The command is sent directly to the dialog, past the disabled button. Even then the client's
    // OK stays off.
    SendMessage(client.GetHwnd(), WM_COMMAND, ConnectNetDlg::kChoose, 0);
    EXPECT_FALSE(Enabled(client, IDOK));
    EXPECT_FALSE(Enabled(client, ConnectNetDlg::kReject));
    EXPECT_FALSE(Enabled(client, ConnectNetDlg::kChoose));
}

TEST_F(LobbyTest, TheListChangesOnlyForNewNamesAndKnownDepartures) {
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    client.OnConnectionEvent({ConnectionEvent::SERVER_NAME, "Scipio", 0});
    client.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Scipio", 1});
    client.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "Hannibal", 7});
    // This is Scipio's name in capitals under another id, so it counts as known and is not added.
    // The departure after it names nobody in the list and removes nothing.
    client.OnConnectionEvent({ConnectionEvent::LOGGED_ON, "SCIPIO", 4});
    client.OnConnectionEvent({ConnectionEvent::LEFT, "Hasdrubal", 5});
    EXPECT_EQ(client.ServerName(), "Scipio");
    EXPECT_EQ(Values(client.PlayerNames()), (std::vector<std::string>{"Scipio", "Hannibal"}));
    // The name is matched in any case, and its id goes with it: 1 is removed and 7 remains, still
    // at the same place as Hannibal. The list box must follow, so it shows one line.
    client.OnConnectionEvent({ConnectionEvent::LEFT, "scipio", 1});
    EXPECT_EQ(Values(client.PlayerNames()), (std::vector<std::string>{"Hannibal"}));
    EXPECT_EQ(Values(client.PlayerIds()), (std::vector<unsigned long>{7}));
    EXPECT_EQ(SendDlgItemMessage(client.GetHwnd(), ConnectNetDlg::kPlayerList, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(LobbyTest, AMessageReachesTheSendersOwnLobbyUnderItsName) {
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    SetDlgItemText(client.GetHwnd(), ConnectNetDlg::kMessageEdit, "Ave");
    SendMessage(client.GetHwnd(), WM_COMMAND, ConnectNetDlg::kSend, 0);
    // The lobby's own copy of the message is looked for only after the tasks have run, since what
    // it sends is posted to the bus.
    RunTasks();
    EXPECT_EQ(Sent(), (std::vector<ConnectionEvent>{{ConnectionEvent::LOBBY_MESSAGE, "Mago: Ave", 0}}));
    EXPECT_EQ(client.GetItemText(ConnectNetDlg::kMessageEdit), "");
    EXPECT_NE(client.MessagesText().find("Mago: Ave"), std::string::npos);

    // Enter in the message box sends it too; an empty box sends nothing, and the lobby stays.
    HWND edit = GetDlgItem(client.GetHwnd(), ConnectNetDlg::kMessageEdit);
    for (const char* text : {"Vale", ""}) {
        SetDlgItemText(client.GetHwnd(), ConnectNetDlg::kMessageEdit, text);
        SetFocus(edit);
        // Enter in a dialog would normally press the default button. Passing the key through
        // IsDialogMessage checks that the lobby takes it as sending the message instead.
        MSG key{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        EXPECT_TRUE(IsDialogMessage(client.GetHwnd(), &key));
    }
    RunTasks();
    // The log was not cleared, so the first message is still in it. "Vale" is the only addition,
    // which shows that the empty box sent nothing.
    EXPECT_EQ(Sent(), (std::vector<ConnectionEvent>{{ConnectionEvent::LOBBY_MESSAGE, "Mago: Ave", 0},
                                                    {ConnectionEvent::LOBBY_MESSAGE, "Mago: Vale", 0}}));
    EXPECT_TRUE(client.IsActive());
}

// The lines of the lobby's messages box.
std::vector<std::string> LobbyLines(ConnectNetDlg& lobby) {
    std::vector<std::string> lines;
    std::string line;
    // The added line end makes the loop store the last line as well. Carriage returns are dropped
    // and empty lines left out, so "a\r\n\r\nb" gives "a" and "b".
    for (char c : lobby.MessagesText() + "\n") {
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    return lines;
}

// Breaking a text at a blank can lose that blank, so texts are compared without them.
std::string LobbyWithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

TEST_F(LobbyTest, ALongMessageGoesOnBelowInLinesThatTheBoxShowsWhole) {
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    // The run of 60 letters has no blank in it. If it is wider than the box it can only be broken
    // inside the word, and no letter may be lost there.
    const std::string text = "Hannibal: We march at dawn along the river to the ford below the hill, and " +
                             std::string(60, 'W') + " is the word.";
    client.OnConnectionEvent({ConnectionEvent::LOBBY_MESSAGE, text, 0});
    const std::vector<std::string> lines = LobbyLines(client);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Hannibal: We march", 0), 0u) << "broken between words";
    EXPECT_EQ(LobbyWithoutBlanks(std::accumulate(lines.begin(), lines.end(), std::string())),
              LobbyWithoutBlanks(text))
        << "nothing is cut";
    HWND box = GetDlgItem(client.GetHwnd(), ConnectNetDlg::kMessages);
    RECT area{};
    GetClientRect(box, &area);
    HDC dc = GetDC(box);
    // The width depends on the font, and a fresh device context does not have the box's own. It is
    // selected for measuring, and the previous one is put back before the context is released.
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0)));
    for (const std::string& line : lines) {
        SIZE size{};
        GetTextExtentPoint32(dc, line.data(), static_cast<int>(line.size()), &size);
        // A client area starts at 0, so its right edge is its width.
        EXPECT_LE(size.cx, area.right) << line;
    }
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
}

// The lines as one text, as the box broke it at blanks.
std::string Joined(const std::vector<std::string>& lines) {
    // A single blank stands in for each break, so the lines "Players join" and "this game" give
    // "Players join this game".
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
}

TEST_F(LobbyTest, TheHostIsShownTheAddressesAFriendReachesItAt) {
    struct Case {
        std::vector<const char*> interfaces;
        const char* shown;  // the line, or null for none
    };
    const Case cases[] = {
        // A typical machine: loopback first, then its network; loopback is never offered beside others.
        {{"127.0.0.1", "192.168.1.20"}, "Players join this game at 192.168.1.20."},
        {{"127.0.0.1", "10.0.0.5", "127.0.1.1", "192.168.1.20", "10.0.0.5"},
         "Players join this game at 10.0.0.5, 192.168.1.20."},
        // A machine on no network is still reached by its own other copies.
        {{"127.0.0.1"}, "Players join this game at 127.0.0.1."},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown ? c.shown : "(none)");
        std::vector<uint32_t> given;
        for (const char* address : c.interfaces) given.push_back(inet_addr(address));
        // The given addresses have to be in place while the lobby opens. They are taken back right
        // after, before any check, so they do not reach a later case or test.
        platform::SetInterfaceAddresses(given);
        ConnectNetDlg host(1, ConnectionInfo("Scipio", 1));
        Open(host);
        platform::SetInterfaceAddresses(std::nullopt);
        EXPECT_EQ(Joined(LobbyLines(host)), c.shown ? c.shown : "");
        host.End(0);
    }
    // The machine's own list gives a line too, of addresses that are dotted ones.
    ConnectNetDlg host(1, ConnectionInfo("Scipio", 1));
    Open(host);
    const std::string shown = Joined(LobbyLines(host));
    ASSERT_EQ(shown.rfind("Players join this game at ", 0), 0u) << shown;
    std::string address = shown.substr(std::strlen("Players join this game at "));
    address = address.substr(0, std::min(address.find(','), address.size() - 1));
    EXPECT_NE(inet_addr(address.c_str()), INADDR_NONE) << address;
    // A client's lobby opens with an empty messages box, since the line is only for the host.
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    EXPECT_TRUE(LobbyLines(client).empty());
}

TEST_F(LobbyTest, AClientWhoseHostIsLostLeavesTheLobbyToldWhy) {
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    client.OnConnectionEvent({ConnectionEvent::SERVER_NAME, "Scipio", 0});
    // These events give the client the ids that go with the names. SERVER_NAME came with id 0, so
    // it is from Scipio's logon that the client can tell connection 1 is the host's.
    for (const auto& [name, id] : {std::pair{"Scipio", 1}, {"Hannibal", 7}, {"Mago", 9}})
        client.OnConnectionEvent({ConnectionEvent::LOGGED_ON, name, static_cast<uint32_t>(id)});
    // Another client's departure is the host's to tell.
    fixture.app.Post(msg::ConnectionClosed, ConnectionInfo("", 7));
    RunTasks();
    EXPECT_TRUE(client.IsActive());
    // The client stays silent about connection 7, and opening its lobby sent nothing either.
    EXPECT_TRUE(log.names.empty());

    fixture.platform.ScriptMessageBox(IDOK);
    // This is the host's id, so the client shows the box, ends with 0 and asks for its connection
    // to be closed. The box's answer has to be scripted before the tasks run.
    fixture.app.Post(msg::ConnectionClosed, ConnectionInfo("", 1));
    RunTasks();
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.GetEndCode(), 0);
    EXPECT_EQ(log.names, std::vector<std::string>{"CLOSE_CONNECTION"});
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "The server has left the game.");
}

// Events pass under a modal loop: a close heard while a box of the lobby's own is open ends the lobby only
// once the box is closed, and the close's own box follows it.
TEST_F(LobbyTest, ACloseHeardUnderTheLobbysOwnBoxEndsTheLobbyOnceTheBoxIsClosed) {
    ConnectNetDlg client(0, ConnectionInfo("Mago", 9));
    Open(client);
    std::vector<std::string> shown;
    bool openUnderTheBox = false;
    std::vector<std::string> sentUnderTheBox;
    // The policy captures this test's locals, so the previous one must be put back before they go
    // out of scope.
    platform::MessageBoxPolicy previous =
        platform::SetMessageBoxPolicy([&](HWND, const std::string& text, const std::string&, UINT) {
            shown.push_back(text);
            // Only the first box sends the closes. The second box is the result of them, and
            // sending them again from there would start the same round once more.
            if (shown.size() == 1) {
                client.OnConnectionEvent({ConnectionEvent::CANCELLED, "", 0});
                // On its own a start would end the client's lobby with 1. Coming after the cancel
                // it must change nothing, which the end code 0 checked below proves.
                client.OnConnectionEvent({ConnectionEvent::GAME_STARTED, ConnectNetDlg::kStartName, 0});
                // The state is noted while the box is still open, because by the time
                // OnConnectionEvent returns the lobby has ended.
                openUnderTheBox = client.IsActive();
                sentUnderTheBox = log.names;
            }
            return IDOK;
        });
    // An event of no known kind makes the lobby open a box of its own, which is the one the closes
    // arrive under.
    client.OnConnectionEvent({ConnectionEvent::UNSET, "junk", 0});
    platform::SetMessageBoxPolicy(std::move(previous));
    EXPECT_TRUE(openUnderTheBox) << "the lobby ended under its own box";
    EXPECT_TRUE(sentUnderTheBox.empty());
    EXPECT_FALSE(client.IsActive());
    EXPECT_EQ(client.GetEndCode(), 0) << "the first close heard ends the lobby";
    EXPECT_EQ(log.names, std::vector<std::string>{"CLOSE_CONNECTION"});
    EXPECT_EQ(shown, (std::vector<std::string>{"Bad ConnectionEvent received:junk",
                                               "The server has left the game."}));
}

// One row of the table below: the event a lobby is given and what it must do. The end code is
// checked only for rows in which the lobby ends.
struct Close {
    const char* name;
    ConnectionEvent event;
    int16_t isHost;
    bool ends;
    int16_t code;
    const char* box;  // the text shown, or null
};

class CloseTest : public LobbyTest, public ::testing::WithParamInterface<Close> {};

TEST_P(CloseTest, EachCloseEndsTheLobbyItIsMeantFor) {
    const Close& c = GetParam();
    ConnectNetDlg lobby(c.isHost, ConnectionInfo("Mago", 9));
    Open(lobby);
    // An answer is scripted only for rows that expect a box, and the number of boxes is checked
    // afterwards, so an unexpected box fails the row too.
    if (c.box) fixture.platform.ScriptMessageBox(IDOK);
    lobby.OnConnectionEvent(c.event);
    EXPECT_EQ(!lobby.IsActive(), c.ends);
    if (c.ends) {
        EXPECT_EQ(lobby.GetEndCode(), c.code);
    }
    const auto& boxes = fixture.platform.MessageBoxes();
    ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
        EXPECT_EQ(boxes[0].text, c.box);
    }
}

// Each row's lobby belongs to Mago with id 9, so a refusal sent to 9 ends it and one sent to 8
// does not. A start ends a client with 1 only if it carries the expected name; the host ignores
// its own start.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CloseTest,
    ::testing::Values(
        Close{"StartOnAClient", {ConnectionEvent::GAME_STARTED, "ConnectNetDlg", 0}, 0, true, 1, nullptr},
        // A close that is not the host's start does not start the game.
        Close{"WrongStartEndsWithZero",
              {ConnectionEvent::GAME_STARTED, "Other", 0},
              0,
              true,
              0,
              "Bad dialog-close message received."},
        Close{"StartIgnoredByTheHost",
              {ConnectionEvent::GAME_STARTED, "ConnectNetDlg", 0},
              1,
              false,
              0,
              nullptr},
        Close{"RejectOfThisPlayer", {ConnectionEvent::REFUSED, "Go away", 9}, 0, true, 0, "Go away"},
        Close{"RejectOfAnother", {ConnectionEvent::REFUSED, "Go away", 8}, 0, false, 0, nullptr},
        Close{"HostCancelled",
              {ConnectionEvent::CANCELLED, "", 0},
              0,
              true,
              0,
              "The server has left the game."},
        Close{"UnknownKind",
              {ConnectionEvent::UNSET, "junk", 0},
              0,
              false,
              0,
              "Bad ConnectionEvent received:junk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, TheHostsCancelTellsTheClientsBeforeItClosesTheConnection) {
    ConnectNetDlg host(1, ConnectionInfo("Scipio", 1));
    Open(host);
    SendMessage(host.GetHwnd(), WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(host.IsActive());
    EXPECT_EQ(host.GetEndCode(), 0);
    // No tasks are run before this check, so both must have been delivered without waiting in the
    // queue. The order matters: after the connection is closed, the clients could no longer be
    // told.
    EXPECT_EQ(log.names, (std::vector<std::string>{"ConnectionEvent", "CLOSE_CONNECTION"}));
}

}  // namespace
