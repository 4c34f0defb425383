// Wire frames as a peer sends them, built field by field, for the link tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fixtures/FieldBytes.h"

namespace fixtures {

// A frame as the link builds it, around a message name (empty: the numeric form follows in `rest`).
inline std::string Frame(int32_t kind, uint32_t sequence, const FieldBytes& rest) {
    const std::string body = FieldBytes().Long(kind).Long(sequence).Append(rest).Bytes();
    return FieldBytes().Byte(0xFF).Short(static_cast<int32_t>(body.size() + 4)).Raw(body).Byte(0xFE).Bytes();
}

// The header, names and end marker around a "ScenarioChange" text.
inline constexpr std::size_t kScenarioChangeOverhead = 38;

// A post of "ScenarioChange" (kind 3) carrying a text.
inline std::string ScenarioChange(uint32_t sequence, const std::string& text) {
    return Frame(3, sequence, FieldBytes().String("ScenarioChange").String("string").String(text));
}

}  // namespace fixtures
