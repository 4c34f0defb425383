// Network games between real processes on loopback: a host and its clients each run the peer program
// (tests/framework/net/peer), and the test reads what each reports while it drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"
#include "tests/fixtures/PeerProcess.h"

namespace {

// Plays one network game between separate processes: a host, two clients that join and a third
// that comes too late, all on one loopback port. The test steers the host with command lines and
// compares the lines each process prints, so an id printed by a client must match the id the host
// reports for it. Order matters: both clients are in before "send", and the host confirms
// "refusing" before the late client starts.
struct Peer : fixtures::Peer {
    explicit Peer(const std::vector<std::string>& arguments) : fixtures::Peer(VX_NET_PEER, arguments) {}
};

// Takes what follows the first space, so "joined 7" gives "7". A line that never came gives "?",
// which makes the next comparison fail instead of reading an empty optional.
std::string IdOf(const std::optional<std::string>& joined) {
    return joined ? joined->substr(joined->find(' ') + 1) : std::string("?");
}

TEST(MultiProcessTest, HostAndClientsInProcessesOfTheirOwnPlayAndPart) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    const std::string port = std::to_string(fixtures::FreePort(51000));
    WSACleanup();

    Peer host({"host", port});
    ASSERT_EQ(host.Expect("ready"), "ready");
    Peer first({"client", port, "Hannibal"});
    const std::string firstId = IdOf(first.Expect("joined "));
    ASSERT_EQ(host.Expect("opened Hannibal"), "opened Hannibal " + firstId);
    Peer second({"client", port, "Hasdrubal"});
    const std::string secondId = IdOf(second.Expect("joined "));
    ASSERT_EQ(host.Expect("opened Hasdrubal"), "opened Hasdrubal " + secondId);

    host.Command("send");
    for (Peer* client : {&first, &second}) {
        // Other news (a player joining) may come between; the frames come whole and in order.
        for (const char* frame : {"frame 255", "frame 256", "frame 300", "frame 512"})
            EXPECT_EQ(client->Expect("frame "), frame);
        EXPECT_EQ(client->Expect("sent"), "sent");
    }
    std::vector<std::string> answers;
    for (int i = 0; i < 2; ++i)
        if (std::optional<std::string> got = host.Expect("got ")) answers.push_back(*got);
    // The clients are separate processes and may answer in either order. A missing answer leaves
    // the list short, so the comparison still fails.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"got from Hannibal", "got from Hasdrubal"}));

    host.Command("refuse");
    ASSERT_EQ(host.Expect("refusing"), "refusing");
    Peer late({"client", port, "Mago", "late"});
    const std::string lateId = IdOf(late.Expect("joined "));
    EXPECT_EQ(late.Expect("sent"), "sent");
    EXPECT_EQ(host.Expect("refused"),
              "refused " + lateId + " This game is already in progress and cannot be joined.");

    first.Kill();
    EXPECT_EQ(host.Expect("closed"), "closed " + firstId);
    host.CloseInput();
    // The late client did send its message, so the host's remaining output must show that nothing
    // from it was taken.
    for (const std::string& line : host.AllLines()) EXPECT_NE(line, "got from Mago");
}

}  // namespace
