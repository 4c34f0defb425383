// Libraries loaded by name, the custom-control library's registration, calling a replaced window
// procedure, the plain beep, and the help viewer. Only the program entry and the help buttons use them, so
// they stay out of the umbrella header: include this one where needed.
#pragma once

#include "platform/core/win32/messages.h"
#include "platform/core/win32/types.h"

#define ERROR_MOD_NOT_FOUND 126L

// The libraries the platform holds in itself: "RICHED32.DLL", whose rich-edit control the display part
// provides, and "BWCC.DLL", the custom controls that the drawn dialogs stand in for. The name is compared
// without case and without its folder; any other library gives null and ERROR_MOD_NOT_FOUND (see
// GetLastError). Loading one again gives the same handle.
HMODULE LoadLibraryA(LPCSTR name);
inline HMODULE LoadLibrary(LPCSTR name) {
    return LoadLibraryA(name);
}
// TRUE for a handle LoadLibraryA gave.
BOOL FreeLibrary(HMODULE module);

// Registers the custom controls for a program's dialogs: TRUE, since the drawn dialogs need nothing more.
BOOL BWCCRegister(HINSTANCE instance);

// Calls `procedure` as the window's procedure; 0 when there is none.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The plain beep, whatever the frequency and duration (recorded as MessageBeep(0xFFFFFFFF)).
BOOL Beep(DWORD frequency, DWORD durationMs);

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_CONTENTS 0x0003u
#define HELP_FINDER 0x000Bu

// The help viewer over a help file (platform/core/helpfile.h says its form): HELP_CONTEXT opens the
// topic of the context number `data`, HELP_CONTENTS and HELP_FINDER the contents, HELP_QUIT closes the
// viewer. With a display, its help window shows the topic, whose links the player follows (FALSE, after
// a box that says why, when the file cannot be read or has no such topic); without one, a box with the
// information icon shows the topic's text, its caption the title (FALSE, with nothing shown, when there
// is no such topic). FALSE for another command.
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data);
inline BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, uintptr_t data) {
    return WinHelpA(owner, helpFile, command, data);
}
