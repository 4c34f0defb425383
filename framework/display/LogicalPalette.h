// The platform-independent palette: the five remap tables through which drawing darkens, greys and brightens
// pixels, and the operations its Windows form gives: colours, nearest colours, the system palette object
// and the range reserved for colour cycling.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/display/Blit.h"
#include "platform/display/gdi.h"

class LogicalPalette {
  public:
    LogicalPalette() = default;
    LogicalPalette(const LogicalPalette&) = delete;
    LogicalPalette& operator=(const LogicalPalette&) = delete;
    virtual ~LogicalPalette() = default;

    // Entries first to last (inclusive) may be cycled from now on; one range at a time.
    virtual void ReserveForAnimation(int16_t first, int16_t last) = 0;
    virtual void ReleaseAnimation(int16_t first, int16_t last) = 0;
    // 0 with both 0 when no range is reserved, else 1 with the range.
    virtual int16_t GetAnimatedRange(int16_t& first, int16_t& last) = 0;
    // The 256 colours, in the form of a bitmap's colour table.
    virtual const RGBQUAD* ColourTable() = 0;
    // The system palette object shown on the screen.
    virtual HPALETTE Handle() = 0;
    // Writes the palette file of the colours and the tables; false when it could not be written whole.
    virtual bool SaveToFile(const std::string& fileName) = 0;
    // The index whose colour is nearest to (r, g, b).
    virtual uint8_t NearestIndex(uint8_t r, uint8_t g, uint8_t b) = 0;

    // The tables, null until loaded: 1 darker (shadow), 2 greyed, 3 brighter (highlight), 4 slightly
    // brighter, 5 bright.
    const RemapTable* RemapTable1() const { return tables[0].get(); }
    const RemapTable* RemapTable2() const { return tables[1].get(); }
    const RemapTable* RemapTable3() const { return tables[2].get(); }
    const RemapTable* RemapTable4() const { return tables[3].get(); }
    const RemapTable* RemapTable5() const { return tables[4].get(); }

  protected:
    void LoadRemapTables(const std::array<RemapTable, 5>& loaded);

  private:
    std::array<std::unique_ptr<RemapTable>, 5> tables;
};
