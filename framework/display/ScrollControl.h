// ScrollControl: a drawn tile that shows a view onto a larger range. It keeps the range in logical units,
// the viewed part of it, a track in pixels onto which the range is mapped by one scale per axis, and the
// thumb that stands for the view on the track. The arithmetic needs no window: a control that was never
// attached clamps and converts all the same.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Tile.h"

class ScrollControl : public Tile {
  public:
    // A detached tile with an empty box; the view, track and thumb are empty and the scales are set by the
    // kind of control.
    explicit ScrollControl(Dim range, const std::string& name = "Unnamed ScrollControl Tile");

    void SetBounds(Box box) override;

    // Keeps the view inside the range on each axis, centred when it is wider; 1 when it moved.
    virtual int16_t ClampView();
    // Keeps the thumb inside the track the same way; 1 when it moved.
    virtual int16_t ClampThumb();
    // The thumb from the view through the scales.
    virtual void UpdateThumb();
    // ClampView, UpdateThumb, ClampThumb.
    virtual void Update();
    // The view's origin becomes the point (SetPosition) or moves by the delta (MovePosition, held to 16
    // bits), or its size becomes the extent (SetViewSize, a negative side counting as 0); then Update.
    virtual void SetPosition(Point origin);
    virtual void MovePosition(Dim delta);
    virtual void SetViewSize(Dim size);

    // Listens to SCROLL_TO: a point scrolls to it, an extent scrolls by it.
    void RegisterHandlers() override;

    // Units to pixels of the control and back, cut toward zero to 16 bits. An axis whose scale is 0 (a
    // range or a track of no length) maps every pixel to unit 0.
    Point UnitsToPixels(Point units) const;
    Point PointToValue(Point pixels) const;
    Dim DimToPixels(Dim units) const;

    Dim GetRange() const { return range; }
    Box GetTrack() const { return track; }

  protected:
    // Pixels per unit when `units` are shown on `pixels`; 0 when either has no length.
    static float ScaleOf(int32_t pixels, int32_t units);
    // The value cut toward zero and held to 16 bits; 0 for a value that is not a number.
    static int16_t Cut(float value);
    // A step along one axis (x, or y when `vertical`) held so that the view stays inside the range; 0 when
    // the view is wider than the range and cannot move at all.
    int16_t LimitStep(int32_t step, bool vertical) const;
    // The step along the axis that brings the view to the units under `at` (the pointer less where the
    // thumb was grabbed), limited as above; 0 when the axis has no scale to tell units by.
    int16_t DragStep(Point at, bool vertical) const;

    // Draws the art with its hot spot at `at`, only where it lies inside `clip`; at most `length` pixels
    // of it along the axis (all of it when negative). Answers the pen moved past what was drawn.
    Point DrawPiece(Bitmap* art, Point at, Box clip, bool vertical, int32_t length = -1);
    // The art side by side along the axis over `length` pixels, whole copies first, then part of one.
    Point DrawTiled(Bitmap* art, Point at, int32_t length, Box clip, bool vertical);

    float scaleX = 0;
    float scaleY = 0;
    Dim range;
    Box view;
    Box track;
    Box thumb;

  private:
    static ContainerBase* OnScrollTo(void* object, int32_t id, const ContainerBase* data);
};
