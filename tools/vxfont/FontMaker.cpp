// Reading the font list and rendering glyphs with FreeType.
#include "tools/vxfont/FontMaker.h"

#include <ft2build.h>

#include "platform/core/codepage.h"
#include "tools/common/TextLines.h"
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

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
constexpr int kNoSign = 3;           // the width of a code the page leaves empty, as of a missing glyph

// Codes from first to last, both included.
struct Range {
    int first, last;
};

// The ranges are plain spans of codes, so "Alpha" also takes in the six signs between Z and a (91
// to 96). An unknown name returns false and leaves `range` as it was.
bool GroupRange(const std::string& group, Range& range) {
    if (group == "Alpha")
        range = {65, 122};
    else if (group == "Numeric")
        range = {48, 57};
    else if (group == "Alphanumeric")
        range = {33, 255};
    else if (group == "Signs")
        range = {32, 255};
    else
        return false;
    return true;
}

// The face belongs to the library, so it is released first; after FT_Done_FreeType its handle
// would be dead. Both start null, which lets RenderFont return at any failed step of opening them.
struct Library {
    FT_Library handle = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face != nullptr) FT_Done_Face(face);
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
};

// Does no bounds check: (x, y) must lie inside the picture and its rgba must already have its full
// size.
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

// Builds one font at a time in `font`, with `open` telling whether a block is being read, and
// appends it to `fonts` at its "end" line. Fonts finished before an error stay in `fonts`, so a
// caller must not use the list after false.
bool ReadFontList(const std::string& text, std::vector<FontSpec>& fonts, std::string& error) {
    FontSpec font;
    bool open = false;
    const bool complete =
        tools::ForEachLine(text, [&](int number, const std::string& keyword, std::istringstream& words) {
            const std::string where = tools::Where(number);
            std::string rest;
            if (keyword == "font") {
                // The name is the rest of the line and may hold spaces. Trailing white space is
                // trimmed, which also takes off a carriage return.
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
            // Inside a block the lines may come in any order. A repeated one replaces the earlier
            // value, except that "groups" adds to the groups already named.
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
                // The loop reads to the end of the line, and one unknown name keeps `read` false
                // whatever follows it.
                for (std::string group; words >> group;) {
                    read = read && GroupRange(group, range);
                    font.groups.push_back(group);
                }
                read = read && !font.groups.empty();
            } else if (keyword == "colour") {
                int r = -1, g = -1, b = -1;
                read = static_cast<bool>(words >> r >> g >> b) && r >= 0 && r <= 255 && g >= 0 && g <= 255 &&
                       b >= 0 && b <= 255;
                // The casts run before the range test takes effect: 300 would wrap to 44 here, but
                // `read` is already false and the line is refused below.
                font.colour = vximageset::Colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                 static_cast<uint8_t>(b)};
            } else if (keyword == "style") {
                read = static_cast<bool>(words >> font.style) &&
                       (font.style == "edged" || font.style == "chiseled");
            } else if (keyword == "end") {
                // A size line accepts 6 to 96, so 0 means that none was given. The colour is not
                // asked for: without its line the font keeps the default one.
                if (font.file.empty() || font.face.empty() || font.size == 0 || font.groups.empty() ||
                    font.style.empty()) {
                    error = where + "the font " + font.name + " lacks its file, face, size, groups or style";
                    return false;
                }
                fonts.push_back(font);
                // A fresh specification keeps groups and other values from leaking into the next
                // font.
                font = FontSpec{};
                open = false;
            } else {
                error = where + "unknown: " + keyword;
                return false;
            }
            // A word left over is an error too: "size 12 14" reads 12 well and then finds 14.
            if (!read || words >> rest) {
                error = where + "a malformed " + keyword + " line";
                return false;
            }
            return true;
        });
    // The line reader has set the error by now, so the test for a missing end must not run and
    // overwrite it.
    if (!complete) return false;
    if (open) {
        error = "the font " + font.name + " has no end";
        return false;
    }
    return true;
}

namespace {

// An outline of FreeType's that frees itself.
struct OwnedOutline {
    FT_Library library = nullptr;
    FT_Outline outline{};
    OwnedOutline(FT_Library owner, int points, int contours) : library(owner) {
        if (FT_Outline_New(library, static_cast<FT_UInt>(points), contours, &outline) != 0) library = nullptr;
    }
    OwnedOutline(const OwnedOutline&) = delete;
    OwnedOutline& operator=(const OwnedOutline&) = delete;
    ~OwnedOutline() {
        if (library != nullptr) FT_Outline_Done(library, &outline);
    }
};

// The pixel grid a glyph is drawn on: `width` x `rows` pixels whose top-left corner is (left, top) in whole
// pixels of the glyph's own space (y up).
struct Grid {
    int left = 0, top = 0, width = 0, rows = 0;
};

// Coverage of the contours `contours` of `outline` on the grid, `scale` pixels to one of the grid's, top row
// first.
std::vector<uint8_t> Cover(FT_Library library, const FT_Outline& outline, const std::vector<int>& contours,
                           const Grid& grid, int scale) {
    int points = 0;
    // FreeType stores the index of each contour's last point, so a contour's size is the
    // difference of two ends. With ends at 3 and 7, the first has 3 - (-1) = 4 points and the
    // second 7 - 3 = 4.
    for (int k : contours) points += outline.contours[k] - (k == 0 ? -1 : outline.contours[k - 1]);
    const int width = grid.width * scale, rows = grid.rows * scale;
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(rows), 0);
    OwnedOutline part(library, points, static_cast<int>(contours.size()));
    // A failed allocation or an empty grid gives coverage of all zeros, or none, rather than an
    // error.
    if (part.library == nullptr || coverage.empty()) return coverage;
    int at = 0, index = 0;
    for (int k : contours) {
        const int first = k == 0 ? 0 : outline.contours[k - 1] + 1;
        for (int p = first; p <= outline.contours[k]; ++p, ++at) {
            part.outline.points[at] = outline.points[p];
            part.outline.tags[at] = outline.tags[p];
        }
        // Contour ends are renumbered for the copy, as contours that were left out shift the
        // points after them.
        part.outline.contours[index++] = static_cast<short>(at - 1);
    }
    // The flags carry the source's fill settings over, but the owner bit must be set whatever the
    // source says: FT_Outline_Done frees the copy's arrays only when it is there.
    part.outline.flags = (outline.flags & ~FT_OUTLINE_OWNER) | FT_OUTLINE_OWNER;
    const FT_Matrix enlarge{scale * 0x10000, 0, 0, scale * 0x10000};
    FT_Outline_Transform(&part.outline, &enlarge);
    // Coordinates are in 64ths of a pixel. The grid's bottom-left corner moves to the origin,
    // where the bitmap begins: with top 10 and 12 rows the bottom is -2, so at scale 8 the outline
    // rises by 2 x 64 x 8 = 1024.
    FT_Outline_Translate(&part.outline, -grid.left * 64 * scale, -(grid.top - grid.rows) * 64 * scale);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.width = static_cast<unsigned>(width);
    bitmap.rows = static_cast<unsigned>(rows);
    // A positive pitch puts the top row first, and a pitch equal to the width means rows without
    // padding, so the callers can index by y * width + x. FreeType draws straight into the vector,
    // which was zeroed above.
    bitmap.pitch = width;
    bitmap.buffer = coverage.data();
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    bitmap.num_grays = 256;
    FT_Outline_Get_Bitmap(library, &part.outline, &bitmap);
    return coverage;
}

// The pieces of half coverage or more in `coverage` (`width` wide), pixels side by side or corner to corner
// making one piece: each pixel's piece from 0, or -1.
std::vector<int> Pieces(const std::vector<uint8_t>& coverage, int width) {
    // Guards the division for an empty glyph, whose coverage has no pixels either.
    const int rows = width == 0 ? 0 : static_cast<int>(coverage.size()) / width;
    std::vector<int> piece(coverage.size(), -1);
    int pieces = 0;
    // Each pixel not yet in a piece starts a flood fill, so pieces are numbered in the order in
    // which their first pixels are met, from the top row down.
    for (size_t start = 0; start < coverage.size(); ++start) {
        if (coverage[start] < 128 || piece[start] >= 0) continue;
        std::vector<size_t> open{start};
        piece[start] = pieces;
        while (!open.empty()) {
            const int x = static_cast<int>(open.back()) % width, y = static_cast<int>(open.back()) / width;
            open.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    const size_t at = static_cast<size_t>(ny * width + nx);
                    // The bounds are tested before `at` is used: without them, the left neighbour
                    // of column 0 would be the last pixel of the row above and would join two
                    // unrelated pieces.
                    if (nx < 0 || ny < 0 || nx >= width || ny >= rows || coverage[at] < 128 || piece[at] >= 0)
                        continue;
                    // Marked when it is pushed, not when it is popped, so that no pixel goes on
                    // the stack twice.
                    piece[at] = pieces;
                    open.push_back(at);
                }
        }
        ++pieces;
    }
    return piece;
}

// The glyph's parts, drawn at eight times the size: the pieces of the whole glyph, each with the contours
// that bound it (a hole's contour with the one around it, a letter inside a ring apart from the ring).
std::vector<std::vector<int>> Parts(FT_Library library, const FT_Outline& outline, const Grid& grid) {
    constexpr int kFine = 8;
    const int width = grid.width * kFine, rows = grid.rows * kFine;
    std::vector<int> all(static_cast<size_t>(outline.n_contours));
    for (size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
    // The whole glyph is drawn together so that holes stay empty. An "o" comes out as one piece
    // and its two contours end up in one part; the dot and stem of an "i" are two pieces and two
    // parts.
    const std::vector<int> piece = Pieces(Cover(library, outline, all, grid, kFine), width);
    std::vector<std::vector<int>> parts;
    std::vector<int> partOfPiece;
    for (int k : all) {
        // The pieces beside the contour's own line: the covered pixels next to its edge.
        const std::vector<uint8_t> alone = Cover(library, outline, {k}, grid, kFine);
        const auto inside = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < width && y < rows &&
                   alone[static_cast<size_t>(y * width + x)] >= 128;
        };
        // A hole's contour drawn alone fills the hole, where the whole glyph has no ink. Looking
        // one pixel around its edge finds the ring outside it, so the votes count, for each piece,
        // how often it touches this contour's edge.
        std::vector<int> votes;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                if (!inside(x, y) ||
                    (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= rows) continue;
                        const int p = piece[static_cast<size_t>(ny * width + nx)];
                        if (p < 0) continue;
                        if (static_cast<size_t>(p) >= votes.size())
                            votes.resize(static_cast<size_t>(p) + 1, 0);
                        ++votes[static_cast<size_t>(p)];
                    }
            }
        // The piece with the most votes wins, and the lowest number on a tie.
        const int chosen =
            votes.empty() ? -1
                          : static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
        if (chosen >= 0 && static_cast<size_t>(chosen) >= partOfPiece.size())
            partOfPiece.resize(static_cast<size_t>(chosen) + 1, -1);
        // A part is opened when its piece is met for the first time. A contour that touches no
        // piece, such as one too thin for half coverage, gets a part of its own, so that no
        // contour is lost.
        if (chosen < 0 || partOfPiece[static_cast<size_t>(chosen)] < 0) {
            if (chosen >= 0) partOfPiece[static_cast<size_t>(chosen)] = static_cast<int>(parts.size());
            parts.emplace_back();
        }
        parts[static_cast<size_t>(chosen < 0 ? static_cast<int>(parts.size()) - 1
                                             : partOfPiece[static_cast<size_t>(chosen)])]
            .push_back(k);
    }
    return parts;
}

// A drawn pixel of a glyph: the part it belongs to and how strongly (its part's coverage; 0 for a
// chiselled glyph's shadow), or no part.
struct Ink {
    int part = -1;
    int strength = 0;
};

// The pieces of the part's pixels, side by side or corner to corner making one.
int PiecesOfPart(const std::vector<Ink>& ink, int width, int part) {
    std::vector<uint8_t> mask(ink.size(), 0);
    // 255 and 0 fall on either side of the threshold of 128 in Pieces, so strength plays no role
    // and a chiselled shadow of strength 0 counts as part of the glyph.
    for (size_t k = 0; k < ink.size(); ++k) mask[k] = ink[k].part == part ? 255 : 0;
    const std::vector<int> piece = Pieces(mask, width);
    // Pieces are numbered from 0 with -1 for none, so the highest number plus one is the count,
    // and a part without pixels gives 0.
    return piece.empty() ? 0 : *std::max_element(piece.begin(), piece.end()) + 1;
}

// Takes away, of every two pixels of different parts that lie side by side or corner to corner, one, until
// no two parts meet: the one whose part stays whole without it, else the weaker.
void KeepPartsApart(std::vector<Ink>& ink, int width, int rows) {
    // Tries the removal, compares the number of pieces and puts the pixel back. Any change counts
    // as a break: a split raises the count, and taking a part's only pixel lowers it from 1 to 0.
    const auto costs = [&](size_t at) {
        const Ink kept = ink[at];
        const int before = PiecesOfPart(ink, width, kept.part);
        ink[at] = Ink{};
        const bool breaks = PiecesOfPart(ink, width, kept.part) != before;
        ink[at] = kept;
        return breaks;
    };
    // Passes repeat until one changes nothing. This ends because each change removes a pixel and
    // none is ever added.
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t here = static_cast<size_t>(y * width + x);
                // Both loops test `here` again because it may itself have been removed for an
                // earlier neighbour.
                for (int dy = -1; dy <= 1 && ink[here].part >= 0; ++dy)
                    for (int dx = -1; dx <= 1 && ink[here].part >= 0; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= rows) continue;
                        const size_t there = static_cast<size_t>(ny * width + nx);
                        if (ink[there].part < 0 || ink[there].part == ink[here].part) continue;
                        const bool hereBreaks = costs(here), thereBreaks = costs(there);
                        // If just one removal breaks its part, the other pixel goes. Otherwise the
                        // weaker goes, and at equal strength the one at `here`.
                        const bool dropThere =
                            hereBreaks != thereBreaks ? hereBreaks : ink[there].strength < ink[here].strength;
                        ink[dropThere ? there : here] = Ink{};
                        changed = true;
                    }
            }
    }
}

}  // namespace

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
    // A chiselled glyph needs one more column and row for the shadow that falls down and to the
    // right.
    const int extra = chiseled ? 1 : 0;
    manifest = vximageset::Manifest{font.name, {}};
    pictures.clear();
    for (const std::string& group : font.groups) {
        Range range{};
        // The result is not looked at: the names are expected to have passed ReadFontList, and an
        // unknown one would leave the range at code 0 alone.
        GroupRange(group, range);
        manifest.groups.push_back({group, {}});
        pictures.emplace_back();
        for (int code = range.first; code <= range.last; ++code) {
            vximageset::Picture picture;
            const char32_t character = platform::PageCharacter(static_cast<unsigned char>(code));
            // A byte the page leaves empty, and the delete code, draw nothing and move the pen as a
            // character without a glyph does.
            if (character == 0 || code == 127) {
                picture.width = kNoSign;
                picture.height = 1;
                picture.rgba.assign(static_cast<size_t>(kNoSign) * 4, 0);
                manifest.groups.back().items.push_back({std::to_string(code), "", 3, 0, 0});
                pictures.back().push_back(std::move(picture));
                continue;
            }
            // Bitmap glyphs are refused along with failed loads, since the parts are found from
            // contours.
            if (FT_Load_Char(library.face, character, FT_LOAD_TARGET_LIGHT) != 0 ||
                library.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
                error = path + ": no glyph for code " + std::to_string(code);
                return false;
            }
            const FT_GlyphSlot slot = library.face->glyph;
            // This refers to the face's one glyph slot, so it holds good until the next
            // FT_Load_Char.
            const FT_Outline& outline = slot->outline;
            FT_BBox box;
            FT_Outline_Get_CBox(&outline, &box);
            // A space has no contours: its grid stays 0 x 0 and its picture is transparent, as
            // wide as its advance.
            const bool blank = outline.n_contours == 0;
            Grid grid;
            if (!blank) {
                // The box, in 64ths of a pixel, is widened to whole pixels: down at the left and
                // bottom, up at the right and top. With xMin -10 and xMax 70, left is -1 and the
                // width is 2 - (-1) = 3.
                grid.left = static_cast<int>(box.xMin >> 6);
                grid.top = static_cast<int>((box.yMax + 63) >> 6);
                grid.width = static_cast<int>((box.xMax + 63) >> 6) - grid.left;
                grid.rows = grid.top - static_cast<int>(box.yMin >> 6);
            }
            // Each part's coverage; a pixel belongs to the part that covers it most.
            const std::vector<std::vector<int>> parts =
                blank ? std::vector<std::vector<int>>{} : Parts(library.handle, outline, grid);
            std::vector<std::vector<uint8_t>> covers;
            for (const std::vector<int>& part : parts)
                covers.push_back(Cover(library.handle, outline, part, grid, 1));
            const size_t cells = static_cast<size_t>(grid.width) * static_cast<size_t>(grid.rows);
            std::vector<int> total(cells, 0);
            std::vector<Ink> owner(cells);
            for (size_t p = 0; p < covers.size(); ++p)
                for (size_t k = 0; k < cells; ++k) {
                    total[k] += covers[p][k];
                    // Strength starts at 0, so a pixel that no part covers keeps no owner, and on
                    // a tie the earlier part keeps it.
                    if (covers[p][k] > owner[k].strength) owner[k] = Ink{static_cast<int>(p), covers[p][k]};
                }
            // A faint glyph (a dot, a comma) has its strongest pixels solid.
            int peak = 0;
            for (int& t : total) peak = std::max(peak, t = std::min(t, 255));
            // The threshold drops to the glyph's own peak: an edged comma that reaches 90 at most
            // is solid from 90 instead of 160. It stays at least 1, or pixels without coverage
            // would count as face.
            const int solid = std::max(std::min<int>(chiseled ? kChiselled : kSolid, peak), 1);
            // A glyph that begins left of the pen is moved right to column 0, since a picture has
            // no negative columns.
            const int left = std::max(grid.left, 0);
            const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
            // Wide enough for the advance and for ink that runs past it; the minimum of 1 keeps a
            // glyph with neither from giving an empty picture.
            picture.width = std::max({advance, left + grid.width, 1}) + extra;
            picture.height = std::max(grid.rows, 1) + extra;
            // The glyph's pixels on the picture: its face, and its edge or its shadow.
            const int width = picture.width, rows = picture.height;
            std::vector<Ink> face(static_cast<size_t>(width) * static_cast<size_t>(rows));
            std::vector<bool> isFace(face.size(), false);
            for (int y = 0; y < grid.rows; ++y)
                for (int x = 0; x < grid.width; ++x) {
                    const size_t k = static_cast<size_t>(y * grid.width + x);
                    const size_t at = static_cast<size_t>(y * width + x + left);
                    // An edged glyph also keeps pixels from kEdge up to the solid threshold, which
                    // become its edge. A chiselled one drops them, as its shadow is made from the
                    // face below.
                    if (total[k] >= solid || (!chiseled && total[k] >= kEdge)) face[at] = owner[k];
                    isFace[at] = total[k] >= solid;
                }
            KeepPartsApart(face, width, rows);
            // Shadows are written to a copy while their casters are read from `face`, so a shadow
            // never casts another one.
            std::vector<Ink> ink = face;
            if (chiseled) {
                // The shadow below and right of the face, where it meets no other part.
                for (int y = rows - 1; y >= 1; --y)
                    for (int x = width - 1; x >= 1; --x) {
                        const Ink& caster = face[static_cast<size_t>((y - 1) * width + x - 1)];
                        Ink& at = ink[static_cast<size_t>(y * width + x)];
                        if (at.part < 0 && caster.part >= 0) at = Ink{caster.part, 0};
                    }
                // The shadows can bring parts together again. Having strength 0, a shadow pixel
                // gives way to a face pixel unless removing it alone would break its part.
                KeepPartsApart(ink, width, rows);
            }
            picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(rows) * 4, 0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t at = static_cast<size_t>(y * width + x);
                    if (ink[at].part < 0) continue;
                    // Both tests are needed: KeepPartsApart may have taken a pixel out of `face`
                    // while isFace still marks it, and a chiselled shadow that then falls there
                    // must be drawn as shadow.
                    if (face[at].part >= 0 && isFace[at])
                        SetPixel(picture, x, y, font.colour, 255);
                    else
                        SetPixel(picture, x, y, vximageset::Colour{}, 128);
                }
            // The hot spot's row is the glyph's height above the baseline, so pictures placed by
            // their hot spots share one baseline. A glyph whose top is 2 pixels above it gets 2.
            manifest.groups.back().items.push_back(
                {std::to_string(code), "", 3, 0, static_cast<int16_t>(blank ? 0 : grid.top)});
            pictures.back().push_back(std::move(picture));
        }
    }
    return true;
}

}  // namespace vxfont
