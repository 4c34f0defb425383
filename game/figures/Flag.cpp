// Flag: the pole, its cloth and shadow, the shared frame lists of the twelve colour schemes and the offsets
// that place the companions.
#include "game/figures/Flag.h"

#include <string>
#include <utility>

#include "framework/bus/Stream.h"
#include "platform/core/random.h"

namespace {

// Rows: normal pole, tall pole.
constexpr std::array<Point, 2> kClothRaised{Point(0, -94), Point(0, -161)};
// Lowering adds 12 to y on both poles: -94 becomes -82 and -161 becomes -149. The tall row is the
// normal row with 67 taken from y, here and in the shadow tables.
constexpr std::array<Point, 2> kClothLowered{Point(0, -82), Point(0, -149)};
constexpr std::array<Point, 2> kShadowRaised{Point(34, 23), Point(34, -44)};
// A lowered shadow moves by (-3, -4) from its raised place: (34, 23) becomes (31, 19).
constexpr std::array<Point, 2> kShadowLowered{Point(31, 19), Point(31, -48)};

// The two names are stems of group names that ClothSetName completes. The two numbers are frame
// indices in the "Stem" group, for the normal and the tall pole.
struct Scheme {
    const char* cloth;
    const char* grey;
    int16_t stem;
    int16_t tallStem;
};

// The position in this table is the colour number, so the order must stay. Some schemes repeat,
// such as 3 and 4, while 6 and 9 differ only in their tall pole, frame 4 against frame 2.
constexpr std::array<Scheme, Flag::kColours> kSchemes{{
    {"Red Pennant", "Pennant", 0, 0},
    {"Blue Pennant", "Pennant", 0, 0},
    {"Green Pennant", "Pennant", 0, 0},
    {"White Pennant", "Pennant", 0, 0},
    {"White Pennant", "Pennant", 0, 0},
    {"Blue Pennant", "Pennant", 0, 0},
    {"Red Banner", "Red Banner", 1, 4},
    {"Violet Pennant", "Pennant", 0, 0},
    {"Violet Pennant", "Pennant", 0, 0},
    {"Red Banner", "Red Banner", 1, 2},
    {"White Banner", "White Banner", 1, 2},
    {"Celtic Blue Pennant", "Celtic Blue Pennant", 3, 3},
}};
// The fewest "Stem" frames LoadBitmaps accepts. It must stay above the highest stem index in
// kSchemes, which is 4.
constexpr int16_t kStemFrames = 5;

// An index is twice the colour, plus one for the reversed view. Index 13 gives scheme 6 with the
// reversed suffix, so its grey name is "Red Banner Rev Dis". The suffixes must be added in this
// order to match the group names in the artwork.
std::string ClothSetName(int32_t index, bool grey) {
    const Scheme& scheme = kSchemes[static_cast<size_t>(index / 2)];
    std::string name = grey ? scheme.grey : scheme.cloth;
    if (index % 2 == 1) name += " Rev";
    if (grey) name += " Dis";
    return name;
}

// The module data every flag shares.
struct FlagArt {
    // Full, half and quarter size, in that order. Flags pass raw pointers to these sets to their
    // sprites, while the ownership stays here.
    std::array<std::unique_ptr<Tessel<Bitmap>>, kZoomLevels> sets;
    std::array<List<FrameInfo>, 2 * Flag::kColours> cloth;
    std::array<List<FrameInfo>, 2 * Flag::kColours> greyCloth;
    List<FrameInfo> shadow;
    std::array<FrameInfo, Flag::kColours> stems;
    std::array<FrameInfo, Flag::kColours> tallStems;
    // One switch for all flags, read when a flag is raised. Clear leaves it alone, so reloading
    // the artwork keeps the setting.
    int16_t animated = 1;

    void Clear() {
        for (auto& list : cloth) list = List<FrameInfo>();
        for (auto& list : greyCloth) list = List<FrameInfo>();
        shadow = List<FrameInfo>();
        stems.fill(FrameInfo());
        tallStems.fill(FrameInfo());
    }
};

// Built on first use, so it does not depend on the order in which other static objects are made.
FlagArt& Art() {
    static FlagArt art;
    return art;
}

Point3D ShiftedBy(Point3D offset, Point by) {
    return Point3D(static_cast<int16_t>(offset.x + by.x), static_cast<int16_t>(offset.y + by.y), 0);
}

Point4D At(Point3D offset, Point by) {
    const Point3D at = ShiftedBy(offset, by);
    return Point4D(at.x, at.y, 0, 0);
}

// Gives an empty list for an empty input, rather than a list holding a blank frame.
List<FrameInfo> First(const List<FrameInfo>& frames) {
    List<FrameInfo> one;
    FrameInfo head;
    if (frames.PeekFirst(head) != 0) one.Append(head);
    return one;
}

List<FrameInfo> One(const FrameInfo& frame) {
    List<FrameInfo> one;
    one.Append(frame);
    return one;
}

// The first frame of a list turned to its end.
void Rotate(List<FrameInfo>& frames) {
    FrameInfo head;
    if (frames.PeekFirst(head) == 0) return;
    frames.RemoveFirst();
    frames.Append(head);
}

void AddBoxes(ZoomBoxes& into, const ZoomBoxes& from) {
    for (size_t z = 0; z < kZoomLevels; ++z)
        for (const Box& box : from[z]) into[z].Append(box);
}

// Replaces a colour outside 0 to 11 with 3, a white pennant, so -1 and 12 both give 3 and kSchemes
// is not indexed out of range.
int32_t ValidColour(int32_t colour) {
    return colour >= 0 && colour < Flag::kColours ? colour : 3;
}

}  // namespace

// Builds the pole as the base sprite and the cloth and shadow as companions, all in the lowered
// position. The base is initialised before the members, so its frame must come from the
// parameters. LoadBitmaps has to run first, as the frames and set pointers are taken here.
Flag::Flag(int16_t region, Point3D offset, int32_t colour, int16_t onReversedView, int16_t tall)
    : VXSprite(region, offset, StemFrame(ValidColour(colour), tall), -1, nullptr, 1, Art().sets[0].get(),
               Art().sets[1].get(), Art().sets[2].get(), 0),
      colour(ValidColour(colour)),
      tall(tall != 0 ? 1 : 0) {
    // The parameter hides the member of the same name, so the two differ exactly when ValidColour
    // had to replace the value.
    Assert(colour == this->colour ? 1 : 0, "Flag colour out of range", kSourceName, __LINE__);
    const int32_t index = 2 * this->colour + (onReversedView != 0 ? 1 : 0);
    FrameInfo clothFrame;
    ClothFrames(index, false).PeekFirst(clothFrame);
    FrameInfo shadowFrame;
    ShadowFrames().PeekFirst(shadowFrame);
    cloth = std::make_unique<VXSprite>(region, ShiftedBy(offset, ClothOffset(false, this->tall)), clothFrame,
                                       -1, nullptr, 1, Art().sets[0].get(), Art().sets[1].get(),
                                       Art().sets[2].get(), 0);
    shadow = std::make_unique<VXSprite>(region, ShiftedBy(offset, ShadowOffset(false, this->tall)),
                                        shadowFrame, -1, nullptr, 1, Art().sets[0].get(), Art().sets[1].get(),
                                        Art().sets[2].get(), 0);
    SetPassive(1);
    cloth->SetPassive(1);
    shadow->SetPassive(1);
}

Flag::~Flag() = default;

// Queues an event for the pole alone. The call names VXSprite because Flag's own AddFramesEvent
// would queue events for the cloth and shadow as well.
void Flag::StemEvent(Point3D offset) {
    VXSprite::AddFramesEvent(-1, At(offset, Point(0, 0)), One(StemFrame(colour, tall)), -1, kEventMove, 0);
}

// The bitmaps are ignored, since a flag supplies its own frames in AddFramesEvent.
void Flag::AddEvent(int16_t eventRegion, const Point4D& target, const List<Bitmap*>&, int16_t eventDepth,
                    int16_t type, int16_t loopStart) {
    AddFramesEvent(eventRegion, target, List<FrameInfo>(), eventDepth, type, loopStart);
}

// Ignores the caller's frames and gives each part its own: the pole one stem frame, the companions
// their full cycles in the raised position. For a normal pole and a target of (100, 200), the
// cloth goes to (100, 106) and the shadow to (134, 223). The last two parts of the target reach
// only the pole.
void Flag::AddFramesEvent(int16_t eventRegion, const Point4D& target, const List<FrameInfo>&,
                          int16_t eventDepth, int16_t type, int16_t loopStart) {
    const Point3D at(target.x, target.y, 0);
    VXSprite::AddFramesEvent(eventRegion, target, One(StemFrame(colour, tall)), eventDepth, type, loopStart);
    cloth->AddFramesEvent(eventRegion, At(at, ClothOffset(true, tall)), ClothFrames(ClothIndex(), false),
                          eventDepth, type, loopStart);
    shadow->AddFramesEvent(eventRegion, At(at, ShadowOffset(true, tall)), ShadowFrames(), eventDepth, type,
                           loopStart);
}

// Goes to all three parts, which keeps their hidden states together. The drawing and hit tests
// rely on that, since they ask only the pole.
void Flag::AddTypedEvent(int16_t type) {
    VXSprite::AddTypedEvent(type);
    cloth->AddTypedEvent(type);
    shadow->AddTypedEvent(type);
}

void Flag::AddChangeRegionEvent(int16_t newRegion) {
    cloth->AddChangeRegionEvent(newRegion);
    shadow->AddChangeRegionEvent(newRegion);
    VXSprite::AddChangeRegionEvent(newRegion);
}

// Each part must be updated with the same time to stay in step. Their boxes are appended for each
// zoom level, not merged into one.
ZoomBoxes Flag::UpdateAtZooms(int32_t now) {
    ZoomBoxes boxes = cloth->UpdateAtZooms(now);
    AddBoxes(boxes, VXSprite::UpdateAtZooms(now));
    AddBoxes(boxes, shadow->UpdateAtZooms(now));
    return boxes;
}

// The pole's hidden state decides for the whole flag. The answer is the union of what the three
// parts drew.
Box Flag::DrawAtZoom(Display& display, Point origin, int16_t zoom) {
    if (IsHidden()) return EmptyBox;
    Box box = VXSprite::DrawAtZoom(display, origin, zoom);
    box = UnionOf(box, cloth->DrawAtZoom(display, origin, zoom));
    return UnionOf(box, shadow->DrawAtZoom(display, origin, zoom));
}

Box Flag::GetBoxAtZoom(int16_t zoom) const {
    if (IsHidden()) return EmptyBox;
    const Box box = UnionOf(cloth->GetBoxAtZoom(zoom), shadow->GetBoxAtZoom(zoom));
    return UnionOf(box, VXSprite::GetBoxAtZoom(zoom));
}

bool Flag::ContainsAtZoom(Point point, int16_t zoom) const {
    if (IsHidden()) return false;
    return VXSprite::ContainsAtZoom(point, zoom) || cloth->ContainsAtZoom(point, zoom) ||
           shadow->ContainsAtZoom(point, zoom);
}

void Flag::MoveToReversedLayer() {
    VXSprite::MoveToReversedLayer();
    cloth->MoveToReversedLayer();
    shadow->MoveToReversedLayer();
}

void Flag::SetHeight(int16_t height) {
    cloth->SetHeight(height);
    shadow->SetHeight(height);
    VXSprite::SetHeight(height);
}

// Three sprite records in the order pole, cloth, shadow, which Read must follow. Colour and tall
// are not added, so a flag being read keeps those its constructor set.
void Flag::Write(SuperString& stream) const {
    VXSprite::Write(stream);
    cloth->Write(stream);
    shadow->Write(stream);
}

void Flag::Read(SuperString& stream) {
    // The three records are checked on scratch sprites first, so that a damaged cloth or shadow record does
    // not leave the pole read and its companions as they were.
    const int32_t start = stream.GetReadPosition();
    // One pass for each of the three records, ending early at the first failure.
    for (int i = 0; i < 3 && !stream.Failed(); ++i) {
        VXSprite scratch;
        scratch.Read(stream);
    }
    // Nothing of this flag has changed yet, so a failed read leaves it whole.
    if (stream.Failed()) return;
    // Goes back to the first record, because the scratch pass has consumed all three.
    stream.SetReadPosition(start);
    VXSprite::Read(stream);
    cloth->Read(stream);
    shadow->Read(stream);
}

// Puts the flag at rest: lowered, on the first frame, and in its normal cloth even if it was
// raised grey. With a normal pole at (50, 100) the cloth goes to (50, 18) and the shadow to (81,
// 119).
void Flag::MoveTo(Point3D offset) {
    cloth->AddFramesEvent(-1, At(offset, ClothOffset(false, tall)), First(ClothFrames(ClothIndex(), false)),
                          -1, kEventMove, 0);
    shadow->AddFramesEvent(-1, At(offset, ShadowOffset(false, tall)), First(ShadowFrames()), -1, kEventMove,
                           0);
    StemEvent(offset);
}

void Flag::MoveToAndHide(Point3D offset, int16_t hide) {
    MoveTo(offset);
    if (hide != 0) HideFlag();
}

// Shows the flag and queues its raised position, either with a full waving cycle or with a single
// still frame. Grey changes the cloth only, as there is one set of shadow frames. Answers 0 when
// the flag waves and 1 when it stands still.
int16_t Flag::Raise(Point3D offset, int16_t grey) {
    ShowFlag();
    const List<FrameInfo>& frames = ClothFrames(ClothIndex(), grey != 0);
    if (Art().animated != 0) {
        // Each flag starts waving on a frame of its own; its cloth and shadow keep step.
        List<FrameInfo> clothCycle = frames;
        // Copies, because the lists behind them are shared by all flags and must keep their order.
        List<FrameInfo> shadowCycle = ShadowFrames();
        for (int i = 0;; ++i) {
            const int n = clothCycle.Count();
            // Rolled afresh on each pass, so the starting frames are not equally likely. With four
            // frames, the chances of 0, 1, 2 and 3 turns are 8, 12, 9 and 3 in 32. The loop ends
            // at the latest when i is n - 1, and an empty cycle ends it at once.
            const int r = n == 0 ? 0 : platform::ShownDice::Rand() % n;
            if (i >= r) break;
            Rotate(clothCycle);
            // Turned as often as the cloth. The two stay matched because LoadBitmaps gives both
            // lists the same length.
            Rotate(shadowCycle);
        }
        cloth->AddFramesEvent(-1, At(offset, ClothOffset(true, tall)), clothCycle, -1, kEventJump, 0);
        shadow->AddFramesEvent(-1, At(offset, ShadowOffset(true, tall)), shadowCycle, -1, kEventJump, 0);
    } else {
        cloth->AddFramesEvent(-1, At(offset, ClothOffset(true, tall)), First(frames), -1, kEventMove, 0);
        shadow->AddFramesEvent(-1, At(offset, ShadowOffset(true, tall)), First(ShadowFrames()), -1,
                               kEventMove, 0);
    }
    StemEvent(offset);
    return Art().animated != 0 ? 0 : 1;
}

void Flag::ShowFlag() {
    AddTypedEvent(kEventShow);
}

void Flag::HideFlag() {
    AddTypedEvent(kEventHide);
}

// Only the cloth changes its draw mode; the pole and shadow keep theirs.
void Flag::ClothDrawMode1() {
    cloth->AddTypedEvent(kEventDrawMode1);
}

void Flag::ClothDrawMode2() {
    cloth->AddTypedEvent(kEventDrawMode2);
}

void Flag::AddStemSound(SOUND_EVENT code, int16_t figureType) {
    AddSoundEvent(code, figureType, 0);
}

int16_t Flag::IsWaving() {
    return Art().animated;
}

void Flag::SetWaving() {
    Art().animated = 1;
}

// Affects flags raised from now on. Events already queued are left as they are.
void Flag::ClearWaving() {
    Art().animated = 0;
}

// Valid indices run from 0 to 23. Others get a static empty list, since the returned reference
// must outlive the call.
const List<FrameInfo>& Flag::ClothFrames(int32_t index, bool grey) {
    static const List<FrameInfo> none;
    if (index < 0 || index >= 2 * kColours) return none;
    return grey ? Art().greyCloth[static_cast<size_t>(index)] : Art().cloth[static_cast<size_t>(index)];
}

const List<FrameInfo>& Flag::ShadowFrames() {
    return Art().shadow;
}

FrameInfo Flag::StemFrame(int32_t colour, int16_t tall) {
    if (colour < 0 || colour >= kColours) return FrameInfo();
    return tall != 0 ? Art().tallStems[static_cast<size_t>(colour)]
                     : Art().stems[static_cast<size_t>(colour)];
}

// Any value of tall but zero selects the second row of the table.
Point Flag::ClothOffset(bool raised, int16_t tall) {
    return (raised ? kClothRaised : kClothLowered)[tall != 0 ? 1 : 0];
}

Point Flag::ShadowOffset(bool raised, int16_t tall) {
    return (raised ? kShadowRaised : kShadowLowered)[tall != 0 ? 1 : 0];
}

// Checks the full-size set completely before filling a single list. On failure the lists are
// therefore still empty from Clear and the sets are released. Assigning new sets destroys the old
// ones, so no flag still using them may exist.
bool Flag::LoadBitmaps() {
    FlagArt& art = Art();
    art.Clear();
    art.sets[0] = std::make_unique<Tessel<Bitmap>>("Activation Unit Flags");
    art.sets[1] = std::make_unique<Tessel<Bitmap>>("Activation Unit Flags (Half size)");
    art.sets[2] = std::make_unique<Tessel<Bitmap>>("Activation Unit Flags (Quarter size)");
    const Tessel<Bitmap>& full = *art.sets[0];
    const int16_t shadowGroup = full.FindGroup("Shadow");
    // The shadow's frame count sets the length of all cycles. A missing shadow group gives 0,
    // which fails the check below.
    const int16_t n = shadowGroup >= 0 ? full.GetGroupSize(shadowGroup) : 0;
    bool whole =
        n > 0 && full.FindGroup("Stem") >= 0 && full.GetGroupSize(full.FindGroup("Stem")) >= kStemFrames;
    for (int32_t index = 0; whole && index < 2 * kColours; ++index) {
        for (const bool grey : {false, true}) {
            const int16_t group = full.FindGroup(ClothSetName(index, grey));
            // A longer group passes, but only its first n frames are used: with 8 shadow frames
            // and 10 cloth frames, the last two are left out.
            if (group < 0 || full.GetGroupSize(group) < n) whole = false;
        }
    }
    if (!whole) {
        FreeBitmaps();
        return false;
    }
    // Cloth, grey cloth and shadow get the same frame numbers in the same order, which Raise needs
    // to turn them together.
    for (int16_t i = 0; i < n; ++i) {
        for (int32_t index = 0; index < 2 * kColours; ++index) {
            art.cloth[static_cast<size_t>(index)].Append(FrameInfo(ClothSetName(index, false), i));
            art.greyCloth[static_cast<size_t>(index)].Append(FrameInfo(ClothSetName(index, true), i));
        }
        art.shadow.Append(FrameInfo("Shadow", i));
    }
    for (size_t c = 0; c < kSchemes.size(); ++c) {
        art.stems[c] = FrameInfo("Stem", kSchemes[c].stem);
        art.tallStems[c] = FrameInfo("Stem", kSchemes[c].tallStem);
    }
    return true;
}

// Releases the three sets but keeps the frame lists and the waving switch. Flags hold raw pointers
// into these sets, so they must be gone first.
void Flag::FreeBitmaps() {
    for (auto& set : Art().sets) set.reset();
}
