// Texts and binary resources compiled into the program (platform/core/resources.h gives their layout).
#pragma once

#include "platform/core/win32/types.h"

// Copies at most size - 1 characters of the text and terminates it; answers the number copied, 0 for
// a missing id (the buffer then holds an empty text).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

struct ResourceEntry;
using HRSRC = const ResourceEntry*;
using HGLOBAL = HANDLE;

// The resource of that type and name (a text compared without regard to case, or a MAKEINTRESOURCE
// number); null when the module has none. Only numbered types are compiled.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's bytes stay in the program's constant data: loading and locking only hand them out,
// and freeing does nothing.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);
