// Texts of the resources compiled into the program (platform/core/resources.h gives their layout).
#pragma once

#include "platform/core/win32/types.h"

// Copies at most size - 1 characters of the text and terminates it; answers the number copied, 0 for
// a missing id (the buffer then holds an empty text).
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
