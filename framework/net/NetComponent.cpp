// NetComponent: the links of a network game, the relays common to every game, and closing.
#include "framework/net/NetComponent.h"

#include <utility>

#include "framework/bus/Application.h"
#include "framework/bus/Utils.h"
#include "framework/net/ConnectNetDlg.h"
#include "framework/net/DirectPlayIO.h"
#include "framework/net/InformationDialogs.h"
#include "framework/net/NetMessages.h"
#include "framework/net/NetText.h"
#include "framework/net/StartNetDlg.h"
#include "framework/net/WinSocketServer.h"

namespace {
MessageId ScenarioChangeId() {
    return RegisterMessageName("ScenarioChange");
}
}  // namespace

NetComponent::NetComponent(const GUID& application, const std::string& name)
    : Component(name), applicationGuid(application) {}

// Links go from the last adopted to the first, then the retired ones whether or not they are busy,
// and the chat window last. Letting the vectors destroy themselves would leave the order of the
// links to the library.
NetComponent::~NetComponent() {
    while (!links.empty()) links.pop_back();
    retired.clear();
    chat.reset();
}

void NetComponent::RegisterHandlers() {
    Subscribe<&NetComponent::OnStartGameClientMessage>(msg::StartGameClient);
    Subscribe<&NetComponent::OnStartGameServerMessage>(msg::StartGameServer);
    Subscribe<&NetComponent::OnStartNetworkGameMessage>(msg::StartNetworkGameRequest);
    Subscribe<&NetComponent::OnCloseGameMessage>(msg::NetCloseGame);
    // ListenForDepartures may run while the component has no bus; it then sets just the flag, and
    // the subscription is made up for here.
    if (listening) Subscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
}

void NetComponent::AddCommonHostRelays(SerialIO& link) {
    link.ForwardById(ScenarioChangeId(), TypeInfo<std::string>());
    link.ForwardByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
}

// A client both sends and takes ScenarioChange. SerialIO::Deliver takes the link's forwarder off
// such a message while it delivers it, so that one received does not go back to its sender.
void NetComponent::AddCommonClientRelays(SerialIO& link) {
    link.ForwardById(ScenarioChangeId(), TypeInfo<std::string>());
    link.AcceptById(ScenarioChangeId(), TypeInfo<std::string>());
    link.AcceptByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
}

SerialIO& NetComponent::AdoptLink(std::unique_ptr<SerialIO> link) {
    // The retired links that have become idle are freed first. The reference returned stays good
    // when later links are adopted, since the vector moves pointers and not the links themselves.
    DeleteRetiredLinks();
    links.push_back(std::move(link));
    if (GetBus()) links.back()->AttachToBus(GetBus());
    return *links.back();
}

void NetComponent::ListenForDepartures() {
    // A second call in the same game stops here, which keeps the handler from being subscribed
    // twice.
    if (listening) return;
    listening = true;
    if (GetBus()) Subscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
}

void NetComponent::TakeIdentity(const SerialIO& link) {
    playerName = link.ConnectionName();
    localPlayerId = link.ConnectionValue();
}

void NetComponent::OnCloseGame() {
    // Unsubscribing comes before the links are closed, so that closing them here is not taken for
    // players leaving.
    if (listening && GetBus()) Unsubscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
    listening = false;
    while (!links.empty()) RetireLink(*links.back());
    chat.reset();
}

// Ownership moves to the retired list before Close, so the link stays alive through its own
// closing and detaching. The erase makes the iterator invalid, hence the break. OnCloseGame's loop
// ends because each call shortens the list by one.
void NetComponent::RetireLink(SerialIO& link) {
    for (auto i = links.begin(); i != links.end(); ++i) {
        if (i->get() != &link) continue;
        retired.push_back(std::move(*i));
        links.erase(i);
        link.Close();
        link.DetachFromBus();
        break;
    }
    DeleteRetiredLinks();
}

void NetComponent::DeleteRetiredLinks() {
    // A busy link stays in the list until a later adoption or retirement sweeps again.
    std::erase_if(retired, [](const std::unique_ptr<SerialIO>& link) { return !link->Busy(); });
}

void NetComponent::OnConnectionClosed(const std::string&, uint32_t) {}

std::unique_ptr<SerialIO> NetComponent::MakeSessionLink(const std::string& name) {
    return std::make_unique<DirectPlayIO>(applicationGuid, name, int16_t{1});
}

void NetComponent::FailStart(SerialIO& link) {
    if (GetBus()) static_cast<void>(Query(msg::CloseConnectionNow));
    RetireLink(link);
    Post(msg::ShowMainMenu);
}

void NetComponent::OnStartNetworkGame() {
    GetStringDialog ask(net::LoadText(kEnterNameCaption), net::LoadText(kYourNamePrompt), "");
    // An empty name counts as a cancelled dialog.
    if (ask.Run("GetString", TemplateDialog::MODAL_WITH_BUS) != 1 || ask.Result().empty()) {
        Post(msg::ShowMainMenu);
        return;
    }
    const std::string name = ask.Result();
    std::unique_ptr<SerialIO> made = MakeSessionLink(name);
    // Both roles forward ScenarioChange, so it is registered before Open; the relays that depend
    // on the role must wait until the session tells whether it is the host.
    made->ForwardById(ScenarioChangeId(), TypeInfo<std::string>());
    SerialIO& link = AdoptLink(std::move(made));
    if (link.Open() != 1) return FailStart(link);
    TakeIdentity(link);
    auto* session = dynamic_cast<DirectPlayIO*>(&link);
    // A link that is not a DirectPlayIO, such as one given by an override of MakeSessionLink, is
    // treated as the host.
    if (!session || session->IsHost()) {
        isServer = 1;
        link.ForwardByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
        // The role's tables are in place before OnServerReady runs the lobby, so that messages
        // sent from there already find their relays.
        if (!SetUpServerRelays(link)) return FailStart(link);
        std::unique_ptr<ContainerBase> ready(OnServerReady(name));
        short started = 0;
        // The game goes on after a non-zero 16-bit answer alone. The base OnServerReady returns
        // null, so without an override this path ends in FailStart.
        if (!ready || !ExtractPayload(ready.get(), started) || started == 0) return FailStart(link);
    } else {
        isServer = 0;
        link.AcceptByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
        link.AcceptById(ScenarioChangeId(), TypeInfo<std::string>());
        if (!SetUpClientRelays(link)) return FailStart(link);
    }
    // Each failure above returns first, so departures are heard only once a role is completely set
    // up.
    ListenForDepartures();
    if (session) session->RefuseNewPlayers(1);
}

ContainerBase* NetComponent::OnServerReady(const std::string& text) {
    AppMessageBox("Server", text, MB_ICONINFORMATION);
    Unsubscribe<&NetComponent::OnServerReadyMessage>(msg::ServerReady);
    ConnectNetDlg lobby(1, ConnectionInfo(playerName, localPlayerId));
    if (GetBus()) lobby.AttachToBus(GetBus());
    lobby.Run(ConnectNetDlg::kTemplate, Dialog::kModelessLoop);
    return nullptr;
}

void NetComponent::OnStartGameServer() {
    StartNetDlg ask;
    if (ask.Run(StartNetDlg::kServerTemplate) != 1) return;
    playerName = ask.PlayerName();
    SerialIO& link = AdoptLink(std::make_unique<WinSocketServer>(static_cast<uint16_t>(ask.Port()),
                                                                 SerialIO::FRAME_MODE, playerName));
    AddCommonHostRelays(link);
    static_cast<void>(SetUpServerRelays(link));
    // The subscription and the relays come before StartServer is posted, so the ServerReady that
    // follows cannot be missed.
    Subscribe<&NetComponent::OnServerReadyMessage>(msg::ServerReady);
    Post(msg::StartServer);
}

void NetComponent::OnStartGameClient() {
    StartNetDlg ask;
    if (ask.Run(StartNetDlg::kClientTemplate) != 1) return;
    AppMessageBox(ask.PlayerName(), ask.ServerName(), MB_ICONINFORMATION);
    auto made = std::make_unique<WinSocketIO>(static_cast<uint16_t>(ask.Port()), ask.ServerName(),
                                              SerialIO::FRAME_MODE, ask.PlayerName());
    // These accept types need no bus, so they can be set before the link is adopted; the subclass
    // adds its own table afterwards.
    made->AcceptByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
    made->AcceptById(ScenarioChangeId(), TypeInfo<std::string>());
    static_cast<void>(SetUpClientRelays(AdoptLink(std::move(made))));
}
