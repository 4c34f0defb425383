// Every shooting unit type on the art the build makes: each volley and combat shot names only frames that
// its figures' and missiles' image sets hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/control/payloads/GameMessages.h"
#include "game/figures/FigurePrototypes.h"
#include "game/figures/MissileImages.h"
#include "game/figures/PMissileUnit.h"
#include "game/presentation/VXPhysicalLayer.h"
#include "game/rules/UnitTypeTable.h"
#include "platform/core/random.h"
#include "tests/fixtures/TestApp.h"
#include "tests/game/presentation/SpriteArt.h"

namespace {

// The frames queued on a sprite that its image set lacks, as "name/frame".
struct MissingFrames : Sprite {
    // Naming `events` through this derived struct is what gives access to the sprite's protected
    // queue; no MissingFrames object is ever made.
    static std::vector<std::string> Of(const VXSprite& sprite) {
        std::vector<std::string> missing;
        Tessel<Bitmap>* set = sprite.GetImageSet(0);
        for (const SpriteEvent& event : sprite.*(&MissingFrames::events)) {
            auto* container = dynamic_cast<const ::Container<VXSpriteEvent>*>(event.payload.get());
            // Events that carry no frame payload have nothing to look up.
            if (container == nullptr) continue;
            for (const FrameInfo& frame : container->Data()->frames) {
                const int16_t group = set != nullptr ? set->FindGroup(frame.name) : -1;
                // A missing image set leaves `group` at -1, and the test for that comes first, so
                // `set` is not used when null and every frame counts as missing. A group of 4
                // frames accepts 0 to 3.
                if (group < 0 || frame.frame < 0 || frame.frame >= set->GetGroupSize(group))
                    missing.push_back(frame.name + "/" + std::to_string(frame.frame));
            }
        }
        return missing;
    }
};

TEST(MissileArtworkTest, EveryShootingTypeFindsItsFramesInTheBuildsArt) {
    fixtures::AppFixture fixture{VX_GAME_DATA};
    ASSERT_TRUE(VXPhysicalObject::LoadSharedBitmaps());
    VXPhysicalLayer layer(0);
    fixtures::GiveGridLandscapes(layer);
    VXPhysicalLayer::RegisterByNumber(&layer, 0);
    platform::ShownDice::Seed(1);
    int shooters = 0;
    for (int32_t row = 0; row < rules::kUnitTypeCount; ++row) {
        const std::unique_ptr<VXPhysicalObject> prototype = figures::MakeFigurePrototype(row);
        // Rows whose prototype is no missile unit, or is null, fail the cast and are passed over.
        if (dynamic_cast<PMissileUnit*>(prototype.get()) == nullptr) continue;
        SCOPED_TRACE(rules::UnitTypeAt(row)->name);
        ++shooters;
        for (int32_t d = 1; d <= 8; ++d) {
            // A fresh clone for each direction keeps the queues free of the previous direction's
            // frames.
            std::unique_ptr<VXPhysicalObject> made(prototype->CloneFigure(1010, 1));
            auto& group = dynamic_cast<PMissileUnit&>(*made);
            group.SetLayer(&layer);
            group.BuildLayout();
            // Nothing ticks the group, so the volley's events stay queued and are examined
            // together with those of the combat shots added below.
            group.ExecuteCommand(LogicalCommandInfo(0, new Container<DIRECTION>(static_cast<DIRECTION>(d)),
                                                    1005, msg::MissileFire.Id()));
            // Both lists need one entry per figure, so they are sized only after the layout is
            // built; -1 marks a figure without a replacement.
            std::vector<int32_t> replaceTime(static_cast<size_t>(group.FigureCount()), -1);
            std::vector<int16_t> replaceFrom(static_cast<size_t>(group.FigureCount()), -1);
            group.BuildCasualtyDebris(0, 1010, false, replaceTime, replaceFrom, 0,
                                      RepeatedFrame("Standing", 0, 1), static_cast<int16_t>(d), 0, 0);
            for (int16_t i = 0; i < group.FigureCount(); ++i) {
                // Comparing with an empty list, rather than asking whether it is empty, makes a
                // failure print the names of the missing frames.
                EXPECT_EQ(MissingFrames::Of(*group.FigureSprite(i)), std::vector<std::string>()) << d;
                EXPECT_EQ(MissingFrames::Of(*group.MissileSprite(i)), std::vector<std::string>()) << d;
            }
        }
    }
    // The elephants throw javelins too.
    EXPECT_EQ(shooters, 64);
    EXPECT_TRUE(fixture.platform.MessageBoxes().empty());
    // The layer is a local, so its registration is withdrawn before it goes out of scope.
    VXPhysicalLayer::RegisterByNumber(nullptr, 0);
    VXPhysicalObject::FreeSharedBitmaps();
}

}  // namespace
