// The session service on loopback: a frame's round trip between a client and a host in another process as
// a multiple of a raw TCP round trip of the same bytes between two processes, measured in the same run
// ("x_raw"; the aim is 2 or less), and the frames a host relays to 14 clients each second.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/win32.h"
#include "platform/core/win32/dplay.h"
#include "tests/fixtures/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

const GUID kGame = {0x5EC0DE04, 0x0BA7, 0x7E11, {1, 2, 3, 4, 5, 6, 7, 8}};
// A frame of a typical post with the link's leading zero word.
const std::string kFrame = std::string(4, '\0') + std::string(60, 'f');

// Handles every message waiting, socket notifications among them.
void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

struct Player {
    Player() {
        IDirectPlay* first = nullptr;
        DirectPlayCreate(&dp::kServiceTcpIp, &first, nullptr);
        void* second = nullptr;
        first->QueryInterface(dp::kInterface2A, &second);
        first->Release();
        session = static_cast<IDirectPlay2A*>(second);
    }
    ~Player() { session->Release(); }

    bool Host() {
        std::string name = "Bench";
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        desc.sessionName = name.data();
        return session->Open(&desc, dp::kOpenCreate) == S_OK && Create();
    }
    bool Join() {
        dp::SessionDesc desc{};
        desc.size = sizeof desc;
        desc.application = kGame;
        session->EnumSessions(&desc, 0, &Player::Found, this, dp::kEnumAvailable);
        desc.instance = instance;
        return session->Open(&desc, dp::kOpenJoin) == S_OK && Create();
    }
    bool Create() {
        std::string name = "Player";
        dp::Name names{name.data(), name.data()};
        return session->CreatePlayer(&id, &names, nullptr, nullptr, 0, 0) == S_OK;
    }
    // Takes the next application message, when one waits; system messages are passed over.
    bool Take() {
        for (;;) {
            dp::PlayerId from = 0;
            dp::PlayerId to = 0;
            auto size = static_cast<DWORD>(buffer.size());
            const HRESULT result = session->Receive(&from, &to, dp::kReceiveAll, buffer.data(), &size);
            if (result == dp::kErrBufferTooSmall) {
                buffer.resize(size);
                continue;
            }
            if (result != S_OK) return false;
            if (from != dp::kSystem) return true;
            DWORD type = 0;
            std::memcpy(&type, buffer.data(), sizeof type);
            gone = gone || type == dp::kSysDestroyPlayer || type == dp::kSysSessionLost;
        }
    }
    void Send() { session->Send(id, dp::kAllPlayers, dp::kSendGuaranteed, kFrame.data(), kFrame.size()); }
    // Waits for the next application message, the loop sleeping until the sockets have news; gives up
    // when the session ends.
    void Await() {
        MSG msg;
        while (!Take() && !gone && GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    }

    static BOOL Found(const dp::SessionDesc* session, DWORD*, DWORD flags, void* context) {
        if (!(flags & dp::kEnumTimedOut)) static_cast<Player*>(context)->instance = session->instance;
        return FALSE;
    }

    IDirectPlay2A* session = nullptr;
    GUID instance{};
    dp::PlayerId id = 0;
    std::vector<char> buffer = std::vector<char>(1024);
    bool gone = false;  // a player left or the session ended
};

// Loopback at `port`, with enquiries answered quickly so that a join can be tried again soon.
void UseLoopback(u_short port) {
    platform::SessionSettings settings;
    settings.address = "127.0.0.1";
    settings.port = port;
    settings.answerTimeoutMs = 200;
    platform::SetSessionSettings(settings);
}

// A process of its own running `serve`, which ends by itself at the latest after a minute; ended and
// waited for when this goes.
class Process {
  public:
    explicit Process(const std::function<void()>& serve) : pid(fork()) {
        if (pid == 0) {
            serve();
            _exit(0);
        }
    }
    ~Process() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool Started() const { return pid > 0; }

  private:
    pid_t pid;
};

constexpr auto kServeFor = std::chrono::seconds(60);

// A session at a free port with a host and `clients` clients; the host null when it could not be made.
struct Session {
    explicit Session(int clients) {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        UseLoopback(fixtures::FreePort(53000));
        host = std::make_unique<Player>();
        if (!host->Host()) host.reset();
        for (int i = 0; host && i < clients; ++i) {
            players.push_back(std::make_unique<Player>());
            if (!players.back()->Join()) host.reset();
        }
        Pump();
    }
    ~Session() {
        players.clear();
        host.reset();
        WSACleanup();
    }

    std::unique_ptr<Player> host;
    std::vector<std::unique_ptr<Player>> players;
};

double Median(std::vector<double>& times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

// Sends the frame's bytes on `s` and reads as many back; false when the connection failed.
bool Carry(SOCKET s, std::vector<char>& buffer) {
    if (send(s, kFrame.data(), static_cast<int>(kFrame.size()), 0) != static_cast<int>(kFrame.size()))
        return false;
    for (std::size_t got = 0; got < kFrame.size();) {
        const int n = recv(s, buffer.data(), static_cast<int>(kFrame.size() - got), 0);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The median of 2001 round trips of the frame's bytes over a plain connection to a process that sends them
// back, in nanoseconds; 0 when no such process could be reached.
double RawRoundTripNanoseconds() {
    const double median = [] {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        const u_short port = fixtures::FreePort(55000);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = inet_addr("127.0.0.1");
        SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        std::vector<char> buffer(kFrame.size());
        const Process echo([&] {
            SOCKET server = accept(listener, nullptr, nullptr);
            const auto end = Clock::now() + kServeFor;
            for (int n = 1; n > 0 && Clock::now() < end;) {
                n = recv(server, buffer.data(), static_cast<int>(buffer.size()), 0);
                if (n > 0) send(server, buffer.data(), n, 0);
            }
        });
        closesocket(listener);
        SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
        std::vector<double> times;
        if (echo.Started() &&
            connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            for (int run = 0; run < 2001; ++run) {
                const auto start = Clock::now();
                if (!Carry(client, buffer)) break;
                times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
            }
        }
        closesocket(client);
        WSACleanup();
        if (times.size() < 2001) return 0.0;
        return Median(times);
    }();
    return median;
}

void BM_SessionFrameRoundTrip(benchmark::State& state) {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
    UseLoopback(fixtures::FreePort(53000));
    // The host, in its own process, sends back every frame until its client leaves.
    const Process host([] {
        WSADATA hostData;
        WSAStartup(MAKEWORD(1, 1), &hostData);
        Player player;
        const auto end = Clock::now() + kServeFor;
        if (!player.Host()) return;
        while (!player.gone && Clock::now() < end) {
            player.Await();
            if (!player.gone) player.Send();
        }
    });
    bool joined = false;
    auto client = std::make_unique<Player>();
    for (int tries = 0; host.Started() && !joined && tries < 50; ++tries) {
        joined = client->Join();
        if (!joined) client = std::make_unique<Player>();
    }
    // Both round trips are measured in the same stretch of time, so that the machine's load weighs alike.
    const double raw = joined ? RawRoundTripNanoseconds() : 0.0;
    if (!joined || raw == 0.0) {
        state.SkipWithError("no session or no echo on loopback");
        client.reset();
        WSACleanup();
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        client->Send();
        client->Await();
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    state.counters["x_raw"] = Median(times) / raw;
    client.reset();
    WSACleanup();
}
BENCHMARK(BM_SessionFrameRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_HostRelaysToFourteenClients(benchmark::State& state) {
    Session session(14);
    if (!session.host) {
        state.SkipWithError("no session on loopback");
        return;
    }
    for (auto _ : state) {
        session.host->Send();
        for (auto& client : session.players) client->Await();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostRelaysToFourteenClients)->Unit(benchmark::kMicrosecond);

}  // namespace
