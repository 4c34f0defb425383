// What the game's drawn pages share: the string table's texts, a number put into a text of it, and text
// drawn onto a dialog's surface in the system font or a bold 8-point "MS Sans Serif".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/gdi.h"

class Dialog;

namespace shell {

// The string table's text; empty without an application or a text.
std::string LoadText(uint32_t id);
// The text with its first "%d" replaced by the number and "%%" by "%"; nothing else is read as a format.
std::string WithNumber(const std::string& format, int32_t value);

// The pages give their places in the pixels of a dialog two pixels a dialog unit wide; a dialog laid out at
// another size draws them in proportion to its width.
struct PageScale {
    PageScale(int surfaceWidth, int referenceWidth)
        : factor(surfaceWidth > 0 && referenceWidth > 0 ? static_cast<double>(surfaceWidth) / referenceWidth
                                                        : 1) {}
    int operator()(int at) const { return static_cast<int>(at * factor + (at >= 0 ? 0.5 : -0.5)); }
    double factor;
};

// The checked state of a drawn check box or radio button of the dialog: 1 or 0, 0 without one.
int16_t IsChecked(Dialog& dialog, int16_t id);
void SetChecked(Dialog& dialog, int16_t id, int16_t on);

// A text of a drawn page at its place, with its width in the font it is drawn in.
struct PlacedText {
    int x = 0, y = 0, width = 0;
    std::string text;
    int Right() const { return x + width; }
};

// The texts' rightmost edge; 0 for none.
int RightEdge(const std::vector<PlacedText>& texts);
// Moves the texts left together, as far as needed to end `margin` inside a page `width` wide but no further
// than the left edge, where texts set at run time would pass its right edge.
void KeepInside(std::vector<PlacedText>& texts, int width, int margin);

// Draws with a transparent background on `dc` while it lives, in the stock system font or in a bold
// 8-point "MS Sans Serif" made for the while; the device context's former font comes back at the end.
class PageText {
  public:
    enum class Face { kSystem, kBold };
    PageText(HDC dc, Face face);
    ~PageText();
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;

    int Width(const std::string& text) const;
    // The height of "A".
    int LineHeight() const;
    void Draw(int x, int y, const std::string& text) const;
    // Centred on x, halving toward zero.
    void DrawCentred(int x, int y, const std::string& text) const;
    PlacedText Place(int x, int y, std::string text) const;
    void Draw(const std::vector<PlacedText>& texts) const;
    // The room kept between a text and the next one on its row, and between the texts and the page's edge.
    int Gap() const { return Width("  "); }

  private:
    HDC dc;
    HFONT made = nullptr;
    HGDIOBJ previous = nullptr;
};

}  // namespace shell
