// Drawn push buttons for toolbars: a tile that shows one of four pictures for up or down and enabled or
// disabled, follows the mouse while pressed, posts its command when a click ends on it, feeds the tool tip
// and the status bar while the pointer is over it, and follows the enable, disable, check and uncheck
// messages of its command. A toggle button keeps its down state between clicks; a multi-state button
// cycles through states of their own art, command, texts and enabled flag as each command is executed. A
// button whose art has smaller pictures beside its own shows them on a bar too narrow for the full row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/display/Tile.h"

class Button : public Tile {
  public:
    // The bits of the flags: shown down, enabled. A new button is enabled and up.
    static constexpr int16_t kDown = 0x0001;
    static constexpr int16_t kEnabled = 0x0002;
    static constexpr int16_t kInitialFlags = static_cast<int16_t>(0xFFFE);

    // The prefix of the compact pictures' items: "Small UpEnabled" and so on.
    static constexpr const char* kCompactPrefix = "Small ";

    // Opens the art container; the four pictures are the items "UpEnabled", "DownEnabled", "UpDisabled"
    // and "DownDisabled" of `artGroup`, and the button's size is that of "UpEnabled" (0 x 0 without it);
    // the compact ones, where the group has them, the same items with kCompactPrefix.
    // An empty status text shows nothing in the status bar. The owner places the button.
    Button(const std::string& artContainer, const std::string& artGroup, int32_t commandId,
           const std::string& statusText, const std::string& toolTipText, const std::string& name = "",
           int16_t toggle = 0);
    ~Button() override;

    // While a press lasts, the down bit follows whether the pointer is on the button.
    void OnMouseMove(Point p) override;
    // Starts a press: the button captures the mouse, takes the move events and shows itself down.
    void OnLeftButtonDown(Point p) override;
    // Ends a press; the command is posted when the pointer is on the button.
    void OnLeftButtonUp(Point p) override;
    void OnHover(Point p) override;
    void OnMouseEnter(Point p) override;
    void OnMouseLeave(Point p) override;
    // Enable, disable, check and uncheck of the command.
    void RegisterHandlers() override;
    // The picture of the state, then the window's paint.
    void Redraw() override;
    // Takes the button's mouse events: up, down, hover, enter and leave.
    void OnAttached() override;

    virtual void DrawUpEnabled();
    virtual void DrawDownEnabled();
    virtual void DrawUpDisabled();
    virtual void DrawDownDisabled();
    // Posts the command.
    virtual void Fire();
    // Each acts when `id` is the button's command (compared on the low 28 bits) and redraws.
    virtual void OnEnableCommand(int32_t id);
    virtual void OnDisableCommand(int32_t id);
    virtual void OnCheckCommand(int32_t id);
    virtual void OnUncheckCommand(int32_t id);
    // Stores the flags without redrawing.
    virtual void SetFlags(int16_t value);
    // The size of the pictures shown: the full ones, or the compact ones while they are shown.
    virtual Dim GetArtSize() const;
    // The size of the full pictures whatever is shown.
    Dim GetFullArtSize() const { return artSize; }
    // Whether the group has the compact pictures: a "Small UpEnabled" of its own size.
    bool HasCompactArt() const { return compactSize.width > 0 && compactSize.height > 0; }
    // Shows the compact pictures (when the group has them) or the full ones, without redrawing.
    void SetCompact(bool compact);
    bool IsCompact() const { return compact; }
    // Told of every command the frame has executed; nothing here.
    virtual void OnCommandExecuted(int32_t id);

    int16_t GetFlags() const { return flags; }
    bool IsPressed() const { return pressed != 0; }
    int32_t GetCommandId() const { return commandId; }
    const std::string& GetToolTipText() const { return toolTipText; }
    const std::string& GetStatusText() const { return statusText; }
    const std::string& GetArtGroup() const { return artGroup; }

    static constexpr const char* kSourceName = "..\\BASALT\\BUTTON";

  protected:
    static bool SameCommand(int32_t a, int32_t b);
    bool IsDown() const { return (flags & kDown) != 0; }
    bool IsEnabled() const { return (flags & kEnabled) != 0; }
    void SetBit(int16_t bit, bool on);
    // Gives up the capture and the move events; the press is over.
    void EndPress();
    // Draws the item of the art group at the button's corner.
    void DrawItem(const std::string& item);

    int16_t pressed = 0;
    // The pointer is over the button (between its enter and its leave): its status text is shown.
    int16_t pointerOver = 0;
    Dim artSize;
    Dim compactSize;
    bool compact = false;
    int16_t flags = kInitialFlags;
    int16_t flagsAtPress = 0;
    int32_t commandId;
    Tessel<Bitmap> art;
    std::string toolTipText;
    std::string statusText;
    std::string artGroup;
    int16_t toggle;

  private:
    void OnEnableMessage(const BusMessage& command) { OnEnableCommand(command.Value()); }
    void OnDisableMessage(const BusMessage& command) { OnDisableCommand(command.Value()); }
    void OnCheckMessage(const BusMessage& command) { OnCheckCommand(command.Value()); }
    void OnUncheckMessage(const BusMessage& command) { OnUncheckCommand(command.Value()); }
};

class MultiStateButton : public Button {
  public:
    // `stateCount` states (at least one), each with the art group, command and texts given, enabled; the
    // texts are also the base texts a state without its own shows. State 0 is shown.
    MultiStateButton(int32_t stateCount, const std::string& artContainer, const std::string& artGroup,
                     int32_t commandId, const std::string& statusText, const std::string& toolTipText,
                     const std::string& name = "");
    ~MultiStateButton() override;

    // Posts the current state's command.
    void Fire() override;
    // Every state of that command becomes enabled or disabled; the look follows when it is the current one.
    void OnEnableCommand(int32_t id) override;
    void OnDisableCommand(int32_t id) override;
    // Checks the button when `id` is the current state's command.
    void OnCheckCommand(int32_t id) override;
    // Brings the button up when any of its states has that command.
    void OnUncheckCommand(int32_t id) override;
    // The current state's command has been executed: the next state is shown.
    void OnCommandExecuted(int32_t id) override;

    // Replaces one state's art group, command and texts (not its enabled flag) without redrawing.
    void DefineState(int32_t index, const std::string& group, int32_t command, const std::string& status,
                     const std::string& toolTip);
    // Shows the state: its command, enabled flag, texts (the base ones where it has none) and art.
    void SetState(int32_t index);

    int32_t GetCurrentState() const { return currentState; }
    int32_t GetStateCount() const { return stateCount; }

  private:
    bool ValidState(int32_t index, int line) const;
    bool AnyStateHas(int32_t id) const;

    int32_t currentState = 0;
    int32_t stateCount;
    std::string baseToolTipText;
    std::string baseStatusText;
    std::vector<int32_t> stateCommandIds;
    std::vector<std::string> stateArtGroups;
    std::vector<std::string> stateStatusTexts;
    std::vector<std::string> stateToolTipTexts;
    std::vector<int16_t> stateEnabled;
};
