// PLeader: the leader's figure, his standard, his wounds and his fall.
#include "game/figures/PLeader.h"

#include "framework/bus/Stream.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/control/payloads/LeaderMessages.h"
#include "game/figures/Flag.h"
#include "game/figures/PLancer.h"
#include "game/presentation/PresentationMessages.h"

namespace {

// Handles a leader as one sprite that is both the figure and its own flag. ExecuteCommand sorts
// commands into those it plays itself, those it drops and those it passes to the base. Wounding
// swaps the art names that Stand and Wave read afterwards, and the standing name is saved ahead of
// the base's data. Eliminate replaces the sprite in slot 0 instead of leaving the slot empty, so
// later commands find a figure there.
constexpr Message<NoData> kLowerFlags{"LowerFlags"};
constexpr Message<NoData> kRampageCohesionHit{"RampageCohesionHit"};
// A new leader shows this many ticks after the old one fell.
constexpr int16_t kEmptyTicks = 7;

const char* const kWounded = "StandingWA";

}  // namespace

PLeader::PLeader(const std::string& imageSetName, int16_t region, uint32_t facing, int16_t onElephant)
    : VXPhysicalObject(imageSetName, region, facing) {
    standingCount = 0;
    figureType = onElephant != 0 ? kFigureElephantLeader : kFigureLeader;
    // The first of eight groups in a row, one for each facing. With the first at 20, facing 3
    // waves with group 22; a negative result makes Wave do nothing.
    waveGroup = imageSet.FindGroup("ASN");
}

void PLeader::BuildLayout() {
    BuildLeaderLayout();
}

VXPhysicalObject* PLeader::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PLeader(imageSet.Name(), newRegion, newFacing, figureType == kFigureElephantLeader ? 1 : 0);
}

int32_t PLeader::GetTurnSpeed() const {
    return QuickTurnSpeed(stepDirection);
}

// Uses the current standing name, so a wounded leader returns to his wounded pose. A facing
// outside 1 to 8 shows frame 0.
void PLeader::Stand() {
    VXSprite* sprite = FigureSprite(0);
    if (sprite == nullptr) return;
    List<FrameInfo> frames;
    frames.Append(FrameInfo(standingName, static_cast<int16_t>(facing >= 1 && facing <= 8 ? facing - 1 : 0)));
    sprite->AddFramesEvent(region, Point4D(0, 0, 0, 0), frames, -1, kEventFrames, 0);
    if (!busySprites.Contains(sprite)) busySprites.Append(sprite);
}

// Queues every frame of the facing's group once, in order. Without a sprite, a group or a valid
// facing nothing is queued.
void PLeader::Wave(int16_t eventRegion, Point3D at) {
    VXSprite* sprite = FigureSprite(0);
    if (sprite == nullptr || waveGroup < 0 || facing < 1 || facing > 8) return;
    const auto set = static_cast<int16_t>(waveGroup + facing - 1);
    const std::string name = GroupName(set);
    List<FrameInfo> frames;
    for (int16_t k = 0; k < imageSet.GetGroupSize(set); ++k) frames.Append(FrameInfo(name, k));
    sprite->AddFramesEvent(eventRegion, Point4D(at.x, at.y, 0, 0), frames, -1, kEventJump, 0);
}

void PLeader::ExecuteCommand(const LogicalCommandInfo& command) {
    const BusMessage id = command.command;
    if (id == msg::WoundedLeader.Id()) {
        // All three names change before Stand is called, which would otherwise queue the unwounded
        // frame.
        waveGroup = imageSet.FindGroup("ASNWA");
        walkGroup = imageSet.FindGroup("NWA");
        standingName = kWounded;
        Stand();
        VXPhysicalObject::ExecuteCommand(command);
    } else if (id == kLowerFlags.Id()) {
        flagsRaised = 0;
        // The flag points at the leader's own sprite, so lowering it only clears the pointer and
        // puts him back to standing; hiding it would hide him.
        if (flag != nullptr) {
            flag = nullptr;
            Stand();
        }
    } else if (id == msg::RaiseFlags.Id()) {
        // A destroyed leader raises nothing, and his flag state stays as it was.
        if (destroyed != 0) return;
        flagsRaised = 1;
        flag = FigureSprite(0);
        // He waves his standard where he stands, beside the middle of the hex where the units' flags rise.
        if (Flag::IsWaving() != 0) Wave(region, SlotOffset(0, static_cast<int32_t>(facing)));
    } else if (id == msg::TerminalRout.Id() || id == msg::CohesionHit.Id() || id == msg::RampageDie.Id() ||
               id == kRampageCohesionHit.Id() || id == msg::RestoreCohesion.Id() ||
               id == msg::CombatAnimate.Id()) {
        // Returning here keeps the base from taking figures away or queueing strokes for him.
        return;
    } else if (id == msg::EliminateFigures.Id()) {
        Eliminate();
    } else if (id == msg::UnitTeleport.Id()) {
        // Missing data fails this cast just as data of another type does, and both end in the
        // failure report.
        if (auto* path = dynamic_cast<Container<List<short>>*>(command.data.get())) {
            Teleport(*path->Data());
        } else {
            ReportFailure("The figure command \"UnitTeleport\" carries data of another kind.", kSourceName,
                          __LINE__);
        }
    } else {
        VXPhysicalObject::ExecuteCommand(command);
    }
}

// Each living figure falls and a successor takes over its place in the same pass, hidden at first
// and shown after the empty ticks.
void PLeader::Eliminate() {
    cohesionLoss = 0;
    // Set before the loop, so the falls below run with every figure already counted as fallen.
    fallenCount = spriteCount;
    deathMethod = DEATH_DEFAULT;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* old = FigureSprite(i);
        if (!IsFigureAlive(i) || old == nullptr) continue;
        const FrameInfo death = PickDeathFrame("");
        FallFigure(i, death, true);
        // The fallen leader lies where he fell: the landscape takes his sprite, which the new one replaces.
        if (flag == old) flag = nullptr;
        LayDownSprite(old);
        const Point3D rest = SlotOffset(0, static_cast<int32_t>(at));
        auto* next = new VXSprite(region, rest, FrameInfo("Standing", static_cast<int16_t>(at - 1)), 1, this,
                                  1, &imageSet, &halfImageSet, &quarterImageSet, reversed);
        // From here FigureSprite(0) finds the new leader; the old sprite must have been laid down
        // first, while its pointer was at hand.
        spriteAt.At(0) = next;
        offsets.At(0) = rest;
        Post(msg::SpriteCreated, static_cast<Sprite*>(next));
        // One hide, seven empty events and one show: the place looks empty while the fallen leader
        // lies there.
        next->AddTypedEvent(kEventHide);
        for (int16_t k = 0; k < kEmptyTicks; ++k) next->AddTypedEvent(kEventNothing);
        next->AddTypedEvent(kEventShow);
        busySprites.Append(next);
        figureStates[0] = 0;
        next->EnableAllSoundEvents();
    }
}

// Only the last region of the path counts: 12, 13, 27 takes him straight to 27.
void PLeader::Teleport(const List<short>& path) {
    // A teleport to nowhere leaves the leader where he stands.
    short destination = 0;
    if (!path.PeekLast(destination)) return;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    for (int16_t i = 0; i < spriteCount; ++i) {
        VXSprite* sprite = FigureSprite(i);
        if (!IsFigureAlive(i) || sprite == nullptr) continue;
        const int16_t slot = SlotOf(i);
        const Point3D rest = SlotOffset(slot, static_cast<int32_t>(at));
        // The region changes before the placing event, whose rest point is meant for the
        // destination.
        sprite->AddChangeRegionEvent(destination);
        List<FrameInfo> frames;
        frames.Append(FrameInfo("Standing", static_cast<int16_t>(at - 1)));
        sprite->AddFramesEvent(destination, Point4D(rest.x, rest.y, 0, 0), frames,
                               SlotDepth(slot, static_cast<int32_t>(at)), kEventMove, 0);
        if (flagsRaised == 0 && !busySprites.Contains(sprite)) busySprites.Append(sprite);
    }
    if (destination != 0) region = destination;
    flagDue = 1;
    // The region is already the new one here, so the standard waves where he arrives.
    if (Flag::IsWaving() != 0 && flagsRaised != 0) Wave(region, SlotOffset(0, static_cast<int32_t>(at)));
}

// The name goes first, and Read must take the two parts in this same order.
void PLeader::Write(SuperString& stream) const {
    WriteString(stream, standingName);
    VXPhysicalObject::Write(stream);
}

void PLeader::Read(SuperString& stream) {
    std::string name;
    ReadString(stream, name);
    if (stream.Failed()) return;
    // Only the two names this class itself sets are accepted; another one fails the stream before
    // the base reads anything.
    if (name != "Standing" && name != kWounded) {
        stream.SetFailed();
        return;
    }
    // The name is taken over only after the base has succeeded, so a failure there leaves the old
    // pose name.
    VXPhysicalObject::Read(stream);
    if (!stream.Failed()) standingName = name;
}
