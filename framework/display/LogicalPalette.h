// The platform-independent palette: the five remap tables through which drawing darkens, greys and brightens
// pixels, its colours, and the nearest-colour query that outlines use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "framework/display/Blit.h"
#include "platform/core/win32.h"

class LogicalPalette {
  public:
    LogicalPalette() = default;
    LogicalPalette(const LogicalPalette&) = delete;
    LogicalPalette& operator=(const LogicalPalette&) = delete;
    virtual ~LogicalPalette() = default;

    // The 256 colours, in the form of a bitmap's colour table.
    virtual const RGBQUAD* ColourTable() = 0;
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
