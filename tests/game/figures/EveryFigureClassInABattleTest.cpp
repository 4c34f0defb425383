// A whole battle of the computer opponents with a unit of every figure class on both sides, each drawn by
// its type's own prototype on the art the build makes, played on both physical layers to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include "framework/display/ChildWindow.h"
#include "framework/display/Viewport.h"
#include "game/figures/FigurePrototypes.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/UnitTypeTable.h"
#include "tests/framework/display/DisplayTree.h"
#include "tests/game/ai/WholeBattle.h"
#include "tests/game/figures/BattleLayers.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

// The larger battle with some of each side's fighting units turned into the types whose figure classes it
// lacks: a chariot archer and a mounted archer for two lancers, a foot archer and a javelin skirmisher for
// two slingers, axemen for one light infantry.
fixtures::ScenarioFile EveryFigureClassBattle() {
    constexpr uint32_t kBow = 1, kJavelin = 3;
    struct Turned {
        uint32_t code;
        int16_t artwork;
        uint32_t missile;
        uint16_t range;
    };
    const std::map<int, Turned> turned = {
        {1, {4, 40, kBow, 2}},        // Persian Chariots
        {6, {3, 36, kBow, 2}},        // Persian Light Cavalry (Archers)
        {19, {10, 86, kBow, 3}},      // Persian Archers
        {22, {10, 85, kJavelin, 1}},  // Persian Javelin
        {23, {7, 57, kJavelin, 1}},   // Tribal Axemen
    };
    fixtures::ScenarioFile file = aitest::LargerBattle();
    std::map<uint32_t, int> fighters;  // by side, the fighting units met so far
    for (fixtures::ScenarioUnit& unit : file.units) {
        if (unit.code == 0) continue;
        const auto change = turned.find(fighters[unit.side]++);
        if (change == turned.end()) continue;
        unit.code = change->second.code;
        unit.artwork = change->second.artwork;
        unit.missile = change->second.missile;
        unit.range = change->second.range;
        unit.supply = 6;
    }
    return file;
}

using fixtures::MapWindow;

// The battle's data folder holds the build's image sets and their index beside the battle's own files; the
// game's prototypes are registered for every type whose art the index lists.
class EveryFigureClassInABattle : public ::testing::Test {
  protected:
    EveryFigureClassInABattle() {
        const std::filesystem::path folder(battle.battle.folder);
        for (const auto& entry : std::filesystem::directory_iterator(VX_GAME_DATA)) {
            const std::filesystem::path to = folder / entry.path().filename();
            if (!std::filesystem::exists(to)) std::filesystem::create_symlink(entry.path(), to);
        }
        const std::set<std::string> art = figures::IndexedArtwork((folder / "tesselfile.map").string());
        registered =
            figures::RegisterFigurePrototypes([&](const std::string& name) { return art.count(name) != 0; });
        loaded = layers.Open(battle);
    }

    // The figure classes drawing each side's units on `layer`, as the unit-type table names them; a unit
    // drawn by another class than its type's is named "<class> drawn by <the class's type name>".
    static std::map<int32_t, std::set<std::string>> ClassesBySide(VXPhysicalLayer& layer) {
        std::map<int16_t, std::string> classOf;
        for (int32_t row = 0; row < rules::kUnitTypeCount; ++row)
            classOf[rules::UnitTypeAt(row)->prototypeIndex] = rules::UnitTypeAt(row)->figureClass;
        std::map<int32_t, std::set<std::string>> classes;
        for (PhysicalObject* object : layer.Objects()) {
            auto* figure = dynamic_cast<VXPhysicalObject*>(object);
            if (figure == nullptr) continue;
            const std::string expected = classOf[figure->GetTypeId()];
            const VXPhysicalObject& drawn = *figure;
            const std::string actual = typeid(drawn).name();
            classes[figure->Side()].insert(actual.ends_with(expected) ? expected
                                                                      : expected + " drawn by " + actual);
        }
        return classes;
    }

    aitest::WholeBattle battle{EveryFigureClassBattle(), aitest::LargerMap(), aitest::LargerSides(), false};
    fixtures::BattleLayers layers;
    VXPhysicalLayer& primary = layers.primary;
    VXPhysicalLayer& reversedView = layers.reversedView;
    bool loaded = false;
    int16_t registered = 0;
};

// Watched on the reversed view, whose figures walk, shoot and fight at their pace and carry the
// completions while the primary view's play along unseen.
TEST_F(EveryFigureClassInABattle, TheComputerOpponentsFightItToItsEndOnTheBuildsArt) {
    ASSERT_TRUE(loaded);
    ASSERT_GT(registered, 0);
    reversedView.AddViewport(new Viewport(new MapWindow));
    ASSERT_TRUE(battle.Start(7));
    const std::set<std::string> everyClass = {"PLeader",
                                              "PLancer",
                                              "PMountedJavelinist",
                                              "PMountedArcher",
                                              "PChariotArcher",
                                              "PChariotJavelinist",
                                              "PElephant",
                                              "POxybeles",
                                              "PInfantry",
                                              "PShockingJavelinist",
                                              "PArcher",
                                              "PAxeman",
                                              "PJavelinist",
                                              "PSlinger",
                                              "PPhalanx",
                                              "PLegionnaire",
                                              "PCohort"};
    const std::map<int32_t, std::set<std::string>> sides = ClassesBySide(primary);
    ASSERT_EQ(sides.size(), 2u);
    for (const auto& [side, classes] : sides) EXPECT_EQ(classes, everyClass) << "side " << side;
    EXPECT_EQ(ClassesBySide(reversedView), sides);

    const bool ended = battle.Run();
    EXPECT_TRUE(ended) << battle.trace.Tail();
    EXPECT_EQ(battle.OpenWaits(), std::vector<std::string>());
    EXPECT_EQ(battle.BrokenInvariants(), std::vector<std::string>());
    EXPECT_TRUE(primary.MovingFigures().IsEmpty());
    EXPECT_TRUE(reversedView.MovingFigures().IsEmpty());
    EXPECT_TRUE(battle.battle.fixture.platform.MessageBoxes().empty());
}

}  // namespace
