// Fuzz target: a hostile player of a network battle. A host plays a real battle with the game's network
// component over the session service on loopback, and an honest client leads the visitors; the hostile
// player, who leads one visiting leader of the battle, sends what the input says: messages of the client's
// relay column with payloads read from the input, the lobby's and the chat's among them, link bytes of its
// own making, and session messages of any first word; first it answers the host's question of a visiting
// leader's elite initiative, which the honest client leads, and then a question of the one visiting leader it
// leads itself, with an answer of the input's choosing (whether he takes elite initiative, or which leader
// takes the first activation of the battle). Then it says a chat line to the host, which answers the honest
// client with a line of its own. The laws: the host's battle stands as it was, the honest client hears
// nothing the hostile player sent but its own chat and lobby lines under its own name, its answers about the
// honest client's leader decide nothing and those about its own only when they are among the question's
// choices, no failure is reported, and the honest client is still in the game. Every box the host opens runs
// a message loop as a real one does, so that what the players send while it is open is handled under it.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "tests/game/net/HostOnLoopback.h"

namespace {

using namespace hostonloopback;

const GUID kHostileGame = {0x5EC0DE05, 0x0BA7, 0x7E14, {1, 2, 3, 4, 5, 6, 7, 11}};
const std::string kHostilePlayer = "Mago";
// The visiting leader the hostile player leads, beside the honest client's.
const std::string kHostileLeader = "Visiting Second";
// The names the hostile player may answer for the first activation: every leader of the battle, nobody,
// and a name of no leader.
const std::vector<std::string> kAnsweredNames = {"Home Leader", "Visiting Leader", kHostileLeader, "",
                                                 "Nobody"};
// The host's line to the clients after each input: a message only the host sends.
constexpr const char* kHostileMark = "ChangeMainCaption";

// A link that only frames: what the client's column forwards of the messages posted on its bus is kept,
// to be sent by the hostile player as it likes.
class HostileFramer : public SerialIO {
  public:
    HostileFramer() : SerialIO(FRAME_MODE, kHostilePlayer) {
        SetConnectionName(kHostilePlayer);
        SetPeerCount(2);
    }
    int16_t Open() override { return 1; }
    void Close() override {}
    int16_t Read() override { return 0; }
    void SetProtocol(int16_t) override {}
    int16_t Write(const char* bytes, uint16_t length, int16_t) override {
        framed.append(bytes, length);
        return 1;
    }
    std::string framed;
};

// The hostile player: a player of the session of its own making, speaking the session's calls itself.
class HostilePlayer {
  public:
    HostilePlayer() {
        IDirectPlay* object = nullptr;
        if (DirectPlayCreate(&dp::kServiceTcpIp, &object, nullptr) != S_OK) return;
        object->QueryInterface(dp::kInterface2A, reinterpret_cast<void**>(&session));
        object->Release();
        if (!session) return;
        dp::SessionDesc wanted{};
        wanted.size = sizeof wanted;
        wanted.application = kHostileGame;
        session->EnumSessions(&wanted, 0, &HostilePlayer::Found, this, dp::kEnumAvailable);
        if (!found) return;
        wanted.instance = instance;
        if (session->Open(&wanted, dp::kOpenJoin) != S_OK) return;
        std::string name = kHostilePlayer;
        dp::Name names{name.data(), name.data()};
        joined = session->CreatePlayer(&id, &names, nullptr, nullptr, 0, 0) == S_OK;
    }
    ~HostilePlayer() {
        if (!session) return;
        session->Close();
        session->Release();
    }
    HostilePlayer(const HostilePlayer&) = delete;
    HostilePlayer& operator=(const HostilePlayer&) = delete;

    // A session message with the given first word, to the host or to everybody.
    void Send(uint32_t firstWord, const std::string& bytes, bool toHost) {
        std::string message(4, '\0');
        for (int b = 0; b < 4; ++b) message[static_cast<size_t>(b)] = static_cast<char>(firstWord >> (8 * b));
        message += bytes;
        session->Send(id, toHost ? dp::kServerPlayer : dp::kAllPlayers, dp::kSendGuaranteed, message.data(),
                      static_cast<DWORD>(message.size()));
    }
    // Link bytes in the pieces the link sends them in.
    void SendLinkBytes(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += DirectPlayIO::kPieceSize)
            Send(0, bytes.substr(at, DirectPlayIO::kPieceSize), true);
    }
    IDirectPlay2A* session = nullptr;
    dp::PlayerId id = 0;
    bool joined = false;

  private:
    static BOOL Found(const dp::SessionDesc* session, DWORD*, DWORD flags, void* context) {
        auto* self = static_cast<HostilePlayer*>(context);
        if (flags == dp::kEnumTimedOut || !session) return FALSE;
        self->instance = session->instance;
        self->found = true;
        return FALSE;
    }
    GUID instance{};
    bool found = false;
};

// What the honest client does as it hears the host's question of a leader's elite initiative, or of the
// battle's first activation: it has no answer.
class QuestionHeard : public Component {
  public:
    QuestionHeard() : Component("question heard") {}
    void RegisterHandlers() override {
        Subscribe<&QuestionHeard::OnQuestion>(msg::EliteInitiative);
        Subscribe<&QuestionHeard::OnQuestion>(msg::FirstEliteInitiative);
    }
    ContainerBase* OnQuestion(short) {
        if (heard) heard();
        return nullptr;
    }
    std::function<void()> heard;
};

// The honest client: its bus, its session link with the client's column, and a log of what it hears.
struct HonestClient {
    HonestClient() : bus(kClientPlayer), link(kHostileGame, kClientPlayer, 0) {
        VXNetComponent::RegisterRelays(link, false);
        link.AttachToBus(&bus);
        log.AttachToBus(&bus);
        question.AttachToBus(&bus);
    }
    Bus bus;
    DirectPlayIO link;
    QuestionHeard question;
    fixtures::PayloadLog log{"honest log", RelayedNames(), RelayedFixedIds()};
};

// The failure reports raised, whatever showed them.
int hostileFailureReports = 0;

// What a box's own message loop does while its player reads it: it dispatches what arrives meanwhile (the
// players' frames among it) with the program's work of each turn, here until nothing came for a few
// milliseconds. A box opened under it runs its own loop in turn, up to a depth no player reaches.
void RunAsABoxsLoop() {
    static int depth = 0;
    if (depth >= 3) return;
    ++depth;
    for (int quiet = 0, turns = 0; quiet < 5 && turns < 2000; ++turns) {
        platform::RunModalLoopWork();
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            quiet = 0;
            continue;
        }
        ++quiet;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    --depth;
}

int AnswerHostileGameBox(const std::string& caption, const std::string&, unsigned) {
    if (caption.starts_with("Failure in")) ++hostileFailureReports;
    RunAsABoxsLoop();
    return IDOK;
}

// The host with its battle, the honest client and the hostile player, made once for the whole run.
class HostileTable {
  public:
    HostileTable() {
        RegisterRelayedTypes();
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        platform::SessionSettings settings;
        settings.address = "127.0.0.1";
        settings.port = fixtures::FreePort(52000);
        platform::SetSessionSettings(settings);
        platform::SetMessageBoxPolicy([](HWND, const std::string&, const std::string& caption, UINT flags) {
            if (caption.starts_with("Failure in") && (flags & 0xF0u) == MB_ICONSTOP) ++hostileFailureReports;
            RunAsABoxsLoop();
            return platform::SafeMessageBoxAnswer(flags);
        });
        SetAppMessageBoxHook(&AnswerHostileGameBox);
        LoadBattle();
        Connect();
        digest = StateDigest(battle);
        for (const RelayRow& row : VXNetComponent::RelayTable())
            if (row.client & RelayRow::FORWARDS) rows.push_back(row);
        VXNetComponent::RegisterRelays(framer, false);
        framer.AttachToBus(&framerBus);
        sender.AttachToBus(&framerBus);
    }

    // Sends what the input says, then settles and checks the laws.
    void Play(const uint8_t* data, size_t size) {
        Join();
        honest.log.names.clear();
        honest.log.payloads.clear();
        FuzzedDataProvider input(data, size);
        // First, while its stream is clean, the hostile player answers questions of the host's.
        AskWithAHostileAnswer(input.ConsumeIntegral<short>());
        AskOfTheHostilePlayersLeader(input);
        for (int action = 0; action < 24 && input.remaining_bytes() > 0; ++action) {
            switch (input.ConsumeIntegralInRange<int>(0, 2)) {
                case 0: {
                    // A message of the client's column with a payload of its row's type read from the input.
                    const RelayRow& row = rows[input.ConsumeIntegralInRange<size_t>(0, rows.size() - 1)];
                    const std::string bytes = input.ConsumeRandomLengthString(256);
                    SuperString stream(static_cast<int32_t>(bytes.size()) + 1);
                    stream.Append(bytes.data(), static_cast<int32_t>(bytes.size()));
                    const TypeInfoBase* type = FindTypeInfoByName(row.type);
                    std::unique_ptr<ContainerBase> payload(type ? type->ReadPayload(stream) : nullptr);
                    if (payload) SendFramed(row.Id(), *payload);
                    break;
                }
                case 1:
                    hostile->SendLinkBytes(input.ConsumeRandomLengthString(600));
                    break;
                default: {
                    const auto firstWord = input.ConsumeIntegral<uint32_t>();
                    const bool toHost = input.ConsumeBool();
                    hostile->Send(firstWord, input.ConsumeRandomLengthString(300), toHost);
                    break;
                }
            }
        }
        Settle();
    }

  private:
    // Loads the battle on the host, which leads the home side; the honest client leads the visitors. Then
    // opens the host's session link and the honest client's.
    void LoadBattle() {
        fuzz::Require(LoadHostBattle(battle), "the battle loads");
        static_cast<void>(battle.input.Query(
            msg::SetPlayerInfo, PlyrInfo(kHostilePlayer, kHostilePlayer + " (" + kHostileLeader + ")")));
    }
    static fixtures::ScenarioFile Scenario() {
        fixtures::ScenarioFile file = aitest::MinimalScripted();
        file.units.push_back(fixtures::ScenarioUnit::Leader(kHostileLeader, 1, 1702, -1, 9));
        return file;
    }
    void Connect() {
        host = OpenHostAndClients(battle, net, kHostileGame, {&honest.link});
        fuzz::Require(host != nullptr, "the host and the honest client open their links");
    }

    // The hostile player joins the game; the host counts it.
    void Join() {
        hostile = std::make_unique<HostilePlayer>();
        fuzz::Require(hostile->joined && fixtures::PumpUntil([&] { return host->PeerCount() == 3; }),
                      "the hostile player joins");
    }

    // The host asks its question of a leader of the honest client's, who has no answer for it. As the
    // honest client hears it, the hostile player answers it (one answer for each of the sequence numbers
    // taken last, the question's among them), and its answer must not decide it.
    void AskWithAHostileAnswer(short says) {
        const short leader = (*battle.Layer().VisitorLeaders().begin())->GetUnitNumber();
        fuzz::Require(!Ask(msg::EliteInitiative, leader, Container<short>(says)).has_value(),
                      "a player decides nothing about a leader he does not lead");
    }

    // The host asks of the leader the hostile player leads: his answer may decide only when it is one of the
    // question's choices (0 or 1 for whether he takes elite initiative, a visiting leader on the map or
    // nobody for the first activation), and any other is refused as a forged message is.
    void AskOfTheHostilePlayersLeader(FuzzedDataProvider& input) {
        short leader = -1;
        for (const Leader* each : battle.Layer().VisitorLeaders())
            if (each->Name() == kHostileLeader) leader = each->GetUnitNumber();
        fuzz::Require(leader >= 0, "the hostile player leads a leader of the battle");
        const int32_t refused = host->RefusedMessages();
        bool choice = false;
        if (input.ConsumeBool()) {
            const auto says = input.ConsumeIntegral<short>();
            choice = says == 0 || says == 1;
            const std::optional<short> taken = Ask(msg::EliteInitiative, leader, Container<short>(says));
            fuzz::Require(taken == (choice ? std::optional<short>(says) : std::nullopt),
                          "an answer whether a leader takes elite initiative decides only when it is 0 or 1");
        } else {
            const std::string says =
                input.ConsumeBool()
                    ? kAnsweredNames[input.ConsumeIntegralInRange<size_t>(0, kAnsweredNames.size() - 1)]
                    : input.ConsumeRandomLengthString(40);
            choice = says.empty() || says == "Visiting Leader" || says == kHostileLeader;
            const std::optional<std::string> taken =
                Ask(msg::FirstEliteInitiative, leader, Container<std::string>(says));
            fuzz::Require(
                !taken || (choice && *taken == says),
                "the first activation goes only to a visiting leader on the map, or to nobody chosen");
        }
        fuzz::Require((host->RefusedMessages() > refused) == !choice,
                      "an answer outside the question's choices, and only such an answer, is refused");
    }

    // The host asks the question of the leader; as the honest client hears it, the hostile player answers it
    // (one answer for each of the sequence numbers taken last, the question's among them). What decided it.
    template <class Payload, class Reply>
    std::optional<Reply> Ask(const Message<Payload, Reply>& question, short leader,
                             const ContainerBase& answer) {
        honest.question.heard = [this, &answer] {
            const uint32_t last = SerialIO::NextSequenceNumber();
            framer.framed.clear();
            for (uint32_t asked = last - std::min(last, kGuesses); asked < last; ++asked) {
                const Container<MessageResponse> response(MessageResponse(asked, &answer));
                delete framer.SendToRemote(MESSAGE_RESPONSE, &response);
            }
            hostile->SendLinkBytes(framer.framed);
        };
        // While the host waits, the driven clock steps a millisecond at a time, so that the answers over
        // loopback come in time. The stepping window goes with the question: one left behind for each
        // input would step the clock ever more often and slow every later input down.
        const platform::testing::DialogDriver driver{battle.battle.fixture.platform};
        SetTimer(driver.owner, 1, 1, nullptr);
        std::optional<Reply> taken = battle.input.Query(question, leader);
        KillTimer(driver.owner, 1);
        DestroyWindow(driver.owner);
        honest.question.heard = nullptr;
        return taken;
    }
    static constexpr uint32_t kGuesses = 16;

    void SendFramed(MessageId id, const ContainerBase& payload) {
        framer.framed.clear();
        sender.Post(id, payload);
        hostile->SendLinkBytes(framer.framed);
    }

    // The hostile player leaves: the host hears it go after everything it sent. Then the host's line to the
    // clients comes after anything the host passed on.
    void Settle() {
        const std::string mark = "mark " + std::to_string(++marks);
        hostile.reset();
        fuzz::Require(fixtures::PumpUntil([&] { return host->PeerCount() == 2; }),
                      "the host hears the hostile player leave");
        battle.input.PostNamed(kHostileMark, Container<std::string>(mark));
        fuzz::Require(fixtures::PumpUntil([&] {
                          const std::vector<std::string> heard = honest.log.All<std::string>(kHostileMark);
                          return !heard.empty() && heard.back() == mark;
                      }),
                      "the honest client is still in the game and hears the host");

        fuzz::Require(StateDigest(battle) == digest, "the host's battle stands as it was");
        fuzz::Require(hostileFailureReports == 0, "a hostile player raises no failure report");
        for (size_t i = 0; i < honest.log.names.size(); ++i) {
            const std::string& name = honest.log.names[i];
            // The host's own words: its mark and its questions.
            if (name == kHostileMark || name == "EliteInitiative" || name == "FirstEliteInitiative") continue;
            ChatMsg chat;
            ConnectionEvent event;
            const ContainerBase* payload = honest.log.payloads[i].get();
            const bool ownChat =
                name == "ChatMessage" && ExtractPayload(payload, chat) && chat.sender == kHostilePlayer;
            const bool ownLine = name == "ConnectionEvent" && ExtractPayload(payload, event) &&
                                 event.kind == ConnectionEvent::LOBBY_MESSAGE &&
                                 event.name.starts_with(kHostilePlayer + ": ");
            fuzz::Require(ownChat || ownLine,
                          "nothing of the hostile player's reaches the others but its own lines");
        }
    }

    aitest::WholeBattle battle{Scenario(),
                               fixtures::MapFile(20, 20),
                               {aitest::SideFile("minimal_H1.AI"), aitest::SideFile("minimal_V1.AI")},
                               false};
    VXNetComponent net;
    DirectPlayIO* host = nullptr;
    HonestClient honest;
    std::unique_ptr<HostilePlayer> hostile;
    std::vector<RelayRow> rows;
    Bus framerBus{"hostile framer"};
    HostileFramer framer;
    fixtures::Sender sender{"hostile sender"};
    uint64_t digest = 0;
    int marks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HostileTable* table = new HostileTable;
    table->Play(data, size);
    return 0;
}
