// Drawn scroll bars: end arrows, a tiled slot and a tiled thumb, auto-repeat on the arrows and the track,
// and thumb dragging. A bar never moves itself: it asks its bus to scroll with SCROLL_TO (an extent in
// units), and the owner moves it back by setting its position.
#pragma once

#include <cstdint>
#include <string>

#include "framework/display/ScrollControl.h"
#include "framework/display/Tessel.h"

// What the horizontal and the vertical bar share. Names follow the horizontal bar: on the vertical one,
// left is top, right is bottom, x is y and width is height.
class ScrollBar : public ScrollControl {
  public:
    ~ScrollBar() override;

    void UpdateThumb() override;
    // The view moves, then the bar redraws and paints.
    void SetPosition(Point origin) override;
    void MovePosition(Dim delta) override;
    // Only the length along the bar changes.
    void SetViewSize(Dim size) override;
    // The tile's, then the track takes the new length and the thumb follows it.
    void Resize(Dim wanted) override;
    // Ends, track pieces, the slot tiled between them, then the thumb, cut to the track.
    void Redraw() override;

    void OnLeftButtonDown(Point p) override;
    void OnMouseMove(Point p) override;
    void OnLeftButtonUp(Point p) override;
    void OnAttached() override;
    // A bar does not listen to SCROLL_TO: its owner does.
    void RegisterHandlers() override {}

  protected:
    // The art's group and its ten items in field order.
    struct ArtNames {
        const char* group;
        const char* items[10];
    };
    ScrollBar(bool vertical, const ArtNames& names, int16_t rangeLength, int16_t viewPosition,
              int16_t viewLength, const std::string& name);

  private:
    int16_t Along(Point p) const { return vertical ? p.y : p.x; }
    int16_t Along(Dim d) const { return vertical ? d.height : d.width; }
    int16_t Across(Dim d) const { return vertical ? d.width : d.height; }
    int16_t ArtLength(const Bitmap* art) const { return art != nullptr ? Along(art->GetSize()) : 0; }
    int16_t ArtThickness(const Bitmap* art) const { return art != nullptr ? Across(art->GetSize()) : 0; }
    Dim AlongDim(int32_t length) const;
    // Whether the point lies over the track, or over the thumb, judged along the bar alone: the bar is
    // one-dimensional, and a press beside a thinner track is still a press on it.
    bool OverTrack(Point p) const;
    bool OverThumb(Point p) const;
    // The track from the end art and the tile's length.
    void LayTrack();
    // Ends a repeat: the capture and the move and release events go, the tick stops, the arrows come up.
    void StopRepeat();
    static ContainerBase* RepeatTick(void* object, int32_t id, const ContainerBase* data);
    void OnRepeatTick();

    const bool vertical;
    const ArtNames names;

  protected:
    Tessel<Bitmap> art;
    Bitmap* leftEndUp = nullptr;
    Bitmap* leftEndDown = nullptr;
    Bitmap* rightEndUp = nullptr;
    Bitmap* rightEndDown = nullptr;
    Bitmap* leftTrack = nullptr;
    Bitmap* slot = nullptr;
    Bitmap* rightTrack = nullptr;
    Bitmap* leftThumb = nullptr;
    Bitmap* thumbMid = nullptr;
    Bitmap* rightThumb = nullptr;
    Bitmap* leftEndArt = nullptr;
    Bitmap* rightEndArt = nullptr;
    int16_t repeating = 0;
    int16_t repeatDelay = 0;
    Dim step;
    int16_t dragging = 0;
    Point dragOffset;
    Point lastPoint;
};

class HScrollBar : public ScrollBar {
  public:
    HScrollBar(int16_t rangeLength, int16_t viewPosition, int16_t viewLength,
               const std::string& name = "Unnamed HScrollBar Tile");
};

class VScrollBar : public ScrollBar {
  public:
    VScrollBar(int16_t rangeLength, int16_t viewPosition, int16_t viewLength,
               const std::string& name = "Unnamed VScrollBar Tile");
};
