// VXPhysicalObject: the group's messages, the animation tick with its command queue, and the commands the
// group plays itself (facing changes, flags, moves, teleports, insertion and removal, restored cohesion).
#include <algorithm>

#include "framework/bus/Utils.h"
#include "framework/landscape/display/IsometricHexLandscape.h"
#include "framework/physical/PhysicalMessages.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/figures/Flag.h"
#include "game/figures/VXPhysicalObject.h"
#include "game/presentation/PresentationMessages.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/presentation/VXSoundManager.h"
#include "platform/core/random.h"

namespace {

constexpr const char* kBadData = "Bad data passed in bus message to function";
// The turn's length before the turn speed divides it: through a corner, and across a side.
constexpr int32_t kCornerTurnTime = 50000;
constexpr int32_t kSideTurnTime = 20000;
constexpr int16_t kTrample = 3;

// The queries the group answers.
constexpr Message<NoData, List<short>> kGetRegions{"GetRegions"};
constexpr Message<NoData> kStartCombat{"StartCombat"};
constexpr Message<NoData> kDropFlag{"DropFlag"};
constexpr Message<NoData> kSelected{"Selected"};

// Turns a command name into its bus id, so the queue can compare ids where no message constant is
// declared. The spelling must match the one used by whoever queues the command.
MessageId Named(const char* name) {
    return bus::RegisterFixedMessageName(name);
}

// Indexed by direction minus 1, so direction 4 reads "SE". ChangeFacing checks for 1 to 8 before
// it indexes here.
const char* const kDirectionNames[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// Grows into by the boxes that have content. Empty boxes are skipped, and an empty starting box is
// replaced rather than joined, so the EmptyBox that Update starts from adds no area of its own.
Box UnionOf(const List<Box>& boxes, Box into) {
    for (const Box& box : boxes) {
        if (box.IsEmpty()) continue;
        into = into.IsEmpty() ? box : into.Union(box);
    }
    return into;
}

// The standing frame of a facing 1..8.
List<FrameInfo> StandingFrame(uint32_t towards) {
    List<FrameInfo> frames;
    frames.Append(FrameInfo("Standing", static_cast<int16_t>(towards - 1)));
    return frames;
}

// A sprite that reports no box at the first zoom level counts as finished. Update drops it from
// its list on this sign, and that is how a queued command comes to its end.
bool IsIdle(const ZoomBoxes& boxes) {
    return boxes[0].IsEmpty();
}

}  // namespace

void VXPhysicalObject::RegisterHandlers() {
    WalkingAnimationData();
    PhysicalObject::RegisterHandlers();
    // A facing change that arrives over the bus is queued, not run on the spot, so it waits behind
    // the commands already under way. Update later hands it to ExecuteCommand.
    Subscribe(CHANGE_UNIT_FACING, &BusEntry<&PhysicalObject::QueueCommand>);
    Subscribe<&VXPhysicalObject::GetRegions>(kGetRegions);
    Subscribe<&VXPhysicalObject::StartCombat>(kStartCombat);
    Subscribe<&VXPhysicalObject::DropFlag>(kDropFlag);
    Subscribe<&VXPhysicalObject::OnSelected>(kSelected);
    // Both this and the flag below are guarded, so registering again neither rebuilds the layout
    // nor makes a second flag. Leaders and riderless horses get no Flag object; a leader's flag
    // pointer is used for figure 0 instead, while that figure waves.
    if (spriteCount == 0) BuildLayout();
    if (flag == nullptr && !IsLeader() && !IsRiderlessHorse()) {
        flag = new Flag(region, flagOffset, side, reversed, IsElephant() ? 1 : 0);
        Post(msg::SpriteCreated, flag);
    }
}

List<short> VXPhysicalObject::GetRegions() {
    List<short> regions;
    regions.Append(region);
    return regions;
}

void VXPhysicalObject::StartCombat() {}

// Answers the message at once, outside the command queue, and does not add the flag to
// busySprites. The queued "DropFlags" command is RunDropFlags, which does make the queue wait.
void VXPhysicalObject::DropFlag() {
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader())
        banner->MoveToAndHide(flagOffset, 1);
}

void VXPhysicalObject::OnSelected() {
    // Only the object that is not reversed speaks.
    if (reversed != 0) return;
    if (VXSoundManager* sounds = SpriteSoundManager()) {
        // The voice picked at random is only heard: it leaves the rules' dice alone.
        const platform::ShownDraws shown;
        sounds->PlayUnitVoice(static_cast<int16_t>(figureType));
    }
}

bool VXPhysicalObject::Shown() const {
    return VXPhysicalLayer::ActsForBattle(reversed != 0 ? VXPhysicalLayer::kReversed : 0);
}

// Advances the animation by one tick and gathers the boxes touched at each zoom level. Commands
// run strictly one at a time: the head of the queue starts when busySprites is empty, fills that
// list with the sprites it moves, and ends when the list has drained. A run method that wants the
// queue to wait must therefore append its sprites to busySprites.
ContainerBase* VXPhysicalObject::Update(int32_t time) {
    ZoomBoxes lists;
    std::array<Box, kZoomLevels> united{EmptyBox, EmptyBox, EmptyBox};
    const auto unite = [&](const ZoomBoxes& boxes) {
        for (size_t z = 0; z < united.size(); ++z) united[z] = UnionOf(boxes[z], united[z]);
    };
    auto* waving = dynamic_cast<VXSprite*>(flag);
    // The raised flag is stepped here and not through busySprites, so waving never holds up the
    // queue. For a leader the flag is figure 0 itself. Once its update gives no boxes, flagsRaised
    // is cleared and the stepping stops.
    if (flagsRaised != 0 && waving != nullptr && Flag::IsWaving() != 0) {
        lists = waving->UpdateAtZooms(time);
        if (lists[0].IsEmpty()) flagsRaised = 0;
    }
    const auto stepAll = [&](List<Sprite*>& sprites) {
        ListIterator<Sprite*> walk(&sprites);
        Sprite* sprite = nullptr;
        while (walk.Next(sprite)) {
            auto* game = dynamic_cast<VXSprite*>(sprite);
            const ZoomBoxes boxes = game != nullptr ? game->UpdateAtZooms(time) : ZoomBoxes{};
            if (IsIdle(boxes)) {
                // Removes the sprite Next has just handed out, so the walk can go on through the
                // same list. A sprite that is not a VXSprite gets empty boxes and leaves the list
                // here too.
                walk.RemovePrevious();
                continue;
            }
            unite(boxes);
        }
    };
    // Falling figures are stepped whether or not a command is queued, so a death can play on while
    // the next command runs.
    stepAll(fallingSprites);
    LogicalCommandInfo* head = nullptr;
    if (commands.PeekRef(head)) {
        const bool shown = Shown() && GetBus() != nullptr;
        if (busySprites.IsEmpty()) {
            // A command that makes no sprite busy, such as "RampageCohesionHit", finishes in this
            // same tick: stepping the empty list changes nothing and the test below succeeds at
            // once.
            ExecuteCommand(*head);
            if (head->objectNumber != 0 && shown) Query(msg::PhysicalObjectMoving, Slot());
        }
        stepAll(busySprites);
        if (busySprites.IsEmpty()) {
            // The record leaves the queue before the completion is posted: a handler may queue more.
            LogicalCommandInfo done = std::move(*head);
            commands.Pop();
            CommandFinished(done);
            // The layer's ticket goes back whether or not this layer acts for the battle: the layer keeps
            // its completions in line either way.
            const bool ticket = done.followUp.Id() == msg::FigureCommandDone.Id() && GetBus() != nullptr;
            if ((shown || ticket) && done.followUp.Id() != NULL_EVENT) {
                if (done.extra) {
                    Post(done.followUp.Id(), *done.extra);
                } else {
                    PostEmpty(done.followUp.Id());
                }
            }
            // Sent only when the queue has run dry, so a group with several moves in line is not
            // reported as stopped between them.
            if (commands.IsEmpty() && shown) Query(msg::PhysicalObjectNotMoving, Slot());
            if (fallingSprites.IsEmpty()) return nullptr;
        }
    }
    // The group reports itself inactive only when four things are over: queued commands, the
    // waving flag, busy sprites and falling sprites. New kinds of ongoing animation would have to
    // be added to this test.
    if (commands.IsEmpty() && flagsRaised == 0 && busySprites.IsEmpty() && fallingSprites.IsEmpty() &&
        GetBus() != nullptr)
        Query(msg::PhysicalObjectDeactivated, Slot());
    for (size_t z = 0; z < lists.size(); ++z) lists[z].Append(united[z]);
    return new Container<ZoomBoxes>(lists);
}

// Offers the command to the casualty handler first and then picks the run method by id. An id that
// matches nothing does no work here, so Update finishes that command in the same tick and still
// sends its follow-up.
void VXPhysicalObject::ExecuteCommand(const LogicalCommandInfo& command) {
    if (ExecuteCasualtyCommand(command)) return;
    const MessageId id = command.command.Id();
    if (id == Named("ChangeFacingNA")) {
        // Same turn as CHANGE_UNIT_FACING, but the 0 gives it no duration.
        ChangeFacing(command, 0);
    } else if (id == Named("EndOfTurn")) {
        RunEndOfTurn();
    } else if (id == Named("DropFlags")) {
        RunDropFlags();
    } else if (id == Named("LowerFlags")) {
        RunLowerFlags();
    } else if (id == Named("RaiseFlags")) {
        RunRaiseFlags(0);
    } else if (id == Named("RaiseGrayFlags")) {
        RunRaiseFlags(1);
    } else if (id == Named("RampageCohesionHit")) {
        RunRampageCohesionHit(command);
    } else if (id == Named("UnitRemoved")) {
        RunUnitRemoved();
    } else if (id == Named("UnitInserted")) {
        RunUnitInserted(command);
    } else if (id == Named("RestoreCohesion")) {
        RunRestoreCohesion(command);
    } else if (id == Named("UnitTeleport")) {
        RunUnitTeleport(command);
    } else if (id == LOGICAL_OBJECT_MOVED) {
        RunObjectMoved(command);
    } else if (id == CHANGE_UNIT_FACING) {
        ChangeFacing(command, 1);
    }
}

// Does the work that must wait until the command's sprites have come to rest: figures that fell
// are laid down after a casualty command, and a leader whose flags are raised goes back to waving
// after a move or turn.
void VXPhysicalObject::CommandFinished(const LogicalCommandInfo& command) {
    const MessageId id = command.command.Id();
    if (id == Named("CombatAnimate") || id == Named("CombatDontAnimate") || id == Named("CohesionHit") ||
        id == Named("UnitEliminated")) {
        LayDownFallenFigures();
        return;
    }
    if (id != Named("ChangeFacingNA") && id != LOGICAL_OBJECT_MOVED && id != CHANGE_UNIT_FACING) return;
    VXSprite* leader = FigureSprite(0);
    if (!IsLeader() || flagsRaised == 0 || Flag::IsWaving() == 0 || leader == nullptr) return;
    // Puts the leader's figure in the flag's place, so Update steps it as the waving sprite. Moves
    // and turns clear this pointer first, which keeps the figure from being stepped twice in one
    // tick, once as flag and once as busy sprite.
    flag = leader;
    // The waving groups lie one after another by facing: facing 1 uses waveGroup itself, facing 4
    // uses waveGroup + 3.
    const auto set = static_cast<int16_t>(waveGroup + static_cast<int32_t>(facing) - 1);
    const std::string name = GroupName(set);
    List<FrameInfo> frames;
    for (int16_t k = 0; k < imageSet.GetGroupSize(set); ++k) frames.Append(FrameInfo(name, k));
    const Point3D rest = RestOf(0, static_cast<int32_t>(facing));
    leader->AddFramesEvent(-1, Point4D(rest.x, rest.y, 0, 0), frames, -1, kEventJump, 0);
}

// Moves figures from state 1, fallen in the command just ended, to state 2, laid down. The sprite
// pointer is emptied as well, which is what RunRestoreCohesion looks for when it needs a place for
// a returning figure.
void VXPhysicalObject::LayDownFallenFigures() {
    for (int16_t i = 0; i < spriteCount; ++i) {
        if (FigureState(i) != 1) continue;
        figureStates[static_cast<size_t>(i)] = 2;
        // Its fall may still play: it stays among the falling sprites until it ends.
        LayDownSprite(spriteAt.At(i));
        spriteAt.At(i) = nullptr;
    }
    // On layer 0, one remaining figure must carry the full set of sound events. If the one that
    // did has been laid down, the first figure left takes over; if one still does, nothing
    // changes.
    if (layer == nullptr || layer->LayerNumber() != 0) return;
    VXSprite* first = nullptr;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (sprite == nullptr) continue;
        if (sprite->PlaysAllSoundEvents() != 0) return;
        if (first == nullptr) first = sprite;
    }
    if (first != nullptr) first->EnableAllSoundEvents();
}

int32_t VXPhysicalObject::GetTurnSpeed() const {
    return stepDirection == 3 || stepDirection == 7 ? kCornerTurnSpeed : kTurnSpeed;
}

// Gives the direction whose frames are shown during the turn. The facings handled as a ring are 1,
// 2, 4, 5, 6 and 8; 3 and 7 are only passed through. From 2 to 4 the result is 3, from 1 to 2 it
// is 2, and a target not named falls to the other side, so 1 to 5 gives 8. An unknown start gives
// 0.
int32_t VXPhysicalObject::TurningDirection(uint32_t from, uint32_t to) {
    switch (from) {
        case 1:
            return to == 2 ? 2 : 8;
        case 2:
            return to == 4 ? 3 : 1;
        case 3:
            return 3;
        case 4:
            return to == 2 ? 3 : 5;
        case 5:
            return to == 6 ? 6 : 4;
        case 6:
            return to == 8 ? 7 : 5;
        case 7:
            return 7;
        case 8:
            return to == 6 ? 7 : 1;
        default:
            return 0;
    }
}

void VXPhysicalObject::ChangeFacing(const LogicalCommandInfo& command, int16_t animate) {
    DIRECTION to = DIRECTION_NONE;
    if (ExtractPayload(command.data.get(), to) == 0 || to < 1 || to > 8) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    // While a rampage hold is pending, the facing is kept in deferredFacings and nothing is
    // animated. AboutFace queues it again later, and it then meets this same test.
    if (pendingRampageEvents >= 1) {
        deferredFacings.Append(to);
        return;
    }
    // Set before the check for an unchanged facing, so even a turn to the present facing leaves
    // the flag due to be put back by RunEndOfTurn.
    flagDue = 1;
    const auto f = static_cast<uint32_t>(to);
    if (f == facing) return;
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(flag);
    }
    // A result of 0 keeps the previous stepDirection. Going from 2 to 4 sets it to 3, so the
    // duration is kCornerTurnTime divided by kCornerTurnSpeed and the frames come from the "E"
    // group at walkGroup + 2.
    if (const int32_t turn = TurningDirection(facing, f); turn != 0) stepDirection = turn;
    const int32_t duration =
        animate == 0
            ? 0
            : (stepDirection == 3 || stepDirection == 7 ? kCornerTurnTime : kSideTurnTime) / GetTurnSpeed();
    List<FrameInfo> turning;
    // The bolt thrower turns on a single standing frame, not a walking cycle.
    if (figureType == kFigureBoltThrower) {
        turning.Append(FrameInfo("Standing", static_cast<int16_t>(stepDirection - 1)));
    } else if (stepDirection >= 1 && stepDirection <= 8) {
        const auto set = static_cast<int16_t>(walkGroup + stepDirection - 1);
        for (int16_t k = 0; k < imageSet.GetGroupSize(set); ++k)
            turning.Append(FrameInfo(kDirectionNames[stepDirection - 1], k));
    }
    const List<FrameInfo> standing = StandingFrame(f);
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), static_cast<int16_t>(figureType), 0);
        // Place and depth are taken for the new facing, although the facing field is changed only
        // after the loop. The standing frames queued last leave the figure at rest in that facing.
        const Point3D rest = RestOf(i, static_cast<int32_t>(f));
        sprite->AddFramesEvent(region, Point4D(rest.x, rest.y, 0, duration), turning,
                               DepthOf(i, static_cast<int32_t>(f)), kEventMove, 0);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundEndWalk), static_cast<int16_t>(figureType), 0);
        sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), standing, -1, kEventFrames, 0);
    }
    facing = f;
    // The figure is about to be stepped as a busy sprite, so it must stop being the waving flag.
    // CommandFinished gives it back if flags are still raised.
    if (IsLeader()) flag = nullptr;
    WaitForFigures();
}

// Queues a move with no duration to the figure's resting place in the current facing. The region
// is passed in because a teleport calls this before the group's own region has changed.
void VXPhysicalObject::MoveToRest(VXSprite& sprite, int16_t figure, int16_t eventRegion, int16_t depth) {
    const Point3D rest = RestOf(figure, static_cast<int32_t>(facing));
    sprite.AddFramesEvent(eventRegion, Point4D(rest.x, rest.y, 0, 0), StandingFrame(facing), depth,
                          kEventMove, 0);
}

// Makes the current command last until the living figures have played out their events.
void VXPhysicalObject::WaitForFigures() {
    for (int16_t i = 0; i < spriteCount; ++i)
        if (Sprite* sprite = IsFigureAlive(i) ? spriteAt.At(i) : nullptr) busySprites.Append(sprite);
}

// Brings the flag back to its place after moves, turns or other commands that set flagDue. The
// mark is cleared even when no flag is moved, as for a leader or a destroyed group.
void VXPhysicalObject::RunEndOfTurn() {
    if (auto* banner = dynamic_cast<Flag*>(flag);
        flagDue != 0 && !IsLeader() && banner != nullptr && destroyed == 0) {
        banner->MoveTo(flagOffset);
        busySprites.Append(flag);
    }
    flagDue = 0;
}

void VXPhysicalObject::RunDropFlags() {
    flagsRaised = 0;
    if (flag == nullptr) return;
    if (!IsLeader()) {
        flagDue = 1;
        if (auto* banner = dynamic_cast<Flag*>(flag)) banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(flag);
        return;
    }
    // A leader has no separate flag to hide. Its figure stops being the waving sprite, returns to
    // the standing frame and is waited for like other busy sprites.
    flag = nullptr;
    VXSprite* leader = FigureSprite(0);
    if (leader == nullptr) return;
    leader->AddFramesEvent(region, Point4D(0, 0, 0, 0), StandingFrame(facing), -1, kEventFrames, 0);
    busySprites.Append(leader);
}

void VXPhysicalObject::RunLowerFlags() {
    flagsRaised = 0;
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, static_cast<int16_t>(flagDue));
        busySprites.Append(flag);
    }
}

void VXPhysicalObject::RunRaiseFlags(int16_t grey) {
    // A routed group does not raise its flag, and flagsRaised stays as it was.
    if (routed != 0) return;
    flagsRaised = 1;
    // Only a group with its own Flag acts here, and the queue waits only if Raise returns 1. For a
    // leader just flagsRaised is set; CommandFinished starts the waving after a move or turn.
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader())
        if (banner->Raise(flagOffset, grey) == 1) busySprites.Append(flag);
}

void VXPhysicalObject::RunRampageCohesionHit(const LogicalCommandInfo& command) {
    RampageCohesionHitStruct hit;
    if (ExtractPayload(command.data.get(), hit) == 0) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    // A hit of 120 percent is stored as 100, which also marks the group destroyed. No sprite is
    // made busy, so the command takes no time.
    cohesionLoss = static_cast<int16_t>(std::min<int16_t>(hit.percent, 100));
    if (cohesionLoss >= 100) destroyed = 1;
    deathMethod = kTrample;
}

void VXPhysicalObject::RunUnitRemoved() {
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->HideFlag();
        busySprites.Append(flag);
    }
    // The figures are hidden, not deleted, so RunUnitInserted can show the same sprites again
    // elsewhere.
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        sprite->AddTypedEvent(kEventHide);
        busySprites.Append(sprite);
    }
}

void VXPhysicalObject::RunUnitInserted(const LogicalCommandInfo& command) {
    DIRECTION to = DIRECTION_NONE;
    if (ExtractPayload(command.data.get(), to) == 0 || to < 1 || to > 8) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    facing = static_cast<uint32_t>(to);
    region = command.hex;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        // The events are queued in this order so the figure already has its new region and place
        // when it is shown.
        sprite->AddChangeRegionEvent(region);
        MoveToRest(*sprite, i, region, DepthOf(i, static_cast<int32_t>(facing)));
        sprite->AddTypedEvent(kEventShow);
        busySprites.Append(sprite);
    }
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->AddChangeRegionEvent(region);
        banner->MoveTo(flagOffset);
        banner->ShowFlag();
        busySprites.Append(flag);
    }
}

void VXPhysicalObject::RunRestoreCohesion(const LogicalCommandInfo& command) {
    short percent = 0;
    if (ExtractPayload(command.data.get(), percent) == 0) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    flagDue = 1;
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, 1);
        busySprites.Append(flag);
    }
    cohesionLoss = std::clamp<int16_t>(percent, 0, 100);
    // The number of figures that should be down at this loss, rounded down. With 12 sprites, a
    // standingCount of 2 and a loss of 35, it is 10 * 35 / 100 = 3; if 5 had fallen, the loop
    // below runs twice and brings back two.
    const auto target = static_cast<int16_t>(std::max(spriteCount - standingCount, 0) * cohesionLoss / 100);
    for (int16_t n = fallenCount; n > target; --n) {
        int16_t k = 0;
        while (k < spriteCount && spriteAt.At(k) != nullptr) ++k;
        // Finds the lowest formation slot not held by a living figure. The figure index k and the
        // slot d are searched apart, since a returning figure need not stand where its predecessor
        // stood.
        int16_t d = 0;
        const auto occupied = [&](int16_t slot) {
            for (int16_t i = 0; i < spriteCount; ++i)
                if (IsFigureAlive(i) && figureSlots.At(i) == slot) return true;
            return false;
        };
        while (d < spriteCount && occupied(d)) ++d;
        if (k == spriteCount || d == spriteCount || figureStates == nullptr) continue;
        figureSlots.At(k) = d;
        // A facing outside 1 to 8 is treated as 1, which keeps the frame index at - 1 within 0 to
        // 7.
        const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
        auto* sprite = new VXSprite(region, SlotOffset(d, static_cast<int32_t>(at)),
                                    FrameInfo("Standing", static_cast<int16_t>(at - 1)), -1, this, 1,
                                    &imageSet, &halfImageSet, &quarterImageSet, reversed);
        spriteAt.At(k) = sprite;
        figureStates[static_cast<size_t>(k)] = 0;
        if (GetBus() != nullptr) Query(msg::SpriteCreated, static_cast<Sprite*>(sprite));
    }
    // Returning figures and those that never fell are both sent to their resting places, after the
    // slots have been settled.
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        MoveToRest(*sprite, i, region, -1);
        busySprites.Append(sprite);
    }
    fallenCount = target;
}

void VXPhysicalObject::RunUnitTeleport(const LogicalCommandInfo& command) {
    List<short> path;
    if (ExtractPayload(command.data.get(), path) == 0) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    short destination = 0;
    // A teleport to nowhere leaves the group where it stands.
    if (!path.PeekLast(destination)) return;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        sprite->AddChangeRegionEvent(destination);
        MoveToRest(*sprite, i, destination, DepthOf(i, static_cast<int32_t>(facing)));
        busySprites.Append(sprite);
    }
    if (destination != 0) region = destination;
    flagDue = 1;
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, 1);
        banner->AddChangeRegionEvent(destination);
        busySprites.Append(flag);
    }
}

void VXPhysicalObject::RunObjectMoved(const LogicalCommandInfo& command) {
    List<short> path;
    // A move without data is valid and goes to the command's own hex. Only data that is present
    // but not a list of regions is reported.
    if (command.data != nullptr && ExtractPayload(command.data.get(), path) == 0) {
        ReportFailure(kBadData, kSourceName, __LINE__);
        return;
    }
    if (path.IsEmpty()) path.Append(command.hex);
    // A held move uses up one pending event and is stored for AboutFace to release. Held facings
    // do not lower the count; only moves and AboutFace do so here.
    if (pendingRampageEvents > 0) {
        deferredPaths.Append(path);
        --pendingRampageEvents;
        return;
    }
    short last = 0;
    path.PeekLast(last);
    region = last;
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr && !IsLeader()) {
        banner->MoveToAndHide(flagOffset, 1);
        banner->AddChangeRegionEvent(region);
        busySprites.Append(flag);
    }
    Tessel<FacingOffsets>& walking = WalkingAnimationData();
    // The walking data are shared, so the group for this figure type has to be selected before
    // StepsOfSlot reads from them. An empty name leaves the selection alone.
    if (const char* group = WalkingGroupOf(figureType); *group != '\0') walking.SelectGroup(group);
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    bool lacking = false;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        const int16_t slot = SlotOf(i);
        const DirectionOffsets steps = StepsOfSlot(walking, slot, at, &lacking);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddTypedEvent(kEventDrawMode1);
        sprite->AddSoundEvent(static_cast<SOUND_EVENT>(kSoundStartWalk), static_cast<int16_t>(figureType), 0);
        WalkFigure(slot, *sprite, path, Ground(), steps, 0, 0);
    }
    flagDue = 1;
    if (IsLeader()) flag = nullptr;
    WaitForFigures();
    // Told once every figure has its move: the box runs a message loop, under which the figures may change.
    if (lacking) ReportFailure("The walking animation data lack a figure.", kSourceName, __LINE__);
}

// Releases n held moves, oldest first. With n = 2 and one path held, the first turn queues that
// path and the second lowers pendingRampageEvents instead.
void VXPhysicalObject::AboutFace(int16_t n) {
    for (int16_t turn = 0; turn < n; ++turn) {
        List<short> path;
        // Nothing held back yet: the hold is let go, so the move plays when it comes.
        if (deferredPaths.TakeFirst(path) == 0) {
            if (pendingRampageEvents > 0) --pendingRampageEvents;
            continue;
        }
        // When the last held path has been taken, the pending "AboutFace" and the held facings are
        // queued before that path's move.
        if (deferredPaths.IsEmpty()) {
            if (pendingAboutFaces > 0)
                QueueCommand(LogicalCommandInfo(0, new Container<short>(0), region, Named("AboutFace"), 0,
                                                new Container<short>(0)));
            for (const DIRECTION held : deferredFacings)
                QueueCommand(LogicalCommandInfo(0, new Container<DIRECTION>(held), region, CHANGE_UNIT_FACING,
                                                0, new Container<short>(0)));
            // Each held facing is replayed once.
            deferredFacings.Clear();
        }
        QueueCommand(LogicalCommandInfo(0, new Container<List<short>>(path), region, LOGICAL_OBJECT_MOVED, 0,
                                        new Container<short>(0)));
    }
}

void VXPhysicalObject::QueueCohesionHit(int16_t addedLoss) {
    // The sum is made in int and capped before it is narrowed, so 32760 + 20 becomes 32767 and
    // does not wrap to a negative loss. The hit carries the total loss, not just the added part.
    const auto percent = static_cast<int16_t>(std::min(cohesionLoss + addedLoss, 32767));
    QueueCommand(LogicalCommandInfo(0,
                                    new Container<MethodOfDeathStruct>(MethodOfDeathStruct(
                                        percent, static_cast<METHOD_DEATH>(kTrample), -1)),
                                    region, Named("CohesionHit"), 0, new Container<short>(0)));
}
