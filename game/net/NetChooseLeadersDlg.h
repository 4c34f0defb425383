// NetChooseLeadersDlg: the leader assignment of a network game. Every machine shows both sides' leaders,
// each with a drop-down list of the players; only the host chooses, and each of its moves in the lists is
// repeated in the clients' dialogs. On OK every machine computes the same pairs of player and leader, the
// leaders its own player commands, and the players' rows and groups for the chat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/display/Dialog.h"
#include "game/control/payloads/SetupRecords.h"
#include "game/shell/DialogEvent.h"

class NetChooseLeadersDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "NetChooseLeaders";
    static constexpr int16_t kHelp = 9, kFirstSideName = 100, kSecondSideName = 101;
    static constexpr int16_t kFirstList = 301, kSecondList = 321, kFirstText = 341, kSecondText = 361;
    // The rows a side has in the dialog; later leaders keep the player they started with.
    static constexpr int16_t kRows = 19;
    static constexpr uint32_t kHelpContext = 1000000192;
    static constexpr uint32_t kCaptionText = 201, kBadCommunicationsText = 159;
    // What a mirrored event did to a list.
    enum Action : int16_t { kChose = 0, kOpened = 1, kClosed = 2, kEnded = 4 };

    // A new game: every leader goes to the first player (the host).
    NetChooseLeadersDlg(const TeamInfoStruct& teamInfo, const List<std::string>& players, int16_t isHost,
                        const std::string& ownName);
    // A resumed game: each leader starts with the player of the first saved pair that names it, each pair
    // serving once; a leader of no pair, or of a player not in the game now, goes to the host.
    NetChooseLeadersDlg(const TeamInfoStruct& teamInfo, const List<std::string>& players, int16_t isHost,
                        const std::string& ownName, const List<LeaderInfo>& saved);
    ~NetChooseLeadersDlg() override;

    // "CloseGame" on every machine; the clients also follow the host's "DialogEvent".
    void RegisterHandlers() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    // With a code other than 0, computes the assignment and tells the chat and the turn control.
    void End(int16_t result) override;

    void OnDialogEvent(const DialogEvent& event);
    void SendDialogEvent(int16_t id);
    void SendDropDown(int16_t id);
    void SendCloseUp(int16_t id);

    // After OK: only the local player's leaders, in their scenario order.
    const TeamInfoStruct& TeamInfo() const { return teamInfo; }
    // After OK: a pair for every leader of both sides that has a player, first side first.
    const List<LeaderInfo>& Assignments() const { return assignments; }
    const std::vector<std::string>& FirstAssigned() const { return firstAssigned; }
    const std::vector<std::string>& SecondAssigned() const { return secondAssigned; }

    // The leader's name as a list row shows it: up to its first "(".
    static std::string ShownName(const std::string& leader);

  private:
    void OnCloseGame() { End(0); }
    // The assigned player of a list id (301..319, 321..339), or null for another id or a row past the side.
    std::string* Assigned(int16_t id);
    bool IsList(int16_t id) { return Assigned(id) != nullptr; }
    void FillSide(const List<std::string>& leaders, std::vector<std::string>& assigned, int16_t list,
                  int16_t text);
    // OK is for the host once the shown lists do not all name the same player.
    void UpdateOK();
    void ShowDropDown(int16_t id, bool open);
    void ComputeResult();

    int16_t firstCount;
    int16_t secondCount;
    std::vector<std::string> firstAssigned;
    std::vector<std::string> secondAssigned;
    int16_t isHost;
    std::string ownName;
    TeamInfoStruct teamInfo;
    List<LeaderInfo> assignments;
    List<std::string> players;
};
