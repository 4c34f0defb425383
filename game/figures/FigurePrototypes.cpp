// The figure prototypes of the unit types, made from the unit-type table at start-up.
#include "game/figures/FigurePrototypes.h"

#include "framework/bus/WinApp.h"
#include "framework/physical/display/PhysicalLayer.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PArcher.h"
#include "game/figures/PAxeman.h"
#include "game/figures/PElephant.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PJavelinist.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "game/figures/PMountedJavelinist.h"
#include "game/figures/POxybeles.h"
#include "game/figures/PPhalanx.h"
#include "game/figures/PSlinger.h"
#include "game/rules/UnitTypeTable.h"
#include "platform/core/win32.h"

namespace figures {

namespace {

// Prototypes stand in no hex, facing the top of the screen.
constexpr int16_t kNowhere = -1;
constexpr uint32_t kFacing = 1;

}  // namespace

// Picks the class by comparing the row's figureClass text with each known name, so the spelling in
// the table must match exactly. Each prototype is built from the type's name as its artwork, with
// kNowhere and kFacing.
std::unique_ptr<VXPhysicalObject> MakeFigurePrototype(int32_t row) {
    const rules::UnitTypeRow* type = rules::UnitTypeAt(row);
    if (type == nullptr) return nullptr;
    const std::string art = type->name;
    const std::string figure = type->figureClass;
    if (figure == "PLeader") return std::make_unique<PLeader>(art, kNowhere, kFacing, 0);
    if (figure == "PLancer") return std::make_unique<PLancer>(art, kNowhere, kFacing, 0);
    if (figure == "PPhalanx") return std::make_unique<PPhalanx>(art, kNowhere, kFacing);
    // Needs exactly two arguments. A PInfantry row with another count matches nothing further down
    // and ends at the null return.
    if (figure == "PInfantry" && type->figureArgumentCount == 2)
        return std::make_unique<PInfantry>(art, type->figureArguments[0], type->figureArguments[1], kNowhere,
                                           kFacing);
    // The missile figures take their missile kind from the table; the archers, slingers and bolt-throwers
    // their own.
    const int16_t kind =
        type->figureArgumentCount >= 1 ? type->figureArguments[0] : int16_t{missiles::kArrows};
    if (figure == "PArcher") return std::make_unique<PArcher>(art, kind, kNowhere, kFacing);
    if (figure == "PMountedArcher") return std::make_unique<PMountedArcher>(art, kind, kNowhere, kFacing);
    if (figure == "PChariotArcher") return std::make_unique<PChariotArcher>(art, kind, kNowhere, kFacing);
    if (figure == "PSlinger") return std::make_unique<PSlinger>(art, kind, kNowhere, kFacing);
    if (figure == "POxybeles") return std::make_unique<POxybeles>(art, kind, kNowhere, kFacing);
    if (figure == "PJavelinist") return std::make_unique<PJavelinist>(art, kind, kNowhere, kFacing);
    if (figure == "PShockingJavelinist")
        return std::make_unique<PShockingJavelinist>(art, kind, kNowhere, kFacing);
    if (figure == "PCohort") return std::make_unique<PCohort>(art, kind, kNowhere, kFacing);
    if (figure == "PLegionnaire") return std::make_unique<PLegionnaire>(art, kind, kNowhere, kFacing);
    if (figure == "PAxeman") return std::make_unique<PAxeman>(art, kind, kNowhere, kFacing);
    if (figure == "PMountedJavelinist")
        return std::make_unique<PMountedJavelinist>(art, kind, kNowhere, kFacing);
    if (figure == "PChariotJavelinist")
        return std::make_unique<PChariotJavelinist>(art, kind, kNowhere, kFacing);
    // The last of the known names. A new figure class needs a line of its own in this chain, or
    // its rows get no prototype.
    if (figure == "PElephant") return std::make_unique<PElephant>(art, kind, kNowhere, kFacing);
    return nullptr;
}

// Walks the table once and skips a row that lacks artwork or a known figure class, without
// stopping. With three rows, one lacking artwork and one naming an unknown class, the answer is 1.
int16_t RegisterFigurePrototypes(const std::function<bool(const std::string&)>& hasArtwork) {
    int16_t registered = 0;
    for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
        const rules::UnitTypeRow* type = rules::UnitTypeAt(row);
        // Asked before the prototype is made, so that no figure is built on artwork that is not
        // there.
        if (!hasArtwork(type->name)) continue;
        std::unique_ptr<VXPhysicalObject> prototype = MakeFigurePrototype(row);
        if (prototype == nullptr) continue;
        // Set while the prototype is still held here, so it already knows its type when the layer
        // receives it. The index comes from the row's prototypeIndex, not from the row number.
        prototype->SetTypeId(type->prototypeIndex);
        // release() gives up ownership without deleting the object, which must outlive this loop
        // for the layer to clone it.
        PhysicalLayer::RegisterPrototype(type->prototypeIndex, prototype.release());
        ++registered;
    }
    return registered;
}

// Collects the container names into a set, so a container listed by several records appears once.
// A file that cannot be opened and one that cannot be read both give an empty set, and the text in
// problem is dropped.
std::set<std::string> IndexedArtwork(const std::string& path) {
    std::set<std::string> names;
    OFSTRUCT info{};
    const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) return names;
    List<TesselIndexRecord> records;
    std::string problem;
    const bool read = WinApp::ReadTesselIndex(file, records, problem);
    // Closed before the result is tested, so the handle is released on the failing path too.
    _lclose(file);
    if (!read) return names;
    for (const TesselIndexRecord& record : records) names.insert(record.containerName);
    return names;
}

}  // namespace figures
