// ConnectNetDlg: the lobby of a network game. The host sees who joins, may reject a player and starts or
// cancels the game; every player sees the same list and can send one-line messages. What it tells the
// other machines travels as "ConnectionEvent", which the link copies to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Dialog.h"
#include "framework/net/ConnectionRecords.h"

class ConnectNetDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "ConnectNetDlg";
    static constexpr int16_t kPlayerList = 101, kChoose = 102, kScenarioName = 103, kServerName = 104,
                             kReject = 105, kMessages = 106, kMessageEdit = 107, kSend = 108, kYourName = 110,
                             kHelp = 9;
    static constexpr int kMessageLength = 128;
    // The string table's texts of the lobby.
    static constexpr uint32_t kRejectedText = 240;
    static constexpr uint32_t kCaption = 241;
    static constexpr uint32_t kServerLeftText = 242;
    static constexpr uint32_t kBadCloseText = 243;
    // The name the host's start carries, so that a client knows it for the lobby's close.
    static constexpr const char* kStartName = "ConnectNetDlg";

    // `isHost` 1 on the host; `self` the local player's name and id on the link.
    ConnectNetDlg(int16_t isHost, const ConnectionInfo& self);
    ~ConnectNetDlg() override;

    // CONNECTION_OPENED on the host, CONNECTION_CLOSED and "ConnectionEvent" everywhere.
    void RegisterHandlers() override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    // No more "ConnectionEvent" nor CONNECTION_CLOSED after the lobby.
    void End(int16_t result) override;

    // A player asks to join (host): a name already used, in any case, is refused; otherwise everybody
    // hears the host's name, every player present and the newcomer.
    virtual void OnJoinRequest(const ConnectionInfo& info);
    // A connection ended: on the host, everybody hears that its player left; on a client, the host's ends
    // the lobby with the host's departure told, as the host's cancel does.
    virtual void OnConnectionClosed(const ConnectionInfo& info);
    virtual void OnConnectionEvent(const ConnectionEvent& event);
    // The host may start with a scenario chosen and at least one client.
    virtual bool CanStart();

    const List<std::string>& PlayerNames() const { return playerNames; }
    const List<unsigned long>& PlayerIds() const { return playerIds; }
    const std::string& ServerName() const { return serverName; }
    bool IsHost() const { return isHost != 0; }
    const ConnectionInfo& Self() const { return self; }
    // The lobby messages as shown.
    std::string MessagesText();

    // Whether two player names are the same name: the comparison ignores case, as the list's does.
    static bool SameName(const std::string& a, const std::string& b);

  protected:
    // Sets OK from CanStart.
    void UpdateStart();
    // The row of the list showing `name` (compared as SameName), or -1.
    int FindRow(const std::string& name);
    // The index of `name` in playerNames, or -1.
    int FindPlayer(const std::string& name) const;
    // Sends the posts already queued on to the other machines before the link closes.
    static void FlushPosts();
    // A message box of the lobby's own, counted as one of its dialogs while it is open.
    void Say(const std::string& caption, const std::string& text);
    void CloseConnection();

    // Counts a modal dialog of the lobby's own (its chooser, its message boxes) while it is open. Events pass
    // under a modal loop, and the lobby waits beneath its dialog: an end heard meanwhile is kept until the
    // last of them is done.
    class OwnDialog {
      public:
        explicit OwnDialog(ConnectNetDlg& lobby);
        ~OwnDialog();
        OwnDialog(const OwnDialog&) = delete;
        OwnDialog& operator=(const OwnDialog&) = delete;

      private:
        ConnectNetDlg& lobby;
    };
    // Ends the lobby with `result`, the connection closed first when `closeConnection`, then tells the player
    // `text` under `caption` (nothing when the text is empty). Under a dialog of the lobby's own the lobby
    // hears no more, closes what of its dialogs it may (CloseOwnDialogs) and ends once they are done.
    void EndLobby(int16_t result, bool closeConnection, const std::string& caption = {},
                  const std::string& text = {});
    // Closes the dialogs of the lobby's own that may be closed when it must end; the base has none.
    virtual void CloseOwnDialogs() {}

    ConnectionInfo self;
    int16_t isHost;
    std::string serverName;
    List<std::string> playerNames;
    List<unsigned long> playerIds;
    int16_t scenarioChosen = 0;

  private:
    void OnJoinRequestMessage(const ConnectionInfo& info) { OnJoinRequest(info); }
    void OnConnectionClosedMessage(const ConnectionInfo& info) { OnConnectionClosed(info); }
    void OnConnectionEventMessage(const ConnectionEvent& event) { OnConnectionEvent(event); }
    void AddPlayer(const std::string& name, uint32_t id);
    unsigned long PlayerIdAt(int index) const;
    void StopHearingClosures();
    // The host is gone (a client): the connection closes and the lobby ends with 0, then the player is told.
    void LoseHost();
    void ShowMessage(const std::string& text);
    // The lines `text` takes in the box at its width and in its font: broken after the last blank that
    // fits, or inside a word wider than the box.
    static std::vector<std::string> BoxLines(HWND box, const std::string& text);
    // This machine's addresses as others reach it: those of its interfaces but loopback, dotted and
    // separated by commas; its loopback address when it has no other; empty when it has none.
    static std::string MachineAddresses();

    // An end of the lobby kept until its own dialogs are done.
    struct LobbyEnd {
        int16_t result = 0;
        bool closeConnection = false;
        std::string caption;
        std::string text;
    };
    void FinishEnd(const LobbyEnd& end);
    void StopHearingEvents();

    bool hearingClosures = false;
    bool hearingEvents = false;
    int ownDialogs = 0;
    std::optional<LobbyEnd> pendingEnd;
};
