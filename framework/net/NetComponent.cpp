// NetComponent: the links of a network game, the relays common to every game, and closing.
#include "framework/net/NetComponent.h"

#include <utility>

#include "framework/net/NetMessages.h"

namespace {
MessageId ScenarioChangeId() {
    return RegisterMessageName("ScenarioChange");
}
}  // namespace

NetComponent::NetComponent(const GUID& application, const std::string& name)
    : Component(name), applicationGuid(application) {}

NetComponent::~NetComponent() {
    while (!links.empty()) links.pop_back();
    chat.reset();
}

void NetComponent::RegisterHandlers() {
    Subscribe<&NetComponent::OnCloseGameMessage>(msg::NetCloseGame);
    if (listening) Subscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
}

void NetComponent::AddCommonHostRelays(SerialIO& link) {
    link.ForwardById(ScenarioChangeId(), TypeInfo<std::string>());
    link.ForwardByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
}

void NetComponent::AddCommonClientRelays(SerialIO& link) {
    link.ForwardById(ScenarioChangeId(), TypeInfo<std::string>());
    link.AcceptById(ScenarioChangeId(), TypeInfo<std::string>());
    link.AcceptByName("ConnectionEvent", TypeInfo<ConnectionEvent>());
}

SerialIO& NetComponent::AdoptLink(std::unique_ptr<SerialIO> link) {
    links.push_back(std::move(link));
    if (GetBus()) links.back()->AttachToBus(GetBus());
    return *links.back();
}

void NetComponent::ListenForDepartures() {
    if (listening) return;
    listening = true;
    if (GetBus()) Subscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
}

void NetComponent::TakeIdentity(const SerialIO& link) {
    playerName = link.ConnectionName();
    localPlayerId = link.ConnectionValue();
}

void NetComponent::OnCloseGame() {
    if (listening && GetBus()) Unsubscribe<&NetComponent::OnConnectionClosedInfo>(msg::ConnectionClosed);
    listening = false;
    while (!links.empty()) links.pop_back();
    chat.reset();
}

void NetComponent::OnConnectionClosed(const std::string&, uint32_t) {}
