// VXPhysicalObject's casualties, routs and eliminations: figures that fall to cohesion hits, rampages and
// elimination, the figure-by-figure play of a combat with its deaths spread over the fight and the rear
// rank stepping into the gaps, riderless horses and running chariots, and the rout that drops spears,
// shields and helmets and runs off the hex.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/bus/Utils.h"
#include "framework/landscape/display/IsometricHexLandscape.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Flag.h"
#include "game/figures/PHorse.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/model/RandomGenerator.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/random.h"

namespace {

// The sound code of a fight; those of its end and of a fall are every group's (FigureBasics.h).
constexpr int32_t kSoundCombat = 15;

// A combat lasts 7200 units: an approach, then two beats of two strokes of 1800 from 600 on.
constexpr int32_t kCombatLength = 7200;
constexpr int32_t kStroke = 1800;
constexpr int32_t kFirstStroke = 600;
// With the approach the strokes cover 600 to 7800, a little past kCombatLength. MarkTakeOver gives
// death times below 7200, so a figure chosen to die always finds a stroke that contains its
// moment.
constexpr int32_t kStrokes = 4;
// Replacements that arrive this early in a stroke still reach the new slot within it.
constexpr int32_t kLateReplacement = 800;
// A generator that never draws low enough still ends its pick after this many rounds of the figures.
constexpr int32_t kPickRounds = 64;

using XY = std::array<int16_t, 2>;

// The lunge of a fighting figure by screen direction 1..8.
constexpr std::array<XY, 9> kLunge{
    {{0, 0}, {0, -10}, {20, -12}, {30, 0}, {20, 12}, {0, 10}, {-20, 12}, {-30, 0}, {-20, -12}}};

// Debris offsets from a figure's rest by facing 1..8 (3 and 7 are not rested in).
constexpr std::array<XY, 9> Rested(XY f1, XY f2, XY f4, XY f5, XY f6, XY f8) {
    // Fills the unused places 0, 3 and 7 with zero offsets, so the tables below can be indexed by
    // the facing itself without translating it first.
    return {{{0, 0}, f1, f2, {0, 0}, f4, f5, f6, {0, 0}, f8}};
}
constexpr auto kSpearsPhalanx = Rested({-9, -63}, {57, -16}, {-43, -21}, {-16, -46}, {31, -28}, {-67, -44});
constexpr auto kSpearsMounted = Rested({16, -43}, {48, -18}, {-32, -15}, {-8, -30}, {24, -26}, {-16, -36});
constexpr auto kSpearsOther = Rested({20, -40}, {51, -11}, {-35, -15}, {-13, -32}, {31, -19}, {-42, -15});
constexpr auto kShieldsA = Rested({-17, -22}, {-1, -18}, {6, -23}, {17, -17}, {4, -9}, {-13, -11});
constexpr auto kShieldsB = Rested({-21, -4}, {-21, -8}, {13, 9}, {17, -9}, {0, 3}, {-28, 0});
constexpr auto kShieldsOther = Rested({-21, -4}, {-19, -6}, {5, -8}, {17, -4}, {2, 5}, {-23, -5});
// Where a thrown helmet lands by the screen direction of the rout's first step 1..8.
constexpr std::array<XY, 9> kHelmetThrow{
    {{0, 0}, {0, -20}, {126, -75}, {141, -3}, {89, 71}, {0, -20}, {-123, 69}, {-151, -22}, {-92, -83}}};

// Per figure the rank of the relative directions 1..8 (lower preferred, 9 never), as digits.
constexpr std::array<const char*, 20> kRanksPhalanx{
    "34999912", "13999992", "13999992", "12999993", "21999993", "23999991", "13999992",
    "13999992", "12999993", "32199994", "56993214", "45991293", "45931296", "43921995",
    "43921995", "45992193", "45991293", "46931295", "34921996", "54132996"};
constexpr std::array<const char*, 6> kRanksMounted{"34599921", "12499953", "31299954",
                                                   "68753124", "86421357", "64213578"};
// Reading a row: in "16995423" the digit at position j - 1 belongs to direction j, so straight
// ahead (1) ranks first, direction 7 second and direction 8 third, while 3 and 4 are never chosen.
// A figure whose index lies beyond the last row gets no direction at all.
constexpr std::array<const char*, 3> kRanksHeavy{"16995423", "13245996", "12499953"};
constexpr std::array<const char*, 8> kRanksOther{"34999912", "13999992", "12999993", "32199994",
                                                 "45999213", "45991293", "43921995", "43129995"};

// The frames of a fight by formation variant: approach, forward stroke, back stroke.
struct StrokeFrames {
    // Frame numbers within the image group of the direction fought in; BuildCasualtyDebris pairs
    // them with that group's name through FramesOf.
    std::vector<int16_t> approach, forward, back;
};
// Picks the row for variants 0 to 3. Other values fall to the fifth row with its empty lists, so
// the lookup stays inside the table and the figure's moves carry no frames of their own.
const StrokeFrames& StrokesOf(int32_t variant) {
    static const std::array<StrokeFrames, 5> table{{
        {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
        {{0, 1, 2, 3}, {0, 1, 2, 3}, {3, 2, 1, 0}},
        {{0, 0, 1, 2, 3}, {1, 2, 3, 4, 3, 5}, {1, 2, 3, 4, 3, 5}},
        {{1, 2, 3}, {1, 1, 2, 2, 3, 3}, {3, 3, 2, 2, 1, 1}},
        {{}, {}, {}},
    }};
    return table[variant >= 0 && variant < 4 ? static_cast<size_t>(variant) : 4];
}

// Item `item` of a group of the walking data for a facing; all zero where the data lack it.
DirectionOffsets WalkingSteps(const char* groupName, int16_t item, uint32_t facing) {
    // Starts out as the answer for missing data, so a missing group, a facing outside 1 to 8 or a
    // missing item needs no separate result.
    DirectionOffsets steps;
    Tessel<FacingOffsets>& walking = VXPhysicalObject::WalkingAnimationData();
    const int16_t group = walking.FindGroup(groupName);
    if (group < 0 || facing < 1 || facing > 8) return steps;
    if (FacingOffsets* offsets = walking.GetItemAt(item, group)) {
        // The steps are copied out before the item is released; the pointer is not used after
        // ReleaseItemAt.
        steps = offsets->facings[facing];
        walking.ReleaseItemAt(item, group);
    }
    return steps;
}

// The name is read from the current group, so the set is switched to the wanted group for a moment
// and then put back. Callers can rely on finding the set's current group as they left it.
std::string NameOfGroup(Tessel<Bitmap>& set, int16_t group) {
    const int16_t current = set.CurrentGroup();
    set.SetCurrentGroup(group);
    std::string name = set.CurrentGroupName();
    set.SetCurrentGroup(current);
    return name;
}

List<FrameInfo> FramesOf(const std::string& name, const std::vector<int16_t>& numbers) {
    List<FrameInfo> frames;
    for (const int16_t k : numbers) frames.Append(FrameInfo(name, k));
    return frames;
}

List<FrameInfo> OneFrame(const FrameInfo& frame) {
    List<FrameInfo> frames;
    frames.Append(frame);
    return frames;
}

// Adds in the plane only: the height of `a` is dropped and the result has height 0. The sums are
// narrowed back to 16 bits.
Point3D Plus(Point3D a, XY b) {
    return Point3D(static_cast<int16_t>(a.x + b[0]), static_cast<int16_t>(a.y + b[1]), 0);
}

// A ground of level plain without streams, edges or an end.
class FlatGround : public WalkGround {
  public:
    // Stands in when Ground finds no other terrain, so that walking code can call a WalkGround
    // without testing for null. Every non-negative hex number counts as on the map.
    int16_t RegionHeight(int16_t) const override { return 0; }
    bool IsRegionOnMap(int16_t region) const override { return region >= 0; }
    int16_t GetNeighbourRegion(int16_t region, int32_t direction) const override {
        return static_cast<int16_t>(HexInDirection(region, direction));
    }
    bool HasEdgeFeature(int16_t, int32_t) const override { return false; }
};

}  // namespace

// A ground that does not override this offers no drift. DriftSprite returns at once on the empty
// path, and the fallen figure stays lying where it is.
List<short> WalkGround::BuildDriftPath(int16_t, int16_t& slow) const {
    slow = 0;
    return List<short>();
}

// A path that holds just the starting hex means there is nowhere to flee to; it is not empty, so
// readers can still take its first and last hex.
List<short> WalkGround::BuildFleePath(int16_t region, int32_t) const {
    List<short> path;
    path.Append(region);
    return path;
}

// Tries the layer's first landscape, then MapGround, and ends with the flat plain, so callers
// always get a usable reference. The plain is a static object and outlives the call.
const WalkGround& VXPhysicalObject::Ground() const {
    static const FlatGround flat;
    if (layer == nullptr) return flat;
    const auto* ground = dynamic_cast<const WalkGround*>(layer->GetLandscape(0));
    if (ground == nullptr) ground = MapGround();
    return ground != nullptr ? *ground : flat;
}

// Returns true once the command is recognised, even when its data have the wrong type and only a
// failure was reported. False means that the command is none of the casualty commands, so the
// caller can try it elsewhere.
bool VXPhysicalObject::ExecuteCasualtyCommand(const LogicalCommandInfo& command) {
    const auto bad = [&](const char* name) {
        ReportFailure(std::string("The figure command \"") + name + "\" carries data of another kind.",
                      kSourceName, __LINE__);
    };
    // Borrowed from the command, which keeps ownership. The casts below give null both for missing
    // data and for data of another type, so one test covers both.
    ContainerBase* data = command.data.get();
    if (figures::IsCommand(command, msg::CohesionHit.Id())) {
        if (auto* hit = dynamic_cast<Container<MethodOfDeathStruct>*>(data)) {
            CohesionHit(*hit->Data());
        } else {
            bad("CohesionHit");
        }
    } else if (figures::IsCommand(command, msg::RampageDie.Id())) {
        RampageDie();
    } else if (figures::IsCommand(command, msg::EliminateFigures.Id())) {
        // A rout turned into an elimination while walking is not animated carries its path: no fall shows.
        auto* animate = dynamic_cast<Container<short>*>(data);
        UnitEliminated(animate != nullptr ? animate->Value() : 0);
    } else if (figures::IsCommand(command, msg::TerminalRout.Id())) {
        if (auto* path = dynamic_cast<Container<List<short>>*>(data)) {
            TerminalRout(*path->Data());
        } else {
            bad("TerminalRout");
        }
    } else if (figures::IsCommand(command, msg::CombatAnimate.Id()) ||
               figures::IsCommand(command, msg::CombatDontAnimate.Id())) {
        // Both commands carry the same list of enemy hexes and share one path; the flag alone
        // decides between the full fight and the bare result.
        const bool animate = figures::IsCommand(command, msg::CombatAnimate.Id());
        if (auto* enemies = dynamic_cast<Container<List<short>>*>(data)) {
            CombatAnimate(*enemies->Data(), command.hex, animate);
        } else {
            bad(animate ? "CombatAnimate" : "CombatDontAnimate");
        }
    } else {
        return false;
    }
    return true;
}

// Gives the total number of figures that should be down at this loss, not the number of new ones;
// callers subtract fallenCount. The division rounds down: with 20 figures, 2 of them in
// standingCount, a loss of 45 gives 18 * 45 / 100 = 8. A loss of 100 still leaves those 2 up.
int16_t VXPhysicalObject::DownCount(int16_t loss) const {
    const int32_t down = (spriteCount - standingCount) * std::clamp<int32_t>(loss, 0, 100) / 100;
    return static_cast<int16_t>(std::clamp<int32_t>(down, 0, spriteCount));
}

// Marks up to `casualties` living figures without changing any state; the caller makes them fall.
// With `prefs`, figures that have an enemy to fight are favoured. Fewer are marked when too few
// are alive.
std::vector<bool> VXPhysicalObject::PickCasualties(int16_t casualties,
                                                   const std::vector<int16_t>* prefs) const {
    std::vector<bool> picked(static_cast<size_t>(spriteCount), false);
    if (spriteCount <= 0) return picked;
    // Seeded with the hex number instead of drawing from ShownDice, so the choice of who falls
    // takes nothing from the sequence used for frames and jitter.
    RandomGenerator dice(static_cast<uint32_t>(static_cast<uint16_t>(region)));
    // The chance per look at a figure, about one in spriteCount: 5 for 20 figures. Above 100
    // figures it becomes 0, and the round limit below has to end the search.
    const int32_t threshold = 100 / spriteCount;
    const auto candidate = [&](int16_t i) { return IsFigureAlive(i) && !picked[static_cast<size_t>(i)]; };
    for (int16_t c = 0; c < casualties; ++c) {
        bool any = false;
        for (int16_t i = 0; i < spriteCount && !any; ++i) any = candidate(i);
        // Without this stop the search below would never end once every living figure is marked,
        // because it skips non-candidates before it reaches the round limit.
        if (!any) break;
        bool wrapped = false;
        for (int32_t steps = 0;; ++steps) {
            const auto i = static_cast<int16_t>(steps % spriteCount);
            if (steps > 0 && i == 0) wrapped = true;
            if (!candidate(i)) continue;
            // After 64 full rounds the next candidate is taken whatever the dice say; for 20
            // figures that is from step 1280 on.
            bool take = steps >= kPickRounds * spriteCount;
            if (prefs == nullptr) {
                take = take || dice.Percent() < threshold;
            } else if (!take) {
                const bool engaged = (*prefs)[static_cast<size_t>(i)] != 0;
                // In the first round only engaged figures can be taken. Once the search has
                // wrapped, every candidate gets the second draw, so engaged figures then have two
                // chances per look and the others one.
                take = (dice.Percent() < threshold && engaged) || (dice.Percent() < threshold && wrapped);
            }
            if (take) {
                picked[static_cast<size_t>(i)] = true;
                break;
            }
        }
    }
    return picked;
}

// Draws evenly from the frames of the cause's own group and the "General" group together. With 3
// "Arrow" frames and 5 general ones, a draw of 4 gives general frame 1. The suffix selects a
// variant of both groups. A default FrameInfo is returned when there is nothing to draw; callers
// test for frame -1 and hide the figure instead.
FrameInfo VXPhysicalObject::PickDeathFrame(const std::string& suffix) {
    const int16_t general = imageSet.FindGroup("General" + suffix);
    if (general < 0 || deathMethod == 0) return FrameInfo();
    const char* byMethod = deathMethod == 1   ? "Shock"
                           : deathMethod == 2 ? "Arrow"
                           : deathMethod == 3 ? "Trample"
                                              : "General";
    const std::string name = byMethod + suffix;
    const int16_t named = imageSet.FindGroup(name);
    const int32_t fromNamed = named >= 0 ? imageSet.GetGroupSize(named) : 0;
    const int32_t n = fromNamed + imageSet.GetGroupSize(general);
    if (n <= 0) return FrameInfo();
    const int32_t r = platform::ShownDice::Rand() % n;
    if (r < fromNamed) return FrameInfo(name, static_cast<int16_t>(r));
    return FrameInfo("General" + suffix, static_cast<int16_t>(r - fromNamed));
}

// Appends the way of a fallen figure along the ground's drift path, two moves per hex: to the
// waypoint of the step, then to the resting point. At the end the sprite is hidden. An empty path
// adds nothing, so the sprite stays visible, while a path of one hex gives no move but still hides
// it.
void VXPhysicalObject::DriftSprite(VXSprite& sprite, const List<FrameInfo>& frames) {
    int16_t slow = 0;
    const List<short> path = Ground().BuildDriftPath(region, slow);
    if (path.IsEmpty()) return;
    // Item 0 of the "Foot" data serves every kind of figure here, as well as debris, whatever the
    // unit's own walking group.
    const DirectionOffsets steps = WalkingSteps("Foot", 0, facing);
    const float speed = slow != 0 ? 0.5F : 1.5F;
    const auto scaled = [&](int32_t time) { return static_cast<int32_t>(static_cast<float>(time) * speed); };
    int16_t from = -1;
    for (const short to : path) {
        // The first hex only sets the starting point, and a hex repeated in the path is passed
        // over, since no step direction exists between equal hexes.
        if (from != -1 && from != to) {
            // This is a member, not a local: after a drift it holds the direction of the last
            // step.
            stepDirection = StepDirectionBetween(from, to);
            const HexOffsets& level = steps.steps[static_cast<size_t>(stepDirection)].level;
            const Point3D waypoint = level.points[0];
            sprite.AddFramesEvent(to, Point4D(waypoint.x, waypoint.y, 0, scaled(level.times[0])), frames, -1,
                                  kEventMove, 0);
            sprite.AddFramesEvent(to, Point4D(steps.rest.x, steps.rest.y, 0, scaled(level.times[1])), frames,
                                  -1, kEventMove, 0);
        }
        from = to;
    }
    sprite.AddTypedEvent(kEventHide);
}

void VXPhysicalObject::DriftFigure(int16_t figure, const List<FrameInfo>& frames) {
    if (VXSprite* sprite = FigureSprite(figure)) DriftSprite(*sprite, frames);
}

// Chooses for each figure the open direction its rank row likes best, or 0 when it has no enemy it
// can face. `open` is indexed by direction relative to the facing, with 1 straight ahead. Row
// "34999912" with 1 and 8 open compares ranks 3 and 1 and picks 8.
std::vector<int16_t> VXPhysicalObject::PickCombatDirections(const std::array<int16_t, 9>& open) const {
    const char* const* ranks = kRanksOther.data();
    size_t rows = kRanksOther.size();
    if (figureType == kFigurePhalanx || figureType == kFigurePhalanxFoot) {
        ranks = kRanksPhalanx.data();
        rows = kRanksPhalanx.size();
    } else if (IsMounted()) {
        ranks = kRanksMounted.data();
        rows = kRanksMounted.size();
    } else if (figureType == kFigureChariot || figureType == kFigureElephant) {
        ranks = kRanksHeavy.data();
        rows = kRanksHeavy.size();
    }
    std::vector<int16_t> prefs(static_cast<size_t>(std::max<int16_t>(spriteCount, 0)), 0);
    for (int16_t i = 0; i < spriteCount; ++i) {
        if (!IsFigureAlive(i) || static_cast<size_t>(i) >= rows) continue;
        // Direction 0 counts as rank 9, so a direction marked 9 can never beat it and the figure
        // stays unengaged. The strict comparison below leaves ties with the lower direction.
        const auto rank = [&](int16_t j) { return j == 0 ? 9 : ranks[i][j - 1] - '0'; };
        int16_t best = 0;
        for (int16_t j = 1; j <= 8; ++j)
            if (open[static_cast<size_t>(j)] != 0 && rank(j) < rank(best)) best = j;
        prefs[static_cast<size_t>(i)] = best;
    }
    return prefs;
}

// Adds a rearing animation in 60 of 100 cases for mounted figures and elephants. `q` is the screen
// direction counted from 0, which selects one of the groups following "RN" and the matching
// standing frame that ends the movement.
void VXPhysicalObject::PlayRearing(VXSprite& sprite, int32_t q) {
    if (!IsMounted() && figureType != kFigureElephant) return;
    if (platform::ShownDice::Rand() % 100 >= 60) return;
    const int16_t rearing = imageSet.FindGroup("RN");
    if (rearing < 0 || q < 0 || q > 7) return;
    const std::string name = NameOfGroup(imageSet, static_cast<int16_t>(rearing + q));
    List<FrameInfo> frames = FramesOf(name, {0, 1, 2, 3, 4, 2});
    frames.Append(FrameInfo("Standing", static_cast<int16_t>(q)));
    sprite.AddFramesEvent(region, Point4D(0, 0, 0, 0), frames, -1, kEventFrames, 0);
}

// The common end of a figure outside the animated fight: it is marked as fallen at once, while the
// sprite plays its sound, death frame and drift later from its event queue. Without a death frame,
// or without animation, the sprite is just hidden.
void VXPhysicalObject::FallFigure(int16_t figure, const FrameInfo& death, bool animate) {
    VXSprite* sprite = FigureSprite(figure);
    if (sprite == nullptr) return;
    figureStates[static_cast<size_t>(figure)] = 1;
    if (animate && death.frame != -1) {
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(figures::kSoundDeath),
                              static_cast<int16_t>(figureType), 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), OneFrame(death), 0, kEventFrames, 0);
        DriftFigure(figure, OneFrame(death));
    } else {
        sprite->AddTypedEvent(kEventHide);
    }
    // The test keeps a sprite from being entered twice when it is already on its way down.
    if (!fallingSprites.Contains(sprite)) fallingSprites.Append(sprite);
}

// `hit.percent` is the unit's total loss, which replaces the old one instead of adding to it. With
// 20 figures that may all fall, a hit of 30 brings down 6 and a later hit of 50 only the 4 that
// are missing from 10.
void VXPhysicalObject::CohesionHit(const MethodOfDeathStruct& hit) {
    deathMethod = hit.cause;
    // The cause is stored but the loss is left alone, and no figure falls here.
    if (deathMethod == DEATH_SHOWN_BY_COMBAT) return;
    cohesionLoss = static_cast<int16_t>(std::clamp<int32_t>(hit.percent, 0, 100));
    if (cohesionLoss >= 100) destroyed = 1;
    // The loss has been recorded by now, but nobody falls yet; CombatAnimate or RampageDie later
    // works out the deaths from cohesionLoss.
    if (deathMethod == DEATH_SHOCK_ENTRY) return;
    const int16_t target = DownCount(cohesionLoss);
    // A loss that asks for no more than are already down changes nothing, so fallen figures are
    // never raised again by a smaller percentage.
    if (fallenCount >= target) return;
    const std::vector<bool> picked = PickCasualties(static_cast<int16_t>(target - fallenCount), nullptr);
    fallenCount = target;
    for (int16_t i = 0; i < spriteCount; ++i) {
        if (!picked[static_cast<size_t>(i)]) continue;
        // Gives up the figure's place in the formation; -1 stands for no slot.
        figureSlots.At(i) = -1;
        FallFigure(i, PickDeathFrame(""), true);
    }
}

// Uses the loss recorded earlier by CohesionHit. Unlike there, figures fall in index order from
// fallenCount on instead of being drawn, and those already down in that range are passed over.
void VXPhysicalObject::RampageDie() {
    const int16_t target = DownCount(cohesionLoss);
    const int16_t from = std::max<int16_t>(fallenCount, 0);
    fallenCount = target;
    for (int16_t i = from; i < target; ++i) {
        if (!IsFigureAlive(i)) continue;
        figureStates[static_cast<size_t>(i)] = 1;
        // Eight draw mode events go into the queue ahead of the fall, so the death frame comes
        // only after them.
        for (int k = 0; k < 8; ++k) FigureSprite(i)->AddTypedEvent(kEventDrawMode1);
        FallFigure(i, PickDeathFrame(""), true);
    }
}

void VXPhysicalObject::UnitEliminated(int16_t animate) {
    if (flag != nullptr && !IsLeader()) {
        // Listeners are told while the flag still exists, so they can let go of their pointer
        // before the delete. A leader keeps its flag.
        DirectQuery(msg::SpriteDestroyed, flag);
        delete flag;
        flag = nullptr;
    }
    cohesionLoss = 0;
    // Counting every figure as fallen makes a later CohesionHit find its target already reached.
    fallenCount = spriteCount;
    // Has to be set before the loop, because PickDeathFrame chooses the image group by
    // deathMethod.
    deathMethod = DEATH_DEFAULT;
    for (int16_t i = 0; i < spriteCount; ++i) {
        if (!IsFigureAlive(i)) continue;
        const FrameInfo death = PickDeathFrame("");
        FallFigure(i, death, animate != 0);
    }
}

// Queues the whole flight at once: each living figure drops its gear on the first rout and then
// walks the path. The flag is sent off before the art is checked, so it leaves even when the
// figures have no rout images and stay where they are.
void VXPhysicalObject::TerminalRout(const List<short>& path) {
    if (IsLeader()) return;
    if (auto* banner = dynamic_cast<Flag*>(flag)) {
        banner->MoveToAndHide(flagOffset, 1);
        if (!busySprites.Contains(flag)) busySprites.Append(flag);
    }
    if (imageSet.FindGroup("StandingR") < 0 || path.IsEmpty()) return;
    const int16_t rout = imageSet.FindGroup("RoutN");
    if (rout >= 0) walkGroup = rout;
    // The helmet flies the way of the rout's first step.
    std::vector<short> hexes;
    for (const short hex : path) hexes.push_back(hex);
    // Stays 0 when the path has no real first step; AddHelmets then lets the helmet drop without a
    // throw.
    const int32_t heading =
        hexes.size() > 1 && hexes[1] != hexes[0] ? StepDirectionBetween(hexes[0], hexes[1]) : 0;
    const int16_t drop = imageSet.FindGroup("DropN");
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        const int16_t slot = SlotOf(i);
        const DirectionOffsets steps = WalkingSteps(WalkingGroupOf(figureType), slot, facing);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        // Gear is dropped once only. A unit that is already routing goes straight to the walk.
        if (routed == 0) {
            if (drop >= 0 && facing >= 1 && facing <= 8) {
                const auto set = static_cast<int16_t>(drop + facing - 1);
                const std::string name = NameOfGroup(imageSet, set);
                const int16_t size = imageSet.GetGroupSize(set);
                List<FrameInfo> frames;
                for (int16_t k = 0; k < size; ++k) {
                    frames.Append(FrameInfo(name, k));
                    // Every frame but the last is entered twice, which slows the drop: three
                    // frames play as 0, 0, 1, 1, 2.
                    if (k + 1 < size) frames.Append(FrameInfo(name, k));
                }
                sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), frames, -1, kEventFrames, 0);
            }
            // Enters one piece of debris, which may be null when the unit has none of that kind.
            // It is hidden, waits through `pauses` empty events and only then shows, so spears
            // appear before shields and helmets come last. After that it drifts like a body.
            const auto scatter = [&](VXSprite* debris, int pauses) {
                if (debris == nullptr) return;
                keptSprites.emplace_back(debris);
                debris->AddTypedEvent(kEventHide);
                for (int k = 0; k < pauses; ++k) debris->AddTypedEvent(kEventNothing);
                debris->AddTypedEvent(kEventShow);
                busySprites.Append(debris);
                DirectQuery(msg::SpriteCreated, static_cast<Sprite*>(debris));
                DriftSprite(*debris, OneFrame(debris->GetFrame()));
            };
            scatter(AddSpears(slot), 5);
            scatter(AddShields(slot), 6);
            scatter(AddHelmets(slot, heading), 15);
        }
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), static_cast<int16_t>(figureType), 0);
        WalkFigure(slot, *sprite, path, Ground(), steps, 1, routed == 0 ? 1 : 0);
        if (!busySprites.Contains(sprite)) busySprites.Append(sprite);
    }
    // Moved only after the loop: the drop frames, the debris and the drift all start from the hex
    // the unit is leaving.
    region = hexes.back();
    flagDue = 1;
    // Set after the loop as well, because each figure tests it; set earlier, only the first figure
    // would drop its gear.
    routed = 1;
}

// Returns a new sprite for the caller to take over, or null when there is no spear image or no
// valid facing. The offset is the slot's place plus the table entry for the facing.
VXSprite* VXPhysicalObject::AddSpears(int16_t slot) {
    const auto& table = figureType == kFigurePhalanx ? kSpearsPhalanx
                        : IsMounted()                ? kSpearsMounted
                                                     : kSpearsOther;
    const size_t at = facing <= 8 ? facing : 0;
    const Point3D offset = Plus(SlotOffset(slot, static_cast<int32_t>(at)), table[at]);
    Tessel<Bitmap>* sets[3] = {&imageSet, &halfImageSet, &quarterImageSet};
    PhysicalObject* owner = this;
    int16_t spears = imageSet.FindGroup("SpearN");
    // Units without spear art of their own borrow the RoutDebris sets for all three sizes. The
    // sprite then gets no owner, since its images are not those of this object.
    if (spears < 0) {
        for (int16_t z = 0; z < 3; ++z) sets[z] = RoutDebris(z);
        owner = nullptr;
        spears = sets[0] != nullptr ? sets[0]->FindGroup("SpearN") : -1;
    }
    if (spears < 0 || at < 1) return nullptr;
    // The spear groups follow each other by facing, so facing 4 uses the third group after
    // "SpearN".
    const auto set = static_cast<int16_t>(spears + at - 1);
    const int16_t size = sets[0]->GetGroupSize(set);
    if (size <= 0) return nullptr;
    const FrameInfo frame(NameOfGroup(*sets[0], set),
                          static_cast<int16_t>(platform::ShownDice::Rand() % size));
    return new VXSprite(region, offset, frame, -1, owner, 1, sets[0], sets[1], sets[2], reversed);
}

// Works like AddSpears, but for units on foot and with one image group for several facings. The
// caller takes over the new sprite; null means no shield falls.
VXSprite* VXPhysicalObject::AddShields(int16_t slot) {
    if (IsMounted()) return nullptr;
    const int16_t type = GetTypeId();
    const auto& table = (type == 11 || type == 37)  ? kShieldsA
                        : (type == 3 || type == 14) ? kShieldsB
                                                    : kShieldsOther;
    const size_t at = facing <= 8 ? facing : 0;
    const Point3D offset = Plus(SlotOffset(slot, static_cast<int32_t>(at)), table[at]);
    // These three facings use "Shield U". A unit with its own shields but without that group falls
    // back to "Shield"; with borrowed art there is no such fallback and a missing group yields no
    // sprite.
    const bool upper = at == 1 || at == 2 || at == 4;
    Tessel<Bitmap>* sets[3] = {&imageSet, &halfImageSet, &quarterImageSet};
    PhysicalObject* owner = this;
    std::string name = "Shield";
    if (imageSet.FindGroup("Shield") >= 0) {
        if (upper && imageSet.FindGroup("Shield U") >= 0) name = "Shield U";
    } else {
        for (int16_t z = 0; z < 3; ++z) sets[z] = RoutDebris(z);
        owner = nullptr;
        if (upper) name = "Shield U";
    }
    const int16_t set = sets[0] != nullptr ? sets[0]->FindGroup(name) : -1;
    const int16_t size = set >= 0 ? sets[0]->GetGroupSize(set) : 0;
    if (size <= 0) return nullptr;
    const FrameInfo frame(name, static_cast<int16_t>(platform::ShownDice::Rand() % size));
    return new VXSprite(region, offset, frame, -1, owner, 1, sets[0], sets[1], sets[2], reversed);
}

// Has no borrowed art: a unit without a "Helmet" group throws none. The distance follows the
// direction of flight, unlike spears and shields, which are placed by facing.
VXSprite* VXPhysicalObject::AddHelmets(int16_t slot, int32_t direction) {
    const int16_t set = imageSet.FindGroup("Helmet");
    const int16_t size = set >= 0 ? imageSet.GetGroupSize(set) : 0;
    if (size <= 0) return nullptr;
    const size_t at = facing <= 8 ? facing : 0;
    const XY thrown =
        direction >= 1 && direction <= 8 ? kHelmetThrow[static_cast<size_t>(direction)] : XY{0, 0};
    const Point3D offset = Plus(SlotOffset(slot, static_cast<int32_t>(at)), thrown);
    const FrameInfo frame("Helmet", static_cast<int16_t>(platform::ShownDice::Rand() % size));
    return new VXSprite(region, offset, frame, -1, this, 1, &imageSet, &halfImageSet, &quarterImageSet,
                        reversed);
}

// Layer and reversal are set before the message goes out, so whoever takes in the figure already
// finds them in place.
void VXPhysicalObject::AnnounceFigure(VXPhysicalObject* figure) {
    figure->SetLayer(layer);
    figure->SetReversed(reversed);
    DirectQuery(msg::PhysicalObjectCreated, static_cast<PhysicalObject*>(figure));
}

// Turns the enemy hexes into directions relative to the facing, picks an opponent for each figure
// and chooses who dies, then handles the figures in index order. Either each gets a full fight
// from BuildCasualtyDebris, or only deaths and replacements are shown. It relies on cohesionLoss
// having been recorded beforehand.
void VXPhysicalObject::CombatAnimate(const List<short>& enemies, int16_t attackHex, bool animate) {
    std::array<int16_t, 9> open{};
    const int32_t turn = facing >= 1 && facing <= 8 ? static_cast<int32_t>(facing) - 1 : 0;
    for (const short hex : enemies) {
        if (AreHexesAdjacent(region, hex) == 0) continue;
        const int32_t direction = StepDirectionBetween(region, hex);
        if (direction < 1 || direction > 8) continue;
        // Turns a map direction into one relative to the facing. Facing 3 with an enemy in
        // direction 2 gives (1 - 2 + 8) % 8 + 1 = 8, the front corner to one side.
        open[static_cast<size_t>((direction - 1 - turn + 8) % 8 + 1)] = 1;
    }
    // Enemies at both front corners are treated as one straight ahead, unless the unit type fights
    // towards its corners separately.
    if (!KeepsFrontCornersApart() && open[8] != 0 && open[2] != 0) {
        open[8] = open[2] = 0;
        open[1] = 1;
    }
    const std::vector<int16_t> prefs = PickCombatDirections(open);
    const int16_t target = DownCount(cohesionLoss);
    // Never more than stand: the deaths are spread over those that can fall.
    int16_t alive = 0;
    for (int16_t i = 0; i < spriteCount; ++i)
        alive = static_cast<int16_t>(alive + (IsFigureAlive(i) ? 1 : 0));
    const auto casualties = static_cast<int16_t>(std::clamp<int32_t>(target - fallenCount, 0, alive));
    const std::vector<bool> picked = PickCasualties(casualties, &prefs);
    // Both lists are indexed by the figure that steps forward: when it does so and whose slot it
    // takes. The faller fills them in and the loop reads them on reaching the partner, so they
    // only take effect for a partner with a higher index. -1 means no replacement.
    std::vector<int32_t> replaceTime(static_cast<size_t>(spriteCount), -1);
    std::vector<int16_t> replaceFrom(static_cast<size_t>(spriteCount), -1);
    const bool noPartners =
        figureType == kFigureChariot || figureType == kFigureElephant || figureType == kFigureBoltThrower;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    const FrameInfo standing("Standing", static_cast<int16_t>(at - 1));
    // Starts one below the first death; each chosen figure raises it before use. MarkTakeOver
    // subtracts fallenCount again and gets 0, 1, 2 and so on.
    auto k = static_cast<int16_t>(fallenCount - 1);
    for (int16_t m = 0; m < spriteCount; ++m) {
        if (!IsFigureAlive(m)) continue;
        const bool chosen = picked[static_cast<size_t>(m)];
        VXSprite* sprite = FigureSprite(m);
        if (animate) {
            if (chosen) {
                figureStates[static_cast<size_t>(m)] = 1;
                ++k;
            }
            BuildCasualtyDebris(m, region, chosen, replaceTime, replaceFrom, k, OneFrame(standing),
                                prefs[static_cast<size_t>(m)], casualties, attackHex);
        } else if (chosen) {
            const FrameInfo death = PickDeathFrame("");
            const int16_t rear = noPartners ? -1 : RearPartner(m);
            if (rear >= 0 && rear < spriteCount) {
                // Without animation the time is not used as such; any value other than -1 marks
                // the partner as stepping forward.
                replaceTime[static_cast<size_t>(rear)] = 1;
                replaceFrom[static_cast<size_t>(rear)] = m;
            }
            figureStates[static_cast<size_t>(m)] = 1;
            if (death.frame != -1) {
                sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), OneFrame(death), 0, kEventFrames, 0);
                DriftFigure(m, OneFrame(death));
            } else {
                sprite->AddTypedEvent(kEventHide);
            }
            if (!fallingSprites.Contains(sprite)) fallingSprites.Append(sprite);
        } else if (replaceTime[static_cast<size_t>(m)] != -1) {
            const int16_t from = replaceFrom[static_cast<size_t>(m)];
            // The partner takes over the faller's slot and its own old slot is left empty. A
            // partner that was chosen to die as well does not get here, since the death branch
            // comes first.
            figureSlots.At(m) = figureSlots.At(from);
            figureSlots.At(from) = -1;
            const Point3D rest = SlotOffset(figureSlots.At(m), static_cast<int32_t>(at));
            sprite->AddFramesEvent(region, Point4D(rest.x, rest.y, 0, 0), OneFrame(standing), -1, kEventMove,
                                   0);
            if (!busySprites.Contains(sprite)) busySprites.Append(sprite);
        }
    }
    // Must wait until the loop is over, because MarkTakeOver counts the deaths from the old value.
    fallenCount = target;
}

// Sends off the horse or chariot of a dying figure as an object of its own and returns the suffix
// for the death frames. Only a chariot whose team runs away gives " A"; the result is passed to
// PickDeathFrame.
std::string VXPhysicalObject::LeaveMount(int16_t where) {
    const auto sendOff = [&](const char* art, bool flees) {
        auto* horse = new PHorse(art, where, 1, kFigureMounted, 7);
        AnnounceFigure(horse);
        if (horse->GetBus() == nullptr) {
            // Nobody took it in: no layer shows it.
            delete horse;
            return;
        }
        if (flees) {
            // Draws a direction from 1 to 8. The way itself comes from the ground, which may offer
            // no more than the starting hex.
            const int32_t heading = platform::ShownDice::Rand() % 8 + 1;
            horse->QueueCommand(
                LogicalCommandInfo(0, new Container<List<short>>(Ground().BuildFleePath(where, heading)), 0,
                                   LOGICAL_OBJECT_MOVED));
        } else {
            // A horse that does not flee gets a hit of 100 percent and so goes through its own
            // CohesionHit, with the usual death frames and drift.
            horse->QueueCommand(LogicalCommandInfo(
                0, new Container<MethodOfDeathStruct>(MethodOfDeathStruct(100, DEATH_DEFAULT, -1)), 0,
                msg::CohesionHit.Id()));
        }
    };
    if (IsMounted()) {
        // 15 of 100 horses run off and the rest fall with their riders. For chariots below, 25 of
        // 100 leave a running team and the others leave nothing behind.
        const bool flees = platform::ShownDice::Rand() % 100 < 15;
        sendOff(figureType == kFigureLancerB ? "Cataphracted Horse" : "Horse", flees);
    } else if (figureType == kFigureChariot && platform::ShownDice::Rand() % 100 < 25) {
        sendOff("Running Chariot", true);
        return " A";
    }
    return "";
}

// Returns the moment of death and books the rear partner for the same moment. Chariots, elephants
// and bolt throwers have no partner.
int32_t VXPhysicalObject::MarkTakeOver(int16_t m, int16_t k, int16_t casualties,
                                       std::vector<int32_t>& replaceTime,
                                       std::vector<int16_t>& replaceFrom) const {
    const int32_t n = std::max<int32_t>(casualties, 1);
    // Divides the fight into as many equal parts as there are deaths and puts each in the middle
    // of its part. Three deaths fall at 1200, 3600 and 6000. The minimum of 1 for `n` avoids a
    // division by zero.
    const int32_t deathTime = ((k - fallenCount) * 2 + 1) * kCombatLength / (n * 2);
    const bool noPartners =
        figureType == kFigureChariot || figureType == kFigureElephant || figureType == kFigureBoltThrower;
    const int16_t rear = noPartners ? -1 : RearPartner(m);
    if (rear >= 0 && rear < static_cast<int16_t>(replaceTime.size())) {
        replaceTime[static_cast<size_t>(rear)] = deathTime;
        replaceFrom[static_cast<size_t>(rear)] = m;
    }
    return deathTime;
}

// Writes one figure's whole fight into its sprite's event queue in advance: approach, up to four
// strokes, and then either the fall or the return to its slot. Slots change while the events are
// being written, not when they play.
void VXPhysicalObject::BuildCasualtyDebris(int16_t m, int16_t where, bool chosen,
                                           std::vector<int32_t>& replaceTime,
                                           std::vector<int16_t>& replaceFrom, int16_t k,
                                           const List<FrameInfo>& standing, int16_t preferred,
                                           int16_t casualties, int16_t attackHex) {
    VXSprite* sprite = FigureSprite(m);
    if (sprite == nullptr) return;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    // Read before any replacement changes the slot; it is renewed below when the figure moves up.
    Point3D rest = SlotOffset(SlotOf(m), static_cast<int32_t>(at));
    const int16_t depth = SlotDepth(SlotOf(m), static_cast<int32_t>(at));
    int32_t deathTime = 0;
    FrameInfo death;
    if (chosen) {
        // Comes before the death frame is drawn, because the suffix depends on whether a chariot's
        // team ran away.
        const std::string suffix = LeaveMount(where);
        deathTime = MarkTakeOver(m, k, casualties, replaceTime, replaceFrom);
        death = PickDeathFrame(suffix);
    }
    // Adds the death at the present end of the queue, so it must be called only after the moves
    // that fill the time up to it.
    const auto fall = [&]() {
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(figures::kSoundDeath),
                              static_cast<int16_t>(figureType), 0);
        if (death.frame != -1) {
            sprite->AddFramesEvent(where, Point4D(0, 0, 0, 0), OneFrame(death), 0, kEventFrames, 0);
            DriftSprite(*sprite, OneFrame(death));
        } else {
            sprite->AddTypedEvent(kEventHide);
        }
    };
    // A figure without an opponent does not fight. If chosen, it stands in its slot until
    // deathTime and then falls; otherwise its queue is left untouched.
    if (preferred == 0) {
        if (!chosen) return;
        sprite->AddFramesEvent(where, Point4D(rest.x, rest.y, 0, deathTime), standing, -1, kEventMove, 0);
        fall();
        if (!fallingSprites.Contains(sprite)) fallingSprites.Append(sprite);
        return;
    }

    // Turns the relative direction back into a screen direction counted from 0, the reverse of the
    // step in CombatAnimate. Facing 3 and relative direction 8 give (7 + 2) % 8 = 1, which is
    // direction 2.
    const auto q = static_cast<int32_t>((preferred - 1 + at - 1) % 8);
    const std::string set = NameOfGroup(imageSet, static_cast<int16_t>(combatGroup + q));
    const XY lunge = kLunge[static_cast<size_t>(q + 1)];
    const StrokeFrames& strokes = StrokesOf(layoutVariant);
    // Variant 2 strikes on the spot, as both end points are the lunge itself. The others swing
    // between twice the lunge and the slot: for {20, -12} that is {40, -24} and {0, 0}.
    const XY extent = layoutVariant == 2 ? XY{0, 0} : lunge;
    const XY ahead{static_cast<int16_t>(lunge[0] + extent[0]), static_cast<int16_t>(lunge[1] + extent[1])};
    const XY behind{static_cast<int16_t>(lunge[0] - extent[0]), static_cast<int16_t>(lunge[1] - extent[1])};
    // Shifts a target by up to 10 across and 5 up or down, so that neighbours do not move in
    // lockstep.
    const auto jitter = [&]() {
        const auto y = static_cast<int16_t>(5 - platform::ShownDice::Rand() % 11);
        const auto x = static_cast<int16_t>(10 - platform::ShownDice::Rand() % 21);
        return XY{x, y};
    };
    const auto move = [&](Point3D to, int32_t time, const std::vector<int16_t>& frames, int16_t eventDepth) {
        sprite->AddFramesEvent(where, Point4D(to.x, to.y, 0, time), FramesOf(set, frames), eventDepth,
                               kEventMove, 0);
    };
    // Part way from the lunge point towards (+1) or away from (-1) the enemy, d of a stroke's 1800 gone.
    const auto partWay = [&](int32_t d, int32_t sign) {
        return Plus(rest, XY{static_cast<int16_t>(lunge[0] + sign * lunge[0] * d / kStroke),
                             static_cast<int16_t>(lunge[1] + sign * lunge[1] * d / kStroke)});
    };

    sprite->AddTypedEvent(kEventDrawMode1);
    sprite->AddTypedEvent(kEventDrawMode1);
    // Draws anew at each turn and stops after four extra events at most, so figures of a unit
    // start their fight at slightly different moments.
    for (int added = 0; platform::ShownDice::Rand() % 5 > added; ++added)
        sprite->AddTypedEvent(kEventDrawMode1);
    sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundCombat), static_cast<int16_t>(figureType),
                          static_cast<int16_t>(layoutVariant));
    {
        const XY j = jitter();
        // The approach takes 560 to 640 units, around the 600 of kFirstStroke at which the strokes
        // are reckoned to begin.
        move(Plus(Plus(rest, lunge), j), 640 - platform::ShownDice::Rand() % 81, strokes.approach, -1);
    }
    bool fell = false;
    bool replaced = false;
    int32_t carry = 0;
    int32_t t = kFirstStroke;
    for (int32_t stroke = 0; stroke < kStrokes && !fell; ++stroke, t += kStroke) {
        // With a nonzero attackHex the figure goes forward on strokes 0 and 2, with zero on 1 and
        // 3. Two sides given opposite values therefore take turns pressing and giving way.
        const bool forward = (stroke % 2 == 0) == (attackHex != 0);
        const XY& target = forward ? ahead : behind;
        const std::vector<int16_t>& frames = forward ? strokes.forward : strokes.back;
        const int32_t sign = forward ? 1 : -1;
        // Finds the stroke that holds the death: 1200 lies in the first, which ends at 2400, and
        // 6000 in the fourth, as the third ends exactly there. The test comes before the
        // replacement, so a figure due for both in one stroke falls without moving up.
        if (chosen && deathTime < t + kStroke) {
            const int32_t d = t + kStroke - deathTime;
            move(partWay(d, sign), d, frames, depth);
            fall();
            fell = true;
            break;
        }
        const int32_t replaceAt = replaceTime[static_cast<size_t>(m)];
        if (!replaced && replaceAt != -1 && replaceAt < t + kStroke) {
            const int32_t d = t + kStroke - replaceAt;
            move(partWay(d, sign), d, frames, depth);
            const int16_t from = replaceFrom[static_cast<size_t>(m)];
            // From here on the figure owns the faller's slot, and `rest` follows it, so the later
            // strokes and the final return aim at the new place.
            figureSlots.At(m) = figureSlots.At(from);
            figureSlots.At(from) = -1;
            rest = SlotOffset(figureSlots.At(m), static_cast<int32_t>(at));
            replaced = true;
            // The two moves together fill one stroke: if the first took 600, the remaining 1200
            // bring the figure to its target at the new slot.
            if (d < kLateReplacement) {
                move(Plus(rest, target), kStroke - d, frames, depth);
            } else {
                carry = kStroke - d;
            }
        } else {
            const XY j = jitter();
            // An ordinary stroke lasts between 1740 and 1860 units before `carry` is added,
            // centred on kStroke.
            move(Plus(Plus(rest, target), j), kStroke + 60 - platform::ShownDice::Rand() % 121 + carry,
                 frames, depth);
        }
        if (forward) PlayRearing(*sprite, q);
    }
    if (fell) {
        if (!fallingSprites.Contains(sprite)) fallingSprites.Append(sprite);
    } else {
        // A survivor goes back to its slot, which may be the one it took over, and ends on the
        // standing frame.
        move(rest, 0, strokes.back, -1);
        sprite->AddFramesEvent(where, Point4D(0, 0, 0, 0), standing, -1, kEventFrames, 0);
        if (!busySprites.Contains(sprite)) busySprites.Append(sprite);
    }
    sprite->AddSoundEvent(static_cast<SOUND_EVENT>(figures::kSoundCombatEnd),
                          static_cast<int16_t>(figureType), 0);
}

// Hands a sprite that has finished falling to the landscape's dead sprites, or to keptSprites when
// there is no isometric landscape to take it. It is first cut off from its owner, and a VXSprite
// is made passive.
void VXPhysicalObject::LayDownSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    sprite->SetOwner(nullptr);
    if (auto* figure = dynamic_cast<VXSprite*>(sprite)) figure->SetPassive(1);
    auto* landscape =
        layer != nullptr ? dynamic_cast<IsometricHexLandscape*>(layer->GetLandscape(0)) : nullptr;
    if (landscape != nullptr) {
        landscape->AddDeadSprite(sprite);
    } else {
        keptSprites.emplace_back(sprite);
    }
}
