// NetComponent: the framework's component for network play. It owns the links of a network game and its
// chat window, registers on every link the relays each network game needs, and leaves the role's relay
// tables to its subclass.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/Component.h"
#include "framework/net/SerialIO.h"
#include "platform/core/win32.h"

class NetComponent : public Component {
  public:
    explicit NetComponent(const GUID& application, const std::string& name = "Testing Component");
    // Deletes the links left, those retired among them, and the chat window.
    ~NetComponent() override;

    // The string table's texts of the name dialog.
    static constexpr uint32_t kEnterNameCaption = 238;
    static constexpr uint32_t kYourNamePrompt = 239;

    // "StartGameClient", "StartGameServer", "StartNetworkGame", "CloseGame".
    void RegisterHandlers() override;

    // Asks the player's name, opens the session link and, by its role, sets up the host (relays, then the
    // lobby through OnServerReady) or the client (relays, whose subclass runs the lobby). A cancelled name,
    // a link that does not open or a lobby left without starting closes the link and shows the main menu.
    virtual void OnStartNetworkGame();
    // A socket server: asks name and port, makes the server link and lets it listen.
    virtual void OnStartGameServer();
    // A socket client: asks name, server and port and makes the link.
    virtual void OnStartGameClient();
    // "ServerReady" of the socket server: shows the address, then runs the framework's lobby as host;
    // no payload. A subclass answers a 16-bit payload, non-zero when the game was started from its lobby.
    virtual ContainerBase* OnServerReady(const std::string& text);

    // The relays every network game has, apart from the role's own tables: the host forwards
    // "ScenarioChange" (a string) and "ConnectionEvent"; a client accepts both.
    static void AddCommonHostRelays(SerialIO& link);
    static void AddCommonClientRelays(SerialIO& link);

    // Retires the links from the last and deletes the chat window; CONNECTION_CLOSED is no longer heard.
    virtual void OnCloseGame();
    // A player's link is gone; nothing here.
    virtual void OnConnectionClosed(const std::string& name, uint32_t id);
    // The role's relay tables on a new link; non-zero on success.
    virtual int16_t SetUpClientRelays(SerialIO& link) = 0;
    virtual int16_t SetUpServerRelays(SerialIO& link) = 0;

    // Takes a link into the game: owned from now on, attached to this component's bus when it has one.
    SerialIO& AdoptLink(std::unique_ptr<SerialIO> link);
    const std::vector<std::unique_ptr<SerialIO>>& Links() const { return links; }
    // Starts hearing CONNECTION_CLOSED, once per game.
    void ListenForDepartures();
    bool ListensForDepartures() const { return listening; }

    bool IsServer() const { return isServer != 0; }
    const std::string& PlayerName() const { return playerName; }
    uint32_t LocalPlayerId() const { return localPlayerId; }

  protected:
    // The link of a network game: the session link under the player's name; tests give their own.
    virtual std::unique_ptr<SerialIO> MakeSessionLink(const std::string& name);
    // Closes the link's connection, retires it and shows the main menu.
    void FailStart(SerialIO& link);
    // Takes the link out of the game at once: closed, off the bus and out of the links. The object goes
    // once none of its own calls is under way (a game may close from a message the link is delivering,
    // which would otherwise go on inside a deleted link): here, or when a later link is adopted or retired.
    void RetireLink(SerialIO& link);
    // Takes the local player's name and id from a link that has opened.
    void TakeIdentity(const SerialIO& link);
    // The bus handler of CONNECTION_CLOSED.
    void OnConnectionClosedInfo(const ConnectionInfo& info) { OnConnectionClosed(info.name, info.id); }
    void OnCloseGameMessage() { OnCloseGame(); }
    void OnStartNetworkGameMessage(short) { OnStartNetworkGame(); }
    void OnStartGameServerMessage() { OnStartGameServer(); }
    void OnStartGameClientMessage() { OnStartGameClient(); }
    ContainerBase* OnServerReadyMessage(const std::string& text) { return OnServerReady(text); }

    GUID applicationGuid;
    int16_t isServer = 0;
    std::string playerName;
    uint32_t localPlayerId = 0;
    std::unique_ptr<Component> chat;
    std::vector<std::unique_ptr<SerialIO>> links;

  private:
    // Deletes the retired links that are no longer busy.
    void DeleteRetiredLinks();

    bool listening = false;
    std::vector<std::unique_ptr<SerialIO>> retired;
};
