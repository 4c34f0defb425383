// The dialog font's glyphs, mnemonics and word wrap.
#include "framework/display/DialogFont.h"

namespace {

// Draws and measures text one bitmap glyph at a time, for single-line labels and for wrapped
// words. Labels go through DrawText with '&' as a mark, while DrawWords measures and draws each
// word with '&' as an ordinary character. Both paths end in DrawRun and DrawGlyph, which moves the
// pen. Width must advance exactly as DrawGlyph does, or centring and wrapping would no longer
// match what is drawn.
constexpr int16_t kFirstCode = 33;
constexpr int16_t kLineGap = 2;

int16_t Code(char c) {
    // Where char is signed, code 233 would arrive as -23 and fail the lower limit; the unsigned
    // step keeps it at 233, item 200.
    return static_cast<int16_t>(static_cast<unsigned char>(c));
}

}  // namespace

DialogFont::DialogFont(const std::string& containerName) : Font(containerName) {
    group = glyphs.FindGroup("Alphanumeric");
}

// Group -1 would stand for the current group: a container without the glyphs' group has no glyphs.
Bitmap* DialogFont::Glyph(char c) {
    if (Code(c) < kFirstCode || group < 0) return nullptr;
    return glyphs.GetItemAt(static_cast<int16_t>(Code(c) - kFirstCode), group);
}

void DialogFont::ReleaseGlyph(char c) {
    // Repeats Glyph's index without its checks, so call it only for a character whose glyph was
    // not null.
    glyphs.ReleaseItemAt(static_cast<int16_t>(Code(c) - kFirstCode), group);
}

void DialogFont::DrawGlyph(Bitmap* target, Point* pen, char c, int16_t times) {
    Bitmap* glyph = Glyph(c);
    if (glyph == nullptr) {
        pen->x = static_cast<int16_t>(pen->x + kGap);
        return;
    }
    // The pen stays put until the loop ends, so the repeats land on the same spot.
    for (int16_t k = 0; k < times; ++k) target->Draw(*pen, *glyph, 1);
    pen->x = static_cast<int16_t>(pen->x + glyph->GetWidth());
    ReleaseGlyph(c);
}

void DialogFont::DrawText(Bitmap* target, Point point, const std::string& text, int16_t times) {
    DrawRun(target, point, text, times, true);
}

void DialogFont::DrawRun(Bitmap* target, Point point, const std::string& text, int16_t times, bool mnemonic) {
    Point pen = point;
    bool marked = false;
    int16_t start = 0, width = 0;
    for (char c : text) {
        if (mnemonic && c == '&') {
            marked = true;
            start = static_cast<int16_t>(pen.x + 1);
            continue;
        }
        DrawGlyph(target, &pen, c, times);
        if (marked) {
            // With the pen at 20 and a glyph 7 wide, start is 21 and the pen ends at 27, so the
            // underline is 7 wide. A lone '&' at the end leaves width at 0 and draws none.
            width = static_cast<int16_t>(pen.x - start + 1);
            marked = false;
        }
    }
    if (width <= 0) return;
    const uint8_t level = times > 1 ? 10 : 150;
    target->FrameBox(Box(start, static_cast<int16_t>(point.y + 2), width, 1), level, level, level);
}

Box DialogFont::MeasureText(const std::string& text) {
    return Box(0, 0, Width(text, true), static_cast<int16_t>(Ascent() + Descent()));
}

int16_t DialogFont::Width(const std::string& text, bool mnemonic) {
    int32_t width = 0;
    for (char c : text) {
        if (mnemonic && c == '&') continue;
        Bitmap* glyph = Glyph(c);
        if (glyph == nullptr) {
            width += kGap;
            continue;
        }
        width += glyph->GetWidth();
        ReleaseGlyph(c);
    }
    return static_cast<int16_t>(width);
}

int16_t DialogFont::GlyphMetric(int16_t item, bool descent) {
    // Group -1 would stand for the current group: a container without the glyphs' group has no metrics.
    const Bitmap* glyph = group >= 0 ? glyphs.GetItemAt(item, group) : nullptr;
    if (glyph == nullptr) return 0;
    const int16_t metric =
        descent ? static_cast<int16_t>(glyph->GetHeight() - glyph->GetHotSpot().y) : glyph->GetHotSpot().y;
    glyphs.ReleaseItemAt(item, group);
    return metric;
}

int16_t DialogFont::Ascent() {
    return GlyphMetric('M' - kFirstCode, false);
}

int16_t DialogFont::Descent() {
    return GlyphMetric('j' - kFirstCode, true);
}

template <class NextBox>
int16_t DialogFont::DrawWords(Bitmap* target, Box box, const std::string& text, int16_t times,
                              NextBox nextBox) {
    const int16_t lineHeight = static_cast<int16_t>(Ascent() + Descent() + kLineGap);
    int32_t x = box.x, y = box.y, right = box.x + box.width;
    auto newLine = [&] {
        x = box.x;
        y += lineHeight;
    };
    size_t at = 0;
    while (true) {
        // Two spaces in a row yield an empty word of width 0, so each space still adds its gap.
        const size_t end = text.find_first_of(" \n", at);
        const std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const int16_t width = Width(word, false);
        // Words are never split: one wider than the box moves down a line, even from the start of
        // one, and runs past the right edge.
        if (x + width > right) newLine();
        // The bottom edge itself still counts as inside: a box at 10 with height 30 accepts y = 40
        // but not 41.
        if (y > box.y + box.height) {
            if (!nextBox(box)) break;
            // Never moves back up: from y = 52, a box with its top at 40 continues at 52, one at
            // 80 starts at 80.
            y = std::max<int32_t>(y, box.y);
            x = box.x;
            right = box.x + box.width;
        }
        DrawRun(target, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), word, times, false);
        x += width;
        if (end == std::string::npos) break;
        if (text[end] == '\n')
            newLine();
        else
            x += kGap;
        at = end + 1;
    }
    return static_cast<int16_t>(y + Descent());
}

int16_t DialogFont::DrawTextInBox(Bitmap* target, Box box, const std::string& text, int16_t times) {
    return DrawWords(target, box, text, times, [](Box&) { return false; });
}

int16_t DialogFont::DrawTextInBoxes(Bitmap* target, List<Box>& boxes, const std::string& text,
                                    int16_t times) {
    ListIterator<Box> next(&boxes, 0);
    Box box;
    // Without boxes nothing is drawn, and the answer is that of a baseline at 0.
    if (!next.Next(box)) return Descent();
    // The first box is already taken, so the iterator goes on from the second and overwrites
    // DrawWords' own copy.
    return DrawWords(target, box, text, times, [&next](Box& current) { return next.Next(current); });
}
