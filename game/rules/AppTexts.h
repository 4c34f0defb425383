// What the battle takes from the application: its data folders and its string table, both empty when no
// application runs.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Application.h"

namespace rules {

// "The A/I script for this scenario is missing or damaged."
inline constexpr int16_t kBadScript = 180;

inline std::string DataFolder(int16_t kind) {
    return GlobalApplication != nullptr ? std::string(GlobalApplication->DataPath(kind)) : std::string();
}

inline std::string LoadText(uint32_t id) {
    return GlobalApplication != nullptr ? GlobalApplication->LoadString(id) : "";
}

}  // namespace rules
