// Bitmap resources: the bytes of a bitmap file read into a device bitmap of the static colours.
#include "platform/display/bitmaps.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/resources.h"
#include "platform/core/win32/dib.h"
#include "platform/display/cursors.h"
#include "platform/display/gdidetail.h"

namespace {

// Reads the bytes of a bitmap file into an 8-bit device bitmap whose pixels are numbers of static
// colours. LoadBitmapA finds the resource and passes its bytes to BitmapFromFileBytes, which
// checks the header fields and sizes before it touches the colour table or a row. Pixels of both
// depths end in StaticIndex: through a table worked out once for 8 bits, directly for 24 bits. A
// refusal comes back as null with a phrase in `error` that completes a sentence about the file,
// and LoadBitmapA prints it after the resource's name.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;
constexpr long kLargestBitmapSide = 8192;

// Builds the value from the last byte down, so the lowest address ends in the lowest bits whatever
// the processor's byte order: the bytes 28 00 00 00 give 0x28, or 40.
uint32_t Little(const BYTE* at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The screen's pixel value of the static colour nearest to a colour.
BYTE StaticIndex(BYTE red, BYTE green, BYTE blue) {
    const auto& colours = platform::gdi::kStaticColours;
    int nearest = platform::gdi::Nearest(colours.data(), colours.size(), red, green, blue);
    // The static colours lie at both ends of the 256 entries: 0 to 9 keep their number, 10 to 19
    // move up by 236 to 246 to 255.
    return static_cast<BYTE>(nearest < 10 ? nearest : nearest + 236);
}

}  // namespace

namespace platform {

HBITMAP BitmapFromFileBytes(const BYTE* bytes, std::size_t size, std::string& error) {
    if (bytes == nullptr || size < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M') {
        error = "is no bitmap file";
        return nullptr;
    }
    const BYTE* info = bytes + kFileHeader;
    const uint32_t infoSize = Little(info, 4);
    // Read as signed: a negative width then fails the range check below, and a negative height
    // marks rows stored from the top down.
    const auto width = static_cast<int32_t>(Little(info + 4, 4));
    const auto height = static_cast<int32_t>(Little(info + 8, 4));
    const uint32_t depth = Little(info + 14, 2), compression = Little(info + 16, 4);
    uint32_t used = Little(info + 32, 4);
    const uint32_t pixelsAt = Little(bytes + 10, 4);
    const long rows = height < 0 ? -static_cast<long>(height) : height;
    if (infoSize < kInfoHeader || compression != BI_RGB || (depth != 8 && depth != 24)) {
        error = "is compressed or not of 8 or 24 bits a pixel";
        return nullptr;
    }
    if (width < 1 || width > kLargestBitmapSide || rows < 1 || rows > kLargestBitmapSide) {
        error = "has a side of 0 or above 8192";
        return nullptr;
    }
    // A count of 0 in an 8-bit file stands for the full table of 256 colours.
    if (depth == 8 && used == 0) used = 256;
    const std::size_t tableAt = kFileHeader + infoSize;
    const std::size_t tableCount = depth == 8 ? used : 0;
    // File rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and occupy
    // 12.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * depth / 8 + 3) & ~std::size_t{3};
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap to a huge number if the rows began beyond the end.
    if (used > 256 || tableAt + tableCount * 4 > size || pixelsAt > size ||
        size - pixelsAt < rowBytes * static_cast<std::size_t>(rows)) {
        error = "ends before its colours or rows";
        return nullptr;
    }
    // Always 256 entries, so that a pixel above the file's own colour count still finds one; such
    // pixels become 0.
    std::vector<BYTE> table(256, 0);
    for (std::size_t i = 0; i < tableCount; ++i) {
        const BYTE* quad = bytes + tableAt + i * 4;
        // A table entry holds blue, green, red and a fourth byte that is not read, hence the
        // reversed order.
        table[i] = StaticIndex(quad[2], quad[1], quad[0]);
    }
    // CreateBitmap takes rows padded to an even number of bytes, so a width of 5 gives rows of 6.
    const std::size_t outRow = static_cast<std::size_t>((width + 1) & ~1);
    std::vector<BYTE> out(outRow * static_cast<std::size_t>(rows), 0);
    for (long y = 0; y < rows; ++y) {
        // A positive height means the file's first row is the bottom one: of 3 rows, row 0 of the
        // result comes from file row 2.
        const long fileRow = height < 0 ? y : rows - 1 - y;
        const BYTE* row = bytes + pixelsAt + static_cast<std::size_t>(fileRow) * rowBytes;
        BYTE* target = out.data() + static_cast<std::size_t>(y) * outRow;
        for (int x = 0; x < width; ++x)
            target[x] = depth == 8 ? table[row[x]] : StaticIndex(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return CreateBitmap(width, static_cast<int>(rows), 1, 8, out.data());
}

SIZE BitmapSize(HBITMAP bitmap) {
    const auto* found = gdi::Find<gdi::Bitmap>(bitmap, OBJ_BITMAP);
    return found != nullptr ? SIZE{found->width, found->height} : SIZE{0, 0};
}

}  // namespace platform

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr || name == nullptr) return nullptr;
    // "#n" names the bitmap numbered n.
    if (!IS_INTRESOURCE(name) && name[0] == '#') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(name + 1, &end, 10);
        // Refuses "#" without digits, "#12a" with something after them, and numbers outside 1 to
        // 65535, the range a resource number can have.
        if (end == name + 1 || *end != '\0' || number == 0 || number > 0xFFFF) return nullptr;
        name = MAKEINTRESOURCE(number);
    }
    HRSRC resource = FindResource(instance, name, RT_BITMAP);
    // A missing resource is answered silently; only one that is there but cannot be read is
    // reported below.
    if (resource == nullptr) return nullptr;
    std::string error;
    HBITMAP bitmap = platform::BitmapFromFileBytes(
        static_cast<const BYTE*>(LockResource(LoadResource(instance, resource))),
        SizeofResource(instance, resource), error);
    if (bitmap == nullptr)
        std::fprintf(stderr, "the bitmap resource %s %s\n", platform::ResourceName(name).c_str(),
                     error.c_str());
    return bitmap;
}
