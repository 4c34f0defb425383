// Fuzz target: an image-set container file of bitmaps, read as a file and as a memory image in both row
// orders, and as WinG-backed items. It is either refused whole, with what is wrong, or every item it holds
// draws in every mode and answers hit tests without reaching outside its pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/display/WindowsBitmap.h"
#include "platform/core/backend.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void DrawEvery(Tessel<Bitmap>& container) {
    Bitmap target(Dim(48, 40), kPixelsOpaque);
    for (int16_t g = 0; g < container.GroupCount(); ++g)
        for (int16_t k = 0; k < container.GetGroupSize(g); ++k) {
            Bitmap* item = container.GetItemAt(k, g);
            fuzz::Require(item != nullptr, "every frame of a group is an item");
            for (int16_t mode = 1; mode <= 6; ++mode) {
                target.Draw(Point(static_cast<int16_t>(mode * 7 - 10), static_cast<int16_t>(mode * 5 - 8)),
                            *item, mode);
                target.DrawPart(Point(20, 20), *item, Box(1, 1, 30, 30), mode);
            }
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
