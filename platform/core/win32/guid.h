// Globally unique identifiers, as files that must tell their versions apart stamp them.
#pragma once

#include "platform/core/win32/types.h"

using HRESULT = LONG;
#define S_OK 0L
#define E_FAIL static_cast<HRESULT>(0x80004005L)

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};

// A new random identifier (version 4). S_OK, or E_FAIL for a null pointer or when no randomness is to be had.
HRESULT CoCreateGuid(GUID* guid);
