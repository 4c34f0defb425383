// The dialogs' bitmap font: glyphs for the codes from 33 up (to 255, the dialogs' page) in the group
// "Alphanumeric", the mnemonic underline marked by '&', and words wrapped into a box or across a list of
// boxes.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/List.h"
#include "framework/display/Font.h"

class DialogFont : public Font {
  public:
    explicit DialogFont(const std::string& containerName);
    ~DialogFont() override = default;

    // The pen's y is the baseline; '&' is not drawn and underlines the glyph after it, in the colour
    // nearest to (10, 10, 10) when `times` is above 1, else to (150, 150, 150).
    void DrawText(Bitmap* target, Point point, const std::string& text, int16_t times) override;
    // '&' adds nothing, codes below 33 (and codes without a glyph) 3, the others their glyph's width.
    Box MeasureText(const std::string& text) override;
    // The hot-spot y of "M"; the height of "j" below its hot spot.
    int16_t Ascent() override;
    int16_t Descent() override;

    // A code below 33, or one without a glyph, only moves the pen 3 to the right.
    virtual void DrawGlyph(Bitmap* target, Point* pen, char c, int16_t times);
    // Words (cut at spaces and new lines) from the box's top left, drawn as they are: text laid out in
    // a box is no control's label, so a '&' in it is drawn and marks nothing; a new line of Ascent + Descent
    // + 2 whenever a word would pass the right edge; a word whose line falls below the box ends the drawing.
    // Answers the last baseline + Descent.
    virtual int16_t DrawTextInBox(Bitmap* target, Box box, const std::string& text, int16_t times);
    // The same from box to box: a word whose line falls below a box goes to the next one, at the larger
    // of its line and that box's top; after the last box the drawing ends.
    virtual int16_t DrawTextInBoxes(Bitmap* target, List<Box>& boxes, const std::string& text, int16_t times);

  private:
    // The text from the pen at `point`; with `mnemonic` as DrawText, else every code drawn as it is.
    void DrawRun(Bitmap* target, Point point, const std::string& text, int16_t times, bool mnemonic);
    int16_t Width(const std::string& text, bool mnemonic);
    // The glyph of the code, locked, or null; ReleaseGlyph gives it back.
    Bitmap* Glyph(char c);
    void ReleaseGlyph(char c);
    int16_t GlyphMetric(int16_t item, bool descent);
    // Lays out the words, taking the next box from `nextBox` whenever a line falls below the current one.
    template <class NextBox>
    int16_t DrawWords(Bitmap* target, Box box, const std::string& text, int16_t times, NextBox nextBox);

    int16_t group = -1;
};
