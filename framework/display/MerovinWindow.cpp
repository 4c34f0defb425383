/*
 * Tiles window surfaces with block art. The frame's constructor collects the usable blocks and the
 * logo as borrowed pointers into art, and PaintDirty later copies them through Blit straight to
 * the window, so no back buffer takes part. The child window instead fetches, draws and releases
 * one item at a time in Clear, on its own surface. Both take the grid step from the first item.
 */
#include "framework/display/MerovinWindow.h"

#include <algorithm>

#include "platform/display/window.h"

namespace {

// The size test also protects the loops in PaintDirty: the first block's size is their step, and a
// step of 0 would never end.
bool Usable(const WindowsBitmap* item) {
    return item != nullptr && item->GetHandle() != nullptr && item->GetSize().width > 0 &&
           item->GetSize().height > 0;
}

}  // namespace

MerovinMainWindow::MerovinMainWindow(Point position, Dim size, const char* title,
                                     const std::string& containerName, int showCommand,
                                     const char* logoGroupName)
    : WindowsMainWindow(position, size, title, "AppMenu", "AppIcon", "ChildIcon", nullptr, showCommand),
      art(containerName) {
    // The frame was placed while it was still a plain frame; from now on it paints from the blocks.
    ReleaseBackBuffer();
    if (art.HasGroup("Blocks")) {
        art.SelectGroup("Blocks");
        for (int16_t k = 0; k < art.GetGroupSize(); ++k) {
            WindowsBitmap* block = art.GetItemAt(k);
            // A damaged or empty item cannot be tiled; the pattern is made of the others.
            if (Usable(block)) blocks.push_back(block);
        }
    }
    if (logoGroupName != nullptr && art.HasGroup(logoGroupName)) {
        art.SelectGroup(logoGroupName);
        WindowsBitmap* first = art.GetItemAt();
        if (Usable(first)) logo = first;
    }
}

MerovinMainWindow::~MerovinMainWindow() = default;

void MerovinMainWindow::Resize(Dim newSize) {
    ReleaseBackBuffer();
    dirtyBoxes.Clear();
    SetView(nullptr, Dim(std::max<int16_t>(newSize.width, 0), std::max<int16_t>(newSize.height, 0)), 0);
}

// Box minus tile gives the place in the bitmap: a tile at x 64 and a box at x 100 start the copy
// at column 36. PaintDirty passes empty pieces untested and relies on the early return.
void MerovinMainWindow::Blit(HDC dc, const WindowsBitmap& source, Point tile, Box box) {
    if (box.width <= 0 || box.height <= 0) return;
    HDC shared = WindowsBitmap::SharedDC();
    // The device context is shared, so the former object must go back; a bitmap left selected
    // could not be deleted.
    HGDIOBJ previous = SelectObject(shared, source.GetHandle());
    WinGBitBlt(dc, box.x, box.y, box.width, box.height, shared, box.x - tile.x, box.y - tile.y);
    SelectObject(shared, previous);
}

void MerovinMainWindow::PaintDirty(HWND target) {
    ClearDirtyBoxes();
    HDC dc = PaletteDC(target, FALSE);
    if (dc == nullptr) return;
    const int32_t width = GetWidth(), height = GetHeight();
    Box logoBox;
    if (logo != nullptr) {
        const Dim size = logo->GetSize();
        // A client 640 wide and a logo 200 wide give x 220. A logo larger than the client starts
        // at 0.
        logoBox = Box(static_cast<int16_t>(std::max<int32_t>(0, (width - size.width) / 2)),
                      static_cast<int16_t>(std::max<int32_t>(0, (height - size.height) / 2)), size.width,
                      size.height);
    }
    if (!blocks.empty()) {
        const Dim step = blocks.front()->GetSize();
        size_t next = 0;
        for (int32_t y = 0; y < height; y += step.height)
            for (int32_t x = 0; x < width; x += step.width) {
                const Point at(static_cast<int16_t>(x), static_cast<int16_t>(y));
                const Box tile = Box::FromPointDim(at, step);
                const Box covered = tile.Intersection(logoBox);
                // A wholly hidden tile is skipped before next moves on, so the sequence has no
                // gap: after blocks 0 and 1, the next visible tile takes block 2.
                if (covered == tile) continue;
                const WindowsBitmap& block = *blocks[next++ % blocks.size()];
                if (covered.width <= 0 || covered.height <= 0) {
                    Blit(dc, block, at, tile);
                    continue;
                }
                // Up to four pieces around the logo: above, left of it, right of it, below.
                const int16_t right = static_cast<int16_t>(tile.x + tile.width);
                const int16_t bottom = static_cast<int16_t>(tile.y + tile.height);
                const int16_t coveredRight = static_cast<int16_t>(covered.x + covered.width);
                const int16_t coveredBottom = static_cast<int16_t>(covered.y + covered.height);
                // Take a 64 by 64 tile at (64, 64) and a logo that starts at (100, 90) and reaches
                // past the tile. The piece above is 26 high, the left one 36 wide, and the other
                // two are empty. No block is painted where the logo goes, so blocks do not flash
                // through it.
                Blit(dc, block, at,
                     Box(tile.x, tile.y, tile.width, static_cast<int16_t>(covered.y - tile.y)));
                Blit(dc, block, at,
                     Box(tile.x, covered.y, static_cast<int16_t>(covered.x - tile.x), covered.height));
                Blit(
                    dc, block, at,
                    Box(coveredRight, covered.y, static_cast<int16_t>(right - coveredRight), covered.height));
                Blit(dc, block, at,
                     Box(tile.x, coveredBottom, tile.width, static_cast<int16_t>(bottom - coveredBottom)));
            }
    }
    if (logo != nullptr) Blit(dc, *logo, logoBox.Origin(), logoBox);
    ReleaseDC(target, dc);
}

MerovinChildWindow::MerovinChildWindow(Point position, Dim size, const std::string& containerName,
                                       const char* title, const char* menuName, const char* iconName,
                                       const char* name)
    : WindowsChildWindow(position, size, title, menuName, iconName,
                         name != nullptr && *name != '\0' ? name : "Unnamed MerovinChildWindow"),
      art(containerName) {}

void MerovinChildWindow::Clear() {
    Bitmap* item = art.GetItemAt();
    if (item == nullptr || item->GetWidth() <= 0 || item->GetHeight() <= 0) {
        if (item != nullptr) art.ReleaseItemAt();
        WindowsChildWindow::Clear();
        return;
    }
    const Dim step = item->GetSize();
    for (int32_t y = 0; y < GetHeight(); y += step.height)
        for (int32_t x = 0; x < GetWidth(); x += step.width) {
            if (item != nullptr) Draw(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), *item, 1);
            // The release names no item, so it has to come before AdvanceFrame, while the drawn
            // item is still current.
            art.ReleaseItemAt();
            art.AdvanceFrame();
            item = art.GetItemAt();
        }
    // The loop fetches one item more than it draws, and that one is released here.
    art.ReleaseItemAt();
    art.SetFrame(0);
}
