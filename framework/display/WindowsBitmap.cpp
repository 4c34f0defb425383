// WinG-backed image-set items and their shared device context.
#include "framework/display/WindowsBitmap.h"

#include <cstring>

#include "framework/bus/Application.h"
#include "framework/display/ImageSetFormat.h"
#include "framework/display/LogicalPalette.h"

namespace {

HDC sharedDC = nullptr;
// Counts the items using the shared DC: the first creates it and the last to go deletes it.
int sharedUsers = 0;

// WinG refuses larger sides.
constexpr int32_t kLargestSide = 8192;

}  // namespace

HDC WindowsBitmap::SharedDC() {
    return sharedDC;
}

void WindowsBitmap::UseSharedDC() {
    if (sharedUsers++ == 0) sharedDC = WinGCreateDC();
    usesDC = true;
}

WindowsBitmap::WindowsBitmap(const std::string&, HFILE file) {
    UseSharedDC();
    ReadRecord(file);
}

WindowsBitmap::WindowsBitmap(const std::string&, const uint8_t*&, const uint8_t*) {
    UseSharedDC();
}

WindowsBitmap::~WindowsBitmap() {
    // The item's bitmap goes before the DC it was created on, which this item may be the last to
    // hold.
    if (handle != nullptr) DeleteObject(handle);
    if (usesDC && --sharedUsers == 0) {
        DeleteDC(sharedDC);
        sharedDC = nullptr;
    }
}

// Reads the record at the file's current position and, on success, leaves the file at the next
// one. A failed check sets the problem text and returns before any pixels are read.
void WindowsBitmap::ReadRecord(HFILE file) {
    uint8_t record[imageset::kItemRecordSize];
    // Moving by 0 from the current position only reports where the record starts.
    const LONG start = _llseek(file, 0, 1);
    const int32_t length = imageset::FileLength(file);
    if (_hread(file, record, sizeof record) != static_cast<LONG>(sizeof record)) {
        problem = "an item record is cut short";
        return;
    }
    name = imageset::FieldText(record, imageset::kNameField);
    const int32_t width = imageset::U16(record + 128);
    const int32_t height = imageset::U16(record + 130);
    const uint32_t byteCount = imageset::U32(record + 138);
    const uint32_t next = imageset::U32(record + 146);
    // Rows are padded to 4 bytes: a width of 10 gives 13 / 4 * 4 = 12, so 5 rows must have a byte
    // count of 60.
    const int32_t stride = (width + 3) / 4 * 4;
    const int32_t pixelPosition = start + static_cast<int32_t>(sizeof record);
    // The limit also keeps stride * height at 67,108,864 or less, well inside 32 bits.
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) {
        problem = "item " + name + ": its size is out of range";
        return;
    }
    if (byteCount != static_cast<uint32_t>(stride * height)) {
        problem = "item " + name + ": its byte count does not hold its rows";
        return;
    }
    if (static_cast<int64_t>(byteCount) > length - pixelPosition) {
        problem = "item " + name + ": its pixels run past the end of the file";
        return;
    }
    // Zero means that no next position is given. Any other value must lie at or beyond the end of
    // these pixels, so following the records only moves forward and cannot loop.
    if (next != 0 && (next < pixelPosition + byteCount || next > static_cast<uint32_t>(length))) {
        problem = "item " + name + ": the next record's position lies outside the file";
        return;
    }
    size = Dim(static_cast<int16_t>(width), static_cast<int16_t>(height));

    BITMAPINFO info{};
    WinGRecommendDIBFormat(&info);
    const bool bottomUp = info.bmiHeader.biHeight > 0;
    info.bmiHeader.biWidth = width;
    // Multiplying keeps the recommended sign: -1 times 5 rows gives -5, still top-down.
    info.bmiHeader.biHeight *= height;
    info.bmiHeader.biSizeImage = byteCount;
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    if (palette != nullptr) std::memcpy(info.bmiColors, palette->ColourTable(), sizeof info.bmiColors);
    void* rows = nullptr;
    handle = WinGCreateBitmap(sharedDC, &info, &rows);
    if (handle == nullptr) {
        problem = "item " + name + ": no bitmap could be made for it";
        return;
    }
    bits = static_cast<uint8_t*>(rows);
    // Bottom-up, the file's last row becomes memory row 0.
    for (int32_t row = 0; row < height; ++row) {
        // With 5 bottom-up rows, memory row 0 takes file row 4 and memory row 4 takes file row 0.
        const int32_t fileRow = bottomUp ? height - 1 - row : row;
        _llseek(file, pixelPosition + fileRow * stride, 0);
        _hread(file, bits + static_cast<ptrdiff_t>(row) * stride, stride);
    }
    // The loop may end on the file's first row, so the position is set explicitly.
    _llseek(file, next != 0 ? static_cast<LONG>(next) : pixelPosition + static_cast<LONG>(byteCount), 0);
}
