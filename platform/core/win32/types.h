// The basic types, handles, geometry and word macros of the platform calls, and their status codes.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using SHORT = int16_t;
using BOOL = int;
using CHAR = char;
using ATOM = WORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
// 64-bit: message parameters and results are pointer-sized.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

struct WindowObject;  // a message target; the display part gives windows pixels
using HWND = WindowObject*;
struct ModuleObject;  // a program's compiled resources
using HINSTANCE = const ModuleObject*;
using HMODULE = HINSTANCE;
struct AcceleratorTable;
using HACCEL = const AcceleratorTable*;
struct CursorObject;
using HCURSOR = const CursorObject*;
struct IconObject;
using HICON = const IconObject*;
struct BrushObject;
using HBRUSH = BrushObject*;
struct MenuObject;
using HMENU = MenuObject*;
struct RegistryKey;
using HKEY = RegistryKey*;
using PHKEY = HKEY*;
using HFILE = int;
using REGSAM = DWORD;
using LSTATUS = LONG;

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF))
#define MAKEWPARAM(lo, hi)                                           \
    (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                         (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))
#define MAKELPARAM(lo, hi)                                           \
    (static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(lo)) | \
                         (static_cast<DWORD>(static_cast<WORD>(hi)) << 16)))

// Resource names are either texts or small integers carried in the pointer.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)

// Status codes of the file and registry functions.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_WRITE_FAULT 29L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_MORE_DATA 234L
