// The platform tests' own compiled resources, made from test.rc beside this file.
#pragma once

#include "platform/core/win32.h"

extern const HINSTANCE PlatformTestResources;
