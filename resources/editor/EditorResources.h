// The battle editor's compiled resources, made from resources/editor/editor.rc.
#pragma once

#include "platform/core/win32.h"

// Dialog templates of the editor program.
extern const HINSTANCE EditorResources;
