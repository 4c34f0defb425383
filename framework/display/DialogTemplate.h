// Rescaling a dialog template for the font it will be shown with, so that the dialog keeps its size in
// pixels, and taking its static items out to be drawn as text on the dialog's surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bus/Utils.h"

// The text metrics of the main window's font; average width 7 and ascent 13 keep a template as it is.
struct DialogFontMetrics {
    int32_t averageWidth = 7;
    int32_t ascent = 13;
};

// A static item taken out of a template: its text (each character cut to its low byte), its id, and its
// box in pixels of the dialog's client area, placed as the dialog manager places the controls of the
// scaled template (with the base units of the template's font).
struct DialogStaticItem {
    int16_t id = 0;
    std::string text;
    Point placement;
    Dim size;
};

// The room a dialog's window may take on the screen, its frame and caption included, in pixels; a side of 0
// or less bounds nothing.
struct DialogRoom {
    int32_t width = 0;
    int32_t height = 0;
};

// The factors of a font, as 32-bit floats: fx = 1.75 / (average width / 4), fy = 1.625 / (ascent / 8).
struct DialogScale {
    explicit DialogScale(DialogFontMetrics metrics);
    // A coordinate scaled and truncated toward zero (the product is taken in double precision, so that
    // 40 by the float just below 0.7 gives 27), then, for a dialog shrunk to its room, multiplied by `fitX`
    // or `fitY` and rounded; kept within 16 bits.
    int16_t X(int16_t value) const;
    int16_t Y(int16_t value) const;

    float ax = 1.75f;
    float ay = 1.625f;
    float fx = 1.0f;
    float fy = 1.0f;
    // Below 1 across or down for a dialog whose window would not fit its room that way at the font's scale:
    // every position and size shrinks alike that way, so that the rows and columns keep their order, and
    // texts keep their width in a dialog that is only too tall.
    double fitX = 1.0;
    double fitY = 1.0;
};

// Scales the header's and every item's position and size in place, drops the items of the static class
// (ordinal 0x0082) and appends them to `statics`; items that name their class by text stay. A top-level
// dialog whose window, with its frame and caption, would be wider or taller than `room` is shrunk further
// that way until it fits (to half its size at the least). A template that is damaged, extended
// or longer than its bytes is refused with what is wrong in `error`, and the bytes are left as they were.
[[nodiscard]] bool ScaleDialogTemplate(std::vector<uint8_t>& bytes, DialogFontMetrics metrics,
                                       std::vector<DialogStaticItem>* statics, std::string* error,
                                       DialogRoom room = {});
