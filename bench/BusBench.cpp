// Cost of bus delivery: posts and queries on a synchronous and an asynchronous bus with 1 and 16 receivers,
// beside a plain virtual call per receiver doing the same work in the same run (the baseline to compare
// with); posts of data that grows with the receivers (as a battle's lists of units do), whose time per
// receiver must not grow with them; components leaving a crowded bus, whose time each must not grow with
// the crowd; and the cost of reading a frame back from its byte buffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Stream.h"
#include "platform/core/testing.h"

namespace {

constexpr int32_t kMessage = 4600;

struct Receiver : Component {
    Receiver() : Component("receiver") {}
    void RegisterHandlers() override { Subscribe(kMessage, &BusEntry<&Receiver::OnMessage>); }
    ContainerBase* OnMessage(const short& value) {
        sum += value;
        return answer ? new Container<short>(value) : nullptr;
    }
    long sum = 0;
    bool answer = false;
};

struct Sender : Component {
    Sender() : Component("sender") {}
    void RegisterHandlers() override {}
};

// An application with no window system: enough for the task queue.
struct BenchApp : Application {
    void LoadTesselByMap(TesselBase*) override {}
    void LoadTesselFromRecord(TesselBase&, const uint8_t*&, const uint8_t*) override {}
    void StartTimer(int32_t) override {}
    void StopTimer() override {}
    void SetCursor(const void*) override {}
    int16_t Run() override { return 1; }
    bool IsMessageWaiting() override { return false; }
    int16_t HandleOneMessage() override { return 1; }
    void WaitForMessage(uint32_t) override {}
    int16_t DibOrientation() override { return -1; }
    bool ChooseFile(std::string&, const std::string&, const std::string&) override { return false; }
    int MessageBox(const std::string&, const std::string&, unsigned) override { return IDNO; }
    uint32_t TickCount() override { return 0; }
    void Beep() override {}
    void SetStatusText(const std::string&, uint16_t) override {}
    std::string LoadString(uint32_t) override { return ""; }
};

struct Plain {
    virtual ~Plain() = default;
    virtual short Handle(short value) = 0;
};
struct PlainReceiver : Plain {
    short Handle(short value) override {
        sum += value;
        return value;
    }
    long sum = 0;
};

// state.range(0): receivers; state.range(1): 0 synchronous bus, 1 asynchronous bus; state.range(2): 1 query.
void BM_Bus(benchmark::State& state) {
    platform::TestPlatform platform;
    BenchApp app;
    std::unique_ptr<Bus> bus;
    if (state.range(1))
        bus = std::make_unique<AsynchronousBus>("async");
    else
        bus = std::make_unique<Bus>("sync");
    bus->AttachToBus(&app);
    bus->BlockOnBus(kMessage, 0);  // measure the bus itself, not the relay to the application
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<Receiver>());
        receivers.back()->answer = state.range(2) != 0;
        receivers.back()->AttachToBus(bus.get());
    }
    Sender sender;
    sender.AttachToBus(bus.get());
    const Container<short> payload(1);
    for (auto _ : state) {
        if (state.range(2))
            delete sender.Query(kMessage, payload);
        else
            sender.Post(kMessage, payload);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bus)->ArgsProduct({{1, 16}, {0, 1}, {0, 1}})->ArgNames({"receivers", "async", "query"});

// A post carrying a list of as many values as there are receivers, each of which reads the whole list.
// state.range(0): receivers.
struct ListReader : Component {
    ListReader() : Component("list reader") {}
    void RegisterHandlers() override { Subscribe(kMessage, &BusEntry<&ListReader::OnList>); }
    void OnList(const List<short>& values) { sum += values.Count(); }
    long sum = 0;
};

void BM_PostToManyReceivers(benchmark::State& state) {
    platform::TestPlatform platform;
    BenchApp app;
    AsynchronousBus bus("async");
    bus.AttachToBus(&app);
    bus.BlockOnBus(kMessage, 0);
    std::vector<std::unique_ptr<ListReader>> receivers;
    List<short> values;
    for (int i = 0; i < state.range(0); ++i) {
        receivers.push_back(std::make_unique<ListReader>());
        receivers.back()->AttachToBus(&bus);
        values.Append(static_cast<short>(i));
    }
    Sender sender;
    sender.AttachToBus(&bus);
    const Container<List<short>> payload(values);
    for (auto _ : state) sender.Post(kMessage, payload);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PostToManyReceivers)->Arg(16)->Arg(256)->Arg(2048)->ArgName("receivers");

// Components with eight subscriptions each, to messages every one of them hears, attached to one bus and
// then deleted, as the units of a battle are when it closes. state.range(0): components.
struct Crowd : Component {
    Crowd() : Component("crowd") {}
    void RegisterHandlers() override {
        for (int32_t id = kMessage; id < kMessage + 8; ++id) Subscribe(id, &BusEntry<&Crowd::OnMessage>);
    }
    void OnMessage() {}
};

void BM_AttachAndLeave(benchmark::State& state) {
    platform::TestPlatform platform;
    BenchApp app;
    for (auto _ : state) {
        Bus bus("crowded");
        std::vector<std::unique_ptr<Crowd>> crowd;
        for (int i = 0; i < state.range(0); ++i) {
            crowd.push_back(std::make_unique<Crowd>());
            crowd.back()->AttachToBus(&bus);
        }
        crowd.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AttachAndLeave)
    ->Arg(1024)
    ->Arg(8192)
    ->Arg(32766)
    ->ArgName("components")
    ->Unit(benchmark::kMillisecond);

void BM_PlainVirtualCall(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> receivers;
    for (int i = 0; i < state.range(0); ++i) receivers.push_back(std::make_unique<PlainReceiver>());
    for (auto _ : state) {
        for (auto& r : receivers) benchmark::DoNotOptimize(r->Handle(1));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualCall)->Arg(1)->Arg(16)->ArgName("receivers");

// Reading a frame of shorts back, value by value; the time per byte must not grow with the frame's length.
// state.range(0): bytes in the frame (the default limit, and ten times it in a buffer built to hold it).
void BM_ReadFrame(benchmark::State& state) {
    const auto bytes = static_cast<int32_t>(state.range(0));
    SuperString frame(bytes);
    for (int32_t i = 0; i < bytes / 2; ++i) WriteShort(frame, static_cast<int16_t>(i));
    for (auto _ : state) {
        frame.SetReadPosition(0);
        int16_t value = 0;
        long sum = 0;
        while (!ReadShort(frame, value).Failed()) sum += value;
        frame.ClearFailed();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadFrame)
    ->Arg(SuperString::kDefaultSizeLimit)
    ->Arg(10 * SuperString::kDefaultSizeLimit)
    ->ArgName("bytes");

}  // namespace
