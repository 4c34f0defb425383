// StartGameDlg: the main menu. It ends with OK and the command chosen (load a saved game, campaign,
// multiplayer, battle) or with Cancel for Exit; its buttons are large drawn buttons.
#pragma once

#include <cstdint>

#include "framework/display/Dialog.h"
#include "framework/display/Tessel.h"

class StartGameDlg : public Dialog {
  public:
    static constexpr const char* kTemplate = "StartGame";
    static constexpr int16_t kLoadSavedGame = 101;
    static constexpr int16_t kCampaign = 102;
    static constexpr int16_t kMultiplayer = 103;
    static constexpr int16_t kTutorial = 104;
    static constexpr int16_t kVideo = 105;
    static constexpr int16_t kBattle = 106;
    static constexpr int16_t kContents = 9;
    static constexpr uint32_t kTutorialContext = 1000003056;
    // Played each time one of the menu's buttons is drawn pressed.
    static constexpr const char* kPressSound = "smash.wav";

    StartGameDlg();

    // Asks the loading dialog to close, each time the main menu comes up.
    void RegisterHandlers() override;
    void OnInitDialog() override;
    void OnCommand(int16_t id, int16_t code) override;
    DialogControl* CreateDefaultButton(int16_t id, HWND hwnd, const std::string& text) override;
    DialogControl* CreatePushButton(int16_t id, HWND hwnd, const std::string& text) override;

    // Plays the buttons' press sound through the sound manager.
    void PlayPressSound();
    // The command chosen, -1 until one is.
    int16_t Command() const { return command; }

  private:
    // On a screen too small for the menu's picture, the picture is shrunk to fit it, keeping its shape, and
    // each button keeps its size with its centre moved as the picture's point under it.
    void ShrinkToScreen(int32_t screenWidth, int32_t screenHeight);
    // The top of the menu at `left`, `top`: a menu whose top edge would cut through the main window's menu
    // bar stands just below the bar when it fits on the screen there, else over the whole bar.
    static int32_t ClearOfMenuBar(int32_t left, int32_t top, int32_t width, int32_t height,
                                  int32_t screenHeight);

    int16_t command = -1;
};

namespace shell {

// Grows a running dialog's window to the picture "Background" of `group`, where the picture is larger than
// the template: the main menu's and the scenario chooser's pictures hold buttons beyond the templates'
// edges. `withinScreen` stops the window at the room a dialog may take on the screen: the picture then
// shows from its top left corner as far as the window goes (a template larger still keeps its size).
void FitToBackground(Dialog& dialog, Tessel<Bitmap>& art, const std::string& group,
                     bool withinScreen = false);

}  // namespace shell
