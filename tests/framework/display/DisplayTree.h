// A small display tree for tests: a root window that keeps its pointer and paints nothing, and tiles that
// record the mouse events, right clicks and redraws they receive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/display/Display.h"
#include "framework/display/Tile.h"

namespace fixtures {

struct MouseEvent {
    int16_t kind = 0;
    Point at;
    bool operator==(const MouseEvent&) const = default;
};

// Records every handler call; `redraws` collects the names of redrawn tiles in order, across the tree.
template <class Base>
struct Recording : Base {
    using Base::Base;
    void OnMouseMove(Point p) override { events.push_back({kMouseMove, p}); }
    void OnLeftButtonDown(Point p) override { events.push_back({kLeftButtonDown, p}); }
    void OnLeftButtonUp(Point p) override { events.push_back({kLeftButtonUp, p}); }
    void OnLeftDoubleClick(Point p) override { events.push_back({kLeftDoubleClick, p}); }
    void OnHover(Point p) override { events.push_back({kMouseHover, p}); }
    void OnMouseEnter(Point p) override { events.push_back({kMouseEnter, p}); }
    void OnMouseLeave(Point p) override { events.push_back({kMouseLeave, p}); }
    void OnRightButtonDown(Point p) override { rightClicks.push_back(p); }
    std::vector<MouseEvent> events;
    std::vector<Point> rightClicks;
};

struct RootWindow : Display {
    explicit RootWindow(Dim size) : Display(size, "Root") {}
    Point GetCursorPos() override { return cursor; }
    void Paint() override {}
    Menu* LoadMenu(const std::string&) override { return nullptr; }
    Point cursor;
};

struct TestTile : Tile {
    explicit TestTile(Box box, const std::string& name = "Test Tile",
                      std::vector<std::string>* redraws = nullptr)
        : Tile(box, name), redraws(redraws) {}
    void OnAttached() override {}
    Menu* GetPopupMenu() override { return popup; }
    void Redraw() override {
        if (redraws != nullptr) redraws->push_back(Name());
        Tile::Redraw();
    }
    Menu* popup = nullptr;
    std::vector<std::string>* redraws;
};

using Root = Recording<RootWindow>;
using Probe = Recording<TestTile>;

// Attaches the tile where its box says and lays the parent's children out.
inline void Attach(Tile& tile, Display& parent) {
    tile.AttachTo(&parent, LayoutMetrics());
    parent.SetTileMetrics(&tile, LayoutMetrics());
}

}  // namespace fixtures
