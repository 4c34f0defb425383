// VXSprite: the game's drawn image on the battlefield (soldiers, horses, missiles, flags, decorations). It
// keeps a position, an image and a lift per zoom level, plays timed events whose frames are named groups of
// its three image sets, and has a saved-game form. Positions are computed in the landscapes of the layer the
// sprite lies on (primary or reversed view). The figure group or landscape that made a sprite deletes it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "framework/physical/display/Sprite.h"
#include "game/presentation/VXSpriteEvent.h"

class Display;
class PhysicalObject;
class VXSoundManager;

// Hands every sprite the game's sound manager (null: the sprites stay silent) and makes the splash and the
// first elephant-hit and horse-clash codes the ones that every sprite dispatches. The application calls it
// at start-up, before any sprite exists.
void InitSpriteSoundEvents(VXSoundManager* manager);
// The sound manager the sprites dispatch to (for a figure group's own sounds); null before start-up.
VXSoundManager* SpriteSoundManager();

// The boxes one tick dirtied, one list per zoom level.
using ZoomBoxes = std::array<List<Box>, kZoomLevels>;

class VXSprite : public Sprite {
  public:
    static constexpr const char* kSourceName = "VXSPRITE";

    // At `offset` from the location of `region` at normal zoom, showing `frame`. Image sets passed as null
    // are the owner figure group's.
    VXSprite(int16_t region, Point3D offset, const FrameInfo& frame, int16_t depth, PhysicalObject* owner,
             int32_t drawMode, Tessel<Bitmap>* normalSet, Tessel<Bitmap>* halfSet, Tessel<Bitmap>* quarterSet,
             int16_t reversed);
    // A sprite about to be read from a saved game: ReadImageSets, then Read.
    VXSprite();
    ~VXSprite() override;

    // Types 0 to 4 and "ChangeRegion" here; the framework plays the rest.
    void RunEvent(SpriteEvent& event, int32_t now) override;
    void FinishEvent() override;
    // Lower on the screen by half-rows is in front; on one half-row the one further left. Depths do not
    // count.
    bool IsInFrontOf(const Sprite& other) const override;
    Box Draw(Display& display, Point origin) override { return DrawAtZoom(display, origin, 0); }
    void AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>& frames, int16_t eventDepth,
                  int16_t type, int16_t loopStart) override;
    void AddTypedEvent(int16_t type) override;
    // Loads every frame of the event into the image sets, then queues a copy that carries a game payload.
    void PostEvent(const SpriteEvent& event) override;
    // The tick; the zoom-0 list of UpdateAtZooms.
    List<Box> Update(int32_t now) override;
    // The tick: starts the head event when it has not started and runs one step of it. Each list holds the
    // union of the image's box before and after at its zoom; all three are empty while the queue is.
    virtual ZoomBoxes UpdateAtZooms(int32_t now);
    Box GetBox() const override { return GetBoxAtZoom(0); }
    bool Contains(Point point) const override { return ContainsAtZoom(point, 0); }
    // The saved-game form: 66 bytes and the frame name's, the side in the moved-mark word. Reading is all or
    // nothing: a damaged or short record fails the stream and leaves the sprite as it was; a record without
    // a side keeps the sprite's. The loop handle is written as held but read
    // as none, since a loop belongs to the run that started it; a loop the sprite held ends when it reads.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;

    // A sprite made of several (a flag) passes these to its parts.
    virtual void AddFramesEvent(int16_t eventRegion, const Point4D& target, const List<FrameInfo>& frames,
                                int16_t eventDepth, int16_t type, int16_t loopStart);
    void AddSoundEvent(const SoundEvent& sound);
    void AddSoundEvent(SOUND_EVENT code, int16_t figureType, int16_t kind);
    virtual void AddChangeRegionEvent(int16_t newRegion);

    // The image at positions[zoom] - origin, lifted by heights[zoom]; nothing while hidden.
    virtual Box DrawAtZoom(Display& display, Point origin, int16_t zoom);
    // The image's box at that zoom; empty while hidden or without an image.
    virtual Box GetBoxAtZoom(int16_t zoom) const;
    // Whether the image is opaque at the point; a hidden sprite is never hit.
    virtual bool ContainsAtZoom(Point point, int16_t zoom) const;
    // Once, for good: the positions are re-placed at the same offset from the region in the reversed
    // view's landscapes.
    virtual void MoveToReversedLayer();
    // heights = (h, h / 2, h / 4).
    virtual void SetHeight(int16_t height);
    // Shows a frame in all three zoom levels; a group the normal set lacks is looked up without the name's
    // first character. Frame -1 changes nothing.
    void SetFrame(const FrameInfo& frame);
    FrameInfo GetFrame() const { return frame; }
    // The location of `region` in the landscape of that zoom of this sprite's layer, plus the offset taken to
    // that zoom.
    Point3D ZoomPosition(Point offset, int16_t zoom, int16_t forRegion) const;
    // The dead and the debris, which the landscape clears off the map between battles' phases.
    void SetRemovable(int16_t on) { removable = on != 0 ? 1 : 0; }
    int16_t IsRemovable() const { return removable; }
    void SetPassive(int16_t on) { passive = on != 0 ? 1 : 0; }
    int16_t IsPassive() const { return passive; }
    // Where the sprite stands on the ground, from its position at normal zoom: what stands nearer the
    // viewer than that point is drawn over it, and what stands further is covered. A decoration is given
    // the foot of its picture (a tower's foot stands below the point it is placed at); a figure stands
    // where its picture at normal zoom reaches lowest below its hot spot, its feet, and so wherever the
    // picture puts them.
    void SetFoot(Point offset) {
        foot = offset;
        footGiven = 1;
    }
    // The side whose colour the sprite's figure wears (0 to 11), -1 for none; a figure group's sprites
    // take the group's side when they are made.
    void SetSide(int32_t value) { side = static_cast<int16_t>(value >= 0 && value < kSides ? value : -1); }
    int16_t Side() const { return side; }
    void EnableAllSoundEvents() { allSounds = 1; }
    int16_t PlaysAllSoundEvents() const { return allSounds; }

    // The names of the three image sets, each a u16 length and its bytes.
    void WriteImageSets(SuperString& stream) const;
    // Reads three names and opens the image sets by those names; the sprite releases them when deleted.
    // A damaged record, or one naming a set the installation's image-set index does not hold, fails the
    // stream and opens nothing.
    void ReadImageSets(SuperString& stream);
    // Whether a set of this name, read from a file, may be opened: empty, or named by the image-set index.
    static bool IsKnownImageSet(const std::string& name);

    Point GetZoomPosition(int16_t zoom) const { return positions[Zoom(zoom)]; }
    Point GetStartPosition(int16_t zoom) const { return startPositions[Zoom(zoom)]; }
    Bitmap* GetZoomImage(int16_t zoom) const { return images[Zoom(zoom)]; }
    int16_t GetHeight(int16_t zoom) const { return heights[Zoom(zoom)]; }
    int32_t GetStartTime() const { return startTime; }
    int16_t IsReversed() const { return reversed; }
    int16_t GetFrameCount() const { return frameCount; }
    Point4D GetMoveStart() const { return moveStart; }
    Tessel<Bitmap>* GetImageSet(int16_t zoom) const { return imageSets[Zoom(zoom)]; }

    // The id of the "ChangeRegion" event type.
    static int16_t ChangeRegionType();

  protected:
    // The point that orders this sprite among others: where it stands, positions[0] + its foot.
    Point DrawOrderPoint() const override {
        const Point ground = footGiven != 0 ? foot : Point(0, LowestRow(images[0]));
        return Point(static_cast<int16_t>(positions[0].x + ground.x),
                     static_cast<int16_t>(positions[0].y + ground.y));
    }

  private:
    static constexpr int32_t kSides = 12;
    // The lowest row of the picture that is drawn opaque, below its hot spot (above it, negative); 0 for no
    // picture. Each picture is looked at once.
    static int16_t LowestRow(const Bitmap* image);
    static size_t Zoom(int16_t zoom) {
        return zoom >= 0 && zoom < kZoomLevels ? static_cast<size_t>(zoom) : 0;
    }
    // The head event's game payload; null for an event that carries none.
    static VXSpriteEvent* PayloadOf(SpriteEvent& event);
    // The next frame of the walk; false at the end of the list, where the walk starts again.
    bool StepWalk();
    // Steps the walk, a second time when the first reached the end (the frames cycle), and shows the frame.
    void StepCycling();
    // Steps a move with frames: one frame a tick, re-entering at the loop start when the list runs out.
    void StepLooping(const SpriteEvent& event);
    // A timed move: interpolated before its end, on its targets at the end.
    void RunMove(SpriteEvent& event, VXSpriteEvent& payload, int32_t now);
    void StartEvent(SpriteEvent& event, VXSpriteEvent& payload, int32_t now);
    void PlaceAtTargets(const VXSpriteEvent& payload);
    void SyncFrameworkPosition();
    // The event's sound code, dispatched once to the sound manager while the sprite is heard: every code by
    // the sprite with the all-sounds mark, the common ones by every sprite, and the stop of a loop the sprite
    // holds always.
    void RunSound(const SoundEvent& sound);
    // Stops the loop the sprite holds, by the stop of the code that started it.
    void StopHeldLoop();

    std::array<Point, kZoomLevels> positions{};
    std::array<Point, kZoomLevels> startPositions{};
    std::array<Bitmap*, kZoomLevels> images{};
    int32_t startTime = 0;
    std::array<Tessel<Bitmap>*, kZoomLevels> imageSets{};
    // The image sets ReadImageSets opened, which the sprite releases.
    std::array<std::unique_ptr<Tessel<Bitmap>>, kZoomLevels> ownedSets;
    int16_t reversed = 0;
    int16_t passive = 0;
    int16_t removable = 0;
    std::array<int16_t, kZoomLevels> heights{};
    int16_t loopSound = -1;
    // The stop code of the held loop (11, 16 or 19); 0 while the sprite holds none.
    int16_t loopStop = 0;
    int16_t allSounds = 0;
    int16_t soundDone = 0;
    int16_t side = -1;
    Point foot;
    int16_t footGiven = 0;
    FrameInfo frame;
    ListIterator<FrameInfo> frameWalk;
};
VX_TYPE_NAME(VXSprite);
