// The platform's own modal windows for message boxes and file dialogs, and how the SDL2 screen hands
// them the boxes and dialogs that no installed policy answers. Tests call the windows directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/win32.h"
#include "platform/display/dialogs.h"

namespace platform {

// Shows the message box as a modal dialog over the owner's top-level window (or the screen's centre):
// the caption, the text wrapped to a readable width, and the buttons `flags` name (MB_OK, MB_OKCANCEL,
// MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE), the first of them the default one.
// Enter presses the default button; Escape and the close box answer Cancel where the box has it, OK for
// MB_OK, and nothing otherwise. Answers the button pressed; when the program quits while the box is
// open, the answer that goes on safely.
int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT flags);

// Shows the file dialog as a modal dialog: the folder, its sub-folders (as "[name]", with "[..]" for the
// one above) and the files that match the filter chosen among `dialog`'s pairs, a name field, the filter
// list, and OK and Cancel. A double click or OK on a folder opens it; a name typed may name a folder, a
// file inside the folder shown, or a whole path. With OFN_FILEMUSTEXIST a file that does not exist is
// refused with a message box, and so is a folder that does not exist; when saving with
// OFN_OVERWRITEPROMPT a file that exists is replaced only when Yes is answered. Answers the chosen path,
// or nothing for Cancel.
std::optional<std::string> RunFileChooserWindow(const OPENFILENAME& dialog, bool save);

// The names of `folder` to list under a filter's patterns (separated by ';', matched without regard to
// case with '*' and '?'): sub-folders first, then files, each in name order; hidden names (a leading dot)
// are left out. "*.*" lists every file. Nothing for a folder that cannot be read.
struct FolderListing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};
FolderListing ListFolder(const std::string& folder, const std::string& patterns);

// Hands every box and dialog that no policy answers to the windows above, and WinHelpA to the help
// window (helpwindow.h), while they are asked for on the calling thread (the one whose waits take the
// screen's input); other threads keep the default.
// Ends with the object.
class ScreenDialogs {
  public:
    ScreenDialogs();
    ~ScreenDialogs();
    ScreenDialogs(const ScreenDialogs&) = delete;
    ScreenDialogs& operator=(const ScreenDialogs&) = delete;
};

namespace boxes {

// The size of a push button in these windows.
inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 23;

// The template of a dialog with a caption and a close box in the dialog font, with no controls and no
// size: the window adds its controls and sizes itself when it initialises.
std::vector<WORD> EmptyTemplate(const std::string& caption);
// Runs it modal over the owner's top-level window.
INT_PTR RunEmptyDialog(HWND owner, const std::string& caption, DLGPROC proc, LPARAM param);
// Gives the dialog this client size and centres it on its owner, or on the screen without one.
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight);
// A child control in the dialog's font.
HWND AddControl(HWND dialog, const char* className, const std::string& text, DWORD style, const RECT& place,
                int id);
// The extent of the text in the dialog's font, formatted as a static control of that width formats it
// (0: one line a line break).
SIZE TextExtent(HWND dialog, const std::string& text, int width);

}  // namespace boxes

}  // namespace platform
