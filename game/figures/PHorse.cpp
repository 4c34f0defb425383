// PHorse: the riderless horse or running chariot, hidden until its one command plays.
#include "game/figures/PHorse.h"

#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigureBasics.h"
#include "game/figures/Formations.h"
#include "game/figures/PLancer.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "platform/core/random.h"

namespace {

// Plays a loose figure's whole life as sprite events, so the order of queueing is the order seen
// on screen. BuildLayout makes the one sprite hidden, and ExecuteCommand wraps the base's run or
// fall in show and hide events, with QueueDelay's wait in front. Describe and Make turn such a
// figure into a description for saving and back again, through callbacks registered at static
// initialisation.
constexpr int16_t kHiddenTicks = 7;

// The art of the figures that fallen riders and wrecked chariots leave, the only ones a saved game makes
// again: a name from a file opens no other image set.
bool IsLooseArt(const std::string& name) {
    // Describe and Make share this exact, case-sensitive test, so what one saves the other
    // accepts.
    return name == "Horse" || name == "Cataphracted Horse" || name == "Running Chariot";
}

// On false the description is left as it was.
bool Describe(PhysicalObject& figure, VXPhysicalLayer::AdoptedFigure& description) {
    auto* horse = dynamic_cast<PHorse*>(&figure);
    if (horse == nullptr || !IsLooseArt(horse->ImageSet()->Name())) return false;
    description = {horse->ImageSet()->Name(), horse->FigureType(), horse->DelayedStart(), horse->GetRegion(),
                   horse->Facing()};
    return true;
}

// The type range includes both ends and facing must be 1 to 8; a description outside them yields
// null before anything is built.
PhysicalObject* Make(const VXPhysicalLayer::AdoptedFigure& description) {
    if (!IsLooseArt(description.imageSet) || description.figureType < kFigureFoot ||
        description.figureType > kFigurePhalanxFoot || description.facing < 1 || description.facing > 8)
        return nullptr;
    return new PHorse(description.imageSet, description.region, description.facing, description.figureType,
                      description.delayedStart);
}

// The layers save and remake loose horses through this program's figures wherever they are linked in.
[[maybe_unused]] const bool kRemadeBySavedGames = [] {
    // The flag exists only so that its initialiser runs this registration before main's work needs
    // it.
    VXPhysicalLayer::SetAdoptedFigureKind({&Describe, &Make});
    return true;
}();

}  // namespace

PHorse::PHorse(const std::string& imageSetName, int16_t region, uint32_t facing, int32_t figureType,
               int16_t delayedStart)
    : VXPhysicalObject(imageSetName, region, facing), delayedStart(delayedStart) {
    standingCount = 0;
    this->figureType = figureType;
}

// All eight facings share one rest point; entry 0 is blank because directions start at 1.
void PHorse::BuildLayout() {
    formations::Rests rests{};
    rests.fill(formations::kLeaderRest);
    rests[0] = Point();
    AddFigure(rests, nullptr, 1);
    FinishLayout();
    FigureSprite(0)->Hide();
}

int32_t PHorse::GetTurnSpeed() const {
    return QuickTurnSpeed(stepDirection);
}

VXPhysicalObject* PHorse::CloneFigure(int16_t newRegion, uint32_t newFacing) {
    return new PHorse(imageSet.Name(), newRegion, newFacing, figureType, delayedStart);
}

// Needs a non-zero delay. A draw of 450, for example, gives a stand of 1300 + 450 = 1750.
void PHorse::QueueDelay() {
    VXSprite* sprite = FigureSprite(0);
    if (delayedStart == 0 || sprite == nullptr) return;
    for (int16_t k = 0; k < kHiddenTicks; ++k) sprite->AddTypedEvent(kEventHide);
    // A facing outside 1 to 8 counts as 1, which keeps the frame number at - 1 from going below 0.
    const size_t at = facing >= 1 && facing <= 8 ? facing : 1;
    const Point3D rest = SlotOffset(0, static_cast<int32_t>(at));
    List<FrameInfo> standing;
    standing.Append(FrameInfo("Standing", static_cast<int16_t>(at - 1)));
    sprite->AddFramesEvent(region, Point4D(rest.x, rest.y, 0, 1300 + platform::ShownDice::Rand() % 1000),
                           standing, -1, kEventMove, 0);
}

void PHorse::ExecuteCommand(const LogicalCommandInfo& command) {
    VXSprite* sprite = FigureSprite(0);
    if (sprite == nullptr) {
        VXPhysicalObject::ExecuteCommand(command);
        return;
    }
    if (figures::IsCommand(command, msg::CohesionHit.Id())) {
        QueueDelay();
        ExecuteCasualtyCommand(command);
        sprite->AddTypedEvent(kEventShow);
    } else if (figures::IsCommand(command, LOGICAL_OBJECT_MOVED)) {
        QueueDelay();
        sprite->AddTypedEvent(kEventShow);
        VXPhysicalObject::ExecuteCommand(command);
        sprite->AddTypedEvent(kEventHide);
        // The check keeps a sprite from being listed twice.
        if (!busySprites.Contains(sprite)) busySprites.Append(sprite);
    } else {
        VXPhysicalObject::ExecuteCommand(command);
    }
}
