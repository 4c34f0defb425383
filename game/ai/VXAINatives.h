// The host vocabulary of the AI scripts: the constants and the natives the computer opponent registers, in
// registration order (a native's position is its index in the code).
#pragma once

#include <cstdint>
#include <vector>

#include "game/ai/Interpreter.h"

struct AIConstant {
    const char* name;
    int32_t value;
};

struct AINative {
    const char* name;
    const char* signature;  // one '1' per argument: every native takes its arguments by value
    NativeFunction function;
};

const std::vector<AIConstant>& AIConstants();
const std::vector<AINative>& AINatives();
