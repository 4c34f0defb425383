// Setting words: each glyph rendered by FreeType four times the size and thresholded, so that the canvas's
// sixteen samples a pixel smooth the letters' edges as they do every other shape's.
#include "tools/vxart/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <vector>

namespace vxart {

namespace {

// Turns a line of text into one shape: the glyphs are loaded and placed along a pen, the library
// is released, and their ink is merged into a single mask that the shape looks up. Glyph positions
// and the mask are in picture pixels times this scale, which matches the canvas's four samples a
// side, so each sample reads one mask cell. Any early return leaves a shape that holds nowhere,
// and ok is set only at the very end.
constexpr int kScale = 4;

// The merged ink, row by row, 1 where there is a letter. The left and top are counted from the
// pen's start on the baseline, so the top is negative for letters that rise above it.
struct Mask {
    int left = 0, top = 0, width = 0, height = 0;  // in pixels of the picture times kScale
    std::vector<uint8_t> inside;
};

}  // namespace

SetWords Letters(const std::string& face, const std::string& text, double capHeight, double x, double y,
                 double tracking) {
    SetWords set;
    set.shape = [](double, double) { return false; };
    FT_Library library = nullptr;
    FT_Face loaded = nullptr;
    const std::string path = std::string(VX_FONT_DIR) + "/" + face;
    if (FT_Init_FreeType(&library) != 0) return set;
    // Every way out after the library has started must call this once; the face goes before the
    // library that owns it.
    const auto done = [&] {
        if (loaded != nullptr) FT_Done_Face(loaded);
        FT_Done_FreeType(library);
    };
    // The em that gives capitals of the height asked for: measured on "H" at a trial size.
    constexpr int kTrial = 400;
    if (FT_New_Face(library, path.c_str(), 0, &loaded) != 0 || FT_Set_Pixel_Sizes(loaded, 0, kTrial) != 0 ||
        FT_Load_Char(loaded, 'H', FT_LOAD_DEFAULT) != 0) {
        done();
        return set;
    }
    const double trialCap = loaded->glyph->metrics.height / 64.0;
    // FreeType's metrics are in 64ths of a pixel. If "H" is 280 high at the trial size, a cap
    // height of 14 gives 400 * 14 * 4 / 280 = 80. The lower bound of 1 prevents a division by
    // zero.
    const auto em = static_cast<FT_UInt>(std::lround(kTrial * capHeight * kScale / std::max(trialCap, 1.0)));
    if (FT_Set_Pixel_Sizes(loaded, 0, em) != 0) {
        done();
        return set;
    }
    struct Placed {
        int x, y, width, rows;
        std::vector<uint8_t> pixels;
    };
    std::vector<Placed> glyphs;
    double pen = 0;
    int low = 1 << 30, high = -(1 << 30), left = 1 << 30, right = -(1 << 30);
    for (const char c : text) {
        // Each byte is taken as one character code; the cast keeps bytes above 127 from turning
        // negative. A character that fails to load is left out and takes no room.
        if (FT_Load_Char(loaded, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = loaded->glyph;
        // FreeType counts the bitmap's top upward from the baseline, while rows here grow
        // downward, hence the sign.
        Placed glyph{static_cast<int>(std::lround(pen)) + slot->bitmap_left,
                     -slot->bitmap_top,
                     static_cast<int>(slot->bitmap.width),
                     static_cast<int>(slot->bitmap.rows),
                     {}};
        // Copied out because the next load reuses the slot. Rows are stepped by the pitch, which
        // may exceed the width.
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
                glyph.pixels.push_back(slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
        // A space has no ink: it widens no bounds, but the pen still moves on below.
        if (glyph.width > 0 && glyph.rows > 0) {
            left = std::min(left, glyph.x);
            right = std::max(right, glyph.x + glyph.width);
            low = std::min(low, glyph.y);
            high = std::max(high, glyph.y + glyph.rows);
            glyphs.push_back(std::move(glyph));
        }
        pen += slot->advance.x / 64.0 + tracking * kScale;
    }
    done();
    if (glyphs.empty()) return set;
    // Shared, so copies of the shape made by joining or turning don't copy the mask.
    auto mask = std::make_shared<Mask>();
    mask->left = left;
    mask->top = low;
    mask->width = right - left;
    mask->height = high - low;
    mask->inside.assign(static_cast<size_t>(mask->width * mask->height), 0);
    // Only ink is written, so the blank part of one glyph's box can't wipe out a neighbour it
    // overlaps.
    for (const Placed& glyph : glyphs)
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column)
                if (glyph.pixels[static_cast<size_t>(row * glyph.width + column)] >= 128)
                    mask->inside[static_cast<size_t>((glyph.y + row - low) * mask->width + glyph.x + column -
                                                     left)] = 1;
    set.width = (right - left) / static_cast<double>(kScale);
    // The letters' ink is centred on x; the mask's origin (pen 0, baseline) lands accordingly.
    const double originX = x * kScale - (left + right) / 2.0, originY = y * kScale;
    set.shape = [mask, originX, originY](double px, double py) {
        // Floor, not a plain cast, which would pull points just below zero into cell 0.
        const int mx = static_cast<int>(std::floor(px * kScale - originX)) - mask->left;
        const int my = static_cast<int>(std::floor(py * kScale - originY)) - mask->top;
        if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height) return false;
        return mask->inside[static_cast<size_t>(my * mask->width + mx)] != 0;
    };
    set.ok = true;
    return set;
}

}  // namespace vxart
