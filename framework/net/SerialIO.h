// SerialIO: the link that carries bus messages (frame mode) or plain text (text mode) to other machines over
// a byte transport, with its forward and accept lists, the wire frame, the nested wait for remote answers
// and echo suppression; MessageType, MessageResponse and CommError, the link's exception.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/bus/Fields.h"
#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"
#include "framework/net/ConnectionRecords.h"

// The exception of the link operations.
class Agent;

class CommError {
  public:
    enum Kind : int32_t {
        APPLICATION_HALT = 0,  // the application is closing
        CANCELLED = 1,         // an operation ended by the user
        SILENT_DROP = 2,       // a received frame dropped without a word
    };

    CommError(const std::string& text, int32_t kind) : text(text), kind(kind) {}

    std::string text;
    int32_t kind;
};

// One entry of a forward or accept list: a message and the type id of its payload. Two entries are equal
// when their ids proper and payload type ids are equal; the delivery kind takes no part.
class MessageType {
  public:
    MessageType() = default;
    MessageType(BusMessage message, int16_t payloadType) : message(message), payloadType(payloadType) {}

    bool operator==(const MessageType& other) const {
        return message == other.message && payloadType == other.payloadType;
    }

    BusMessage message;
    int16_t payloadType = 0;
};

// The answer to a remote query: the sequence number of the frame it answers and the answer's payload (none
// for an empty answer), owned by the record and cloned with it.
class MessageResponse {
  public:
    MessageResponse() = default;
    // Takes a clone of `payload` (null for an empty answer).
    MessageResponse(uint32_t sequence, const ContainerBase* payload);
    MessageResponse(const MessageResponse& other);
    MessageResponse& operator=(const MessageResponse& other);
    MessageResponse(MessageResponse&&) noexcept = default;
    MessageResponse& operator=(MessageResponse&&) noexcept = default;

    uint32_t sequence = 0;
    std::unique_ptr<ContainerBase> payload;

    // u32 sequence number, then the payload in the optional-payload form.
    static void Fields(auto& f, auto& r) {
        f(bus::As<net::UInt32Form>(r.sequence), bus::AsOptionalPayload(r.payload));
    }
};
VX_TYPE_NAME(MessageResponse);
template <>
struct StreamForm<MessageResponse> : FieldsStreamForm<MessageResponse> {};

// The link. Abstract: a transport gives Open, Close, Read, SetProtocol and Write, appends the bytes it
// receives with TakeReceived, and calls PostConnectionOpened and PostConnectionClosed.
//
// Every frame from a peer is hostile until checked. A frame is refused, and nothing of it registered or
// run, when its length lies outside the frame's limits, its delivery kind outside 0..3, its message name or
// payload type name is not known here, its payload does not read exactly up to its end marker, or the end
// marker is wrong. The link reports the first refusal with the "Communications Error" box and counts every
// one (RefusedFrames), so that a stream of garbage cannot bury the player in boxes; the bytes of a refused
// frame are dropped and cutting goes on at the next 0xFF. Bytes before a 0xFF are dropped, and a receive
// buffer without one is emptied, so a flood of garbage cannot grow the buffer.
class SerialIO : public Component {
  public:
    enum Mode : int16_t { TEXT_MODE = 0, FRAME_MODE = 1 };

    // The frame's bounds: the start and end markers, the length, kind and sequence, a one-byte name, a
    // one-byte type name; at most the largest length a signed 16-bit count holds.
    static constexpr int32_t kMinFrameLength = 18;
    static constexpr int32_t kMaxFrameLength = 32767;
    static constexpr uint8_t kStartMarker = 0xFF;
    static constexpr uint8_t kEndMarker = 0xFE;
    // How long the waits for received text or bytes last.
    static constexpr uint32_t kWaitTimeoutMs = 5000;
    // How long a remote query waits for its answers before the silent peers are taken for gone.
    static constexpr uint32_t kAnswerTimeoutMs = 30000;

    SerialIO(Mode mode, const std::string& connectionName = "Unnamed Serial Connection",
             uint32_t connectionValue = 0, const std::string& componentName = "Unnamed SerialIO");
    ~SerialIO() override;

    // Subscribes the link's messages and the forwarder of every forward-list id; posts CONNECTION_OPENED
    // when the link is already connected.
    void RegisterHandlers() override { Init(); }
    virtual void Init();

    // The application's busy flag and wait cursor around a wait; the flag is ignored.
    virtual void BeginWait(int16_t flag);
    virtual void EndWait();
    // The transport: open and close the connection, read what is waiting, choose a protocol.
    virtual int16_t Open() = 0;
    virtual void Close() = 0;
    virtual int16_t Read() = 0;
    virtual void SetProtocol(int16_t protocol) = 0;
    // Waits of at most kWaitTimeoutMs, pumping the application's messages and tasks. The 1-based index of the
    // first text (at most SuperString::kMaxFindLength characters, case-insensitive) or character found in
    // the receive buffer, or 0 on time-out or cancel (the cancel flag is cleared then). Raise CommError
    // APPLICATION_HALT when the application must close.
    virtual int16_t WaitForText(int16_t flag, const List<std::string>& texts);
    virtual int16_t WaitForChar(int16_t flag, const std::string& characters);
    // True when the receive buffer holds at least `length` bytes.
    virtual int16_t WaitForLength(int16_t flag, int32_t length);
    // Writes the bytes to every peer; non-zero on success.
    virtual int16_t Write(const char* bytes, uint16_t length, int16_t flag) = 0;
    // Frames the message and writes it when (its id, the payload's type) is in the forward list (always for
    // MESSAGE_RESPONSE). A query or direct query then waits for the answers of the other machines (until
    // Answered holds), at most kAnswerTimeoutMs; when they do not all answer in that time the silent peers
    // are taken for gone (DropSilentPeers). Returns the last non-empty answer (a new payload owned by the
    // caller) or null. Only an answer that Decides lets decide the query is returned; the others are heard.
    virtual ContainerBase* SendToRemote(int32_t message, const ContainerBase* payload);
    virtual int16_t WriteText(const std::string& text, int16_t flag);

    // Frame mode: cuts every whole frame out of the receive buffer and delivers it; text mode: posts `text`
    // as STRING_IN. Returns 1.
    int16_t ProcessReceived(const std::string& text);
    // What a transport calls with the bytes it received: appends them to the receive buffer and processes
    // them. In text mode the buffer keeps the newest text up to its limit, forgetting the oldest. In frame
    // mode a buffer that would pass its limit fails the link: it is emptied, the failure is shown and the
    // connection closed; false then.
    bool TakeReceived(const char* bytes, int32_t n);

    // Sets the connected flag and, on a bus, posts CONNECTION_OPENED with the connection's name and value.
    void PostConnectionOpened();
    // Clears the connected flag and, on a bus, posts CONNECTION_CLOSED; for the transports' Close.
    void PostConnectionClosed();

    // Each adds the entry unless it is present; a forward entry added on a bus subscribes the forwarder.
    void AddForwardType(const MessageType& type);
    void AddAcceptType(const MessageType& type);
    void ForwardById(int32_t id, const TypeInfoBase& info);
    void AcceptById(int32_t id, const TypeInfoBase& info);
    void ForwardByName(const std::string& name, const TypeInfoBase& info);
    void AcceptByName(const std::string& name, const TypeInfoBase& info);
    void ForwardShortById(int32_t id);
    void AcceptShortById(int32_t id);
    void ForwardShortByName(const std::string& name);
    void AcceptShortByName(const std::string& name);

    // Sets the name and puts MESSAGE_RESPONSE into both lists.
    void SetConnectionName(const std::string& name);
    std::string ConnectionName() const { return connectionName; }
    uint32_t ConnectionValue() const { return connectionValue; }
    void SetConnectionValue(uint32_t value) { connectionValue = value; }
    int16_t Connect() { return Open(); }

    bool IsConnected() const { return connected != 0; }
    int16_t PeerCount() const { return peerCount; }
    void SetPeerCount(int16_t count) { peerCount = count; }
    void SetNoEcho(int16_t value) { noEcho = value; }
    void SetPostReceivedText(int16_t value) { postReceivedText = value; }
    bool IsCancelled() const { return cancelled != 0; }
    // Ends a running wait early, as "CommCancel" does.
    void Cancel() { cancelled = 1; }
    SuperString& ReceiveBuffer() { return receiveBuffer; }
    // Frames refused since the link was made.
    int32_t RefusedFrames() const { return refusedFrames; }

    // The sequence number the next frame of any link takes (the counter is the program's).
    static uint32_t NextSequenceNumber();

    static ContainerBase* Forwarder(void* object, int32_t id, const ContainerBase* data);

    // Pumps the application's messages and tasks until `done` holds, `timeoutMs` passes or `cancelFlag` is
    // set; answers whether it held, clearing the flag when not. Raises CommError APPLICATION_HALT (spelt
    // `haltText`) when the application must close.
    static bool Pump(const std::function<bool()>& done, uint32_t timeoutMs, const char* haltText,
                     int16_t& cancelFlag);

    // Whether one of the link's own calls that hands control to the program is under way (a delivery, a
    // wait, a notification of its window): the link may be closed then, but not deleted.
    bool Busy() const { return busy > 0; }
    // Marks the link busy for the scope's lifetime.
    class BusyScope {
      public:
        explicit BusyScope(SerialIO& link) : link(link) { ++link.busy; }
        ~BusyScope() { --link.busy; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

      private:
        SerialIO& link;
    };

    // AGENT and URGENT_AGENT: the link takes the agent, queues it (the urgent ones first) and, when it is
    // connected and not already at it, runs the queued agents one by one, deleting each after its run. A
    // login agent opens the link and runs at once.
    void OnAgent(Agent* agent, bool urgent);
    size_t QueuedAgents() const { return urgentAgents.size() + agents.size(); }

  protected:
    // The handlers of the link's messages.
    void OnStringOut(const std::string& text);
    void OnCloseConnection();
    void OnSetCommProtocol(short protocol);
    void OnCommCancel();
    // Whether a frame that passed every check may be delivered: a transport that knows who sent it decides
    // here whether that peer may say it. Answers to this link's queries are not asked about.
    virtual bool Admits(BusMessage message, const ContainerBase& payload, const SuperString& frame);
    // Writes a framed message to the peers it is for; every peer unless a transport knows better.
    virtual int16_t WriteFrame(BusMessage message, const ContainerBase& payload, const std::string& frame);
    // The peer the frame being handled came from, for a transport that tells its peers apart; else 0.
    virtual uint32_t FrameSender() const { return 0; }
    // Whether a query has all its answers: `answered` holds the peers they came from (FrameSender), and
    // `answers` counts every one. Here one answer from each other machine, whoever sent it.
    virtual bool Answered(const std::set<uint32_t>& answered, int32_t answers) const;
    // Whether `answer`, from peer `from` (FrameSender), to this link's query of `message` with `payload` may
    // decide it; one that may not still counts as heard. Here every answer may. A plain check, asked while
    // the query's answers are taken: it opens no box nor anything else that runs a message loop.
    virtual bool Decides(uint32_t from, BusMessage message, const ContainerBase& payload,
                         const ContainerBase& answer);
    // A query's time ran out before it had all its answers: the peers that stayed silent are taken for
    // gone. Here, where the peers are not told apart, the link closes.
    virtual void DropSilentPeers(const std::set<uint32_t>& answered);
    bool Forwards(const MessageType& type) const { return forwardList.Contains(type); }
    // Delivers, in order, the frames kept while `deferring` was set, until it is set again (unless `now`).
    void DeliverDeferred(bool now = false);

    List<MessageType> acceptList;
    List<MessageType> forwardList;
    int16_t connected = 0;
    int16_t postReceivedText = 1;
    int16_t noEcho = 1;
    Mode mode;
    int16_t receiveGuard = 0;
    int16_t cancelled = 0;
    SuperString receiveBuffer{SuperString::kDefaultSizeLimit};
    std::string connectionName;
    uint32_t connectionValue;
    int16_t peerCount = 0;
    // While set, an admitted post is kept for DeliverDeferred, unless the application counts its message
    // independent of the game; an answer is taken at once, and so is a query, after the posts kept before
    // it.
    int16_t deferring = 0;

  private:
    // Pumps until `done` holds or `timeoutMs` passes; answers whether it held. Raises APPLICATION_HALT
    // (spelt `haltText`) when the application must close, and stops on the cancel flag.
    bool PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs, const char* haltText);
    // Removes the first n bytes of the receive buffer.
    void DropReceived(int32_t n);
    // Cuts the next frame off the receive buffer into `frame`: 1 when one was cut, 0 when the buffer holds
    // no whole frame yet (its bytes stay for the next arrival), -1 when the bytes at the 0xFF were refused.
    int32_t CutFrame(SuperString& frame);
    void HandleFrame(SuperString& frame);
    void Deliver(BusMessage message, uint32_t sequence, const ContainerBase& payload);
    void Refuse(const std::string& reason);
    void SubscribeForwarder(int32_t id);

    static ContainerBase* AgentHandler(void* object, int32_t id, const ContainerBase* data);

    int32_t refusedFrames = 0;
    int32_t busy = 0;
    std::deque<Agent*> urgentAgents;
    std::deque<Agent*> agents;
    bool agentsRunning = false;
    // The answers received for this link's queries that are still waiting, and what they wait for; an
    // answer nobody waits for is dropped on arrival.
    struct ReceivedAnswer {
        uint32_t from;
        MessageResponse response;
    };
    std::vector<ReceivedAnswer> responses;
    std::multiset<uint32_t> awaitedSequences;
    struct DeferredFrame {
        BusMessage message;
        uint32_t sequence;
        std::unique_ptr<ContainerBase> payload;
    };
    std::deque<DeferredFrame> deferred;
};
