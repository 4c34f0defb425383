// VXSprite: positions per zoom level, named frames, the event timeline, boxes and hit tests, draw order, the
// move to the reversed view and the saved-game form.
#include "game/presentation/VXSprite.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Stream.h"
#include "framework/bus/WinApp.h"
#include "framework/display/Display.h"
#include "framework/physical/display/PhysicalObject.h"
#include "game/presentation/LayerFigure.h"
#include "game/presentation/SideColours.h"
#include "game/presentation/VXPhysicalLayer.h"

namespace {

// The longest group name an image set holds (its name field is 128 bytes with the terminator).
constexpr size_t kLongestGroupName = 127;
// The moved-mark word of the saved form also carries the reversed and removable flags, so that a sprite of
// the reversed view is not re-placed when it is read back and filed there, and the dead and the debris
// are cleared off the map after a load as before it.
constexpr int16_t kSavedMoved = 1;
constexpr int16_t kSavedReversed = 2;
constexpr int16_t kSavedRemovable = 4;
// The side, plus one, in the bits above them: 0 for none.
constexpr int kSavedSideShift = 4;
// The highest value allowed in the side bits, where each side is stored plus one, so sides run up
// to 11; Sound() rejects a record with more.
constexpr int16_t kSavedSides = 12;

// Works in whole percents and drops the fraction towards the start point: from 10 to 3 at 50
// percent is 10 + (-350 / 100) = 7. The 64-bit percent keeps the product from overflowing.
int16_t Step(int16_t from, int16_t to, int64_t percent) {
    return static_cast<int16_t>(from + (to - from) * percent / 100);
}

bool IsFlag(int16_t value) {
    return value == 0 || value == 1;
}

}  // namespace

void RegisterSpritePayloadTypes() {
    TypeInfo<SoundEvent>();
    TypeInfo<FrameInfo>();
    TypeInfo<VXSpriteEvent>();
}

// `offset` is relative to the region's location, not to the map. The base class gets no image;
// SetFrame supplies it at the end, once the image sets are settled. `reversed` is set in the
// initialiser list because ZoomPosition below uses it to choose the layer.
VXSprite::VXSprite(int16_t region, Point3D offset, const FrameInfo& frame, int16_t depth,
                   PhysicalObject* owner, int32_t drawMode, Tessel<Bitmap>* normalSet,
                   Tessel<Bitmap>* halfSet, Tessel<Bitmap>* quarterSet, int16_t reversed)
    : Sprite(region, offset, nullptr, depth, owner, static_cast<uint32_t>(drawMode)),
      imageSets{normalSet, halfSet, quarterSet},
      reversed(reversed != 0 ? 1 : 0),
      frame(frame) {
    // A figure lends its side, and its image sets only where the caller passed none, so a set
    // given explicitly wins at its zoom level.
    if (auto* figure = dynamic_cast<LayerFigure*>(owner)) {
        SetSide(figure->Side());
        if (imageSets[0] == nullptr) imageSets[0] = figure->ImageSet();
        if (imageSets[1] == nullptr) imageSets[1] = figure->HalfImageSet();
        if (imageSets[2] == nullptr) imageSets[2] = figure->QuarterImageSet();
    }
    for (int16_t z = 0; z < kZoomLevels; ++z) {
        const Point3D at = ZoomPosition(offset, z, region);
        positions[Zoom(z)] = Point(at.x, at.y);
        // Start equals position, so a first move interpolates from where the sprite was placed.
        startPositions[Zoom(z)] = positions[Zoom(z)];
    }
    SyncFrameworkPosition();
    SetFrame(frame);
}

VXSprite::VXSprite() : Sprite(-1, Point3D(0, 0, 0), nullptr, -1, nullptr, 1) {}

// The walk points into the frame list of the head event's payload, so it lets go before the events
// are destroyed.
VXSprite::~VXSprite() {
    frameWalk.ListIteratorEmpty();
}

// The number comes from registering the message name at run time, so it cannot be a case label;
// RunEvent compares it before its switch.
int16_t VXSprite::ChangeRegionType() {
    return static_cast<int16_t>(bus::RegisterFixedMessageName("ChangeRegion"));
}

// Only the offset is scaled here; the region's location comes from the landscape of that zoom
// level, in the layer numbered by `reversed`. Division truncates towards zero: an offset of (10,
// -6) at zoom 2 adds (2, -1). Without a layer or landscape a default Point3D takes the place of
// the location.
Point3D VXSprite::ZoomPosition(Point offset, int16_t zoom, int16_t forRegion) const {
    Point o = offset;
    if (zoom == 1) o = Point(static_cast<int16_t>(offset.x / 2), static_cast<int16_t>(offset.y / 2));
    if (zoom == 2) o = Point(static_cast<int16_t>(offset.x / 4), static_cast<int16_t>(offset.y / 4));
    const VXPhysicalLayer* layer = VXPhysicalLayer::FindByNumber(reversed);
    const ZoomLandscape* landscape = layer != nullptr ? layer->GetLandscape(zoom) : nullptr;
    const Point3D location = landscape != nullptr ? landscape->GetRegionLocation(forRegion) : Point3D();
    return Point3D(static_cast<int16_t>(location.x + o.x), static_cast<int16_t>(location.y + o.y), 0);
}

// The base class knows a single position, which is that of zoom level 0. Code that moves the
// sprite calls this after changing `positions`.
void VXSprite::SyncFrameworkPosition() {
    position = Point3D(positions[0].x, positions[0].y, 0);
}

// Changes the images only, never the member `frame`; PostEvent depends on that when it loads
// frames ahead. Frame number -1, or no set at zoom level 0, leaves the current images showing.
void VXSprite::SetFrame(const FrameInfo& shown) {
    if (shown.frame == -1 || imageSets[0] == nullptr) return;
    std::string name = shown.name;
    // A group missing from the zoom 0 set is looked for again without its first letter, so "Xwalk"
    // becomes "walk". The name settled on here serves all three sets.
    if (!imageSets[0]->HasGroup(name) && !name.empty()) name.erase(0, 1);
    for (size_t z = 0; z < kZoomLevels; ++z) {
        Tessel<Bitmap>* set = imageSets[z];
        // A level without a set keeps the image it had.
        if (set == nullptr) continue;
        // A set without the group gives the item of its current group.
        images[z] = set->GetItemAt(shown.frame, set->FindGroup(name));
    }
    image = images[0];
}

// The height lifts the picture above its map position in drawing, boxes and hit tests alike.
// Halves and quarters truncate: 25 gives 25, 12 and 6.
void VXSprite::SetHeight(int16_t height) {
    heights = {height, static_cast<int16_t>(height / 2), static_cast<int16_t>(height / 4)};
}

// Null when the event has no payload or one of another type. The pointer leads into the event's
// own container and is good only until that event is finished.
VXSpriteEvent* VXSprite::PayloadOf(SpriteEvent& event) {
    auto* container = dynamic_cast<Container<VXSpriteEvent>*>(event.payload.get());
    return container != nullptr ? container->Data() : nullptr;
}

void VXSprite::AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>& frames,
                        int16_t eventDepth, int16_t type, int16_t loopStart) {
    PostEvent(SpriteEvent(eventRegion, target, frames, eventDepth, type, loopStart,
                          new Container<VXSpriteEvent>()));
}

// Takes the sprite's region at the time of posting; depth -1 means that the sprite's depth stays
// as it is when the event starts.
void VXSprite::AddTypedEvent(int16_t type) {
    PostEvent(SpriteEvent(static_cast<int16_t>(region), Point4D(), List<Bitmap*>(), -1, type, 0,
                          new Container<VXSpriteEvent>()));
}

void VXSprite::AddFramesEvent(int16_t eventRegion, const Point4D& target, const List<FrameInfo>& frames,
                              int16_t eventDepth, int16_t type, int16_t loopStart) {
    PostEvent(SpriteEvent(eventRegion, target, List<Bitmap*>(), eventDepth, type, loopStart,
                          new Container<VXSpriteEvent>(VXSpriteEvent(frames))));
}

// The sound travels on an event that neither moves the sprite nor names frames, so it is played in
// its turn, after the events queued before it.
void VXSprite::AddSoundEvent(const SoundEvent& sound) {
    PostEvent(SpriteEvent(static_cast<int16_t>(region), Point4D(), List<Bitmap*>(), -1, kEventNothing, 0,
                          new Container<VXSpriteEvent>(VXSpriteEvent(sound))));
}

void VXSprite::AddSoundEvent(SOUND_EVENT code, int16_t figureType, int16_t kind) {
    AddSoundEvent(SoundEvent(code, figureType, kind));
}

// The qualified call keeps to this class's AddFramesEvent even if a derived class overrides it. A
// region of -1 would leave the sprite's region unchanged in RunEvent.
void VXSprite::AddChangeRegionEvent(int16_t newRegion) {
    VXSprite::AddFramesEvent(newRegion, Point4D(0, 0, 0, 0), List<FrameInfo>(), -1, ChangeRegionType(), 0);
}

void VXSprite::PostEvent(const SpriteEvent& event) {
    // Works on a copy, since the caller's event is const and the payload may have to be replaced.
    // A payload of any other type is replaced by an empty one too.
    SpriteEvent queued(event);
    // Every event of a game sprite carries a game payload: one without gets an empty one.
    if (PayloadOf(queued) == nullptr) queued.payload = std::make_unique<Container<VXSpriteEvent>>();
    const VXSpriteEvent* payload = PayloadOf(queued);
    if (!payload->frames.IsEmpty()) {
        // Showing each frame once loads its images now rather than when the event runs.
        const std::array<Bitmap*, kZoomLevels> shown = images;
        for (const FrameInfo& each : payload->frames) SetFrame(each);
        // Puts back what was showing, so queuing an event does not change the picture on screen.
        images = shown;
        image = images[0];
    }
    Sprite::PostEvent(queued);
}

// Advances all zoom levels but reports the changed area of level 0 alone.
List<Box> VXSprite::Update(int32_t now) {
    ZoomBoxes boxes = UpdateAtZooms(now);
    return boxes[0];
}

// Runs the head event for one tick and returns, per zoom level, the area to redraw: the box before
// joined with the box after, which also covers the place the sprite has left.
ZoomBoxes VXSprite::UpdateAtZooms(int32_t now) {
    ZoomBoxes boxes;
    if (events.IsEmpty()) {
        dirty = 0;
        // Zero means that no timing is under way; the next event to start then takes its own start
        // time from the clock.
        startTime = 0;
        return boxes;
    }
    SpriteEvent* head = nullptr;
    events.PeekFirstRef(head);
    // A jump never finishes itself: alone in the queue, it keeps the sprite at its place with its
    // frames cycling. It ends here once another event waits behind it, and the head is fetched
    // again because the old one is gone.
    if (events.Count() > 1 && head->type == kEventJump) {
        FinishEvent();
        events.PeekFirstRef(head);
    }
    MarkDirty();
    std::array<Box, kZoomLevels> before;
    for (int16_t z = 0; z < kZoomLevels; ++z) before[Zoom(z)] = VXSprite::GetBoxAtZoom(z);
    VXSpriteEvent* payload = PayloadOf(*head);
    // A walk without a list marks a head event that has not started. StartEvent attaches the list
    // and FinishEvent detaches it, so each event is started once.
    if (payload != nullptr && frameWalk.HasNoList()) StartEvent(*head, *payload, now);
    // This may finish and remove the head event, so `head` and `payload` must not be used after
    // it.
    RunEvent(*head, now);
    for (int16_t z = 0; z < kZoomLevels; ++z)
        boxes[Zoom(z)].Append(UnionOf(before[Zoom(z)], VXSprite::GetBoxAtZoom(z)));
    return boxes;
}

// Targets are worked out in the sprite's present region; the event's own region is taken up only
// when the move ends.
void VXSprite::StartEvent(SpriteEvent& event, VXSpriteEvent& payload, int32_t now) {
    for (int16_t z = 0; z < kZoomLevels; ++z)
        payload.targets[Zoom(z)] =
            ZoomPosition(Point(event.target.x, event.target.y), z, static_cast<int16_t>(region));
    if (event.depth != -1) depth = event.depth;
    // Overwrites the posted value with the end time that RunMove and the wait compare with the
    // clock, so it must happen once per event.
    event.target.value = EndTime(now, event.target.value);
    // In a chain of events the start time left by the previous one stands, which keeps consecutive
    // moves free of gaps.
    if (startTime == 0) startTime = now;
    frameWalk = ListIterator<FrameInfo>(&payload.frames);
    // Skips as many frames of the new list as the cycle had already taken: with frameCount 3 the
    // third frame is set here, and RunMove goes on to the fourth in the same tick.
    if (event.type == kEventLoopMove) {
        // A walk cycle goes on across consecutive moves with frames.
        for (int16_t i = 0; i < frameCount; ++i) StepWalk();
        SetFrame(frame);
    } else {
        frameCount = 0;
    }
}

// At the end of the list it returns false and leaves `frame` at the last frame taken.
bool VXSprite::StepWalk() {
    FrameInfo next;
    if (!frameWalk.Next(next)) return false;
    frame = next;
    return true;
}

// Relies on the iterator beginning again after it has reported the end. With an empty list both
// steps fail and the current frame is shown again.
void VXSprite::StepCycling() {
    if (!StepWalk()) StepWalk();
    SetFrame(frame);
}

// Frames before `loopFrame` are a lead-in played once. With 8 frames and loopFrame 3, the tick
// after the eighth shows the third, with frameCount 3. With loopFrame 0 the last frame stays for
// one more tick, and the first follows on the next.
void VXSprite::StepLooping(const SpriteEvent& event) {
    ++frameCount;
    if (!StepWalk()) {
        frameCount = 0;
        for (int16_t i = 0; i < event.loopFrame; ++i) {
            StepWalk();
            ++frameCount;
        }
    }
    SetFrame(frame);
}

// Moves the start positions along as well, so the next move sets out from here.
void VXSprite::PlaceAtTargets(const VXSpriteEvent& payload) {
    for (size_t z = 0; z < kZoomLevels; ++z) {
        positions[z] = Point(payload.targets[z].x, payload.targets[z].y);
        startPositions[z] = positions[z];
    }
    SyncFrameworkPosition();
}

void VXSprite::RunMove(SpriteEvent& event, VXSpriteEvent& payload, int32_t now) {
    if (event.type == kEventLoopMove) {
        StepLooping(event);
    } else {
        StepCycling();
    }
    const int32_t end = event.target.value;
    if (now < end) {
        // Start 1000, end 1500 and now 1200 give 40 percent, so a move from x 100 to x 150 stands
        // at 120. Each tick interpolates from the start positions rather than the last ones, so
        // rounding does not add up.
        const int64_t span = static_cast<int64_t>(end) - startTime;
        // A clock that ran backwards gives a span of no length: the move counts as done, never as a division
        // by zero.
        const int64_t percent = span <= 0 ? 100 : (static_cast<int64_t>(now) - startTime) * 100 / span;
        for (size_t z = 0; z < kZoomLevels; ++z) {
            positions[z].x = Step(startPositions[z].x, payload.targets[z].x, percent);
            positions[z].y = Step(startPositions[z].y, payload.targets[z].y, percent);
        }
        SyncFrameworkPosition();
        return;
    }
    PlaceAtTargets(payload);
    // The end that was due, not `now`: a late tick does not delay the moves that follow.
    startTime = end;
    // The region is read before FinishEvent, which removes the event; neither `event` nor
    // `payload` may be touched after it.
    if (event.region != -1) region = static_cast<uint16_t>(event.region);
    FinishEvent();
}

void VXSprite::RunEvent(SpriteEvent& event, int32_t now) {
    VXSpriteEvent* payload = PayloadOf(event);
    if (payload == nullptr) {
        Sprite::RunEvent(event, now);
        return;
    }
    // Comes before any branch on the type, so an event of any type can carry a sound.
    RunSound(payload->sound);
    if (event.type == ChangeRegionType()) {
        if (event.region != -1) region = static_cast<uint16_t>(event.region);
        FinishEvent();
        // Nowhere until the next event places the sprite in its new region.
        positions.fill(Point(0, 0));
        return;
    }
    switch (event.type) {
        case kEventMove:
        case kEventLoopMove:
            RunMove(event, *payload, now);
            return;
        case kEventFrames:
            // One frame per tick. The event ends on the tick after its last frame, so three frames
            // take four ticks, and the last one stays on show.
            if (StepWalk()) {
                SetFrame(frame);
            } else {
                // A run of frames has no end time that counts, so what follows is timed from the
                // tick on which it ended.
                startTime = now;
                FinishEvent();
            }
            return;
        case kEventJump:
            StepCycling();
            PlaceAtTargets(*payload);
            // A move queued behind the jump is timed from the jump's own time, however long the
            // sprite has stood here.
            startTime = event.target.value;
            return;
        case kEventWait:
            // Strictly later: at exactly the end time a wait still holds, whereas a move is
            // already complete.
            if (now > event.target.value) FinishEvent();
            return;
        default:
            Sprite::RunEvent(event, now);
            return;
    }
}

void VXSprite::FinishEvent() {
    // The walk runs over the head event's frames, which go with it.
    frameWalk.ListIteratorEmpty();
    // The mark belongs to the event that is ending; the next one starts with it cleared.
    soundDone = 0;
    Sprite::FinishEvent();
}

// The row is counted from the hot spot: in a picture 40 high with its hot spot at y 30, a lowest
// opaque pixel at y 35 gives 5. A missing or wholly transparent picture gives 0.
int16_t VXSprite::LowestRow(const Bitmap* image) {
    if (image == nullptr) return 0;
    // Pictures live as long as their image sets; a picture of another size or hot spot at a freed one's
    // address is looked at anew.
    struct Seen {
        Dim size;
        Point hotSpot;
        int16_t row;
    };
    // One table serves all sprites, hence the lock, which is held through the scan as well.
    // Scanning pixel by pixel is slow, so it is done once per picture.
    static std::unordered_map<const Bitmap*, Seen> seen;
    static std::mutex guard;
    const std::lock_guard<std::mutex> hold(guard);
    const Dim size = image->GetSize();
    const Point hot = image->GetHotSpot();
    const auto found = seen.find(image);
    if (found != seen.end() && found->second.size == size && found->second.hotSpot == hot)
        return found->second.row;
    int16_t row = 0;
    for (int32_t y = size.height - 1; y >= 0; --y) {
        bool opaque = false;
        for (int32_t x = 0; x < size.width && !opaque; ++x)
            opaque = image->IsOpaqueAt(
                         Point(static_cast<int16_t>(x - hot.x), static_cast<int16_t>(y - hot.y))) != 0;
        if (opaque) {
            row = static_cast<int16_t>(y - hot.y);
            break;
        }
    }
    seen[image] = Seen{size, hot, row};
    return row;
}

// Larger y is in front, compared in bands of two rows: y 100 and 101 both fall in band 50, and
// there the smaller x is in front. Two sprites at the same point are neither in front of the
// other, which a sort needs.
bool VXSprite::IsInFrontOf(const Sprite& other) const {
    const Point mine = DrawOrderPoint();
    const Point o = other.DrawOrderPoint();
    const int a = mine.y / 2;
    const int b = o.y / 2;
    if (a == b) return mine.x < o.x;
    return a > b;
}

Box VXSprite::DrawAtZoom(Display& display, Point origin, int16_t zoom) {
    const size_t z = Zoom(zoom);
    if (hidden || images[z] == nullptr) return EmptyBox;
    const Point at(static_cast<int16_t>(positions[z].x - origin.x),
                   static_cast<int16_t>(positions[z].y - origin.y - heights[z]));
    // Not read by name, but it has to stay alive until Draw has returned; an unnamed temporary
    // would be gone before the call.
    const Bitmap::SourceColours colours(sides::ColoursOf(side));
    return display.Draw(at, *images[z], static_cast<int16_t>(drawMode));
}

// The box is in map coordinates, with no display origin taken off, and covers the whole picture
// including its transparent parts.
Box VXSprite::GetBoxAtZoom(int16_t zoom) const {
    const size_t z = Zoom(zoom);
    if (hidden || images[z] == nullptr) return EmptyBox;
    const Point hot = images[z]->GetHotSpot();
    return Box(static_cast<int16_t>(positions[z].x - hot.x),
               static_cast<int16_t>(positions[z].y - hot.y - heights[z]), images[z]->GetWidth(),
               images[z]->GetHeight());
}

bool VXSprite::ContainsAtZoom(Point point, int16_t zoom) const {
    const size_t z = Zoom(zoom);
    // A hidden sprite shows nothing, so it catches no click.
    if (hidden || images[z] == nullptr) return false;
    // The point is made relative to the raised hot spot: with position y 200 and height 20, a
    // click at y 185 tests row 5. Transparent pixels inside the box do not count as hits.
    return images[z]->IsOpaqueAt(Point(static_cast<int16_t>(point.x - positions[z].x),
                                       static_cast<int16_t>(point.y - (positions[z].y - heights[z])))) != 0;
}

// One way only; a sprite already reversed is left alone.
void VXSprite::MoveToReversedLayer() {
    if (reversed != 0) return;
    const VXPhysicalLayer* primary = VXPhysicalLayer::FindByNumber(0);
    const ZoomLandscape* landscape = primary != nullptr ? primary->GetLandscape(0) : nullptr;
    const Point3D location = landscape != nullptr ? landscape->GetRegionLocation(GetRegion()) : Point3D();
    // Recovers the offset within the region from zoom level 0. With the region at (500, 300) and
    // the sprite at (520, 310) it is (20, 10); if the region lies at (80, 60) in the reversed
    // layer, the sprite lands at (100, 70).
    const Point offset(static_cast<int16_t>(positions[0].x - location.x),
                       static_cast<int16_t>(positions[0].y - location.y));
    // Must follow the offset, which is measured in layer 0, and precede ZoomPosition, which picks
    // the layer by this flag.
    reversed = 1;
    for (int16_t z = 0; z < kZoomLevels; ++z) {
        const Point3D at = ZoomPosition(offset, z, GetRegion());
        positions[Zoom(z)] = Point(at.x, at.y);
        startPositions[Zoom(z)] = positions[Zoom(z)];
    }
    SyncFrameworkPosition();
}

namespace {

// The saved-game form's fields, in order, read into a record before any reaches the sprite.
struct SavedSprite {
    int16_t depth = -1;
    uint16_t region = 0;
    Point3D position;
    Point4D moveStart;
    int16_t movedWord = 0;
    int32_t drawMode = 1;
    int16_t frameCount = 0;
    int16_t hidden = 0;
    std::array<Point, kZoomLevels> positions{};
    std::array<Point, kZoomLevels> startPositions{};
    FrameInfo frame;
    int16_t loopSound = -1;
    int16_t allSounds = 0;
    int16_t soundDone = 0;
    int16_t passive = 0;

    // Writing and reading share this one list, so their order cannot drift apart. Adding, removing
    // or moving a field changes the saved form.
    static void Fields(auto& f, auto& r) {
        f(r.depth, r.region, r.position.x, r.position.y, r.position.z, r.moveStart.x, r.moveStart.y,
          r.moveStart.z, r.moveStart.value, r.movedWord, r.drawMode, r.frameCount, r.hidden);
        for (size_t z = 0; z < kZoomLevels; ++z)
            f(r.positions[z].x, r.positions[z].y, r.startPositions[z].x, r.startPositions[z].y);
        f(r.frame, r.loopSound, r.allSounds, r.soundDone, r.passive);
    }

    // Values no sprite holds: a damaged record.
    bool Sound() const {
        const int16_t flags = kSavedMoved | kSavedReversed | kSavedRemovable;
        // The word must not be negative, its side bits may not exceed kSavedSides, and bit 3,
        // which belongs to neither flags nor side, must be clear. So 69 passes (moved, removable,
        // side 3), while 8 and 13 << 4 = 208 are rejected.
        return movedWord >= 0 && (movedWord & ~flags) >> kSavedSideShift <= kSavedSides &&
               (movedWord & ~flags & ((1 << kSavedSideShift) - 1)) == 0 && drawMode >= 0 && drawMode <= 6 &&
               frameCount >= 0 && IsFlag(hidden) && frame.name.size() <= kLongestGroupName &&
               frame.frame >= -1 && loopSound >= -1 && IsFlag(allSounds) && IsFlag(soundDone) &&
               IsFlag(passive);
    }
};

}  // namespace

// Queued events are not part of the form, and the image sets go separately through WriteImageSets.
void VXSprite::Write(SuperString& stream) const {
    SavedSprite saved;
    saved.depth = depth;
    saved.region = region;
    saved.position = position;
    saved.moveStart = moveStart;
    // Side -1 gives 0 in the upper bits. A moved, removable sprite of side 3 gives 1 | 4 | (4 <<
    // 4) = 69.
    saved.movedWord =
        static_cast<int16_t>((dirty != 0 ? kSavedMoved : 0) | (reversed != 0 ? kSavedReversed : 0) |
                             (removable != 0 ? kSavedRemovable : 0) | ((side + 1) << kSavedSideShift));
    saved.drawMode = static_cast<int32_t>(drawMode);
    saved.frameCount = frameCount;
    saved.hidden = hidden;
    saved.positions = positions;
    saved.startPositions = startPositions;
    saved.frame = frame;
    saved.loopSound = loopSound;
    saved.allSounds = allSounds;
    saved.soundDone = soundDone;
    saved.passive = passive;
    bus::FieldWriter writer(stream);
    SavedSprite::Fields(writer, std::as_const(saved));
}

void VXSprite::Read(SuperString& stream) {
    SavedSprite saved;
    bus::FieldReader reader(stream);
    SavedSprite::Fields(reader, saved);
    // A short or damaged record returns before anything is assigned, so the sprite keeps its
    // former state.
    if (stream.Failed()) return;
    if (!saved.Sound()) {
        stream.SetFailed();
        return;
    }
    while (!events.IsEmpty()) FinishEvent();
    // The queue is emptied before the fields are set because FinishEvent clears soundDone, which
    // would otherwise wipe out the saved value.
    depth = saved.depth;
    region = saved.region;
    position = saved.position;
    moveStart = saved.moveStart;
    SetDirty((saved.movedWord & kSavedMoved) != 0);
    reversed = (saved.movedWord & kSavedReversed) != 0 ? 1 : 0;
    removable = (saved.movedWord & kSavedRemovable) != 0 ? 1 : 0;
    // The shift drops the flag bits: 69 >> 4 is 4, hence side 3. A stored 0 leaves the sprite's
    // present side as it is.
    if (const int savedSide = saved.movedWord >> kSavedSideShift; savedSide != 0) SetSide(savedSide - 1);
    drawMode = static_cast<uint32_t>(saved.drawMode);
    frameCount = saved.frameCount;
    hidden = saved.hidden;
    positions = saved.positions;
    startPositions = saved.startPositions;
    frame = saved.frame;
    // Needs the image sets in place, so ReadImageSets has to come before Read; without a set at
    // zoom level 0 no picture is chosen.
    SetFrame(frame);
    // The handle in the record named a loop of the run that saved it, never one of this run: the sprite
    // holds none now, and a loop it held ends with the state it belonged to.
    if (loopSound != -1 && SpriteSoundManager() != nullptr) StopHeldLoop();
    loopSound = -1;
    loopStop = 0;
    allSounds = saved.allSounds;
    soundDone = saved.soundDone;
    passive = saved.passive;
}

// Names go out in order of zoom level, the order in which ReadImageSets takes them, with an empty
// name for a missing set.
void VXSprite::WriteImageSets(SuperString& stream) const {
    for (const Tessel<Bitmap>* set : imageSets)
        WriteString(stream, set != nullptr ? set->Name() : std::string());
}

bool VXSprite::IsKnownImageSet(const std::string& name) {
    // An empty name is valid because WriteImageSets writes one for a missing set.
    if (name.empty()) return true;
    // An application other than the platform's has no index to ask: its own loading answers for the name.
    auto* app = dynamic_cast<WinApp*>(GlobalApplication);
    return app == nullptr || app->IsIndexedTessel(name);
}

void VXSprite::ReadImageSets(SuperString& stream) {
    std::array<std::string, kZoomLevels> names;
    for (std::string& name : names) ReadString(stream, name);
    if (stream.Failed()) return;
    // All names are checked before any set is replaced, so a bad one leaves the sprite with the
    // sets it had.
    for (const std::string& name : names) {
        if (name.size() > kLongestGroupName || !IsKnownImageSet(name)) {
            stream.SetFailed();
            return;
        }
    }
    // The images of the sets being replaced go with them.
    images.fill(nullptr);
    image = nullptr;
    for (size_t z = 0; z < kZoomLevels; ++z) {
        // The sprite owns the sets made here, unlike those passed to the constructor. An earlier
        // owned set is freed by this assignment, so the plain pointer is renewed straight after. A
        // missing set comes back as a set with an empty name, not as null.
        ownedSets[z] = std::make_unique<Tessel<Bitmap>>(names[z]);
        imageSets[z] = ownedSets[z].get();
    }
}
