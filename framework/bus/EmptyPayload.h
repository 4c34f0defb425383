// The payload that the sending forms without data carry: a short 0, which handlers that take nothing ignore.
#pragma once

#include "framework/bus/Payload.h"

namespace bus {
inline const Container<short> kNoData(0);
}  // namespace bus
