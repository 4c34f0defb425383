// Dialog: a dialog box from a template of the program's resources whose client area is an 8-bit surface
// covered by tiled art. The template is rescaled for the main window's font before Windows sees it; its
// static items become text tiles on the surface; buttons, check boxes and radio buttons stay child
// windows painted by drawn controls; edit, combo, list and scroll-bar children are left to Windows.
// A dialog runs modal, modeless, or modeless with a local loop that its caller waits in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Message.h"
#include "framework/display/DialogControl.h"
#include "framework/display/DialogTemplate.h"
#include "framework/display/Tessel.h"
#include "framework/display/Tile.h"
#include "framework/display/Window.h"
#include "platform/display/dialogs.h"

namespace msg {
// A modal dialog opens and closes (direct queries without data); the sound manager pauses and resumes
// its groups around it.
inline constexpr Message<NoData> ModalDialogBoxOpening{"ModalDialogBoxOpening"};
inline constexpr Message<NoData> ModalDialogBoxClosing{"ModalDialogBoxClosing"};
}  // namespace msg

class Dialog : public WindowsWindow {
  public:
    // 0: Windows' modal loop; 1: modeless, Run returns at once; 2: modeless with a loop of one window
    // message and one bus task at a time that Run keeps until the dialog ends.
    enum RunMode : int32_t { kModal = 0, kModeless = 1, kModelessLoop = 2 };
    static constexpr const char* kClassName = "MerovinDialog";
    // The dialog's pointer follows the dialog manager's extra bytes.
    static constexpr int kPointerOffset = DLGWINDOWEXTRA;
    static constexpr UINT kDeleteDelayMs = 200;
    // What Run answers when the dialog could not be made.
    static constexpr int16_t kNotRun = -1;

    // The art container, the group of the background item ("" for a plain background of colour 255) and
    // the item ("Background" when empty).
    explicit Dialog(const std::string& artContainer, const std::string& backgroundGroup = "",
                    const std::string& backgroundItem = "");
    // Ends a running dialog first.
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the template `templateName` (owner: the main window when none is given). Modal and mode 2
    // answer the value given to End (mode 2: 0 when the program must close); mode 1 answers 0 as soon as
    // the window exists, and with `deleteOnClose` the dialog deletes itself shortly after it ends. In
    // mode 2 the owner is disabled unless `keepOwnerEnabled`. A template that is missing or damaged is
    // reported and answers kNotRun; so does a dialog that is already running.
    int16_t Run(const std::string& templateName, int32_t mode = kModal, int16_t deleteOnClose = 0,
                HWND owner = nullptr, int16_t keepOwnerEnabled = 0);
    // Deletes the drawn controls and text tiles and closes the window; `result` becomes Run's answer.
    virtual void End(int16_t result);
    bool IsActive() const { return running != 0; }
    int16_t GetEndCode() const { return endCode; }
    // Centres the window on the main window (or on the screen, without a main window or while it is
    // minimised), in screen coordinates.
    void Centre();
    // The room a dialog's window may take: the part of the screen a maximised window fills, its caption in
    // the caption's place. A template is shrunk to fit it.
    static DialogRoom ScreenRoom();
    // The text of a text tile (redrawn at once) or of a child's drawn control (shown at its next paint),
    // else the child's window text; an unknown id is ignored.
    void SetItemText(int16_t id, const std::string& text);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A dialog subscribes nothing of its own; game dialogs override this.
    void RegisterHandlers() override {}
    // Id 1: OnOK, then End(1); id 2: End(0).
    void OnCommand(int16_t id, int16_t code) override;
    // A dialog's surface is cleared to its background.
    void Clear() override { DrawBackground(); }
    // The new surface shows the background with the tiles drawn again over it.
    void Resize(Dim size) override;

    virtual void OnInitDialog() {}
    virtual void OnOK() {}
    virtual void DrawBackground();
    virtual void EnableItem(int16_t id, int16_t enable);
    // Index -1: the current selection. Nothing selected, or an index out of range, answers "".
    virtual std::string GetComboText(int16_t id, int16_t index);
    // Checks the n-th radio button of the group of the child's drawn radio button; else nothing.
    virtual void SetRadioSelection(int16_t id, int16_t n);
    // The group's selection, or -1 when the child has no drawn radio button.
    virtual int16_t GetRadioSelection(int16_t id);
    virtual std::string GetListText(int16_t id, int16_t index);
    // -1 when nothing is selected.
    virtual int16_t GetListSelection(int16_t id);
    // The first text tile with the id, else the child's drawn control or window text, else "".
    virtual std::string GetItemText(int16_t id);
    // The drawn controls of the children, through which a game dialog substitutes its own.
    virtual DialogControl* CreateStaticText(int16_t id, HWND hwnd, const std::string& text);
    virtual DialogControl* CreateDefaultButton(int16_t id, HWND hwnd, const std::string& text);
    virtual DialogControl* CreatePushButton(int16_t id, HWND hwnd, const std::string& text);
    virtual DialogControl* CreateRadioButton(int16_t id, HWND hwnd, const std::string& text);
    virtual DialogControl* CreateCheckBox(int16_t id, HWND hwnd, const std::string& text);

    // The class procedure of "MerovinDialog": the bound dialog's HandleMessage, else the default.
    static LRESULT DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The dialog procedure Run gives Windows: binds the dialog at WM_INITDIALOG.
    static INT_PTR InitDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Wraps one child window of the dialog given as `dialog`; always goes on.
    static BOOL ReplaceControl(HWND child, LPARAM dialog);
    // Deletes the modeless dialogs that ended with delete-on-close.
    static void DeleteTimerProc(HWND, UINT, UINT_PTR timer, DWORD);
    // Registers "MerovinDialog" unless it is registered; a refusal is reported through the failure check.
    static void RegisterDialogClass();
    // The dialog bound to a dialog window, or null.
    static Dialog* FromWindow(HWND hwnd);

    // The drawn control of a child window, or null.
    DialogControl* ControlOf(HWND child) const;
    const List<TextTile*>& TextTiles() const { return textTiles; }
    const Bitmap* Background() const { return background.get(); }

  protected:
    // What the dialog does not handle goes to the default dialog procedure.
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Scales the template copy for the main window's font and makes the text tiles of its statics.
    bool ScaleTemplate(std::vector<uint8_t>& copy, std::string* error);

    int16_t deleteOnClose = 0;
    HWND owner = nullptr;
    int16_t endCode = 0;
    int32_t runMode = kModal;
    int16_t running = 0;
    std::map<HWND, DialogControl*> controls;
    List<TextTile*> textTiles;
    Tessel<Bitmap> art;
    std::unique_ptr<Bitmap> background;
    std::string backgroundGroup;
    std::string backgroundItem;

  private:
    // A modal dialog's opening and closing, to the bus the dialog is attached to.
    void Announce(const Message<NoData>& message);
    // End's work; without `closeWindow` the window is going already.
    void Close(int16_t result, bool closeWindow);
    void DropTextTiles();
    // Binds the object to its window at WM_INITDIALOG, builds the background, wraps the children and
    // places the text tiles.
    void InitDialog(HWND window);
    void BuildBackground(Dim size);
    void PlaceTextTiles();
    // Hands the pending radio buttons their group.
    static void CloseRadioGroup();
    void File(HWND child, DialogControl* control);
    DialogControl* Wrap(HWND child);
    TextTile* FindTextTile(int16_t id) const;
    // Paints a drawn control's box of the surface into `dc`, the child's own device context.
    bool PaintControl(HWND child, uint32_t itemState, HDC dc);
    std::string ListBoxText(int16_t id, int16_t index, UINT current, UINT length, UINT text);
    void DeleteControls();

    static List<DialogRadio*> pendingRadios;
    static List<Dialog*> closedDialogs;
};
