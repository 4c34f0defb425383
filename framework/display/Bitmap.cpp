// Bitmaps: construction from nothing, from a file record and from a memory record, pixel loading, and
// drawing one bitmap into another through the blit loops.
#include "framework/display/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/bus/Application.h"
#include "framework/display/Blit.h"
#include "framework/display/ImageSetFormat.h"
#include "framework/display/LogicalPalette.h"

namespace {

// 0 unknown, else the sign of the recommended DIB height: above 0 bottom-up.
int16_t rowOrder = 0;

// The low 12 bits of a row header give the length of the whole row record, its two header bytes
// included, so a record is at most 4095 bytes long.
constexpr int32_t kRowHeaderMask = 0x0FFF;

using imageset::FieldText;
using imageset::FileLength;
using imageset::U16;
using imageset::U32;

// Bytes that bring a row up to a multiple of 4: width 5 gives 3, and width 8 gives 0 through the
// outer remainder. The width must not be negative, so callers check or clamp it first.
int16_t PaddingFor(int32_t width) {
    return static_cast<int16_t>((4 - width % 4) % 4);
}

// Rows of these types vary in length, so neither the byte count nor the place of a row follows
// from the stride.
bool Encoded(int16_t type) {
    return type == kPixelsRuns || type == kPixelsShadowRuns;
}

// A short read counts as a failure just as an error does; a count of 0 succeeds, which a row
// record of a bare header relies on.
bool ReadExactly(HFILE file, void* into, int32_t count) {
    return _hread(file, into, count) == count;
}

const RemapTable& Identity() {
    static const RemapTable identity = [] {
        RemapTable t;
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i);
        return t;
    }();
    return identity;
}

// Remap table 1 to 5 of the application's palette; the identity while no palette is loaded.
const RemapTable& PaletteTable(int number) {
    const LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    const RemapTable* table = nullptr;
    if (palette != nullptr) {
        switch (number) {
            case 1:
                table = palette->RemapTable1();
                break;
            case 2:
                table = palette->RemapTable2();
                break;
            case 3:
                table = palette->RemapTable3();
                break;
            case 4:
                table = palette->RemapTable4();
                break;
            // Any number other than 1 to 4 lands here, not only 5.
            default:
                table = palette->RemapTable5();
                break;
        }
    }
    // A palette that answers null for a table is treated like no palette, so callers can use the
    // reference without a check.
    return table != nullptr ? *table : Identity();
}

// The table of a remapping mode: modes 2 to 6 use tables 2, 3, 1, 4, 5.
const RemapTable& ModeTable(int16_t mode) {
    // Entries 0 and 1 only fill the array: DrawTable settles mode 1 before coming here, and
    // DrawPart refuses modes outside 1 to 6, which would index past the ends. Mode 4, for example,
    // gives table 1.
    static constexpr int kTableOfMode[] = {0, 0, 2, 3, 1, 4, 5};
    return PaletteTable(kTableOfMode[mode]);
}

// The source colours of the SourceColours that lives; null while none does.
const RemapTable* sourceColours = nullptr;

// The table a drawing in `mode` passes the source's pixels through: the mode's, after the source colours
// while they are set (null: a plain copy).
const RemapTable* DrawTable(int16_t mode, RemapTable& composed) {
    if (sourceColours == nullptr) return mode == 1 ? nullptr : &ModeTable(mode);
    if (mode == 1) return sourceColours;
    const RemapTable& after = ModeTable(mode);
    // Both steps are folded into one table, so the blit loops do a single lookup for each pixel.
    // If the source colours turn 10 into 20 and the mode's table turns 20 into 35, entry 10
    // becomes 35. The result points into the caller's `composed`, which must outlive the drawing.
    for (size_t i = 0; i < composed.size(); ++i) composed[i] = after[(*sourceColours)[i]];
    return &composed;
}

// Cuts the part of a span before 0: `at` becomes 0, `length` shrinks by the cut and `other`, where the span
// starts on the other side of a copy, moves on by it.
void CutBeforeZero(int32_t& at, int32_t& length, int32_t& other) {
    // With `at` -3, `length` 10 and `other` 0 the result is 0, 7 and 3. The length may end at 0 or
    // below when the whole span lies before 0; callers test for that after their last cut.
    if (at >= 0) return;
    length += at;
    other -= at;
    at = 0;
}

// A part of a source drawn on a target: where it lands, what of the source is drawn, and the first memory
// rows of both.
struct Placed {
    int32_t originX, originY, left, top, width, height;
    // These count rows as they lie in memory, while the other fields count image rows from the
    // top.
    int32_t destinationRow, sourceRow;
};

// The part `part` of a source of `sourceSize` drawn with its top-left on `origin` (in 32 bits: a hot spot far
// from the target point must not wrap) on a target of `targetSize`: the part of the box outside the source is
// not drawn, nor is the part outside the target. False when nothing is left.
bool Place(int32_t originX, int32_t originY, Box part, Dim sourceSize, Dim targetSize, Placed& placed) {
    // The part is first cut to the source, then to the target, and each cut at a left or top edge
    // moves the other side along so that pixels stay paired. A 20 wide part landing at x -5
    // becomes 15 wide at x 0, read from source column 5.
    int32_t left = part.x, top = part.y, width = part.width, height = part.height;
    CutBeforeZero(left, width, originX);
    CutBeforeZero(top, height, originY);
    // A part that starts beyond the source gets a negative width here; the later cuts can only
    // lower it, so the test below catches it.
    width = std::min(width, sourceSize.width - left);
    height = std::min(height, sourceSize.height - top);
    CutBeforeZero(originX, width, left);
    CutBeforeZero(originY, height, top);
    width = std::min(width, targetSize.width - originX);
    height = std::min(height, targetSize.height - originY);
    if (width <= 0 || height <= 0) return false;
    placed = Placed{originX, originY, left, top, width, height, originY, top};
    // In bottom-up memory the last image row of the part comes first. Image rows 10 to 29 of a
    // target 100 high start at memory row 100 - 10 - 20 = 70. Both sides are converted alike, so
    // the copy loops can walk up through memory without turning the picture over.
    if (Bitmap::BottomUp()) {
        placed.destinationRow = targetSize.height - originY - height;
        placed.sourceRow = sourceSize.height - top - height;
    }
    return true;
}

}  // namespace

// Only the pointer is kept, so the table must live as long as this object. Nested objects must end
// in the reverse order of their making, or a destructor puts back a table that should no longer
// apply.
Bitmap::SourceColours::SourceColours(const RemapTable* colours) : before(sourceColours) {
    sourceColours = colours;
}

Bitmap::SourceColours::~SourceColours() {
    sourceColours = before;
}

const RemapTable& PaletteRemapTable(int number) {
    return PaletteTable(number);
}

// The answer is kept after the first question. Without an application, or with an orientation of
// 0, it is top-down, and that is kept too until ForgetRowOrder.
bool Bitmap::BottomUp() {
    if (rowOrder == 0)
        rowOrder = GlobalApplication != nullptr && GlobalApplication->DibOrientation() > 0 ? 1 : -1;
    return rowOrder > 0;
}

// Pixels already in memory are not rearranged, yet MemoryRow will follow the new order for them as
// well.
void Bitmap::ForgetRowOrder() {
    rowOrder = 0;
}

Bitmap::Bitmap(Dim newSize, int16_t type) : pixelType(type) {
    BottomUp();
    // The pixel position stays at -1, which marks a bitmap without a file: Lock leaves its blank
    // pixels alone.
    Resize(newSize);
}

Bitmap::Bitmap(const std::string& path, HFILE file) : filePath(path) {
    BottomUp();
    hotSpot = Point(0, 0);
    // The result is dropped because a failure is recorded in `problem`, and Lock does nothing
    // while that is set.
    ReadRecord(file);
}

Bitmap::Bitmap(const std::string& path, const uint8_t*& cursor, const uint8_t* end) : filePath(path) {
    BottomUp();
    ReadRecordFromMemory(cursor, end);
}

Bitmap::~Bitmap() {
    FreePixels();
}

// Serves file-backed, blank and view bitmaps alike. A view has neither a memory handle nor blank
// pixels, so only its pointer is cleared and the owner's pixels stay.
void Bitmap::FreePixels() {
    if (pixelMemory != nullptr) {
        // GlobalUnlock answers nonzero while locks remain, so the empty loop brings the lock count
        // down to zero before the block is freed.
        while (GlobalUnlock(pixelMemory)) {
        }
        GlobalFree(pixelMemory);
        pixelMemory = nullptr;
    }
    blankPixels.reset();
    PlacePixels(nullptr);
}

bool Bitmap::CheckRecord() {
    if (size.width < 0 || size.height < 0) {
        problem = "item " + itemName + ": its size is out of range";
        return false;
    }
    if (pixelType < kPixelsNone || pixelType > kPixelsShadowRuns) {
        problem = "item " + itemName + ": pixel type " + std::to_string(pixelType) + " is unknown";
        return false;
    }
    // Set before the byte count is compared, and kept: GetStride depends on it from here on.
    rowPadding = PaddingFor(size.width);
    const int64_t plain = static_cast<int64_t>(size.height) * (size.width + rowPadding);
    // Row-encoded data needs at least the two header bytes of each row, while plain pixels must
    // fill the padded rows exactly. A 5 by 3 bitmap has a stride of 8, so it needs 24 plain bytes
    // or at least 6 encoded ones.
    if (byteCount < 0 ||
        (Encoded(pixelType) ? byteCount < 2 * size.height : pixelType != kPixelsNone && byteCount != plain)) {
        problem = "item " + itemName + ": its byte count " + std::to_string(byteCount) +
                  " does not fit its size and pixel type";
        return false;
    }
    return true;
}

bool Bitmap::ReadRecord(HFILE file) {
    uint8_t record[imageset::kItemRecordSize];
    // Moving by 0 from the current position only asks where the record starts; the pixel position
    // is counted from there.
    const LONG start = _llseek(file, 0, 1);
    const int32_t length = FileLength(file);
    if (!ReadExactly(file, record, imageset::kItemRecordSize)) {
        problem = "an item record is cut short";
        return false;
    }
    itemName = FieldText(record, imageset::kNameField);
    const uint16_t width = U16(record + 128);
    const uint16_t height = U16(record + 130);
    // Sizes above 32767 turn negative in the conversion, and CheckRecord then refuses them.
    size = Dim(static_cast<int16_t>(width), static_cast<int16_t>(height));
    hotSpot = Point(static_cast<int16_t>(U16(record + 132)), static_cast<int16_t>(U16(record + 134)));
    pixelType = static_cast<int16_t>(U16(record + 136));
    const uint32_t count = U32(record + 138);
    const uint32_t next = U32(record + 146);
    pixelPosition = start + static_cast<int32_t>(imageset::kItemRecordSize);
    // A count too large for 32 signed bits becomes -1 so that CheckRecord refuses it.
    byteCount = count > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(count);
    if (!CheckRecord()) return false;
    // Compared by subtraction, since adding a large byte count to the position could overflow.
    // CheckRecord has to come first: a negative count would pass this test.
    if (byteCount > length - pixelPosition) {
        problem = "item " + itemName + ": its pixels run past the end of the file";
        return false;
    }
    if (next != 0) {
        // The next record may not start before the end of this one's pixels, so following the
        // records only leads forward through the file. With pixels at 1000 and 500 bytes of them,
        // the lowest position accepted is 1500.
        if (next < static_cast<uint32_t>(pixelPosition + byteCount) || next > static_cast<uint32_t>(length)) {
            problem = "item " + itemName + ": the next record's position lies outside the file";
            return false;
        }
        _llseek(file, static_cast<LONG>(next), 0);
    }
    return true;
}

bool Bitmap::ReadRecordFromMemory(const uint8_t*& cursor, const uint8_t* end) {
    if (end - cursor < static_cast<ptrdiff_t>(imageset::kMemoryItemSize)) {
        problem = "an item record is cut short";
        // Nothing is left to read after a cut record, so a caller that goes on until `end` stops.
        cursor = end;
        return false;
    }
    const uint8_t* record = cursor;
    // Moved before the checks, so a damaged record is stepped over and the one after it can still
    // be read.
    cursor += imageset::kMemoryItemSize;
    itemName = FieldText(record, imageset::kMemoryNameField);
    size = Dim(static_cast<int16_t>(U16(record + 24)), static_cast<int16_t>(U16(record + 26)));
    hotSpot = Point(static_cast<int16_t>(U16(record + 28)), static_cast<int16_t>(U16(record + 30)));
    pixelType = static_cast<int16_t>(U16(record + 32));
    byteCount = static_cast<int32_t>(U32(record + 34));
    pixelPosition = static_cast<int32_t>(U32(record + 38));
    if (!CheckRecord()) return false;
    // A negative position would make the item look like a blank bitmap. Whether the pixels lie
    // within the file is checked in LoadPixels, since no file is open here.
    if (pixelPosition < 0) {
        problem = "item " + itemName + ": its pixel position is out of range";
        return false;
    }
    return true;
}

void Bitmap::Resize(Dim newSize) {
    FreePixels();
    size = Dim(std::max<int16_t>(newSize.width, 0), std::max<int16_t>(newSize.height, 0));
    rowPadding = PaddingFor(size.width);
    // Two 16-bit sides give at most 32767 rows of 32768 bytes, which fits in 32 bits.
    byteCount = size.height * (size.width + rowPadding);
    // With a side of 0 the pixel pointer stays null, and drawing on the bitmap answers the empty
    // box.
    if (size.width != 0 && size.height != 0) {
        blankPixels.reset(new (kBlankAlignment) uint8_t[static_cast<size_t>(byteCount)]());
        PlacePixels(blankPixels.get());
    }
}

void Bitmap::SetView(uint8_t* viewPixels, Dim viewSize, int16_t padding) {
    // The same address with another shape is a move too: the rows lie elsewhere.
    if (viewPixels == pixels &&
        (viewSize.width != size.width || viewSize.height != size.height || padding != rowPadding))
        PlacePixels(nullptr);
    PlacePixels(viewPixels);
    // The byte count is left as it was: 0 for a BitmapReference. Code that works on a view must
    // therefore go by size and stride.
    size = viewSize;
    rowPadding = padding;
}

// The address is worked out once. When the owner's pixels move, for example through its Resize,
// the view must be set again; PixelMoves tells that some bitmap's pixels have moved.
void Bitmap::ViewInto(const Bitmap& owner, Point origin, Dim wanted) {
    const int32_t stride = owner.GetStride();
    const int32_t width = std::max(0, std::min<int32_t>(wanted.width, owner.GetWidth() - origin.x));
    const int32_t height = std::max(0, std::min<int32_t>(wanted.height, owner.GetHeight() - origin.y));
    uint8_t* view = nullptr;
    if (width > 0 && height > 0 && origin.x >= 0 && origin.y >= 0 && owner.GetPixels() != nullptr) {
        // The view starts at its lowest memory row, which in bottom-up order is its last image
        // row: 20 rows from y 10 of an owner 100 high start at memory row 70.
        const int32_t row = BottomUp() ? owner.GetHeight() - height - origin.y : origin.y;
        view = owner.GetPixels() + static_cast<ptrdiff_t>(row) * stride + origin.x;
    }
    // The padding is whatever brings the view's stride up to the owner's. A view 3 wide on a
    // stride of 8 gets 5, and those bytes are the owner's pixels or padding, not spare room.
    SetView(view, Dim(static_cast<int16_t>(width), static_cast<int16_t>(height)),
            static_cast<int16_t>(stride - width));
}

Box Bitmap::FillRows(uint8_t colour) {
    if (pixels == nullptr) return Box();
    for (int32_t row = 0; row < size.height; ++row)
        FillBytes(pixels + static_cast<ptrdiff_t>(row) * GetStride(), size.width, colour);
    return Box::FromDim(size);
}

// The system may discard the block while it is unlocked; the handle then remains but the contents
// are gone. Blank bitmaps and views have no handle and answer 0 although they can have pixels.
int16_t Bitmap::PixelsPresent() const {
    return pixelMemory != nullptr && (GlobalFlags(pixelMemory) & GMEM_DISCARDED) == 0 ? 1 : 0;
}

void Bitmap::Lock() {
    // Blank bitmaps and views have position -1 and keep the pixels they have. A recorded problem
    // also ends it here, so a file that failed once is not tried again at each lock.
    if (pixelPosition < 0 || !problem.empty() || byteCount == 0) return;
    if (!PixelsPresent() && !LoadPixels()) return;
    // Each call adds one to the block's lock count and needs its own Unlock.
    PlacePixels(static_cast<uint8_t*>(GlobalLock(pixelMemory)));
}

void Bitmap::Unlock() {
    if (pixelMemory == nullptr) return;
    // The pointer goes only with the last lock. The block itself stays, so the next Lock reads the
    // file again only if the system has discarded it meanwhile.
    if (!GlobalUnlock(pixelMemory)) PlacePixels(nullptr);
}

void Bitmap::UnlockAll() {
    if (pixelMemory == nullptr) return;
    while (GlobalUnlock(pixelMemory)) {
    }
    PlacePixels(nullptr);
}

bool Bitmap::LoadPixels() {
    // Lock comes here only when the pixels are absent, so a handle still held belongs to a
    // discarded block.
    if (pixelMemory != nullptr) {
        GlobalFree(pixelMemory);
        pixelMemory = nullptr;
    }
    const HFILE file = _lopen(filePath.c_str(), OF_READ);
    if (file == HFILE_ERROR) {
        problem = "item " + itemName + ": cannot open " + filePath;
        return false;
    }
    bool read = false;
    if (_llseek(file, pixelPosition, 0) == pixelPosition && byteCount <= FileLength(file) - pixelPosition) {
        pixelMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, static_cast<size_t>(byteCount));
        if (pixelMemory == nullptr) {
            // The file handle has no owner that would close it when the exception leaves.
            _lclose(file);
            throw std::bad_alloc();
        }
        auto* into = static_cast<uint8_t*>(GlobalLock(pixelMemory));
        read = ReadPixels(file, into);
        // Gives back the lock taken for reading, so that the count starts at zero and Lock's own
        // lock is the first.
        GlobalUnlock(pixelMemory);
    }
    _lclose(file);
    if (!read) {
        // ReadPixels may already have named the exact fault, which this general text must not
        // replace.
        if (problem.empty()) problem = "item " + itemName + ": its pixels run past the end of the file";
        if (pixelMemory != nullptr) GlobalFree(pixelMemory);
        pixelMemory = nullptr;
    }
    return read;
}

bool Bitmap::ReadPixels(HFILE file, uint8_t* into) {
    const int32_t stride = GetStride();
    const bool shadowRuns = pixelType == kPixelsShadowRuns;
    // The file holds the top image row first, as top-down memory does, so the data can be read in
    // one piece.
    if (!BottomUp()) {
        if (!ReadExactly(file, into, byteCount)) return false;
    } else if (Encoded(pixelType)) {
        // Row records go to the end of the buffer first, so memory holds the last row's record first.
        int32_t end = byteCount;
        // With 12 bytes and records of 4, 6 and 2, the first goes to offset 8, the second to 2 and
        // the third to 0. The records change places, but the bytes inside each keep their order.
        for (int32_t row = 0; row < size.height; ++row) {
            uint8_t header[2];
            if (!ReadExactly(file, header, 2)) return false;
            const int32_t length = U16(header) & kRowHeaderMask;
            // A length below 2 would not cover the header and would make the rest negative; one
            // above `end` would write before the start of the buffer.
            if (length < 2 || length > end) {
                problem =
                    "item " + itemName + ": row " + std::to_string(row) + ": its record runs past the data";
                return false;
            }
            end -= length;
            // The header is copied whole, with the bits that the mask leaves out of the length.
            std::memcpy(into + end, header, 2);
            if (!ReadExactly(file, into + end + 2, length - 2)) return false;
        }
        // Bytes left over at the front would be taken for the first row in memory, so the records
        // have to add up to the byte count exactly.
        if (end != 0) {
            problem = "item " + itemName + ": the row records do not fill the data";
            return false;
        }
    } else {
        for (int32_t row = size.height - 1; row >= 0; --row)
            if (!ReadExactly(file, into + static_cast<ptrdiff_t>(row) * stride, stride)) return false;
    }
    // Drawing and IsOpaqueAt hand the runs to decoders without passing the length of the data, so
    // the records are checked here against the byte count and the size, once for each load.
    if (Encoded(pixelType)) {
        const std::string runs =
            CheckRuns(into, static_cast<size_t>(byteCount), size.width, size.height, shadowRuns);
        if (!runs.empty()) {
            problem = "item " + itemName + ": " + runs;
            return false;
        }
    }
    return true;
}

int16_t Bitmap::IsOpaqueAt(Point p) const {
    if (pixels == nullptr) return 0;
    // The hot spot turns the point into image coordinates: with a hot spot at (8, 8), the point
    // (-3, 0) is column 5 of row 8.
    const int32_t x = p.x + hotSpot.x;
    const int32_t y = p.y + hotSpot.y;
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return 0;
    const int32_t row = MemoryRow(y, size.height);
    if (Encoded(pixelType)) return pixelPosition >= 0 ? RunPixelOpaque(pixels, x, row) : 0;
    // Only the keyed types look at the pixel: a bitmap of no pixel type may hold fewer bytes than its size.
    if (pixelType != kPixelsKeyed && pixelType != kPixelsShadow) return 1;
    const uint8_t pixel = pixels[static_cast<ptrdiff_t>(row) * GetStride() + x];
    return pixel != 0 && pixel != 255 ? 1 : 0;
}

Box Bitmap::Fill(uint8_t colour) {
    if (pixels == nullptr) return Box();
    // One run covers the rows and their padding, which works because these pixels are the bitmap's
    // own; a view overrides this.
    FillBytes(pixels, byteCount, colour);
    return Box::FromDim(size);
}

Box Bitmap::Draw(Point at, Bitmap& source, int16_t mode) {
    return DrawPart(at, source, Box::FromDim(source.GetSize()), mode);
}

// The source is not locked here. A file-backed source must be locked by the caller, or it has no
// pixels and the answer is the empty box.
Box Bitmap::DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode) {
    if (pixels == nullptr) return Box();
    // Refused before any table is looked up, because ModeTable uses the mode as an array index.
    if (mode < 1 || mode > 6) {
        Assert(0, "Bitmap drawn in mode " + std::to_string(mode), "..\\BASALT\\BITMAP", __LINE__);
        return Box();
    }
    Placed placed;
    if (!Place(at.x - source.hotSpot.x, at.y - source.hotSpot.y, sourceBox, source.size, size, placed))
        return Box();
    const auto [originX, originY, left, top, width, height, destinationRow, sourceRow] = placed;
    // The clipped box lies within the target, whose sides are 16 bits, so the conversions lose
    // nothing. It is in image coordinates, whatever the row order in memory.
    const Box touched(static_cast<int16_t>(originX), static_cast<int16_t>(originY),
                      static_cast<int16_t>(width), static_cast<int16_t>(height));
    // A source of this type writes no pixel, yet the box it would have covered is reported.
    if (source.pixelType == kPixelsNone) return touched;
    // Row-encoded pixels are drawn only as read and checked from a file: a blank bitmap of such a type holds
    // zeros, which are no row records.
    if (source.pixels == nullptr || (Encoded(source.pixelType) && source.pixelPosition < 0)) return Box();

    const int32_t destinationStride = GetStride(), sourceStride = source.GetStride();
    const int32_t destinationStart = destinationRow * destinationStride + originX;
    const int32_t sourceStart = sourceRow * sourceStride + left;
    // What a blit loop adds after a row to reach the next one: a stride of 100 and a width of 20
    // leave 80.
    const int32_t destinationSkip = destinationStride - width, sourceSkip = sourceStride - width;
    const auto rows = static_cast<uint16_t>(height);
    const uint8_t* s = source.pixels;
    // Only the pixel types with shadows look the shadow table up: most drawings have none.
    const auto shadow = []() -> const RemapTable& { return PaletteTable(1); };
    // Lives here because `table` may point into it until the drawing is done; it is filled only
    // when source colours and a mode's table combine.
    RemapTable composed;
    const RemapTable* table = DrawTable(mode, composed);
    switch (source.pixelType) {
        case kPixelsOpaque:
        case kPixelsKeyed:
            if (table != nullptr)
                BlitRemap(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip, sourceSkip,
                          *table);
            else if (source.pixelType == kPixelsOpaque)
                BlitOpaque(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip,
                           sourceSkip);
            else
                BlitKeyed(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip, sourceSkip,
                          0);
            break;
        case kPixelsShadow:
            if (table != nullptr)
                BlitShadowRemap(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip,
                                sourceSkip, shadow(), *table);
            else
                BlitShadow(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip, sourceSkip,
                           shadow());
            break;
        case kPixelsHighlight:
            BlitShadowHighlight(pixels, destinationStart, s, sourceStart, width, rows, destinationSkip,
                                sourceSkip, shadow(), PaletteTable(3));
            break;
        case kPixelsRuns:
            // The decoder takes the source's column and memory row instead of a byte offset, since
            // row records differ in length.
            DecodeRuns(pixels + destinationStart, s, left, sourceRow, width, height, destinationSkip, table);
            break;
        case kPixelsShadowRuns:
            DecodeRunsShadow(pixels + destinationStart, s, left, sourceRow, width, height, destinationSkip,
                             shadow(), table);
            break;
        default:
            break;
    }
    return touched;
}

Bitmap::Canvas Bitmap::GetCanvas() {
    return Canvas{pixels, size, GetStride(), Point(0, 0)};
}

int Bitmap::KeyedPart(const Canvas& canvas, int32_t atX, int32_t atY, const Bitmap& source, Box part,
                      KeyedRectangle& rectangle) {
    // The type is tested before the pixels, so a source of another drawable type gives -1 even
    // when it is not locked.
    if (source.pixelType != kPixelsKeyed) return source.pixelType == kPixelsNone ? 0 : -1;
    if (canvas.pixels == nullptr || source.pixels == nullptr) return 0;
    Placed placed;
    // Taking off the canvas's offset here matches what BitmapReference::DrawPart does with its
    // view offset, so both ways put the picture in the same place.
    if (!Place(atX - canvas.offset.x - source.hotSpot.x, atY - canvas.offset.y - source.hotSpot.y, part,
               source.size, canvas.size, placed))
        return 0;
    const int32_t sourceStride = source.GetStride();
    // The pointers lead straight into both bitmaps, so the rectangle must be drawn before either
    // one's pixels are unlocked, resized or freed.
    rectangle = KeyedRectangle{
        canvas.pixels + static_cast<ptrdiff_t>(placed.destinationRow) * canvas.stride + placed.originX,
        source.pixels + static_cast<ptrdiff_t>(placed.sourceRow) * sourceStride + placed.left,
        placed.width,
        placed.height,
        canvas.stride,
        sourceStride};
    return 1;
}

Box Bitmap::FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b) {
    LogicalPalette* palette = GlobalApplication != nullptr ? GlobalApplication->Palette() : nullptr;
    if (pixels == nullptr || palette == nullptr) return Box();
    // The box is cut first and outlined afterwards, so an edge outside the bitmap is drawn along
    // the bitmap's border: x -5 with width 20 gives an outline 15 wide from x 0. `unused` stands
    // in for the other side of a copy, which a frame lacks.
    int32_t x = box.x, y = box.y, width = box.width, height = box.height, unused = 0;
    CutBeforeZero(x, width, unused);
    CutBeforeZero(y, height, unused);
    width = std::min(width, size.width - x);
    height = std::min(height, size.height - y);
    if (width <= 0 || height <= 0) return Box();
    const uint8_t colour = palette->NearestIndex(r, g, b);
    const int32_t stride = GetStride();
    // Converts the image row on each call, so the outline code below is the same for both row
    // orders.
    auto row = [&](int32_t imageRow) {
        return pixels + static_cast<ptrdiff_t>(MemoryRow(imageRow, size.height)) * stride + x;
    };
    FillBytes(row(y), width, colour);
    // The top and bottom rows are filled whole, so only the rows between them need their two end
    // pixels. At width 1 both writes hit the same pixel.
    for (int32_t line = y + 1; line < y + height - 1; ++line) {
        row(line)[0] = colour;
        row(line)[width - 1] = colour;
    }
    // At height 1 the top row is the bottom row and is already drawn.
    if (height > 1) FillBytes(row(y + height - 1), width, colour);
    return Box(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
               static_cast<int16_t>(height));
}

Box Bitmap::TouchBox(Box box, int16_t, int16_t, int16_t) {
    return pixels != nullptr ? box : Box();
}

// The base is built with size 0 so that it allocates nothing; SetBox then points it into the other
// bitmap. Only a reference is held, so that bitmap must outlive this one.
BitmapReference::BitmapReference(Bitmap& referenced, Box box)
    : Bitmap(Dim(0, 0), kPixelsOpaque), referenced(referenced) {
    SetBox(box);
}

BitmapReference::BitmapReference(Bitmap& referenced, Point origin, Dim size)
    : BitmapReference(referenced, Box::FromPointDim(origin, size)) {}

void BitmapReference::SetBox(Box box) {
    // Cleared first, so that the cut of an earlier box does not shift draws into the new one.
    viewOffset = Point(0, 0);
    if (box.x < 0) {
        viewOffset.x = static_cast<int16_t>(-box.x);
        // A box at x -5 with width 20 becomes x 0, width 15 and offset 5; a picture drawn at x 7
        // then lands in column 2 of the view. A width that falls below 0 ends as a view without
        // pixels.
        box.width = static_cast<int16_t>(box.width + box.x);
        box.x = 0;
    }
    if (box.y < 0) {
        viewOffset.y = static_cast<int16_t>(-box.y);
        box.height = static_cast<int16_t>(box.height + box.y);
        box.y = 0;
    }
    // Must be set before Resize, which takes the view's place from it.
    origin = Point(box.x, box.y);
    Resize(Dim(box.width, box.height));
}

void BitmapReference::Resize(Dim wanted) {
    // Unlike the base's Resize this allocates and clears nothing: the shared pixels keep their
    // content, and the address is taken anew from the referenced bitmap.
    ViewInto(referenced, origin, wanted);
}

Box BitmapReference::Fill(uint8_t colour) {
    // The base's Fill runs over the byte count, which is 0 for a view; going row by row also
    // spares the owner's pixels beside the view.
    return FillRows(colour);
}

Box BitmapReference::DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode) {
    // What lands left of or above the view is cut where the box's corner lands, the hot spot counted (a
    // hot spot may lie left of or above the pixels), so that the point handed on stays in 16 bits.
    const Point hot = source.GetHotSpot();
    int32_t originX = at.x - viewOffset.x - hot.x, originY = at.y - viewOffset.y - hot.y;
    int32_t left = sourceBox.x, top = sourceBox.y, width = sourceBox.width, height = sourceBox.height;
    CutBeforeZero(originX, width, left);
    CutBeforeZero(originY, height, top);
    // The hot spot is added back because Bitmap::DrawPart takes it off again. With `at.x` 2, view
    // offset 5 and hot spot 4 the corner falls at -7: seven columns are cut, and x becomes 4,
    // which the base turns into column 0.
    const int32_t x = originX + hot.x, y = originY + hot.y;
    // A left or top above 32767 lies beyond any source, whose sides are 16 bits, so nothing is
    // lost by stopping before the conversion.
    if (width <= 0 || height <= 0 || left > INT16_MAX || top > INT16_MAX) return Box();
    return Bitmap::DrawPart(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), source,
                            Box(static_cast<int16_t>(left), static_cast<int16_t>(top),
                                static_cast<int16_t>(width), static_cast<int16_t>(height)),
                            mode);
}

Bitmap::Canvas BitmapReference::GetCanvas() {
    Canvas canvas = Bitmap::GetCanvas();
    // The same shift that DrawPart applies, handed on for callers that draw on the pixels
    // themselves.
    canvas.offset = viewOffset;
    return canvas;
}

Box BitmapReference::Draw(Point at, Bitmap& source, int16_t mode) {
    return DrawPart(at, source, Box::FromDim(source.GetSize()), mode);
}

Box BitmapReference::FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b) {
    return Bitmap::FrameBox(box, r, g, b);
}

Box BitmapReference::TouchBox(Box, int16_t, int16_t, int16_t) {
    return Box();
}
