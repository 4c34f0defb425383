// VXToolbar: the battle's toolbar under the frame's menu, 24 drawn buttons giving the menus' battle commands,
// every command disabled until the battle enables it; it holds the save and Finish Leader commands while
// they are blocked and locks the order commands while figures move.
#pragma once

#include <cstdint>

#include "framework/display/WindowsToolbar.h"

class VXToolbar : public WindowsToolbar {
  public:
    static constexpr const char* kArtContainer = "ToolbarArt";
    static constexpr int16_t kGap = 5;
    // The commands disabled when the bar joins its bus, in order.
    static constexpr int32_t kCommands[] = {211, 224, 209, 212, 259, 220, 221, 235, 246, 219, 213, 214, 225,
                                            255, 254, 251, 250, 257, 258, 223, 218, 217, 216, 107, 106, 104};

    explicit VXToolbar(HWND parent);
    ~VXToolbar() override;

    // The six blocking and movement messages, the bar's own handlers, then every command disabled.
    void RegisterHandlers() override;

    void OnBlockSaveMenu();
    void OnUnblockSaveMenu();
    void OnBlockLeaderMenu();
    void OnUnblockLeaderMenu();
    // Figures start moving: the save, Finish Leader and Reverse View commands go, undo states are not kept
    // and Undo goes while there is something to undo; NoMovement gives them back.
    void OnMovement();
    void OnNoMovement();

    int16_t SaveBlocked() const { return saveBlocked; }
    int16_t LeaderBlocked() const { return leaderBlocked; }

  private:
    static ContainerBase* OnMessage(void* object, int32_t id, const ContainerBase* data);
    void Switch(int32_t command, bool enable);
    // Figures stopped (true) or started (false) moving.
    void FollowMovement(bool stopped);

    int16_t saveBlocked = 1;
    int16_t leaderBlocked = 1;
};
