// Reading .dib files into 16-bit images, and the clipped copies between images.
#include "editor/image/CDIB.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/core/files.h"
#include "platform/display/dibsection.h"
#include "platform/display/window.h"

namespace {

// Reads uncompressed bitmap files into rows of 16-bit pixels and copies clipped rectangles between
// such images. Create puts the pixels in a DIB section or in a vector, and pixels_ points at
// whichever holds them, so the rest of the code works through pixels_ and stride_ alone. Load
// checks the header against the file's length before it sizes the image and fills the rows. The
// three copies share Clip and CopyEach and differ only in what they do with a row.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// Builds the value from the last byte back to the first: bytes 42 4D give 0x4D, then 0x4D42. It
// does not check the length, so the caller makes sure that `at` + `size` lies within the bytes.
uint32_t Little(const std::vector<uint8_t>& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

CDIB::CDIB(SIZE size, bool section) : width_(size.cx), height_(size.cy), section_(section) {
    Create();
}

void CDIB::ComputeStride() {
    // Width 5 gives 6 and width 4 stays 4. An even count of 2-byte pixels makes each row a
    // multiple of four bytes, as a DIB section lays out its rows.
    stride_ = width_ + (width_ & 1);
}

CDIB::~CDIB() {
    Free();
}

CDIB::CDIB(CDIB&& other) noexcept {
    *this = std::move(other);
}

CDIB& CDIB::operator=(CDIB&& other) noexcept {
    // Without this, Free would drop the very pixels about to be moved.
    if (this == &other) return *this;
    Free();
    stride_ = std::exchange(other.stride_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::exchange(other.pixels_, nullptr);
    // Moving the vector hands over its buffer, so the pixels_ taken above still points at the
    // right memory.
    memory_ = std::move(other.memory_);
    other.memory_.clear();
    section_ = other.section_;
    // The source's handle becomes null, so the section is deleted once only.
    handle_ = std::exchange(other.handle_, nullptr);
    return *this;
}

// Leaves width, height and stride as they were; Create and the move assignment set them again
// before a pixel is read.
void CDIB::Free() {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = nullptr;
    pixels_ = nullptr;
    memory_.clear();
}

void CDIB::Create() {
    Free();
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = stride_ = 0;
        return;
    }
    ComputeStride();
    if (section_) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        // A negative height makes the section top-down, so row 0 comes first in memory as in the
        // plain buffer.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        // At 16 bits BI_RGB means five bits per colour, the layout of CColor555.
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        void* bits = nullptr;
        handle_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ReleaseDC(nullptr, screen);
        pixels_ = static_cast<uint16_t*>(bits);
        // Without a section the code falls through to plain memory; handle_ is then null although
        // section_ stays true.
        if (pixels_ != nullptr) return;
    }
    memory_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_), 0);
    pixels_ = memory_.data();
}

void CDIB::Resize(SIZE size) {
    width_ = size.cx;
    height_ = size.cy;
    Create();
}

bool CDIB::Load(const std::string& path, bool section) {
    section_ = section;
    // Empties the image first, so each failing return below leaves it without size or pixels.
    Resize({0, 0});
    std::ifstream file(platform::MapPath(path), std::ios::binary);
    if (!file) return false;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The 54 bytes of both headers cover all the fields read below, and 0x4D42 is the "BM" that
    // opens a bitmap file.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || Little(bytes, 0, 2) != 0x4D42) return false;
    const uint32_t offset = Little(bytes, 10, 4);
    const auto width = static_cast<int32_t>(Little(bytes, 18, 4));
    const auto height = static_cast<int32_t>(Little(bytes, 22, 4));
    const uint32_t bitsPerPixel = Little(bytes, 28, 2);
    const uint32_t compression = Little(bytes, 30, 4);
    // INT32_MIN is refused because its 2^31 rows would not fit the LONG height given to Resize.
    if (bitsPerPixel < 16 || compression != 0 || width <= 0 || height == 0 || height == INT32_MIN)
        return false;

    // Every row must be in the file before anything is made of it, so a header cannot ask for more memory
    // than the file backs.
    const bool topDown = height < 0;
    const uint64_t rows = topDown ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : height;
    // File rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bitsPerPixel / 8 + 3) / 4 * 4;
    // The offset is compared first, since the unsigned subtraction would wrap if it lay beyond the
    // end.
    if (offset > bytes.size() || rowBytes * rows > bytes.size() - offset) return false;

    Resize({width, static_cast<LONG>(rows)});
    for (uint64_t fileRow = 0; fileRow < rows; ++fileRow) {
        const std::size_t at = offset + static_cast<std::size_t>(fileRow * rowBytes);
        // In a bottom-up file of 10 rows, file row 0 becomes y 9.
        const int y = static_cast<int>(topDown ? fileRow : rows - 1 - fileRow);
        uint16_t* out = &pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_)];
        if (bitsPerPixel == 16) {
            // Runs to the stride, not the width: the file's padding holds the extra pixel of an
            // odd width (5 pixels take 12 bytes, room for 6). Values are kept as they stand, bit
            // 15 included.
            for (int x = 0; x < stride_; ++x) out[x] = static_cast<uint16_t>(Little(bytes, at + 2 * x, 2));
        } else if (bitsPerPixel == 24) {
            for (int x = 0; x < width; ++x) {
                const std::size_t pixel = at + 3 * static_cast<std::size_t>(x);
                // The file stores blue, green, red, hence the reversed order.
                out[x] = CColor555(bytes[pixel + 2], bytes[pixel + 1], bytes[pixel]).GetColor();
            }
        }
    }
    return true;
}

uint16_t CDIB::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * stride_ + x];
}

void CDIB::SetPixel(int x, int y, uint16_t value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * stride_ + x] = value;
}

bool CDIB::Clip(const CDIB& source, int& left, int& top, int& right, int& bottom, int& x, int& y) const {
    // Worked in 64 bits: callers may hand any int, and the sums below must not overflow.
    int64_t l = left, t = top, r = right, b = bottom, dx = x, dy = y;
    // A left edge cut off moves the destination along: left -4 with x 10 becomes left 0 with x 14.
    if (l < 0) dx -= l, l = 0;
    if (t < 0) dy -= t, t = 0;
    r = std::min<int64_t>(r, source.width_);
    b = std::min<int64_t>(b, source.height_);
    // The reverse case: x -3 skips three source columns and draws from x 0.
    if (dx < 0) l -= dx, dx = 0;
    if (dy < 0) t -= dy, dy = 0;
    // Comes after both left cuts, as the room to the right depends on the final l and dx.
    r = std::min<int64_t>(r, l + (width_ - dx));
    b = std::min<int64_t>(b, t + (height_ - dy));
    // The caller's values are written only on success, so a false answer leaves them untouched.
    if (r <= l || b <= t) return false;
    left = static_cast<int>(l), top = static_cast<int>(t), right = static_cast<int>(r);
    bottom = static_cast<int>(b), x = static_cast<int>(dx), y = static_cast<int>(dy);
    return true;
}

template <class Pixel>
void CDIB::CopyEach(const CDIB& source, int left, int top, int right, int bottom, int x, int y, Pixel pixel) {
    if (!Clip(source, left, top, right, bottom, x, y)) return;
    for (int k = 0; k < bottom - top; ++k) {
        const uint16_t* from = &source.pixels_[static_cast<std::size_t>(top + k) * source.stride_ + left];
        uint16_t* to = &pixels_[static_cast<std::size_t>(y + k) * stride_ + x];
        pixel(from, to, right - left);
    }
}

void CDIB::Copy(const CDIB& source, int left, int top, int right, int bottom, int x, int y) {
    CopyEach(source, left, top, right, bottom, x, y, [](const uint16_t* from, uint16_t* to, int count) {
        // memmove allows the two rows to overlap when an image is copied within itself.
        std::memmove(to, from, static_cast<std::size_t>(count) * sizeof(uint16_t));
    });
}

void CDIB::CopyTransparent(const CDIB& source, int left, int top, int right, int bottom, int x, int y) {
    CopyEach(source, left, top, right, bottom, x, y, [](const uint16_t* from, uint16_t* to, int count) {
        // A select rather than a skip, so that the loop runs on whole vectors of pixels.
        for (int j = 0; j < count; ++j) to[j] = from[j] != 0 ? from[j] : to[j];
    });
}

void CDIB::CopyGreyed(const CDIB& source, int left, int top, int right, int bottom, int x, int y) {
    CopyEach(source, left, top, right, bottom, x, y, [](const uint16_t* from, uint16_t* to, int count) {
        for (int j = 0; j < count; ++j)
            if (from[j] != 0) to[j] = from[j] == 0x7FFF ? 0x4210 : from[j];
    });
}
