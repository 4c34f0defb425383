// Slider: a horizontal slider for a value from 0 to its range, whose thumb moves by dragging or by jumps of
// 500 units; it changes its own value, which its owner reads with GetValue.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/ScrollControl.h"
#include "framework/display/Tessel.h"

class Slider : public ScrollControl {
  public:
    Slider(int16_t rangeLength, int16_t value, const std::string& name = "Unnamed Slider");
    ~Slider() override;

    int16_t GetValue() const { return view.x; }

    // The thumb at the value, as wide as its art.
    void UpdateThumb() override;
    // The old and the new thumb become dirty, and the whole tree redraws where it is dirty.
    void SetPosition(Point origin) override;
    void MovePosition(Dim delta) override;
    // The track takes the tile's width.
    void Resize(Dim wanted) override;
    void SetBounds(Box box) override;
    // Track pieces and thumb, each only inside the dirty boxes.
    void Redraw() override;

    void OnLeftButtonDown(Point p) override;
    void OnMouseMove(Point p) override;
    void OnLeftButtonUp(Point p) override;
    void OnAttached() override;
    // A slider does not listen to SCROLL_TO.
    void RegisterHandlers() override {}

  protected:
    Tessel<Bitmap> art;
    Bitmap* trackMiddle = nullptr;
    Bitmap* trackLeft = nullptr;
    Bitmap* trackRight = nullptr;
    Bitmap* thumbArt = nullptr;
    Dim step;
    int16_t dragging = 0;
    Point dragOffset;
    Point lastPoint;

  private:
    int16_t ThumbWidth() const { return thumbArt != nullptr ? thumbArt->GetWidth() : 0; }
    // The track as wide as the tile, and the scale that keeps the thumb inside it.
    void LayTrack();
    // Moves by the step, then redraws and paints.
    void Step(Dim by);
};
