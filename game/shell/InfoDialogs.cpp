// The about box, the battle details, the video and the A/I file name.
#include "game/shell/InfoDialogs.h"

#include <cstdio>

#include "framework/bus/Application.h"
#include "framework/bus/WinApp.h"
#include "framework/display/MainWindow.h"
#include "game/shell/DialogText.h"
#include "game/shell/VXApp.h"
#include "game/shell/VXPreferences.h"
#include "platform/core/win32/modules.h"
#include "platform/display/controls.h"
#include "platform/display/mci.h"
#include "platform/display/window.h"

namespace {

// The opening of a video into a window: the open record with the window's style and parent after it.
struct VideoOpenParams {
    // MCI finds the style and the parent by their place right behind the open record, so the order
    // of these three fields must not change.
    MCI_OPEN_PARMS open;
    DWORD style;
    HWND parent;
};
// Each flag tells MCI that the matching field is filled in. Without its flag the element name, the
// style or the parent would be ignored.
constexpr DWORD kOpenElement = 0x00000200L;
constexpr DWORD kOpenStyle = 0x00010000L;
constexpr DWORD kOpenParent = 0x00020000L;

constexpr int kCreditsX = 50, kCreditsY = 60, kCreditsWidth = 300, kCreditsHeight = 180;
constexpr int kDetailsX = 10, kDetailsY = 10, kInfoDetailsWidth = 550, kDetailsHeight = 315;
constexpr int kVideoWidth = 512, kVideoHeight = 384;

// A missing application or a null folder becomes an empty string here, because a std::string must
// not be built from a null pointer.
std::string DataFolder(int16_t kind) {
    const char* folder = GlobalApplication != nullptr ? GlobalApplication->DataPath(kind) : nullptr;
    return folder != nullptr ? folder : "";
}

// The box is created without WS_VISIBLE, so the caller has to show it. For a child window the menu
// argument carries the control's id.
HWND RichBox(HWND parent, int16_t id, int x, int y, int width, int height) {
    return CreateWindowEx(WS_EX_STATICEDGE, RICHEDIT_CLASS, "",
                          WS_CHILD | WS_VSCROLL | ES_AUTOVSCROLL | ES_MULTILINE, x, y, width, height, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), AppInstance, nullptr);
}

// The rich-edit control calls this again and again until it reports 0 bytes read, so a read error
// ends the text just as the end of the file does.
DWORD ReadChunk(UINT_PTR cookie, LPBYTE buffer, LONG size, LONG* read) {
    auto* file = reinterpret_cast<std::FILE*>(cookie);
    *read = size > 0 ? static_cast<LONG>(std::fread(buffer, 1, static_cast<size_t>(size), file)) : 0;
    // Any other value than 0 would make the control break off the streaming.
    return 0;
}

}  // namespace

namespace shell {

// True says only that the file was opened, not that its contents were valid rich text.
bool StreamRichText(HWND box, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    EDITSTREAM stream{reinterpret_cast<UINT_PTR>(file), 0, &ReadChunk};
    // The message returns only when the whole text has been streamed, so the file can be closed
    // straight after it.
    SendMessage(box, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    std::fclose(file);
    return true;
}

}  // namespace shell

About::About() : Dialog("Dialog Bitmaps", "Intro") {}

About::~About() = default;

std::string About::VersionLine() {
    return shell::LoadText(kVersionLabel) + shell::LoadText(VXApp::kVersionString);
}

void About::OnInitDialog() {
    SetItemText(kVersion, VersionLine());
    Centre();
    credits = RichBox(GetHwnd(), kCredits, kCreditsX, kCreditsY, kCreditsWidth, kCreditsHeight);
    ShowWindow(credits, SW_SHOW);
    // The box must exist by now. The fallback text is set only when the file cannot be opened.
    if (!shell::StreamRichText(credits, DataFolder(7) + "/" + kCreditsFile))
        SetWindowText(credits, kNoCredits);
}

BattleDetailsDlg::BattleDetailsDlg(const std::string& path, const std::string& caption)
    : Dialog("Dialog Bitmaps", "Intro"), path(path), caption(caption) {}

BattleDetailsDlg::~BattleDetailsDlg() = default;

void BattleDetailsDlg::OnInitDialog() {
    SetTitle(caption.c_str());
    if (MDIClientHandle != nullptr && IsWindow(MDIClientHandle)) {
        RECT area{}, own{};
        GetWindowRect(MDIClientHandle, &area);
        GetWindowRect(GetHwnd(), &own);
        // Puts the dialog's lower right corner on that of the MDI client. With the client's right
        // edge at 1000 and a dialog 600 wide, the left edge becomes 400.
        SetWindowPos(GetHwnd(), nullptr, area.right - (own.right - own.left),
                     area.bottom - (own.bottom - own.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    box = RichBox(GetHwnd(), kText, kDetailsX, kDetailsY, kInfoDetailsWidth, kDetailsHeight);
    ShowWindow(box, SW_SHOW);
    if (!shell::StreamRichText(box, path)) SetWindowText(box, kNoFile);
    SendMessage(box, EM_SETREADONLY, TRUE, 0);
}

void BattleDetailsDlg::OnCommand(int16_t id, int16_t code) {
    if (id == kHelp) {
        shell::ShowHelp(GetHwnd(), HELP_CONTEXT, kHelpContext);
        return;
    }
    Dialog::OnCommand(id, code);
}

// A null file name counts as empty, since appending a null pointer to a string is undefined.
VideoDlg::VideoDlg(const char* fileName)
    : Dialog("Dialog Bitmaps", "Intro"), path(DataFolder(7) + "/" + (fileName != nullptr ? fileName : "")) {
    paletteBackground = 1;
}

VideoDlg::~VideoDlg() = default;

void VideoDlg::OnInitDialog() {
    Centre();
    HWND screen =
        CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, kVideoWidth, kVideoHeight, GetHwnd(),
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(kScreen)), AppInstance, nullptr);
    VideoOpenParams open{};
    open.open.lpstrElementName = path.c_str();
    open.style = WS_CHILD | WS_VISIBLE;
    open.parent = screen;
    // MCI_WAIT holds the call until the device is open, so the id read below is valid. When the
    // open fails, device is still 0 and End has nothing to close.
    if (mciSendCommand(0, MCI_OPEN, MCI_WAIT | kOpenElement | kOpenStyle | kOpenParent,
                       reinterpret_cast<DWORD_PTR>(&open)) != 0) {
        End(0);
        return;
    }
    device = open.open.wDeviceID;
    MCI_PLAY_PARMS play{};
    // The window given here receives MM_MCINOTIFY, which HandleMessage takes as the end of the
    // video.
    play.dwCallback = reinterpret_cast<DWORD_PTR>(GetHwnd());
    // Without MCI_WAIT the call returns at once and the dialog keeps handling messages while the
    // video runs. On failure playing is still 0, so End closes the device without stopping it.
    if (mciSendCommand(device, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&play)) != 0) {
        End(0);
        return;
    }
    playing = 1;
}

// A key does not end the dialog itself: it asks the device to stop, and the notification that
// follows does. The notification's status is not looked at, so a video stopped early and one
// played through both give 1.
LRESULT VideoDlg::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsActive()) {
        if (message == WM_KEYDOWN && device != 0) {
            MCI_GENERIC_PARMS stop{reinterpret_cast<DWORD_PTR>(GetHwnd())};
            mciSendCommand(device, MCI_STOP, MCI_NOTIFY, reinterpret_cast<DWORD_PTR>(&stop));
        } else if (message == MM_MCINOTIFY) {
            // Cleared before End, which then skips the stop and only closes the device.
            playing = 0;
            End(1);
            return 0;
        }
    }
    return Dialog::HandleMessage(message, wParam, lParam);
}

// The device is released before the dialog ends, because the video plays in a child of its window.
// Setting device to 0 makes a second call go straight to the base class.
void VideoDlg::End(int16_t result) {
    if (device != 0) {
        MCI_GENERIC_PARMS parms{};
        // A stop that fails still lets the device close and the dialog end.
        if (playing != 0) mciSendCommand(device, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
        mciSendCommand(device, MCI_CLOSE, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&parms));
        device = 0;
        playing = 0;
    }
    Dialog::End(result);
}

AIFileNameDlg::AIFileNameDlg(const std::string& name) : Dialog("Dialog Bitmaps", "Intro"), name(name) {}

AIFileNameDlg::~AIFileNameDlg() = default;

void AIFileNameDlg::OnInitDialog() {
    SetDlgItemText(GetHwnd(), kName, name.c_str());
}

void AIFileNameDlg::OnOK() {
    // The text is copied into the member, so Name() does not need the edit box afterwards.
    name = GetItemText(kName);
}
