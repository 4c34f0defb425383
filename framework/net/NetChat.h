// NetChat: the players' chat window of a network game: a read-only rich-text view of the messages, a
// one-line input with Send, the list of players and three recipient groups (Friendly, Hostile, Custom).
// A message goes to the players of the group checked; each machine shows it only to its recipients and
// its sender. The game's window adds colours and the menu command.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Arrays.h"
#include "framework/bus/List.h"
#include "framework/bus/PlyrInfo.h"
#include "framework/display/Dialog.h"
#include "framework/net/ChatMsg.h"
#include "platform/display/controls.h"

class NetChat : public Dialog {
  public:
    static constexpr const char* kTemplate = "NetChat";
    static constexpr int16_t kNotify = 10, kFriendly = 101, kView = 101, kPlayers = 102, kHostile = 105,
                             kCustom = 106, kInput = 107, kSend = 108;
    static constexpr int32_t kGroupCount = 3;
    static constexpr int32_t kInputLimit = 128;
    // Told to a sender alone on his side whose line goes to the other side instead.
    static constexpr const char* kToHostileNote = "Nobody else is on your side: the line goes to Hostile.";

    NetChat(const std::string& artContainer, const std::string& backgroundGroup, const std::string& ownName);
    ~NetChat() override;

    // "ChatMessage", "SetPlayerInfo" and "PlayerDeleted".
    void RegisterHandlers() override { Init(); }
    virtual void Init();
    void OnCommand(int16_t id, int16_t code) override;
    void OnInitDialog() override;

    // A message shows when the local player is among its recipients; the local player's own messages show
    // when they are sent, so a message from elsewhere that claims the local player's name shows nowhere.
    virtual void OnChatMessage(const ChatMsg& message);
    // The player's row, and the groups whose flag is set; a player not in the chat is ignored.
    virtual void OnSetPlayerInfo(const PlyrInfo& info);
    // Out of every group and the list; the name stays known.
    virtual void OnPlayerDeleted(const std::string& name);

    // The players by index (the session's order, host first), set before the window runs; a negative
    // index is ignored.
    void SetPlayerName(int32_t index, const std::string& name);
    void SetPlayerText(int32_t index, const std::string& text);
    // The highest index whose name equals, else -1.
    int32_t IndexOfName(const std::string& name) const;
    // A group outside 0..2 is ignored; the list follows when the group is shown.
    void AddToGroup(int32_t group, int32_t index);
    void RemoveFromGroup(int32_t group, int32_t index);
    // The list row that carries the index; -1 when there is none or the window is not running.
    int32_t RowOfIndex(int32_t index) const;
    void SelectPlayer(int32_t index, bool on);
    // Selects exactly the rows of the group's players.
    void ShowGroup(int32_t group);

    const List<int>& Group(int32_t group) const { return groups[group]; }
    int32_t CurrentGroup() const { return currentGroup; }
    const std::string& OwnName() const { return ownName; }
    HWND View() const { return richEdit; }
    // The view's text with line feeds for its line breaks.
    std::string ViewText() const;

  protected:
    // Whether a message is for this machine: from elsewhere and addressed to the local player.
    bool IsForMe(const ChatMsg& message) const;
    // Makes room for a line of n characters by dropping the oldest whole lines.
    void MakeRoom(size_t n);
    // Types the line into the view: " " + sender + ": " in `nameFormat`, then the text and a line break in
    // `textFormat`; the view is writable only meanwhile.
    void TypeLine(const ChatMsg& message, const CHARFORMAT& nameFormat, const CHARFORMAT& textFormat);
    // A line of the window's own for the local player, in the messages' text format.
    void ShowNote(const std::string& note);
    virtual CHARFORMAT NoteFormat() const;
    // Widens the player list to its widest row, so that every row shows whole, and the window with it.
    void FitRows();
    // Shows the local player's own message as every sender sees it.
    virtual void ShowOwnMessage(const ChatMsg& message) { OnChatMessage(message); }
    // Empties the three groups and deselects every row.
    void ClearGroups();
    static CHARFORMAT Format(const char* face, LONG height, bool bold, COLORREF colour, DWORD extraMask);

    HWND richEdit = nullptr;
    int32_t textLimit = 0;
    int32_t highestIndex = 0;
    std::string ownName;
    int32_t currentGroup = 0;
    DynArray<std::string> names{10};
    DynArray<std::string> texts{10};
    List<int> groups[kGroupCount];

  private:
    void Type(const std::string& text, const CHARFORMAT& format);
    void Send();
    void TakeSelection();
    // Set while the local player's message is shown, the only time the own name is taken.
    bool showingOwn = false;
};
