// Buttons: the press and its release, the pictures of the four states, the tool tip and status text, the
// command messages, and the states of a multi-state button.
#include "framework/display/Button.h"

#include <algorithm>
#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"

namespace {

// Entering and leaving a button use this same pane number, so the empty text of the leave clears
// what the enter wrote.
constexpr int16_t kStatusPane = 1;

// Without an application object the text is dropped.
void ShowStatusText(const std::string& text) {
    if (GlobalApplication != nullptr) GlobalApplication->SetStatusText(text, kStatusPane);
}

}  // namespace

Button::Button(const std::string& artContainer, const std::string& artGroup, int32_t commandId,
               const std::string& statusText, const std::string& toolTipText, const std::string& name,
               int16_t toggle)
    : Tile(Box(), name.empty() ? "Unnamed button" : name),
      commandId(commandId),
      art(artContainer),
      toolTipText(toolTipText),
      statusText(statusText),
      artGroup(artGroup),
      toggle(toggle) {
    // The picture is fetched only to be measured and is released at once under the same name and
    // group. Without the item artSize is left as it was constructed.
    if (Bitmap* upEnabled = art.GetItem("UpEnabled", artGroup); upEnabled != nullptr) {
        artSize = upEnabled->GetSize();
        art.ReleaseItem("UpEnabled", artGroup);
    }
    const std::string compactItem = std::string(kCompactPrefix) + "UpEnabled";
    if (Bitmap* small = art.GetItem(compactItem, artGroup); small != nullptr) {
        compactSize = small->GetSize();
        art.ReleaseItem(compactItem, artGroup);
    }
}

Button::~Button() = default;

// Only the message ids are compared, so bits above the low 28 make no difference: 0x10000064 and
// 0x00000064 are the same command.
bool Button::SameCommand(int32_t a, int32_t b) {
    return MessageIdOf(a) == MessageIdOf(b);
}

// Changes only the given bit and does not redraw. From the initial 0xFFFE, setting kDown gives
// 0xFFFF and clearing kEnabled gives 0xFFFC.
void Button::SetBit(int16_t bit, bool on) {
    flags = static_cast<int16_t>(on ? flags | bit : flags & ~bit);
}

// Move events are left out here: OnLeftButtonDown turns them on and EndPress turns them off, so
// they arrive only during a press.
void Button::OnAttached() {
    for (int16_t kind : {kLeftButtonUp, kLeftButtonDown, kMouseHover, kMouseEnter, kMouseLeave})
        EnableMouseEvent(kind);
}

// The handlers subscribed here forward to the virtual On...Command methods, so a derived button
// changes the behaviour by overriding those, without subscribing again.
void Button::RegisterHandlers() {
    Subscribe<&Button::OnEnableMessage>(msg::EnableMenuItem);
    Subscribe<&Button::OnDisableMessage>(msg::DisableMenuItem);
    Subscribe<&Button::OnCheckMessage>(msg::CheckMenuItem);
    Subscribe<&Button::OnUncheckMessage>(msg::UncheckMenuItem);
}

void Button::Redraw() {
    if (IsEnabled())
        IsDown() ? DrawDownEnabled() : DrawUpEnabled();
    else
        IsDown() ? DrawDownDisabled() : DrawUpDisabled();
    Tile::Redraw();
    Paint();
}

// An item the group lacks is skipped without drawing. The release must use the prefixed name the
// picture was fetched under.
void Button::DrawItem(const std::string& item) {
    const std::string shown = IsCompact() ? kCompactPrefix + item : item;
    Bitmap* picture = art.GetItem(shown, artGroup);
    if (picture == nullptr) return;
    Draw(Point(0, 0), *picture, 1);
    art.ReleaseItem(shown, artGroup);
}

void Button::DrawUpEnabled() {
    DrawItem("UpEnabled");
}

void Button::DrawDownEnabled() {
    DrawItem("DownEnabled");
}

void Button::DrawUpDisabled() {
    DrawItem("UpDisabled");
}

void Button::DrawDownDisabled() {
    DrawItem("DownDisabled");
}

// A plain button that is already down, for instance after a check message, ignores the press; a
// toggle button that is down accepts it, since that click is what brings it up.
void Button::OnLeftButtonDown(Point) {
    // A second press before the first one's release (a release the window never saw) starts nothing new.
    if (!IsEnabled() || (IsDown() && toggle == 0) || pressed != 0) return;
    Query(msg::ToolTipKill);
    pressed = 1;
    CaptureMouse();
    EnableMouseEvent(kMouseMove);
    // The copy must be taken before the down bit is set: the move, the release and a disable
    // during the press all look here for the state before it.
    flagsAtPress = flags;
    SetBit(kDown, true);
    Redraw();
}

void Button::OnMouseMove(Point p) {
    if (!IsEnabled() || pressed == 0) return;
    // A toggle button that was down before the press stays down wherever the pointer goes; only
    // the release can bring it up.
    if (toggle != 0 && (flagsAtPress & kDown) != 0) return;
    SetBit(kDown, Box::FromDim(GetSize()).ContainsPoint(p));
    Redraw();
}

void Button::OnLeftButtonUp(Point p) {
    bool inside = false;
    if (IsEnabled() && pressed != 0) {
        inside = Box::FromDim(GetSize()).ContainsPoint(p);
        // A toggle button changes when the press ends on it and keeps its look from before the press when
        // it ends elsewhere, whatever the moves in between showed.
        SetBit(kDown, toggle != 0 && inside != ((flagsAtPress & kDown) != 0));
    }
    // The press is over before the command is posted. A release without a press leaves `inside`
    // false, so it posts nothing and only redraws.
    if (pressed != 0) EndPress();
    if (inside) Fire();
    Redraw();
}

// The capture is released only when this button still holds it, so another holder keeps its own.
// The down bit is left to the callers, which each settle it differently.
void Button::EndPress() {
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
    pressed = 0;
}

void Button::Fire() {
    Post(msg::Command, BusMessage(commandId));
}

// No tip is asked for while the button is down or pressed.
void Button::OnHover(Point) {
    if (!IsDown() && pressed == 0) Post(msg::ToolTipEnable, 1);
}

void Button::OnMouseEnter(Point) {
    // MultiStateButton::SetState reads this to decide whether a new status text may be shown.
    pointerOver = 1;
    if (!statusText.empty()) ShowStatusText(statusText);
    Post(msg::ToolTipText, toolTipText);
}

void Button::OnMouseLeave(Point) {
    pointerOver = 0;
    if (!statusText.empty()) ShowStatusText("");
    Post(msg::ToolTipEnable, 0);
}

void Button::OnEnableCommand(int32_t id) {
    if (!SameCommand(id, commandId)) return;
    SetBit(kEnabled, true);
    Redraw();
}

void Button::OnDisableCommand(int32_t id) {
    if (!SameCommand(id, commandId)) return;
    // Ending the press here means the later button release finds `pressed` at 0 and posts no
    // command.
    if (pressed != 0) {
        EndPress();
        // No command comes of the press: the button shows what it showed before it (a button that is not
        // a toggle was up then).
        SetBit(kDown, toggle != 0 && (flagsAtPress & kDown) != 0);
    }
    SetBit(kEnabled, false);
    Redraw();
}

void Button::OnCheckCommand(int32_t id) {
    if (!SameCommand(id, commandId)) return;
    SetBit(kDown, true);
    Redraw();
}

void Button::OnUncheckCommand(int32_t id) {
    if (!SameCommand(id, commandId)) return;
    // A running press is dropped without its command, and the button then comes up whether or not
    // it is a toggle.
    if (pressed != 0) EndPress();
    SetBit(kDown, false);
    Redraw();
}

void Button::SetFlags(int16_t value) {
    flags = value;
}

Dim Button::GetArtSize() const {
    return IsCompact() ? compactSize : artSize;
}

void Button::SetCompact(bool wanted) {
    // A request for compact pictures the group lacks is refused silently; IsCompact tells the
    // outcome.
    compact = wanted && HasCompactArt();
}

void Button::OnCommandExecuted(int32_t) {}

MultiStateButton::MultiStateButton(int32_t stateCount, const std::string& artContainer,
                                   const std::string& artGroup, int32_t commandId,
                                   const std::string& statusText, const std::string& toolTipText,
                                   const std::string& name)
    : Button(artContainer, artGroup, commandId, statusText, toolTipText, name, 0),
      stateCount(std::max(stateCount, 1)),
      baseToolTipText(toolTipText),
      baseStatusText(statusText),
      stateCommandIds(static_cast<size_t>(this->stateCount), commandId),
      stateArtGroups(static_cast<size_t>(this->stateCount), artGroup),
      stateStatusTexts(static_cast<size_t>(this->stateCount), statusText),
      stateToolTipTexts(static_cast<size_t>(this->stateCount), toolTipText),
      stateEnabled(static_cast<size_t>(this->stateCount), 1) {
    // Here the name means the parameter, so a count below 1 is still reported although the member
    // was raised to 1.
    Assert(stateCount >= 1, "A multi-state button needs at least one state", kSourceName, __LINE__);
}

MultiStateButton::~MultiStateButton() = default;

// Reports a bad index with the caller's line and also returns the result, so callers can leave
// before indexing the tables.
bool MultiStateButton::ValidState(int32_t index, int line) const {
    const bool valid = index >= 0 && index < stateCount;
    Assert(valid, "No state " + std::to_string(index) + " in a button of " + std::to_string(stateCount),
           kSourceName, static_cast<int16_t>(line));
    return valid;
}

bool MultiStateButton::AnyStateHas(int32_t id) const {
    return std::any_of(stateCommandIds.begin(), stateCommandIds.end(),
                       [id](int32_t command) { return SameCommand(command, id); });
}

// Only the tables change. Even for the current state, the art and texts in use stay as they are
// until the next SetState.
void MultiStateButton::DefineState(int32_t index, const std::string& group, int32_t command,
                                   const std::string& status, const std::string& toolTip) {
    if (!ValidState(index, __LINE__)) return;
    const auto at = static_cast<size_t>(index);
    stateArtGroups[at] = group;
    stateCommandIds[at] = command;
    stateStatusTexts[at] = status;
    stateToolTipTexts[at] = toolTip;
}

// Copies the state's table entries into the fields the Button methods work with, so drawing, tips
// and command matching follow the state. The down bit is not touched.
void MultiStateButton::SetState(int32_t index) {
    if (!ValidState(index, __LINE__)) return;
    const auto at = static_cast<size_t>(index);
    currentState = index;
    commandId = stateCommandIds[at];
    SetBit(kEnabled, stateEnabled[at] != 0);
    toolTipText = stateToolTipTexts[at].empty() ? baseToolTipText : stateToolTipTexts[at];
    statusText = stateStatusTexts[at].empty() ? baseStatusText : stateStatusTexts[at];
    artGroup = stateArtGroups[at];
    Post(msg::ToolTipText, toolTipText);
    // Only a button the pointer is over shows its status text: nothing would take it away again.
    if (pointerOver != 0 && !statusText.empty()) ShowStatusText(statusText);
    Redraw();
}

void MultiStateButton::Fire() {
    Post(msg::Command, BusMessage(stateCommandIds[static_cast<size_t>(currentState)]));
}

// With commands 10, 11 and 10 and state 1 shown, enabling 10 marks states 0 and 2; the base method
// then ignores it, as commandId is 11, and the look waits for SetState.
void MultiStateButton::OnEnableCommand(int32_t id) {
    for (size_t k = 0; k < stateEnabled.size(); ++k)
        if (SameCommand(stateCommandIds[k], id)) stateEnabled[k] = 1;
    Button::OnEnableCommand(id);
}

void MultiStateButton::OnDisableCommand(int32_t id) {
    for (size_t k = 0; k < stateEnabled.size(); ++k)
        if (SameCommand(stateCommandIds[k], id)) stateEnabled[k] = 0;
    Button::OnDisableCommand(id);
}

void MultiStateButton::OnCheckCommand(int32_t id) {
    if (AnyStateHas(id)) Button::OnCheckCommand(id);
}

void MultiStateButton::OnUncheckCommand(int32_t id) {
    // The button's own commandId is passed instead of `id`, because the base method would ignore
    // the command of a state that is not shown.
    if (AnyStateHas(id)) Button::OnUncheckCommand(commandId);
}

void MultiStateButton::OnCommandExecuted(int32_t id) {
    if (SameCommand(id, stateCommandIds[static_cast<size_t>(currentState)]))
        SetState((currentState + 1) % stateCount);
}
