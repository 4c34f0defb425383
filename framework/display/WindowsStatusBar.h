// WindowsStatusBar: the status bar as a child window across the bottom of the frame, drawn from the
// pieces of the art group "sbArt" (a left cap, a centre piece repeated across, a right cap and a separator
// before each pane) with the texts written over them in bold on a transparent ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Bitmap.h"
#include "framework/display/StatusBar.h"
#include "framework/display/Tessel.h"
#include "framework/display/Window.h"

class WindowsStatusBar : public StatusBar, public WindowsWindow {
  public:
    // A child window of `parent`, 0 x 0 at (0, 0) until the frame lays it out, as high as the item "left"
    // or, when that is lower, as its lines starting at `textOrigin` and a small margin below them; without
    // that item, 0.
    WindowsStatusBar(const std::string& containerName, HWND parent, Point textOrigin, int16_t lineCount,
                     const std::string& name = "Unnamed WindowsStatusBar");
    // Gives the device context its font back; the bar's own window stays with its parent.
    ~WindowsStatusBar() override;

    // The bar joins a bus through its status-bar part; its window part takes nothing from the bus.
    void AttachToBus(Bus* newBus) override;
    void DetachFromBus() override;
    Bus* GetBus() const { return StatusBar::GetBus(); }
    // The bar's height, not its surface's.
    using StatusBar::GetHeight;
    void RegisterHandlers() override;

    // Draws the bar, then copies what changed to the screen; every paint of the window does the same.
    void Redraw() override;
    void Paint() override { Redraw(); }
    // The pane's width takes in its separator.
    void AddPane(BusMessage id, int16_t width, const std::vector<std::string>& texts = {}) override;
    // The art across the surface and every line of the bar and its panes over it.
    virtual void DrawBar();
    void Clear() override { DrawBar(); }

    // The width of the bar's own text area: what the panes leave between the caps, at least 200 pixels
    // while the bar is that wide.
    int16_t FreeWidth();
    // The panes' widths are those of a bar `width` pixels wide: on a wider bar each pane, its separator
    // with it, is as much wider as the bar is; on a narrower one it keeps its width. 0, as a bar starts:
    // every pane keeps its width.
    void SetPaneWidthsFor(int16_t width) { paneWidthsFor = width; }

  private:
    // The height of one of the bar's lines in its font.
    int LineHeight();
    // A place or width in the pane area as the bar's width makes it (SetPaneWidthsFor).
    int OnThisBar(int paneWidth) const;

    Tessel<Bitmap> art;
    Point textOrigin;
    int16_t paneWidthsFor = 0;
    HFONT font = nullptr;
    HGDIOBJ previousFont = nullptr;
};
