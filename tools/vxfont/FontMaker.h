// The bitmap-font maker: renders the glyphs of a scalable font face into an image-set container, one item
// per character with its hot spot on the baseline at its left edge, in the groups the fonts read.
#pragma once

#include <string>
#include <vector>

#include "tools/vximageset/ImageSet.h"

namespace vxfont {

struct FontSpec {
    std::string name;  // the container's name
    std::string file;  // the container file's name
    std::string face;  // the font file, in the font folder
    int size = 0;      // pixels per em
    std::vector<std::string> groups;
    vximageset::Colour colour;
    std::string style;  // "edged": soft edges as shadow pixels; "chiseled": a shadow below and right
};

// Blocks of lines, '#' starting a comment:
//   font <container name>            (the rest of the line)
//   file <container file name>
//   face <font file name>
//   size <pixels, 6 to 96>
//   groups <Alpha | Numeric | Alphanumeric | Signs>...
//   colour <red> <green> <blue>
//   style <edged | chiseled>
//   end
bool ReadFontList(const std::string& text, std::vector<FontSpec>& fonts, std::string& error);

// The manifest and pictures of the font's container: "Alpha" holds codes 65 to 122, "Numeric" 48 to 57,
// "Alphanumeric" 33 to 255 and "Signs" 32 to 255, each item named by its code, a code of the dialogs' page
// drawn as the character the page gives it (a code the page leaves empty, and 127, as a 3-pixel gap). Parts
// of a glyph that lie apart in its outline (the dot of an i, the accent over a letter) stay apart in its
// pixels, its soft edges and shadow included.
bool RenderFont(const FontSpec& font, const std::string& fontFolder, vximageset::Manifest& manifest,
                std::vector<std::vector<vximageset::Picture>>& pictures, std::string& error);

}  // namespace vxfont
