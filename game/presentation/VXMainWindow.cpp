// VXMainWindow: the close confirmation, the palette cycle, the show request, the menu of a frame without an
// active map window, the caption and the end of a battle.
#include "game/presentation/VXMainWindow.h"

#include "framework/bus/Application.h"
#include "framework/bus/FrameworkMessages.h"
#include "framework/display/PaletteAnimator.h"
#include "framework/display/StatusBar.h"
#include "framework/display/Toolbar.h"
#include "framework/net/InformationDialogs.h"
#include "framework/physical/PhysicalMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/presentation/MapViewMessages.h"
#include "platform/display/mdi.h"

namespace {

// The hex-grid switches of the menu; the toolbar's button for them moves on as if the grid were hidden.
constexpr int16_t kShowHexGrid = 257;
constexpr int16_t kHideHexGrid = 258;

}  // namespace

VXMainWindow::VXMainWindow(Point position, Dim size, const char* title, int showCommand)
    : MerovinMainWindow(position, size, title, "Blocks for the background", showCommand, nullptr) {}

// Apart from a refused close and WM_SHOW_FRAME, which return 0 here, each message goes on to the
// base class after its extra work.
LRESULT VXMainWindow::FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: {
            if (lParam != kCloseUnasked) {
                const std::string text =
                    GlobalApplication != nullptr ? GlobalApplication->LoadString(kExitText) : "";
                InformationDlg confirm(text, 1);
                // Cancel, or a confirmation that cannot be shown, keeps the program running.
                if (confirm.Run("MessageBox", TemplateDialog::MODAL) != 1) return 0;
            }
            // The shell hears of the exit before the base class handles the close, while the frame
            // is still there.
            if (GetBus() != nullptr) DirectQuery(msg::ExitGame);
            break;
        }
        case WM_QUERYNEWPALETTE:
            if (GetBus() != nullptr) Query(msg::ResumePaletteAnimation);
            break;
        case WM_PALETTECHANGED:
            // wParam names the window that changed the palette. The frame's own change is passed
            // over, or it would suspend its own palette cycle.
            if (reinterpret_cast<HWND>(wParam) != hwnd && GetBus() != nullptr)
                Post(msg::SuspendPaletteAnimation);
            break;
        case WM_SHOW_FRAME: {
            // Showing the frame and cascading its children can move the activation, so the active
            // window is noted first and gets activation and focus back at the end.
            HWND active = GetActiveWindow();
            ShowWindow(hwnd, static_cast<int>(wParam));
            UpdateWindow(hwnd);
            SendMessage(client, WM_MDICASCADE, MDITILE_SKIPDISABLED, 0);
            SetActiveWindow(active);
            SetFocus(active);
            return 0;
        }
        default:
            break;
    }
    return MerovinMainWindow::FrameMessage(message, wParam, lParam);
}

void VXMainWindow::RegisterHandlers() {
    MerovinMainWindow::RegisterHandlers();
    Subscribe<&VXMainWindow::OnChangeMainCaption>(msg::ChangeMainCaption);
    Subscribe<&VXMainWindow::OnCloseGame>(msg::CloseGame);
}

void VXMainWindow::SendMenuMessage(MessageId id, int16_t command) {
    // The command number travels in the id field of a bus message. The answer belongs to the
    // caller and is deleted; deleting a null answer does nothing.
    if (GetBus() != nullptr)
        delete Query(id, Container<BusMessage>(BusMessage(static_cast<MessageId>(command))));
}

void VXMainWindow::OnActivate() {
    // Over this method the same eleven commands are disabled that VXMapWindow::OnActivate enables,
    // so a change to one list needs the same change to the other.
    for (int16_t command : {251, 250, 223, 218, 217, 216}) SendMenuMessage(DISABLE_MENU_ITEM, command);
    // Disabling an item does not remove its check mark, so these three are unchecked as well.
    for (int16_t command : {218, 217, 216}) SendMenuMessage(UNCHECK_MENU_ITEM, command);
    for (int16_t command : {107, 106, 104}) SendMenuMessage(DISABLE_MENU_ITEM, command);
    if (toolbar != nullptr) toolbar->NotifyButtons(kHideHexGrid);
    for (int16_t command : {kShowHexGrid, kHideHexGrid}) SendMenuMessage(DISABLE_MENU_ITEM, command);
    MerovinMainWindow::OnActivate();
}

void VXMainWindow::OnChangeMainCaption(const std::string& text) {
    SetTitle(text.c_str());
}

void VXMainWindow::OnCloseGame() {
    // Without a status bar there is nothing to clear.
    if (statusBar != nullptr) statusBar->ClearAll();
}
