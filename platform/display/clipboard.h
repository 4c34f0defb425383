// The clipboard: one block of movable memory a format, which the clipboard owns once given, open to one
// window at a time. The edit controls cut, copy and paste its text through it.
#pragma once

#include <string>

#include "platform/core/win32.h"

#define CF_TEXT 1

// Opens the clipboard for the window (null: for no window); FALSE while another window holds it open.
BOOL OpenClipboard(HWND window);
// FALSE when the clipboard is not open.
BOOL CloseClipboard();
// Frees every block the clipboard holds; FALSE when it is not open.
BOOL EmptyClipboard();
// Gives the clipboard a block (from GlobalAlloc) for the format, in place of the one it held, and answers
// the handle: the clipboard owns the block from then on. Null when the clipboard is not open or `data` is
// not a block (the caller keeps it then); rendering on request (null data) is not offered.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own block of that format; null when the clipboard is not open or has none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace platform {

// The CF_TEXT text up to its first zero byte or the end of its block; empty when there is none.
std::string ClipboardText();
// Puts the text on the clipboard as CF_TEXT alone, as the edit controls copy; false, with nothing
// changed, while a window holds the clipboard open or the memory cannot be had.
bool SetClipboardText(const std::string& text);

}  // namespace platform
