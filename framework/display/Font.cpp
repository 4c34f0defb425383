// Drawing and measuring text with bitmap glyphs.
#include "framework/display/Font.h"

#include <cctype>

namespace {

// The cast matters: a plain char may be negative for codes from 0x80 up, which isalpha does not
// accept.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The capital of a letter of the dialogs' page, its accented letters with theirs.
char Upper(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) return static_cast<char>(std::toupper(code));
    // Capitals lie 0x20 lower in the upper range and 0x10 lower for the three single codes: 0xE9
    // becomes 0xC9 and 0x9A becomes 0x8A. 0xF7 is left as it is.
    if ((code >= 0xE0 && code <= 0xFE && code != 0xF7) || code == 0x9A || code == 0x9C || code == 0x9E)
        return static_cast<char>(code - (code >= 0xE0 ? 0x20 : 0x10));
    return code == 0xFF ? '\x9F' : c;
}

}  // namespace

Font::Font(const std::string& containerName) : glyphs(containerName) {}

// Letters and digits are tested first, so "Signs" gets only what remains. The index counts from
// the group's first code: 'A' gives 0, 'a' 32 and '!' 1. It is left unset when the answer is null.
const char* Font::GlyphGroup(char c, int16_t& index) {
    if (IsLetter(c)) {
        index = static_cast<int16_t>(static_cast<unsigned char>(c) - 65);
        return "Alpha";
    }
    if (IsDigit(c)) {
        index = static_cast<int16_t>(c - 48);
        return "Numeric";
    }
    if (static_cast<unsigned char>(c) >= kFirstSign) {
        index = static_cast<int16_t>(static_cast<unsigned char>(c) - kFirstSign);
        return "Signs";
    }
    return nullptr;
}

void Font::DrawChar(Bitmap* target, Point* pen, char c, int16_t times) {
    int16_t index = 0;
    const char* group = GlyphGroup(c, index);
    Bitmap* glyph = nullptr;
    if (group != nullptr) {
        glyphs.SelectGroup(group);
        glyph = glyphs.GetItemAt(index);
    }
    // Covers both a character without a group and a group without an item at that index.
    if (glyph == nullptr) {
        pen->x = static_cast<int16_t>(pen->x + kGap);
        return;
    }
    for (int16_t k = 0; k < times; ++k) target->Draw(*pen, *glyph, 1);
    pen->x = static_cast<int16_t>(pen->x + glyph->GetWidth());
    // Released only after drawing and reading the width, the last uses of the glyph.
    glyphs.ReleaseItemAt(index);
}

void Font::DrawText(Bitmap* target, Point pen, const std::string& text, int16_t times) {
    for (char c : text) DrawChar(target, &pen, c, times);
}

int16_t Font::GlyphWidth(const char* group, int16_t index) {
    glyphs.SelectGroup(group);
    glyphs.SetFrame(index);
    Bitmap* glyph = glyphs.GetItemAt();
    // -1 keeps a missing glyph apart from one of width 0, so that MeasureText can put the gap in
    // its place.
    if (glyph == nullptr) return -1;
    const int16_t width = glyph->GetWidth();
    glyphs.ReleaseItemAt();
    return width;
}

// Sums in 32 bits and narrows at the end. Empty text gives width 0 but still the full height.
Box Font::MeasureText(const std::string& text) {
    int32_t width = 0;
    for (char c : text) {
        int16_t index = 0;
        const char* group = GlyphGroup(Upper(c), index);
        const int16_t glyphWidth = group != nullptr ? GlyphWidth(group, index) : -1;
        width += glyphWidth >= 0 ? glyphWidth : kGap;
    }
    return Box(0, 0, static_cast<int16_t>(width), static_cast<int16_t>(Ascent() + Descent()));
}

int16_t Font::Ascent() {
    glyphs.SelectGroup("Alpha");
    // 'M' is code 77, and 77 - 65 = 12.
    const Bitmap* m = glyphs.GetItemAt(12);
    if (m == nullptr) return 0;
    const int16_t ascent = m->GetHotSpot().y;
    glyphs.ReleaseItemAt(12);
    return ascent;
}

int16_t Font::Descent() {
    glyphs.SelectGroup("Alpha");
    const Bitmap* j = glyphs.GetItemAt(41);
    if (j == nullptr) return 0;
    // A "j" 16 high with its hot spot at y 12 reaches 4 below the baseline.
    const int16_t descent = static_cast<int16_t>(j->GetHeight() - j->GetHotSpot().y);
    glyphs.ReleaseItemAt(41);
    return descent;
}

// Font::DrawText calls this virtual method for each character, so whole texts come out in capitals
// without an override of their own.
void AllCapsFont::DrawChar(Bitmap* target, Point* pen, char c, int16_t times) {
    Font::DrawChar(target, pen, Upper(c), times);
}
