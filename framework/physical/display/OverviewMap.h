// OverviewMap: the small picture of the whole battlefield over a map window, a scroll control whose range
// is the map and whose view is what the window shows. The viewed part is brightened and framed; dragging
// that frame (the thumb) or clicking beside it scrolls the window with one SCROLL_TO when the button is
// let go, and dragging the panel by its border moves it about its window, sticking to the right and
// bottom edges it is pushed past.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/ScrollControl.h"
#include "framework/display/Tessel.h"

class OverviewMap : public ScrollControl {
  public:
    // The picture is the item "Scroll 1" (pictureIndex 0) or "Scroll 2" (1) of the group `groupName` in the
    // image set `imageSetName`; the map lies inside it by the two insets, the track, and the rest is its
    // border. Without that item the map has no picture and takes no press.
    OverviewMap(Dim range, Box view, const std::string& imageSetName, const std::string& groupName,
                Point insetTopLeft, Point insetBottomRight, int16_t pictureIndex);
    ~OverviewMap() override;

    // A press on an opaque pixel takes the mouse: on the border it grabs the panel, on the thumb the thumb;
    // elsewhere on the track it only waits for the release, which then centres the thumb there.
    void OnLeftButtonDown(Point p) override;
    void OnMouseMove(Point p) override;
    // Ends the drag: a moved thumb, or one centred on a click in the track, asks the owner to scroll there.
    void OnLeftButtonUp(Point p) override;
    // A right press during a drag ends it as the left button's release would.
    void OnRightButtonDown(Point p) override;
    // The owner scrolls the map; the overview does not listen to SCROLL_TO.
    void RegisterHandlers() override;
    // The dirty boxes from the picture, the thumb's part brightened, then the thumb's frame.
    void Redraw() override;
    void OnAttached() override;
    // Each redraws the thumb where it was and where it goes.
    void SetPosition(Point origin) override;
    void MovePosition(Dim delta) override;
    // The view keeps its centre at the new size, and the owner is asked to scroll to its new origin; the
    // thumb follows once the owner sets the position.
    void SetViewSize(Dim size) override;
    // The other of the two pictures; the caller redraws.
    virtual Bitmap* TogglePicture();

    Bitmap* GetPicture() const { return picture; }
    Box GetThumb() const { return thumb; }
    Box GetView() const { return view; }

  private:
    static const char* PictureName(int16_t index) { return index == 1 ? "Scroll 2" : "Scroll 1"; }
    // Moves the panel by `delta` inside its parent, or sticks it to the right or bottom edge it passes.
    void MovePanel(Point delta);
    // The thumb to `origin`, held in the track; true when it moved, the old place then redrawn.
    bool MoveThumb(Point origin);
    // Asks the owner to scroll to the thumb's place.
    void ScrollToThumb();

    Tessel<Bitmap> images;
    Bitmap* picture = nullptr;
    Point panelGrab;
    int16_t movingPanel = 0;
    Point thumbGrab;
    int16_t captured = 0;
    int16_t movingThumb = 0;
    int16_t thumbMoved = 0;
    int16_t pictureIndex;
};
