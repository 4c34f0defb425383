// DirectPlayIO: the game's transport, a windowed link in frame mode whose bytes travel as guaranteed
// messages between the players of one session of the session service; its opening chooses a service and
// a session, and its saved record re-opens the session of a saved network game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/bus/SuperString.h"
#include "framework/net/EnumDialog.h"
#include "framework/net/WinSerialIO.h"
#include "platform/core/win32/dplay.h"

class ChatMsg;

class DirectPlayIO : public WinSerialIO {
  public:
    // The most bytes of the outgoing stream one session message carries.
    static constexpr uint16_t kPieceSize = 256;
    // The session record's size without the host's name: two identifiers, the host flag, the peer count.
    static constexpr int32_t kSavedRecordSize = 36;

    DirectPlayIO(const GUID& application, const std::string& playerName, int16_t mayHost);
    // Closes a connected link.
    ~DirectPlayIO() override;

    // Lets the player choose a service and a session (or create one), then creates the local player;
    // 1 when the session is open and the player exists, 0 after Cancel or a failure shown.
    int16_t Open() override;
    // Creates the local player and the receive thread; 1 or 0.
    virtual int16_t CreatePlayer();
    // Leaves the session, releases it and ends the receive thread. The connected flag stays, and nothing
    // is posted.
    void Close() override;
    // Drains the session's messages; 1.
    int16_t Read() override { return Receive(); }
    int16_t Receive();
    void SetProtocol(int16_t) override {}
    void BeginWait(int16_t) override {}
    void EndWait() override {}
    // Sends the bytes to every other player in pieces of at most kPieceSize; non-zero when the last piece
    // went. A host alone in its session sends nothing.
    int16_t Write(const char* bytes, uint16_t length, int16_t flag) override;
    // Sends the bytes to one player in pieces; non-zero when the last piece went. A failure is shown once
    // the pieces are sent.
    int16_t WriteTo(dp::PlayerId player, const char* bytes, uint16_t length);
    // Sends as every link does; then, once a query's answers are all taken, tells the host's player of a
    // refused answer among them.
    ContainerBase* SendToRemote(int32_t message, const ContainerBase* payload) override;
    // The receive thread's registered message runs Receive.
    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // What the host asks of every message a player sends, beyond the link's own checks: whether that player
    // may say it. A message it refuses is dropped and not passed on, and the host's player is told of the
    // first one.
    using PlayerCheck =
        std::function<bool(const std::string& player, BusMessage message, const ContainerBase& payload)>;
    void SetPlayerCheck(PlayerCheck check) { playerCheck = std::move(check); }
    // What the host asks of a player's answer to its query: whether that player may decide it with that
    // answer, one of the question's choices. An answer it refuses is heard but does not count, and is
    // refused as a message the player check refuses is.
    using AnswerCheck = std::function<bool(const std::string& player, BusMessage question,
                                           const ContainerBase& payload, const ContainerBase& answer)>;
    void SetAnswerCheck(AnswerCheck check) { answerCheck = std::move(check); }
    // The players' messages and answers the checks refused since the link was made.
    int32_t RefusedMessages() const { return refusedMessages; }

    // Set when the game starts: later joiners are refused, not counted, and what they send is dropped.
    void RefuseNewPlayers(int16_t flag) { refuseNewPlayers = flag; }
    // Writes the saved session record; 1.
    int16_t Save(SuperString& stream) const;
    // Reads the record and re-opens its session with the password derived from it; 1 when the session is
    // open and the player exists. A joiner over TCP/IP is asked for its host's address first, and again
    // after a try that found nothing and Try again (LocateHost). A damaged record opens nothing: 0.
    int16_t Load(SuperString& stream);
    // Asks the chosen service for sessions of the application; 1 when the enumeration ended normally.
    int16_t EnumSessions();

    bool IsHost() const { return host != 0; }
    const GUID& SessionInstance() const { return sessionInstance; }
    const std::string& SessionName() const { return sessionName; }
    const std::string& SessionPassword() const { return sessionPassword; }
    // The identifier as upper-case hexadecimal text: 8-4-4 digits, a dash, then the last eight bytes.
    static std::string GuidText(const GUID& guid);
    // The password of a session re-opened from a saved game: its instance and peer count as text.
    static std::string DerivePassword(const GUID& instance, int16_t peerCount);

    static BOOL EnumServiceProvidersCallback(const GUID* service, LPCSTR name, DWORD major, DWORD minor,
                                             void* link);
    static BOOL EnumSessionsCallback(const dp::SessionDesc* session, DWORD* timeoutMs, DWORD flags,
                                     void* link);

  protected:
    // Who may say what: a client takes only the host's frames (and answers to its own queries from
    // anybody); the host takes a client's "ConnectionEvent" only when it is that client's own lobby message
    // under its connection's name, a chat message only under that name, passed on to its recipients
    // alone, and any other message only when the player check lets that client say it; it sends on to the
    // other clients what it takes of any other message it forwards itself, so that the clients, deaf to each
    // other, hear each other through the host.
    bool Admits(BusMessage message, const ContainerBase& payload, const SuperString& frame) override;
    // A chat message goes only to the machines of its recipients: a client's to the host, the host's to
    // the recipients' players.
    int16_t WriteFrame(BusMessage message, const ContainerBase& payload, const std::string& frame) override;
    // A frame not yet whole waits for its sender's next bytes, which come by themselves: no wait here.
    int16_t WaitForLength(int16_t flag, int32_t length) override;
    uint32_t FrameSender() const override { return sender; }
    // Each player keeps its own place in the game: the host, which knows every player, waits for an answer
    // from each; a client, which knows only those who came after it, for answers from as many players as
    // the session has besides it.
    bool Answered(const std::set<uint32_t>& answered, int32_t answers) const override;
    // The host parts the players who did not answer from the session, as players who left, and the game
    // goes on with those who did; a client whose host did not answer leaves the session. A client does
    // nothing about another silent client: that is the host's to part.
    void DropSilentPeers(const std::set<uint32_t>& answered) override;
    // The host takes a player's answer as the answer check decides; the word about one it refuses waits
    // for the end of the query (SendToRemote).
    bool Decides(uint32_t from, BusMessage message, const ContainerBase& payload,
                 const ContainerBase& answer) override;

  private:
    // Appends a sender's bytes to what waits of its frames and cuts the frames of every sender with new
    // bytes, one sender at a time, so that pieces of frames from two players never mix. Called again from
    // a frame's delivery (a nested wait for answers), it cuts what came then and there.
    void TakeFrom(dp::PlayerId from, const char* bytes, int32_t n);
    bool IsHostPlayer(dp::PlayerId player) const;
    // Writes the frame to the players among the message's recipients but its sender (the player `from`,
    // this machine's own for its own message); 1 when all went.
    int16_t WriteToRecipients(const ChatMsg& chat, const std::string& frame, dp::PlayerId from);
    // Writes the frame to each of the chosen players still in the session and not refused; 1 when all went.
    // The players are chosen before any is written to, since a failure's box runs a message loop under
    // which players come and go.
    int16_t WriteToEach(const std::vector<dp::PlayerId>& chosen, const std::string& frame);
    // Shows the text of string `id` (formatted with the low 16 bits of `result` when it holds "%lu") in the
    // "Communications Error" box.
    void ShowError(uint32_t id, HRESULT result = 0) const;
    // Counts a player's message or answer that a check refused, telling the host's player of the first.
    void RefuseFrom(const std::string& player, const std::string& what);
    // Counts it as RefuseFrom does and answers the word to the host's player: empty but for the first.
    std::string CountRefusal(const std::string& player, const std::string& what);
    // Creates the session object of `service` and takes its second interface; false after showing 203.
    bool CreateSessionObject(const GUID& service);
    void ReleaseSessionObject();
    // Opens the described session; the Open result.
    HRESULT OpenSession(DWORD mode);
    void ShowOpenError(HRESULT result) const;
    // Tells a host whose session could not take the game's port that another program holds it; false,
    // with nothing shown, for any other failure.
    bool ShowPortInUse(HRESULT result) const;
    // Asks where the session to join is: a host's name or address, which the host's lobby shows, or the
    // broadcast address of the local network; the address typed last is proposed. False when the player
    // cancelled.
    bool AskHostAddress();
    // Asks for the host's address and looks for the session there, again and again while the player
    // answers a try that found nothing with Try again (or typed an address that names no machine); true
    // once a session was found, false when the player cancelled.
    bool LocateHost();
    // Forgets the choices of a chooser, with the identifiers they own.
    void ClearChoices(std::vector<enumeration>& choices);
    intptr_t AddChoice(std::vector<enumeration>& choices, const std::string& name, const GUID* guid);
    void ReceiveThread(HANDLE event);
    void StopReceiveThread();

    EnumDialog* chooser = nullptr;
    int16_t host = 0;
    int16_t mayHost;
    int16_t refuseNewPlayers = 0;
    IDirectPlay2A* session = nullptr;
    HANDLE receiveEvent = nullptr;
    GUID application;
    GUID service{};
    GUID sessionInstance{};
    std::string sessionName;
    std::string sessionPassword;
    int16_t usePassword = 0;
    // Of the last look for the session at a typed address: whether one was found, and whether the player
    // asked to try again after none was.
    int16_t sessionFound = 0;
    int16_t askAddressAgain = 0;
    std::vector<enumeration> providers;
    std::vector<enumeration> sessions;
    std::vector<std::unique_ptr<GUID>> ownedGuids;
    std::thread receiveThread;
    UINT receiveMessage;
    std::vector<char> receiveBuffer;
    // Players refused after the game started: what they send is dropped.
    std::set<dp::PlayerId> ignored;
    // The other players of the session by id, with their names (the host learns every one).
    std::map<dp::PlayerId, std::string> players;
    // What each sender has sent of frames not yet whole, and the senders with bytes not yet cut.
    std::map<dp::PlayerId, std::string> partial;
    std::set<dp::PlayerId> fresh;
    // How deep the cutting runs: above 1 when a delivered frame's handler received again.
    int32_t taking = 0;
    // The sender of the frame being cut and delivered; 0 outside.
    dp::PlayerId sender = 0;
    PlayerCheck playerCheck;
    AnswerCheck answerCheck;
    int32_t refusedMessages = 0;
    // The word about a refused answer, to be shown once the query is over.
    std::string pendingRefusal;
};
