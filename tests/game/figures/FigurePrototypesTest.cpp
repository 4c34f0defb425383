// The unit-type table's binding to the figures: every type of the built figure classes gets a prototype of
// its class on the artwork named after it, with the class's arguments from the table, registered under its
// prototype index only when the data holds its artwork.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <typeinfo>

#include "framework/physical/display/PhysicalLayer.h"
#include "game/figures/FigurePrototypes.h"
#include "game/figures/PInfantry.h"
#include "game/figures/PLancer.h"
#include "game/figures/PLeader.h"
#include "game/figures/PMissileUnit.h"
#include "game/figures/PPhalanx.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

// What a prototype's kind set up.
struct PrototypeKind : VXPhysicalObject {
    // Naming the member through this derived struct gets past protected access, and the resulting
    // member pointer applies to any VXPhysicalObject, so no PrototypeKind is ever created or cast
    // to.
    static int32_t Variant(const VXPhysicalObject& group) { return group.*(&PrototypeKind::layoutVariant); }
};

// Builds a prototype for each row of the table, checks it against that row, and tallies the figure
// classes so that the final comparison covers the table as a whole.
TEST(FigurePrototypeTest, EveryTypeOfABuiltClassIsDrawnByItOnItsOwnArtwork) {
    std::map<std::string, int> made;
    for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
        const rules::UnitTypeRow& type = *rules::UnitTypeAt(row);
        SCOPED_TRACE(type.name);
        const std::unique_ptr<VXPhysicalObject> prototype = figures::MakeFigurePrototype(row);
        const std::string figure = type.figureClass;
        // Must stop the test here, since the checks below dereference the prototype.
        ASSERT_NE(prototype, nullptr);
        // A class seen for the first time starts at zero, so a class missing from the expected map
        // fails the comparison at the end just as a wrong count does.
        ++made[figure];
        EXPECT_EQ(prototype->ImageSet()->Name(), type.name);
        EXPECT_EQ(prototype->GetRegion(), -1);
        EXPECT_EQ(prototype->Facing(), 1U);
        // Only these classes have one fixed figure type; the guard below skips the others, for
        // which at() would throw.
        const std::map<std::string, int32_t> kinds = {
            {"PLeader", 4}, {"PLancer", 9}, {"PPhalanx", 3}, {"PElephant", 13}};
        if (kinds.count(figure) != 0) {
            EXPECT_EQ(prototype->FigureType(), kinds.at(figure));
        }
        if (auto* shooter = dynamic_cast<PMissileUnit*>(prototype.get())) {
            // The class of the type's own name, shooting the type's missiles.
            const PMissileUnit& drawn = *shooter;
            // typeid on a reference gives the object's actual class. Its name may carry a
            // compiler's prefix, so only the ending is compared; the leading P still keeps
            // "PMountedArcher" from passing as "PArcher".
            EXPECT_TRUE(std::string(typeid(drawn).name()).ends_with(figure)) << typeid(drawn).name();
            EXPECT_EQ(shooter->MissileKind(), type.figureArguments[0]);
        }
        // The meaning of the arguments depends on the class: for PInfantry the first is the figure
        // type and the second the layout variant, while for missile units the first is the missile
        // kind.
        if (figure == "PInfantry") {
            ASSERT_NE(dynamic_cast<PInfantry*>(prototype.get()), nullptr);
            EXPECT_EQ(prototype->FigureType(), type.figureArguments[0]);
            EXPECT_EQ(PrototypeKind::Variant(*prototype), type.figureArguments[1]);
        }
    }
    // The counts add up to 120, one for each row, so a type added to the table or moved to another
    // class must be reflected here.
    EXPECT_EQ(made, (std::map<std::string, int>{{"PArcher", 9},
                                                {"PAxeman", 1},
                                                {"PChariotArcher", 1},
                                                {"PChariotJavelinist", 2},
                                                {"PCohort", 6},
                                                {"PElephant", 3},
                                                {"PInfantry", 17},
                                                {"PJavelinist", 5},
                                                {"PLancer", 19},
                                                {"PLeader", 18},
                                                {"PLegionnaire", 3},
                                                {"PMountedArcher", 3},
                                                {"PMountedJavelinist", 5},
                                                {"POxybeles", 7},
                                                {"PPhalanx", 2},
                                                {"PShockingJavelinist", 12},
                                                {"PSlinger", 7}}));
    // The nearest rows outside the valid range, 0 to kUnitTypeCount - 1, give null.
    EXPECT_EQ(figures::MakeFigurePrototype(-1), nullptr);
    EXPECT_EQ(figures::MakeFigurePrototype(rules::kUnitTypeCount), nullptr);
}

TEST(FigurePrototypeTest, OnlyTypesWithArtworkAreRegisteredUnderTheirPrototypeIndex) {
    const std::string folder = fixtures::TestFolder("vx-prototypes");
    // The temporary stream is closed at the end of this statement, so the index is completely
    // written before it is read below.
    std::ofstream(folder + "/tesselfile.map", std::ios::binary)
        << fixtures::IndexFile({{"hyp.vxs", "Hypaspist"}, {"lead.vxs", "Roman Leader"}, {"x.vxs", "Horse"}});
    // The set holds the artwork names, not the .vxs file names, and stays usable after the folder
    // is removed.
    const std::set<std::string> art = figures::IndexedArtwork(folder + "/tesselfile.map");
    EXPECT_EQ(art, (std::set<std::string>{"Hypaspist", "Roman Leader", "Horse"}));
    EXPECT_TRUE(figures::IndexedArtwork(folder + "/missing.map").empty());
    std::filesystem::remove_all(folder);

    // The last layer to go deletes the prototypes.
    VXPhysicalLayer layer(0);
    // The result counts prototypes, not artwork names: "Hypaspist" gives two, "Roman Leader" one
    // and "Horse" none.
    EXPECT_EQ(
        figures::RegisterFigurePrototypes([&](const std::string& name) { return art.count(name) != 0; }), 3);
    // Rows 46 and 52 are both "Hypaspist"; 52 is registered under index 53.
    for (const int16_t index : {46, 53}) {
        auto* hypaspist = dynamic_cast<PInfantry*>(PhysicalLayer::GetPrototype(index));
        ASSERT_NE(hypaspist, nullptr) << index;
        // The type id is the prototype index rather than the table row: row 52 carries 53.
        EXPECT_EQ(hypaspist->GetTypeId(), index);
    }
    EXPECT_NE(dynamic_cast<PLeader*>(PhysicalLayer::GetPrototype(13)), nullptr);
    // An index whose type has no artwork in the set stays empty.
    EXPECT_EQ(PhysicalLayer::GetPrototype(45), nullptr);
}

}  // namespace
