// VXNetChat: the game's chat window: each sender's name in the colour of the nation the sender commands,
// the groups filled from the leader assignment, a hideable tool window beside the battle tied to the menu
// command "Sho&w Chat", and a window that shows itself when a message arrives while Notify is on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Message.h"
#include "framework/net/NetChat.h"

namespace msg {
// The menu command "Sho&w Chat".
inline constexpr Message<NoData> WindowShowChat{"WindowShowChat"};
}  // namespace msg

class VXNetChat : public NetChat {
  public:
    static constexpr int32_t kShowCommand = 241;
    static constexpr int16_t kHelp = 9;
    static constexpr uint32_t kHelpContext = 1000003904;
    // The colour of every message text, of a sender whose side is not known, and of one not in the chat.
    static constexpr int32_t kNoSide = -1;

    // The nations of the scenario's two sides.
    VXNetChat(const std::string& ownName, int32_t firstNation, int32_t secondNation);
    ~VXNetChat() override;

    void Init() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;
    void End(int16_t result) override;
    void OnChatMessage(const ChatMsg& message) override;
    CHARFORMAT NoteFormat() const override;
    // The player's colour follows the side the leader assignment puts the player on.
    void OnSetPlayerInfo(const PlyrInfo& info) override;
    // A new assignment follows: the groups start empty.
    void OnLocalIsHome(short flag);
    // "WindowShowChat" and the close box: shows or hides the window; it is never closed by the player.
    void ToggleVisible();

    void SetPlayerColour(int32_t index, int32_t colour);
    // kNoSide for a player whose colour was never set.
    int32_t PlayerColour(int32_t index) const;
    bool IsVisible() const { return visible != 0; }
    bool Notify() const { return notify != 0; }
    // The colour of a colour index: a nation 0..11, anything else black.
    static COLORREF SenderColour(int32_t colour);

  private:
    int32_t firstSideColour;
    int32_t secondSideColour;
    std::vector<int32_t> playerColours;
    int16_t localIsHome = 0;
    int16_t visible = 0;
    int16_t notify = 0;
};
