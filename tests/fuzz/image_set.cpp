// Fuzz target: an image-set container file of bitmaps, read as a file and as a memory image in both row
// orders, and as WinG-backed items. It is either refused whole, with what is wrong, or every item it holds
// draws in every mode into a destination of its own size without reaching outside its rows, and answers hit
// tests without reaching outside its pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/display/WindowsBitmap.h"
#include "platform/core/backend.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// A destination whose pixels are a buffer of their own: with no padding exactly the picture's size, so
// that the sanitizer sees any access past its last row; with padding, guard bytes before the first row and
// after each, which show a write past any row.
class Destination : public Bitmap {
  public:
    Destination(Dim size, int16_t padding)
        : Bitmap(Dim(0, 0), kPixelsOpaque),
          bytes_(padding + static_cast<size_t>(size.height) * (size.width + padding)),
          buffer_(new uint8_t[bytes_]) {
        std::fill_n(buffer_.get(), bytes_, kGuard);
        SetView(buffer_.get() + padding, size, padding);
    }

    bool GuardsHold() const {
        const int32_t padding = GetRowPadding(), stride = GetStride();
        for (size_t at = 0; at < bytes_; ++at) {
            const bool inRow =
                at >= static_cast<size_t>(padding) && (at - padding) % stride < size_t(GetWidth());
            if (!inRow && buffer_[at] != kGuard) return false;
        }
        return true;
    }

  private:
    static constexpr uint8_t kGuard = 0xEE;
    size_t bytes_;
    std::unique_ptr<uint8_t[]> buffer_;
};

// Draws `item` in every mode, whole and cut at each side, into destinations of its own size (at most 300
// pixels a side: a larger picture is drawn cut at their edges).
void DrawInto(Bitmap& item) {
    const Dim size(std::min<int16_t>(item.GetWidth(), 300), std::min<int16_t>(item.GetHeight(), 300));
    const Point hot = item.GetHotSpot();
    for (const int16_t padding : {int16_t{0}, int16_t{16}}) {
        Destination target(size, padding);
        for (int16_t mode = 1; mode <= 6; ++mode)
            for (const Point shift : {Point(0, 0), Point(2, 1), Point(-3, -2), Point(-1, 3)}) {
                const Point at(static_cast<int16_t>(hot.x + shift.x), static_cast<int16_t>(hot.y + shift.y));
                target.Draw(at, item, mode);
                target.DrawPart(at, item, Box(1, 1, 30, 30), mode);
            }
        fuzz::Require(target.GuardsHold(), "a picture is drawn inside the rows of its destination");
    }
}

void DrawEvery(Tessel<Bitmap>& container) {
    for (int16_t g = 0; g < container.GroupCount(); ++g)
        for (int16_t k = 0; k < container.GetGroupSize(g); ++k) {
            Bitmap* item = container.GetItemAt(k, g);
            fuzz::Require(item != nullptr, "every frame of a group is an item");
            DrawInto(*item);
            for (int16_t y = -2; y < 34; y += 3)
                for (int16_t x = -2; x < 34; x += 3) item->IsOpaqueAt(Point(x, y));
            container.ReleaseItemAt(k, g);
        }
}

void Check(Tessel<Bitmap>& container) {
    if (!container.Problem().empty()) {
        fuzz::Require(container.GroupCount() == 0 && container.ItemCount() == 0,
                      "a refused file leaves nothing");
        return;
    }
    DrawEvery(container);
    container.DeleteItems();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox();
    static fuzz::ScratchFile file("figures.vxs");
    const std::string& path = file.Write(data, size);
    fuzz::NoFailureReports law("a damaged image-set file is refused, never a failure");
    for (bool bottomUp : {false, true}) {
        platform::SetRecommendedBottomUp(bottomUp);
        Bitmap::ForgetRowOrder();
        {
            Tessel<Bitmap> container;
            const HFILE handle = _lopen(path.c_str(), OF_READ);
            fuzz::Require(handle != HFILE_ERROR, "the scratch file opens");
            container.ReadFromFile(path, handle);
            _lclose(handle);
            Check(container);
        }
        {
            Tessel<WindowsBitmap> container;
            const HFILE handle = _lopen(path.c_str(), OF_READ);
            container.ReadFromFile(path, handle);
            _lclose(handle);
            fuzz::Require(container.Problem().empty() || container.ItemCount() == 0,
                          "a refused file leaves nothing");
            // Every row of every item is read, so that the sanitizer sees any row outside its bitmap.
            volatile uint8_t sink = 0;
            for (int16_t g = 0; g < container.GroupCount(); ++g)
                for (int16_t k = 0; k < container.GetGroupSize(g); ++k) {
                    const WindowsBitmap* item = container.GetItemAt(k, g);
                    fuzz::Require(item != nullptr && item->GetBits() != nullptr,
                                  "every item read has its pixels");
                    const int32_t bytes = item->GetSize().height * ((item->GetSize().width + 3) / 4 * 4);
                    for (int32_t at = 0; at < bytes; ++at)
                        sink = static_cast<uint8_t>(sink + item->GetBits()[at]);
                }
            container.DeleteItems();
        }
        {
            Tessel<Bitmap> container;
            const uint8_t* cursor = data;
            container.ReadFromMemory(path, cursor, data + size);
            fuzz::Require(cursor >= data && cursor <= data + size,
                          "the memory image is read inside its bytes");
            Check(container);
        }
    }
    return 0;
}
