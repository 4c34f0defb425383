// Bitmap fonts: glyphs are bitmap items of an image-set container, letters in its group "Alpha" (codes from
// 65 up), digits in "Numeric" and every other sign of the dialogs' page, the space too, in "Signs" (codes
// from 32 up); a character without a glyph is a 3-pixel gap. AllCapsFont shows letters as capitals, the
// page's accented ones too, and has no descenders.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"

class Font {
  public:
    // Loads or shares the glyph container of that name.
    explicit Font(const std::string& containerName);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Draws the glyph `times` times over itself with its hot spot at the pen (on the baseline at the
    // glyph's left edge) and moves the pen right by its width; a character without a glyph moves it 3.
    virtual void DrawChar(Bitmap* target, Point* pen, char c, int16_t times);
    virtual ~Font() = default;
    // Each character from a copy of the pen, left to right.
    virtual void DrawText(Bitmap* target, Point pen, const std::string& text, int16_t times);
    // (0, 0, width, Ascent + Descent): the widths of the capitals for letters, of the digits and of the
    // signs, and 3 for a character without a glyph.
    virtual Box MeasureText(const std::string& text);
    // The hot-spot y of "M" (item 12 of "Alpha"); 0 without it.
    virtual int16_t Ascent();
    // The height of "j" (item 41 of "Alpha") below its hot spot; 0 without it.
    virtual int16_t Descent();

    int16_t TextWidth(const std::string& text) { return MeasureText(text).width; }

  protected:
    static constexpr int16_t kGap = 3;
    static constexpr int16_t kFirstSign = 32;

    // The group and item index of the character's glyph: "Alpha" for letters, "Numeric" for digits,
    // "Signs" for the rest from the space up, and no group below it.
    static const char* GlyphGroup(char c, int16_t& index);
    // The width of a glyph located through the group's animation counter, or -1 without it.
    int16_t GlyphWidth(const char* group, int16_t index);

    Tessel<Bitmap> glyphs;
};

class AllCapsFont : public Font {
  public:
    explicit AllCapsFont(const std::string& containerName) : Font(containerName) {}
    ~AllCapsFont() override = default;

    // The capital's glyph for every letter.
    void DrawChar(Bitmap* target, Point* pen, char c, int16_t times) override;
    int16_t Descent() override { return 0; }
};
