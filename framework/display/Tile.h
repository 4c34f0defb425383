// Tile: a child rectangle of a display whose pixels are a view into its parent's, so a tree of tiles draws
// straight into the window at its root; TextTile shows one line of text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/bus/Utils.h"
#include "framework/display/DialogFont.h"
#include "framework/display/Display.h"
#include "framework/display/Layout.h"

class Tile : public Display, public LayoutChild {
  public:
    // Detached, without pixels, at the box's origin with its size.
    explicit Tile(Box box, const std::string& name = "Unnamed Tile");
    Tile(Point position, Dim size, const std::string& name = "Unnamed Tile");
    // Detaches the tile first.
    ~Tile() override;

    // Every row of the view; the empty box without pixels.
    Box Fill(uint8_t colour) override;
    // A view of the wanted size at the tile's position in the parent's pixels, cut at the parent's edges;
    // none when a side is 0, the tile is detached or the parent has no pixels.
    void Resize(Dim wanted) override;

    void InvalidateDeep(Box box) override;
    void Invalidate(Box box) override;
    // Passes the box up to the parent in its coordinates.
    void MarkChanged(Box box) override;
    // Records the holder here and in every ancestor up to the window.
    void SetMouseCapture(Display* holder) override;
    void ClearMouseCapture() override;
    // The parent's pointer minus the position; (0, 0) while detached.
    Point GetCursorPos() override;
    void Redraw() override;
    // The window's paint.
    void Paint() override;
    // The window's menu from the resource; null while detached.
    Menu* LoadMenu(const std::string& name) override;
    // The tile's own menu: a tile keeps a popup, not a menu bar.
    Menu* GetPopupMenu() override;
    // The window at the root, or null while detached.
    Display* GetTopDisplay() override;

    // Called once attached; each kind of tile does what it needs there.
    virtual void OnAttached() = 0;
    // The box in the parent's coordinates, cut at its left and top edges; the pixel view follows it.
    void SetBounds(Box box) override;
    Box GetBox() const override { return Display::GetBox(); }

    // Attaches to the display (a tile already attached elsewhere is detached first), then OnAttached.
    void AttachTo(Display* newParent, const LayoutMetrics& metrics);
    // Leaves the parent and its layout, gives up the capture and the pixel view, and clears the switches.
    void Detach();
    Display* GetParent() const { return parent; }

    int16_t GetX() const { return position.x; }
    int16_t GetY() const { return position.y; }

  private:
    // No pixels here and in every tile below; sizes are kept for the next layout.
    void DropView();

    Display* parent = nullptr;
};

// One line of text in a dialog font, standing for a dialog item.
class TextTile : public Tile {
  public:
    TextTile(int16_t id, const std::string& text, Point placement, Dim size,
             const std::string& fontName = "MS Sans Serif 2", const std::string& name = "Unnamed Text Tile");

    // Replaces the text; the tile is not redrawn.
    void SetText(const std::string& newText) { text = newText; }
    std::string GetText() const { return text; }
    // The width of the text in the tile's font.
    int16_t TextWidth() { return font.TextWidth(text); }
    int16_t GetId() const { return id; }
    Point GetPlacement() const { return placement; }

    // The text on the font's ascent as its baseline, each glyph drawn 3 times.
    void Redraw() override;
    void OnAttached() override {}

  private:
    DialogFont font;
    std::string text;
    int16_t id = 0;
    Point placement;
};
