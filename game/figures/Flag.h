// Flag: the small flag on a pole that a unit's figure group carries in its hex. The pole is the flag's own
// sprite; it owns two companion sprites, the cloth and the cloth's shadow on the ground, and passes them
// every event and query with fixed offsets, so that the figure code handles the three as one sprite. The
// rules raise it in colour or in grey when they activate a unit; it hangs lowered at the end of a turn and
// hides while the unit moves or turns. The frame lists all flags share are loaded once at program start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/presentation/VXSprite.h"

class Flag : public VXSprite {
  public:
    static constexpr const char* kSourceName = "VXFLAG";
    static constexpr int16_t kColours = 12;

    // At `offset` from the location of `region`, lowered; colour 0..11 (the unit's side), tall 1 for the
    // taller pole of elephant units. A colour out of range is reported and drawn as colour 3.
    Flag(int16_t region, Point3D offset, int32_t colour, int16_t onReversedView, int16_t tall);
    ~Flag() override;

    // The given frames are ignored: the stem shows its pole, the cloth its whole colour set and the shadow
    // its frames, raised above the target.
    void AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>& frames, int16_t eventDepth,
                  int16_t type, int16_t loopStart) override;
    void AddFramesEvent(int16_t eventRegion, const Point4D& target, const List<FrameInfo>& frames,
                        int16_t eventDepth, int16_t type, int16_t loopStart) override;
    void AddTypedEvent(int16_t type) override;
    void AddChangeRegionEvent(int16_t newRegion) override;
    // The cloth, the stem, then the shadow; each zoom's list holds the three sprites' boxes.
    ZoomBoxes UpdateAtZooms(int32_t now) override;
    // A hidden flag draws nothing and has no box, whatever its companions hold.
    Box DrawAtZoom(Display& display, Point origin, int16_t zoom) override;
    Box GetBoxAtZoom(int16_t zoom) const override;
    bool ContainsAtZoom(Point point, int16_t zoom) const override;
    void MoveToReversedLayer() override;
    void SetHeight(int16_t height) override;
    // The stem's, the cloth's, then the shadow's saved form. Reading is all or nothing: a damaged or short
    // record of any of the three fails the stream and changes none of them.
    void Write(SuperString& stream) const override;
    void Read(SuperString& stream) override;

    // Lowered, still, at a new place.
    void MoveTo(Point3D offset);
    void MoveToAndHide(Point3D offset, int16_t hide);
    // Raised at `offset`, in grey when `grey` is non-zero. Answers 1 when its events end by themselves
    // (waving off), 0 when the cloth and shadow wave in place until their next event.
    int16_t Raise(Point3D offset, int16_t grey);
    // Queued show (event 11) or hide (event 10) of all three sprites. The sprite's own Show and Hide, which
    // those events run, act at once on the pole alone, and a hidden pole hides the whole flag.
    void ShowFlag();
    void HideFlag();
    void ClothDrawMode1();
    void ClothDrawMode2();
    void AddStemSound(SOUND_EVENT code, int16_t figureType);

    VXSprite* Cloth() const { return cloth.get(); }
    VXSprite* Shadow() const { return shadow.get(); }
    int32_t Colour() const { return colour; }
    int16_t IsTall() const { return tall; }

    static int16_t IsWaving();
    static void SetWaving();
    static void ClearWaving();
    // Opens the three "Activation Unit Flags" image sets and builds the shared frame lists. Art that lacks
    // the "Shadow" group, a colour's frame set with as many frames, or the stem frames is refused: the sets
    // are closed, the lists stay empty (flags show nothing) and the answer is false.
    [[nodiscard]] static bool LoadBitmaps();
    static void FreeBitmaps();

    // The frame lists the flags use, for the figure code and tests: cloth set of 2 * colour + reversed, grey
    // or not; the shadow's frames; the stem frame of a colour.
    static const List<FrameInfo>& ClothFrames(int32_t index, bool grey);
    static const List<FrameInfo>& ShadowFrames();
    static FrameInfo StemFrame(int32_t colour, int16_t tall);
    // Where a companion stands from the flag's offset, by pole height.
    static Point ClothOffset(bool raised, int16_t tall);
    static Point ShadowOffset(bool raised, int16_t tall);

  private:
    int32_t ClothIndex() const { return 2 * colour + (IsReversed() != 0 ? 1 : 0); }
    // The stem's own lowered or raised frames event: the one pole frame, region unchanged.
    void StemEvent(Point3D offset);

    // The companions show the sets of the flag's layer; the flag's own hidden mark stands for all three.
    std::unique_ptr<VXSprite> cloth;
    std::unique_ptr<VXSprite> shadow;
    int32_t colour = 3;
    int16_t tall = 0;
};
VX_TYPE_NAME(Flag);
