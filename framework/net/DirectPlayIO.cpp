// The session link: choosing a service and a session, creating the player and its receive thread, the
// drain of received messages with the players who come and go, sending in pieces, and the saved record.
#include "framework/net/DirectPlayIO.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Application.h"
#include "framework/bus/Stream.h"
#include "framework/bus/Utils.h"
#include "framework/net/ChatMsg.h"
#include "framework/net/InformationDialogs.h"
#include "framework/net/NetText.h"
#include "platform/core/win32/sync.h"

namespace {

// Ids in the string table, which net::LoadText turns into the caption, the prompts and the list
// choices. The error texts of the session calls stand as bare ids in the TextOf tables further
// down.
constexpr uint32_t kCaption = 201;
constexpr uint32_t kChooseConnection = 202;
constexpr uint32_t kServiceUnavailable = 203;
constexpr uint32_t kCreateNewGame = 204;
constexpr uint32_t kLocateRemoteGame = 205;
constexpr uint32_t kDialUpRemoteGame = 206;
constexpr uint32_t kChooseGame = 207;
constexpr uint32_t kChooseSessionName = 208;
constexpr uint32_t kSessionNamePrompt = 209;
constexpr uint32_t kNoGameFound = 226;
constexpr uint32_t kGameInProgress = 232;
constexpr uint32_t kHostAddressPrompt = 300;
constexpr uint32_t kOtherSession = 244;
constexpr uint32_t kNotAnAddress = 245;

// The mark this machine keeps for a player refused after the game started, with its terminator.
constexpr char kIgnore[] = "IGNORE";
constexpr const char* kProviderSuffix = "For DirectPlay";
constexpr DWORD kRetryMs = 3000;
// The limit given to a created session and also the highest player count Load accepts from a saved
// record, so lowering it makes records of larger games unloadable.
constexpr int16_t kMaxPlayers = 15;

// The codes that send the player back to the service choice without a word.
bool QuietOpenFailure(HRESULT result) {
    // On these codes Open goes back to the service list and Load returns 0 without a message;
    // other failures are told to the player.
    return result == dp::kErrNoConnection || result == dp::kErrNoSessions ||
           result == static_cast<HRESULT>(0x88770118u);
}

// Whether `text` can name a machine: a dotted address of four numbers from 0 to 255, or a host name of
// letters, digits and hyphens in parts between dots. A text of digits and dots alone is meant as an
// address and must be one.
bool NamesAMachine(const std::string& text) {
    if (text.empty() || text.size() > 253) return false;
    // It starts with one empty part and a dot opens another, so a leading, trailing or doubled dot
    // leaves an empty part, which the check below refuses.
    std::vector<std::string> parts{""};
    bool digitsOnly = true;
    for (char c : text) {
        if (c == '.') {
            parts.emplace_back();
            continue;
        }
        // std::isalnum and std::isdigit need the value of an unsigned char; a negative char passed
        // straight in would be undefined behaviour.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-') return false;
        digitsOnly = digitsOnly && std::isdigit(u) != 0;
        parts.back() += c;
    }
    for (const std::string& part : parts)
        if (part.empty() || part.size() > 63 || part.front() == '-' || part.back() == '-') return false;
    if (!digitsOnly) return true;
    if (parts.size() != 4) return false;
    // Here the parts are non-empty and hold digits alone, and the length test comes before
    // std::stoi, so the conversion can neither fail nor overflow.
    for (const std::string& part : parts)
        if (part.size() > 3 || std::stoi(part) > 255) return false;
    return true;
}

struct Code {
    HRESULT result;
    uint32_t text;
};

// The text of `result` in `table`, or `other` (formatted with the code) when it is not there.
uint32_t TextOf(HRESULT result, std::initializer_list<Code> table, uint32_t other) {
    for (const Code& code : table)
        if (code.result == result) return code.text;
    return other;
}

// Part of the saved record's layout: three numbers, then the last eight bytes as they stand.
// ReadGuid takes them back in the same order, so the two must change together.
void WriteGuid(SuperString& stream, const GUID& guid) {
    WriteUnsignedInt(stream, guid.Data1);
    WriteUnsignedShort(stream, guid.Data2);
    WriteUnsignedShort(stream, guid.Data3);
    stream.Append(reinterpret_cast<const char*>(guid.Data4), 8);
}

void ReadGuid(SuperString& stream, GUID& guid) {
    ReadUnsignedInt(stream, guid.Data1);
    ReadUnsignedShort(stream, guid.Data2);
    ReadUnsignedShort(stream, guid.Data3);
    stream.Read(guid.Data4, 8);
}

}  // namespace

// The registered window message is what the receive thread posts to wake the GUI thread, and
// WindowProc compares against it. The receive buffer starts at one piece and grows in Receive when
// a message turns out larger.
DirectPlayIO::DirectPlayIO(const GUID& application, const std::string& playerName, int16_t mayHost)
    : WinSerialIO(FRAME_MODE, playerName),
      mayHost(mayHost),
      application(application),
      receiveMessage(RegisterWindowMessage("DPIO Merovin")),
      receiveBuffer(kPieceSize) {}

// Close comes first: it joins the receive thread, and destroying a std::thread that is still
// joinable would end the program.
DirectPlayIO::~DirectPlayIO() {
    Close();
    ClearChoices(providers);
    ClearChoices(sessions);
}

void DirectPlayIO::ShowError(uint32_t id, HRESULT result) const {
    // Only the low 16 bits of the code are put in place of "%lu": 0x8877005A, for instance, is
    // shown as 90. A text without the mark is shown unchanged.
    std::string text = net::LoadText(id);
    if (const std::size_t at = text.find("%lu"); at != std::string::npos)
        text.replace(at, 3, std::to_string(static_cast<uint32_t>(result) & 0xFFFF));
    AppMessageBox(net::LoadText(kCaption), text, MB_OK | MB_ICONINFORMATION);
}

// A choice carries its GUID as the address of a copy kept in ownedGuids, because the enumeration's
// own GUID need not outlive the callback. The copies are held by pointer, so the addresses stay
// good when the vector grows. Without a GUID the value is 0, which Open reads as creating a new
// game.
intptr_t DirectPlayIO::AddChoice(std::vector<enumeration>& choices, const std::string& name,
                                 const GUID* guid) {
    intptr_t value = 0;
    if (guid) {
        ownedGuids.push_back(std::make_unique<GUID>(*guid));
        value = reinterpret_cast<intptr_t>(ownedGuids.back().get());
    }
    choices.push_back({name, value});
    return value;
}

// Frees the GUID copies these choices point to and leaves those of the other list alone. Values
// taken from the choices dangle afterwards, so a caller copies the chosen GUID before it calls
// this.
void DirectPlayIO::ClearChoices(std::vector<enumeration>& choices) {
    for (const enumeration& choice : choices)
        std::erase_if(ownedGuids, [&](const std::unique_ptr<GUID>& guid) {
            return reinterpret_cast<intptr_t>(guid.get()) == choice.value;
        });
    choices.clear();
}

BOOL DirectPlayIO::EnumServiceProvidersCallback(const GUID* service, LPCSTR name, DWORD, DWORD,
                                                void* context) {
    auto* link = static_cast<DirectPlayIO*>(context);
    if (!service || !name) return TRUE;
    // Services other than these three are left out of the list; returning TRUE goes on with the
    // enumeration.
    if (!dp::SameGuid(*service, dp::kServiceIpx) && !dp::SameGuid(*service, dp::kServiceTcpIp) &&
        !dp::SameGuid(*service, dp::kServiceModem))
        return TRUE;
    std::string shown = name;
    // Everything from the suffix to the end is cut, and a blank before it stays in the shown name.
    if (const std::size_t at = shown.find(kProviderSuffix); at != std::string::npos) shown.erase(at);
    link->AddChoice(link->providers, shown, service);
    return TRUE;
}

// Asks the created object for the interface the link works with. On failure the player is told and
// `session` is left as it was, so callers release the old session object beforehand.
bool DirectPlayIO::CreateSessionObject(const GUID& chosen) {
    IDirectPlay* first = nullptr;
    void* second = nullptr;
    if (DirectPlayCreate(&chosen, &first, nullptr) != S_OK ||
        first->QueryInterface(dp::kInterface2A, &second) != S_OK) {
        if (first) first->Release();
        ShowError(kServiceUnavailable);
        return false;
    }
    // The queried interface holds a reference of its own, so the first one is no longer needed.
    first->Release();
    session = static_cast<IDirectPlay2A*>(second);
    return true;
}

// Also the signal for code further up the stack to stop: the loops of Receive, TakeFrom and
// WriteTo test `session` on each turn, so it must become null here. A second call does nothing.
void DirectPlayIO::ReleaseSessionObject() {
    if (!session) return;
    session->Close();
    session->Release();
    session = nullptr;
}

// Fills the description from the members, so sessionInstance, sessionName and the password must be
// set before. The name and the player limit are given when creating; a joiner finds its session by
// the instance.
HRESULT DirectPlayIO::OpenSession(DWORD mode) {
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.application = application;
    desc.instance = sessionInstance;
    if (usePassword) desc.password = sessionPassword.data();
    if (mode == dp::kOpenCreate) {
        desc.sessionName = sessionName.data();
        desc.maxPlayers = kMaxPlayers;
    }
    return session->Open(&desc, mode);
}

// Returns true when it has told the player, so that a caller adds no second message.
bool DirectPlayIO::ShowPortInUse(HRESULT result) const {
    // The service can only be unavailable to a host that cannot take the game's port.
    if (!host || result != dp::kErrUnavailable) return false;
    AppMessageBox(net::LoadText(kCaption),
                  "This machine cannot host the game: its port " +
                      std::to_string(platform::GetSessionSettings().port) +
                      " is in use by another program. Close that program, or the other copy of the game, "
                      "and try again.",
                  MB_OK | MB_ICONINFORMATION);
    return true;
}

void DirectPlayIO::ShowOpenError(HRESULT result) const {
    // Asked first because kErrUnavailable is in the table below too, with text 203, which is left
    // for a joiner.
    if (ShowPortInUse(result)) return;
    ShowError(TextOf(result,
                     {{dp::kErrUnsupported, 212},
                      {dp::kErrGeneric, 216},
                      {dp::kErrInvalidParams, 213},
                      {dp::kErrAlreadyInitialized, 211},
                      {static_cast<HRESULT>(0x88770014u), 210},
                      {dp::kErrInvalidFlags, 215},
                      {dp::kErrInvalidObject, 214},
                      {dp::kErrUnavailable, 203}},
                     217),
              result);
}

// The outer loop chooses a service, the inner one a session on it. In the inner loop `continue`
// shows the session list again and `break` goes back to the services; a return of 0 gives up, and
// 1 means that the player exists and the receive thread runs. A game opened here has no password;
// Load sets one.
int16_t DirectPlayIO::Open() {
    usePassword = 0;
    for (;;) {
        ReleaseSessionObject();
        DirectPlayEnumerateA(&DirectPlayIO::EnumServiceProvidersCallback, this);
        intptr_t chosenService = EnumDialog::kNothingChosen;
        {
            EnumDialog dialog(providers, net::LoadText(kChooseConnection), 1);
            dialog.Run("EnumDialog", TemplateDialog::MODAL);
            chosenService = dialog.ChosenValue();
        }
        // Besides a cancelled dialog this stops a value of 0, which would be dereferenced as a
        // GUID just below.
        if (chosenService == EnumDialog::kNothingChosen || chosenService == 0) {
            ClearChoices(providers);
            return 0;
        }
        // Copied before ClearChoices frees the GUID that the chosen value points to.
        service = *reinterpret_cast<const GUID*>(chosenService);
        ClearChoices(providers);
        if (!CreateSessionObject(service)) continue;
        for (;;) {
            // The entries for a remote game need some GUID so that their value is an address and
            // not 0, which stands for creating a game. The instance itself is filled in later by
            // EnumSessionsCallback.
            static const GUID kNoSession{};
            if (mayHost) AddChoice(sessions, net::LoadText(kCreateNewGame), nullptr);
            if (dp::SameGuid(service, dp::kServiceTcpIp))
                AddChoice(sessions, net::LoadText(kLocateRemoteGame), &kNoSession);
            if (dp::SameGuid(service, dp::kServiceModem))
                AddChoice(sessions, net::LoadText(kDialUpRemoteGame), &kNoSession);
            intptr_t chosenSession = EnumDialog::kNothingChosen;
            {
                EnumDialog dialog(sessions, net::LoadText(kChooseGame), 1);
                // While this is set, EnumSessionsCallback adds what it finds to the open list;
                // once it is null again, the callback takes the first session found. It points to
                // a local dialog and must be cleared before that goes.
                chooser = &dialog;
                dialog.Run("EnumDialog", TemplateDialog::MODAL_WITH_BUS);
                chooser = nullptr;
                chosenSession = dialog.ChosenValue();
            }
            if (chosenSession == EnumDialog::kNothingChosen) {
                ClearChoices(sessions);
                break;
            }
            host = chosenSession == 0 ? 1 : 0;
            if (!host) sessionInstance = *reinterpret_cast<const GUID*>(chosenSession);
            ClearChoices(sessions);
            if (host) {
                GetStringDialog name(net::LoadText(kChooseSessionName), net::LoadText(kSessionNamePrompt),
                                     connectionName + "'s Game");
                if (name.Run("GetString", TemplateDialog::MODAL) != 1) continue;
                // Kept to 255 characters, the longest name Load accepts back from a saved record.
                sessionName = name.Result().substr(0, 255);
            } else if (dp::SameGuid(service, dp::kServiceTcpIp)) {
                // A cancelled address returns to the session list, whereas a failed enumeration
                // over another service returns to the choice of service.
                if (!LocateHost()) continue;
            } else if (!EnumSessions()) {
                break;
            }
            const HRESULT result = OpenSession(host ? dp::kOpenCreate : dp::kOpenJoin);
            if (result == S_OK) return CreatePlayer();
            if (QuietOpenFailure(result)) break;
            ShowOpenError(result);
            return 0;
        }
    }
}

bool DirectPlayIO::AskHostAddress() {
    platform::SessionSettings settings = platform::GetSessionSettings();
    for (;;) {
        // The player types the address the host's lobby shows; the one typed last is offered again.
        GetStringDialog address(net::LoadText(kLocateRemoteGame), net::LoadText(kHostAddressPrompt),
                                settings.address);
        if (address.Run("GetString", TemplateDialog::MODAL) != 1) return false;
        // Blanks around it, as a pasted address brings, are not part of it.
        std::string typed = address.Result();
        // For a text of blanks alone the first erase empties it; the second search then finds
        // nothing, npos + 1 wraps to 0, and erasing from 0 leaves it empty.
        typed.erase(0, typed.find_first_not_of(' '));
        typed.erase(typed.find_last_not_of(' ') + 1);
        // Stored before it is checked, so a mistyped address too is offered again for mending, and
        // the search that follows finds the address in the session settings.
        settings.address = typed;
        platform::SetSessionSettings(settings);
        if (NamesAMachine(typed)) return true;
        // Told as what it is, and asked for again with the text proposed for mending.
        std::string text = net::LoadText(kNotAnAddress);
        if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, typed);
        AppMessageBox(net::LoadText(kCaption), text, MB_OK | MB_ICONINFORMATION);
    }
}

// Repeats question and search until a session is found or the player gives up. A search that ran
// through with sessionFound set returns true; one that ran through with neither flag set was given
// up and returns false; a failed search, or one ended by Try again, asks for the address once
// more.
bool DirectPlayIO::LocateHost() {
    for (;;) {
        if (!AskHostAddress()) return false;
        sessionFound = 0;
        askAddressAgain = 0;
        // An address that names no machine has been reported; it is asked for again as one where nothing
        // answered is after Try again.
        const int16_t ended = EnumSessions();
        if (ended && sessionFound) return true;
        if (ended && !askAddressAgain) return false;
    }
}

// Returns 1 when the enumeration ran to its end, even if it found nothing: whether a session
// turned up is told by sessionFound, which the callback sets. A missing connection gives 0 without
// a message, other failures give 0 after one.
int16_t DirectPlayIO::EnumSessions() {
    if (!session) return 0;
    dp::SessionDesc desc{};
    desc.size = sizeof desc;
    desc.application = application;
    if (usePassword) desc.password = sessionPassword.data();
    const HRESULT result =
        session->EnumSessions(&desc, 0, &DirectPlayIO::EnumSessionsCallback, this, dp::kEnumAvailable);
    if (result == S_OK) return 1;
    if (result == dp::kErrNoConnection) return 0;
    ShowError(TextOf(result,
                     {{dp::kErrInvalidParams, 222},
                      {static_cast<HRESULT>(0x8877005Au), 225},
                      {dp::kErrInvalidObject, 223}},
                     224),
              result);
    return 0;
}

// Returning FALSE ends the enumeration and TRUE goes on. With a chooser open the search continues
// for as long as that dialog is active; without one the first session ends it, or the player's
// answer when the time runs out.
BOOL DirectPlayIO::EnumSessionsCallback(const dp::SessionDesc* found, DWORD* timeoutMs, DWORD flags,
                                        void* context) {
    auto* link = static_cast<DirectPlayIO*>(context);
    // Looked at before `found`, since a timeout brings no session description. To go on searching,
    // the callback must set a new time, here 3000 ms, and return TRUE.
    if (flags & dp::kEnumTimedOut) {
        if (link->chooser) {
            if (!link->chooser->IsActive()) return FALSE;
        } else {
            InformationDlg question(net::LoadText(kCaption), net::LoadText(kNoGameFound), 1);
            if (question.Run("MessageBox", TemplateDialog::MODAL) != 1) return FALSE;
            // Over TCP/IP the address may be what is wrong: Try again asks for it again.
            if (dp::SameGuid(link->service, dp::kServiceTcpIp)) {
                link->askAddressAgain = 1;
                return FALSE;
            }
        }
        *timeoutMs = kRetryMs;
        return TRUE;
    }
    if (!found) return TRUE;
    if (!link->chooser) {
        // Copied out at once, because the description belongs to the enumeration and OpenSession
        // needs the instance later.
        link->sessionInstance = found->instance;
        link->sessionFound = 1;
        return FALSE;
    }
    const std::string name = found->sessionName ? found->sessionName : "";
    // Sessions are reported again on later rounds; one whose name is already listed adds no second
    // row.
    for (const enumeration& choice : link->sessions)
        if (choice.name == name) return TRUE;
    link->chooser->AddItem(name, link->AddChoice(link->sessions, name, &found->instance));
    return TRUE;
}

// Shared last step of Open and Load, run once the session is open. It reads the session's
// description, creates the local player with the event that signals its messages, and starts the
// receive thread. On failure it tells the player and returns 0, with neither event nor thread left
// behind.
int16_t DirectPlayIO::CreatePlayer() {
    DWORD size = 0;
    // The first call passes no buffer and learns the size, so kErrBufferTooSmall is its expected
    // answer; the second call fills the buffer.
    HRESULT result = session->GetSessionDesc(nullptr, &size);
    std::vector<char> buffer(size > 0 ? size : 1);
    if (result == dp::kErrBufferTooSmall) result = session->GetSessionDesc(buffer.data(), &size);
    if (result != S_OK) {
        ShowError(
            TextOf(result,
                   {{dp::kErrInvalidObject, 220}, {dp::kErrNoConnection, 219}, {dp::kErrConnectionLost, 219}},
                   221),
            result);
        return 0;
    }
    dp::SessionDesc desc;
    std::memcpy(&desc, buffer.data(), sizeof desc);
    // A host learns here which instance its new session was given; Save writes it, and joiners of
    // the saved game look for it.
    if (host) sessionInstance = desc.instance;
    // The description was read before this machine's player exists, hence the 1 added for it:
    // joining a session that holds 2 players gives 3. Receive keeps the count up to date from then
    // on.
    peerCount = static_cast<int16_t>(desc.currentPlayers + 1);
    // An automatic-reset event that starts unsignalled: one signal lets one wait through, however
    // many messages have come, which is why Receive drains the queue each time it is woken.
    receiveEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::string name = connectionName;
    dp::Name playerName{name.data(), name.data()};
    dp::PlayerId player = 0;
    result = session->CreatePlayer(&player, &playerName, receiveEvent, nullptr, 0, 0);
    if (result != S_OK) {
        CloseHandle(receiveEvent);
        receiveEvent = nullptr;
        ShowError(TextOf(result,
                         {{dp::kErrGeneric, 216},
                          {dp::kErrInvalidParams, 213},
                          {static_cast<HRESULT>(0x88770028u), 218},
                          {dp::kErrCannotCreatePlayer, 218},
                          {dp::kErrInvalidObject, 214},
                          {dp::kErrNoConnection, 219}},
                         217),
                  result);
        return 0;
    }
    // Set before anything can be sent, as WriteTo names this id as the sender.
    connectionValue = player;
    receiveThread = std::thread(&DirectPlayIO::ReceiveThread, this, receiveEvent);
    PostConnectionOpened();
    return 1;
}

void DirectPlayIO::ReceiveThread(HANDLE event) {
    // Only waits and wakes the GUI thread: everything received is handled there. The event is the
    // thread's own copy, since the GUI thread forgets it when it closes it.
    for (;;) {
        const DWORD waited = WaitForSingleObject(event, 1000);
        if (waited == WAIT_ABANDONED) return;
        if (waited == WAIT_OBJECT_0) PostMessage(linkWindow, receiveMessage, 0, 0);
    }
}

// Can be called again without harm: the handle is forgotten once closed, and a joined thread is no
// longer joinable.
void DirectPlayIO::StopReceiveThread() {
    if (receiveEvent) CloseHandle(receiveEvent);
    receiveEvent = nullptr;
    if (receiveThread.joinable()) receiveThread.join();
}

// Order matters: the farewell needs the open session, and the session object goes before the
// thread is stopped. It may be called repeatedly, as the destructor does after an explicit close;
// the second time there is no session to speak through and nothing left to clear.
void DirectPlayIO::Close() {
    // A host that closes its game tells its players so, before its connections end: they are not lost.
    if (host && session && connectionValue != 0 && !players.empty()) {
        const Container<ConnectionEvent> closing(
            ConnectionEvent(ConnectionEvent::CANCELLED, connectionName, 0));
        // Sent as a post, which waits for no reply; the returned container is the caller's to
        // free.
        delete SendToRemote(WithKind(RegisterMessageName("ConnectionEvent"), POST_KIND), &closing);
    }
    ReleaseSessionObject();
    StopReceiveThread();
    ignored.clear();
    players.clear();
    partial.clear();
    fresh.clear();
}

// The receive thread's wake-up arrives here, which keeps the handling of messages, the player
// tables and the bus on the GUI thread.
LRESULT DirectPlayIO::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == receiveMessage) Receive();
    return DefWindowProc(window, message, wParam, lParam);
}

// Drains the session's queue: players' data goes to TakeFrom, while the session's own messages
// keep peerCount, players and ignored in step and become CONNECTION_OPENED and CONNECTION_CLOSED.
// The loop tests `session` anew each time because a handler may have closed the link.
int16_t DirectPlayIO::Receive() {
    // A message delivered here may close the game and with it this link, which stays until this returns.
    const BusyScope inUse(*this);
    while (session) {
        dp::PlayerId from = 0;
        dp::PlayerId to = 0;
        auto size = static_cast<DWORD>(receiveBuffer.size());
        HRESULT result = session->Receive(&from, &to, dp::kReceiveAll, receiveBuffer.data(), &size);
        // The message stays in the queue and `size` now holds what it needs, so the buffer is
        // enlarged and the same message is read again.
        if (result == dp::kErrBufferTooSmall) {
            receiveBuffer.assign(size, 0);
            continue;
        }
        if (result == dp::kErrNoMessages) break;
        if (result != S_OK) {
            ShowError(TextOf(result,
                             {{dp::kErrGeneric, 230},
                              {dp::kErrInvalidParams, 228},
                              {dp::kErrInvalidObject, 229},
                              {dp::kErrInvalidPlayer, 227}},
                             231),
                      result);
            break;
        }
        if (size < 4) continue;
        DWORD type = 0;
        // Copied rather than read through a cast pointer, since the buffer of bytes promises no
        // alignment; the message structures below are copied for the same reason.
        std::memcpy(&type, receiveBuffer.data(), 4);
        // Only the session itself speaks of players coming and going: a player's message is the link's
        // data behind a zero word, or nothing, whatever its first word says.
        // A player refused after the game started takes no part in it.
        if (from != dp::kSystem) {
            if (type == 0 && ignored.count(from) == 0)
                TakeFrom(from, receiveBuffer.data() + 4, static_cast<int32_t>(size - 4));
        } else if (type == dp::kSysCreatePlayer && size >= sizeof(dp::MsgCreatePlayer)) {
            dp::MsgCreatePlayer created;
            std::memcpy(&created, receiveBuffer.data(), sizeof created);
            // The newcomer is not counted in peerCount. The local mark set on it comes back in its
            // destroy message, so that its departure is not counted either.
            if (refuseNewPlayers) {
                session->SetPlayerData(created.player, kIgnore, sizeof kIgnore, dp::kSetLocal);
                ignored.insert(created.player);
                if (host && GetBus())
                    PostNamed("ConnectionEvent",
                              Container<ConnectionEvent>(ConnectionEvent(
                                  ConnectionEvent::REFUSED, net::LoadText(kGameInProgress), created.player)));
            } else {
                ++peerCount;
                // The name is taken as a string before Post, since the pointer leads to the
                // received message and the buffer is reused by the next read.
                const std::string name = created.name.shortName ? created.name.shortName : "";
                players[created.player] = name;
                if (GetBus())
                    Post(CONNECTION_OPENED, Container<ConnectionInfo>(ConnectionInfo(name, created.player)));
            }
        } else if (type == dp::kSysDestroyPlayer && size >= sizeof(dp::MsgDestroyPlayer)) {
            dp::MsgDestroyPlayer destroyed;
            std::memcpy(&destroyed, receiveBuffer.data(), sizeof destroyed);
            const bool refused = destroyed.localData && destroyed.localDataSize == sizeof kIgnore &&
                                 std::memcmp(destroyed.localData, kIgnore, sizeof kIgnore) == 0;
            // Whatever was kept for the player goes before anyone hears of the departure, so a
            // half-received frame is dropped and handlers find the player absent from the tables.
            ignored.erase(destroyed.player);
            players.erase(destroyed.player);
            partial.erase(destroyed.player);
            fresh.erase(destroyed.player);
            // Mirrors the arrival: a refused player was never added to peerCount and never
            // announced. The closing notice carries an empty name, so listeners must go by the id.
            if (!refused) {
                --peerCount;
                if (GetBus())
                    Post(CONNECTION_CLOSED, Container<ConnectionInfo>(ConnectionInfo("", destroyed.player)));
            }
        } else if (type == dp::kSysSessionLost) {
            break;
        }
    }
    return 1;
}

// Keeps one unfinished run of bytes per sender, so that pieces from different players never mix in
// the shared receive buffer. If a frame of 100 bytes comes as 60 and 40, the first call finds no
// whole frame and puts the 60 back into `partial`; the second joins the 40 to them and the frame
// is delivered.
void DirectPlayIO::TakeFrom(dp::PlayerId from, const char* bytes, int32_t n) {
    // The bytes are copied before anything is delivered, because a nested Receive may overwrite or
    // reallocate the buffer that `bytes` points into.
    partial[from].append(bytes, static_cast<std::size_t>(n));
    fresh.insert(from);
    SuperString& buffer = ReceiveBuffer();
    // Called again while a frame is delivered, whose handler may wait for answers among these bytes: the
    // unfinished bytes of the sender being cut go back in front of its own and everything is cut now; the
    // answers, the queries (after the posts before them) and the session's own chat and connection events
    // are taken at once, the other posts once the delivery under way has ended, so that the game does not
    // run on inside it.
    const dp::PlayerId outer = sender;
    const bool nested = taking > 0;
    ++taking;
    if (nested) ++deferring;
    if (outer != 0 && buffer.GetLength() > 0) {
        partial[outer].insert(0, buffer.Bytes());
        fresh.insert(outer);
    }
    buffer.Clear();
    while (!fresh.empty() && session) {
        const dp::PlayerId id = *fresh.begin();
        // Taken out before the delivery, so that bytes of the same sender arriving meanwhile mark
        // it again and get a turn of their own.
        fresh.erase(fresh.begin());
        std::string waiting;
        waiting.swap(partial[id]);
        buffer.Clear();
        sender = id;
        TakeReceived(waiting.data(), static_cast<int32_t>(waiting.size()));
        // What stays is the start of the sender's next frame, before anything that came meanwhile.
        auto kept = partial.find(id);
        // Looked up again because the delivery may have removed the player; its leftover bytes are
        // then dropped instead of reviving the entry.
        if (kept != partial.end()) kept->second.insert(0, buffer.Bytes());
        buffer.Clear();
    }
    // The delivery below goes on cutting what is left of its sender's bytes.
    sender = outer;
    auto kept = partial.find(outer);
    if (outer != 0 && kept != partial.end()) {
        buffer.Append(kept->second.data(), static_cast<int32_t>(kept->second.size()));
        kept->second.clear();
    }
    if (nested) --deferring;
    // Only the outermost call hands out the deferred posts, and `taking` falls after that, so
    // bytes arriving while they are handled still count as nested.
    if (!nested) DeliverDeferred();
    --taking;
}

// Never waits: it reports whether the bytes are already there. An incomplete frame thus stays in
// the buffer until TakeFrom is called with more.
int16_t DirectPlayIO::WaitForLength(int16_t, int32_t length) {
    return ReceiveBuffer().GetLength() >= length ? 1 : 0;
}

bool DirectPlayIO::IsHostPlayer(dp::PlayerId player) const {
    if (!session) return false;
    dp::Caps caps{sizeof(dp::Caps), 0};
    return session->GetPlayerCaps(player, &caps, 0) == S_OK && (caps.flags & dp::kCapsIsHost) != 0;
}

// Whether enough answers to a query have come. A host knows its players by id and wants one from
// each of them.
bool DirectPlayIO::Answered(const std::set<uint32_t>& answered, int32_t) const {
    if (host) {
        for (const auto& [player, name] : players)
            if (answered.count(player) == 0) return false;
        return true;
    }
    // A client goes by number, leaving out refused players and itself: with a peerCount of 4 it
    // needs three answers.
    int32_t heard = 0;
    for (uint32_t player : answered)
        if (ignored.count(player) == 0) ++heard;
    return heard >= peerCount - 1;
}

// Called with those who did answer. A host removes each silent player from the session; their
// entries in `players` go when the destroy messages reach Receive. A client does nothing if the
// host is among those heard, and otherwise destroys the server player; silent fellow clients are
// left alone.
void DirectPlayIO::DropSilentPeers(const std::set<uint32_t>& answered) {
    if (!session) return;
    if (host) {
        // The ids are gathered first, so that the walk over `players` is finished before the
        // session is told to change.
        std::vector<dp::PlayerId> silent;
        for (const auto& [player, name] : players)
            if (answered.count(player) == 0) silent.push_back(player);
        for (dp::PlayerId player : silent) session->DestroyPlayer(player);
        return;
    }
    for (uint32_t player : answered)
        if (IsHostPlayer(player)) return;
    session->DestroyPlayer(dp::kServerPlayer);
}

// Whether a player's answer may count for a query. A client, or a host without a check installed,
// accepts it; with a check, an answer from an id not in `players` is turned down.
bool DirectPlayIO::Decides(uint32_t from, BusMessage message, const ContainerBase& payload,
                           const ContainerBase& answer) {
    if (!host || !answerCheck) return true;
    const auto name = players.find(from);
    if (name == players.end()) return false;
    if (answerCheck(name->second, message, payload, answer)) return true;
    const std::string word =
        CountRefusal(name->second, "an answer to \"" + MessageNameOf(message.Id()) + "\"");
    // Kept for SendToRemote to show once the query is over: a message box here would run its
    // message loop in the middle of the wait for answers.
    if (!word.empty()) pendingRefusal = word;
    return false;
}

ContainerBase* DirectPlayIO::SendToRemote(int32_t message, const ContainerBase* payload) {
    std::unique_ptr<ContainerBase> answer(WinSerialIO::SendToRemote(message, payload));
    if (!pendingRefusal.empty()) {
        // Emptied before the box opens, so that another send made under the box's message loop
        // does not show the same word again.
        const std::string word = std::exchange(pendingRefusal, std::string());
        AppMessageBox(net::LoadText(kCaption), word, MB_OK | MB_ICONINFORMATION);
    }
    return answer.release();
}

// Counts every refusal but returns a text for the first one alone; afterwards it is empty and
// callers stay silent, so a stream of refused messages cannot bury the player in boxes.
std::string DirectPlayIO::CountRefusal(const std::string& player, const std::string& what) {
    if (refusedMessages++ != 0) return {};
    return player + " sent " + what +
           ", which was not theirs to send: it was refused, as anything else of the kind will be, and the "
           "game "
           "goes on.";
}

void DirectPlayIO::RefuseFrom(const std::string& player, const std::string& what) {
    const std::string word = CountRefusal(player, what);
    if (!word.empty()) AppMessageBox(net::LoadText(kCaption), word, MB_OK | MB_ICONINFORMATION);
}

// Decides whether a received frame is delivered on this machine and, on the host, passes it on to
// the others. Refused chat and connection events are dropped without a word, while one refused by
// playerCheck goes through RefuseFrom.
bool DirectPlayIO::Admits(BusMessage message, const ContainerBase& payload, const SuperString& frame) {
    // Zero means that no peer's frame is being cut at the moment.
    if (sender == 0) return true;
    // Clients listen to the host alone; what another client says reaches them because the host
    // forwards it.
    if (!host) return IsHostPlayer(sender);
    static const int32_t connectionEvent = RegisterMessageName("ConnectionEvent");
    static const int32_t chatMessage = RegisterMessageName("ChatMessage");
    const auto name = players.find(sender);
    if (message.Id() == chatMessage) {
        // A chat message is its sender's own and goes on to its recipients alone.
        ChatMsg chat;
        if (!ExtractPayload(&payload, chat) || name == players.end() || chat.sender != name->second)
            return false;
        WriteToRecipients(chat, frame.Bytes(), sender);
        return true;
    }
    if (message.Id() == connectionEvent) {
        ConnectionEvent event;
        // A client may send lobby messages and no other kind, so it cannot announce a cancel or a
        // start. The text must begin with its own name: from the player Blue, "Blue: hello" passes
        // and "Red: hello" does not.
        if (!ExtractPayload(&payload, event) || event.kind != ConnectionEvent::LOBBY_MESSAGE ||
            name == players.end() || !event.name.starts_with(name->second + ": "))
            return false;
    } else if (playerCheck) {
        const std::string player = name == players.end() ? std::string() : name->second;
        if (!playerCheck(player, message, payload)) {
            RefuseFrom(player, "\"" + MessageNameOf(message.Id()) + "\"");
            return false;
        }
    }
    // Reached by accepted messages other than chat, which has already gone to its recipients. The
    // sender is left out, as it has the message already.
    if (Forwards(MessageType(message, static_cast<int16_t>(payload.TypeId())))) {
        std::vector<dp::PlayerId> others;
        for (const auto& [other, otherName] : players)
            if (other != sender) others.push_back(other);
        WriteToEach(others, frame.Bytes());
    }
    return true;
}

// Goes on after a failed send and returns 0 if any failed; an empty list gives 1. Players are
// checked at their turn because a failed send shows a box, under whose message loop someone may
// leave; those gone or refused are skipped and do not count as failures.
int16_t DirectPlayIO::WriteToEach(const std::vector<dp::PlayerId>& chosen, const std::string& frame) {
    int16_t sent = 1;
    for (const dp::PlayerId player : chosen)
        if (players.count(player) != 0 && ignored.count(player) == 0 &&
            !WriteTo(player, frame.data(), static_cast<uint16_t>(frame.size())))
            sent = 0;
    return sent;
}

// Takes chat messages out of the usual broadcast and leaves other frames to SerialIO. A client's
// chat is checked against its sender's name in Admits on the host, and then takes the same
// WriteToRecipients as the host's own.
int16_t DirectPlayIO::WriteFrame(BusMessage message, const ContainerBase& payload, const std::string& frame) {
    static const int32_t chatMessage = RegisterMessageName("ChatMessage");
    ChatMsg chat;
    if (message.Id() != chatMessage || !ExtractPayload(&payload, chat))
        return SerialIO::WriteFrame(message, payload, frame);
    // A client's chat message goes to the host alone, which passes it on to the recipients.
    if (!host) return WriteTo(dp::kServerPlayer, frame.data(), static_cast<uint16_t>(frame.size()));
    // Written while a peer's frame is delivered, it is still this machine's own message.
    return WriteToRecipients(chat, frame, static_cast<dp::PlayerId>(connectionValue));
}

// Recipients are matched by player name, and `from` is left out even if the chat lists it.
int16_t DirectPlayIO::WriteToRecipients(const ChatMsg& chat, const std::string& frame, dp::PlayerId from) {
    std::vector<dp::PlayerId> recipients;
    for (const auto& [player, name] : players)
        if (player != from && chat.recipients.Contains(name)) recipients.push_back(player);
    return WriteToEach(recipients, frame);
}

// Sends to all players at once. A host alone in its session, with a peerCount of 1, has nobody to
// send to and gets 0.
int16_t DirectPlayIO::Write(const char* bytes, uint16_t length, int16_t) {
    if ((host && peerCount <= 1) || !session) return 0;
    return WriteTo(dp::kAllPlayers, bytes, length);
}

// Cuts the bytes into pieces of at most kPieceSize and sends them in order as guaranteed messages;
// the receiver joins them again in TakeFrom. Without a session, or with a length of 0, nothing is
// sent and the result is 0.
int16_t DirectPlayIO::WriteTo(dp::PlayerId player, const char* bytes, uint16_t length) {
    if (!session) return 0;
    bool sent = false;
    uint32_t shown = 0;
    HRESULT shownResult = S_OK;
    // The first four bytes stay zero in each piece: they are the zero word by which Receive knows
    // a player's data, and it strips them.
    std::vector<char> message(4 + kPieceSize, 0);
    for (uint16_t at = 0; at < length && session;) {
        const uint16_t piece = std::min<uint16_t>(kPieceSize, static_cast<uint16_t>(length - at));
        std::memcpy(message.data() + 4, bytes + at, piece);
        const HRESULT result = session->Send(static_cast<dp::PlayerId>(connectionValue), player,
                                             dp::kSendGuaranteed, message.data(), 4u + piece);
        // On this code `at` has not moved, so the same piece is tried again at once, for as long
        // as the code comes back.
        if (result == static_cast<HRESULT>(0x8877010Eu)) continue;
        const uint32_t failure = TextOf(result,
                                        {{dp::kErrGeneric, 237},
                                         {dp::kErrInvalidParams, 234},
                                         {dp::kErrInvalidObject, 235},
                                         {dp::kErrInvalidPlayer, 233},
                                         {dp::kErrSendTooBig, 236}},
                                        0);
        // Only the failures named above lose the piece; any other answer counts as sent.
        sent = failure == 0;
        // The first failure is the one remembered, so a frame of many pieces brings up one box at
        // most.
        if (!sent && shown == 0) {
            shown = failure;
            shownResult = result;
        }
        at = static_cast<uint16_t>(at + piece);
    }
    // Shown once the pieces are sent: the box's message loop runs whatever comes meanwhile.
    if (shown != 0) ShowError(shown, shownResult);
    return sent ? 1 : 0;
}

// The text takes 8 + 4 + 4 + 16 digits and 3 hyphens, 35 characters, which fit the 40 with the
// terminator.
std::string DirectPlayIO::GuidText(const GUID& guid) {
    char text[40];
    std::snprintf(text, sizeof text, "%08lX-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    return text;
}

// The host and the joiners of a saved game each build this from their own record, so no password
// has to be exchanged, but instance and player count must agree. The count is part of the text: a
// game of 3 ends in " 3".
std::string DirectPlayIO::DerivePassword(const GUID& instance, int16_t peers) {
    return GuidText(instance) + " " + std::to_string(peers);
}

// The order here is the format Load reads: service, instance, host flag, player count and, for a
// host alone, the length and characters of the session name, without a terminator.
int16_t DirectPlayIO::Save(SuperString& stream) const {
    WriteGuid(stream, service);
    WriteGuid(stream, sessionInstance);
    WriteShort(stream, host);
    WriteShort(stream, peerCount);
    if (host) {
        WriteUnsignedShort(stream, static_cast<uint16_t>(sessionName.size()));
        stream.Append(sessionName.data(), static_cast<int32_t>(sessionName.size()));
    }
    return 1;
}

// Reopens a saved game: the host creates its session again under the saved instance and name, a
// joiner searches for it, and both use the derived password. The record is read into locals first,
// so a bad one returns 0 with the current session and members untouched.
int16_t DirectPlayIO::Load(SuperString& stream) {
    GUID savedService{};
    GUID savedInstance{};
    int16_t savedHost = 0;
    int16_t savedPeers = 0;
    ReadGuid(stream, savedService);
    ReadGuid(stream, savedInstance);
    ReadShort(ReadShort(stream, savedHost), savedPeers);
    std::string savedName;
    if (savedHost) {
        uint16_t n = 0;
        ReadUnsignedShort(stream, n);
        // Checked before the string is sized from it; Open never makes a longer name.
        if (n > 255) return 0;
        savedName.resize(n);
        if (n > 0) stream.Read(savedName.data(), n);
    }
    // One look at the stream after the last read covers the earlier ones too. The count includes
    // this machine's player, hence at least 1 and at most 15.
    if (stream.Failed() || savedPeers < 1 || savedPeers > kMaxPlayers) return 0;
    ReleaseSessionObject();
    service = savedService;
    sessionInstance = savedInstance;
    host = savedHost ? 1 : 0;
    // Holds until CreatePlayer counts afresh from the reopened session; the password below uses
    // the saved number, not that later one.
    peerCount = savedPeers;
    sessionName = savedName;
    usePassword = 1;
    sessionPassword = DerivePassword(savedInstance, savedPeers);
    if (!CreateSessionObject(service)) return 0;
    // The joiner is asked where its host is, as a new joiner is: a new program knows no address, and the
    // broadcast of the local network reaches no host beyond it. A try that finds nothing asks again.
    if (!host && !(dp::SameGuid(service, dp::kServiceTcpIp) ? LocateHost() : EnumSessions() != 0)) return 0;
    const HRESULT result = OpenSession(host ? dp::kOpenCreate : dp::kOpenJoin);
    if (result == S_OK) return CreatePlayer();
    // The host's session keeps another saved game's password.
    if (result == dp::kErrAccessDenied && !host)
        ShowError(kOtherSession);
    else if (!ShowPortInUse(result) && !QuietOpenFailure(result))
        ShowError(217, result);
    return 0;
}
