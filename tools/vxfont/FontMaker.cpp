// Reading the font list and rendering glyphs with FreeType.
#include "tools/vxfont/FontMaker.h"

#include <ft2build.h>

#include "tools/common/TextLines.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>

namespace vxfont {

namespace {

constexpr uint8_t kSolid = 160;      // coverage from which a pixel is the glyph's colour
constexpr uint8_t kEdge = 48;        // coverage from which an edged glyph's pixel is a shadow pixel
constexpr uint8_t kChiselled = 128;  // coverage from which a chiselled glyph's pixel is its face

struct Range {
    int first, last;
};

bool GroupRange(const std::string& group, Range& range) {
    if (group == "Alpha")
        range = {65, 122};
    else if (group == "Numeric")
        range = {48, 57};
    else if (group == "Alphanumeric")
        range = {33, 126};
    else
        return false;
    return true;
}

struct Library {
    FT_Library handle = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face != nullptr) FT_Done_Face(face);
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
};

// Coverage of the rendered glyph at (x, y), 0 outside it.
uint8_t Coverage(const FT_Bitmap& bitmap, int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(bitmap.width) || y >= static_cast<int>(bitmap.rows)) return 0;
    return bitmap.buffer[y * bitmap.pitch + x];
}

void SetPixel(vximageset::Picture& picture, int x, int y, vximageset::Colour colour, uint8_t alpha) {
    uint8_t* pixel =
        picture.rgba.data() +
        (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    pixel[0] = colour.red;
    pixel[1] = colour.green;
    pixel[2] = colour.blue;
    pixel[3] = alpha;
}

}  // namespace

bool ReadFontList(const std::string& text, std::vector<FontSpec>& fonts, std::string& error) {
    FontSpec font;
    bool open = false;
    const bool complete =
        tools::ForEachLine(text, [&](int number, const std::string& keyword, std::istringstream& words) {
            const std::string where = tools::Where(number);
            std::string rest;
            if (keyword == "font") {
                std::getline(words >> std::ws, font.name);
                while (!font.name.empty() && std::isspace(static_cast<unsigned char>(font.name.back())))
                    font.name.pop_back();
                if (open || font.name.empty() || font.name.size() > 127) {
                    error = where + (open ? "a font inside another one's block"
                                          : "a font needs a name of 1 to 127 characters");
                    return false;
                }
                open = true;
                return true;
            }
            if (!open) {
                error = where + keyword + " outside a font's block";
                return false;
            }
            bool read = true;
            if (keyword == "file") {
                read = static_cast<bool>(words >> font.file) && font.file.size() <= 12 &&
                       font.file.find_first_of("/\\") == std::string::npos;
            } else if (keyword == "face") {
                read = static_cast<bool>(words >> font.face) &&
                       font.face.find_first_of("/\\") == std::string::npos;
            } else if (keyword == "size") {
                read = static_cast<bool>(words >> font.size) && font.size >= 6 && font.size <= 96;
            } else if (keyword == "groups") {
                Range range{};
                for (std::string group; words >> group;) {
                    read = read && GroupRange(group, range);
                    font.groups.push_back(group);
                }
                read = read && !font.groups.empty();
            } else if (keyword == "colour") {
                int r = -1, g = -1, b = -1;
                read = static_cast<bool>(words >> r >> g >> b) && r >= 0 && r <= 255 && g >= 0 && g <= 255 &&
                       b >= 0 && b <= 255;
                font.colour = vximageset::Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                 static_cast<uint8_t>(b)};
            } else if (keyword == "style") {
                read = static_cast<bool>(words >> font.style) &&
                       (font.style == "edged" || font.style == "chiseled");
            } else if (keyword == "end") {
                if (font.file.empty() || font.face.empty() || font.size == 0 || font.groups.empty() ||
                    font.style.empty()) {
                    error = where + "the font " + font.name + " lacks its file, face, size, groups or style";
                    return false;
                }
                fonts.push_back(font);
                font = FontSpec{};
                open = false;
            } else {
                error = where + "unknown: " + keyword;
                return false;
            }
            if (!read || words >> rest) {
                error = where + "a malformed " + keyword + " line";
                return false;
            }
            return true;
        });
    if (!complete) return false;
    if (open) {
        error = "the font " + font.name + " has no end";
        return false;
    }
    return true;
}

bool RenderFont(const FontSpec& font, const std::string& fontFolder, vximageset::Manifest& manifest,
                std::vector<std::vector<vximageset::Picture>>& pictures, std::string& error) {
    Library library;
    const std::string path = (std::filesystem::path(fontFolder) / font.face).string();
    if (FT_Init_FreeType(&library.handle) != 0 ||
        FT_New_Face(library.handle, path.c_str(), 0, &library.face) != 0 ||
        FT_Set_Pixel_Sizes(library.face, 0, static_cast<FT_UInt>(font.size)) != 0) {
        error = path + ": not a font face FreeType can render";
        return false;
    }
    const bool chiseled = font.style == "chiseled";
    const int extra = chiseled ? 1 : 0;
    manifest = vximageset::Manifest{font.name, {}};
    pictures.clear();
    for (const std::string& group : font.groups) {
        Range range{};
        GroupRange(group, range);
        manifest.groups.push_back({group, {}});
        pictures.emplace_back();
        for (int code = range.first; code <= range.last; ++code) {
            if (FT_Load_Char(library.face, static_cast<FT_ULong>(code),
                             FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
                error = path + ": no glyph for code " + std::to_string(code);
                return false;
            }
            const FT_GlyphSlot slot = library.face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = std::max(slot->bitmap_left, 0);
            const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
            const int rows = std::max(static_cast<int>(bitmap.rows), 1);
            // A faint glyph (a dot, a comma) has its strongest pixels solid.
            uint8_t peak = 0;
            for (int y = 0; y < static_cast<int>(bitmap.rows); ++y)
                for (int x = 0; x < static_cast<int>(bitmap.width); ++x)
                    peak = std::max(peak, Coverage(bitmap, x, y));
            const uint8_t solid = std::max<uint8_t>(std::min(chiseled ? kChiselled : kSolid, peak), 1);
            vximageset::Picture picture;
            picture.width = std::max({advance, left + static_cast<int>(bitmap.width), 1}) + extra;
            picture.height = rows + extra;
            picture.rgba.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4,
                                0);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const uint8_t coverage = Coverage(bitmap, x - left, y);
                    if (chiseled) {
                        if (coverage >= solid)
                            SetPixel(picture, x, y, font.colour, 255);
                        else if (Coverage(bitmap, x - left - 1, y - 1) >= solid)
                            SetPixel(picture, x, y, vximageset::Colour{}, 128);
                    } else if (coverage >= solid) {
                        SetPixel(picture, x, y, font.colour, 255);
                    } else if (coverage >= kEdge) {
                        SetPixel(picture, x, y, vximageset::Colour{}, 128);
                    }
                }
            manifest.groups.back().items.push_back(
                {std::to_string(code), "", 3, 0, static_cast<int16_t>(slot->bitmap_top)});
            pictures.back().push_back(std::move(picture));
        }
    }
    return true;
}

}  // namespace vxfont
