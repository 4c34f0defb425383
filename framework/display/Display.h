// Display: a drawable surface on a bus with child tiles laid out by the layout solver, a list of dirty boxes
// kept apart, mouse routing down the tree with capture and hover, and the window's part in popup menus.
// Every drawing operation reports its box up to the root window (which copies it to the screen) and down
// to the child tiles painted over (which redraw there). A display may own a menu: a window its menu bar,
// a tile the popup that a right click over it shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/bus/Component.h"
#include "framework/bus/List.h"
#include "framework/bus/Utils.h"
#include "framework/display/Bitmap.h"
#include "framework/display/Layout.h"

class Menu;
class Tile;

// The kinds of mouse event a display can switch on, each with its handler.
enum MouseEventKind : int16_t {
    kMouseMove = 0,
    kLeftButtonDown = 1,
    kLeftButtonUp = 2,
    kLeftDoubleClick = 3,
    kMouseHover = 4,
    kMouseEnter = 5,
    kMouseLeave = 6,
};
inline constexpr int16_t kMouseEventKinds = 7;

class Display : public Bitmap, public Component {
  public:
    // Zero-filled opaque pixels of that size, no tiles, every mouse switch off, a hover delay of 2 ticks.
    explicit Display(Dim size, const std::string& name = "Unnamed Display");
    // Detaches every tile (a display does not own them), deletes its menu and stops being the hover target.
    ~Display() override;

    // Each draws on the pixels, then marks the box changed and invalidates the children under it.
    Box Fill(uint8_t colour) override;
    Box DrawPart(Point at, Bitmap& source, Box sourceBox, int16_t mode) override;
    Box Draw(Point at, Bitmap& source, int16_t mode) override;
    Box FrameBox(Box box, uint8_t r, uint8_t g, uint8_t b) override;
    Box TouchBox(Box box, int16_t a, int16_t b, int16_t c) override;
    // None: every drawing goes through DrawPart, which marks what changed.
    Canvas GetCanvas() override { return {}; }
    // New zero-filled pixels; the old extent becomes dirty and the children are laid out again.
    void Resize(Dim newSize) override;

    // The mouse handlers, one per kind; p is in this display's coordinates. Empty here.
    virtual void OnMouseMove(Point p);
    virtual void OnLeftButtonDown(Point p);
    virtual void OnLeftButtonUp(Point p);
    virtual void OnLeftDoubleClick(Point p);
    virtual void OnHover(Point p);
    virtual void OnMouseEnter(Point p);
    virtual void OnMouseLeave(Point p);
    // Called on the display whose popup menu a right click shows.
    virtual void OnRightButtonDown(Point p);

    // The handlers of the menu messages, which enable, disable, check or uncheck an item of the display's
    // menu by its id.
    void RegisterHandlers() override;

    // Add the box to the dirty list (and to the parents' in their coordinates); InvalidateDeep also
    // invalidates the children under it. MarkChanged reports a change of the pixels towards the root.
    virtual void InvalidateDeep(Box box);
    virtual void Invalidate(Box box);
    virtual void MarkChanged(Box box);
    // The display that holds the capture below this one: every ancestor of a capturing tile records the
    // tile itself.
    virtual void SetMouseCapture(Display* holder);
    virtual void ClearMouseCapture();
    // The pointer in this display's coordinates.
    virtual Point GetCursorPos() = 0;
    // Each child known to the layout, newest first, then the dirty list is emptied.
    virtual void Redraw();
    // The window copies its dirty boxes to the screen.
    virtual void Paint() = 0;
    // A new menu built from the named menu resource (the window builds it); null for an empty name.
    virtual Menu* LoadMenu(const std::string& name) = 0;
    // The submenu at position 0 of the display's menu; null without a menu.
    virtual Menu* GetPopupMenu();
    virtual Display* GetTopDisplay();
    virtual bool IsSame(const Display* other) const;

    void EnableMouseEvent(int16_t kind);
    void DisableMouseEvent(int16_t kind);

    // Hands the metrics to the layout without running it and appends the tile.
    void AddTile(Tile* tile, const LayoutMetrics& metrics);
    void RemoveTile(Tile* tile);
    [[nodiscard]] bool GetTileMetrics(const Tile* tile, LayoutMetrics* metrics) const;
    // Replaces the metrics and lays the children out again.
    void SetTileMetrics(Tile* tile, const LayoutMetrics& metrics);
    const List<Tile*>& Tiles() const { return tiles; }

    // The display owns the menu it is given and deletes the one it had.
    void SetMenu(Menu* newMenu);
    // Deletes the menu it had and keeps the one that LoadMenu builds.
    void LoadMenuByName(const std::string& name);
    Menu* GetMenu() const { return menu; }

    // Position and size in the parent's coordinates.
    Box GetBox() const { return Box::FromPointDim(position, GetSize()); }
    Point GetPosition() const { return position; }

    // Capture by this display itself; misuse shows the failure box, and going on does it all the same.
    void CaptureMouse();
    void ReleaseMouse();
    Display* GetCaptureHolder() const { return captureHolder; }

    // Routes the event to the capture holder, else to the first child under the point (its answer stands:
    // the other children are not asked), else handles it here when the kind's switch is on; 1 when handled.
    // A move that no child took makes this display the hover target.
    int16_t DispatchMouseEvent(int16_t kind, Point p);
    // The deepest display with a popup menu along the first children under the point, or this one, which
    // is then told of the right click.
    Display* FindPopupTarget(Point p);

    // Clipped to the display and merged with every listed box it touches, so that no two listed boxes touch.
    void AddDirtyBox(Box box);
    // Each child, then its children, gets the box in its own coordinates as dirty.
    void InvalidateChildren(Box box);
    void ClearDirtyBoxes() { dirtyBoxes.Clear(); }
    const List<Box>& DirtyBoxes() const { return dirtyBoxes; }

  protected:
    // Marks the box changed and invalidates the children under it; answers the box.
    Box Changed(Box box);
    void ClearMouseSwitches() { mouseEnabled.fill(0); }

    std::array<int16_t, kMouseEventKinds> mouseEnabled{};
    Display* captureHolder = nullptr;
    Point position{0, 0};
    Menu* menu = nullptr;
    List<Tile*> tiles;
    TLayoutWindow layout;
    List<Box> dirtyBoxes;
    int16_t hoverDelay = 2;

  private:
    // The handler of the kind when its switch is on; 1 when it ran.
    int16_t HandleHere(int16_t kind, Point p);
    static bool ValidKind(int16_t kind);
    // Enables, disables, checks or unchecks the menu's item with the payload's id; nothing without a menu.
    void OnMenuItemMessage(int32_t id, const BusMessage& item);
};
