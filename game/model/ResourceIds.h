// The numbers of the resources the battlefield model uses: string-table texts (and the one way it reads
// them) and the menu and toolbar commands it enables and disables.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Application.h"

namespace model {

inline constexpr uint32_t kNotEnoughOrdersText = 112;
inline constexpr uint32_t kTroopQualityLabel = 115;
inline constexpr uint32_t kHitsLabel = 116;
inline constexpr uint32_t kSizeLabel = 117;
inline constexpr uint32_t kRangeLabel = 118;
inline constexpr uint32_t kInitiativeLabel = 119;
inline constexpr uint32_t kCommandRangeLabel = 120;
inline constexpr uint32_t kHexLabel = 122;
inline constexpr uint32_t kElevationLabel = 160;
inline constexpr uint32_t kMayNotOrderText = 172;

inline constexpr int16_t kRallyCommand = 213;
inline constexpr int16_t kRestoreCohesionCommand = 214;
inline constexpr int16_t kMissileVolleyCommand = 219;
inline constexpr int16_t kRotateCounterClockwiseCommand = 220;
inline constexpr int16_t kRotateClockwiseCommand = 221;
inline constexpr int16_t kCenterOnUnitCommand = 222;
inline constexpr int16_t kViewDetailsCommand = 225;
inline constexpr int16_t kAboutFaceCommand = 235;
inline constexpr int16_t kBackwardMovementCommand = 246;
inline constexpr int16_t kUndoCommand = 255;

// The text of string `id`; empty when no application is running.
inline std::string LoadText(uint32_t id) {
    return GlobalApplication ? GlobalApplication->LoadString(id) : std::string();
}

}  // namespace model
