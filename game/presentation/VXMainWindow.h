// VXMainWindow: the game's MDI frame, the one top-level window, tiled with the background blocks, with the
// application menu, the toolbar and the status bar, inside which the map windows and the modeless dialogs
// live. It asks before the program is closed, suspends and resumes the palette cycle as other programs
// take the palette, greys the view items while the frame itself is active, and answers "ChangeMainCaption"
// and "CloseGame".
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/MerovinWindow.h"

class VXMainWindow : public MerovinMainWindow {
  public:
    static constexpr const char* kSourceName = "VXMAIN";
    // The string of the close confirmation.
    static constexpr uint32_t kExitText = 108;
    // The lParam of a WM_CLOSE that ends the program without asking: the session ends, or the program
    // was told to end from outside.
    static constexpr LPARAM kCloseUnasked = 1;

    // The frame with its menu "AppMenu" and the blocks of "Blocks for the background", no logo.
    VXMainWindow(Point position, Dim size, const char* title, int showCommand);

    // Close: the player confirms first (unless kCloseUnasked), and the shell hears "ExitGame". Palette:
    // another program's palette suspends the cycle, getting the palette back resumes it. The show request
    // restores the active window.
    LRESULT FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The frame's handlers, then "ChangeMainCaption" and "CloseGame".
    void RegisterHandlers() override;
    // No map window is active: the view, zoom, tile and hex-grid items are greyed and unchecked, then the
    // frame's own menu shows.
    void OnActivate() override;

  private:
    void OnChangeMainCaption(const std::string& text);
    void OnCloseGame();
    void SendMenuMessage(MessageId id, int16_t command);
};
