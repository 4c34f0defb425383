// OverviewMap: its picture, the thumb and panel drags, and the one SCROLL_TO each drag ends with.
#include "framework/physical/display/OverviewMap.h"

#include <algorithm>

#include "framework/bus/FrameworkMessages.h"

OverviewMap::OverviewMap(Dim range, Box initialView, const std::string& imageSetName,
                         const std::string& groupName, Point insetTopLeft, Point insetBottomRight,
                         int16_t initialPicture)
    : ScrollControl(range, "Unnamed Overview Map"), images(imageSetName), pictureIndex(initialPicture) {
    images.SelectGroup(groupName);
    picture = images.GetItemInGroup(PictureName(pictureIndex));
    if (picture != nullptr) {
        // The track is what the insets leave of the picture: 200 pixels wide with insets of 10 and
        // 14 gives a track 176 wide starting at x 10.
        track = Box(insetTopLeft.x, insetTopLeft.y,
                    static_cast<int16_t>(picture->GetWidth() - insetTopLeft.x - insetBottomRight.x),
                    static_cast<int16_t>(picture->GetHeight() - insetTopLeft.y - insetBottomRight.y));
    }
    // The scales come from the track, so it must be final by now; the view too is stored before
    // the thumb is updated.
    scaleX = ScaleOf(track.width, range.width);
    scaleY = ScaleOf(track.height, range.height);
    view = initialView;
    UpdateThumb();
}

OverviewMap::~OverviewMap() {
    // The item is released by name, so pictureIndex must still name the picture held;
    // TogglePicture changes the two together.
    if (picture != nullptr) images.ReleaseItemInGroup(PictureName(pictureIndex));
}

void OverviewMap::RegisterHandlers() {}

void OverviewMap::OnAttached() {
    // Only the press is enabled for good. OnLeftButtonDown adds the release and, for a drag, the
    // moves; OnLeftButtonUp turns both off again.
    EnableMouseEvent(kLeftButtonDown);
}

void OverviewMap::Redraw() {
    if (picture != nullptr) {
        // Clipped to the track, so the brightening and the frame stay off the border.
        const Box thumbArea = thumb.Intersection(track);
        const Point hot = picture->GetHotSpot();
        // Drawing reports to the parent; the list walked is a copy all the same.
        const List<Box> boxes = DirtyBoxes();
        for (const Box& dirty : boxes) {
            if (dirty.width <= 0 || dirty.height <= 0) continue;
            DrawPart(dirty.Origin().Add(hot), *picture, dirty, 1);
            // The lit part is drawn over the plain one, so it has to come second.
            const Box lit = dirty.Intersection(thumbArea);
            if (lit.width > 0 && lit.height > 0) DrawPart(lit.Origin().Add(hot), *picture, lit, 3);
        }
        // Framed after all boxes are drawn, or a later box could paint over the lines.
        if (thumbArea.width > 0 && thumbArea.height > 0) FrameBox(thumbArea, 0, 0, 0);
    }
    ScrollControl::Redraw();
}

void OverviewMap::OnLeftButtonDown(Point p) {
    if (picture == nullptr || !picture->IsOpaqueAt(p.Subtract(picture->GetHotSpot()))) return;
    // Tells OnRightButtonDown that a press is under way.
    captured = 1;
    // A second press while the mouse is still held (a double click) keeps the one capture.
    if (GetCaptureHolder() != this) CaptureMouse();
    EnableMouseEvent(kLeftButtonUp);
    if (!track.ContainsPoint(p)) {
        EnableMouseEvent(kMouseMove);
        movingPanel = 1;
        // Kept in the panel's own coordinates: grabbed at x 5 with the pointer now at 9, the panel
        // moves by 4, and the pointer then stands at 5 in it again.
        panelGrab = p;
        return;
    }
    if (thumb.ContainsPoint(p)) {
        EnableMouseEvent(kMouseMove);
        movingThumb = 1;
        // The offset inside the thumb: a press at (50,40) on a thumb at (44,36) stores (6,4), so a
        // pointer at (60,40) asks for (54,36) and the thumb does not jump.
        thumbGrab = p.Subtract(thumb.Origin());
    }
}

void OverviewMap::OnMouseMove(Point p) {
    if (movingPanel) {
        MovePanel(p.Subtract(panelGrab));
        return;
    }
    if (!movingThumb) return;
    if (!MoveThumb(p.Subtract(thumbGrab))) return;
    // Marks a real drag for the release. A press on the thumb that never moves it leaves this 0
    // and ends as a click.
    thumbMoved = 1;
    // MoveThumb has already invalidated the old place; this adds the new one, and both are painted
    // at once so that the thumb keeps up with the pointer.
    InvalidateDeep(thumb);
    Redraw();
    Paint();
}

void OverviewMap::OnLeftButtonUp(Point p) {
    captured = 0;
    if (GetCaptureHolder() == this) ReleaseMouse();
    DisableMouseEvent(kMouseMove);
    DisableMouseEvent(kLeftButtonUp);
    if (movingPanel) {
        // The release point may lie beyond the last move seen, so the panel takes this final step.
        MovePanel(p.Subtract(panelGrab));
        movingPanel = 0;
        return;
    }
    movingThumb = 0;
    if (thumbMoved) {
        thumbMoved = 0;
        ScrollToThumb();
        return;
    }
    // A click: the thumb is centred on it.
    if (!track.ContainsPoint(p)) return;
    // A click at x 100 with a thumb 20 wide asks for x 90. If the clamped thumb stays where it
    // was, no scroll is sent.
    if (!MoveThumb(
            Point(static_cast<int16_t>(p.x - thumb.width / 2), static_cast<int16_t>(p.y - thumb.height / 2))))
        return;
    ScrollToThumb();
}

void OverviewMap::OnRightButtonDown(Point p) {
    if (captured) OnLeftButtonUp(p);
}

bool OverviewMap::MoveThumb(Point origin) {
    const Box old = thumb;
    thumb.x = origin.x;
    thumb.y = origin.y;
    ClampThumb();
    // Compared after clamping, so pushing on against the track's edge counts as no move.
    if (thumb == old) return false;
    InvalidateDeep(old);
    return true;
}

void OverviewMap::ScrollToThumb() {
    // The thumb's origin is turned into a map position. The view itself is left alone until the
    // owner calls back with the position.
    if (GetBus() != nullptr) DirectQuery(msg::ScrollTo, PointToValue(thumb.Origin()));
}

void OverviewMap::SetPosition(Point origin) {
    // Invalidated before and after the base call, since the thumb's box changes in between.
    InvalidateDeep(thumb);
    ScrollControl::SetPosition(origin);
    InvalidateDeep(thumb);
}

void OverviewMap::MovePosition(Dim delta) {
    InvalidateDeep(thumb);
    ScrollControl::MovePosition(delta);
    InvalidateDeep(thumb);
}

void OverviewMap::SetViewSize(Dim size) {
    InvalidateDeep(thumb);
    const Dim wanted(std::max<int16_t>(size.width, 0), std::max<int16_t>(size.height, 0));
    // Half the difference in size shifts the origin: a view at x 100, 200 wide, shrunk to 100
    // starts at 150, and its centre stays at 200. Clamping may then shift it.
    view.x = static_cast<int16_t>(view.x + (view.width - wanted.width) / 2);
    view.y = static_cast<int16_t>(view.y + (view.height - wanted.height) / 2);
    view.width = wanted.width;
    view.height = wanted.height;
    ClampView();
    if (GetBus() != nullptr) DirectQuery(msg::ScrollTo, view.Origin());
}

Bitmap* OverviewMap::TogglePicture() {
    // Released under the old index, before the flip between 0 and 1. The track and scales keep the
    // values from construction.
    if (picture != nullptr) images.ReleaseItemInGroup(PictureName(pictureIndex));
    pictureIndex = static_cast<int16_t>(1 - pictureIndex);
    picture = images.GetItemInGroup(PictureName(pictureIndex));
    return picture;
}

void OverviewMap::MovePanel(Point delta) {
    Display* parent = GetParent();
    LayoutMetrics metrics;
    if (parent == nullptr || !parent->GetTileMetrics(this, &metrics)) return;
    const Dim room = parent->GetSize();
    const Point at = GetPosition().Add(delta);
    const Point wanted(std::max<int16_t>(at.x, 0), std::max<int16_t>(at.y, 0));
    const auto place = [](LayoutConstraint& constraint, bool pastFarEdge, LayoutEdge farEdge,
                          LayoutEdge nearEdge, int16_t value) {
        if (pastFarEdge) {
            constraint.myEdge = farEdge;
            constraint.relationship = LayoutRelationship::SameAs;
            constraint.otherEdge = farEdge;
            constraint.relativeWindow = nullptr;
            constraint.value = 0;
        } else {
            constraint.myEdge = nearEdge;
            constraint.relationship = LayoutRelationship::Absolute;
            constraint.value = value;
        }
    };
    // In a parent 640 wide, a panel 160 wide wanted at 500 would overhang by 20 and is tied to the
    // right edge; at 480 it just fits and keeps an absolute left position.
    place(metrics.x, room.width - wanted.x - GetWidth() < 0, LayoutEdge::Right, LayoutEdge::Left, wanted.x);
    place(metrics.y, room.height - wanted.y - GetHeight() < 0, LayoutEdge::Bottom, LayoutEdge::Top, wanted.y);
    parent->SetTileMetrics(this, metrics);
    Display* top = GetTopDisplay();
    if (top == nullptr) return;
    // Redrawn from the top display, because the move uncovers parts of other displays.
    top->Redraw();
    top->Paint();
}
