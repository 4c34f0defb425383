// The battle messages a host relays to 14 clients each second through the game's relay tables: the host
// posts a unit's arrival, its link frames it once and hands the bytes to every client's link, and each
// client decodes the frame and delivers it on its own bus. The links are joined in memory, so the figure
// is the game's share of the relay (framing, the tables, decoding, delivery), apart from the session
// service's sockets that NetBench measures.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/bus/Bus.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/net/VXNetComponent.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/LinkPipe.h"

namespace {

constexpr int kClients = 14;

// One machine: its bus, its game network component and its link.
struct Machine {
    Machine(fixtures::PipeHub& hub, const std::string& name, bool host) : bus(name), link(hub, name) {
        net.AttachToBus(&bus);
        VXNetComponent::RegisterRelays(link, host);
        link.AttachToBus(&bus);
        sender.AttachToBus(&bus);
    }
    Bus bus;
    VXNetComponent net;
    fixtures::PipeLink link;
    fixtures::Sender sender;
};

void BM_HostRelaysToFourteenClients(benchmark::State& state) {
    fixtures::AppFixture fixture;
    fixtures::PipeHub hub;
    Machine host(hub, "host", true);
    std::vector<std::unique_ptr<Machine>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(std::make_unique<Machine>(hub, "client " + std::to_string(i), false));
    fixtures::Trace heard;
    std::vector<std::unique_ptr<fixtures::Recorder>> logs;
    const MessageId id = RegisterMessageName("UnitMovementDone");
    for (auto& client : clients) {
        logs.push_back(std::make_unique<fixtures::Recorder>("log", &heard, std::vector<int32_t>{id}));
        logs.back()->AttachToBus(&client->bus);
    }
    const Container<UnitLocationStruct> arrival{UnitLocationStruct{}};
    host.sender.Post(id, arrival);
    fixture.platform.DispatchPending();
    if (heard.size() != kClients) {
        state.SkipWithError("not every client heard the host");
        return;
    }
    heard.clear();
    int64_t messages = 0;
    for (auto _ : state) {
        host.sender.Post(id, arrival);
        fixture.platform.DispatchPending();
        ++messages;
        heard.clear();
    }
    state.counters["messages_per_s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    state.counters["deliveries_per_s"] =
        benchmark::Counter(static_cast<double>(messages * kClients), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostRelaysToFourteenClients)->Unit(benchmark::kMicrosecond);

}  // namespace
