// The link: forward and accept lists, framing and sending with the wait for answers, cutting and
// delivering received frames, the waits on the receive buffer and the text mode.
#include "framework/net/SerialIO.h"

#include <algorithm>

#include "framework/bus/Application.h"
#include "framework/bus/PayloadStream.h"
#include "framework/bus/Stream.h"
#include "framework/net/Agent.h"
#include "platform/core/win32.h"

namespace {

// Shared by every link of the program: the sequence counter of sent frames.
uint32_t sequenceCounter = 0;

// Marks that a frame is being cut, and clears the mark on every way out, a CommError included.
// CutFrame handles messages while it waits for bytes; data arriving then re-enters
// ProcessReceived, which sees the mark and leaves the bytes to the outer call. The destructor
// writes 0 and not the earlier value, so guards must not be nested.
class ReceiveGuard {
  public:
    explicit ReceiveGuard(int16_t& guard) : guard(guard) { guard = 1; }
    ~ReceiveGuard() { guard = 0; }
    ReceiveGuard(const ReceiveGuard&) = delete;
    ReceiveGuard& operator=(const ReceiveGuard&) = delete;

  private:
    int16_t& guard;
};

// Keeps a query's sequence number awaited while it waits, so that answers to it are kept; answers that
// come later are dropped.
template <class Answers>
class AwaitedAnswers {
  public:
    AwaitedAnswers(std::multiset<uint32_t>& awaited, Answers& responses, uint32_t sequence)
        : awaited(awaited), responses(responses), entry(awaited.insert(sequence)) {}
    ~AwaitedAnswers() {
        // The number is copied first, since erasing the entry makes its iterator invalid.
        const uint32_t sequence = *entry;
        awaited.erase(entry);
        // Answers are discarded only when no other wait holds the same number; that is why the set
        // may hold duplicates.
        if (awaited.count(sequence) == 0)
            std::erase_if(responses, [&](const auto& r) { return r.response.sequence == sequence; });
    }
    AwaitedAnswers(const AwaitedAnswers&) = delete;
    AwaitedAnswers& operator=(const AwaitedAnswers&) = delete;

  private:
    std::multiset<uint32_t>& awaited;
    Answers& responses;
    std::multiset<uint32_t>::iterator entry;
};

int16_t ShortTypeId() {
    return TypeInfo<short>().TypeId();
}

}  // namespace

// The payload is cloned, so the caller keeps its own. A null payload stays null and stands for an
// empty answer.
MessageResponse::MessageResponse(uint32_t sequence, const ContainerBase* payload)
    : sequence(sequence), payload(payload ? payload->Clone() : nullptr) {}

MessageResponse::MessageResponse(const MessageResponse& other)
    : sequence(other.sequence), payload(other.payload ? other.payload->Clone() : nullptr) {}

MessageResponse& MessageResponse::operator=(const MessageResponse& other) {
    if (&other == this) return *this;
    sequence = other.sequence;
    payload.reset(other.payload ? other.payload->Clone() : nullptr);
    return *this;
}

SerialIO::SerialIO(Mode mode, const std::string& connectionName, uint32_t connectionValue,
                   const std::string& componentName)
    : Component(componentName), mode(mode), connectionName(connectionName), connectionValue(connectionValue) {
    TypeInfo<MessageResponse>();
    // The session's chat and connection events touch nothing of the game: they go on under a modal dialog
    // and while a delivery is under way.
    if (GlobalApplication) {
        GlobalApplication->AddIndependentMessage("ChatMessage");
        GlobalApplication->AddIndependentMessage("ConnectionEvent");
    }
}

// The link owns the agents handed to it, so those still queued are deleted here.
SerialIO::~SerialIO() {
    for (Agent* agent : urgentAgents) delete agent;
    for (Agent* agent : agents) delete agent;
}

// Tells the number the next frame will get without using it up; SendToRemote is what advances the
// counter.
uint32_t SerialIO::NextSequenceNumber() {
    return sequenceCounter;
}

void SerialIO::Init() {
    Subscribe<&SerialIO::OnStringOut>(Message<std::string>(STRING_OUT));
    Subscribe<&SerialIO::OnCloseConnection>(Message<NoData>(CLOSE_CONNECTION));
    Subscribe<&SerialIO::OnSetCommProtocol>(Message<short>(SET_COMM_PROTOCOL));
    Subscribe<&SerialIO::OnCommCancel>(Message<NoData>("CommCancel"));
    Subscribe(AGENT, &SerialIO::AgentHandler);
    Subscribe(URGENT_AGENT, &SerialIO::AgentHandler);
    // Types registered before the link had a bus could not be subscribed then, so the whole
    // forward list is caught up here.
    for (const MessageType& type : forwardList) SubscribeForwarder(type.message.Id());
    // A link that opened before it had a bus could not announce it; the notice is posted now.
    if (connected)
        Post(CONNECTION_OPENED, Container<ConnectionInfo>(ConnectionInfo(connectionName, connectionValue)));
}

void SerialIO::BeginWait(int16_t) {
    if (GlobalApplication) GlobalApplication->BeginWait();
}

void SerialIO::EndWait() {
    if (GlobalApplication) GlobalApplication->EndWait();
}

void SerialIO::PostConnectionOpened() {
    connected = 1;
    if (GetBus())
        Post(CONNECTION_OPENED, Container<ConnectionInfo>(ConnectionInfo(connectionName, connectionValue)));
}

void SerialIO::PostConnectionClosed() {
    connected = 0;
    if (GetBus())
        Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo(connectionName, connectionValue)));
}

// One id may stand in the forward list with several payload types. It is subscribed once, or each
// message would leave as several frames.
void SerialIO::SubscribeForwarder(int32_t id) {
    if (GetBus() && !IsSubscribed(id, &SerialIO::Forwarder)) Subscribe(id, &SerialIO::Forwarder);
}

void SerialIO::AddForwardType(const MessageType& type) {
    if (forwardList.Contains(type)) return;
    forwardList.Append(type);
    SubscribeForwarder(type.message.Id());
}

// The accept list needs no subscription: HandleFrame looks it up for each frame received.
void SerialIO::AddAcceptType(const MessageType& type) {
    if (!acceptList.Contains(type)) acceptList.Append(type);
}

void SerialIO::ForwardById(int32_t id, const TypeInfoBase& info) {
    AddForwardType(MessageType(id, info.TypeId()));
}

void SerialIO::AcceptById(int32_t id, const TypeInfoBase& info) {
    AddAcceptType(MessageType(id, info.TypeId()));
}

void SerialIO::ForwardByName(const std::string& name, const TypeInfoBase& info) {
    ForwardById(RegisterMessageName(name), info);
}

void SerialIO::AcceptByName(const std::string& name, const TypeInfoBase& info) {
    AcceptById(RegisterMessageName(name), info);
}

void SerialIO::ForwardShortById(int32_t id) {
    AddForwardType(MessageType(id, ShortTypeId()));
}

void SerialIO::AcceptShortById(int32_t id) {
    AddAcceptType(MessageType(id, ShortTypeId()));
}

void SerialIO::ForwardShortByName(const std::string& name) {
    ForwardShortById(RegisterMessageName(name));
}

void SerialIO::AcceptShortByName(const std::string& name) {
    AcceptShortById(RegisterMessageName(name));
}

void SerialIO::SetConnectionName(const std::string& name) {
    connectionName = name;
    const TypeInfo<MessageResponse> info;
    ForwardById(MESSAGE_RESPONSE, info);
    AcceptById(MESSAGE_RESPONSE, info);
}

// The bus hands back the Component pointer it was given, so the cast goes through Component before
// SerialIO; a direct cast from void* could give a wrong address. What SendToRemote returns becomes
// the query's answer.
ContainerBase* SerialIO::Forwarder(void* object, int32_t id, const ContainerBase* data) {
    auto* link = static_cast<SerialIO*>(static_cast<Component*>(object));
    return link->SendToRemote(id, data);
}

void SerialIO::OnStringOut(const std::string& text) {
    if (!connected && !Open())
        AppMessageBox("Communications",
                      "You have not connected properly.\nCommunications may not work as expected.",
                      MB_OK | MB_ICONINFORMATION);
    WriteText(text, 0);
    if (noEcho == 0) Post(STRING_ECHO, Container<std::string>(text));
}

void SerialIO::OnCloseConnection() {
    Close();
}

void SerialIO::OnSetCommProtocol(short protocol) {
    SetProtocol(protocol);
}

void SerialIO::OnCommCancel() {
    Cancel();
}

int16_t SerialIO::WriteText(const std::string& text, int16_t flag) {
    // Write takes a 16-bit length, so longer text is cut: of 70000 characters the first 65535 are
    // sent.
    const auto length = static_cast<uint16_t>(std::min<std::size_t>(text.size(), UINT16_MAX));
    return Write(text.data(), length, flag);
}

// Sends one bus message as a frame and, for a query, handles messages until enough answers are in
// or the time is up. The result belongs to the caller. It is null for a post, a type not on the
// forward list, a failed write, or when no answer with a payload was accepted.
ContainerBase* SerialIO::SendToRemote(int32_t message, const ContainerBase* payload) {
    if (!payload) return nullptr;
    // The wait below may handle a message that closes the game; while the link counts as busy,
    // NetComponent keeps the retired object alive.
    const BusyScope inUse(*this);
    const BusMessage bus(message);
    if (bus.Id() != MESSAGE_RESPONSE && !Forwards(MessageType(bus, static_cast<int16_t>(payload->TypeId()))))
        return nullptr;
    const int32_t kind = bus.Kind();
    // A query reaches the link at once, while the posts made before it may still wait in the task queue:
    // they leave first, so that every machine takes them in the order this one made them.
    if ((kind == DIRECT_QUERY_KIND || kind == QUERY_KIND) && GlobalApplication)
        GlobalApplication->RunQueuedPostsOf(Callback{static_cast<Component*>(this), &SerialIO::Forwarder});
    const uint32_t sequence = sequenceCounter++;
    SuperString frame;
    WriteUnsignedChar(frame, kStartMarker);
    // The two length bytes are filled in once the frame is complete.
    WriteUnsignedShort(frame, 0);
    // The top four bits of the message value are its kind, which HandleFrame reads back and joins
    // to its own id.
    WriteInt(frame, bus.Value() >> 28);
    WriteUnsignedInt(frame, sequence);
    // The name travels rather than the number, because the receiver looks up its own id by name. A
    // message without a name is sent by number.
    const std::string name = MessageNameOf(bus.Id());
    WriteString(frame, name);
    if (name.empty()) WriteBusMessageNumber(frame, bus);
    WriteRegisteredPayload(frame, payload);
    WriteUnsignedChar(frame, kEndMarker);
    if (frame.Failed()) return nullptr;
    // CutFrame refuses a frame above the same limit, so a longer one is not sent at all.
    if (frame.GetLength() > kMaxFrameLength) {
        ReportFailure("A message too long for one frame was not sent.", SourceName(__FILE__), __LINE__);
        return nullptr;
    }
    std::string block = frame.Bytes();
    // The length goes low byte first and counts the whole frame, markers included: 300 bytes give
    // 0x2C and 0x01, which CutFrame reads as 44 + 256.
    block[1] = static_cast<char>(block.size() & 0xFF);
    block[2] = static_cast<char>(block.size() >> 8);
    if (kind != DIRECT_QUERY_KIND && kind != QUERY_KIND) {
        WriteFrame(bus, *payload, block);
        return nullptr;
    }
    // The number is registered before the frame is written, so an answer that arrives during the
    // write is kept and not taken for a late one.
    const AwaitedAnswers awaited(awaitedSequences, responses, sequence);
    if (!WriteFrame(bus, *payload, block) || !GlobalApplication) return nullptr;

    std::unique_ptr<ContainerBase> result;
    int32_t answers = 0;
    std::set<uint32_t> answered;
    const auto takeAnswers = [&] {
        // The query's answers leave the list before any is judged: the list changes whenever a message is
        // handled, and the walk holds no place in it.
        std::vector<ReceivedAnswer> taken;
        for (ReceivedAnswer& each : responses)
            if (each.response.sequence == sequence) taken.push_back(std::move(each));
        std::erase_if(responses,
                      [&](const ReceivedAnswer& each) { return each.response.sequence == sequence; });
        for (ReceivedAnswer& each : taken) {
            // An empty answer counts too, so a peer that turned the query away does not hold up
            // the wait. The set holds each sender once, while the count rises with every answer.
            ++answers;
            answered.insert(each.from);
            // A later accepted answer replaces an earlier one, so the last to pass Decides is
            // returned.
            if (each.response.payload && Decides(each.from, bus, *payload, *each.response.payload))
                result = std::move(each.response.payload);
        }
        return Answered(answered, answers);
    };
    Application& app = *GlobalApplication;
    const uint32_t start = app.TickCount();
    while (!takeAnswers()) {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32.
        const uint32_t elapsed = app.TickCount() - start;
        if (elapsed > kAnswerTimeoutMs) {
            // After the timeout the loop ends without an error, and an answer accepted before it
            // is still returned.
            DropSilentPeers(answered);
            break;
        }
        // A direct query runs no tasks while it waits, so pending ones must not keep it from
        // sleeping; a plain query runs one each round and sleeps when none are left. The extra
        // millisecond carries the wait past the limit: with a limit of 100 and 40 elapsed it
        // sleeps up to 61, and 101 then ends the loop.
        if ((kind == DIRECT_QUERY_KIND || app.PendingTasks() == 0) && !app.IsMessageWaiting())
            app.WaitForMessage(kAnswerTimeoutMs - elapsed + 1);
        if (app.HandleOneMessage() == 0) return nullptr;
        if (kind == QUERY_KIND) app.RunTask();
    }
    return result.release();
}

// Handles application messages until the condition holds, the time is up or the flag is set, and
// tells whether the condition was met. Without an application it tests the condition once.
bool SerialIO::Pump(const std::function<bool()>& done, uint32_t timeoutMs, const char* haltText,
                    int16_t& cancelFlag) {
    Application* app = GlobalApplication;
    bool found = done();
    if (found || !app) return found;
    const uint32_t start = app->TickCount();
    while (!found && !cancelFlag) {
        const uint32_t elapsed = app->TickCount() - start;
        if (elapsed > timeoutMs) break;
        if (app->PendingTasks() == 0 && !app->IsMessageWaiting())
            app->WaitForMessage(timeoutMs - elapsed + 1);
        // The application is ending, so the wait is left by an exception, which callers can tell
        // from a timeout.
        if (!app->PumpOnce()) throw CommError(haltText, CommError::APPLICATION_HALT);
        found = done();
    }
    // A cancel ends the wait under way; clearing the flag keeps it from cutting short the next
    // one.
    if (!found) cancelFlag = 0;
    return found;
}

bool SerialIO::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs, const char* haltText) {
    // A condition already met returns before the wait display is started.
    if (done() || !GlobalApplication) return done();
    const BusyScope inUse(*this);
    BeginWait(0);
    try {
        const bool found = Pump(done, timeoutMs, haltText, cancelled);
        EndWait();
        return found;
    } catch (...) {
        // EndWait must match BeginWait on the way out by exception as well.
        EndWait();
        throw;
    }
}

ContainerBase* SerialIO::AgentHandler(void* object, int32_t id, const ContainerBase* data) {
    auto* link = static_cast<SerialIO*>(static_cast<Component*>(object));
    Agent* agent = nullptr;
    if (!ExtractPayload(data, agent) || !agent) {
        ReportFailure("Bad data passed in bus message to function", SourceName(__FILE__), __LINE__);
        return nullptr;
    }
    link->OnAgent(agent, MessageIdOf(id) == URGENT_AGENT);
    return nullptr;
}

// Takes ownership of the agent. A login agent runs at once, after opening the link; others are
// queued. While the link is not connected they stay queued, until a later agent or a login gets
// past the checks below.
void SerialIO::OnAgent(Agent* agent, bool urgent) {
    const BusyScope inUse(*this);
    bool loggedIn = false;
    if (auto* login = dynamic_cast<LoginAgent*>(agent)) {
        std::unique_ptr<Agent> owned(login);
        if (!Open()) return;
        try {
            RunAgent(*login, *this, receiveBuffer, nullptr);
        } catch (const CommError&) {
            AppMessageBox("Communications Error", "Unexpected problem during login.  Please try again.",
                          MB_OK | MB_ICONINFORMATION);
            Close();
            return;
        }
        postReceivedText = 1;
        loggedIn = true;
    } else {
        (urgent ? urgentAgents : agents).push_back(agent);
    }
    // An agent that arrives while another runs is just queued; the loop already under way picks it
    // up.
    if (agentsRunning || !connected) return;
    if (!loggedIn && urgentAgents.empty() && agents.empty()) return;
    agentsRunning = true;
    while (!urgentAgents.empty() || !agents.empty()) {
        // The queue is chosen anew each round, so an urgent agent that arrived meanwhile goes
        // before the remaining ordinary ones. New agents are added at the back, so the front is
        // still the one that ran when it is popped.
        std::deque<Agent*>& queue = urgentAgents.empty() ? agents : urgentAgents;
        Agent* next = queue.front();
        try {
            RunAgent(*next, *this, receiveBuffer, nullptr);
        } catch (const CommError& error) {
            if (error.kind == CommError::APPLICATION_HALT) {
                // The application is closing: the agents not yet run stay queued.
                postReceivedText = 1;
                queue.pop_front();
                delete next;
                agentsRunning = false;
                return;
            }
            AppMessageBox("Communications Error", "Could not complete action!", MB_OK | MB_ICONINFORMATION);
        }
        // Posting of received text is turned on again after each agent, even one that failed.
        postReceivedText = 1;
        queue.pop_front();
        next->DetachFromBus();
        delete next;
    }
    agentsRunning = false;
}

// Returns the place in the list, from 1, of the first text found in the buffer, or 0 after a
// timeout or cancel. The order of the list decides, not that of the buffer: for "OK" and "ERROR"
// with "ERROR OK" received, the result is 1. The text found stays in the buffer.
int16_t SerialIO::WaitForText(int16_t, const List<std::string>& texts) {
    int16_t index = 0;
    PumpUntil(
        [&] {
            int16_t n = 1;
            for (const std::string& text : texts) {
                // The search uses the first 80 characters of each text.
                if (receiveBuffer.Find(text.substr(0, 80)) >= 0) {
                    index = n;
                    return true;
                }
                ++n;
            }
            return false;
        },
        kWaitTimeoutMs, "Application Halt");
    return index;
}

// Works as WaitForText does, with single characters: for "YN" and a buffer holding "NY" the result
// is 1.
int16_t SerialIO::WaitForChar(int16_t, const std::string& characters) {
    int16_t index = 0;
    PumpUntil(
        [&] {
            for (std::size_t n = 0; n < characters.size(); ++n) {
                if (receiveBuffer.FindChar(characters[n]) >= 0) {
                    index = static_cast<int16_t>(n + 1);
                    return true;
                }
            }
            return false;
        },
        kWaitTimeoutMs, "Application halt");
    return index;
}

int16_t SerialIO::WaitForLength(int16_t, int32_t length) {
    return PumpUntil([&] { return receiveBuffer.GetLength() >= length; }, kWaitTimeoutMs, "Application Halt")
               ? 1
               : 0;
}

bool SerialIO::TakeReceived(const char* bytes, int32_t n) {
    if (n <= 0) return true;
    const BusyScope inUse(*this);
    if (mode == TEXT_MODE) {
        // Text is posted as it arrives and stays in the buffer only for the waits to search, so nothing
        // drains it: the oldest text makes room for the newest.
        const int32_t keep = std::min(n, SuperString::kDefaultSizeLimit);
        // With a limit of 100, 90 held and 30 arriving, the excess is 20 and the 20 oldest go. A
        // block larger than the limit keeps its last part in the buffer, but is posted whole.
        const int32_t excess = receiveBuffer.GetLength() + keep - SuperString::kDefaultSizeLimit;
        if (excess > 0) DropReceived(excess);
        receiveBuffer.Append(bytes + (n - keep), keep);
        ProcessReceived(std::string(bytes, static_cast<std::size_t>(n)));
        return true;
    }
    // In a framed stream, dropping bytes would lose the frame borders, so an overflow closes the
    // link instead.
    if (!receiveBuffer.Append(bytes, n)) {
        receiveBuffer.Clear();
        AppMessageBox("Communications Error",
                      "The link to " + connectionName + " received more than it can hold and was closed.",
                      MB_OK | MB_ICONINFORMATION);
        Close();
        return false;
    }
    ProcessReceived(std::string(bytes, static_cast<std::size_t>(n)));
    return true;
}

// Removes the first n bytes by refilling the buffer with the rest. n must not exceed the length
// held, or substr throws.
void SerialIO::DropReceived(int32_t n) {
    const std::string rest = receiveBuffer.Bytes().substr(static_cast<std::size_t>(n));
    receiveBuffer.Clear();
    receiveBuffer.Append(rest.data(), static_cast<int32_t>(rest.size()));
}

int16_t SerialIO::ProcessReceived(const std::string& text) {
    if (mode == TEXT_MODE) {
        if (postReceivedText) Post(STRING_IN, Container<std::string>(text));
        return 1;
    }
    // An outer call is waiting inside CutFrame for these very bytes, which are already in the
    // buffer; its loop goes on to cut them.
    if (receiveGuard) return 1;
    for (;;) {
        SuperString frame;
        int32_t cut = 0;
        try {
            // If cutting throws, as when the application ends, cut is still 0 and the loop stops.
            // If handling throws, cut is already 1 and the next frame gets its turn.
            cut = CutFrame(frame);
            if (cut > 0) HandleFrame(frame);
        } catch (const CommError& error) {
            if (error.kind != CommError::SILENT_DROP)
                AppMessageBox("Communications Error", error.text, MB_OK | MB_ICONINFORMATION);
        }
        if (cut == 0) break;
    }
    return 1;
}

// Moves the next whole frame out of the buffer. It returns 1 for a frame, 0 when there is none to
// be had yet, and -1 when a bad start was skipped and the caller should try again. Bytes before
// the start marker are discarded.
int32_t SerialIO::CutFrame(SuperString& frame) {
    const int32_t start = receiveBuffer.FindChar(static_cast<char>(kStartMarker));
    if (start < 0) {
        receiveBuffer.Clear();
        return 0;
    }
    if (start > 0) DropReceived(start);
    const ReceiveGuard guard(receiveGuard);
    if (!WaitForLength(0, 3)) return 0;
    char header[4] = {};
    receiveBuffer.Peek(header, 0, 3);
    const int32_t length = static_cast<uint8_t>(header[1]) | (static_cast<uint8_t>(header[2]) << 8);
    if (length < kMinFrameLength || length > kMaxFrameLength) {
        // Only the marker is dropped, since it may have been an ordinary byte and a real frame may
        // begin within what follows.
        DropReceived(1);
        Refuse("its length is out of bounds");
        return -1;
    }
    // After a timeout the partial frame stays in the buffer, and the next bytes to arrive start
    // another try.
    if (!WaitForLength(0, length)) return 0;
    const std::string bytes = receiveBuffer.Bytes();
    frame.Append(bytes.data(), length);
    DropReceived(length);
    return 1;
}

// The first refusal shows a box; later ones are just counted, so a bad stream does not bury the
// user in dialogs.
void SerialIO::Refuse(const std::string& reason) {
    if (refusedFrames++ == 0)
        AppMessageBox("Communications Error",
                      "A frame from " + connectionName + " was refused: " + reason + ".",
                      MB_OK | MB_ICONINFORMATION);
}

void SerialIO::HandleFrame(SuperString& frame) {
    const int32_t length = frame.GetLength();
    // Skips the start marker and the two length bytes, which CutFrame has used.
    frame.SetReadPosition(3);
    int32_t kind = 0;
    uint32_t sequence = 0;
    std::string name;
    ReadString(ReadUnsignedInt(ReadInt(frame, kind), sequence), name);
    if (frame.Failed()) return Refuse("its header is damaged");
    // Without a valid kind it is unknown whether anyone waits for an answer, so none is sent up to
    // here.
    if (kind < NO_KIND || kind > POST_KIND) return Refuse("Communications message-type error");
    // A query turned away here still gets its (empty) answer at once, so that its asker is not left waiting.
    const auto turnAway = [&](const std::string& reason) {
        if (kind == DIRECT_QUERY_KIND || kind == QUERY_KIND) {
            const Container<MessageResponse> empty(MessageResponse(sequence, nullptr));
            delete SendToRemote(MESSAGE_RESPONSE, &empty);
        }
        // An empty reason leaves by exception, which ProcessReceived swallows without a box.
        if (reason.empty()) throw CommError("", CommError::SILENT_DROP);
        Refuse(reason);
    };
    BusMessage message;
    if (name.empty()) {
        if (ReadBusMessageNumber(frame, message).Failed()) return turnAway("its message number is damaged");
    } else {
        message = FindMessageId(name);
        if (message.Id() == 0) return turnAway("the message \"" + name + "\" is not known here");
    }
    // The local id is joined with the kind from the frame, so Deliver can tell a query from a
    // post.
    message = BusMessage(WithKind(message.Id(), kind));
    std::string typeName;
    if (ReadString(frame, typeName).Failed()) return turnAway("its payload type is damaged");
    const TypeInfoBase* info = FindTypeInfoByName(typeName);
    if (!info) return turnAway("the payload type \"" + typeName + "\" is not known here");
    const MessageType type(message, info->TypeId());
    const bool isAnswer = message.Id() == MESSAGE_RESPONSE;
    // Not taken here: dropped without a word.
    if (!isAnswer && !acceptList.Contains(type)) return turnAway("");
    std::unique_ptr<ContainerBase> payload(info->ReadPayload(frame));
    uint8_t end = 0;
    ReadUnsignedChar(frame, end);
    // The payload must end exactly at the end marker, and that marker at the frame's end; a
    // payload that reads too little or too much is refused before it reaches the game.
    if (!payload || frame.Failed() || frame.GetReadPosition() != length || end != kEndMarker)
        return turnAway("its payload of type \"" + typeName + "\" does not fill it exactly");
    if (isAnswer) {
        MessageResponse response;
        if (!ExtractPayload(payload.get(), response)) return Refuse("its answer is not an answer");
        // An answer nobody waits for any longer is dropped here.
        if (awaitedSequences.count(response.sequence) != 0)
            responses.push_back(ReceivedAnswer{FrameSender(), std::move(response)});
        return;
    }
    // Not from a peer that may send it: no answer, since what the accept list takes reaches this machine
    // again from the peer that may send it (the host passes it on), and is answered then.
    if (!Admits(message, *payload, frame)) throw CommError("", CommError::SILENT_DROP);
    // Posts marked independent overtake the deferred ones, while queries are never independent.
    const bool independent = kind == POST_KIND && GlobalApplication != nullptr &&
                             GlobalApplication->IsIndependentMessage(message.Id());
    if (deferring && !independent) {
        deferred.push_back(DeferredFrame{message, sequence, std::move(payload)});
        // A query is answered at once, since its asker may be what this machine waits for: it comes with
        // what came before it.
        if (kind == QUERY_KIND || kind == DIRECT_QUERY_KIND) DeliverDeferred(true);
        return;
    }
    Deliver(message, sequence, *payload);
}

void SerialIO::DeliverDeferred(bool now) {
    while ((now || !deferring) && !deferred.empty()) {
        DeferredFrame next = std::move(deferred.front());
        // The frame leaves the queue before delivery, because delivering may come back here and
        // would otherwise deliver it again. The loop also tests the deferring state each round,
        // since a delivery may change it.
        deferred.pop_front();
        Deliver(next.message, next.sequence, *next.payload);
    }
}

int16_t SerialIO::WriteFrame(BusMessage, const ContainerBase&, const std::string& frame) {
    return Write(frame.data(), static_cast<uint16_t>(frame.size()), 0);
}

bool SerialIO::Admits(BusMessage, const ContainerBase&, const SuperString&) {
    return true;
}

// One of the peers counted is left out: with peerCount 4, three answers complete a query, and with
// 1 the wait ends at once with no answer.
bool SerialIO::Answered(const std::set<uint32_t>&, int32_t answers) const {
    return answers >= peerCount - 1;
}

bool SerialIO::Decides(uint32_t, BusMessage, const ContainerBase&, const ContainerBase&) {
    return true;
}

// This base version does not use the set of those who answered: one missing answer closes the
// whole link.
void SerialIO::DropSilentPeers(const std::set<uint32_t>&) {
    Close();
}

void SerialIO::Deliver(BusMessage message, uint32_t sequence, const ContainerBase& payload) {
    const int32_t id = message.Id();
    // Delivered here, the message must not travel back to the peers that sent it.
    const bool echo = Forwards(MessageType(message, static_cast<int16_t>(payload.TypeId()))) &&
                      IsSubscribed(id, &SerialIO::Forwarder);
    if (echo) Unsubscribe(id, &SerialIO::Forwarder);
    std::unique_ptr<ContainerBase> reply;
    bool answers = false;
    switch (message.Kind()) {
        case DIRECT_QUERY_KIND:
            reply.reset(DirectQuery(id, payload));
            answers = true;
            break;
        case QUERY_KIND:
            reply.reset(Query(id, payload));
            answers = true;
            break;
        default:
            Post(id, payload);
            break;
    }
    if (echo) Subscribe(id, &SerialIO::Forwarder);
    // A null reply is sent as well, since the asker counts answers and would otherwise wait until
    // its timeout. The asker's own sequence number goes back with it, which is how SendToRemote
    // there finds the answer.
    if (answers) {
        const Container<MessageResponse> response(MessageResponse(sequence, reply.get()));
        delete SendToRemote(MESSAGE_RESPONSE, &response);
    }
}
