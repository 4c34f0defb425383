// The texts the network dialogs and messages show, from the program's string table.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Application.h"

namespace net {

// The text of string `id`; empty when no application is running.
inline std::string LoadText(uint32_t id) {
    return GlobalApplication ? GlobalApplication->LoadString(id) : std::string();
}

}  // namespace net
