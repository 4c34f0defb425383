// The tool bar's pictures, as rows of letters naming the screen's static colours.
#include "editor/app/ToolBarImages.h"

#include <array>
#include <vector>

namespace vxedit {

namespace {

using Picture = std::array<const char*, kToolImageHeight>;

// Every row must be given: the array would accept fewer strings, but the rest would be null
// pointers that drawing reads through. A dot leaves what lies beneath.
constexpr Picture kPage = {"................", "...kkkkkkkk.....", "...kwwwwwwkk....", "...kwwwwwwkwk...",
                           "...kwwwwwwkkkk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
                           "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..", "...kwwwwwwwwwk..",
                           "...kwwwwwwwwwk..", "...kkkkkkkkkkk..", "................"};
constexpr Picture kFolder = {"................", "................", ".kkkkk..........", "kyyyyyk.........",
                             "kyyyyyykkkkkkk..", "kyyyyyyyyyyyyk..", "kyykkkkkkkkkkkkk", "kyykYYYYYYYYYYk.",
                             "kykYYYYYYYYYYk..", "kykYYYYYYYYYYk..", "kkYYYYYYYYYYk...", "kkkkkkkkkkkkk...",
                             "................", "................", "................"};
constexpr Picture kDisk = {"................", ".kkkkkkkkkkkkkk.", ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.",
                           ".kbkwwwwwwwwkbk.", ".kbkwwwwwwwwkbk.", ".kbbkkkkkkkkbbk.", ".kbbbbbbbbbbbbk.",
                           ".kbbkkkkkkkkbbk.", ".kbbkkkkkwwkbbk.", ".kbbkkkkkwwkbbk.", ".kbbkkkkkwwkbbk.",
                           "..kkkkkkkkkkkkk.", "................", "................"};
constexpr Picture kQuestion = {"................", ".....kkkkkk.....", "....kkbbbbkk....", "....kbb..bbk....",
                               ".........bbk....", "........bbk.....", ".......bbk......", "......bbk.......",
                               "......bbk.......", "......kkk.......", "................", "......bbk.......",
                               "......bbk.......", "......kkk.......", "................"};
constexpr Picture kHex = {".......kk.......", ".....kkggkk.....", "...kkggggggkk...", ".kkggggggggggkk.",
                          ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.",
                          ".kggggggggggggk.", ".kggggggggggggk.", ".kkggggggggggkk.", "...kkggggggkk...",
                          ".....kkggkk.....", ".......kk.......", "................"};
// Drawn over the hex from its fourth row and fifth column.
constexpr std::array<const char*, 8> kSmallQuestion = {".kkkk..", "kk..kk.", "....kk.", "...kk..",
                                                       "..kk...", "..kk...", ".......", "..kk..."};
// One letter wider than the question mark, so it is drawn from one column further left.
constexpr std::array<const char*, 8> kCross = {"rr....rr", ".rr..rr.", "..rrrr..", "...rr...",
                                               "..rrrr..", ".rr..rr.", "rr....rr", "........"};

// The static colour a letter names; the face for any other.
BYTE IndexOf(char letter) {
    // These are palette indices, not RGB values. Windows keeps its static colours in the first ten
    // and last ten entries of a 256-colour palette, hence numbers only near either end.
    switch (letter) {
        case 'k':
            return 0;
        case 'w':
            return 255;
        case 'y':
            return 251;
        case 'Y':
            return 3;
        case 'b':
            return 4;
        case 'g':
            return 2;
        case 'r':
            return 249;
        default:
            return 7;
    }
}

}  // namespace

// Paints all pictures side by side into one strip of bytes, one byte a pixel, and makes a bitmap
// of it. The caller owns the bitmap and frees it with DeleteObject; it is null when CreateBitmap
// fails.
HBITMAP DrawToolBarImages() {
    constexpr int kWidth = kToolImageWidth * kToolImageCount;
    // CreateBitmap expects rows padded to whole 16-bit words: a width of 95 would give 96, and 96
    // stays 96.
    const int stride = (kWidth + 1) & ~1;
    std::vector<BYTE> bits(static_cast<std::size_t>(stride * kToolImageHeight), IndexOf('.'));
    // Nothing is clipped, so left plus a row's length must stay within the picture's width, or the
    // pixels land in the next picture.
    const auto draw = [&](int image, int left, int top, const char* const* rows, int count) {
        for (int y = 0; y < count; ++y)
            for (int x = 0; rows[y][x] != '\0'; ++x)
                if (rows[y][x] != '.')
                    bits[static_cast<std::size_t>((top + y) * stride + image * kToolImageWidth + left + x)] =
                        IndexOf(rows[y][x]);
    };
    // The position here is the picture's place in the strip, and there must be kToolImageCount
    // entries. The hex stands twice, as the ground for the two marks below.
    const Picture* pictures[] = {&kPage, &kFolder, &kDisk, &kQuestion, &kHex, &kHex};
    for (int image = 0; image < kToolImageCount; ++image)
        draw(image, 0, 0, pictures[image]->data(), kToolImageHeight);
    // The marks come after the loop, since the hexes would otherwise cover them. Counted from
    // zero, this one spans columns 5 to 11 and rows 3 to 10 of picture 4.
    draw(4, 5, 3, kSmallQuestion.data(), static_cast<int>(kSmallQuestion.size()));
    draw(5, 4, 3, kCross.data(), static_cast<int>(kCross.size()));
    // CreateBitmap copies the bytes, so the vector may go on return.
    return CreateBitmap(kWidth, kToolImageHeight, 1, 8, bits.data());
}

}  // namespace vxedit
