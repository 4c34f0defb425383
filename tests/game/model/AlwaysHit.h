// The debug preference "Missiles Always Hit" set to `value` while one of these lives.
#pragma once

#include <cstdint>

#include "game/model/ResultTables.h"

namespace fixtures {

struct AlwaysHit {
    explicit AlwaysHit(int16_t value) { SetDebugAlwaysHit(value); }
    ~AlwaysHit() { SetDebugAlwaysHit(0); }
};

}  // namespace fixtures
