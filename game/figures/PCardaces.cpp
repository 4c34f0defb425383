// PCardaces: the missile sprites of the twenty throwers, their javelin volley from both hexes and their
// saved form.
#include "game/figures/PCardaces.h"

#include <algorithm>

#include "framework/bus/Stream.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Flag.h"
#include "game/figures/JavelinFlight.h"
#include "game/figures/MissileImages.h"
#include "game/presentation/VXLandscape.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/random.h"

namespace {

// A target in a tower is aimed at this much higher up, where the tower's defenders stand.
constexpr int16_t kTowerLift = 76;
// Blank frames a missile sprite holds at its launch point before its rise begins.
constexpr int16_t kWaitFrames = 4;

// ExecuteCommand and CommandFinished both ask this, so a volley that bypassed the phalanx at its
// start bypasses it at its end too.
bool IsVolley(const LogicalCommandInfo& command) {
    return command.command == BusMessage(msg::MissileFire.Id());
}

List<FrameInfo> Repeated(const std::string& name, int16_t frame, int count) {
    List<FrameInfo> frames;
    for (int k = 0; k < count; ++k) frames.Append(FrameInfo(name, frame));
    return frames;
}

// Adds in 32 bits and narrows once at the end, so a partial sum may leave the 16-bit range as long
// as the total fits. The points' z is dropped, and `time` passes through unchanged.
Point4D Sum(std::initializer_list<Point3D> points, int32_t time) {
    int32_t x = 0;
    int32_t y = 0;
    for (const Point3D& p : points) {
        x += p.x;
        y += p.y;
    }
    return Point4D(static_cast<int16_t>(x), static_cast<int16_t>(y), 0, time);
}

// Adding the negated place of a hex to a map point turns that point into an offset from the hex,
// which is how Volley builds its flight legs.
Point3D Minus(Point3D p) {
    return Point3D(static_cast<int16_t>(-p.x), static_cast<int16_t>(-p.y), 0);
}

// A leg's time at a speed: the distance over the speed, in 1000ths, truncated.
int32_t LegTime(Point3D from, Point3D to, int32_t speed) {
    // Multiplying as a double keeps the fraction until the final cast: a distance of 300 at speed
    // 700 gives 428. The speed must not be zero, since an infinite result has no defined integer
    // value.
    return static_cast<int32_t>(static_cast<double>(Point3D::Distance(from, to)) * 1000.0 / speed);
}

}  // namespace

PCardaces::PCardaces(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PPhalanx(imageSetName, region, facing) {
    // The images must be in place before NewMissile runs, because it hands all three to every
    // sprite it makes.
    for (int16_t z = 0; z < 3; ++z)
        missileImages[static_cast<size_t>(z)] = missiles::MissileImages(missileKind, z);
    figureType = kFigurePhalanxFoot;
}

PCardaces::~PCardaces() = default;

// The copy starts without missile sprites; it gets them from its own BuildLayout or from Read.
VXPhysicalObject* PCardaces::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PCardaces(imageSet.Name(), missiles::kJavelins, newRegion, newFacing);
}

// Null means either an index out of range or an entry that reading has emptied, so callers must
// test the result.
VXSprite* PCardaces::MissileSprite(int16_t figure) const {
    return figure >= 0 && static_cast<size_t>(figure) < missileSprites.size()
               ? missileSprites[static_cast<size_t>(figure)].get()
               : nullptr;
}

// Makes the sprite without announcing it. BuildLayout and an applied read post SpriteCreated
// themselves, while the sprites of a checking read are dropped unannounced.
std::unique_ptr<VXSprite> PCardaces::NewMissile() const {
    return std::make_unique<VXSprite>(region, Point3D(0, 0, 0), FrameInfo("Default", 0), -1, nullptr, 1,
                                      missileImages[0], missileImages[1], missileImages[2], 0);
}

void PCardaces::BuildLayout() {
    PPhalanx::BuildLayout();
    missileSpriteCount = kFigures;
    missileSprites.clear();
    for (int16_t k = 0; k < kFigures; ++k) {
        // Missile k belongs to figure k; Volley relies on this shared index to pair a thrower with
        // his javelin.
        missileSprites.push_back(NewMissile());
        Post(msg::SpriteCreated, static_cast<Sprite*>(missileSprites.back().get()));
    }
    missileSprites.back()->EnableAllSoundEvents();
}

void PCardaces::ExecuteCommand(const LogicalCommandInfo& command) {
    if (!IsVolley(command)) {
        PPhalanx::ExecuteCommand(command);
        return;
    }
    DIRECTION direction = DIRECTION_NONE;
    // Volley indexes the flight table with this direction unchecked, so a missing payload or a
    // value outside 1 to 8 has to stop here, before anything is queued.
    if (ExtractPayload(command.data.get(), direction) == 0 || direction < 1 || direction > 8) {
        ReportFailure("A volley needs the direction of its throw.", kSourceName, __LINE__);
        return;
    }
    Volley(command, direction);
}

void PCardaces::CommandFinished(const LogicalCommandInfo& command) {
    if (!IsVolley(command)) PPhalanx::CommandFinished(command);
}

// Turns the direction into the unit's own frame, where facing 1 is the reference, picks the second
// hex's throw there and turns it back to the screen. At facing 1 the turn is 0: direction 3 gives
// 2, 1 gives 8, and 5 stays 5.
int32_t PCardaces::SecondHexDirection(int32_t direction) const {
    const int32_t turn = static_cast<int32_t>(facing) - 1;
    const int32_t seen = RotateCounterClockwise(static_cast<DIRECTION>(direction), turn);
    int32_t second = seen;
    if (seen == 1) second = 8;
    if (seen == 3) second = 2;
    // At facings 1 and 5 both hexes throw the same way here; at the others the second hex throws
    // one direction further round.
    if (seen == 8) second = facing == 1 || facing == 5 ? 8 : 7;
    if (seen == 2) {
        // Straight up or down the screen the two hexes' throws meet in front when the hexes share the
        // neighbour there.
        second = 1;
        if (facing == 1) second = NeighbourRegion(firstRegion, 2) == NeighbourRegion(secondRegion, 8) ? 8 : 2;
        // The same test as for facing 1 with the directions turned by four: 2 becomes 6, and 8
        // becomes 4. The result is still in the unit's own frame and is turned back below.
        if (facing == 5) second = NeighbourRegion(firstRegion, 6) == NeighbourRegion(secondRegion, 4) ? 8 : 2;
    }
    return RotateClockwise(static_cast<DIRECTION>(second), turn);
}

// Queues the whole volley at once: the flag is hidden, the shared aim and leg times are worked
// out, then every living figure gets its throw and its missile a flight. All of them join
// busySprites, which the running command waits for.
void PCardaces::Volley(const LogicalCommandInfo& command, int32_t d1) {
    flagDue = 1;
    if (auto* banner = dynamic_cast<Flag*>(flag)) {
        banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(banner);
    }
    const int32_t d2 = SecondHexDirection(d1);
    const javelins::Flight& flight1 = javelins::kFlights[static_cast<size_t>(d1)];
    const javelins::Flight& flight2 = javelins::kFlights[static_cast<size_t>(d2 >= 1 && d2 <= 8 ? d2 : d1)];

    Point3D aim = RegionLocation(command.hex);
    const Point3D from1 = RegionLocation(firstRegion);
    const Point3D from2 = RegionLocation(secondRegion);
    const int16_t rising = 0;
    int16_t falling = 1;
    // Without a layer or a game landscape the map is null, and the target is treated as open
    // ground.
    const auto* map = layer != nullptr ? dynamic_cast<const VXLandscape*>(layer->GetLandscape(0)) : nullptr;
    if (map != nullptr && map->IsTowerRegion(command.hex) != 0) {
        // Screen y grows downwards, so subtracting raises the aim: 500 becomes 424. With `falling`
        // set to 0 the javelin keeps its rising image to the end instead of tipping over.
        aim.y = static_cast<int16_t>(aim.y - kTowerLift);
        falling = 0;
    }
    // Only the first hex's shift is applied, because both hexes aim at one point. That point,
    // without the scatter of single javelins, is what Target() returns and Write saves.
    aim.x = static_cast<int16_t>(aim.x + flight1.targetShift);
    target = aim;
    // The top of the arc is the midpoint between hex and aim, moved by the flight's own offset.
    // From x 100 to 300 with an offset of 10 it lies at 100 + 100 + 10 = 210.
    const auto apexOf = [&](Point3D from, const javelins::Flight& flight) {
        return Point3D(static_cast<int16_t>(from.x + (aim.x - from.x) / 2 + flight.apex.x),
                       static_cast<int16_t>(from.y + (aim.y - from.y) / 2 + flight.apex.y), 0);
    };
    const Point3D apex1 = apexOf(from1, flight1);
    const Point3D apex2 = apexOf(from2, flight2);
    // Times are measured between hex and apex, leaving out slot, launch point and scatter, so all
    // javelins from one hex rise in the same time.
    const int32_t rise1 = LegTime(from1, apex1, flight1.speed);
    const int32_t rise2 = LegTime(from2, apex2, flight2.speed);
    // Both hexes' javelins come down on the same point at the first hex's time.
    const int32_t fall = LegTime(apex1, aim, flight1.speed);

    const auto approach = [&](int32_t d) {
        List<FrameInfo> frames;
        // Standing frames count from 0 and directions from 1, so direction 3 shows frame 2.
        frames.Append(FrameInfo("Standing", static_cast<int16_t>(d - 1)));
        frames.Append(FrameInfo(javelins::kThrow[static_cast<size_t>(d)], 0));
        return frames;
    };
    // Twelve frames in all: frame 1 five times, frame 2 once and frame 3 six times.
    const auto throwing = [&](int32_t d) {
        const std::string name = javelins::kThrow[static_cast<size_t>(d)];
        List<FrameInfo> frames = Repeated(name, 1, 5);
        frames.Append(FrameInfo(name, 2));
        for (const FrameInfo& frame : Repeated(name, 3, 6)) frames.Append(frame);
        return frames;
    };
    const List<FrameInfo> rest = Repeated("Standing", static_cast<int16_t>(facing - 1), 1);
    const List<FrameInfo> blank = Repeated("Default", 0, 1);
    const List<FrameInfo> wait = Repeated("Default", 0, kWaitFrames);
    const auto riseOf = [&](int32_t d) {
        return Repeated(javelins::kCompass[static_cast<size_t>(d)], rising, 1);
    };
    const auto fallOf = [&](int32_t d) {
        List<FrameInfo> frames = Repeated(javelins::kCompass[static_cast<size_t>(d)], falling, 1);
        frames.Append(FrameInfo(javelins::kCompass[static_cast<size_t>(d)], rising));
        return frames;
    };

    const List<FrameInfo> approach1 = approach(d1), approach2 = approach(d2);
    const List<FrameInfo> throw1 = throwing(d1), throw2 = throwing(d2);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const auto r = static_cast<int16_t>(sprite->GetRegion());
        const Point3D at = SlotOffset(SlotOf(i), static_cast<int32_t>(facing));
        // A figure's hex is read from its sprite; any region other than the first counts as the
        // second hex.
        const bool first = r == firstRegion;
        const Point3D release = figures::GroundPoint(first ? flight1.release : flight2.release);
        // The figure steps to its release point while turning to the throw, plays the throw there,
        // then moves back to its slot and its resting pose. The events play in the order they are
        // queued.
        sprite->AddFramesEvent(r, Sum({at, release}, 0), first ? approach1 : approach2, -1, kEventMove, 0);
        sprite->AddFramesEvent(r, Point4D(0, 0, 0, 0), first ? throw1 : throw2, -1, kEventFrames, 0);
        sprite->AddFramesEvent(r, Sum({at}, 0), rest, -1, kEventMove, 0);
        busySprites.Append(sprite);
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        const VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        VXSprite* missile = MissileSprite(i);
        if (sprite == nullptr || missile == nullptr) continue;
        const auto r = static_cast<int16_t>(sprite->GetRegion());
        const Point3D at = SlotOffset(SlotOf(i), static_cast<int32_t>(facing));
        const int32_t r1 = platform::ShownDice::Rand();
        const int32_t r2 = platform::ShownDice::Rand();
        // The remainder is 0 to 20, so each axis scatters by -10 to 10; a draw of 25 leaves 4 and
        // gives 6. The first draw serves y and the second x.
        const Point3D jitter(static_cast<int16_t>(10 - r2 % 21), static_cast<int16_t>(10 - r1 % 21), 0);
        const Point3D halfJitter(static_cast<int16_t>(jitter.x / 2), static_cast<int16_t>(jitter.y / 2), 0);
        const bool first = r == firstRegion;
        const int32_t d = first ? d1 : d2;
        const Point3D launch = launchOffsets[static_cast<size_t>(d >= 1 && d <= 8 ? d : 0)];
        const Point3D from = Minus(first ? from1 : from2);
        missile->AddFramesEvent(r, Point4D(0, 0, 0, 0), blank, -1, kEventMove, 0);
        missile->AddFramesEvent(r, Sum({at, launch}, 0), blank, -1, kEventMove, 0);
        missile->AddFramesEvent(r, Sum({at, launch}, 0), wait, -1, kEventFrames, 0);
        // Half the scatter is applied at the apex and all of it at the landing, so the javelin
        // drifts gradually from the shared path.
        missile->AddFramesEvent(
            r, Sum({first ? apex1 : apex2, halfJitter, launch, at, from}, first ? rise1 : rise2), riseOf(d),
            -1, kEventMove, 0);
        missile->AddFramesEvent(r, Sum({aim, jitter, launch, at, from}, fall), fallOf(d), -1, kEventMove, 0);
        missile->AddFramesEvent(r, Point4D(0, 0, 0, 0), blank, -1, kEventMove, 0);
        missile->AddFramesEvent(r, Sum({SlotOffset(i, static_cast<int32_t>(facing))}, figures::kLanded),
                                blank, -1, kEventMove, 0);
        busySprites.Append(missile);
    }
}

// The field order is a contract with ReadMissiles: counts and target, the marked sprites, nine
// launch offsets without a count, and the phalanx's form last.
void PCardaces::Write(SuperString& stream) const {
    WriteShort(stream, missileSpriteCount);
    WriteShort(stream, target.x);
    WriteShort(stream, target.y);
    WriteShort(stream, target.z);
    WriteShort(stream, static_cast<int16_t>(missileSprites.size()));
    for (const auto& missile : missileSprites) {
        if (missile == nullptr) {
            WriteShort(stream, 0);
            continue;
        }
        WriteShort(stream, busySprites.Contains(missile.get()) != 0 ? 1 : 2);
        missile->Write(stream);
    }
    for (const Point3D& launch : launchOffsets) {
        WriteShort(stream, launch.x);
        WriteShort(stream, launch.y);
        WriteShort(stream, launch.z);
    }
    PPhalanx::Write(stream);
}

void PCardaces::ReadMissiles(SuperString& stream, bool apply) {
    int16_t count = 0;
    Point3D aim;
    int16_t entries = 0;
    ReadShort(stream, count);
    ReadShort(stream, aim.x);
    ReadShort(stream, aim.y);
    ReadShort(stream, aim.z);
    ReadShort(stream, entries);
    // Checked before the count sizes the marker list, so a damaged count can neither allocate
    // wildly nor exceed the figures.
    if (stream.Failed() || entries < 0 || entries > kFigures || count < 0 || count > entries) {
        stream.SetFailed();
        return;
    }
    std::vector<int16_t> markers(static_cast<size_t>(entries), 0);
    for (size_t i = 0; i < markers.size(); ++i) {
        ReadShort(stream, markers[i]);
        if (stream.Failed() || markers[i] < 0 || markers[i] > 2) {
            stream.SetFailed();
            return;
        }
        if (markers[i] == 0) continue;
        // When only checking, this stays null, so the sprite data is read into a temporary that
        // dies with this pass of the loop. When applying, an existing sprite is read in place.
        VXSprite* missile = apply ? MissileSprite(static_cast<int16_t>(i)) : nullptr;
        std::unique_ptr<VXSprite> made;
        if (missile == nullptr) {
            made = NewMissile();
            missile = made.get();
        }
        missile->Read(stream);
        if (stream.Failed()) return;
        if (!apply || made == nullptr) continue;
        // Growing the list can leave null entries for figures marked absent; MissileSprite reports
        // them as null.
        if (missileSprites.size() <= i) missileSprites.resize(i + 1);
        missileSprites[i] = std::move(made);
        Post(msg::SpriteCreated, static_cast<Sprite*>(missile));
    }
    std::array<Point3D, 9> launches{};
    for (Point3D& launch : launches) {
        ReadShort(stream, launch.x);
        ReadShort(stream, launch.y);
        ReadShort(stream, launch.z);
    }
    // Up to here a checking read has changed nothing in the group, only moved the stream.
    if (stream.Failed() || !apply) return;
    for (size_t i = 0; i < markers.size(); ++i) {
        VXSprite* missile = MissileSprite(static_cast<int16_t>(i));
        if (markers[i] == 0 && missile != nullptr) {
            // Sent before the reset, while the pointer still leads to a living sprite.
            DirectQuery(msg::SpriteDestroyed, static_cast<Sprite*>(missile));
            missileSprites[i].reset();
        }
        // The membership test keeps a reused sprite that is already waited for from being listed
        // twice.
        if (markers[i] == 1 && busySprites.Contains(missile) == 0) busySprites.Append(missile);
    }
    missileSpriteCount = count;
    target = aim;
    launchOffsets = launches;
}

void PCardaces::Read(SuperString& stream) {
    // The record is checked whole first, the missiles into stand-ins; only a sound one is applied.
    const int32_t start = stream.GetReadPosition();
    ReadMissiles(stream, false);
    if (stream.Failed()) return;
    // The checking pass has left the stream where the phalanx's form begins. Reading that before
    // the missiles are applied means a failure here leaves the missiles as they were.
    PPhalanx::Read(stream);
    if (stream.Failed()) return;
    const int32_t end = stream.GetReadPosition();
    stream.SetReadPosition(start);
    ReadMissiles(stream, true);
    // The second pass stops at the end of the missile part. If that part spans 100 to 900 and the
    // phalanx's form ends at 1500, the stream must be moved on to 1500 for the next reader.
    stream.SetReadPosition(end);
}
