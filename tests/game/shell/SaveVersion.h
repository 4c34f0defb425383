// The version word the game writes into its saves.
#pragma once

#include <cstdint>

namespace savetest {

inline constexpr uint32_t kVersion = 0x00322E32;

}  // namespace savetest
