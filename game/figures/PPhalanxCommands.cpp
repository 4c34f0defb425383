// PPhalanx: the commands the phalanx plays over its two hexes (rout, restored cohesion, combat, teleport,
// insertion and moves), the wheel about one of its hexes and the about-face. Every figure walks, turns and
// stands on the hex of its own half.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Flag.h"
#include "game/figures/PPhalanx.h"
#include "game/model/ModelMessages.h"
#include "game/model/RandomGenerator.h"
#include "game/presentation/HexDirections.h"
#include "game/presentation/PresentationMessages.h"

namespace {

constexpr int32_t kWheelTime = 2000;
constexpr int16_t kLoopSound = 3;
// The pauses count the empty events between hiding a dropped piece and showing it, so spears and
// shields appear after 5 events and helmets after 15.
constexpr int16_t kSpearPause = 5;
constexpr int16_t kShieldPause = 5;
constexpr int16_t kHelmetPause = 15;
// Enough draws that a combat's pick is never left short by the generator.
constexpr int32_t kMostDraws = 1000;

// Indexed by direction minus 1, so direction 1 is "N" and 8 is "NW". The about-face takes its
// frame groups from these names when the image set has no "ABOUTFACE" group.
const char* const kCompass[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// Plays a command with its data; data of another kind is reported and nothing is played.
template <class T, class Play>
void PlayWith(const LogicalCommandInfo& command, const char* name, Play play) {
    T value{};
    // A result of 0 means the data could not be read as T. `play` then never runs, so the command
    // changes nothing in the group.
    if (ExtractPayload(command.data.get(), value) != 0) {
        play(value);
    } else {
        ReportFailure(std::string("The figure command \"") + name + "\" carries data of another kind.",
                      PPhalanx::kSourceName, __LINE__);
    }
}

// Of the eight directions, 3 and 7 are not sides of a hex. They still occur as intermediate
// directions, for instance while a figure turns from 2 to 4.
bool IsHexFacing(int32_t f) {
    return f == 1 || f == 2 || f == 4 || f == 5 || f == 6 || f == 8;
}

List<FrameInfo> One(const char* name, int32_t frame) {
    List<FrameInfo> frames;
    frames.Append(FrameInfo(name, static_cast<int16_t>(frame)));
    return frames;
}

// Walks to the end of the path. `otherwise` comes back for an empty path, which lets callers keep
// the hex they already hold.
short LastOf(const List<short>& path, short otherwise) {
    short last = otherwise;
    for (const short hex : path) last = hex;
    return last;
}

Point4D AtTime(Point3D p, int32_t time) {
    return Point4D(p.x, p.y, p.z, time);
}

}  // namespace

// Picks the walking direction to show during the turn. Each hex side has two neighbouring sides;
// one is tested by name and any other target takes the second answer. Turning from 2 to 4 shows 3,
// as does 4 to 2, while 1 to 2 shows 2 and 1 to 8 shows 8.
int32_t PPhalanx::PhalanxTurnGroups(uint32_t from, uint32_t to) {
    switch (from) {
        case 1:
            return to == 2 ? 2 : 8;
        case 2:
            return to == 4 ? 3 : 2;
        case 4:
            return to == 2 ? 3 : 4;
        case 5:
            return to == 6 ? 6 : 4;
        case 6:
            return to == 8 ? 7 : 6;
        case 8:
            return to == 6 ? 7 : 8;
        default:
            return 0;
    }
}

void PPhalanx::ExecuteCommand(const LogicalCommandInfo& command) {
    if (figures::IsCommand(command, msg::AboutFace.Id())) {
        TurnAbout(command, 1);
    } else if (figures::IsCommand(command, msg::AboutFaceNA.Id())) {
        TurnAbout(command, 0);
    } else if (figures::IsCommand(command, msg::TerminalRout.Id())) {
        PlayWith<List<short>>(command, "TerminalRout", [&](const List<short>& path) { Rout(path); });
    } else if (figures::IsCommand(command, msg::RestoreCohesion.Id())) {
        PlayWith<short>(command, "RestoreCohesion", [&](short percent) { Restore(percent); });
    } else if (figures::IsCommand(command, msg::CombatAnimate.Id())) {
        PlayWith<List<short>>(command, "CombatAnimate",
                              [&](const List<short>& enemies) { Combat(command, enemies); });
    } else if (figures::IsCommand(command, msg::UnitTeleport.Id())) {
        PlayWith<List<short>>(command, "UnitTeleport", [&](const List<short>& path) { Teleport(path); });
    } else if (figures::IsCommand(command, msg::UnitInserted.Id())) {
        PlayWith<DIRECTION>(command, "UnitInserted", [&](DIRECTION towards) { Insert(command, towards); });
    } else if (figures::IsCommand(command, LOGICAL_OBJECT_MOVED)) {
        List<short> path;
        // The result is not tested here: the path starts empty, and Move turns an empty path into
        // a single step to the command's hex.
        ExtractPayload(command.data.get(), path);
        Move(command, std::move(path));
    } else {
        VXPhysicalObject::ExecuteCommand(command);
    }
}

DirectionOffsets PPhalanx::StepsOf(int16_t slot, uint32_t towards) {
    Tessel<FacingOffsets>& walking = WalkingAnimationData();
    const int16_t group = walking.FindGroup(WalkingGroupOf(figureType));
    DirectionOffsets steps;
    // A missing group, a slot beyond the group or a direction outside 1 to 8 leaves `steps` as
    // default constructed, so callers can use the result without a test.
    if (group < 0 || slot < 0 || slot >= walking.GetGroupSize(group) || towards < 1 || towards > 8)
        return steps;
    if (const FacingOffsets* item = walking.GetItemAt(slot, group)) {
        // The steps are copied out before the item is released, since the reference must not be
        // used after that. Each successful GetItemAt needs its ReleaseItemAt.
        steps = item->facings[towards];
        walking.ReleaseItemAt(slot, group);
    }
    return steps;
}

Flag* PPhalanx::Banner() const {
    // The cast gives null both when there is no flag and when the object is not a Flag, which is
    // why callers test the result.
    return dynamic_cast<Flag*>(flag);
}

// Sends both halves along parallel paths, with debris dropped on the first rout. The path is taken
// by value because an empty one is filled in here. The hexes are updated after the loop, since the
// figures are told apart and the debris is placed by the old ones.
void PPhalanx::Rout(List<short> path) {
    if (Flag* banner = Banner()) {
        banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(banner);
    }
    // Without the "StandingR" group the banner is still hidden, but the figures, the hexes and
    // `routed` stay as they are.
    if (imageSet.HasGroup("StandingR") == 0) return;
    // A rout with nowhere to go is played on the spot.
    if (path.IsEmpty()) path.Append(firstRegion);
    const List<short> path2 = SecondPath(path);
    const WalkGround& ground = Ground();
    const int16_t rout = imageSet.FindGroup("RoutN");
    // The walk group changes only if the rout frames exist, otherwise the figures flee with their
    // present walking frames. Nothing here sets it back, and ChangeFacing reads the same member.
    if (rout >= 0) walkGroup = rout;

    short helmetHex = 0;
    int16_t n = 0;
    for (const short hex : path) {
        // Ends up as the second hex of the path, or the first when there is just one: 13 for the
        // path 12, 13, 14. The helmets' direction is then taken from the group's hex towards it,
        // before `region` moves on.
        if (n++ < 2) helmetHex = hex;
    }
    const int32_t helmetDirection = StepDirectionBetween(region, helmetHex);
    const int16_t dropGroup = imageSet.FindGroup("DropN");
    List<FrameInfo> drop;
    if (dropGroup >= 0) {
        // The drop groups follow "DropN" in order of facing, so facing 4 uses the group three
        // places after it.
        const auto group = static_cast<int16_t>(dropGroup + static_cast<int32_t>(facing) - 1);
        const std::string name = GroupName(group);
        const int16_t size = imageSet.GetGroupSize(group);
        for (int16_t k = 0; k < size; ++k) {
            drop.Append(FrameInfo(name, k));
            // Shows each frame twice except the last: a group of three frames plays 0, 0, 1, 1, 2.
            if (k + 1 < size) drop.Append(FrameInfo(name, k));
        }
    }
    const auto dropDebris = [&](VXSprite* debris, int16_t pause) {
        // The debris methods return null when there is nothing to show, so that case ends here.
        if (debris == nullptr) return;
        debris->AddTypedEvent(kEventHide);
        for (int16_t k = 0; k < pause; ++k) debris->AddTypedEvent(kEventNothing);
        debris->AddTypedEvent(kEventShow);
        keptSprites.emplace_back(debris);
        busySprites.Append(debris);
        DirectQuery(msg::SpriteCreated, static_cast<Sprite*>(debris));
    };

    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const int16_t s = SlotOf(i);
        const auto r = static_cast<int16_t>(sprite->GetRegion());
        const DirectionOffsets steps = StepsOf(s, facing);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        // The drop frames and the debris belong to the first rout. `routed` is set after the loop,
        // so the whole group still counts as routing for the first time while its figures are
        // handled, and a later rout just walks.
        if (routed == 0) {
            if (!drop.IsEmpty()) sprite->AddFramesEvent(r, Point4D(0, 0, 0, 0), drop, -1, kEventFrames, 0);
            // The debris stays where it was dropped.
            dropDebris(AddSpears(s), kSpearPause);
            dropDebris(AddShields(s), kShieldPause);
            dropDebris(AddHelmets(s, helmetDirection), kHelmetPause);
        }
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), static_cast<int16_t>(figureType), 0);
        WalkFigure(s, *sprite, r == firstRegion ? path : path2, ground, steps, 1, routed == 0 ? 1 : 0);
        busySprites.Append(sprite);
    }
    // Both hexes move on only now, because the loop compares sprite hexes with `firstRegion` and
    // AddSpears and the others use SlotRegion.
    region = firstRegion = LastOf(path, firstRegion);
    secondRegion = LastOf(path2, secondRegion);
    flagDue = 1;
    routed = 1;
}

// Brings fallen figures back until the number of losses matches `percent`, the loss that remains,
// then sends all living figures to their rests. With 20 figures, a standing count of 10 and 35
// percent, the target is 3; if 6 had fallen, three rounds are played.
void PPhalanx::Restore(int16_t percent) {
    flagDue = 1;
    if (Flag* banner = Banner()) {
        banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(banner);
    }
    percent = std::clamp<int16_t>(percent, 0, 100);
    cohesionLoss = percent;
    const auto target = static_cast<int16_t>((spriteCount - standingCount) * percent / 100);
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    const FrameInfo standing("Standing", static_cast<int16_t>(at - 1));

    for (int16_t k = fallenCount; k > target; --k) {
        // Two different numbers are needed: `empty` is a figure index whose sprite is gone, and
        // `free` is a formation slot that no living figure holds. They need not be equal, because
        // a figure's slot is kept in `figureSlots` and can change.
        int16_t empty = -1;
        for (int16_t j = 0; j < spriteCount && empty < 0; ++j)
            if (spriteAt.At(j) == nullptr) empty = j;
        if (empty < 0) continue;
        int16_t free = -1;
        for (int16_t d = 0; d < spriteCount && free < 0; ++d) {
            bool taken = false;
            for (int16_t i = 0; i < spriteCount; ++i) taken = taken || (IsFigureAlive(i) && SlotOf(i) == d);
            if (!taken) free = d;
        }
        if (free < 0) continue;
        // The slot, the sprite and the state of the figure are set together before the next round,
        // whose search must already see this slot as taken.
        figureSlots.At(empty) = free;
        auto* sprite = new VXSprite(SlotRegion(free), SlotOffset(free, static_cast<int32_t>(at)), standing,
                                    -1, this, 1, &imageSet, &halfImageSet, &quarterImageSet, 0);
        spriteAt.At(empty) = sprite;
        figureStates[static_cast<size_t>(empty)] = 0;
        Query(msg::SpriteCreated, static_cast<Sprite*>(sprite));
    }
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        MoveToRest(*sprite, i, static_cast<int16_t>(sprite->GetRegion()), -1);
        busySprites.Append(sprite);
    }
    fallenCount = target;
}

// Returns flags by figure index, not by slot. Nothing in the group changes here, so the caller
// marks the dead itself and raises `fallenCount` afterwards. If nobody is left to choose, fewer
// are flagged than the target asks for.
std::vector<bool> PPhalanx::PickCombatCasualties(const std::vector<int16_t>& preferred,
                                                 int16_t target) const {
    const auto figures = static_cast<size_t>(std::max<int16_t>(spriteCount, 0));
    std::vector<bool> chosen(figures, false);
    RandomGenerator random(static_cast<uint16_t>(region));
    const auto engaged = [&](size_t i) { return i < preferred.size() && preferred[i] != 0; };
    for (int16_t k = fallenCount; k < target; ++k) {
        std::vector<size_t> candidates;
        for (size_t i = 0; i < figures; ++i)
            if (IsFigureAlive(static_cast<int16_t>(i)) && !chosen[i] && engaged(i)) candidates.push_back(i);
        // The candidates are rebuilt for each casualty, so figures without an enemy are considered
        // only once the engaged ones are all chosen.
        if (candidates.empty()) {
            for (size_t i = 0; i < figures; ++i)
                if (IsFigureAlive(static_cast<int16_t>(i)) && !chosen[i]) candidates.push_back(i);
        }
        if (candidates.empty()) break;
        // Each candidate holds an equal share of the percent roll; a roll past the last share (what the
        // integer shares leave over) takes nobody and is drawn again.
        const auto share = static_cast<int32_t>(100 / candidates.size());
        // The last candidate stands in if none of the permitted draws hits a share, so the loop
        // always ends with somebody chosen.
        size_t taken = candidates.back();
        for (int32_t draw = 0; draw < kMostDraws; ++draw) {
            const int32_t roll = random.Percent();
            if (roll < share * static_cast<int32_t>(candidates.size())) {
                taken = candidates[static_cast<size_t>(roll / share)];
                break;
            }
        }
        chosen[taken] = true;
    }
    return chosen;
}

// Finds which figures face an enemy, chooses the fallen among them first and then has the
// casualties played for every living figure. Each hex collects its own enemies, so a figure reacts
// to those next to the hex it stands on.
void PPhalanx::Combat(const LogicalCommandInfo& command, const List<short>& enemies) {
    std::array<int16_t, 9> open1{};
    std::array<int16_t, 9> open2{};
    const auto relative = [&](int16_t from, short enemy) {
        // Turns the enemy's direction into one relative to the facing, where 1 is straight ahead:
        // for a group facing 5, an enemy towards 6 becomes 2.
        return static_cast<size_t>(RotateCounterClockwise(
            static_cast<DIRECTION>(StepDirectionBetween(from, enemy)), static_cast<int>(facing) - 1));
    };
    // An enemy on both front corners of a hex stays two enemies: the figures of each corner face their own.
    for (const short enemy : enemies) {
        if (AreHexesAdjacent(firstRegion, enemy) != 0) open1[relative(firstRegion, enemy)] = 1;
        if (AreHexesAdjacent(secondRegion, enemy) != 0) open2[relative(secondRegion, enemy)] = 1;
    }
    const std::vector<int16_t> towards1 = PickCombatDirections(open1);
    const std::vector<int16_t> towards2 = PickCombatDirections(open2);
    std::vector<int16_t> preferred(static_cast<size_t>(std::max<int16_t>(spriteCount, 0)), 0);
    for (int16_t i = 0; i < spriteCount; ++i) {
        const VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const bool first = sprite->GetRegion() == static_cast<uint16_t>(firstRegion);
        preferred[static_cast<size_t>(i)] = (first ? towards1 : towards2)[static_cast<size_t>(i)];
    }
    const auto target =
        static_cast<int16_t>(static_cast<double>(cohesionLoss) * 0.01 * (spriteCount - standingCount));
    const auto newFallen = static_cast<int16_t>(target - fallenCount);
    // Chosen before the loop, because the pick tests who is alive and the loop changes the states.
    const std::vector<bool> chosen = PickCombatCasualties(preferred, target);

    const List<FrameInfo> standing = One("Standing", static_cast<int32_t>(facing) - 1);
    std::vector<int32_t> replaceTime(static_cast<size_t>(std::max<int16_t>(spriteCount, 0)), -1);
    std::vector<int16_t> replaceFrom(replaceTime.size(), 0);
    // Numbers the fallen on from the earlier ones. With 2 already down and a target of 5, the new
    // ones get 2, 3 and 4. A figure that stays up does not advance the count.
    auto ordinal = static_cast<int16_t>(fallenCount - 1);
    for (int16_t i = 0; i < spriteCount; ++i) {
        const VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const bool falls = chosen[static_cast<size_t>(i)];
        if (falls) {
            figureStates[static_cast<size_t>(i)] = 1;
            ++ordinal;
        }
        BuildCasualtyDebris(i, static_cast<int16_t>(sprite->GetRegion()), falls, replaceTime, replaceFrom,
                            ordinal, standing, preferred[static_cast<size_t>(i)], newFallen, command.hex);
    }
    fallenCount = target;
}

// Tells the halves apart by comparing each sprite's hex with the present `firstRegion`, so callers
// must change the hexes afterwards. The facing, by contrast, must already be the new one, since
// the depth depends on it.
void PPhalanx::PlaceFigures(int16_t first, int16_t second, bool show) {
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const int16_t to = sprite->GetRegion() == static_cast<uint16_t>(firstRegion) ? first : second;
        sprite->AddChangeRegionEvent(to);
        MoveToRest(*sprite, i, to, DepthOf(i, static_cast<int32_t>(facing)));
        if (show) sprite->AddTypedEvent(kEventShow);
        busySprites.Append(sprite);
    }
}

void PPhalanx::Teleport(const List<short>& path) {
    flagDue = 1;
    // Without a destination the group stays where it is.
    if (path.IsEmpty()) return;
    // The intermediate hexes are skipped. Only the last one counts, and the second hex is derived
    // from it with the unchanged facing.
    const short first = LastOf(path, 0);
    const int16_t second = SecondRegionOf(first, facing);
    PlaceFigures(first, second, false);
    region = firstRegion = first;
    secondRegion = second;
    if (Flag* banner = Banner()) {
        banner->HideFlag();
        banner->AddChangeRegionEvent(first);
        busySprites.Append(banner);
    }
}

// The command's hex is the new first hex and its data the facing. The facing is set before
// anything else because the second hex and the figures' depths follow from it. Unlike Teleport,
// this shows the figures and the banner.
void PPhalanx::Insert(const LogicalCommandInfo& command, DIRECTION towards) {
    // A facing that is no hex side keeps the one the group has.
    if (IsHexFacing(towards)) facing = static_cast<uint32_t>(towards);
    const int16_t first = command.hex;
    const int16_t second = SecondRegionOf(first, facing);
    PlaceFigures(first, second, true);
    region = firstRegion = first;
    secondRegion = second;
    if (Flag* banner = Banner()) {
        banner->AddChangeRegionEvent(region);
        banner->MoveTo(flagOffset);
        banner->AddTypedEvent(kEventShow);
        busySprites.Append(banner);
    }
}

void PPhalanx::Move(const LogicalCommandInfo& command, List<short> path) {
    flagDue = 1;
    if (path.IsEmpty()) path.Append(command.hex);
    // While rampage events are pending, the move is stored instead of played, and one pending
    // event is used up. The hexes stay unchanged, so the group still stands at its old place.
    if (pendingRampageEvents > 0) {
        deferredPaths.Append(path);
        --pendingRampageEvents;
        return;
    }
    // Taken once before the loop, so that all figures of the second half follow the same hexes
    // beside the first half's path.
    const List<short> path2 = SecondPath(path);
    const WalkGround& ground = Ground();
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const int16_t s = SlotOf(i);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        const DirectionOffsets steps = StepsOf(s, facing);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), kLoopSound, 0);
        const bool second = sprite->GetRegion() == static_cast<uint16_t>(secondRegion);
        WalkFigure(s, *sprite, second ? path2 : path, ground, steps, 0, 0);
    }
    // The halves are recognised by the old hexes in the loop, so the new ones are stored after it.
    // The banner follows with the updated `region`.
    region = firstRegion = LastOf(path, firstRegion);
    secondRegion = LastOf(path2, secondRegion);
    if (Flag* banner = Banner()) {
        banner->MoveToAndHide(flagOffset, 1);
        banner->AddChangeRegionEvent(region);
        busySprites.Append(banner);
    }
    WaitForFigures();
}

void PPhalanx::ChangeFacing(const LogicalCommandInfo& command, int16_t animate) {
    flagDue = 1;
    DIRECTION payload = DIRECTION_NONE;
    // Data of another kind and facings such as 3 or 7 are both refused here, before the hexes, the
    // facing or a figure is touched.
    if (ExtractPayload(command.data.get(), payload) == 0 || !IsHexFacing(payload)) {
        ReportFailure("A phalanx wheel needs a hexside facing.", kSourceName, __LINE__);
        return;
    }
    if (pendingRampageEvents > 0) {
        deferredFacings.Append(payload);
        return;
    }
    const auto towards = static_cast<uint32_t>(payload);
    // The pivot hex stays and the other half swings round it. About a hex of neither half the hexes stay
    // and every figure turns where it stands.
    int16_t newFirst = firstRegion;
    int16_t newSecond = secondRegion;
    int16_t pivot = 0;
    // Whichever half is the pivot keeps its hex and the other is computed for the new facing. When
    // neither matches, `pivot` stays 0, which sends all figures into the turning branch below.
    if (command.hex == firstRegion) {
        newSecond = SecondRegionOf(firstRegion, towards);
        pivot = firstRegion;
    } else if (command.hex == secondRegion) {
        newFirst = FirstRegionOf(secondRegion, towards);
        pivot = secondRegion;
    }
    if (Flag* banner = Banner(); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, 1);
        banner->AddChangeRegionEvent(newFirst);
        busySprites.Append(banner);
    }
    const WalkGround& ground = Ground();
    const auto to = static_cast<int32_t>(towards);
    const List<FrameInfo> standing = One("Standing", to - 1);
    const auto walkFrames = [&](int32_t direction) {
        List<FrameInfo> frames;
        // The walking groups lie in order of direction from `walkGroup`, so direction 3 is two
        // groups further on.
        const auto group = static_cast<int16_t>(walkGroup + direction - 1);
        const std::string name = GroupName(group);
        const int16_t size = imageSet.GetGroupSize(group);
        for (int16_t k = 0; k < size; ++k) frames.Append(FrameInfo(name, k));
        return frames;
    };

    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        const int16_t s = SlotOf(i);
        const auto r = static_cast<int16_t>(sprite->GetRegion());
        const DirectionOffsets steps = StepsOf(s, towards);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), kLoopSound, 0);
        const int16_t depth = SlotDepth(s, to);
        if (pivot == 0 || r == pivot) {
            // A result of 0 has no walking frames of its own, so `stepDirection` then keeps its
            // last value. `facing` is still the old one here, as the turn needs both ends.
            if (const int32_t turn = PhalanxTurnGroups(facing, towards); turn != 0) stepDirection = turn;
            sprite->AddFramesEvent(r, AtTime(SlotOffset(s, to), animate != 0 ? kWheelTime : 0),
                                   walkFrames(stepDirection), depth, kEventMove, 0);
            sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundEndWalk), kLoopSound, 0);
            sprite->AddFramesEvent(r, Point4D(0, 0, 0, 0), standing, -1, kEventFrames, 0);
            continue;
        }
        const bool first = r == firstRegion;
        const int16_t p = first ? firstRegion : secondRegion;
        const int16_t q = first ? newFirst : newSecond;
        // If the half's new hex equals its old one, there is no march, and the figure just ends in
        // the new standing frame.
        if (p != q) {
            // The march's legs: each waypoint is given from hex `from`'s location and reached in an event
            // of hex `in`; a leg lasts its share of the wheel by its length.
            struct Leg {
                int16_t in;
                Point3D waypoint;
                int32_t length;
            };
            std::vector<Leg> legs;
            const int32_t direction = StepDirectionBetween(p, q);
            stepDirection = direction;
            const HillOffsets& hill =
                steps.steps[static_cast<size_t>(direction >= 1 && direction <= 8 ? direction : 0)];
            const Point3D kp = RegionLocation(p);
            const Point3D kq = RegionLocation(q);
            const Point3D rest = SlotOffset(s, static_cast<int32_t>(facing));
            const Point3D here = RegionLocation(r);
            // The march starts from the figure's rest at the old facing, which is why `facing` is
            // not updated until the loop is done.
            Point3D previous(static_cast<int16_t>(here.x + rest.x), static_cast<int16_t>(here.y + rest.y),
                             here.z);
            const auto leg = [&](int16_t in, Point3D waypoint, Point3D from) {
                // Waypoints are relative to a hex, so they are made absolute before the distance
                // is measured. `previous` then moves on, and each leg starts where the one before
                // it ended; the calls must follow the order of the march.
                const Point3D absolute(static_cast<int16_t>(waypoint.x + from.x),
                                       static_cast<int16_t>(waypoint.y + from.y), from.z);
                legs.push_back({in, waypoint, Point3D::Distance(previous, absolute)});
                previous = absolute;
            };
            const int16_t zp = ground.RegionHeight(p);
            const int16_t zq = ground.RegionHeight(q);
            // The heights choose the route. Downhill the figure counts as being on the new hex
            // from the first leg, uphill it stays on the old one for that leg, and on level ground
            // two legs are enough. All three routes end at the slot's rest for the new facing.
            if (zp > zq) {
                leg(q, hill.downhill.points[0], kp);
                leg(q, hill.downhill.points[1], kq);
                leg(q, steps.rest, kq);
            } else if (zp < zq) {
                leg(p, hill.uphill.points[0], kp);
                leg(q, hill.uphill.points[1], kq);
                leg(q, steps.rest, kq);
            } else {
                leg(q, hill.level.points[0], kp);
                leg(q, steps.rest, kq);
            }
            int32_t total = 0;
            for (const Leg& each : legs) total += each.length;
            const List<FrameInfo> frames = walkFrames(direction);
            for (const Leg& each : legs) {
                // Legs of length 30, 50 and 20 last 600, 1000 and 400. A march of no length gets
                // time 0, which also avoids dividing by a total of 0.
                const int32_t time = animate != 0 && total != 0 ? each.length * kWheelTime / total : 0;
                sprite->AddFramesEvent(each.in, AtTime(each.waypoint, time), frames, depth, kEventMove, 0);
            }
        }
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundEndWalk), kLoopSound, 0);
        sprite->AddFramesEvent(q, Point4D(0, 0, 0, 0), standing, -1, kEventFrames, 0);
    }
    // The loop above depends on the old hexes and the old facing, so all of them are replaced
    // together once the events are queued.
    region = firstRegion = newFirst;
    secondRegion = newSecond;
    facing = towards;
    WaitForFigures();
}

void PPhalanx::TurnAbout(const LogicalCommandInfo& /*command*/, int16_t animate) {
    if (Flag* banner = Banner()) {
        banner->HideFlag();
        busySprites.Append(banner);
    }
    const auto towards = static_cast<int32_t>(RotateClockwise(static_cast<DIRECTION>(facing), 4));
    List<FrameInfo> frames;
    if (animate != 0 && towards != 0) {
        const bool drawn = imageSet.HasGroup("ABOUTFACE") != 0;
        auto d = static_cast<int32_t>(facing);
        // Steps clockwise through five directions and wraps after 8: from facing 6 it shows 6, 7,
        // 8, 1 and 2, three frames each, before the standing frame. Without animation only the
        // standing frame is used.
        for (int32_t k = 0; k < 5; ++k, d = d % 8 + 1) {
            for (int32_t n = 0; n < 3; ++n)
                frames.Append(drawn ? FrameInfo("ABOUTFACE", static_cast<int16_t>(d - 1))
                                    : FrameInfo(kCompass[d - 1], 0));
        }
    }
    frames.Append(FrameInfo("Standing", static_cast<int16_t>(towards - 1)));
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = IsFigureAlive(i) ? FigureSprite(i) : nullptr;
        if (sprite == nullptr) continue;
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), kLoopSound, 0);
        sprite->AddFramesEvent(0, Point4D(0, 0, 0, 0), frames, -1, kEventFrames, 0);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundEndWalk), kLoopSound, 0);
        // Mirrors the slot, so 0 becomes 19 and 5 becomes 14: the old rear rank is now the front,
        // and left and right change places.
        figureSlots.At(i) = static_cast<short>(kFigures - 1 - figureSlots.At(i));
        busySprites.Append(sprite);
    }
    // The swap belongs to the mirrored slots. A figure from slot 5 stood on the second hex; its
    // new slot 14 belongs to the first, which is now that same hex, so nobody has to walk.
    std::swap(firstRegion, secondRegion);
    facing = static_cast<uint32_t>(towards);
}
