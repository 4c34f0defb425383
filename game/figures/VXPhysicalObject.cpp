// VXPhysicalObject: construction, the formation layouts and the walk of one figure from hex to hex.
#include "game/figures/VXPhysicalObject.h"

#include <algorithm>
#include <vector>

#include "framework/physical/display/SpriteMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Flag.h"
#include "game/figures/Formations.h"
#include "game/figures/MissileImages.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/random.h"

namespace {

// WalkFigure puts two walking frames after these eight, so the full walking cycle starts at index
// 8 + 2 = 10, the loop start below. Change the two constants together.
constexpr int16_t kHelmetFrames = 8;
// A helmet-throwing step loops back past the throw to the walking frames.
constexpr int16_t kHelmetLoopStart = 10;

// The data every figure group shares.
struct SharedFigureData {
    // Opened on first request by WalkingAnimationData, unlike the debris sets, which
    // LoadSharedBitmaps opens together.
    std::unique_ptr<Tessel<FacingOffsets>> walking;
    std::array<std::unique_ptr<Tessel<Bitmap>>, kZoomLevels> routDebris;
};

// The static is built on the first call, so nothing depends on the order in which source files are
// initialised. FreeSharedBitmaps empties it but the object itself stays until the program ends.
SharedFigureData& Shared() {
    static SharedFigureData shared;
    return shared;
}

// The ground of the game landscape of a group's layer.
class LayerGround : public WalkGround {
  public:
    explicit LayerGround(const VXPhysicalObject& group) : group(group) {}
    int16_t RegionHeight(int16_t region) const override {
        VXLandscape* map = Map();
        // Without a map all ground counts as height 0, the lowest, so a walk over it is level and
        // sounds like low ground.
        return map != nullptr ? map->GetBlockElevation(region) : 0;
    }
    bool IsRegionOnMap(int16_t region) const override {
        VXLandscape* map = Map();
        // Negative hexes are turned away before the map is asked.
        return map != nullptr && region >= 0 && map->RegionToBlock(region) >= 0;
    }
    List<short> BuildDriftPath(int16_t region, int16_t& slow) const override {
        // Cleared first, so the caller reads a defined value even when there is no map.
        slow = 0;
        VXLandscape* map = Map();
        return map != nullptr ? map->BuildWaterPath(region, &slow) : List<short>();
    }
    List<short> BuildFleePath(int16_t region, int32_t heading) const override {
        VXLandscape* map = Map();
        return map != nullptr ? map->BuildFleePath(region, heading)
                              : WalkGround::BuildFleePath(region, heading);
    }
    int16_t GetNeighbourRegion(int16_t region, int32_t direction) const override {
        // Goes through the group rather than straight to the map, because the group can still
        // answer by hex arithmetic, turned for the reversed view, when it has no game landscape.
        return group.NeighbourRegion(region, direction);
    }
    bool HasEdgeFeature(int16_t region, int32_t direction) const override {
        VXLandscape* map = Map();
        return map != nullptr && map->IsRiverSide(region, direction) != 0;
    }

  private:
    // Looked up afresh on each call, so a change of the group's layer or of its landscape takes
    // effect at once. Null when the landscape is of another kind.
    VXLandscape* Map() const {
        VXPhysicalLayer* layer = group.Layer();
        return layer != nullptr ? dynamic_cast<VXLandscape*>(layer->GetLandscape(0)) : nullptr;
    }
    // The group owns this ground through its mapGround member, so the reference holds for as long
    // as the ground exists.
    const VXPhysicalObject& group;
};

}  // namespace

bool VXPhysicalObject::LoadSharedBitmaps() {
    // The flag result is kept while the other sets are still opened; the answer speaks for the
    // flag art alone.
    const bool flags = Flag::LoadBitmaps();
    missiles::LoadMissileBitmaps();
    auto& debris = Shared().routDebris;
    debris[0] = std::make_unique<Tessel<Bitmap>>("Generic Rout Debris");
    debris[1] = std::make_unique<Tessel<Bitmap>>("Generic Rout Debris (Half size)");
    debris[2] = std::make_unique<Tessel<Bitmap>>("Generic Rout Debris (Quarter size)");
    return flags;
}

void VXPhysicalObject::FreeSharedBitmaps() {
    Flag::FreeBitmaps();
    missiles::FreeMissileBitmaps();
    // A reference obtained earlier from WalkingAnimationData dangles after this. A later request
    // opens the data anew.
    Shared().walking.reset();
    for (auto& set : Shared().routDebris) set.reset();
}

Tessel<FacingOffsets>& VXPhysicalObject::WalkingAnimationData() {
    if (Shared().walking == nullptr)
        Shared().walking = std::make_unique<Tessel<FacingOffsets>>("Walking Animation Data");
    return *Shared().walking;
}

bool VXPhysicalObject::HasWalkingAnimationData() {
    return Shared().walking != nullptr;
}

Tessel<Bitmap>* VXPhysicalObject::RoutDebris(int16_t zoom) {
    // The index is the zoom level: 0 full size, 1 half, 2 quarter. Any other level gives null, as
    // does a set that is not loaded.
    return zoom >= 0 && zoom < kZoomLevels ? Shared().routDebris[static_cast<size_t>(zoom)].get() : nullptr;
}

VXPhysicalObject::VXPhysicalObject(const std::string& imageSetName, int16_t region, uint32_t facing)
    : LayerFigure(imageSetName, region, 1),
      halfImageSet(imageSetName.empty() ? std::string() : imageSetName + " (Half size)"),
      quarterImageSet(imageSetName.empty() ? std::string() : imageSetName + " (Quarter size)"),
      facing(facing) {
    // Missing art falls back step by step: without "CN" the combat group is the walking group, and
    // without "N" either, both are group 0. With "N" at 8 and no "CN", both become 8.
    const int16_t combat = imageSet.FindGroup("CN");
    const int16_t walk = imageSet.FindGroup("N");
    combatGroup = combat >= 0 ? combat : (walk >= 0 ? walk : 0);
    walkGroup = walk >= 0 ? walk : 0;
    // The remainder runs from 0 to 10, so the flag stands between 5 to the right and 5 to the left
    // of its place, and flags of neighbouring groups do not all line up.
    flagOffset = Point3D(static_cast<int16_t>(5 - platform::ShownDice::Rand() % 11), 0, 0);
}

VXPhysicalObject::~VXPhysicalObject() {
    // AddFigure allocates these tables one by one and the arrays hold plain pointers, so they are
    // deleted by hand, up to each array's own count.
    for (int16_t s = 0; s < slotCount; ++s) delete slotOffsets.At(s);
    for (int16_t s = 0; s < depthCount; ++s) delete slotDepths.At(s);
    // A leader's flag is one of his figures, which the base deletes.
    if (!IsLeader()) delete flag;
}

VXPhysicalObject* VXPhysicalObject::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new VXPhysicalObject(imageSet.Name(), newRegion, newFacing);
}

VXSprite* VXPhysicalObject::GetSprite(int16_t index) {
    return FigureSprite(index);
}

void VXPhysicalObject::AddRampageHitEvents(VXSprite&, int16_t) {}

void VXPhysicalObject::AddTrampleEvents(VXSprite&, int16_t) {}

// The landscape is checked on each call but the ground object is made once and kept. A group whose
// layer has lost its game landscape therefore gets null even if a ground was made earlier.
const WalkGround* VXPhysicalObject::MapGround() const {
    if (layer == nullptr || dynamic_cast<VXLandscape*>(layer->GetLandscape(0)) == nullptr) return nullptr;
    if (mapGround == nullptr) mapGround = std::make_unique<LayerGround>(*this);
    return mapGround.get();
}

int16_t VXPhysicalObject::NeighbourRegion(int16_t fromRegion, int32_t direction) const {
    if (layer != nullptr)
        if (const auto* map = dynamic_cast<const VXLandscape*>(layer->GetLandscape(0)))
            return map->GetNeighbourRegion(fromRegion, direction);
    // The reversed view turns a direction by four places within 1 to 8: 1 becomes 5, 6 becomes 2
    // and 8 becomes 4. With a game landscape on the layer, the map answers instead and this turn
    // is not applied here.
    return static_cast<int16_t>(
        HexInDirection(fromRegion, reversed != 0 ? (direction + 3) % 8 + 1 : direction));
}

Point3D VXPhysicalObject::RegionLocation(int16_t atRegion) const {
    const ZoomLandscape* map = layer != nullptr ? layer->GetLandscape(0) : nullptr;
    return map != nullptr ? map->GetRegionLocation(atRegion) : Point3D();
}

// The range tests lean on the order of FigureKind, so a kind inserted in the middle changes its
// neighbours' pace. The factor multiplies durations: 0.5 turns a time of 300 into 150, which makes
// the walk twice as fast. Leaders, chariots and bolt throwers keep 1.
float VXPhysicalObject::StepSpeedFactor(int32_t figureType) {
    if (figureType >= kFigureFoot && figureType <= kFigurePhalanx) return 0.67F;
    if (figureType >= kFigureMounted && figureType <= kFigureThessalian) return 0.9F;
    if (figureType == kFigureElephant) return 0.5F;
    if (figureType == kFigurePhalanxFoot) return 0.67F;
    return 1.0F;
}

const char* VXPhysicalObject::WalkingGroupOf(int32_t figureType) {
    switch (figureType) {
        case kFigureFoot:
        case kFigureFootB:
        case kFigureFootC:
            return "Foot";
        case kFigurePhalanx:
        case kFigurePhalanxFoot:
            return "Phalanx";
        case kFigureLeader:
        case kFigureElephantLeader:
            return "Leader";
        case kFigureChariot:
            return "Chariot";
        case kFigureMounted:
        case kFigureLancer:
        case kFigureLancerB:
            return "Mounted";
        case kFigureCompanion:
            return "Companion";
        case kFigureThessalian:
            return "Thessalian";
        case kFigureElephant:
            return "Elephant";
        case kFigureBoltThrower:
            return "Oxybeles";
        default:
            return "";
    }
}

bool VXPhysicalObject::IsFigureAlive(int16_t i) const {
    // State 0 means standing. Until FinishLayout has made the states, no figure counts as alive.
    return figureStates != nullptr && i >= 0 && i < spriteCount && figureStates[static_cast<size_t>(i)] == 0;
}

int32_t VXPhysicalObject::StepDirectionBetween(int16_t from, int16_t to) const {
    const int32_t d = HexStepDirection(from, to);
    // The same half turn as in NeighbourRegion, which keeps the direction of a step and the
    // neighbour found in that direction in agreement on the reversed view.
    return reversed != 0 ? (d + 3) % 8 + 1 : d;
}

int16_t VXPhysicalObject::FigureState(int16_t figure) const {
    return figureStates != nullptr && figure >= 0 && figure < spriteCount
               ? figureStates[static_cast<size_t>(figure)]
               : -1;
}

// Figures and slots are numbered apart: they match after FinishLayout, but a rear figure that
// steps into a gap takes over another slot. Positions must therefore be looked up through SlotOf
// and not by the figure's own number.
Point3D VXPhysicalObject::RestOf(int16_t figure, int32_t towards) const {
    return SlotOffset(SlotOf(figure), towards);
}

int16_t VXPhysicalObject::DepthOf(int16_t figure, int32_t towards) const {
    return SlotDepth(SlotOf(figure), towards);
}

int16_t VXPhysicalObject::SlotOf(int16_t figure) const {
    return figure >= 0 && figure < spriteCount ? figureSlots.AtConst(figure) : -1;
}

Point3D VXPhysicalObject::SlotOffset(int16_t slot, int32_t towards) const {
    // An unknown slot or facing yields a zero offset, so the -1 that SlotOf gives for a missing
    // figure can be passed straight in.
    if (slot < 0 || slot >= slotCount || towards < 1 || towards > 8) return Point3D();
    return (*slotOffsets.AtConst(slot))[static_cast<size_t>(towards)];
}

int16_t VXPhysicalObject::SlotDepth(int16_t slot, int32_t towards) const {
    // Checked against depthCount, which grows only for figures added with depths. A slot finds its
    // own depths only if all figures of a layout have a depth table or none has.
    if (slot < 0 || slot >= depthCount || towards < 1 || towards > 8) return -1;
    return (*slotDepths.AtConst(slot))[static_cast<size_t>(towards)];
}

int16_t VXPhysicalObject::RearPartner(int16_t figure) const {
    // Bounded by the length of the partner table, not by the number of sprites. -1 means that
    // nobody stands behind the figure.
    return rearPartner != nullptr && figure >= 0 && figure < rearCount
               ? rearPartner[static_cast<size_t>(figure)]
               : -1;
}

void VXPhysicalObject::SetSide(int32_t value) {
    side = value;
    for (int16_t i = 0; i < spriteCount; ++i)
        if (VXSprite* sprite = FigureSprite(i)) sprite->SetSide(value);
}

VXSprite* VXPhysicalObject::FigureSprite(int16_t figure) const {
    return figure >= 0 && figure < spriteCount ? dynamic_cast<VXSprite*>(spriteAt.AtConst(figure)) : nullptr;
}

std::string VXPhysicalObject::GroupName(int16_t group) {
    // The image set has one selected group that other code relies on, so it is put back after the
    // name has been copied out.
    const int16_t current = imageSet.CurrentGroup();
    imageSet.SetCurrentGroup(group);
    std::string name = imageSet.CurrentGroupName();
    imageSet.SetCurrentGroup(current);
    return name;
}

// Slots and sprites are appended together, so the order of the calls sets the numbering that the
// partner tables and the walking data count on.
void VXPhysicalObject::AddFigure(const std::array<Point, 9>& rests, const std::array<int16_t, 9>* depths,
                                 int16_t depth) {
    auto* offsets = new std::array<Point3D, 9>();
    for (size_t f = 0; f < rests.size(); ++f) (*offsets)[f] = figures::GroundPoint(rests[f]);
    slotOffsets.At(slotCount++) = offsets;
    if (depths != nullptr) {
        slotDepths.At(depthCount++) = new std::array<int16_t, 9>(*depths);
        // The table overrides the depth passed in. Entry 0 serves a facing above 8 as well as
        // facing 0.
        depth = (*depths)[facing <= 8 ? facing : 0];
    }
    // Rest and standing frame need a facing of 1 to 8; any other is drawn as facing 1, in frame 0.
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    auto* sprite = new VXSprite(region, (*offsets)[at], FrameInfo("Standing", static_cast<int16_t>(at - 1)),
                                depth, this, 1, &imageSet, &halfImageSet, &quarterImageSet, reversed);
    AddSprite(sprite, (*offsets)[at]);
    // Announced after AddSprite, so the sprite already belongs to the group when listeners hear of
    // it.
    Post(msg::SpriteCreated, static_cast<Sprite*>(sprite));
}

// Must follow the last AddFigure, since both the slots and the states are sized by the sprites
// made so far. The new array starts at zero, which is the standing state.
void VXPhysicalObject::FinishLayout() {
    for (int16_t i = 0; i < spriteCount; ++i) figureSlots.At(i) = i;
    figureStates = std::make_unique<int16_t[]>(static_cast<size_t>(spriteCount));
}

void VXPhysicalObject::BuildLayout() {
    const formations::Rests rests{Point(),
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest,
                                  formations::kLeaderRest};
    AddFigure(rests, nullptr, -1);
}

void VXPhysicalObject::BuildFootLayout() {
    // Rests and depths are parallel tables: entry s of both describes the same slot.
    for (size_t s = 0; s < formations::kFoot.size(); ++s)
        AddFigure(formations::kFoot[s], &formations::kFootDepths[s], -1);
    FinishLayout();
}

void VXPhysicalObject::BuildMountedLayout() {
    // Mounted slots have no depth tables, so SlotDepth answers -1 for them.
    for (const formations::Rests& rests : formations::kMounted) AddFigure(rests, nullptr, -1);
    FinishLayout();
}

void VXPhysicalObject::BuildLeaderLayout() {
    formations::Rests rests{};
    // The leader stands at the same point in all eight facings; only his standing frame turns.
    rests.fill(formations::kLeaderRest);
    rests[0] = Point();
    AddFigure(rests, nullptr, 1);
    FinishLayout();
    FigureSprite(0)->EnableAllSoundEvents();
}

void VXPhysicalObject::SetRearPartners(std::initializer_list<int16_t> partners) {
    rearCount = static_cast<int16_t>(partners.size());
    rearPartner = std::make_unique<int16_t[]>(partners.size());
    std::copy(partners.begin(), partners.end(), rearPartner.get());
    // Needs the layout to have run, as the sprite is found by its number. An empty list looks up
    // figure -1, finds null and changes nothing.
    if (VXSprite* last = FigureSprite(static_cast<int16_t>(rearCount - 1))) last->EnableAllSoundEvents();
}

void VXPhysicalObject::LinkRanksOfFour() {
    // Figure 0 is backed by 4, 1 by 5, 2 by 6 and 3 by 7; the rear four have nobody behind them.
    SetRearPartners({4, 5, 6, 7, -1, -1, -1, -1});
}

void VXPhysicalObject::LinkRanksOfThree() {
    SetRearPartners({3, 4, 5, -1, -1, -1});
}

DirectionOffsets VXPhysicalObject::StepsOfSlot(Tessel<FacingOffsets>& walking, int16_t slot, size_t at,
                                               bool* lacking) const {
    DirectionOffsets steps;
    // The slot number is the item number in whichever group is selected, so the caller must select
    // the figure kind's group first.
    if (const FacingOffsets* item = walking.GetItemAt(slot)) {
        steps = item->facings[at];
    } else {
        if (lacking != nullptr) *lacking = true;
        // Only the rest is filled in; the waypoints keep their default values, and the walk still
        // ends at the right spot because its last event uses the rest.
        steps.rest = SlotOffset(slot, static_cast<int32_t>(at));
    }
    return steps;
}

// Turns a hex path into sprite events. Each step picks a direction and its frames, then one or two
// legs queue waypoints according to the heights on either side. The last waypoint of a step is
// replaced by the figure's rest, so each step starts from a known place.
void VXPhysicalObject::WalkFigure(int16_t slot, VXSprite& sprite, const List<short>& path,
                                  const WalkGround& ground, const DirectionOffsets& steps, int16_t routing,
                                  int16_t firstRoutStep) {
    std::vector<int16_t> hexes;
    for (const short hex : path) hexes.push_back(hex);
    if (hexes.empty()) return;
    const Point3D rest = steps.rest;
    // Only a destroyed group's walk has its durations scaled.
    const float speed = destroyed != 0 ? StepSpeedFactor(figureType) : 1.0F;
    const bool rampaging = figureType == kFigureElephant && destroyed != 0;
    const auto sound = [&](int32_t code, int16_t first) {
        sprite.AddSoundEvent(static_cast<SOUND_EVENT>(code), first, 0);
    };
    // Scatter grows with cohesion loss. At 50 the spans are 15 and 5, giving at most 3 sideways
    // and 1 up or down; at 100 they become 45 and 15, giving up to 22 and 7. At 0 there is no
    // scatter, yet two numbers are still drawn, y before x, so changing the calls or their order
    // shifts later random results.
    const auto jitter = [&]() {
        const int32_t sx = cohesionLoss >= 100 ? 45 : 15;
        const int32_t sy = cohesionLoss >= 100 ? 15 : 5;
        const int32_t ry = platform::ShownDice::Rand() % sy;
        const int32_t rx = platform::ShownDice::Rand() % sx;
        return Point(static_cast<int16_t>(cohesionLoss * (sx / 2 - rx) / 100),
                     static_cast<int16_t>(cohesionLoss * (sy / 2 - ry) / 100));
    };

    int16_t x = hexes[0];
    if (ground.RegionHeight(x) == 0) sound(kSoundLowGround, 0);
    bool first = true;
    for (size_t i = 1; i < hexes.size(); ++i) {
        int16_t y = hexes[i];
        int32_t d = StepDirectionBetween(x, y);
        // Two diagonal steps that add up to straight up or down become one straight step: 8 then 2
        // becomes 1, and 6 then 4 becomes 5. A rampaging elephant keeps its single steps, because
        // its strikes are queued only on those, and so does a first step with a helmet throw,
        // which has no straight form.
        if (i + 1 < hexes.size() && !rampaging && !(routing != 0 && first && firstRoutStep != 0)) {
            const int32_t e = StepDirectionBetween(y, hexes[i + 1]);
            // Both flanking hexes must exist, since figures left and right of the centre pass
            // through different ones.
            const auto sidesOnMap = [&](int32_t a, int32_t b) {
                return ground.IsRegionOnMap(ground.GetNeighbourRegion(x, a)) &&
                       ground.IsRegionOnMap(ground.GetNeighbourRegion(x, b));
            };
            const bool up = (d == 8 && e == 2) || (d == 2 && e == 8);
            const bool down = (d == 6 && e == 4) || (d == 4 && e == 6);
            if ((up && sidesOnMap(8, 2)) || (down && sidesOnMap(6, 4))) {
                // Takes the following hex out of the path as well, so the loop does not walk it a
                // second time.
                y = hexes[++i];
                d = up ? 1 : 5;
            }
        }
        const HillOffsets* hill = &steps.steps[static_cast<size_t>(d)];
        stepDirection = d;

        List<FrameInfo> frames;
        // Walking groups lie in direction order from walkGroup on, so direction 3 uses walkGroup +
        // 2.
        const std::string walkName = GroupName(static_cast<int16_t>(walkGroup + d - 1));
        const int16_t walkSize = imageSet.GetGroupSize(static_cast<int16_t>(walkGroup + d - 1));
        const int16_t helmetGroup = imageSet.FindGroup("HelmetN");
        const bool helmet =
            routing != 0 && firstRoutStep != 0 && first && helmetGroup >= 0 && d != 1 && d != 5;
        if (helmet) {
            const std::string helmetName = GroupName(static_cast<int16_t>(helmetGroup + d - 1));
            // Eight throwing frames, then walking frames 3 and 4 as a bridge into the full cycle.
            // The loop start skips all ten, so the helmet is thrown once however long the step
            // lasts.
            for (int16_t k = 0; k < kHelmetFrames; ++k) frames.Append(FrameInfo(helmetName, k));
            frames.Append(FrameInfo(walkName, 3));
            frames.Append(FrameInfo(walkName, 4));
        }
        for (int16_t k = 0; k < walkSize; ++k) frames.Append(FrameInfo(walkName, k));
        const int16_t type = helmet ? kEventLoopMove : kEventMove;
        const int16_t loopStart = helmet ? kHelmetLoopStart : 0;
        Point shift = jitter();
        first = false;
        // While walking, the depth follows the direction of the step and not the group's facing.
        const int16_t depth = SlotDepth(slot, stepDirection);

        // Reads `shift` by reference, so the fresh jitter drawn between the two legs of a straight
        // step applies to the second leg. Scaled times are cut to whole numbers.
        const auto event = [&](int16_t in, Point3D to, int32_t time) {
            const Point4D target(static_cast<int16_t>(to.x + shift.x), static_cast<int16_t>(to.y + shift.y),
                                 0, static_cast<int32_t>(static_cast<float>(time) * speed));
            sprite.AddFramesEvent(in, target, frames, depth, type, loopStart);
        };
        // A rampaging elephant strikes just before the last event of each step into a hex and tramples
        // right after it.
        const auto leg = [&](int16_t a, int16_t b, const HillOffsets& h, bool toRest, bool single) {
            const int16_t ha = ground.RegionHeight(a);
            const int16_t hb = ground.RegionHeight(b);
            const auto last = [&](int16_t in, Point3D to, int32_t time) {
                if (single && rampaging) AddRampageHitEvents(sprite, b);
                event(in, to, time);
                if (single && rampaging) AddTrampleEvents(sprite, b);
            };
            // Going down, all three waypoints belong to the lower hex. Going up, the first still
            // belongs to the hex being left and the other two to the higher one. Level ground
            // needs just two, both in the new hex.
            if (hb < ha) {
                event(b, h.downhill.points[0], h.downhill.times[0]);
                event(b, h.downhill.points[1], h.downhill.times[1]);
                if (hb == 0) sound(kSoundLowGround, 0);
                // The jitter is added to the rest too, so a figure of a shaken group stops a
                // little off its place.
                last(b, toRest ? rest : h.downhill.points[2], h.downhill.times[2]);
            } else if (hb > ha) {
                event(a, h.uphill.points[0], h.uphill.times[0]);
                if (ha == 0) sound(kSoundClimbFromLowGround, 0);
                event(b, h.uphill.points[1], h.uphill.times[1]);
                last(b, toRest ? rest : h.uphill.points[2], h.uphill.times[2]);
            } else {
                event(b, h.level.points[0], h.level.times[0]);
                last(b, toRest ? rest : h.level.points[1], h.level.times[1]);
            }
        };

        if (d == 1 || d == 5) {
            // A straight step passes between two hexes, and each figure takes the one on its own
            // side. Going up, a rest x of -12 leads through 8, while 0 or more leads through 2;
            // going down, the same figures use 6 and 4.
            const int32_t side = d == 1 ? (rest.x < 0 ? 8 : 2) : (rest.x >= 0 ? 4 : 6);
            const int16_t middle = ground.GetNeighbourRegion(x, side);
            if (ground.HasEdgeFeature(x, side)) sound(kSoundEdgeCrossing, 0);
            // The middle hex is only passed through, so this leg ends on its own waypoint and not
            // at the rest.
            leg(x, middle, *hill, false, false);
            // Entries 9 and 10 hold the second half of a straight step, up and down; entries 1 and
            // 5 gave the first half.
            hill = &steps.steps[d == 1 ? 9 : 10];
            shift = jitter();
            leg(middle, y, *hill, true, false);
        } else {
            if (ground.HasEdgeFeature(x, d)) sound(kSoundEdgeCrossing, 0);
            leg(x, y, *hill, true, true);
        }
        // After a merged step this is two hexes further along the path, not one.
        x = y;
    }
    sound(kSoundEndWalk, static_cast<int16_t>(figureType));
    // These end on their last walking event: no standing frame is queued for a leader's group, a
    // flag or a rampaging elephant.
    if (IsLeader() || &sprite == flag || rampaging) return;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    // Back from the depth of the last step's direction to that of the group's facing, so the ranks
    // overlap correctly once they stand.
    const int16_t depth = SlotDepth(slot, static_cast<int32_t>(at));
    List<FrameInfo> standing;
    // A routing figure stands in its own "StandingR" frames, numbered by facing like the ordinary
    // ones.
    standing.Append(FrameInfo(routing != 0 ? "StandingR" : "Standing", static_cast<int16_t>(at - 1)));
    sprite.AddFramesEvent(hexes.back(), Point4D(0, 0, 0, 0), standing, depth, kEventFrames, 0);
}
