// Block-art windows: the MDI frame with the framework's look, whose client shows a pattern of stone blocks
// with an optional logo centred on it, painted straight from the blocks' WinG bitmaps; and an MDI child
// whose cleared surface is tiled with the items of an image-set group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/ChildWindow.h"
#include "framework/display/MainWindow.h"
#include "framework/display/Tessel.h"
#include "framework/display/WindowsBitmap.h"

class MerovinMainWindow : public WindowsMainWindow {
  public:
    // The frame with the menu "AppMenu", the icon "AppIcon" and the child icon "ChildIcon"; the blocks are
    // the items of the group "Blocks" of the container, and the logo the first item of the named group
    // (none for a null name or a group the container lacks). The frame keeps no back buffer.
    MerovinMainWindow(Point position, Dim size, const char* title, const std::string& containerName,
                      int showCommand, const char* logoGroupName);
    ~MerovinMainWindow() override;

    // Drops the dirty boxes and paints the whole client: blocks row by row from the top left, each tile
    // taking the next block, the tiles wholly under the logo taking none, and the logo over them. Without
    // blocks only the logo is painted.
    void PaintDirty(HWND target) override;
    // Records the size only: nothing draws into this surface.
    void Resize(Dim newSize) override;

    int16_t BlockCount() const { return static_cast<int16_t>(blocks.size()); }
    const WindowsBitmap* GetLogo() const { return logo; }

  private:
    // Copies the part of `source` at `box` (in client coordinates, the tile at `tile`) to the device
    // context.
    static void Blit(HDC dc, const WindowsBitmap& source, Point tile, Box box);

    Tessel<WindowsBitmap> art;
    std::vector<WindowsBitmap*> blocks;
    WindowsBitmap* logo = nullptr;
};

class MerovinChildWindow : public WindowsChildWindow {
  public:
    MerovinChildWindow(Point position, Dim size, const std::string& containerName, const char* title,
                       const char* menuName, const char* iconName, const char* name);

    // Tiles the surface with the items of the container's current group, one after another from its
    // current item, wrapping; the group's current item is its first afterwards. Without an item the
    // surface is filled with colour 0.
    void Clear() override;

    Tessel<Bitmap>& GetArt() { return art; }

  private:
    Tessel<Bitmap> art;
};
