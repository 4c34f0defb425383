// The battle toolbar: its buttons, and the commands it holds while blocked or while figures move.
#include "game/shell/VXToolbar.h"

#include <memory>

#include "framework/bus/FrameworkMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/model/VXUnit.h"
#include "game/presentation/PresentationMessages.h"
#include "game/shell/BattleDialogMessages.h"

namespace {

// Builds the battle toolbar from tables of buttons and switches its commands on and off as bus
// messages arrive. The constructor adds the buttons; registering then subscribes one shared
// callback, which picks the handler by message id. Two flags, one for saving and one for the
// leader commands, remember whether a command is blocked. The movement handlers consult them, so
// that figures coming to rest do not enable something that is still blocked.
constexpr int32_t kSave = 226, kSaveAs = 227, kFinishLeader = 224, kReverseView = 223, kUndo = 255;
// Disabled with Finish Leader when the leader menu is blocked; Group Retreat and Group Restore Cohesion have
// no button.
constexpr int32_t kLeaderCommands[] = {224, 212, 248, 259, 260};

// One plain button. `container` and `group` select its art, and `command` is the number that the
// enable and disable messages carry.
struct ButtonSpec {
    const char* name;
    const char* container;
    const char* group;
    int32_t command;
    const char* tip;
    const char* status;
    int16_t latch;
    // A flag and not a width: any value but 0 adds one space of kGap after the button.
    int16_t gapAfter;
};

// clang-format off
constexpr ButtonSpec kButtons[] = {
    {"Game Close Button", "Buttons 1", "CloseBattle", 211, "Close Battle",
     "Close the current battle and return to the main menu", 0, 1},
    {"Finish Leader Button", "Buttons 1", "FinishLeader", 224, "Finish Leader",
     "End leader's turn and move to shock combat", 0, 0},
    {"Center On Leader Button", "Buttons 1", "CenterOnLeader", 209, "Center On Leader",
     "Center on the currently active leader", 0, 0},
    {"Group Move Button", "Buttons 1", "GroupMove", 212, "Group Move",
     "Attempt Group Move with the currently active leader", 0, 0},
    {"Group Attack Button", "Buttons 1", "GroupAttack", 259, "Group Attack",
     "Attempt a Group Attack with the currently active leader", 0, 1},
    {"Rotate Counterclockwise Button", "Buttons 1", "RotateLeft", 220, "Rotate Counter-clockwise",
     "Change the unit's facing counter-clockwise", 0, 0},
    {"Rotate Clockwise Button", "Buttons 1", "RotateRight", 221, "Rotate Clockwise",
     "Change the unit's facing clockwise", 0, 0},
    {"About Face Button", "Buttons 1", "AboutFace", 235, "About Face", "Do an about face", 0, 0},
    {"Backward Movement Button", "Buttons 1", "BackwardMovement", 246, "Backward Movement",
     "Show the unit's backward movement range", 1, 0},
    {"Missile Volley Button", "Buttons 1", "MissileVolley", 219, "Missile Volley",
     "Make selected unit perform missile combat", 1, 0},
    {"Restore Cohesion Unit", "Buttons 2", "RestoreCohesion", 214, "Restore Cohesion",
     "Restore cohesion hits to the selected unit", 0, 0},
    {"Rally Unit Button", "Buttons 2", "Rally", 213, "Rally Unit", "Rally the selected unit", 0, 0},
    {"View Details Button", "Buttons 2", "ViewDetails", 225, "View Details", "View the selected unit's vitals",
     0, 1},
    {"Open Map Button", "Buttons 2", "OpenMap", 254, "Open Map", "Open a map view", 0, 0},
};
constexpr ButtonSpec kViewButtons[] = {
    {"Reverse View Button", "Buttons 3", "ReverseView", 223, "Reverse View", "Rotate the map 180 degrees", 0, 1},
    {"Zoom In Button", "Buttons 3", "ZoomIn", 218, "Zoom In", "Zoom the map in", 0, 0},
    {"Normal Button", "Buttons 3", "Normal", 217, "Normal", "Restore the map to normal view", 0, 0},
    {"Zoom Out Button", "Buttons 3", "ZoomOut", 216, "Zoom Out", "Zoom the map out", 0, 1},
    {"Tile Vertical Button", "Buttons 3", "TileVertical", 107, "Tile Vertical", "Vertically tile the windows", 0, 0},
    {"Tile Horizontal Button", "Buttons 3", "TileHorizontal", 106, "Tile Horizontal",
     "Horizontally tile the windows", 0, 0},
    {"Cascade Button", "Buttons 3", "Cascade", 104, "Cascade", "Cascade the windows", 0, 1},
    {"Undo Button", "Buttons 3", "Undo", 255, "Undo", "Undo the last unit action", 0, 0},
};
// clang-format on

struct TwoStates {
    // A button that swaps between two commands. Index 0 of every array describes state 0 and index
    // 1 state 1, so the entries must keep the same order throughout.
    const char* name;
    const char* groups[2];
    int32_t commands[2];
    const char* tips[2];
    const char* statuses[2];
};

// State 0 offers the hide command, 250, and state 1 the show command, 251. The button starts in
// state 0, so the bar first offers to hide the overview.
constexpr TwoStates kOverview{"Toggle Overview Button",
                              {"HideOverview", "ShowOverview"},
                              {250, 251},
                              {"Hide Overview Map", "Show Overview Map"},
                              {"Hide Overview map", "Show overview map"}};
constexpr TwoStates kHexGrid{"Toggle Hexgrid Button",
                             {"ShowHexGrid", "HideHexGrid"},
                             {257, 258},
                             {"Hex grid on", "Hex grid off"},
                             {"Turn the hex grid on", "Turn the hex grid off"}};

}  // namespace

// Buttons are added in table order, with the two-state pair between the two tables, so moving a
// row moves its button along the bar.
VXToolbar::VXToolbar(HWND parent) : WindowsToolbar(parent, kArtContainer) {
    const auto add = [this](const ButtonSpec& spec) {
        AddButton(std::make_unique<Button>(spec.container, spec.group, spec.command, spec.status, spec.tip,
                                           spec.name, spec.latch));
        if (spec.gapAfter != 0) AddSpace(kGap);
    };
    const auto addTwoStates = [this](const TwoStates& spec) {
        // The constructor is given the texts and command of state 0, and the loop then defines
        // both states in full. The count of 2 must match the arrays in TwoStates.
        auto button = std::make_unique<MultiStateButton>(2, "Buttons 2", spec.groups[0], spec.commands[0],
                                                         spec.statuses[0], spec.tips[0], spec.name);
        for (int32_t state = 0; state < 2; ++state)
            button->DefineState(state, spec.groups[state], spec.commands[state], spec.statuses[state],
                                spec.tips[state]);
        button->SetState(0);
        // Ownership passes to the bar here, so the states have to be set up before this call.
        AddButton(std::move(button));
    };
    AddSpace(kGap);
    for (const ButtonSpec& spec : kButtons) add(spec);
    addTwoStates(kOverview);
    addTwoStates(kHexGrid);
    for (const ButtonSpec& spec : kViewButtons) add(spec);
}

VXToolbar::~VXToolbar() = default;

// All six messages share one callback. A message added to this list also needs its own line in
// OnMessage, or it arrives and does nothing.
void VXToolbar::RegisterHandlers() {
    for (const Message<NoData>* message : {&msg::BlockSaveMenu, &msg::UnblockSaveMenu, &msg::BlockLeaderMenu,
                                           &msg::UnblockLeaderMenu, &msg::Movement, &msg::NoMovement})
        Toolbar::Subscribe(message->Id(), &VXToolbar::OnMessage);
    WindowsToolbar::RegisterHandlers();
    // The list holds 26 numbers for 24 buttons, because each of the two-state buttons brings two
    // commands.
    for (int32_t command : kCommands) Toolbar::Post(msg::DisableMenuItem, BusMessage(command));
}

// A static callback, so the bar comes in as an untyped pointer. The messages carry no data, which
// is why the last parameter is unnamed, and null is returned as there is no answer to give.
ContainerBase* VXToolbar::OnMessage(void* object, int32_t id, const ContainerBase*) {
    // The bar subscribes through its toolbar part.
    auto* self = static_cast<VXToolbar*>(static_cast<Toolbar*>(static_cast<Component*>(object)));
    const auto is = [id](const Message<NoData>& message) {
        return MessageIdOf(id) == MessageIdOf(message.Id());
    };
    if (is(msg::BlockSaveMenu)) self->OnBlockSaveMenu();
    if (is(msg::UnblockSaveMenu)) self->OnUnblockSaveMenu();
    if (is(msg::BlockLeaderMenu)) self->OnBlockLeaderMenu();
    if (is(msg::UnblockLeaderMenu)) self->OnUnblockLeaderMenu();
    if (is(msg::Movement)) self->OnMovement();
    if (is(msg::NoMovement)) self->OnNoMovement();
    return nullptr;
}

// Sends the enable or disable message for one command. Undo goes out through a different bus call
// from the rest, and keeping that choice here spares the callers from knowing it.
void VXToolbar::Switch(int32_t command, bool enable) {
    const auto& message = enable ? msg::EnableMenuItem : msg::DisableMenuItem;
    if (command == kUndo) {
        static_cast<void>(Toolbar::Query(message, BusMessage(command)));
    } else {
        static_cast<void>(Toolbar::DirectQuery(message, BusMessage(command)));
    }
}

// The flag outlasts the disabling: after a block, a Movement and NoMovement pair leaves both save
// commands disabled, because FollowMovement skips them while the flag is 1.
void VXToolbar::OnBlockSaveMenu() {
    saveBlocked = 1;
    Switch(kSave, false);
    Switch(kSaveAs, false);
}

void VXToolbar::OnUnblockSaveMenu() {
    saveBlocked = 0;
    Switch(kSave, true);
    Switch(kSaveAs, true);
}

void VXToolbar::OnBlockLeaderMenu() {
    leaderBlocked = 1;
    for (int32_t command : kLeaderCommands) Switch(command, false);
}

// Only Finish Leader is enabled here. The other four commands that the block disabled stay as they
// are.
void VXToolbar::OnUnblockLeaderMenu() {
    leaderBlocked = 0;
    Switch(kFinishLeader, true);
}

void VXToolbar::OnMovement() {
    FollowMovement(false);
}

void VXToolbar::OnNoMovement() {
    FollowMovement(true);
}

// Both flags start at 1, so until the first unblock message movement leaves the save and Finish
// Leader commands alone.
void VXToolbar::FollowMovement(bool stopped) {
    if (saveBlocked == 0) {
        Switch(kSave, stopped);
        Switch(kSaveAs, stopped);
    }
    if (leaderBlocked == 0) Switch(kFinishLeader, stopped);
    // Reverse View has no blocking flag, so it follows the movement unconditionally.
    Switch(kReverseView, stopped);
    VXUnit::SetUndoBlocked(stopped ? 0 : 1);
    // With nothing to undo the command is left untouched, so figures coming to rest do not enable
    // an empty Undo.
    if (VXUnit::GetUndoCount() != 0) Switch(kUndo, stopped);
}
