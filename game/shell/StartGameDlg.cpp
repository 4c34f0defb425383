// The main menu's choices, its large buttons and its help.
#include "game/shell/StartGameDlg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/sound/SoundMessages.h"
#include "game/shell/BigDialogButton.h"
#include "game/shell/ShellMessages.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/gdi.h"
#include "platform/display/menus.h"
#include "platform/display/window.h"

namespace {

// A button of the main menu: each time it is drawn pressed, the menu plays its press sound.
class StartGamePressButton : public BigDialogButton {
  public:
    StartGamePressButton(StartGameDlg* menu, HWND hwnd, const std::string& text, int16_t isDefault)
        : BigDialogButton(hwnd, text, Point(-1, -1), "DialogButtons", isDefault, 0), menu(menu) {}

    // The sound is asked for before the drawing, and a repaint of a button that is still held down
    // asks for it again.
    void DrawDown(Bitmap* target, uint32_t itemState) override {
        menu->PlayPressSound();
        BigDialogButton::DrawDown(target, itemState);
    }

  private:
    // Not owned; the menu creates its buttons and has to outlive them.
    StartGameDlg* menu;
};

}  // namespace

StartGameDlg::StartGameDlg() : Dialog("Dialog Bitmaps", "Start Game") {}

// Without a bus nothing is asked for. The answer is dropped, so a button is drawn pressed whether
// or not a sound came of it.
void StartGameDlg::PlayPressSound() {
    if (GetBus() != nullptr) static_cast<void>(Query(msg::PlayWave, std::string(kPressSound)));
}

void StartGameDlg::RegisterHandlers() {
    Dialog::RegisterHandlers();
    if (GetBus() != nullptr) Query(msg::CloseSplashScreen);
}

// The steps depend on each other: the window grows to its picture, shrinks if the screen is
// smaller, and only its final size is then centred and moved clear of the menu bar. The command is
// reset so that a menu run again does not report its last choice.
void StartGameDlg::OnInitDialog() {
    command = -1;
    shell::FitToBackground(*this, art, backgroundGroup);
    HWND window = GetHwnd();
    HDC dc = GetDC(window);
    const int screenWidth = GetDeviceCaps(dc, HORZRES), screenHeight = GetDeviceCaps(dc, VERTRES);
    ReleaseDC(window, dc);
    ShrinkToScreen(screenWidth, screenHeight);
    // Centred on the screen, whatever the size of the main window.
    RECT box{};
    GetWindowRect(window, &box);
    const int width = static_cast<int>(box.right - box.left), height = static_cast<int>(box.bottom - box.top);
    // A window of 800 on a screen of 1024 starts at 512 - 400 = 112; the floor of 0 keeps the left
    // edge on the screen when the window is wider.
    const int left = std::max(0, screenWidth / 2 - width / 2);
    const int top =
        ClearOfMenuBar(left, std::max(0, screenHeight / 2 - height / 2), width, height, screenHeight);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    EnableItem(kVideo, 0);
}

// With the main window hidden, a caption of 23 and a menu of 20, the bar lies from 23 to 43. A
// menu at top 30 cuts it: 700 high on a screen of 768 it moves to 43, as 743 fits, but 740 high it
// would reach 783 and so moves up to 23.
int32_t StartGameDlg::ClearOfMenuBar(int32_t left, int32_t top, int32_t width, int32_t height,
                                     int32_t screenHeight) {
    HWND main = MainWindowHandle;
    if (main == nullptr || !IsWindow(main) || IsIconic(main) || ::GetMenu(main) == nullptr) return top;
    // The bar under the main window's caption; the first menu comes up before the main window is shown,
    // maximised, with its caption at the top of the screen and its frame beyond the screen's edges.
    RECT frame{};
    int32_t barBottom = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    if (IsWindowVisible(main)) {
        GetWindowRect(main, &frame);
        POINT client{0, 0};
        ClientToScreen(main, &client);
        // The client area begins directly under the menu bar, so its top in screen coordinates is
        // the bar's lower edge.
        barBottom = client.y;
    } else {
        frame = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int32_t barTop = barBottom - GetSystemMetrics(SM_CYMENU);
    // No change is needed when the menu lies beside the main window, already covers the bar from
    // its top, or starts below it.
    if (left >= frame.right || left + width <= frame.left || top <= barTop || top >= barBottom) return top;
    return barBottom + height <= screenHeight ? barBottom : barTop;
}

// The smaller of the two ratios is used for both directions: a client area of 1280 by 960 on a
// screen of 1024 by 600 has ratios 0.8 and 0.625 and becomes 800 by 600.
void StartGameDlg::ShrinkToScreen(int32_t screenWidth, int32_t screenHeight) {
    HWND window = GetHwnd();
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // Leaves a menu that fits alone, so nothing is enlarged here, and keeps zero out of the
    // divisions below.
    if (background == nullptr || client.right <= 0 || client.bottom <= 0 ||
        (client.right <= screenWidth && client.bottom <= screenHeight))
        return;
    const double scale = std::min(static_cast<double>(screenWidth) / client.right,
                                  static_cast<double>(screenHeight) / client.bottom);
    const Dim size(static_cast<int16_t>(std::max(1.0, std::floor(client.right * scale))),
                   static_cast<int16_t>(std::max(1.0, std::floor(client.bottom * scale))));
    for (const auto& [child, control] : controls) {
        RECT box{};
        GetWindowRect(child, &box);
        POINT corner{box.left, box.top};
        ScreenToClient(window, &corner);
        const LONG width = box.right - box.left, height = box.bottom - box.top;
        // At a scale of 0.8 a button of 200 by 50 at (400, 300) has its centre moved from (500,
        // 325) to (400, 260), which puts its corner at (300, 235).
        const double centreX = (corner.x + width / 2.0) * scale, centreY = (corner.y + height / 2.0) * scale;
        SetWindowPos(child, nullptr, static_cast<int>(std::lround(centreX - width / 2.0)),
                     static_cast<int>(std::lround(centreY - height / 2.0)), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Each pixel of the smaller picture is the larger one's at the same place.
    auto picture = std::make_unique<Bitmap>(size, kPixelsOpaque);
    // Refers to the present background, so it may be read only until the smaller picture takes its
    // place below.
    const Bitmap& whole = *background;
    for (int32_t row = 0; row < size.height; ++row) {
        // The division rounds down, so the source row stays inside the picture: row 3 of 600 taken
        // from 960 rows is 3 * 960 / 600 = 4.
        const uint8_t* from =
            whole.GetPixels() +
            static_cast<ptrdiff_t>(row * whole.GetHeight() / size.height) * whole.GetStride();
        uint8_t* to = picture->GetPixels() + static_cast<ptrdiff_t>(row) * picture->GetStride();
        for (int32_t column = 0; column < size.width; ++column)
            to[column] = from[column * whole.GetWidth() / size.width];
    }
    // The frame, which is the outer size less the client size, is added back so that the client
    // area comes out exactly as large as the picture.
    SetWindowPos(window, nullptr, 0, 0, size.width + (outer.right - outer.left) - client.right,
                 size.height + (outer.bottom - outer.top) - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    background = std::move(picture);
    Resize(size);
}

// A battle choice ends the menu with 1, while the two help choices leave it open. Ids without a
// case of their own go to the base class.
void StartGameDlg::OnCommand(int16_t id, int16_t code) {
    if (GlobalApplication != nullptr) GlobalApplication->EndWait();
    switch (id) {
        case kLoadSavedGame:
        case kCampaign:
        case kMultiplayer:
        case kBattle:
            // Stored before End, so that Command() holds the choice once the dialog has ended.
            command = id;
            End(1);
            break;
        case kTutorial:
            shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kTutorialContext);
            break;
        case kContents:
            shell::ShowHelp(GetHwnd(), HELP_CONTENTS, 0);
            break;
        case kVideo:
            break;
        default:
            Dialog::OnCommand(id, code);
            break;
    }
}

DialogControl* StartGameDlg::CreateDefaultButton(int16_t, HWND hwnd, const std::string& text) {
    return new StartGamePressButton(this, hwnd, text, 1);
}

// Differs from the default button only in the flag passed on; the id is ignored, so both kinds
// press and sound alike.
DialogControl* StartGameDlg::CreatePushButton(int16_t, HWND hwnd, const std::string& text) {
    return new StartGamePressButton(this, hwnd, text, 0);
}

// Needs the dialog's window to exist and does nothing without it or without the picture. The top
// left corner stays where it is, so a caller that wants the dialog centred must do that
// afterwards.
void shell::FitToBackground(Dialog& dialog, Tessel<Bitmap>& art, const std::string& group,
                            bool withinScreen) {
    HWND window = dialog.GetHwnd();
    Bitmap* picture = window != nullptr ? art.GetItem("Background", group) : nullptr;
    if (picture == nullptr) return;
    const Dim size = picture->GetSize();
    // The size has been copied, so the picture can be given back at once; this balances the
    // GetItem above.
    art.ReleaseItem("Background", group);
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    if (size.width <= client.right && size.height <= client.bottom) return;
    // Each direction grows on its own, with the frame added: a picture 640 wide over a client area
    // of 600 in a window of 606 gives 640 + 606 - 600 = 646.
    int32_t width = std::max<int32_t>(size.width, client.right) + (outer.right - outer.left) - client.right;
    int32_t height =
        std::max<int32_t>(size.height, client.bottom) + (outer.bottom - outer.top) - client.bottom;
    if (withinScreen) {
        const DialogRoom room = Dialog::ScreenRoom();
        // The limit is the room or the present size, whichever is larger, so the window is not
        // made smaller than it was: a wanted 1200 with room for 1024 and a present 606 gives 1024.
        width = std::min<int32_t>(width, std::max<int32_t>(room.width, outer.right - outer.left));
        height = std::min<int32_t>(height, std::max<int32_t>(room.height, outer.bottom - outer.top));
    }
    SetWindowPos(window, nullptr, outer.left, outer.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
