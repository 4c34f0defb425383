// Files dropped on a window from the desktop: a window that accepts them (DragAcceptFiles) gets
// WM_DROPFILES with a drop handle that names the files and where they were let go.
#pragma once

#include <string>
#include <vector>

#include "platform/core/win32.h"

#define WM_DROPFILES 0x0233
#define WS_EX_ACCEPTFILES 0x00000010L

struct DropObject;
// wParam of WM_DROPFILES; the receiver lets it go with DragFinish.
using HDROP = DropObject*;

// Sets or clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);
// With `index` 0xFFFFFFFF the number of files; with a null buffer the length of file `index`'s path;
// else copies as much of it as fits with its terminator and answers the characters copied. 0 for a
// dead drop or an index past the last file.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
// Where the files were let go, in the client coordinates of the window that got them; FALSE when that
// was outside its client area (or the drop is dead).
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace platform {

// The display backend's side: files let go at a screen point go to the window there or the nearest of
// its ancestors that accepts files, else to the active window if it does. False when no window takes
// them.
bool DropFiles(POINT screen, const std::vector<std::string>& paths);

}  // namespace platform
