// The dialog: its window class, running and ending in the three modes, template scaling, the window and
// dialog procedures, wrapping the children in drawn controls, and painting them from the surface.
#include "framework/display/Dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/bus/WinApp.h"
#include "framework/display/DialogLoop.h"
#include "framework/display/LogicalPalette.h"
#include "framework/display/PixelLayout.h"
#include "platform/display/controls.h"
#include "platform/display/gdi.h"
#include "platform/display/icons.h"
#include "platform/display/text.h"
#include "platform/display/window.h"
#include "platform/display/wing.h"

namespace {

constexpr const char* kDialogSource = "..\\BASALT\\DIALOG";
constexpr const char* kButtonArt = "DialogButtons";
constexpr const char* kDefaultItem = "Background";
// WM_WINDOWPOSCHANGING flags of the system's own size changes that rebuild the surface.
constexpr UINT kResizingFlags[] = {0x0, 0x20, 0x14, 0x114, 0x120};

// Null when there is no application or it is of another kind; the callers test the result and then
// skip the modeless dialog list.
WinApp* TheWinApp() {
    return dynamic_cast<WinApp*>(GlobalApplication);
}

// The child's box in the dialog's client coordinates.
Box ChildBox(HWND dialog, HWND child) {
    // GetWindowRect answers in screen coordinates. Mapping from a null window means from the
    // screen, and the count of 2 converts both corners of the rectangle in one call.
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return Box::FromRECT(rect);
}

Dim ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return Dim(static_cast<int16_t>(client.right - client.left),
               static_cast<int16_t>(client.bottom - client.top));
}

// Copies a box of the surface from the window's WinG context into a child's device context at (0, 0),
// with the application's palette.
void CopyToChild(HDC childDC, HDC wingDC, Box box, int16_t paletteBackground) {
    // The palette has to be selected and realized before the blit, or the 8-bit pixels would be
    // shown through whatever palette the child's context happens to hold. Without an application
    // palette the copy is made with the context as it stands.
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    if (palette != nullptr && palette->Handle() != nullptr) {
        SelectPalette(childDC, palette->Handle(), paletteBackground != 0 ? TRUE : FALSE);
        RealizePalette(childDC);
    }
    // The context `wingDC` holds the whole dialog surface, so the box's origin is the source
    // position, while the child's own context starts at (0, 0).
    WinGBitBlt(childDC, 0, 0, box.width, box.height, wingDC, box.x, box.y);
}

}  // namespace

List<DialogRadio*> Dialog::pendingRadios;
List<Dialog*> Dialog::closedDialogs;

// The size given to the base, 334 by 302 plus two dialog frames, only stands until InitDialog
// resizes the surface to the client area Windows really made.
Dialog::Dialog(const std::string& artContainer, const std::string& backgroundGroup,
               const std::string& backgroundItem)
    : WindowsWindow(Point(0, 0),
                    Dim(static_cast<int16_t>(2 * GetSystemMetrics(SM_CXDLGFRAME) + 334),
                        static_cast<int16_t>(2 * GetSystemMetrics(SM_CYDLGFRAME) + 302)),
                    "", nullptr, nullptr, nullptr),
      art(artContainer),
      backgroundGroup(backgroundGroup),
      backgroundItem(backgroundItem.empty() ? kDefaultItem : backgroundItem) {
    SetBkMode(wingDC, TRANSPARENT);
    RegisterDialogClass();
}

// A virtual call from a destructor stays in this class, so End here is Dialog's own even when a
// derived class overrides it.
Dialog::~Dialog() {
    if (running != 0) End(0);
    DeleteControls();
    DropTextTiles();
    pendingRadios.Clear();
    // Ending a delete-on-close dialog just above puts it on the list of closed dialogs. It has to
    // come off again, or the timer would delete it a second time.
    closedDialogs.Remove(this);
    // The window can outlive the object. Clearing its pointer makes DialogProc hand later messages
    // to the default procedure instead of a dead dialog; the comparison leaves a window bound to
    // another dialog alone.
    if (hwnd != nullptr && IsWindow(hwnd) && FromWindow(hwnd) == this)
        SetWindowLongPtr(hwnd, kPointerOffset, 0);
}

void Dialog::RegisterDialogClass() {
    WNDCLASS dialogClass{};
    dialogClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    dialogClass.lpfnWndProc = DialogProc;
    // A window class of its own for dialogs must reserve the dialog manager's bytes first. The
    // object pointer lies behind them, at the offset that FromWindow reads.
    dialogClass.cbWndExtra = kPointerOffset + static_cast<int>(sizeof(Dialog*));
    dialogClass.hInstance = AppInstance;
    dialogClass.lpszClassName = kClassName;
    RegisterWindowClass(dialogClass,
                        "Unable to allocate resources for dialog boxes. Windows is low on resources.",
                        kDialogSource, 104);
}

LRESULT Dialog::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// The extra bytes of a new window are zero, so this answers null for the messages that arrive
// before InitDialog has stored the pointer.
Dialog* Dialog::FromWindow(HWND hwnd) {
    return reinterpret_cast<Dialog*>(GetWindowLongPtr(hwnd, kPointerOffset));
}

// Works on a scaled copy of the template and hands it to Windows with this object as the
// parameter, which InitDialogProc receives at WM_INITDIALOG. The modal branch stays inside the
// Windows call until the dialog ends; the other two create the window and list it with the
// application, and kModelessLoop then waits in RunDialogLoop.
int16_t Dialog::Run(const std::string& templateName, int32_t mode, int16_t deleteOnClose, HWND owner,
                    int16_t keepOwnerEnabled) {
    if (running != 0) return kNotRun;
    if (mode < kModal || mode > kModelessLoop) {
        ReportFailure(
            "Dialog " + templateName + " asked to run in unknown mode " + std::to_string(mode) + ".",
            kDialogSource, __LINE__);
        return kNotRun;
    }
    HRSRC found = FindResource(AppInstance, templateName.c_str(), RT_DIALOG);
    HGLOBAL loaded = found != nullptr ? LoadResource(AppInstance, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bytes == nullptr) {
        ReportFailure("The dialog template " + templateName + " is missing.", kDialogSource, __LINE__);
        return kNotRun;
    }
    // Resource memory is read-only and scaling rewrites the bytes, so the work is done on a copy.
    // It lives to the end of Run and so outlasts the call that makes the window.
    std::vector<uint8_t> copy(bytes, bytes + SizeofResource(AppInstance, found));
    FreeResource(loaded);
    std::string problem;
    if (!ScaleTemplate(copy, &problem)) {
        ReportFailure("The dialog template " + templateName + " cannot be used: " + problem + ".",
                      kDialogSource, __LINE__);
        return kNotRun;
    }
    this->owner = owner != nullptr ? owner : MainWindowHandle;
    runMode = mode;
    // Must be set before the window is made: WM_INITDIALOG arrives inside the creating call, and
    // while this is 0 HandleMessage passes everything to the default procedure and End does
    // nothing.
    running = 1;
    endCode = 0;
    auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATE>(copy.data());
    const auto self = reinterpret_cast<LPARAM>(this);
    if (mode == kModal) {
        // Nothing announces the opening: the music and the ambient sound play on under a modal dialog.
        const INT_PTR result =
            DialogBoxIndirectParam(AppInstance, dialogTemplate, this->owner, InitDialogProc, self);
        if (result == -1) {
            // Clearing the flag lets a later Run try again; the controls and tiles made for this
            // attempt are dropped so that they do not mix with the next one's.
            running = 0;
            DeleteControls();
            DropTextTiles();
            ReportFailure(
                "The dialog " + templateName + " could not be made: " + platform::LastDialogError() + ".",
                kDialogSource, __LINE__);
            Announce(msg::ModalDialogBoxClosing);
            return kNotRun;
        }
        // A dialog whose window went without End has ended all the same.
        Close(static_cast<int16_t>(result), false);
        // When End closed the dialog, the Close above finds it no longer running and changes
        // nothing, so this is still the value given to End.
        return endCode;
    }
    // Only a plain modeless dialog may delete itself. In the loop mode Run is still executing on
    // this object after the dialog ends and reads `endCode` from it.
    this->deleteOnClose = mode == kModeless ? deleteOnClose : 0;
    const bool disableOwner = mode == kModelessLoop && this->owner != nullptr && keepOwnerEnabled == 0;
    if (disableOwner) EnableWindow(this->owner, FALSE);
    HWND made = CreateDialogIndirectParam(AppInstance, dialogTemplate, this->owner, InitDialogProc, self);
    if (disableOwner && made != nullptr) platform::SetModalOver(made, this->owner);
    if (made == nullptr) {
        running = 0;
        // The owner was disabled before the window was made, so a failure has to give it back its
        // input here; Close is not reached on this path.
        if (disableOwner) EnableWindow(this->owner, TRUE);
        DeleteControls();
        DropTextTiles();
        ReportFailure(
            "The dialog " + templateName + " could not be made: " + platform::LastDialogError() + ".",
            kDialogSource, __LINE__);
        return kNotRun;
    }
    hwnd = made;
    if (WinApp* app = TheWinApp()) app->AddModelessDialog(hwnd);
    if (mode == kModeless) return 0;
    // The caller waits for it as for a modal dialog, which shows itself whatever its template says.
    if (running != 0 && IsWindow(hwnd) && !IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNORMAL);
    // The loop goes on only while both conditions hold: End clears the flag, and a window
    // destroyed in another way fails IsWindow.
    if (!RunDialogLoop(hwnd, this->owner, [this] { return running != 0 && IsWindow(hwnd); })) {
        End(0);
        return 0;
    }
    return endCode;
}

void Dialog::End(int16_t result) {
    Close(result, true);
}

// Does the ending once per run, whichever comes first: End, the destruction of the window, or the
// return of the modal call.
void Dialog::Close(int16_t result, bool closeWindow) {
    if (running == 0) return;
    // Cleared before anything else because DestroyWindow below sends WM_DESTROY back into
    // HandleMessage, which calls Close again. That nested call returns at once, and messages
    // arriving during the teardown no longer reach the deleted controls.
    running = 0;
    DeleteControls();
    if (runMode != kModal)
        if (WinApp* app = TheWinApp()) app->RemoveModelessDialog(hwnd);
    DropTextTiles();
    endCode = result;
    if (runMode == kModal) {
        Announce(msg::ModalDialogBoxClosing);
        // EndDialog only marks the dialog as finished. The window goes when the message handler
        // has returned, and DialogBoxIndirectParam then returns in Run.
        if (closeWindow) EndDialog(hwnd, result);
        return;
    }
    if (runMode == kModelessLoop && owner != nullptr) {
        platform::SetModalOver(hwnd, nullptr);
        // The owner is enabled before the dialog's window is destroyed. Windows cannot activate a
        // disabled window, so with the other order another program's window could come to the
        // front.
        EnableWindow(owner, TRUE);
        SetFocus(owner);
    }
    if (closeWindow && hwnd != nullptr) DestroyWindow(hwnd);
    // The object cannot be deleted here, since End is often called from its own message handling,
    // such as OnCommand, and the callers still use it on the way out. It is queued, and a timer
    // without a window deletes it from a later turn of the message loop.
    if (runMode == kModeless && deleteOnClose != 0 && !closedDialogs.Contains(this)) {
        closedDialogs.Append(this);
        SetTimer(nullptr, 0, kDeleteDelayMs, DeleteTimerProc);
    }
}

void Dialog::DropTextTiles() {
    for (TextTile* tile : textTiles) delete tile;
    textTiles.Clear();
}

void Dialog::Announce(const Message<NoData>& message) {
    // A dialog that is attached to no bus announces nothing; the answer to the query is of no
    // interest.
    if (GetBus() != nullptr) (void)DirectQuery(message);
}

// InitDialog builds the background for the same size just before it calls this, so there the art
// is not built twice. With no background, as after WM_DESTROY, only the surface changes.
void Dialog::Resize(Dim size) {
    // A dialog the system resized shows its art out to its new edges.
    if (background != nullptr &&
        (background->GetWidth() != size.width || background->GetHeight() != size.height))
        BuildBackground(size);
    WindowsWindow::Resize(size);
    Redraw();
}

void Dialog::DeleteTimerProc(HWND, UINT, UINT_PTR timer, DWORD) {
    // A timer set with SetTimer repeats until it is killed. One call empties the whole list, so a
    // dialog that ended shortly after another may go before its own 200 ms are over, and its own
    // timer then finds nothing to do.
    KillTimer(nullptr, timer);
    Dialog* closed = nullptr;
    while (closedDialogs.TakeFirst(closed)) delete closed;
}

// Measures the font of the main window's device context; when there is none, the default metrics
// stand. The text tiles made here have no window yet and wait in `textTiles` until PlaceTextTiles
// attaches them, so this runs before the dialog is created.
bool Dialog::ScaleTemplate(std::vector<uint8_t>& copy, std::string* error) {
    DialogFontMetrics metrics;
    HDC dc = GetDC(MainWindowHandle);
    TEXTMETRIC text{};
    if (dc != nullptr && GetTextMetrics(dc, &text) != FALSE) metrics = {text.tmAveCharWidth, text.tmAscent};
    if (dc != nullptr) ReleaseDC(MainWindowHandle, dc);
    std::vector<DialogStaticItem> statics;
    if (!ScaleDialogTemplate(copy, metrics, &statics, error, ScreenRoom())) return false;
    for (const DialogStaticItem& item : statics)
        textTiles.Append(new TextTile(item.id, item.text, item.placement, item.size));
    return true;
}

DialogRoom Dialog::ScreenRoom() {
    return DialogRoom{GetSystemMetrics(SM_CXFULLSCREEN),
                      GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION)};
}

void Dialog::Centre() {
    if (hwnd == nullptr) return;
    RECT box{};
    GetWindowRect(hwnd, &box);
    RECT area{};
    if (MainWindowHandle != nullptr && IsWindow(MainWindowHandle) && !IsIconic(MainWindowHandle)) {
        GetWindowRect(MainWindowHandle, &area);
    } else {
        HDC dc = GetDC(hwnd);
        area.right = GetDeviceCaps(dc, HORZRES);
        area.bottom = GetDeviceCaps(dc, VERTRES);
        ReleaseDC(hwnd, dc);
    }
    const int32_t width = area.right - area.left;
    const int32_t height = area.bottom - area.top;
    // Half the dialog is taken from the middle of the area. With a main window from x = 100 to 900
    // and a dialog 340 wide, the left edge is 100 + 400 - 170 = 330. The zero width and height are
    // ignored because of SWP_NOSIZE.
    SetWindowPos(hwnd, nullptr, area.left + width / 2 - (box.right - box.left) / 2,
                 area.top + height / 2 - (box.bottom - box.top) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void Dialog::OnCommand(int16_t id, int16_t) {
    if (id == IDOK) {
        // OnOK has to come before End, which deletes the controls and text tiles that a derived
        // dialog may still want to read.
        OnOK();
        End(1);
    } else if (id == IDCANCEL) {
        End(0);
    }
}

void Dialog::DrawBackground() {
    if (background != nullptr) Draw(background->GetHotSpot(), *background, 1);
}

void Dialog::EnableItem(int16_t id, int16_t enable) {
    if (hwnd != nullptr) EnableWindow(GetDlgItem(hwnd, id), enable != 0 ? TRUE : FALSE);
}

// Shared by combo and list boxes, which differ only in the three messages passed in. Windows
// answers a negative number for no selection or a bad index, and each step turns that into an
// empty string before the value is used as a row or a size.
std::string Dialog::ListBoxText(int16_t id, int16_t index, UINT current, UINT length, UINT text) {
    HWND child = hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr;
    if (child == nullptr) return {};
    LRESULT row = index;
    if (index == -1) row = SendMessage(child, current, 0, 0);
    if (row < 0) return {};
    const LRESULT size = SendMessage(child, length, static_cast<WPARAM>(row), 0);
    if (size < 0) return {};
    // The length Windows reports leaves out the terminating zero, hence one character more.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    if (SendMessage(child, text, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer.data())) < 0)
        return {};
    return buffer.data();
}

std::string Dialog::GetComboText(int16_t id, int16_t index) {
    return ListBoxText(id, index, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::string Dialog::GetListText(int16_t id, int16_t index) {
    return ListBoxText(id, index, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

int16_t Dialog::GetListSelection(int16_t id) {
    HWND child = hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr;
    const LRESULT selection = child != nullptr ? SendMessage(child, LB_GETCURSEL, 0, 0) : LB_ERR;
    return selection < 0 ? int16_t{-1} : static_cast<int16_t>(selection);
}

void Dialog::SetRadioSelection(int16_t id, int16_t n) {
    auto* radio = dynamic_cast<DialogRadio*>(ControlOf(hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr));
    if (radio != nullptr) radio->SetGroupSelection(n);
}

int16_t Dialog::GetRadioSelection(int16_t id) {
    auto* radio = dynamic_cast<DialogRadio*>(ControlOf(hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr));
    return radio != nullptr ? radio->GetGroupSelection() : int16_t{-1};
}

// Ids need not be unique among the tiles; the first in the list is the one found.
TextTile* Dialog::FindTextTile(int16_t id) const {
    for (TextTile* tile : textTiles)
        if (tile->GetId() == id) return tile;
    return nullptr;
}

std::string Dialog::GetItemText(int16_t id) {
    // Tiles are asked first because they are no windows and GetDlgItem cannot find them.
    if (TextTile* tile = FindTextTile(id)) return tile->GetText();
    HWND child = hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr;
    if (child == nullptr) return {};
    if (DialogControl* control = ControlOf(child)) return control->GetText();
    std::vector<char> text(static_cast<std::size_t>(std::max(0, GetWindowTextLength(child))) + 1, '\0');
    GetWindowText(child, text.data(), static_cast<int>(text.size()));
    return text.data();
}

void Dialog::SetItemText(int16_t id, const std::string& text) {
    if (TextTile* tile = FindTextTile(id)) {
        tile->SetText(text);
        const Box box = tile->GetBox();
        // The art is put back over the tile's box first, so that the new text does not land on top
        // of the old.
        if (background != nullptr) DrawPart(box.Origin(), *background, box, 1);
        tile->Redraw();
        tile->Paint();
        return;
    }
    HWND child = hwnd != nullptr ? GetDlgItem(hwnd, id) : nullptr;
    if (child == nullptr) return;
    if (DialogControl* control = ControlOf(child))
        control->SetText(text);
    else
        SetDlgItemText(hwnd, id, text.c_str());
}

// The dialog takes over the control that this and the other Create methods return and frees it
// with delete, so an override has to answer an object made with new, or null to leave the child
// without a drawn control.
DialogControl* Dialog::CreateStaticText(int16_t, HWND hwnd, const std::string& text) {
    return new DialogControl(hwnd, text, Point(0, -1), kButtonArt);
}

DialogControl* Dialog::CreateDefaultButton(int16_t, HWND hwnd, const std::string& text) {
    return new DialogButton(hwnd, text, Point(-1, -1), kButtonArt, 1, 0);
}

DialogControl* Dialog::CreatePushButton(int16_t, HWND hwnd, const std::string& text) {
    return new DialogButton(hwnd, text, Point(-1, -1), kButtonArt, 0, 0);
}

DialogControl* Dialog::CreateRadioButton(int16_t, HWND hwnd, const std::string& text) {
    return new DialogRadio(hwnd, text, kButtonArt);
}

DialogControl* Dialog::CreateCheckBox(int16_t, HWND hwnd, const std::string& text) {
    return new DialogCheck(hwnd, text, kButtonArt, 0);
}

// Null both for a child that was never filed and for one filed with a null control, as edits and
// lists are.
DialogControl* Dialog::ControlOf(HWND child) const {
    auto found = controls.find(child);
    return found != controls.end() ? found->second : nullptr;
}

void Dialog::DeleteControls() {
    for (auto& [child, control] : controls) delete control;
    controls.clear();
}

// A child has one control at most: filing it again deletes the control it had and puts the new one
// in its place.
void Dialog::File(HWND child, DialogControl* control) {
    auto [at, added] = controls.emplace(child, control);
    if (added) return;
    delete at->second;
    at->second = control;
}

// Window and dialog procedures.

LRESULT Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* dialog = FromWindow(hwnd);
    if (dialog == nullptr) return DefDlgProc(hwnd, message, wParam, lParam);
    return dialog->HandleMessage(message, wParam, lParam);
}

INT_PTR Dialog::InitDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    // Answering 0 lets the default dialog procedure go on with the message. DialogProc and
    // HandleMessage see messages first and reach this procedure through DefDlgProc.
    if (message != WM_INITDIALOG) return 0;
    auto* dialog = reinterpret_cast<Dialog*>(lParam);
    if (dialog == nullptr) return 0;
    dialog->InitDialog(hwnd);
    // A nonzero answer lets Windows put the focus on the first suitable control.
    return 1;
}

// The order matters: the handle is stored before the children are enumerated, because
// ReplaceControl compares their parent with it, and the background exists before Resize draws the
// surface. OnInitDialog comes last, when the controls and tiles are ready to be used.
void Dialog::InitDialog(HWND window) {
    SetWindowLongPtr(window, kPointerOffset, reinterpret_cast<LONG_PTR>(this));
    // The drawn surface leaves the controls that stay windows of their own (lists, edits) alone.
    SetWindowLongPtr(window, GWL_STYLE, GetWindowLongPtr(window, GWL_STYLE) | WS_CLIPCHILDREN);
    hwnd = window;
    const Dim client = ClientSize(window);
    RECT outer{};
    GetWindowRect(window, &outer);
    // What the window adds around its client area, kept for WM_WINDOWPOSCHANGING, which gives
    // outer sizes. An outer width of 340 with a client width of 334 leaves 6.
    frameWidth = static_cast<int16_t>(outer.right - outer.left - client.width);
    frameHeight = static_cast<int16_t>(outer.bottom - outer.top - client.height);
    BuildBackground(client);
    pendingRadios.Clear();
    EnumChildWindows(window, ReplaceControl, reinterpret_cast<LPARAM>(this));
    // A group is closed when the next one starts, and the last group has none after it.
    CloseRadioGroup();
    PlaceTextTiles();
    Resize(client);
    OnInitDialog();
    // Tiles the dialog attached as it opened (sliders, spinners) are drawn before it is first shown.
    Window::Redraw();
}

void Dialog::BuildBackground(Dim size) {
    background = std::make_unique<Bitmap>(size, kPixelsOpaque);
    Bitmap* item = backgroundGroup.empty() ? nullptr : art.GetItem(backgroundItem, backgroundGroup);
    // An item without width or height would keep the loops below from advancing, so it is released
    // and the plain fill used instead.
    if (item == nullptr || item->GetWidth() <= 0 || item->GetHeight() <= 0) {
        if (item != nullptr) art.ReleaseItem(backgroundItem, backgroundGroup);
        background->Fill(255);
        return;
    }
    const Point hot = item->GetHotSpot();
    // Covers the area with copies from the top left, the last ones running over the edge: an item
    // 100 wide on a client 334 wide is drawn at x = 0, 100, 200 and 300. The counters are 32 bits
    // wide so that the step past the edge cannot overflow.
    for (int32_t x = 0; x < size.width; x += item->GetWidth())
        for (int32_t y = 0; y < size.height; y += item->GetHeight())
            background->Draw(Point(static_cast<int16_t>(x + hot.x), static_cast<int16_t>(y + hot.y)), *item,
                             1);
    art.ReleaseItem(backgroundItem, backgroundGroup);
}

void Dialog::PlaceTextTiles() {
    for (TextTile* tile : textTiles)
        tile->AttachTo(this, AbsoluteMetrics(Box::FromPointDim(tile->GetPlacement(), tile->GetSize())));
}

// Each radio button is given the complete list, its own entry included, and the list is then
// emptied for the next group.
void Dialog::CloseRadioGroup() {
    if (pendingRadios.IsEmpty()) return;
    for (DialogRadio* radio : pendingRadios) radio->SetGroup(pendingRadios);
    pendingRadios.Clear();
}

BOOL Dialog::ReplaceControl(HWND child, LPARAM dialogParameter) {
    auto* dialog = reinterpret_cast<Dialog*>(dialogParameter);
    // Grandchildren (a combo box's own list) are not the dialog's controls.
    if (dialog == nullptr || GetParent(child) != dialog->hwnd) return TRUE;
    const auto style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
    char className[14] = {};
    GetClassName(child, className, sizeof className);
    // Class names are compared without regard to case. A name longer than 13 characters is cut,
    // which cannot make it equal to either of the short names tested.
    for (char& c : className) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A caption is cut to 48 characters here, before it reaches the drawn control.
    char text[49] = {};
    GetWindowText(child, text, sizeof text);
    const auto id = static_cast<int16_t>(GetDlgCtrlID(child));
    SetWindowLongPtr(child, GWL_EXSTYLE, GetWindowLongPtr(child, GWL_EXSTYLE) ^ WS_EX_NOPARENTNOTIFY);
    // WS_GROUP marks the first control of a new group, whatever its kind. With radio buttons A
    // (group), B, C (group), D, reaching C gives A and B their group, and C then starts the next.
    if ((style & WS_GROUP) != 0) CloseRadioGroup();
    DialogControl* control = nullptr;
    if (std::strcmp(className, "STATIC") == 0) {
        // The text has been read already; emptying it keeps Windows from drawing it as well as the
        // control.
        SetWindowText(child, "");
        control = dialog->CreateStaticText(id, child, text);
    } else if (std::strcmp(className, "BUTTON") == 0) {
        // The low four bits hold the button's type. Types not listed, such as group boxes, keep
        // their style and are left to Windows.
        switch (style & 0xF) {
            case BS_PUSHBUTTON:
                control = dialog->CreatePushButton(id, child, text);
                break;
            case BS_DEFPUSHBUTTON:
                control = dialog->CreateDefaultButton(id, child, text);
                break;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
                control = dialog->CreateCheckBox(id, child, text);
                break;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                control = dialog->CreateRadioButton(id, child, text);
                if (auto* radio = dynamic_cast<DialogRadio*>(control)) pendingRadios.Append(radio);
                break;
            default:
                return TRUE;
        }
        // Owner-drawn buttons send WM_DRAWITEM to the dialog, which leads to PaintControl. The
        // type bits are overwritten, so Windows no longer keeps a checked state for the child;
        // from here on that is the drawn control's business.
        SetWindowLongPtr(child, GWL_STYLE, static_cast<LONG_PTR>((style & ~DWORD{0xF}) | BS_OWNERDRAW));
    }
    // Children of other classes are filed too, with a null control.
    dialog->File(child, control);
    return TRUE;
}

LRESULT Dialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The background goes with the window, also when the dialog has already ended; a modeless window
    // destroyed without End ends its dialog (a modal one ends when the dialog box call returns).
    if (message == WM_DESTROY) {
        background.reset();
        if (runMode != kModal) Close(0, false);
    }
    // An ended dialog has no controls or tiles left, so its window gets plain default handling
    // until it is gone.
    if (running == 0) return DefDlgProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // BeginPaint sends WM_ERASEBKGND when the background needs erasing, and that case is
            // where the surface is painted. Here only the icon of a minimised window is drawn.
            HDC dc = BeginPaint(hwnd, &paint);
            if (IsIconic(hwnd) && icon != nullptr) DrawIcon(dc, 0, 0, icon);
            EndPaint(hwnd, &paint);
            break;
        }
        case WM_ERASEBKGND: {
            RECT update{};
            // Only the part Windows wants redrawn is marked; when it names no area, the whole
            // surface is.
            if (GetUpdateRect(hwnd, &update, FALSE) != FALSE && update.right > update.left &&
                update.bottom > update.top)
                AddDirtyBox(Box::FromRECT(update));
            else
                AddDirtyBox(Box::FromDim(GetSize()));
            Paint();
            return 1;
        }
        case WM_SETCURSOR:
            LeaveForPlainChild(hwnd, wParam, lParam);
            if (GlobalApplication != nullptr && !GlobalApplication->IsNotWaiting()) {
                // While the application is waiting, the message ends here and the pointer stays as
                // it is, so the dialog does not replace it with its own cursor.
                SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 1);
                return 1;
            }
            ::SetCursor(cursor);
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item != nullptr) PaintControl(item->hwndItem, item->itemState, item->hDC);
            break;
        }
        case WM_WINDOWPOSCHANGING: {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (position == nullptr || IsIconic(hwnd)) break;
            if (std::find(std::begin(kResizingFlags), std::end(kResizingFlags), position->flags) ==
                std::end(kResizingFlags))
                break;
            // The message carries the outer size, so the frame is taken off: with a frame of 6, a
            // new width of 406 gives a client of 400. A window smaller than its frame counts as 0,
            // not as a negative size.
            const Dim size(static_cast<int16_t>(std::max(0, position->cx - frameWidth)),
                           static_cast<int16_t>(std::max(0, position->cy - frameHeight)));
            if (size.width != GetWidth() || size.height != GetHeight()) Resize(size);
            break;
        }
        case WM_COMMAND: {
            const auto id = static_cast<int16_t>(LOWORD(wParam));
            const auto code = static_cast<int16_t>(HIWORD(wParam));
            // The control hears of the event before OnCommand, because OnCommand may end the
            // dialog and delete the control.
            if (DialogControl* control = ControlOf(GetDlgItem(hwnd, id))) control->OnNotify(code);
            OnCommand(id, code);
            break;
        }
        case WM_CTLCOLORSTATIC: {
            auto child = reinterpret_cast<HWND>(lParam);
            if (ControlOf(child) == nullptr) break;
            // The control is painted straight into the child's own context. The transparent mode
            // and the empty brush returned below then keep Windows from filling over it.
            HDC childDC = GetDC(child);
            PaintControl(child, 0, childDC);
            ReleaseDC(child, childDC);
            auto given = reinterpret_cast<HDC>(wParam);
            SetBkColor(given, 0);
            SetBkMode(given, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: {
            const int16_t kinds[] = {kMouseMove, kLeftButtonDown, kLeftButtonUp, kLeftDoubleClick};
            const int16_t kind = kinds[message == WM_MOUSEMOVE     ? 0
                                       : message == WM_LBUTTONDOWN ? 1
                                       : message == WM_LBUTTONUP   ? 2
                                                                   : 3];
            // The halves of `lParam` are signed: 65535 in the low word is x = -1, left of the
            // client area, which happens while the mouse is captured.
            DispatchMouseEvent(
                kind, Point(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))));
            break;
        }
        case WM_RBUTTONDOWN:
            ShowPopupAt(hwnd,
                        Point(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))));
            return 0;
        case WM_PALETTEISCHANGING:
        case WM_PALETTECHANGED:
            // The window's own palette change comes back as this message; painting in answer would
            // realize the palette again and could go on without end.
            if (reinterpret_cast<HWND>(wParam) == hwnd) return 0;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            PaintWhole();
            return 0;
        default:
            break;
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// Builds the control's picture on the dialog's surface in layers, art, frame and then the control,
// and copies the finished box to the child in one step. With a null `dc` only the surface is
// brought up to date.
bool Dialog::PaintControl(HWND child, uint32_t itemState, HDC dc) {
    DialogControl* control = ControlOf(child);
    if (control == nullptr || child == nullptr) return false;
    const Box box = ChildBox(hwnd, child);
    BitmapReference view(*this, box);
    if (background != nullptr) DrawPart(box.Origin(), *background, box, 1);
    auto* button = dynamic_cast<DialogButton*>(control);
    if (button != nullptr && button->IsDefault() != 0) {
        const Box whole = Box::FromDim(view.GetSize());
        view.FrameBox(whole, 0, 0, 0);
        // The second frame lies one pixel inside the first, making the border of the default
        // button two pixels thick: for a child of 80 by 24 the boxes are (0, 0, 80, 24) and (1, 1,
        // 78, 22).
        view.FrameBox(
            Box(1, 1, static_cast<int16_t>(whole.width - 2), static_cast<int16_t>(whole.height - 2)), 0, 0,
            0);
    }
    control->Draw(&view, itemState);
    if (dc != nullptr) CopyToChild(dc, wingDC, box, paletteBackground);
    return true;
}
