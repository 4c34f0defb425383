// Two friends' evening of network play by real clicks and keys, short enough for every run: two copies of
// the game program, each on an X server and in a home folder of its own as two machines are, play a small
// battle over loopback. The host's player creates the game and the other joins it at the address typed; the
// host chooses the battle and gives the visitors' leader to the joiner. The battle is saved automatically on
// both machines as its first leader begins, without a message box; chat lines sent with Enter go both ways.
// Both programs are ended and started again; both load the saved game, the joiner reaches the host at the
// address it types again (no broadcast), and the same players resume it; chat
// goes both ways again, and the host's player ends the battle with the Automatic Win of the preferences: both
// machines show the end and go back to their main menus. The screens of each step are kept in the build's
// artefacts folder.
#include <cstdio>
#include <fstream>
#include <memory>

#include "tests/game/shell/SaveVersion.h"
#include "tests/game/shell/program/BattleOnScreen.h"

namespace {

using namespace program_on_screen;

// One leader a side with two units each, far enough apart that nothing fights before the win is taken.
constexpr const char* kEveningBattle = R"(title Evening by the river
author Vexillor
description Two cohorts and two warbands watch each other across the river.
map EVENING.MAP 12 10 The river
home Orlathian edge E rout 20 script EVENING_H1.AI
visitor Danubian edge W rout 20 script EVENING_V1.AI
turns 6 home
leader home "Eumar Tessel" 10 5 W group=Line initiative=5 command=6
unit home "Orlathian Cohort Veteran" 9 4 W group=Line
unit home "Orlathian Cohort Veteran" 9 5 W group=Line
leader visitor "Tribal Leader" 1 5 E group=Host name="Orgar Veld" initiative=3 command=5
unit visitor "Tribal Barbarian Infantry" 2 4 E group=Host
unit visitor "Tribal Barbarian Infantry" 2 5 E group=Host
order Host defend 6
order Line defend 6
)";

// The port the game's hosts listen at, for their players and their enquiries.
constexpr uint16_t kSessionPort = 47700;

// The pixels of a caret blinking in a field.
constexpr size_t kCaret = 64;

// The chat window's list of lines, and its edit line below, with the window widened to the left for its
// players' rows.
constexpr RECT kChatLines{152, 36, 440, 272};
constexpr POINT kChatEdit{252, 297};
// A point of its caption bar clear of the caption's text.
constexpr POINT kChatCaption{400, 12};

// Whether the picture is one of the whole screen, as every test below reads it.
bool Whole(const Picture& screen) {
    return screen.size() == static_cast<size_t>(kScreen.right * kScreen.bottom);
}

// The written pixels of the chat's list: its text, which grows with each line.
size_t ChatInk(const Picture& screen) {
    if (!Whole(screen)) return 0;
    const Picture lines = Part(screen, kChatLines);
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [](uint32_t pixel) { return pixel != 0xFFFFFF; }));
}

// A message box stands in the middle of the screen with its caption active across it.
bool ShowsBox(const Picture& screen) {
    return Whole(screen) && Pixel(screen, {360, 191}) == kActiveCaption &&
           Pixel(screen, {440, 191}) == kActiveCaption;
}

// The end of the battle, won or lost: its three buttons at the bottom.
bool BattleOver(const Picture& screen) {
    return Whole(screen) &&
           Shows(screen, {{{220, 440}, 0xD2C398}, {{300, 440}, 0xD2C398}, {{396, 440}, 0xD2C398}});
}

class EveningMachine : public BattleOnScreen {
  public:
    EveningMachine(int which, std::string player) : BattleOnScreen(which), name(std::move(player)) {}
    void TestBody() override {}
    using BattleOnScreen::Await;
    using BattleOnScreen::Click;
    using BattleOnScreen::ended;
    using BattleOnScreen::MainMenu;
    using BattleOnScreen::OnMenu;
    using BattleOnScreen::program;
    using BattleOnScreen::Running;
    using BattleOnScreen::Screen;
    using BattleOnScreen::server;

    // The battle made here, or copied from the machine that made it, so that both hold the same file.
    bool Install(const EveningMachine* maker) {
        if (!MakeInstallation("EVENING", kEveningBattle)) return false;
        if (maker == nullptr) return true;
        for (const fs::directory_entry& file : fs::directory_iterator(maker->home / "data"))
            if (file.is_regular_file() && !file.is_symlink())
                fs::copy_file(file.path(), home / "data" / file.path().filename(),
                              fs::copy_options::overwrite_existing);
        return true;
    }

    bool Begin() { return Start({"VX_MACHINE_REGISTRY=" + registry.string()}); }

    // Clicks and waits for the screen to change and settle; empty when it did not.
    Picture Step(POINT at) {
        const Picture before = Screen();
        Click(at);
        return ChangedFrom(before);
    }
    void Press(const std::vector<std::string>& keys) { fixtures::XPressKeys(server.Connection(), keys); }
    Picture Keys(const std::vector<std::string>& keys) {
        const Picture before = Screen();
        Press(keys);
        return ChangedFrom(before);
    }
    void Type(const std::string& text) { fixtures::XType(server.Connection(), text); }

    Picture ChangedFrom(const Picture& before) {
        if (Await([&before](const Picture& now) { return now != before; }).empty()) return {};
        return Settled(kCaret);
    }

    // A chat line typed in the battle's chat window and sent with Enter; the written pixels of its list
    // once the window is on top, before the line is sent.
    size_t Say(const std::string& text) {
        Click(kChatEdit);
        // Clicked, the chat window takes the focus, its caption active, and comes before the commentary,
        // which covers its list's lower right corner: only then does the list show nothing of another window.
        // (The corner alone can be white with the commentary's own page still over the list.)
        const Picture front = Await([](const Picture& now) {
            return Whole(now) && Pixel(now, kChatCaption) == kActiveCaption &&
                   Pixel(now, {kChatLines.right - 20, kChatLines.bottom - 4}) == 0xFFFFFF;
        });
        EXPECT_FALSE(front.empty()) << name << "'s chat window is not where it was clicked";
        Type(text);
        Press({"Return"});
        return ChatInk(front);
    }

    // The automatic network save as the game writes it: the time it was written, when its header is whole.
    std::optional<fs::file_time_type> Saved() const {
        const fs::path file = home / "data" / "Autontwk.vx";
        std::ifstream in(file, std::ios::binary);
        char head[28] = {};
        if (!in.read(head, sizeof head)) return std::nullopt;
        uint32_t version = 0;
        for (int b = 3; b >= 0; --b) version = version << 8 | static_cast<uint8_t>(head[20 + b]);
        if (version != savetest::kVersion) return std::nullopt;
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(file, error);
        if (error) return std::nullopt;
        return written;
    }

    void Keep(const std::string& step) {
        const Picture now = Screen();
        if (Whole(now)) WritePng("evening-" + step + "-" + name, now);
    }

    std::string name;
};

// Whether a program listens at the port where the game's hosts wait for their players, as the system's
// table of TCP sockets tells it.
bool SessionPortHeld() {
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", kSessionPort);
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        // Each socket: its number, its local address and port, the remote one, and its state (0A listens).
        for (std::string slot, local, remote, state; in >> slot >> local >> remote >> state;) {
            std::getline(in, line);
            if (local.ends_with(port) && state == "0A") return true;
        }
    }
    return false;
}

class NetworkEvening : public ::testing::Test {
  protected:
    // The last screens of both machines when the evening went wrong, and where it stopped: the evening waits
    // on the clock, so a failure names the screens and the step it had come to.
    void TearDown() override {
        if (!HasFailure()) return;
        host.Keep("failed");
        joiner.Keep("failed");
        ADD_FAILURE() << "the evening stopped at the step \"" << step << "\" on the " << kScreen.right
                      << " x " << kScreen.bottom << " screens (their last pictures: evening-failed-*)";
    }

    // The step the evening comes to.
    void At(const std::string& name) { step = name; }

    // Whether `test` came to hold for both machines' screens within two minutes.
    bool Both(const std::function<bool(const Picture&)>& test) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end && host.Running() && joiner.Running();) {
            if (test(host.Screen()) && test(joiner.Screen())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // Does `act` on both machines, then waits for each one's screen to change and settle: whether both did.
    bool OnBoth(const std::function<void(EveningMachine&)>& act) {
        const Picture hostBefore = host.Screen(), joinerBefore = joiner.Screen();
        act(host);
        act(joiner);
        return !host.ChangedFrom(hostBefore).empty() && !joiner.ChangedFrom(joinerBefore).empty();
    }

    // Both machines' automatic saves, once each is written and differs from `before`.
    bool AwaitSaves(std::optional<fs::file_time_type>& hostSave,
                    std::optional<fs::file_time_type>& joinerSave) {
        const auto before = std::make_pair(hostSave, joinerSave);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
             std::chrono::steady_clock::now() < end;) {
            hostSave = host.Saved();
            joinerSave = joiner.Saved();
            if (hostSave && joinerSave && hostSave != before.first && joinerSave != before.second)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // A line each way: each machine's chat list grows by the other's line, and both chat windows stay.
    void ChatBothWays(const std::string& stage) {
        At(stage);
        for (auto [from, to, text] :
             {std::tuple{&joiner, &host, "Ave, Scipio"}, std::tuple{&host, &joiner, "Vale, Hannibal"}}) {
            const size_t heard = ChatInk(to->Screen());
            const size_t said = from->Say(text);
            EXPECT_FALSE(to->Await([heard](const Picture& now) { return ChatInk(now) > heard; }).empty())
                << to->name << " never showed " << from->name << "'s line";
            EXPECT_FALSE(from->Await([said](const Picture& now) { return ChatInk(now) > said; }).empty())
                << from->name << "'s own line is not in its chat";
        }
        // The lines went in the chat, not into a box standing over it.
        for (EveningMachine* machine : {&host, &joiner}) {
            EXPECT_FALSE(ShowsBox(machine->Screen())) << machine->name << " shows a message box";
            machine->Keep(stage);
        }
    }

    EveningMachine host{0, "Scipio"};
    EveningMachine joiner{1, "Hannibal"};
    std::string step = "starting";
};

TEST_F(NetworkEvening, TwoPlayersSaveAResumeAndEndANetworkBattleByClicksWithChatBothWays) {
    if (!fixtures::XServer::Installed())
        GTEST_SKIP() << "xvfb is not installed: the SDL2 backend is not tried";
    ASSERT_FALSE(SessionPortHeld()) << "another program listens at the game's session port " << kSessionPort;
    ASSERT_NE(nullptr, host.server.Connection()) << "Xvfb did not start";
    ASSERT_NE(nullptr, joiner.server.Connection()) << "the second Xvfb did not start";
    ASSERT_TRUE(host.Install(nullptr)) << "the battle could not be made";
    ASSERT_TRUE(joiner.Install(&host));
    ASSERT_TRUE(host.Begin() && joiner.Begin());

    // The host creates the game; the joiner types the host's address.
    // Both players go from the main menu to the choice of a game of the session service, side by side: the
    // player's name typed, the service taken.
    At("the main menus");
    ASSERT_FALSE(host.MainMenu().empty() || joiner.MainMenu().empty()) << "the main menus did not show";
    At("the choice of a network game");
    ASSERT_TRUE(OnBoth([](EveningMachine& machine) {
        machine.Click(machine.OnMenu({455, 399}));
    }));  // Multiplayer
    ASSERT_TRUE(OnBoth([](EveningMachine& machine) {
        machine.Click({320, 241});
        machine.Type(machine.name);
    }));
    ASSERT_TRUE(OnBoth([](EveningMachine& machine) { machine.Press({"Return"}); }));
    ASSERT_TRUE(OnBoth([](EveningMachine& machine) {
        machine.Click({424, 192});
    }))  // the service's OK
        << "the network choices did not show";

    At("the host creates the game");
    ASSERT_FALSE(host.Step({424, 192}).empty());  // Create New Game
    host.Click({320, 241});
    ASSERT_FALSE(host.Keys({"Return"}).empty()) << "the host's lobby did not open";
    host.Keep("lobby");
    At("the joiner types the host's address");
    joiner.Click({250, 201});  // Locate Remote Game
    ASSERT_FALSE(joiner.Step({424, 192}).empty());
    joiner.Click({320, 241});
    joiner.Type("127.0.0.1");
    ASSERT_FALSE(joiner.Keys({"Return"}).empty()) << "the joiner's lobby did not open";

    // The host chooses the battle, and gives the visitors' leader to the joiner.
    At("the host chooses the battle and the leaders");
    ASSERT_FALSE(host.Step({148, 344}).empty());  // Choose...
    ASSERT_FALSE(host.Step({178, 432}).empty());  // the chooser's OK
    joiner.Keep("lobby");
    ASSERT_FALSE(host.Step({148, 403}).empty());  // the lobby's OK
    host.Click({540, 58});
    host.Step({490, 86});
    host.Keep("leaders");
    ASSERT_FALSE(host.Step({276, 456}).empty());  // OK
    ASSERT_FALSE(host.Step({323, 403}).empty());  // the rout levels
    // The elite initiative comes once both machines have the battle, which may be well after the rout
    // levels' dialog went on a slow machine.
    ASSERT_FALSE(
        host.Await([](const Picture& now) { return Recognise(now) == Seen::kEliteInitiative; }).empty())
        << "the host never asked which elite leader goes first";
    host.Click({405, 104});  // its OK

    At("the first automatic saves");
    std::optional<fs::file_time_type> hostSave, joinerSave;
    ASSERT_TRUE(AwaitSaves(hostSave, joinerSave)) << "the automatic saves were not written on both machines";
    for (EveningMachine* machine : {&host, &joiner}) {
        EXPECT_FALSE(ShowsBox(machine->Screen())) << machine->name << " shows a message box at its save";
        machine->Keep("saved");
    }
    ChatBothWays("chat");

    // Both programs end and start again; both load the saved game, and the host resumes it with the same
    // players and leaders.
    At("both programs start again and load the saved game");
    for (EveningMachine* machine : {&host, &joiner}) kill(machine->program, SIGTERM);
    for (EveningMachine* machine : {&host, &joiner}) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             machine->Running() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(machine->Running()) << machine->name << " did not end";
        EXPECT_TRUE(WIFEXITED(*machine->ended) && WEXITSTATUS(*machine->ended) == 0) << machine->name;
        ASSERT_TRUE(machine->Begin());
    }
    for (EveningMachine* machine : {&host, &joiner}) {
        ASSERT_FALSE(machine->MainMenu().empty()) << machine->name << "'s main menu did not show";
        ASSERT_FALSE(machine->Step(machine->OnMenu({273, 399})).empty());  // Load Saved Game
        machine->Click({250, 213});  // the automatic save, first in the list
        ASSERT_FALSE(machine->Step({326, 373}).empty()) << machine->name << " did not load the save";  // OK
    }
    // The joiner's new program knows no address: it asks where the host is, as at the first join, and
    // reaches the host at the address typed, with no broadcast on the local network.
    At("the joiner is asked for the host's address again");
    ASSERT_FALSE(joiner
                     .Await([](const Picture& now) {
                         return Whole(now) && Pixel(now, {200, 193}) == kActiveCaption &&
                                Pixel(now, {440, 193}) == kActiveCaption;
                     })
                     .empty())
        << "the joiner was not asked for the host's address";
    joiner.Keep("resumed-address");
    joiner.Click({320, 241});
    joiner.Type("127.0.0.1");
    ASSERT_FALSE(joiner.Keys({"Return"}).empty()) << "the joiner did not reach the host";
    // The host's lobby lists the joiner, back with the saved game.
    At("the host resumes the game");
    ASSERT_FALSE(host.Await([](const Picture& now) {
                         if (!Whole(now)) return false;
                         const Picture second = Part(now, {110, 182, 200, 194});
                         return std::count(second.begin(), second.end(), 0u) > 10;
                     })
                     .empty())
        << "the joiner did not come back to the host's lobby";
    host.Keep("resumed-lobby");
    ASSERT_FALSE(host.Step({144, 399}).empty());  // the lobby's OK
    ASSERT_FALSE(host.Step({272, 456}).empty());  // the saved leaders
    for (EveningMachine* machine : {&host, &joiner}) machine->Keep("resumed");
    ChatBothWays("resumed-chat");

    // The host's player takes the win; both machines show the battle's end and close it.
    At("the host takes the win");
    host.Step({42, 28});   // Game
    host.Step({81, 129});  // Preferences...
    host.Keep("preferences");
    host.Click({248, 363});  // Automatic Win
    host.Click({503, 114});  // OK
    ASSERT_TRUE(Both(BattleOver)) << "the battle did not end on both machines";
    for (EveningMachine* machine : {&host, &joiner}) {
        machine->Keep("end");
        machine->Click({420, 448});  // Close
    }
    // Both screens are of one size, where the menu stands alike.
    At("both go back to their main menus");
    const auto mainMenu = [this](const Picture& now) {
        return Whole(now) && Pixel(now, host.OnMenu({5, 5})) == 0x1F2C53 &&
               Pixel(now, host.OnMenu({210, 445})) == 0xBEAF85;
    };
    ASSERT_TRUE(Both(mainMenu)) << "both machines did not go back to their main menus";
    for (EveningMachine* machine : {&host, &joiner}) machine->Keep("main-menu");
}

}  // namespace
