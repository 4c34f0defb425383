// Fuzz target: bytes from another machine arriving at a link in frame mode, in two pieces, cut into frames,
// checked and delivered as the link does it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/bus/Bus.h"
#include "framework/net/SerialIO.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Registries.h"

namespace {

// A link whose writes go nowhere: the answers to queries are built and dropped.
class SinkLink : public SerialIO {
  public:
    SinkLink() : SerialIO(FRAME_MODE, "fuzz") {}
    int16_t Open() override { return 1; }
    void Close() override { PostConnectionClosed(); }
    int16_t Read() override { return 0; }
    void SetProtocol(int16_t) override {}
    int16_t Write(const char*, uint16_t, int16_t) override { return 1; }
};

// Answers every query it hears with a short.
class Answerer : public Component {
  public:
    Answerer() : Component("answerer") {}
    void RegisterHandlers() override {
        SubscribeNamed("ScenarioChange", &Answerer::Answer);
        SubscribeNamed("Strength", &Answerer::Answer);
    }
    static ContainerBase* Answer(void*, int32_t, const ContainerBase*) { return new Container<short>(1); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshRegistries();
    const fuzz::NoFailureReports guard("a hostile frame raises no failure report");
    Bus bus("fuzz");
    SinkLink link;
    link.SetConnectionName("fuzz");
    link.SetPeerCount(2);
    link.AcceptByName("ScenarioChange", TypeInfo<std::string>());
    link.AcceptShortByName("Strength");
    link.AcceptById(HIGHLIGHT_REGION, TypeInfo<List<short>>());
    link.AttachToBus(&bus);
    Answerer answerer;
    answerer.AttachToBus(&bus);
    const MessageId nextId = NextMessageId();
    const auto* bytes = reinterpret_cast<const char*>(data);
    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    link.TakeReceived(bytes, static_cast<int32_t>(split));
    link.TakeReceived(bytes + split, static_cast<int32_t>(size - split));
    fuzz::Require(link.ReceiveBuffer().GetLength() <= SerialIO::kMaxFrameLength,
                  "the receive buffer holds at most one frame that has not come whole");
    fuzz::Require(NextMessageId() == nextId, "names read from a frame are looked up, never registered");
    return 0;
}
