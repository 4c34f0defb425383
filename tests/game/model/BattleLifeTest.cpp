// A battle's life by its counts: a close deletes what the battle leaves once no handler of the battle is
// under way, and the closed life itself stays readable while a handler or a keep holds it. The life and what
// it retires go with the last of their holders: under the sanitizer a count off by one shows as a use after
// free or as a leak.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/bus/Message.h"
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

// Keeps handed on every way leave one count each: the life stays readable until the last goes, and then goes
// itself (a count left over shows as a leak, one missing as a read of a freed life).
TEST(BattleLife, KeepsHandedOnCountOnceEach) {
    auto roster = std::make_unique<fixtures::TestBattleBus>();
    BattleLife* life = roster->CurrentLife();
    BattleLife::Keep first(life);
    BattleLife::Keep second(life);
    BattleLife::Keep none;
    roster.reset();
    first = std::move(second);  // onto a keep of the same life
    BattleLife::Keep& same = first;
    first = std::move(same);
    none = BattleLife::Keep(nullptr);
    none.Release();
    ASSERT_EQ(first.Get(), life);
    EXPECT_FALSE(life->HandlerUnderWay());
    BattleLife::Keep last = std::move(first);
    first.Release();
    EXPECT_FALSE(last.Get()->HandlerUnderWay());
    last.Release();
    last.Release();
}

// What the battle retires while it goes on (a turn control replaced inside its own handler) goes as the
// outermost handler returns, the battle going on. A deletion that runs a handler of the battle in its turn,
// which retires more and ends the roster, finds the life standing until the last of them is deleted.
TEST(BattleLife, WhatIsRetiredWhileTheRetiredAreDeletedGoesToo) {
    struct Noted : BattleLife::Remains {
        Noted(std::vector<std::string>& log, std::string name, std::function<void()> then)
            : log(log), name(std::move(name)), then(std::move(then)) {}
        ~Noted() override {
            log.push_back(name);
            if (then) then();
        }
        std::vector<std::string>& log;
        std::string name;
        std::function<void()> then;
    };
    auto roster = std::make_unique<fixtures::TestBattleBus>();
    BattleLife* life = roster->CurrentLife();
    std::vector<std::string> deleted;
    {
        const BattleLife::HandlerScope handler(*life);
        life->Retire({}, std::make_unique<Noted>(deleted, "first", [&] {
                         const BattleLife::HandlerScope nested(*life);
                         life->Retire({}, std::make_unique<Noted>(deleted, "second", nullptr));
                         roster.reset();
                         EXPECT_EQ(deleted, std::vector<std::string>{"first"});
                     }));
        EXPECT_TRUE(deleted.empty());
        EXPECT_FALSE(life->Closed());
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"first", "second"}));
}

// The battle's handlers through their counted entries. A member's handler at depth d asks the question one
// deeper, whose delivery runs the member's handler again, down to the deepest, which does what the case
// holds; each handler notes where it went in a log that outlives the members.
inline constexpr Message<short, short> kDeeper{"BattleLifeTestDeeper"};

class Member : public model::BattleHandlers<Component> {
  public:
    Member(std::vector<std::string>& log, short deepest, std::function<void()> atDeepest)
        : BattleHandlers("battle life member"), log(log), deepest(deepest), atDeepest(std::move(atDeepest)) {}
    void RegisterHandlers() override { Subscribe<&Member::OnDeeper>(kDeeper); }

    short OnDeeper(short depth) {
        log.push_back("enter " + std::to_string(depth));
        if (depth < deepest) {
            static_cast<void>(Query(kDeeper, static_cast<short>(depth + 1)));
        } else {
            atDeepest();
        }
        // Read after the question came back: a member deleted meanwhile shows here.
        log.push_back("back " + std::to_string(depth) + " of " + std::to_string(deepest));
        return depth;
    }

    std::vector<std::string>& log;
    const short deepest;
    std::function<void()> atDeepest;
};

// Retires a member whose deletion is noted.
struct RetiredMember : model::RetiredComponent {
    RetiredMember(std::unique_ptr<Member> member, int& deletions)
        : RetiredComponent(std::move(member)), deletions(deletions) {}
    ~RetiredMember() override { ++deletions; }
    int& deletions;
};

struct Nesting {
    const char* what;
    short deepest;
    bool kept;
    bool rosterGoesInside;
};

// Asks the first question from outside the battle.
class Asker : public Component {
  public:
    Asker() : Component("battle life asker") {}
    void RegisterHandlers() override {}
};

class BattleLifeNested : public testing::TestWithParam<Nesting> {};

// The close is delivered to the deepest handler (as a network game's close reaches a battle waiting on its
// peers): every handler that asked stops where its question came back, the deepest runs on to its end, the
// members go once the outermost has returned and not before, and the closed life stays readable while a
// keep holds it. The roster going first (the program ending inside the wait) changes none of it.
TEST_P(BattleLifeNested, ACloseStopsTheAskersAndDeletesTheBattleAfterTheOutermost) {
    const Nesting nesting = GetParam();
    auto roster = std::make_unique<fixtures::TestBattleBus>();
    Asker asker;
    asker.AttachToBus(roster.get());
    BattleLife* life = roster->CurrentLife();
    std::optional<BattleLife::Keep> kept;
    if (nesting.kept) kept.emplace(life);
    std::vector<std::string> log;
    int deletions = 0;
    Member* member = nullptr;
    std::unique_ptr<Member> owned;
    owned = std::make_unique<Member>(log, nesting.deepest, [&] {
        ASSERT_TRUE(life->HandlerUnderWay());
        roster->CloseBattle({member}, std::make_unique<RetiredMember>(std::move(owned), deletions));
        EXPECT_TRUE(life->Closed());
        EXPECT_EQ(member->GetBus(), nullptr) << "a closed battle's member leaves the bus at once";
        if (nesting.rosterGoesInside) roster.reset();
        EXPECT_EQ(deletions, 0) << "the handlers under way still read the members";
        log.push_back("closed");
    });
    member = owned.get();
    member->AttachToBus(roster.get());

    static_cast<void>(asker.Query(kDeeper, short{0}));

    std::vector<std::string> expected;
    for (short depth = 0; depth <= nesting.deepest; ++depth)
        expected.push_back("enter " + std::to_string(depth));
    expected.push_back("closed");
    expected.push_back("back " + std::to_string(nesting.deepest) + " of " + std::to_string(nesting.deepest));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(deletions, 1);
    if (kept) {
        EXPECT_TRUE(kept->Get()->Closed());
        EXPECT_FALSE(kept->Get()->HandlerUnderWay());
    }
    if (roster) {
        EXPECT_NE(roster->CurrentLife(), life);
        EXPECT_FALSE(roster->CurrentLife()->Closed());
    }
    roster.reset();  // the roster goes before the keep when it has not gone already
}

INSTANTIATE_TEST_SUITE_P(Closes, BattleLifeNested,
                         testing::Values(Nesting{"OutermostAlone", 0, false, false},
                                         Nesting{"NestedKept", 2, true, false},
                                         Nesting{"NestedUnkept", 2, false, false},
                                         Nesting{"RosterGoesInsideKept", 2, true, true},
                                         Nesting{"RosterGoesInsideUnkept", 1, false, true}),
                         [](const testing::TestParamInfo<Nesting>& info) { return info.param.what; });

}  // namespace
