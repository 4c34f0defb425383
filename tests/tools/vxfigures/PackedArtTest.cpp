// The figures' art as the build packed it: every container, group and frame that the figure classes look
// up exists under every name they open it by, at the three sizes, with its hot spot inside the bitmap.
#include <gtest/gtest.h>

#include <string>

#include "framework/display/Bitmap.h"
#include "framework/display/Tessel.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/fixtures/TestApp.h"
#include "tools/vxfigures/Catalogue.h"

namespace {

using vxfigures::GroupRun;

class PackedArtTest : public ::testing::Test {
  protected:
    fixtures::AppFixture fixture{VX_GAME_DATA};

    // Walks the runs in the container of that name; every fault is reported with the name.
    void Walk(const std::string& name, const std::vector<GroupRun>& runs) {
        Tessel<Bitmap> set(name);
        ASSERT_GT(set.GroupCount(), 0) << name << " did not load";
        for (const GroupRun& run : runs) {
            const int16_t first = set.FindGroup(run.Name(0));
            ASSERT_GE(first, 0) << name << " lacks " << run.Name(0);
            for (int d = 0; d < (run.eight ? 8 : 1); ++d) {
                const int16_t group = static_cast<int16_t>(first + d);
                // The figures step from the first group of eight to the others by index.
                EXPECT_EQ(set.FindGroup(run.Name(d)), group) << name << ": " << run.Name(d);
                ASSERT_GE(set.GetGroupSize(group), run.frames) << name << ": " << run.Name(d);
                for (int16_t frame = 0; frame < run.frames; ++frame) {
                    Bitmap* bitmap = set.GetItemAt(frame, group);
                    ASSERT_NE(bitmap, nullptr) << name << ": " << run.Name(d) << " " << frame;
                    const Point hot = bitmap->GetHotSpot();
                    EXPECT_TRUE(hot.x >= 0 && hot.y >= 0 && hot.x < bitmap->GetWidth() &&
                                hot.y < bitmap->GetHeight())
                        << name << ": " << run.Name(d) << " " << frame << " has its hot spot outside";
                    EXPECT_EQ(bitmap->GetPixelType(), kPixelsShadowRuns);
                    set.ReleaseItemAt(frame, group);
                }
            }
        }
    }
};

TEST_F(PackedArtTest, EveryUnitTypeOpensItsArtworkWithEveryGroupItsFigureClassLooksUp) {
    for (const rules::UnitTypeRow& row : rules::kUnitTypeTable) {
        const std::vector<GroupRun> runs = vxfigures::RunsOf(row.figureClass);
        ASSERT_FALSE(runs.empty()) << row.name << ": no groups for " << row.figureClass;
        for (int size = 0; size < 3; ++size) Walk(std::string(row.name) + vxfigures::SizeSuffix(size), runs);
    }
}

// The shared sets, and each artwork's own further groups (helmets thrown and dropped) under its own name.
TEST_F(PackedArtTest, EveryContainerHoldsItsGroups) {
    for (const vxfigures::Container& c : vxfigures::Containers()) Walk(c.name, c.runs);
}

// The names and frame numbers the figure classes spell out, so that a slip in the catalogue's runs shows.
TEST_F(PackedArtTest, TheNamesAndFramesTheFiguresSpellExist) {
    struct LookUp {
        const char* container;
        const char* group;
        int16_t lastFrame;
    };
    const LookUp lookUps[] = {
        {"Greek Hoplites", "Standing", 7},
        {"Greek Hoplites", "N", 4},
        {"Greek Hoplites", "NW", 4},
        {"Greek Hoplites", "CN", 5},
        {"Greek Hoplites", "CNW", 5},
        {"Greek Hoplites", "StandingR", 7},
        {"Greek Hoplites", "RoutN", 0},
        {"Greek Hoplites", "General", 0},
        {"Persian Archers", "MN", 3},
        {"Persian Archers", "MNW", 3},
        {"Balaeric Slinger", "MSW", 3},
        {"Ballista", "MN", 2},
        {"Persian Lancers", "RN", 4},
        {"African Elephant", "RN", 4},
        {"African Elephant", "TN", 2},
        {"African Elephant", "TNW", 2},
        {"Persian Chariots", "General A", 0},
        {"Phalanx", "ABOUTFACE", 7},
        {"Macedonian Phalanx", "DropN", 0},
        {"Roman Leader", "ASN", 0},
        {"Roman Leader", "StandingWA", 7},
        {"Roman Leader", "NWA", 0},
        {"Greek Hoplites", "HelmetN", 7},
        {"Cohort", "Helmet", 0},
        {"Cohort", "Arrow", 1},
        {"Cohort", "Trample", 1},
        {"Roman Cavalry", "Arrow", 1},
        {"Roman Leader", "ASNWA", 0},
        {"Horse", "Standing", 7},
        {"Cataphracted Horse", "General", 0},
        {"Running Chariot", "N", 0},
        {"Horse D", "Standing", 0},
        {"Generic Rout Debris", "SpearN", 0},
        {"Generic Rout Debris", "Shield", 0},
        {"Generic Rout Debris", "Shield U", 0},
        {"Generic Rout Debris", "Bow", 0},
        {"Arrows", "Default", 0},
        {"Arrows", "NW", 2},
        {"Bolt", "E", 0},
        {"Javelins", "S", 1},
        {"Pilum Javelins", "N", 1},
        {"Stone", "Stone", 0},
        {"Axes", "SW", 2},
        {"Tribal Axemen", "MNE", 4},
        {"Tribal Archers", "NE", 0},
        {"Velites", "MS", 3},
        {"Stone", "Default", 0},
        {"Activation Unit Flags", "Stem", 4},
        {"Activation Unit Flags (Quarter size)", "Celtic Blue Pennant Rev Dis", 0},
    };
    for (const LookUp& lookUp : lookUps) {
        Tessel<Bitmap> set(lookUp.container);
        const int16_t group = set.FindGroup(lookUp.group);
        ASSERT_GE(group, 0) << lookUp.container << ": " << lookUp.group;
        EXPECT_GT(set.GetGroupSize(group), lookUp.lastFrame) << lookUp.container << ": " << lookUp.group;
    }
    // Every cloth set of the flags has at least as many frames as the shadow.
    Tessel<Bitmap> flags("Activation Unit Flags");
    const int16_t shadow = flags.GetGroupSize(flags.FindGroup("Shadow"));
    EXPECT_GT(shadow, 0);
    for (const vxfigures::Cloth& cloth : vxfigures::Cloths())
        EXPECT_GE(flags.GetGroupSize(flags.FindGroup(cloth.name)), shadow) << cloth.name;
}

}  // namespace
