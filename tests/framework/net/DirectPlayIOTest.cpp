// The session link on loopback: a host creates a session through the choosers, clients find and join it,
// frames of every size cross whole, players who leave or come late, and the saved session record that
// re-opens the session with its derived password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "framework/bus/Bus.h"
#include "framework/bus/Stream.h"
#include "framework/net/ChatMsg.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/InformationDialogs.h"
#include "framework/net/NetComponent.h"
#include "framework/net/NetMessages.h"
#include "platform/display/screen.h"
#include "resources/game/GameResources.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/Frames.h"
#include "tests/platform/display/DialogDriver.h"

namespace {

const GUID kGame = {0x5EC0DE01, 0x0BA7, 0x7E11, {1, 2, 3, 4, 5, 6, 7, 8}};
using fixtures::kScenarioChangeOverhead;

struct DirectPlayMachine {
    // A `queued` machine's posts wait in the application's task queue, as on the game's buses.
    DirectPlayMachine(const std::string& name, int16_t mayHost, bool queued = false)
        : ownBus(queued ? std::make_unique<AsynchronousBus>(name) : std::make_unique<Bus>(name)),
          bus(*ownBus),
          link(kGame, name, mayHost) {
        link.ForwardByName("ScenarioChange", TypeInfo<std::string>());
        link.AcceptByName("ScenarioChange", TypeInfo<std::string>());
        link.ForwardByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
        link.AcceptByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
        link.ForwardByName("ChatMessage", TypeInfo<ChatMsg>());
        link.AcceptByName("ChatMessage", TypeInfo<ChatMsg>());
        link.AttachToBus(&bus);
        log.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }

    std::vector<ConnectionInfo> Connections(const std::string& message) const {
        return log.All<ConnectionInfo>(message);
    }
    std::vector<std::string> Scenarios() const { return log.All<std::string>("ScenarioChange"); }
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> texts;
        for (const ChatMsg& chat : log.All<ChatMsg>("ChatMessage")) texts.push_back(chat.text);
        return texts;
    }

    std::unique_ptr<Bus> ownBus;
    Bus& bus;
    DirectPlayIO link;
    fixtures::PayloadLog log{
        "log", {"ScenarioChange", "ConnectionEvent", "ChatMessage"}, {CONNECTION_OPENED, CONNECTION_CLOSED}};
    fixtures::Sender sender;
};

class DirectPlayIOTest : public ::testing::Test {
  protected:
    DirectPlayIOTest() {
        TypeInfo<std::string>();
        AppInstance = GameResources;
        MainWindowHandle = driver.owner;
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        platform::SessionSettings settings;
        settings.address = "127.0.0.1";
        settings.port = fixtures::FreePort(47000);
        platform::SetSessionSettings(settings);
    }
    ~DirectPlayIOTest() override {
        WSACleanup();
        MainWindowHandle = nullptr;
        AppInstance = nullptr;
    }

    bool Pump(const std::function<bool()>& done) { return fixtures::PumpUntil(done); }

    // The service chooser's only service, then the session chooser's first choice: a host creates its
    // session under the proposed name, a client locates the session at the proposed address (the
    // settings').
    void AnswerChoosers() {
        driver.Click(IDOK);
        driver.Click(IDOK);
        driver.Click(IDOK);
    }

    std::unique_ptr<DirectPlayMachine> Host(const std::string& name = "Scipio", bool queued = false) {
        auto machine = std::make_unique<DirectPlayMachine>(name, 1, queued);
        AnswerChoosers();
        EXPECT_EQ(machine->link.Open(), 1);
        return machine;
    }

    std::unique_ptr<DirectPlayMachine> Client(const std::string& name, bool queued = false) {
        auto machine = std::make_unique<DirectPlayMachine>(name, 0, queued);
        AnswerChoosers();
        EXPECT_EQ(machine->link.Open(), 1);
        return machine;
    }

    // The game's data, for the art of the choosers and the questions.
    fixtures::AppFixture fixture{VX_GAME_DATA};
    platform::TestDisplay display;
    platform::testing::DialogDriver driver{fixture.platform};
};

TEST_F(DirectPlayIOTest, HostCreatesClientJoinsAndFramesOfEverySizeCrossWhole) {
    auto host = Host();
    EXPECT_TRUE(host->link.IsHost());
    EXPECT_EQ(host->link.SessionName(), "Scipio's Game");
    EXPECT_EQ(host->link.PeerCount(), 1);
    ASSERT_EQ(host->Connections("CONNECTION_OPENED").size(), 1u);
    EXPECT_EQ(host->Connections("CONNECTION_OPENED")[0],
              ConnectionInfo("Scipio", host->link.ConnectionValue()));
    // Alone in its session, the host sends nothing.
    EXPECT_EQ(host->link.WriteText("alone", 0), 0);

    auto client = Client("Hannibal");
    EXPECT_FALSE(client->link.IsHost());
    EXPECT_EQ(client->link.PeerCount(), 2);
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
    EXPECT_EQ(host->Connections("CONNECTION_OPENED")[1],
              ConnectionInfo("Hannibal", client->link.ConnectionValue()));
    EXPECT_NE(client->link.ConnectionValue(), host->link.ConnectionValue());
    EXPECT_EQ(host->link.PeerCount(), 2);

    std::vector<std::string> sent;
    for (std::size_t size : {255u, 256u, 300u, 512u, 32767u})
        sent.push_back(std::string(size - kScenarioChangeOverhead, static_cast<char>('a' + sent.size())));
    for (const std::string& text : sent)
        host->sender.PostNamed("ScenarioChange", Container<std::string>(text));
    ASSERT_TRUE(Pump([&] { return client->Scenarios().size() == sent.size(); }));
    EXPECT_TRUE(client->Scenarios() == sent);
    client->sender.PostNamed("ScenarioChange", Container<std::string>("Zama"));
    ASSERT_TRUE(Pump([&] { return host->Scenarios().size() == sent.size() + 1; }));
    EXPECT_EQ(host->Scenarios().back(), "Zama");
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(DirectPlayIOTest, LeavingPlayersAreReportedAndLateJoinersRefusedAndIgnored) {
    auto host = Host();
    auto client = Client("Hannibal");
    auto other = Client("Hasdrubal");
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 3; }));
    ASSERT_TRUE(Pump([&] { return client->Connections("CONNECTION_OPENED").size() == 2; }));
    EXPECT_EQ(client->Connections("CONNECTION_OPENED")[1].name, "Hasdrubal");
    EXPECT_EQ(client->link.PeerCount(), 3);

    // The game starts: everyone refuses newcomers.
    for (DirectPlayMachine* machine : {host.get(), client.get(), other.get()})
        machine->link.RefuseNewPlayers(1);
    auto late = Client("Mago");
    ASSERT_TRUE(Pump([&] { return !host->log.All<ConnectionEvent>("ConnectionEvent").empty(); }));
    EXPECT_EQ(
        host->log.All<ConnectionEvent>("ConnectionEvent")[0],
        ConnectionEvent(ConnectionEvent::REFUSED, "This game is already in progress and cannot be joined.",
                        late->link.ConnectionValue()));
    EXPECT_EQ(host->link.PeerCount(), 3);
    late->sender.PostNamed("ScenarioChange", Container<std::string>("Ilipa"));
    other->sender.PostNamed("ScenarioChange", Container<std::string>("Baecula"));
    ASSERT_TRUE(Pump([&] { return host->Scenarios().size() == 1 && client->Scenarios().size() == 1; }));
    EXPECT_EQ(host->Scenarios(), std::vector<std::string>{"Baecula"});
    EXPECT_EQ(client->Scenarios(), std::vector<std::string>{"Baecula"});

    late->link.Close();
    client->link.Close();
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_CLOSED").size() == 1; }));
    ASSERT_TRUE(Pump([&] { return other->Connections("CONNECTION_CLOSED").size() == 1; }));
    EXPECT_EQ(host->Connections("CONNECTION_CLOSED")[0], ConnectionInfo("", client->link.ConnectionValue()));
    EXPECT_EQ(host->link.PeerCount(), 2);

    // The host leaving ends the session for those who stay.
    host->link.Close();
    ASSERT_TRUE(Pump([&] { return other->Connections("CONNECTION_CLOSED").size() == 2; }));
    EXPECT_EQ(other->Connections("CONNECTION_CLOSED")[1].id, host->link.ConnectionValue());
}

// A host that closes its game tells its players so before its connection ends, so that they tell a close
// from a lost connection; a client that leaves tells nobody.
TEST_F(DirectPlayIOTest, AHostThatClosesItsGameTellsItsPlayersBeforeItLeaves) {
    auto host = Host();
    auto client = Client("Hannibal");
    auto other = Client("Hasdrubal");
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 3; }));
    other->link.Close();
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_CLOSED").size() == 1; }));
    host->link.Close();
    ASSERT_TRUE(Pump([&] { return client->Connections("CONNECTION_CLOSED").size() == 2; }));
    EXPECT_TRUE(host->log.All<ConnectionEvent>("ConnectionEvent").empty());
    EXPECT_EQ(client->log.All<ConnectionEvent>("ConnectionEvent"),
              std::vector<ConnectionEvent>{ConnectionEvent(ConnectionEvent::CANCELLED, "Scipio", 0)});
    const std::vector<std::string>& heard = client->log.names;
    const auto told = std::find(heard.begin(), heard.end(), "ConnectionEvent");
    const auto left = std::find(heard.rbegin(), heard.rend(), "CONNECTION_CLOSED");
    EXPECT_TRUE(told != heard.end() && told < left.base()) << "the close is told before the host leaves";
}

// A host whose port another program holds (here another host) is told so, not that the service is missing.
TEST_F(DirectPlayIOTest, AHostWhosePortAnotherProgramHoldsIsToldSo) {
    auto first = Host();
    DirectPlayMachine second("Mago", 1);
    AnswerChoosers();
    fixture.platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(second.link.Open(), 0);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].caption, "Communications Error");
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text,
              "This machine cannot host the game: its port " +
                  std::to_string(platform::GetSessionSettings().port) +
                  " is in use by another program. Close that program, or the other copy of the game, and try "
                  "again.");
}

TEST_F(DirectPlayIOTest, ClientsHearEachOtherThroughTheHostAndNobodySpeaksForAnother) {
    auto host = Host();
    auto hannibal = Client("Hannibal");
    auto hasdrubal = Client("Hasdrubal");
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 3; }));

    // Frames of several pieces from two clients at once arrive whole, each once everywhere (a machine
    // hears its own on its bus).
    const std::vector<std::string> both = {std::string(600, 'a'), std::string(700, 'b')};
    hannibal->sender.PostNamed("ScenarioChange", Container<std::string>(both[0]));
    hasdrubal->sender.PostNamed("ScenarioChange", Container<std::string>(both[1]));
    const auto heard = [&] {
        return host->Scenarios().size() >= 2 && hannibal->Scenarios().size() >= 2 &&
               hasdrubal->Scenarios().size() >= 2;
    };
    ASSERT_TRUE(Pump(heard));
    for (DirectPlayMachine* machine : {host.get(), hannibal.get(), hasdrubal.get()})
        EXPECT_EQ(fixtures::Sorted(machine->Scenarios()), both);

    // A client's lobby events other than its own message under its own name go nowhere.
    const auto events = [](DirectPlayMachine& machine) {
        return machine.log.All<ConnectionEvent>("ConnectionEvent");
    };
    for (const ConnectionEvent& forged :
         {ConnectionEvent(ConnectionEvent::LOBBY_MESSAGE, "Scipio: forged"),
          ConnectionEvent(ConnectionEvent::LOBBY_MESSAGE, "Hannibalx: forged"),
          ConnectionEvent(ConnectionEvent::REFUSED, "forged", hasdrubal->link.ConnectionValue()),
          ConnectionEvent(ConnectionEvent::GAME_STARTED, "ConnectNetDlg")})
        hannibal->sender.PostNamed("ConnectionEvent", Container<ConnectionEvent>(forged));
    const ConnectionEvent own(ConnectionEvent::LOBBY_MESSAGE, "Hannibal: ave");
    hannibal->sender.PostNamed("ConnectionEvent", Container<ConnectionEvent>(own));
    ASSERT_TRUE(Pump([&] { return events(*host).size() == 1 && events(*hasdrubal).size() == 1; }));
    // Whatever was late would come before a last word of the host's.
    host->sender.PostNamed("ConnectionEvent", Container<ConnectionEvent>(
                                                  ConnectionEvent(ConnectionEvent::SERVER_NAME, "Scipio")));
    ASSERT_TRUE(Pump([&] { return events(*hasdrubal).size() == 2; }));
    EXPECT_EQ(events(*host)[0], own);
    EXPECT_EQ(events(*hasdrubal)[0], own);
    EXPECT_EQ(events(*hasdrubal)[1].kind, ConnectionEvent::SERVER_NAME);
    EXPECT_EQ(fixtures::Sorted(host->Scenarios()), both);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(DirectPlayIOTest, ChatReachesOnlyTheMachinesOfItsRecipientsUnderItsSendersOwnName) {
    auto host = Host();
    auto hannibal = Client("Hannibal");
    auto hasdrubal = Client("Hasdrubal");
    auto mago = Client("Mago");
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 4; }));

    const auto chat = [](DirectPlayMachine& from, const std::string& sender, const std::string& text,
                         const std::vector<std::string>& recipients) {
        List<std::string> to;
        for (const std::string& name : recipients) to.Append(name);
        from.sender.PostNamed("ChatMessage", Container<ChatMsg>(ChatMsg(sender, text, to)));
    };
    chat(*hannibal, "Hannibal", "private", {"Hasdrubal"});
    chat(*hannibal, "Hasdrubal", "forged", {"Scipio", "Mago"});
    chat(*hannibal, "Hannibal", "both", {"Hasdrubal", "Mago"});
    chat(*host, "Scipio", "host's", {"Mago"});
    ASSERT_TRUE(Pump([&] { return host->ChatTexts().size() == 3; }));
    // The host's last word comes after anything late.
    host->sender.PostNamed("ScenarioChange", Container<std::string>("Zama"));
    ASSERT_TRUE(Pump([&] {
        return hannibal->Scenarios().size() == 1 && hasdrubal->Scenarios().size() == 1 &&
               mago->Scenarios().size() == 1;
    }));
    // Each machine's bus also holds what its own player posted.
    EXPECT_EQ(host->ChatTexts(), (std::vector<std::string>{"host's", "private", "both"}));
    EXPECT_EQ(hannibal->ChatTexts(), (std::vector<std::string>{"private", "forged", "both"}));
    EXPECT_EQ(hasdrubal->ChatTexts(), (std::vector<std::string>{"private", "both"}));
    EXPECT_EQ(mago->ChatTexts(), (std::vector<std::string>{"host's", "both"}));
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

// A question of the battle that the host's player answers in a modal dialog, asked as a client's message
// is delivered; `whileAsked` runs on each turn of the dialog's loop that has nothing else to do, until it
// answers true, when the player answers.
class HostQuestion : public Component {
  public:
    explicit HostQuestion(platform::testing::DialogDriver& driver) : Component("question"), driver(driver) {}
    void RegisterHandlers() override { Subscribe<&HostQuestion::Ask>(Message<std::string>("Question")); }

    void Ask(const std::string& text) {
        driver.Then([this](HWND) { WaitForAnswer(); });
        InformationDlg dialog("Elite Initiative", text, 0);
        dialog.Run("MessageBox", TemplateDialog::MODAL);
        answered = true;
    }

    std::function<bool()> whileAsked;
    bool answered = false;

  private:
    void WaitForAnswer() {
        if (whileAsked() || ++turns > 3000) {
            driver.Click(IDOK);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        driver.Then([this](HWND) { WaitForAnswer(); });
    }

    platform::testing::DialogDriver& driver;
    int turns = 0;
};

TEST_F(DirectPlayIOTest, TheSessionsOwnTrafficGoesOnUnderTheHostsModalQuestionAndTheBattleWaitsInOrder) {
    auto host = Host("Scipio", true);
    auto client = Client("Hannibal", true);
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
    for (DirectPlayMachine* machine : {host.get(), client.get()}) machine->link.RefuseNewPlayers(1);
    client->link.ForwardByName("Question", TypeInfo<std::string>());
    host->link.AcceptByName("Question", TypeInfo<std::string>());
    HostQuestion question(driver);
    question.AttachToBus(&host->bus);

    const auto chat = [](DirectPlayMachine& from, const std::string& sender, const std::string& text,
                         const std::string& recipient) {
        List<std::string> to;
        to.Append(recipient);
        from.sender.PostNamed("ChatMessage", Container<ChatMsg>(ChatMsg(sender, text, to)));
    };
    std::unique_ptr<DirectPlayMachine> late;
    const auto refused = [&] {
        for (const ConnectionEvent& event : late->log.All<ConnectionEvent>("ConnectionEvent"))
            if (event.kind == ConnectionEvent::REFUSED && event.value == late->link.ConnectionValue())
                return true;
        return false;
    };
    bool heard = false;
    std::vector<std::string> battleHeard;
    question.whileAsked = [&] {
        if (!late) {
            // While the question stands a player comes late, and the two players chat, one of them
            // moving on meanwhile.
            late = Client("Mago");
            chat(*client, "Hannibal", "ave", "Scipio");
            client->sender.PostNamed("ScenarioChange", Container<std::string>("move 1"));
            client->sender.PostNamed("ScenarioChange", Container<std::string>("move 2"));
            chat(*host, "Scipio", "vale", "Hannibal");
            return false;
        }
        const std::vector<std::string> both{"ave", "vale"};
        heard = fixtures::Sorted(host->ChatTexts()) == both &&
                fixtures::Sorted(client->ChatTexts()) == both && refused();
        battleHeard = host->Scenarios();
        return heard;
    };
    client->sender.PostNamed("Question", Container<std::string>("Will Scipio take the initiative?"));
    ASSERT_TRUE(Pump([&] { return question.answered; }));
    EXPECT_TRUE(heard);
    EXPECT_TRUE(battleHeard.empty());
    // The battle's messages come once the question is answered, in their order.
    ASSERT_TRUE(Pump([&] { return host->Scenarios().size() == 2; }));
    EXPECT_EQ(host->Scenarios(), (std::vector<std::string>{"move 1", "move 2"}));
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(DirectPlayIOTest, LocatingARemoteGameAsksForTheHostsAddressAndProposesTheOneTypedAgain) {
    auto host = Host();
    platform::SessionSettings settings = platform::GetSessionSettings();
    settings.address.clear();
    platform::SetSessionSettings(settings);
    DirectPlayMachine client("Hannibal", 0);
    std::string proposed = "(not asked)";
    bool offered = true;
    driver.Click(IDOK);
    driver.Click(IDOK);
    // Cancel at the address goes back to the session chooser.
    driver.Click(IDCANCEL);
    driver.Click(IDOK);
    driver.Then([&](HWND dialog) {
        char text[64] = {};
        GetDlgItemText(dialog, 101, text, sizeof text);
        proposed = text;
        offered = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != 0;
    });
    driver.Type(101, "127.0.0.1");
    driver.Click(IDOK);
    ASSERT_EQ(client.link.Open(), 1);
    EXPECT_EQ(proposed, "") << "no address that names no host is proposed";
    EXPECT_FALSE(offered);
    EXPECT_EQ(platform::GetSessionSettings().address, "127.0.0.1") << "proposed again next time";
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

// The caption of the dialog a step meets, and the text of its field 101 when that is an edit field.
std::string Looked(HWND dialog) {
    char caption[64] = {};
    GetWindowText(dialog, caption, sizeof caption);
    char text[64] = {};
    char kind[16] = {};
    HWND field = GetDlgItem(dialog, 101);
    if (field != nullptr && GetClassName(field, kind, sizeof kind) > 0 && std::string(kind) == "Edit")
        GetWindowText(field, text, sizeof text);
    return std::string(caption) + (text[0] != '\0' ? std::string(" [") + text + "]" : "");
}

// An address that names no machine is reported after it was looked for; a text that cannot be an address
// (one typed after the address proposed, a number past 255, a blank) is named as no address before
// anything is looked for. Either is asked for again with the text proposed to mend, and Cancel goes back.
TEST_F(DirectPlayIOTest, AnAddressThatNamesNoMachineOrATextThatIsNoAddressIsToldSoAndAskedForAgain) {
    const std::string noAddress =
        " is not a network address. Type the host's address as its lobby shows it: four numbers from 0 to "
        "255 "
        "with dots between them, such as 192.168.1.20, or the name of the host's machine.";
    const std::pair<std::string, std::string> cases[] = {
        {"no-such-host.invalid",
         "No machine was found at the address you typed. Check it against the address the host's lobby "
         "shows, "
         "and try again."},
        {"127.0.0.1127.0.0.1", "127.0.0.1127.0.0.1" + noAddress},
        {"192.168.1.256", "192.168.1.256" + noAddress},
        {"10.0.0", "10.0.0" + noAddress},
        {"host name", "host name" + noAddress},
        {"-host", "-host" + noAddress},
        {"lan..host", "lan..host" + noAddress},
        {"192.168.1.2:47700", "192.168.1.2:47700" + noAddress}};
    for (const auto& [typed, told] : cases) {
        SCOPED_TRACE(typed);
        const std::size_t before = fixture.platform.MessageBoxes().size();
        DirectPlayMachine client("Hannibal", 0);
        std::vector<std::string> seen;
        driver.Click(IDOK);
        driver.Click(IDOK);
        // Blanks around it, as a pasted address brings, are not part of it.
        driver.Then(
            [padded = " " + typed + " "](HWND dialog) { SetDlgItemText(dialog, 101, padded.c_str()); });
        driver.Click(IDOK);
        fixture.platform.ScriptMessageBox(IDOK);
        for (int back = 0; back < 3; ++back) {
            driver.Then([&seen](HWND dialog) { seen.push_back(Looked(dialog)); });
            driver.Click(IDCANCEL);
        }
        EXPECT_EQ(client.link.Open(), 0);
        ASSERT_EQ(fixture.platform.MessageBoxes().size(), before + 1);
        EXPECT_EQ(fixture.platform.MessageBoxes()[before].caption, "Communications Error");
        EXPECT_EQ(fixture.platform.MessageBoxes()[before].text, told);
        EXPECT_EQ(seen, (std::vector<std::string>{"Locate Remote Game [" + typed + "]", "Choose Game To Join",
                                                  "Choose Connection Type"}));
    }
}

// Nothing answers at a mistyped address: Try again asks for the address again with the one typed proposed,
// and the corrected address joins; Cancel goes back one dialog, to the choice of game.
TEST_F(DirectPlayIOTest, AMistypedAddressIsAskedForAgainAndCancelGoesBackOneDialog) {
    auto host = Host();
    platform::SessionSettings settings = platform::GetSessionSettings();
    settings.answerTimeoutMs = 300;
    platform::SetSessionSettings(settings);
    const std::string nobody = "192.0.2.1";  // an address kept for documentation, where nothing answers
    std::vector<std::string> seen;
    const auto look = [&] { driver.Then([&seen](HWND dialog) { seen.push_back(Looked(dialog)); }); };
    const auto mistype = [&] {
        driver.Click(IDOK);
        driver.Click(IDOK);
        driver.Then([nobody](HWND dialog) { SetDlgItemText(dialog, 101, nobody.c_str()); });
        driver.Click(IDOK);
        look();
    };
    {
        DirectPlayMachine client("Hannibal", 0);
        mistype();
        driver.Click(IDOK);  // Try again
        look();
        driver.Then([](HWND dialog) { SetDlgItemText(dialog, 101, "127.0.0.1"); });
        driver.Click(IDOK);
        ASSERT_EQ(client.link.Open(), 1);
        ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
    }
    DirectPlayMachine other("Mago", 0);
    mistype();
    driver.Click(IDCANCEL);
    look();
    driver.Click(IDCANCEL);
    driver.Click(IDCANCEL);
    EXPECT_EQ(other.link.Open(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Communications Error", "Locate Remote Game [" + nobody + "]",
                                              "Communications Error", "Choose Game To Join"}));
}

// A joiner that loads the saved game of another session than the host's is told that the games differ,
// not an error's number.
TEST_F(DirectPlayIOTest, AJoinerWhoseSavedGameIsOfAnotherSessionThanTheHostsIsToldSo) {
    SuperString hostRecord;
    SuperString otherRecord;
    for (SuperString* record : {&hostRecord, &otherRecord}) {
        auto host = Host();
        auto client = Client("Hannibal");
        ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
        EXPECT_EQ(record == &hostRecord ? host->link.Save(*record) : client->link.Save(*record), 1);
    }
    DirectPlayMachine host("Scipio", 1);
    ASSERT_EQ(host.link.Load(hostRecord), 1);
    DirectPlayMachine client("Hannibal", 0);
    driver.Click(IDOK);  // the host's address, proposed
    fixture.platform.ScriptMessageBox(IDOK);
    EXPECT_EQ(client.link.Load(otherRecord), 0);
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(
        fixture.platform.MessageBoxes()[0].text,
        "The game at that address is not the one this saved game was played in: its host loaded another "
        "saved game. The host and every player must load the same saved network game.");
}

TEST_F(DirectPlayIOTest, SavedRecordsReopenTheSessionWithTheDerivedPassword) {
    SuperString hostRecord;
    SuperString clientRecord;
    {
        auto host = Host();
        auto client = Client("Hannibal");
        ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));
        EXPECT_EQ(client->link.Save(clientRecord), 1);
        EXPECT_EQ(host->link.Save(hostRecord), 1);
        EXPECT_EQ(client->link.SessionInstance().Data1, host->link.SessionInstance().Data1);
    }
    EXPECT_EQ(clientRecord.GetLength(), DirectPlayIO::kSavedRecordSize);
    EXPECT_EQ(hostRecord.GetLength(), DirectPlayIO::kSavedRecordSize + 2 + 13);

    DirectPlayMachine host("Scipio", 1);
    ASSERT_EQ(host.link.Load(hostRecord), 1);
    EXPECT_EQ(host.link.SessionName(), "Scipio's Game");
    // A machine that did not save the game does not know the password and finds nothing.
    {
        DirectPlayMachine stranger("Mago", 0);
        driver.Click(IDOK);
        driver.Click(IDOK);
        driver.Click(IDOK);      // the host's address
        driver.Click(IDCANCEL);  // "No game was found at the destination. Try again?"
        driver.Click(IDCANCEL);  // back at the choice of game
        driver.Click(IDCANCEL);  // and at the service chooser
        EXPECT_EQ(stranger.link.Open(), 0);
    }
    // The joiner's program is a new one that knows no address: it asks where the host is, as a new joiner
    // does, rather than looking for the game on the local network alone.
    platform::SessionSettings settings = platform::GetSessionSettings();
    settings.address.clear();
    platform::SetSessionSettings(settings);
    DirectPlayMachine client("Hannibal", 0);
    driver.Click(IDCANCEL);
    EXPECT_EQ(client.link.Load(clientRecord), 0) << "cancelled at the host's address";
    clientRecord.SetReadPosition(0);
    std::string proposed = "(not asked)";
    driver.Then([&](HWND dialog) {
        char text[64] = {};
        GetDlgItemText(dialog, 101, text, sizeof text);
        proposed = text;
    });
    driver.Type(101, "127.0.0.1");
    driver.Click(IDOK);
    ASSERT_EQ(client.link.Load(clientRecord), 1);
    EXPECT_EQ(proposed, "");
    EXPECT_EQ(platform::GetSessionSettings().address, "127.0.0.1") << "proposed again next time";
    EXPECT_EQ(client.link.SessionPassword(), host.link.SessionPassword());
    ASSERT_TRUE(Pump([&] { return host.Connections("CONNECTION_OPENED").size() == 2; }));
    EXPECT_EQ(host.Connections("CONNECTION_OPENED")[1].name, "Hannibal");
}

TEST_F(DirectPlayIOTest, FramesTravelInPiecesOfAtMost256BytesEachBehindAZeroWord) {
    // The host is a bare session, so that the test sees each message the link sends.
    IDirectPlay* first = nullptr;
    ASSERT_EQ(DirectPlayCreate(&dp::kServiceTcpIp, &first, nullptr), S_OK);
    void* second = nullptr;
    ASSERT_EQ(first->QueryInterface(dp::kInterface2A, &second), S_OK);
    first->Release();
    auto* host = static_cast<IDirectPlay2A*>(second);
    std::string name = "Bare";
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.application = kGame;
    desc.sessionName = name.data();
    ASSERT_EQ(host->Open(&desc, dp::kOpenCreate), S_OK);
    dp::PlayerId hostId = 0;
    dp::Name names{name.data(), name.data()};
    ASSERT_EQ(host->CreatePlayer(&hostId, &names, nullptr, nullptr, 0, 0), S_OK);
    auto client = Client("Hannibal");

    std::vector<DWORD> sizes;
    std::vector<char> buffer(1024);
    const auto take = [&] {
        dp::PlayerId from = 0;
        dp::PlayerId to = 0;
        auto size = static_cast<DWORD>(buffer.size());
        if (host->Receive(&from, &to, dp::kReceiveAll, buffer.data(), &size) != S_OK) return false;
        DWORD word = 0;
        std::memcpy(&word, buffer.data(), 4);
        if (from != dp::kSystem) {
            EXPECT_EQ(word, 0u);
            sizes.push_back(size);
        }
        return true;
    };
    for (std::size_t frame : {255u, 256u, 300u, 512u})
        client->sender.PostNamed("ScenarioChange",
                                 Container<std::string>(std::string(frame - kScenarioChangeOverhead, 'x')));
    ASSERT_TRUE(Pump([&] {
        while (take()) {
        }
        return sizes.size() == 6;
    }));
    EXPECT_EQ(sizes, (std::vector<DWORD>{259, 260, 260, 48, 260, 260}));
    host->Release();
}

// A session object of the TCP/IP service, or null.
IDirectPlay2A* NewSessionObject() {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&dp::kServiceTcpIp, &first, nullptr) != S_OK) return nullptr;
    void* second = nullptr;
    first->QueryInterface(dp::kInterface2A, &second);
    first->Release();
    return static_cast<IDirectPlay2A*>(second);
}

// A session object of the service speaking the wire itself: it joins the session at the settings' address
// under `name` and sends what the test gives it.
struct BareClient {
    explicit BareClient(const std::string& name) : name(name) {
        session = NewSessionObject();
        if (!session) return;
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        const auto found = [](const dp::SessionDesc* session, DWORD*, DWORD, void* context) -> BOOL {
            if (session) static_cast<BareClient*>(context)->instance = session->instance;
            return FALSE;
        };
        if (session->EnumSessions(&desc, 0, found, this, dp::kEnumAvailable) != S_OK) return;
        desc.instance = instance;
        if (session->Open(&desc, dp::kOpenJoin) != S_OK) return;
        dp::Name names{this->name.data(), this->name.data()};
        session->CreatePlayer(&player, &names, nullptr, nullptr, 0, 0);
    }
    ~BareClient() {
        if (session) session->Release();
    }
    // Sends the record's bytes to the host's player, as they are.
    template <class Record>
    HRESULT SendToHost(const Record& record) {
        return session->Send(player, dp::kServerPlayer, dp::kSendGuaranteed, &record, sizeof record);
    }

    std::string name;
    IDirectPlay2A* session = nullptr;
    GUID instance{};
    dp::PlayerId player = 0;
};

TEST_F(DirectPlayIOTest, APlayersMessagesDressedAsTheSessionsOwnChangeNothing) {
    auto host = Host();
    auto client = Client("Hannibal");
    BareClient forger("Mago");
    ASSERT_NE(forger.player, 0u);
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 3; }));
    const int16_t peers = host->link.PeerCount();

    // A player "created" with a name the sender chose (no name, then one nowhere in the host's memory), one
    // "destroyed" who is the other client, and the session "lost".
    dp::MsgCreatePlayer created{dp::kSysCreatePlayer, 77, 4, {nullptr, nullptr}};
    ASSERT_EQ(forger.SendToHost(created), S_OK);
    created.name.shortName = reinterpret_cast<LPSTR>(uintptr_t{0x10});
    ASSERT_EQ(forger.SendToHost(created), S_OK);
    const dp::MsgDestroyPlayer destroyed{dp::kSysDestroyPlayer, client->link.ConnectionValue(), 2, nullptr,
                                         0};
    ASSERT_EQ(forger.SendToHost(destroyed), S_OK);
    ASSERT_EQ(forger.SendToHost(dp::MsgSessionLost{dp::kSysSessionLost}), S_OK);
    // The honest client's frame comes after them all.
    client->sender.PostNamed("ScenarioChange", Container<std::string>("Zama"));
    ASSERT_TRUE(Pump([&] { return host->Scenarios().size() == 1; }));
    EXPECT_EQ(host->Connections("CONNECTION_OPENED").size(), 3u);
    EXPECT_TRUE(host->Connections("CONNECTION_CLOSED").empty());
    EXPECT_EQ(host->link.PeerCount(), peers);

    // The session goes on for everyone.
    host->sender.PostNamed("ScenarioChange", Container<std::string>("Ilipa"));
    ASSERT_TRUE(Pump([&] { return client->Scenarios().size() == 2; }));
    EXPECT_EQ(client->Scenarios().back(), "Ilipa");
    EXPECT_TRUE(client->Connections("CONNECTION_CLOSED").empty());
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

// A session host speaking the wire itself: it creates a session at the settings' port with one player of
// its own, and then hears nothing, as a host that has stopped answering.
struct BareHost {
    BareHost() {
        session = NewSessionObject();
        if (!session) return;
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        desc.sessionName = name.data();
        if (session->Open(&desc, dp::kOpenCreate) != S_OK) return;
        dp::Name names{name.data(), name.data()};
        session->CreatePlayer(&player, &names, nullptr, nullptr, 0, 0);
    }
    ~BareHost() {
        if (session) session->Release();
    }

    std::string name = "Silent's Game";
    IDirectPlay2A* session = nullptr;
    dp::PlayerId player = 0;
};

// Queries over the link wait for the answers of the other players; while one waits, the driven clock steps
// one millisecond at a time (a timer of that period), so that answers on their way over loopback come in
// time and only a silent player is late.
const Message<std::string> kRollCall{"ScenarioChange"};

TEST_F(DirectPlayIOTest, APlayerWhoStopsAnsweringLeavesAndThoseWhoAnswerPlayOnWithTheHost) {
    auto host = Host();
    auto client = Client("Hannibal");
    BareClient silent("Mago");
    ASSERT_NE(silent.player, 0u);
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 3; }));
    ASSERT_TRUE(Pump([&] { return client->Connections("CONNECTION_OPENED").size() == 2; }));
    SetTimer(driver.owner, 1, 1, nullptr);

    host->sender.Query(kRollCall, "who is there?");
    // The silent player is parted from the session on every machine, as a player who left.
    ASSERT_TRUE(Pump([&] { return !host->Connections("CONNECTION_CLOSED").empty(); }));
    ASSERT_TRUE(Pump([&] { return !client->Connections("CONNECTION_CLOSED").empty(); }));
    EXPECT_EQ(host->Connections("CONNECTION_CLOSED"),
              std::vector<ConnectionInfo>{ConnectionInfo("", silent.player)});
    EXPECT_EQ(client->Connections("CONNECTION_CLOSED"),
              std::vector<ConnectionInfo>{ConnectionInfo("", silent.player)});
    EXPECT_EQ(host->link.PeerCount(), 2);

    // The player who answered is still in the game: the next query has its answer at once.
    const DWORD start = GetTickCount();
    host->sender.Query(kRollCall, "and now?");
    EXPECT_LT(GetTickCount() - start, SerialIO::kAnswerTimeoutMs);
    host->sender.PostNamed("ScenarioChange", Container<std::string>("Zama"));
    client->sender.PostNamed("ScenarioChange", Container<std::string>("Ilipa"));
    ASSERT_TRUE(Pump([&] { return client->Scenarios().size() == 4 && host->Scenarios().size() == 4; }));
    const std::vector<std::string> heard = {"Ilipa", "Zama", "and now?", "who is there?"};
    EXPECT_EQ(fixtures::Sorted(client->Scenarios()), heard);
    EXPECT_EQ(fixtures::Sorted(host->Scenarios()), heard);
    EXPECT_EQ(host->Connections("CONNECTION_CLOSED").size(), 1u);
    EXPECT_EQ(client->Connections("CONNECTION_CLOSED").size(), 1u);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST_F(DirectPlayIOTest, AClientWhoseHostStopsAnsweringSeesTheHostLeave) {
    BareHost silent;
    ASSERT_NE(silent.player, 0u);
    auto client = Client("Hannibal");
    SetTimer(driver.owner, 1, 1, nullptr);

    client->sender.Query(kRollCall, "who is there?");
    ASSERT_TRUE(Pump([&] { return !client->Connections("CONNECTION_CLOSED").empty(); }));
    EXPECT_EQ(client->Connections("CONNECTION_CLOSED"),
              std::vector<ConnectionInfo>{ConnectionInfo("", silent.player)});
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

// A network game with no relays of its own.
class PlainGame : public NetComponent {
  public:
    PlainGame() : NetComponent(kGame, "game") {}
    int16_t SetUpClientRelays(SerialIO&) override { return 1; }
    int16_t SetUpServerRelays(SerialIO&) override { return 1; }
};

// Closes the game while its link delivers the host's question, as a game does that a peer's message ends.
class GameCloser : public Component {
  public:
    GameCloser() : Component("closer") {}
    void RegisterHandlers() override { Subscribe<&GameCloser::OnQuestion>(kRollCall); }
    void OnQuestion(const std::string&) { static_cast<void>(Query(msg::NetCloseGame)); }
};

TEST_F(DirectPlayIOTest, AGameClosedByAMessageItsLinkDeliversLetsTheLinkFinishFirst) {
    auto host = Host();
    Bus bus("Hannibal");
    PlainGame game;
    game.AttachToBus(&bus);
    GameCloser closer;
    closer.AttachToBus(&bus);
    auto made = std::make_unique<DirectPlayIO>(kGame, "Hannibal", 0);
    made->AcceptByName("ScenarioChange", TypeInfo<std::string>());
    SerialIO& link = game.AdoptLink(std::move(made));
    AnswerChoosers();
    ASSERT_EQ(link.Open(), 1);
    ASSERT_TRUE(Pump([&] { return host->Connections("CONNECTION_OPENED").size() == 2; }));

    host->sender.Query(kRollCall, "the battle is over");
    ASSERT_TRUE(Pump([&] { return game.Links().empty(); }));
    // The host sees the player go, as when a game closes anywhere else.
    ASSERT_TRUE(Pump([&] { return !host->Connections("CONNECTION_CLOSED").empty(); }));
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

TEST(DirectPlayPasswordTest, IsTheInstanceInUpperCaseHexadecimalAndThePeerCount) {
    const GUID instance = {0x12AB34CD, 0x0102, 0xA0B0, {0x01, 0x02, 0x03, 0x04, 0xA5, 0xB6, 0xC7, 0xD8}};
    EXPECT_EQ(DirectPlayIO::DerivePassword(instance, 3), "12AB34CD-0102-A0B0-01020304A5B6C7D8 3");
}

TEST_F(DirectPlayIOTest, DamagedSavedRecordOpensNothing) {
    DirectPlayMachine machine("Scipio", 1);
    SuperString cut;
    cut.Append("0123456789", 10);
    EXPECT_EQ(machine.link.Load(cut), 0);
    SuperString longName;
    const std::string record(32, '\0');
    longName.Append(record.data(), 32);
    WriteShort(WriteShort(longName, 1), 2);
    WriteUnsignedShort(longName, 400);
    EXPECT_EQ(machine.link.Load(longName), 0);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
}

}  // namespace
