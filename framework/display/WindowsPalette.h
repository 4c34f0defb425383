// The Windows form of the palette: colours and remap tables from the palette file (or computed from a
// 256-colour bitmap file), and the system palette object that keeps the twenty system colours in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/display/LogicalPalette.h"

class WindowsPalette : public LogicalPalette {
  public:
    // Reads the named file in the application's data folder (the name is the path when there is no
    // application): a palette file, or else a 256-colour bitmap file whose colours give the computed
    // tables. A missing or short file is reported; the palette then holds black colours and no tables
    // (drawing passes pixels through unchanged).
    explicit WindowsPalette(const std::string& fileName);
    ~WindowsPalette() override;

    void ReserveForAnimation(int16_t first, int16_t last) override;
    void ReleaseAnimation(int16_t first, int16_t last) override;
    int16_t GetAnimatedRange(int16_t& first, int16_t& last) override;
    const RGBQUAD* ColourTable() override { return colours.data(); }
    HPALETTE Handle() override { return handle; }
    bool SaveToFile(const std::string& fileName) override;
    uint8_t NearestIndex(uint8_t r, uint8_t g, uint8_t b) override;

    // What was wrong with the file; empty while nothing was.
    const std::string& Problem() const { return problem; }

  private:
    enum class Form { kPaletteFile, kBitmapFile, kNone };
    Form ReadFile(const std::string& path, std::array<RemapTable, 5>& tables);
    void BuildHandle();
    // Gives entries first to last the flag and shows the palette object made of them.
    void SetFlags(int16_t first, int16_t last, BYTE flag);
    // Selects `palette` into the screen's device context and realises it; answers the one it replaced.
    static HPALETTE Show(HPALETTE palette);

    std::array<RGBQUAD, 256> colours{};
    HPALETTE handle = nullptr;
    HPALETTE previousPalette = nullptr;
    int16_t reservedFirst = 0;
    int16_t reservedLast = 0;
    std::string problem;
};
