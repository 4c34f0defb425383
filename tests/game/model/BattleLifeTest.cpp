// A battle's life by its counts: a close deletes what the battle leaves once no handler of the battle is
// under way, and the closed life itself stays readable while a handler or a keep holds it.
#include <gtest/gtest.h>

#include <memory>

#include "game/model/BattleLife.h"
#include "tests/game/model/BattleDouble.h"

namespace {

using model::BattleLife;

struct Remains : BattleLife::Remains {
    explicit Remains(bool& deleted) : deleted(deleted) {}
    ~Remains() override { deleted = true; }
    bool& deleted;
};

TEST(BattleLife, ACloseDeletesWhatTheBattleLeavesOnceItsLastHandlerReturns) {
    fixtures::TestBattleBus roster;
    bool deleted = false;
    roster.CloseBattle({}, std::make_unique<Remains>(deleted));
    EXPECT_TRUE(deleted) << "no handler under way";

    deleted = false;
    BattleLife* life = roster.CurrentLife();
    {
        const BattleLife::HandlerScope outer(*life);
        {
            const BattleLife::HandlerScope inner(*life);
            roster.CloseBattle({}, std::make_unique<Remains>(deleted));
        }
        EXPECT_FALSE(deleted) << "the outer handler still reads the battle";
        EXPECT_TRUE(life->Closed());
        EXPECT_NE(roster.CurrentLife(), life) << "the next battle has a life of its own";
        EXPECT_FALSE(roster.CurrentLife()->Closed());
    }
    EXPECT_TRUE(deleted);
}

// What keeps a closed life (a question's asker, a timer armed in the battle) reads it after the close and
// after the handler that closed it returned; the life goes with the last of them.
TEST(BattleLife, AKeptLifeIsReadAfterItsBattleClosed) {
    fixtures::TestBattleBus roster;
    BattleLife::Keep kept(roster.CurrentLife());
    bool deleted = false;
    {
        const BattleLife::HandlerScope handler(*kept.Get());
        roster.CloseBattle({}, std::make_unique<Remains>(deleted));
    }
    EXPECT_TRUE(deleted);
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_TRUE(kept.Get()->Closed());
    EXPECT_FALSE(kept.Get()->HandlerUnderWay());
    BattleLife::Keep moved = std::move(kept);
    EXPECT_EQ(kept.Get(), nullptr);
    EXPECT_TRUE(moved.Get()->Closed());
    moved.Release();
    EXPECT_EQ(moved.Get(), nullptr);
}

}  // namespace
