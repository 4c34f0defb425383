// A palette for drawing tests: its colours and tables are what the test gives, and it has no system
// palette object, no animated range and no file.
#pragma once

#include <array>
#include <string>

#include "framework/display/LogicalPalette.h"

namespace fixtures {

class FixedPalette : public LogicalPalette {
  public:
    void ReserveForAnimation(int16_t, int16_t) override {}
    void ReleaseAnimation(int16_t, int16_t) override {}
    int16_t GetAnimatedRange(int16_t& first, int16_t& last) override {
        first = last = 0;
        return 0;
    }
    HPALETTE Handle() override { return nullptr; }
    bool SaveToFile(const std::string&) override { return false; }
};

// Remap table k adds k to every index; the nearest index to (r, g, b) is r.
class ShiftPalette : public FixedPalette {
  public:
    ShiftPalette() {
        std::array<RemapTable, 5> tables;
        for (size_t k = 0; k < tables.size(); ++k)
            for (size_t i = 0; i < 256; ++i) tables[k][i] = static_cast<uint8_t>(i + k + 1);
        LoadRemapTables(tables);
    }
    const RGBQUAD* ColourTable() override { return colours; }
    uint8_t NearestIndex(uint8_t r, uint8_t, uint8_t) override { return r; }

  private:
    RGBQUAD colours[256] = {};
};

}  // namespace fixtures
