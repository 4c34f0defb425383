// PMissileUnit: missile sprites, the tower and chariot layouts, the flights of arrows, stones, bolts,
// javelins and axes, the missile scripts, the shooting figures' combat step and the throwing volley.
#include "game/figures/PMissileUnit.h"

#include <algorithm>

#include "framework/landscape/Direction.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Flag.h"
#include "game/figures/Formations.h"
#include "game/figures/JavelinFlight.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PLancer.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/random.h"

namespace {

// The rest point of a figure in a tower.
constexpr Point kTowerRest{0, 10};
// A javelin thrown at a tower comes down this much higher, among its defenders.
constexpr int16_t kTowerThrowLift = 76;
// The flat last leg of a bolt's flight.
constexpr int32_t kLastLeg = 200;
constexpr int32_t kSoundJavelin = 4;

// Drops the point's height and puts the time in the fourth place, as the frame events expect.
Point4D GroundAt(Point3D p, int32_t time) {
    return Point4D(p.x, p.y, 0, time);
}

// Heights are left out of the result, so adding offsets moves a point only across the ground
// plane. An empty list gives the origin.
Point3D Sum(std::initializer_list<Point3D> points) {
    Point3D sum;
    for (const Point3D& p : points) sum = sum.Add(p);
    return Point3D(sum.x, sum.y, 0);
}

}  // namespace

// A count of zero or less gives an empty list.
List<FrameInfo> RepeatedFrame(const std::string& name, int16_t frame, int count) {
    List<FrameInfo> frames;
    for (int k = 0; k < count; ++k) frames.Append(FrameInfo(name, frame));
    return frames;
}

// The direction must be 1 to 8, as it indexes the name table and d - 1 picks the standing frame.
// Phases {1,5}, {2,1}, {3,6} with a stand of 10 give 5 + 1 + 6 + 10 = 22 frames.
List<FrameInfo> ShootingFrames(int32_t d, const FramePhases& phases, int stand) {
    const std::string name = PMissileUnit::kShooting[static_cast<size_t>(d)];
    List<FrameInfo> frames;
    for (const auto& [frame, count] : phases)
        for (int16_t k = 0; k < count; ++k) frames.Append(FrameInfo(name, frame));
    for (int k = 0; k < stand; ++k) frames.Append(FrameInfo("Standing", static_cast<int16_t>(d - 1)));
    return frames;
}

// One image set for each of three sizes, fetched once and shared by all missiles of the unit.
PMissileUnit::PMissileUnit(const std::string& imageSetName, int16_t missileKind, int16_t region,
                           uint32_t facing)
    : VXPhysicalObject(imageSetName, region, facing), missileKind(missileKind) {
    for (int16_t z = 0; z < 3; ++z)
        missileImages[static_cast<size_t>(z)] = missiles::MissileImages(missileKind, z);
}

PMissileUnit::~PMissileUnit() = default;

// Lays out nothing here; the derived kinds add their own figures and missiles.
void PMissileUnit::BuildLayout() {}

VXPhysicalObject* PMissileUnit::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PMissileUnit(imageSet.Name(), missiles::kArrows, newRegion, newFacing);
}

// Volleys leave the base's handling altogether. The direction is checked before Volley runs,
// because the scripts index tables of nine entries with it; a bad one is reported and leaves flag
// and sprites untouched.
void PMissileUnit::ExecuteCommand(const LogicalCommandInfo& command) {
    if (!IsVolley(command)) {
        VXPhysicalObject::ExecuteCommand(command);
        return;
    }
    DIRECTION d = DIRECTION_NONE;
    if (ExtractPayload(command.data.get(), d) == 0 || d < 1 || d > 8) {
        ReportFailure("A volley needs the direction of its shot.", kSourceName, __LINE__);
        return;
    }
    Volley(command, d);
}

// The base did not start the volley, so it does not get to finish it either.
void PMissileUnit::CommandFinished(const LogicalCommandInfo& command) {
    if (!IsVolley(command)) VXPhysicalObject::CommandFinished(command);
}

// Kinds that shoot in a combat replace the base's step for every figure, fallen or not; the rest
// go through the base with all arguments intact.
void PMissileUnit::BuildCasualtyDebris(int16_t figure, int16_t where, bool chosen,
                                       std::vector<int32_t>& replaceTime, std::vector<int16_t>& replaceFrom,
                                       int16_t casualtyIndex, const List<FrameInfo>& standingFrames,
                                       int16_t preferred, int16_t casualties, int16_t attackHex) {
    if (ShootsInCombat()) {
        ShootingCombatStep(figure, chosen, replaceTime, replaceFrom, casualtyIndex, standingFrames, preferred,
                           casualties);
    } else {
        VXPhysicalObject::BuildCasualtyDebris(figure, where, chosen, replaceTime, replaceFrom, casualtyIndex,
                                              standingFrames, preferred, casualties, attackHex);
    }
}

// Chariots are asked for by type, apart from the mounted test.
int32_t PMissileUnit::GetTurnSpeed() const {
    return IsMounted() || figureType == kFigureChariot ? QuickTurnSpeed(stepDirection)
                                                       : VXPhysicalObject::GetTurnSpeed();
}

// Figures and missiles share an index. A figure without a missile gets null, which callers test;
// the sprite stays owned by the vector.
VXSprite* PMissileUnit::MissileSprite(int16_t figure) const {
    return figure >= 0 && static_cast<size_t>(figure) < missileSprites.size()
               ? missileSprites[static_cast<size_t>(figure)].get()
               : nullptr;
}

Point3D PMissileUnit::LaunchOffset(int32_t direction) const {
    return direction >= 1 && direction <= 8 ? launchOffsets[static_cast<size_t>(direction)] : Point3D();
}

// The launch offset is measured from the rest point and already includes the step forward. Taking
// the step off leaves the hand relative to the body, so a combat can add its own stance instead:
// launch (30, -20) less step (10, -5) gives (20, -15).
Point3D PMissileUnit::HandOffset(int32_t direction) const {
    return LaunchOffset(direction).Subtract(ThrowStep(direction));
}

Point3D PMissileUnit::CombatStance(int32_t direction) const {
    return direction >= 1 && direction <= 8
               ? figures::GroundPoint(StanceOffsets[static_cast<size_t>(direction)])
               : Point3D();
}

// Entry 0 is skipped, since directions run from 1 to 8.
void PMissileUnit::SetLaunchOffsets(const std::array<Point, 9>& offsets) {
    for (size_t d = 1; d < offsets.size(); ++d) launchOffsets[d] = figures::GroundPoint(offsets[d]);
}

// The three image sets go where a figure's full, half and quarter sets go.
std::unique_ptr<VXSprite> PMissileUnit::NewMissile() const {
    return std::make_unique<VXSprite>(region, Point3D(0, 0, 0), FrameInfo("Default", 0), -1, nullptr, 1,
                                      missileImages[0], missileImages[1], missileImages[2], 0);
}

// Adds to the missiles already there. The vector may move its pointers as it grows, but the
// sprites stay put, so those announced earlier remain valid.
void PMissileUnit::AddMissileSprites(int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
        missileSprites.push_back(NewMissile());
        Post(msg::SpriteCreated, static_cast<Sprite*>(missileSprites.back().get()));
    }
    missileSpriteCount = static_cast<int16_t>(missileSprites.size());
    // Of the missiles in this call, only the last has all its sound events enabled.
    if (!missileSprites.empty()) missileSprites.back()->EnableAllSoundEvents();
}

// A tower holds one flag, one figure and one missile, all raised to the same height. The flag is
// made here with its height set before it is announced, and the figure must exist before its
// height can be set.
void PMissileUnit::BuildTowerLayout(const std::array<Point, 9>& launches) {
    auto* banner = new Flag(region, flagOffset, side, reversed, 0);
    banner->SetHeight(kTowerHeight);
    flag = banner;
    Post(msg::SpriteCreated, flag);
    std::array<Point, 9> rests{};
    rests.fill(kTowerRest);
    AddFigure(rests, nullptr, -1);
    const auto figure = static_cast<int16_t>(spriteCount - 1);
    FigureSprite(figure)->SetHeight(kTowerHeight);
    missileSprites.push_back(NewMissile());
    missileSprites.back()->SetHeight(kTowerHeight);
    Post(msg::SpriteCreated, static_cast<Sprite*>(missileSprites.back().get()));
    missileSpriteCount = static_cast<int16_t>(missileSprites.size());
    SetLaunchOffsets(launches);
    FinishLayout();
    // A lone figure has nobody behind him, which -1 states.
    SetRearPartners({-1});
    FigureSprite(0)->EnableAllSoundEvents();
    missileSprites.front()->EnableAllSoundEvents();
}

// One missile is made for each chariot, in the same order, so that the shared index holds.
void PMissileUnit::BuildChariotLayout() {
    for (const std::array<Point, 9>& rests : formations::kChariots) AddFigure(rests, nullptr, -1);
    FinishLayout();
    AddMissileSprites(static_cast<int16_t>(formations::kChariots.size()));
    FigureSprite(2)->EnableAllSoundEvents();
}

// Thousandths of distance over speed, cut down to a whole number: 64 at speed 256 takes 250. A
// speed of zero or less gives 0. Multiplying by a rounded reciprocal can land just below a whole
// result, so plain integer division may give times that differ by one.
int32_t PMissileUnit::legTime(int32_t distance, int32_t speed) {
    if (speed <= 0) return 0;
    const double factor = 1.0 / static_cast<double>(speed);
    return static_cast<int32_t>(static_cast<long double>(distance) * 1000.0L *
                                static_cast<long double>(factor));
}

// Three legs through four points. The thirds come from base to target, not from the launch point:
// with base (0, 0) and target (300, -90) the first bend lies (100, -30) beyond the start plus the
// rise, the second (100, -30) short of the target plus the fall.
PMissileUnit::Flight PMissileUnit::ArcFlight(Point3D from, Point3D to, Point3D base, Point rise, Point fall,
                                             int32_t speed) {
    const Point3D third(static_cast<int16_t>((to.x - base.x) / 3), static_cast<int16_t>((to.y - base.y) / 3),
                        0);
    Flight flight;
    flight.points = {from, Sum({from, third, figures::GroundPoint(rise)}),
                     Sum({to, third.Scale(-1), figures::GroundPoint(fall)}), to};
    // Each leg is timed by its own length, so the missile keeps one speed while the bends lengthen
    // its path.
    for (size_t k = 1; k < flight.points.size(); ++k)
        flight.times.push_back(legTime(Point3D::Distance(flight.points[k - 1], flight.points[k]), speed));
    return flight;
}

// Splits a straight line so that its end always takes kLastLeg. A total of 500 gives legs of 300
// and 200, with the bend three fifths of the way along.
PMissileUnit::Flight PMissileUnit::StraightFlight(Point3D from, Point3D to, int32_t speed) {
    const int32_t total = legTime(Point3D::Distance(from, to), speed);
    Flight flight;
    if (total <= 0) {
        // Too close for the speed to resolve: the bolt is there at once.
        flight.points = {from, to, to};
        flight.times = {0, 0};
        return flight;
    }
    // For a total under 200 the first leg takes no time and covers no ground, and the whole
    // distance is flown in the last one.
    const int32_t first = std::max<int32_t>(total - kLastLeg, 0);
    const Point3D part(static_cast<int16_t>((to.x - from.x) * first / total),
                       static_cast<int16_t>((to.y - from.y) * first / total), 0);
    flight.points = {from, Sum({from, part}), to};
    flight.times = {first, kLastLeg};
    return flight;
}

// Two legs that meet above the midpoint. A higher apex makes both legs longer and so the flight
// slower.
PMissileUnit::Flight PMissileUnit::ThrowFlight(Point3D from, Point3D to, Point apex, int32_t speed) {
    const Point3D half(static_cast<int16_t>((to.x - from.x) / 2), static_cast<int16_t>((to.y - from.y) / 2),
                       0);
    const Point3D top = Sum({from, half, figures::GroundPoint(apex)});
    Flight flight;
    flight.points = {from, top, to};
    flight.times = {legTime(Point3D::Distance(from, top), speed), legTime(Point3D::Distance(top, to), speed)};
    return flight;
}

// Spread 10 gives a width of 21 and offsets from -10 to 10: a draw of 25 leaves 4, so 10 - 4 = 6.
// The draws are separate statements because their order decides which one moves x and which y.
Point3D PMissileUnit::Jitter(int16_t spread) {
    const int32_t width = spread * 2 + 1;
    const int32_t r1 = platform::ShownDice::Rand();
    const int32_t r2 = platform::ShownDice::Rand();
    return Point3D(static_cast<int16_t>(spread - r2 % width), static_cast<int16_t>(spread - r1 % width), 0);
}

// Asks the landscape of layer 0. Without that layer, or with a landscape of another type, no hex
// counts as a tower.
bool PMissileUnit::IsTowerHex(int16_t hex) const {
    VXPhysicalLayer* primary = VXPhysicalLayer::FindByNumber(0);
    const auto* map =
        primary != nullptr ? dynamic_cast<const VXLandscape*>(primary->GetLandscape(0)) : nullptr;
    return map != nullptr && map->IsTowerRegion(hex) != 0;
}

bool PMissileUnit::IsVolley(const LogicalCommandInfo& command) {
    return command.command == BusMessage(msg::MissileFire.Id());
}

// Marks the flag as due again and sends it down. The cast skips a null flag and one that is a
// plain sprite.
void PMissileUnit::DropFlagForVolley() {
    flagDue = 1;
    if (auto* banner = dynamic_cast<Flag*>(flag)) {
        banner->MoveToAndHide(flagOffset, 1);
        if (busySprites.Contains(banner) == 0) busySprites.Append(banner);
    }
}

// The preferred direction is relative to the unit's facing and is turned by facing - 1: facing 3
// with preferred 2 gives 4. Results 1 and 5 are split by the figure's side of the hex, so a figure
// with positive x shoots towards 2 or 4 and the others towards 8 or 6.
int32_t PMissileUnit::CombatCompass(int16_t preferred, Point3D rest) const {
    const int32_t turn = facing >= 1 && facing <= 8 ? static_cast<int32_t>(facing) - 1 : 0;
    const int32_t compass = RotateClockwise(static_cast<DIRECTION>(preferred), turn);
    if (compass == 5) return rest.x > 0 ? 4 : 6;
    if (compass == 1) return rest.x > 0 ? 2 : 8;
    return compass;
}

// Sets the shared target and the caller's start point. Screen y grows downwards, so height is
// subtracted, at each end independently: a shot from tower to tower has both points raised.
void PMissileUnit::BeginVolley(const LogicalCommandInfo& command, Point3D& from, bool& towerTarget) {
    DropFlagForVolley();
    target = RegionLocation(command.hex);
    from = RegionLocation(region);
    towerTarget = IsTowerHex(command.hex);
    if (towerTarget) target.y = static_cast<int16_t>(target.y - kTowerHeight);
    if (inTower != 0) from.y = static_cast<int16_t>(from.y - kTowerHeight);
}

// The flight is planned between hex centres; taking off its first point and adding the rest point
// moves it to this figure. The list of frame lists must not be empty.
void PMissileUnit::FlyMissile(VXSprite& missile, const Flight& flight, Point3D rest, Point3D lift,
                              Point3D jitter, const std::vector<List<FrameInfo>>& frames,
                              int32_t sound) const {
    const size_t legs = flight.times.size();
    const Point3D back = flight.points.front().Scale(-1);
    for (size_t k = 1; k <= legs; ++k) {
        Point3D share = jitter;
        // On three legs the scatter grows evenly, so (9, -6) becomes (3, -2), (6, -4), (9, -6).
        // Flights with another number of legs carry all of it from the first leg.
        if (legs == 3 && k < 3) share = jitter.Scale(static_cast<int16_t>(k)).Divide(3);
        // Queued ahead of the last leg, so the sound starts as that leg begins.
        if (k == legs) missile.AddSoundEvent(static_cast<SOUND_EVENT>(sound), 0, 0);
        // The last leg leaves the lift out, so the missile comes down to the target's own level.
        const Point3D to = Sum({flight.points[k], back, rest, k < legs ? lift : Point3D(), share});
        // When there are fewer frame lists than legs, the last list serves the remaining ones.
        MissileLeg(missile, to, flight.times[k - 1], frames[std::min(k - 1, frames.size() - 1)]);
    }
}

// Runs the group backwards: three frames play as 2, 1, 0. A missing group gives an empty list.
List<FrameInfo> PMissileUnit::TurnFrames(const std::string& name) {
    const int16_t group = imageSet.FindGroup(name);
    const int16_t size = group >= 0 ? imageSet.GetGroupSize(group) : 0;
    List<FrameInfo> frames;
    for (int16_t k = static_cast<int16_t>(size - 1); k >= 0; --k) frames.Append(FrameInfo(name, k));
    return frames;
}

// Puts the missile at the launch point in no time and holds it there for the waiting frames, which
// let the thrower's own script reach the release. The flight legs must be queued after this.
void PMissileUnit::StartMissile(VXSprite& missile, Point3D launchPoint, int16_t waitFrames) const {
    const List<FrameInfo> idle = RepeatedFrame("Default", 0, 1);
    missile.AddFramesEvent(region, Point4D(0, 0, 0, 0), idle, -1, kEventMove, 0);
    missile.AddFramesEvent(region, GroundAt(launchPoint, 0), idle, -1, kEventMove, 0);
    missile.AddFramesEvent(region, GroundAt(launchPoint, 0), RepeatedFrame("Default", 0, waitFrames), -1,
                           kEventFrames, 0);
}

void PMissileUnit::MissileLeg(VXSprite& missile, Point3D to, int32_t time,
                              const List<FrameInfo>& frames) const {
    missile.AddFramesEvent(region, GroundAt(to, time), frames, -1, kEventMove, 0);
}

// Each way of closing brings the missile back to the zero point, at once or over kLanded. Closing
// to the own slot adds a second move to the figure's place, which is why only that one uses the
// figure number.
void PMissileUnit::EndMissile(VXSprite& missile, Closing closing, int16_t figure) const {
    const List<FrameInfo> idle = RepeatedFrame("Default", 0, 1);
    const bool atOnce = closing != Closing::kOverASecond;
    missile.AddFramesEvent(region, Point4D(0, 0, 0, atOnce ? 0 : figures::kLanded), idle, -1, kEventMove, 0);
    if (closing == Closing::kToOwnSlot)
        missile.AddFramesEvent(region,
                               GroundAt(SlotOffset(figure, static_cast<int32_t>(facing)), figures::kLanded),
                               idle, -1, kEventMove, 0);
}

// Runs one figure's part of a combat: shoot from the stance, then fall if chosen, or else return
// to a place in the ranks, perhaps that of a fallen comrade. Figure and missile get separate
// scripts that play side by side.
void PMissileUnit::ShootingCombatStep(int16_t f, bool chosen, std::vector<int32_t>& replaceTime,
                                      std::vector<int16_t>& replaceFrom, int16_t casualtyIndex,
                                      const List<FrameInfo>& standingFrames, int16_t preferred,
                                      int16_t casualties) {
    VXSprite* sprite = FigureSprite(f);
    if (sprite == nullptr) return;
    const auto towards = static_cast<int32_t>(facing);
    Point3D rest = RestOf(f, towards);
    List<FrameInfo> death;
    if (chosen) {
        const std::string suffix = PrepareFall();
        const FrameInfo frame = PickDeathFrame(suffix);
        // Frame -1 means there is no death picture. The list then stays empty, and the fall hides
        // the sprite for kinds that ask for it.
        if (frame.frame != -1) death.Append(frame);
        MarkTakeOver(f, casualtyIndex, casualties, replaceTime, replaceFrom);
    }
    // Both ways a chosen figure can end, with or without a shot, share this; it has to be queued
    // after whatever the figure still does.
    const auto fall = [&]() {
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(figures::kSoundDeath),
                              static_cast<int16_t>(figureType), 0);
        if (!death.IsEmpty() || !HidesFallenWithoutFrames()) {
            sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), death, 0, kEventFrames, 0);
            DriftFigure(f, death);
        } else {
            sprite->AddTypedEvent(kEventHide);
        }
        if (fallingSprites.Contains(sprite) == 0) fallingSprites.Append(sprite);
    };
    // Without a valid direction there is nothing to shoot at: survivors get no events, and the
    // chosen go to their rest point and fall.
    if (preferred < 1 || preferred > 8) {
        if (!chosen) return;
        sprite->AddFramesEvent(region, GroundAt(rest, 0), standingFrames, -1, kEventMove, 0);
        fall();
        return;
    }
    const int32_t compass = CombatCompass(preferred, rest);
    // Worked out for each figure, as two figures of one unit may aim at different neighbouring
    // hexes.
    target = RegionLocation(NeighbourRegion(region, compass));
    const Point3D from = RegionLocation(region);
    sprite->AddTypedEvent(kEventDrawMode1);
    sprite->AddTypedEvent(kEventDrawMode1);
    QueueCombatShots(*sprite, rest, compass);
    VXSprite* missile = MissileSprite(f);
    // The missile leaves the hand of the figure, which shoots from its stance, in the direction it is shot
    // in on the screen.
    if (missile != nullptr)
        QueueCombatMissile(*missile, f, rest, compass, from, CombatStance(compass).Add(HandOffset(compass)));
    if (chosen) {
        fall();
    } else {
        // A time of -1 means this figure replaces nobody. Otherwise it takes the fallen one's
        // slot, whose own entry becomes -1: if figure 6 replaces figure 2 in slot 2, figure 6 now
        // holds slot 2 and figure 2 none.
        if (replaceTime[static_cast<size_t>(f)] != -1) {
            const int16_t fallen = replaceFrom[static_cast<size_t>(f)];
            figureSlots.At(f) = figureSlots.At(fallen);
            figureSlots.At(fallen) = -1;
            // The slot has changed, so the rest point must be read again before the moves below
            // use it.
            rest = RestOf(f, towards);
            sprite->AddFramesEvent(region, GroundAt(rest, 0), standingFrames, -1, kEventMove, 0);
        }
        sprite->AddFramesEvent(region, GroundAt(rest, 0), List<FrameInfo>(), -1, kEventMove, 0);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(figures::kSoundCombatEnd),
                              static_cast<int16_t>(figureType), 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), standingFrames, -1, kEventFrames, 0);
        if (busySprites.Contains(sprite) == 0) busySprites.Append(sprite);
    }
    if (missile != nullptr && busySprites.Contains(missile) == 0) busySprites.Append(missile);
}

// Queues all throwers first and their javelins second, from one flight planned between the hex
// centres. The scatter is added per javelin in FlyThrown. The direction must be 1 to 8.
void PMissileUnit::ThrowVolley(const LogicalCommandInfo& command, int32_t d, const ThrowStyle& style) {
    DropFlagForVolley();
    Point3D aim = RegionLocation(command.hex);
    const Point3D from = RegionLocation(region);
    const bool tower = IsTowerHex(command.hex);
    if (tower) aim.y = static_cast<int16_t>(aim.y - kTowerThrowLift);
    const javelins::Flight& row = javelins::kFlights[static_cast<size_t>(d)];
    const Point3D release = ThrowStep(d);
    // The row's sideways shift is applied before the target is stored and the flight planned, so
    // both agree.
    aim.x = static_cast<int16_t>(aim.x + row.targetShift);
    target = aim;
    const Flight flight = ThrowFlight(from, aim, row.apex, row.speed);

    List<FrameInfo> approach;
    approach.Append(FrameInfo("Standing", static_cast<int16_t>(d - 1)));
    approach.Append(FrameInfo(kShooting[static_cast<size_t>(d)], 0));
    const List<FrameInfo> throwFrames = ShootingFrames(d, style.throwFrames, 0);
    const List<FrameInfo> rest = RepeatedFrame("Standing", static_cast<int16_t>(facing - 1), 1);
    const std::string compass = kCompass[static_cast<size_t>(d)];
    const auto framesOf = [&](const std::vector<int16_t>& numbers) {
        List<FrameInfo> frames;
        for (const int16_t n : numbers) frames.Append(FrameInfo(compass, n));
        return frames;
    };
    // Against a tower the style's tower lists replace the ordinary ones. For direction 5 a style
    // with southRises reuses the climb's list on the descent, tower or not.
    const List<FrameInfo> rise = framesOf(tower ? style.towerRise : style.rise);
    const List<FrameInfo> fall =
        style.southRises && d == 5 ? rise : framesOf(tower ? style.towerFall : style.fall);

    // The clamp keeps a negative count from turning into a huge size.
    std::vector<bool> delayed(static_cast<size_t>(std::max<int16_t>(spriteCount, 0)), false);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const Point3D at = RestOf(i, static_cast<int32_t>(facing));
        // About half the throwers start one event late, which breaks up the volley. The choice is
        // remembered because the javelin must wait just as long.
        if (platform::ShownDice::Rand() % 10 < 5) {
            delayed[static_cast<size_t>(i)] = true;
            sprite->AddTypedEvent(kEventNothing);
        }
        // Out to the release point, the throw, then back to the rest point in the unit's facing:
        // the step must be undone or the ranks would stay displaced.
        sprite->AddFramesEvent(region, GroundAt(Sum({at, release}), 0), approach, -1, kEventMove, 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), throwFrames, -1, kEventFrames, 0);
        sprite->AddFramesEvent(region, GroundAt(at, 0), rest, -1, kEventMove, 0);
        if (busySprites.Contains(sprite) == 0) busySprites.Append(sprite);
    }
    const Point3D launch = LaunchOffset(d);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* missile = IsFigureAlive(i) ? MissileSprite(i) : nullptr;
        if (missile == nullptr) continue;
        const Point3D at = RestOf(i, static_cast<int32_t>(facing));
        StartMissile(*missile, Sum({at, launch}), style.waitFrames);
        // Matches the thrower's extra event, so that the javelin does not leave before his arm.
        if (delayed[static_cast<size_t>(i)]) missile->AddTypedEvent(kEventNothing);
        FlyThrown(*missile, i, flight, at, launch, rise, fall);
        if (busySprites.Contains(missile) == 0) busySprites.Append(missile);
    }
}

// Moves the planned flight to this figure's hand. With a start of (400, 300), an end of (600,
// 300), rest (12, -8), launch (5, -30) and no scatter, the javelin lands at (217, -38) relative to
// the hex centre.
void PMissileUnit::FlyThrown(VXSprite& missile, int16_t figure, const Flight& flight, Point3D rest,
                             Point3D launch, const List<FrameInfo>& rise, const List<FrameInfo>& fall) const {
    const Point3D jitter = Jitter(10);
    const Point3D back = flight.points[0].Scale(-1);
    // Half the scatter at the top and all of it at the end bend the path gradually.
    MissileLeg(missile, Sum({flight.points[1], jitter.Divide(2), launch, rest, back}), flight.times[0], rise);
    missile.AddSoundEvent(static_cast<SOUND_EVENT>(kSoundJavelin), 0, 0);
    MissileLeg(missile, Sum({flight.points[2], jitter, launch, rest, back}), flight.times[1], fall);
    // The javelin ends at its thrower's slot, ready for the next volley.
    EndMissile(missile, Closing::kToOwnSlot, figure);
}
