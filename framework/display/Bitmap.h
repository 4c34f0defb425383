// The framework's 8-bit image: palette indices with a name, a hot spot and a pixel type that says how its
// bytes are drawn; blank bitmaps, bitmaps read from image-set files, and views into another bitmap.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/display/Blit.h"
#include "platform/core/win32.h"

// How a bitmap's bytes are stored and drawn.
enum PixelType : int16_t {
    kPixelsNone = 0,        // drawn as nothing
    kPixelsOpaque = 1,      // every byte a colour
    kPixelsKeyed = 2,       // 0 transparent
    kPixelsShadow = 3,      // 0 transparent, 255 darkens the destination
    kPixelsRuns = 4,        // row-encoded: transparent and literal runs
    kPixelsHighlight = 5,   // 0 transparent, 255 darkens, 252 brightens the destination
    kPixelsShadowRuns = 6,  // row-encoded with shadow runs
};

class Bitmap {
  public:
    // A blank bitmap of colour 0; no pixels when a side is 0.
    Bitmap(Dim size, int16_t pixelType);
    // Reads one item record at the file's current position and leaves the file at the next record (or at
    // the pixels, for the last of a group). No pixels are read; a damaged record leaves Problem() set.
    Bitmap(const std::string& filePath, HFILE file);
    // Reads the 42-byte memory form of an item record; the cursor moves past it, never beyond `end`. The
    // pixels come from `filePath` at the first lock.
    Bitmap(const std::string& filePath, const uint8_t*& cursor, const uint8_t* end);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap();

    // Every drawing operation answers the destination box it touched, or the empty box.
    virtual Box Fill(uint8_t colour);
    // Draws `sourceBox` of `source` so that the source's hot spot lands on `at`, in mode 1 (plain) or 2 to 6
    // (through remap table 2, 3, 1, 4 or 5 of the application's palette). Both boxes are clipped: nothing is
    // read or written outside either bitmap.
    virtual Box DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode);
    virtual Box Draw(Point at, Bitmap& source, int16_t mode);
    // While one lives, every drawing passes the source's own pixels through `colours` (null: none) before
    // the mode's table, as a side's figures take its colour; shadows and transparent pixels stay as they
    // are. One at a time: a new one stands in for the one before until it ends.
    class SourceColours {
      public:
        explicit SourceColours(const RemapTable* colours);
        ~SourceColours();
        SourceColours(const SourceColours&) = delete;
        SourceColours& operator=(const SourceColours&) = delete;

      private:
        const RemapTable* before;
    };
    // What DrawPart draws on, for a caller that cuts and draws many small parts itself: the pixels, their
    // size and row stride, and the offset DrawPart takes from every point. No pixels for a bitmap without
    // any, or for one that must see each drawing (a display marks what changed).
    struct Canvas {
        uint8_t* pixels = nullptr;
        Dim size;
        int32_t stride = 0;
        Point offset;
    };
    virtual Canvas GetCanvas();
    // How DrawPart on a canvas's pixels draws `part` of a keyed source in mode 1 with the source's hot spot
    // on `at` less the canvas's offset: the rectangle of its keyed copy, for many small pictures drawn with
    // one call (BlitKeyedRectangles). 1 with the rectangle set; 0 when nothing is drawn; -1 for a source of
    // any other pixel type, which the caller gives to DrawPart.
    static int KeyedPart(const Canvas& canvas, int32_t atX, int32_t atY, const Bitmap& source, Box part,
                         KeyedRectangle& rectangle);
    // A one-pixel outline of the clipped box in the palette's colour nearest to (r, g, b).
    virtual Box FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b);
    // Draws nothing; the box when the bitmap has pixels.
    virtual Box TouchBox(Box box, int16_t a, int16_t b, int16_t c);
    // New zero-filled pixels of the new size; the old content is lost.
    virtual void Resize(Dim newSize);

    // The pixels of a file-backed bitmap exist between Lock and Unlock; they are read (again) from the file
    // when absent. A file that cannot be read leaves the bitmap without pixels and Problem() set.
    void Lock();
    void Unlock();
    void UnlockAll();
    int16_t PixelsPresent() const;

    // p is relative to the hot spot; 1 where the pixel drawn there is opaque.
    int16_t IsOpaqueAt(Point p) const;

    Dim GetSize() const { return size; }
    int16_t GetWidth() const { return size.width; }
    int16_t GetHeight() const { return size.height; }
    int32_t GetByteCount() const { return byteCount; }
    uint8_t* GetPixels() const { return pixels; }
    int16_t GetRowPadding() const { return rowPadding; }
    int32_t GetStride() const { return size.width + rowPadding; }
    int16_t GetPixelType() const { return pixelType; }
    const std::string& GetName() const { return itemName; }
    std::string GetFileName() const { return filePath; }
    Point GetHotSpot() const { return hotSpot; }
    // What is wrong with the item's record or its pixel data; empty while nothing is.
    const std::string& Problem() const { return problem; }

    // The row order every bitmap keeps: true when memory holds the last image row first. Read from the
    // application at the first construction.
    static bool BottomUp();
    // Has the next construction read the application's row order again (for a platform that changed it).
    static void ForgetRowOrder();
    // Counts every change, of any bitmap, to the address of its pixels (their coming, going and moving): an
    // address kept from before is stale once the count has moved on.
    static uint64_t PixelMoves() { return pixelMoves.load(std::memory_order_relaxed); }

  protected:
    // The memory row of image row y of a bitmap `height` rows high.
    static int32_t MemoryRow(int32_t y, int32_t height) { return BottomUp() ? height - 1 - y : y; }
    void SetView(uint8_t* viewPixels, Dim viewSize, int16_t padding);
    // Makes the pixels a view of `wanted` at `origin` in `owner`'s pixels, cut at the owner's right and
    // bottom edges; no pixels when nothing of it is left, the origin lies before the owner's
    // edges or the owner has none.
    void ViewInto(const Bitmap& owner, Point origin, Dim wanted);
    // Fills the width of every row, stepping by the stride, as a view must; the empty box without pixels.
    Box FillRows(uint8_t colour);

  private:
    // The pixels at `at` from now on, counted as a move when the address changes.
    void PlacePixels(uint8_t* at) {
        if (at == pixels) return;
        pixels = at;
        pixelMoves.fetch_add(1, std::memory_order_relaxed);
    }
    static inline std::atomic<uint64_t> pixelMoves = 0;

    bool ReadRecord(HFILE file);
    bool ReadRecordFromMemory(const uint8_t*& cursor, const uint8_t* end);
    // The record's sizes, type and byte count agree; else Problem() is set.
    bool CheckRecord();
    bool LoadPixels();
    bool ReadPixels(HFILE file, uint8_t* into);
    void FreePixels();

    // What a drawing reads first, side by side.
    uint8_t* pixels = nullptr;
    Dim size;
    Point hotSpot;
    int16_t pixelType = kPixelsOpaque;
    int16_t rowPadding = 0;
    std::string filePath;
    int32_t pixelPosition = -1;
    std::string itemName;
    HGLOBAL pixelMemory = nullptr;
    int32_t byteCount = 0;
    // Blank pixels start on a cache line, as do the rows of a bitmap whose stride is a multiple of 64.
    static constexpr std::align_val_t kBlankAlignment{64};
    struct FreeBlank {
        void operator()(uint8_t* blank) const { ::operator delete[](blank, kBlankAlignment); }
    };
    std::unique_ptr<uint8_t[], FreeBlank> blankPixels;
    std::string problem;
};

// A bitmap whose pixels are a rectangle of another bitmap's pixels; it never frees them.
class BitmapReference : public Bitmap {
  public:
    BitmapReference(Bitmap& referenced, Box box);
    BitmapReference(Bitmap& referenced, Point origin, Dim size);

    Box Fill(uint8_t colour) override;
    Box DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode) override;
    Box Draw(Point at, Bitmap& source, int16_t mode) override;
    Box FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b) override;
    Box TouchBox(Box box, int16_t a, int16_t b, int16_t c) override;
    // The referenced pixels, offset by the part of the box cut off left of or above the referenced bitmap.
    Canvas GetCanvas() override;
    // As large as asked, as far as the referenced bitmap reaches.
    void Resize(Dim wanted) override;

    // A box with a negative left or top edge is cut there; later draws are shifted by the cut.
    void SetBox(Box box);
    Box GetBox() const { return Box::FromPointDim(origin, GetSize()); }
    int16_t GetOriginX() const { return origin.x; }
    int16_t GetOriginY() const { return origin.y; }

  private:
    Point origin;
    Point viewOffset;
    Bitmap& referenced;
};

// Remap table 1 to 5 of the application's palette, through which the draw modes and shadows translate
// pixels; the identity while no palette is loaded.
const RemapTable& PaletteRemapTable(int number);
