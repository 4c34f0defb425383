// PElephant: the elephants' layout and their rampage.
#include "game/figures/PElephant.h"

#include <array>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Utils.h"
#include "framework/physical/display/SpriteMessages.h"
#include "game/control/payloads/GameMessages.h"
#include "game/figures/ElephantSprite.h"
#include "game/figures/Flag.h"
#include "game/figures/Formations.h"
#include "game/figures/LaunchPoints.h"

namespace {

// Taken from the formation table, so layout, places and missile count follow its size.
constexpr auto kElephantCount = static_cast<int16_t>(formations::kElephants.size());

bool Is(const LogicalCommandInfo& command, MessageId id) {
    return command.command.Id() == id;
}

}  // namespace

PElephant::PElephant(const std::string& imageSetName, int16_t missileKind, int16_t region, uint32_t facing)
    : PJavelinist(imageSetName, missileKind, region, facing) {
    // Set in the body, after the javelinist's constructor, so these values replace whatever it
    // chose.
    figureType = kFigureElephant;
    mounted = 1;
    standingCount = 1;
}

// Facing 0 is accepted because the table is indexed by facing directly and BuildLayout copies all
// nine entries, 0 included.
Point PElephant::ElephantPlace(int16_t elephant, uint32_t facing) {
    if (elephant < 0 || elephant >= kElephantCount || facing > 8) return Point(0, 0);
    return formations::kElephants[static_cast<size_t>(elephant)][facing];
}

// The cast yields null when the figure's sprite is missing or is not an elephant, so loops over
// the figures must test it.
ElephantSprite* PElephant::Elephant(int16_t index) const {
    return dynamic_cast<ElephantSprite*>(FigureSprite(index));
}

void PElephant::BuildLayout() {
    // A facing outside 1 to 8 falls back to 1, which keeps the standing frame `at - 1` from going
    // negative.
    const uint32_t at = facing >= 1 && facing <= 8 ? facing : 1;
    for (int16_t e = 0; e < kElephantCount; ++e) {
        auto* places = new std::array<Point3D, 9>();
        for (uint32_t f = 0; f < places->size(); ++f) {
            const Point place = ElephantPlace(e, f);
            (*places)[f] = Point3D(place.x, place.y, 0);
        }
        // The slot table receives the allocated places; nothing here frees them.
        slotOffsets.At(slotCount++) = places;
        auto* sprite =
            new ElephantSprite(region, (*places)[at], FrameInfo("Standing", static_cast<int16_t>(at - 1)), -1,
                               this, 1, &imageSet, &halfImageSet, &quarterImageSet);
        AddSprite(sprite, (*places)[at]);
        Post(msg::SpriteCreated, static_cast<Sprite*>(sprite));
    }
    FinishLayout();
    SetLaunchOffsets(launches::kElephant);
    AddMissileSprites(kElephantCount);
    // Used without a null test, because the loop above has just created this elephant.
    Elephant(kElephantCount - 1)->EnableAllSoundEvents();
}

VXPhysicalObject* PElephant::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PElephant(imageSet.Name(), missileKind, newRegion, newFacing);
}

void PElephant::ExecuteCommand(const LogicalCommandInfo& command) {
    // This id is looked up by name at run time. The steps must arrive before the path, since
    // Rampage uses and then clears what has been collected.
    if (Is(command, bus::RegisterFixedMessageName("RampageEvent"))) {
        RampageEventStruct event;
        // Another payload adds a step that matches no hex.
        ExtractPayload(command.data.get(), event);
        rampageEvents.Append(event);
    } else if (Is(command, msg::ElephantRampage.Id())) {
        List<short> path;
        if (command.data != nullptr && ExtractPayload(command.data.get(), path) == 0) {
            ReportFailure("An elephant's rampage came without its path.", kSourceName, __LINE__);
            return;
        }
        Rampage(path);
    } else {
        PJavelinist::ExecuteCommand(command);
    }
}

// Queues the walk of every living elephant along the path, then settles the steps none of them
// served. An empty path moves nobody, and those steps are released at once.
void PElephant::Rampage(const List<short>& path) {
    if (pendingRampageEvents > 0) {
        // Another rampage reaches this unit first; its push starts this one.
        deferredPaths.Append(path);
        // One held-back path uses up one expected push. With one pending, the path waits in
        // deferredPaths, the counter drops to 0, and AboutFace later sends the path round again.
        --pendingRampageEvents;
        return;
    }
    Tessel<FacingOffsets>& walking = WalkingAnimationData();
    // The walking data is reached by reference, so the group for this figure type has to be
    // selected before StepsOfSlot reads from it.
    walking.SelectGroup(WalkingGroupOf(figureType));
    destroyed = 1;
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    ElephantSprite* last = nullptr;
    short end = 0;
    if (path.PeekLast(end)) {
        for (int16_t i = 0; i < spriteCount; ++i) {
            ElephantSprite* sprite = Elephant(i);
            if (!IsFigureAlive(i) || sprite == nullptr) continue;
            const int16_t slot = SlotOf(i);
            const DirectionOffsets steps = StepsOfSlot(walking, slot, at);
            sprite->AddTypedEvent(kEventDrawMode1);
            sprite->AddTypedEvent(kEventDrawMode1);
            sprite->AddSoundEvent(SOUND_START_ELEPHANT_LOOP, static_cast<int16_t>(figureType), 0);
            WalkFigure(slot, *sprite, path, Ground(), steps, 0, 0);
            last = sprite;
        }
        // Changed after the loop, so all the walks are queued while `region` still names the
        // starting hex.
        region = end;
    }
    if (auto* banner = dynamic_cast<Flag*>(flag); banner != nullptr) {
        banner->HideFlag();
        busySprites.Append(flag);
    }
    // Must come before the list is cleared: whatever AddTrampleEvents did not remove is still in
    // it and needs its release.
    ReleaseUnserved(last);
    rampageEvents.Clear();
    WaitForFigures();
}

void PElephant::ReleaseUnserved(ElephantSprite* last) {
    for (const RampageEventStruct& event : rampageEvents) {
        // One mark for a rout and one for a withdrawal, so a unit that did both is released twice
        // over. Steps with no mark held nothing back and are skipped.
        const auto marks =
            static_cast<int16_t>((event.step.routs != 0 ? 1 : 0) + (event.step.withdrew != 0 ? 1 : 0));
        auto* victim = dynamic_cast<VXPhysicalObject*>(event.figure);
        if (marks == 0 || victim == nullptr) continue;
        // Queued behind the last elephant's walk, so these units move when it ends; with no walker
        // there is no queue to wait on.
        if (last != nullptr) {
            last->AddRampageMoveEvent(victim, marks);
        } else {
            victim->AboutFace(marks);
        }
    }
}

List<FrameInfo> PElephant::StepFrames(const char* first, std::initializer_list<int16_t> numbers) {
    List<FrameInfo> frames;
    const int16_t group = imageSet.FindGroup(first);
    if (group < 0 || stepDirection < 1 || stepDirection > 8) return frames;
    // Relies on the eight direction groups following one another in the image set: with the first
    // at 40, direction 3 uses group 42.
    const std::string name = GroupName(static_cast<int16_t>(group + stepDirection - 1));
    if (name.empty()) return frames;
    for (const int16_t k : numbers) frames.Append(FrameInfo(name, k));
    return frames;
}

void PElephant::AddRampageHitEvents(VXSprite& sprite, int16_t hex) {
    auto* elephant = dynamic_cast<ElephantSprite*>(&sprite);
    if (elephant == nullptr) return;
    for (const RampageEventStruct& event : rampageEvents) {
        if (event.step.hex != hex) continue;
        auto* victim = dynamic_cast<VXPhysicalObject*>(event.figure);
        // The first step found for the hex decides alone. If it has no losses, withdrew or has no
        // figure, no strike is shown, even when a later step names the same hex.
        if (event.step.percent < 1 || event.step.withdrew != 0 || victim == nullptr) return;
        elephant->AddRampageCasualtyEvent(victim, event.step.percent);
        sprite.AddFramesEvent(hex, Point4D(0, 0, 0, 0), StepFrames("RN", {0, 1, 2, 3, 4, 2}), -1,
                              kEventFrames, 0);
        // The step stays for the trampling that follows.
        return;
    }
}

void PElephant::AddTrampleEvents(VXSprite& sprite, int16_t hex) {
    auto* elephant = dynamic_cast<ElephantSprite*>(&sprite);
    if (elephant == nullptr) return;
    bool trampleShown = false;
    bool pushShown = false;
    int16_t looked = 0;
    ListIterator<RampageEventStruct> walk(&rampageEvents);
    RampageEventStruct* event = nullptr;
    // At most two steps of this hex each time an elephant steps into it; the others wait for the next.
    while (looked < 2 && walk.NextRef(event) != 0) {
        if (event->step.hex != hex) continue;
        // Counts steps looked at, not steps served, so a step that queues nothing still uses up
        // one of the two.
        ++looked;
        auto* victim = dynamic_cast<VXPhysicalObject*>(event->figure);
        bool queued = false;
        // Trampling is shown once per call, however many steps of the hex carry losses.
        if (event->step.percent > 0 && event->step.withdrew == 0 && !trampleShown) {
            sprite.AddFramesEvent(hex, Point4D(0, 0, 0, 0), StepFrames("TN", {0, 1, 2, 0, 1, 2, 0, 1, 2}), -1,
                                  kEventFrames, 0);
            trampleShown = true;
            queued = true;
        }
        // A rout is passed on each time, a plain withdrawal once per call. A second withdrawal
        // from the hex therefore stays in the list for the next elephant or for ReleaseUnserved.
        if (victim != nullptr && (event->step.routs != 0 || (event->step.withdrew != 0 && !pushShown))) {
            if (event->step.withdrew != 0) pushShown = true;
            elephant->AddRampageMoveEvent(victim,
                                          event->step.routs != 0 && event->step.withdrew != 0 ? 2 : 1);
            queued = true;
        }
        // Removing a served step keeps its unit from being released again later. `event` must not
        // be used after this.
        if (queued) walk.RemovePrevious();
    }
}

void PElephant::AboutFace(int16_t count) {
    if (count < 1) return;
    List<short> path;
    if (deferredPaths.TakeFirst(path) == 0) {
        // The rampage's path has not come yet: the holds are let go, and it is walked when it comes.
        VXPhysicalObject::AboutFace(count);
        return;
    }
    // The path goes back through ExecuteCommand as an ordinary command, so it needs the same
    // List<short> payload that is extracted there, and Rampage tests the pending counter once
    // more. With a count of 2, one mark starts this rampage and the other goes to the base class
    // below.
    QueueCommand(LogicalCommandInfo(0, new Container<List<short>>(path), 0, msg::ElephantRampage.Id(), 0,
                                    new Container<short>(0)));
    // However many marks the push carried, the unit rampages once; the others replay its held-back moves or
    // let their holds go.
    if (count > 1) VXPhysicalObject::AboutFace(static_cast<int16_t>(count - 1));
}
