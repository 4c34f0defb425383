// Network games between real processes on loopback: a host and its clients each run the peer program
// (tests/framework/net/peer), and the test reads what each reports while it drives them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/win32.h"
#include "tests/fixtures/Loopback.h"

extern char** environ;

namespace {

// A peer program started with `arguments`, its standard input and output joined to the test.
class Peer {
  public:
    explicit Peer(const std::vector<std::string>& arguments) {
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        for (int fd : {input[0], input[1], output[0], output[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> all = {VX_NET_PEER};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, VX_NET_PEER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        toPeer = input[1];
        fromPeer = output[0];
        fcntl(toPeer, F_SETFD, FD_CLOEXEC);
        fcntl(fromPeer, F_SETFD, FD_CLOEXEC);
    }
    ~Peer() {
        CloseInput();
        if (fromPeer >= 0) close(fromPeer);
        if (pid <= 0) return;
        // A peer ends within a moment of its input closing; one that does not is ended.
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // The next line the peer reports, within 10 s.
    std::optional<std::string> Line() {
        for (;;) {
            if (const std::size_t end = pending.find('\n'); end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                seen.push_back(line);
                return line;
            }
            pollfd ready{fromPeer, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) return std::nullopt;
            char buffer[1024];
            const ssize_t n = read(fromPeer, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Reads up to the first line that begins with `prefix`; that line, or nothing when it never came.
    std::optional<std::string> Expect(const std::string& prefix) {
        while (std::optional<std::string> line = Line())
            if (line->starts_with(prefix)) return line;
        return std::nullopt;
    }
    void Command(const std::string& command) {
        const std::string line = command + "\n";
        EXPECT_EQ(write(toPeer, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    void Kill() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    void CloseInput() {
        if (toPeer >= 0) close(toPeer);
        toPeer = -1;
    }
    // Every line, once the peer has ended.
    const std::vector<std::string>& AllLines() {
        while (Line()) {
        }
        return seen;
    }

  private:
    pid_t pid = -1;
    int toPeer = -1;
    int fromPeer = -1;
    std::string pending;
    std::vector<std::string> seen;
};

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
    for (const std::string& line : host.AllLines()) EXPECT_NE(line, "got from Mago");
}

}  // namespace
