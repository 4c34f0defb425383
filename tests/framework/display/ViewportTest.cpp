// Viewports: the window they carry, the relays with their parent bus both ways, the announced view
// changes that take the relays down while the view is turned round and put them back after, and the
// relays gone once the viewport leaves its parent or the parent goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/AsynchronousBus.h"
#include "framework/display/Viewport.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/display/DisplayTree.h"

namespace {

// A window that tells when it is deleted.
struct TrackedWindow : fixtures::RootWindow {
    explicit TrackedWindow(bool* deleted) : RootWindow(Dim(8, 8)), deleted(deleted) {}
    ~TrackedWindow() override { *deleted = true; }
    bool* deleted;
};

// A parent bus and a viewport attached to it, each with a sender and a recorder that hears "Ping", and
// on the parent a log of the announcements, each with whether the relays were up as it arrived.
class ViewportTest : public ::testing::Test {
  protected:
    ViewportTest() {
        parentSender.AttachToBus(&parent);
        parentHears.AttachToBus(&parent);
        announcements.AttachToBus(&parent);
        viewport->AttachToBus(&parent);
        viewportSender.AttachToBus(viewport.get());
        viewportHears.AttachToBus(viewport.get());
    }

    // The "Ping"s each side heard after one from each side: "up" reached the parent, "down" the viewport.
    std::string Relayed() {
        trace.clear();
        viewportSender.PostNamed("Ping", Container<short>(1));
        parentSender.PostNamed("Ping", Container<short>(2));
        std::string heard;
        for (const std::string& line : trace) {
            if (line == "parent " + std::to_string(ping) + "/3=1") heard += "up ";
            if (line == "viewport " + std::to_string(ping) + "/3=2") heard += "down ";
        }
        return heard;
    }

    // Records each "Change Viewport" with the relays' state as it arrives.
    struct Announcements : Component {
        explicit Announcements(ViewportTest* test) : Component("announcements"), test(test) {}
        void RegisterHandlers() override { SubscribeNamed("Change Viewport", &Announcements::Heard); }
        static ContainerBase* Heard(void* object, int32_t, const ContainerBase* data) {
            auto* self = static_cast<Announcements*>(object);
            ViewportInfo info;
            EXPECT_TRUE(ExtractPayload(data, info));
            self->heard.push_back(info);
            self->relaysUp.push_back(self->test->viewport->RelaysUp());
            return new Container<short>(1);  // an answer, which the viewport drops
        }
        ViewportTest* test;
        std::vector<ViewportInfo> heard;
        std::vector<bool> relaysUp;
    };

    fixtures::AppFixture fixture;
    const int32_t ping = RegisterMessageName("Ping");
    fixtures::Trace trace;
    bool windowDeleted = false;
    AsynchronousBus parent{"Physical Layer"};
    std::unique_ptr<Viewport> viewport = std::make_unique<Viewport>(new TrackedWindow(&windowDeleted));
    fixtures::Sender parentSender{"parent sender"}, viewportSender{"viewport sender"};
    fixtures::Recorder parentHears{"parent", &trace, {ping}}, viewportHears{"viewport", &trace, {ping}};
    Announcements announcements{this};
};

TEST_F(ViewportTest, RelaysBothWaysAndCarriesItsWindow) {
    EXPECT_EQ(viewport->Name(), "Unnamed Viewport");
    EXPECT_EQ(viewport->GetWindow()->GetBus(), viewport.get());
    EXPECT_EQ(Relayed(), "up down ");
}

struct Change {
    int16_t oldFlags, newFlags;
    const char* relayed;  // what Relayed() answers after the change
};

// Relays are down exactly while the reversed bit (4) differs from what it was when the viewport was
// attached; every change is announced to the parent all the same.
TEST_F(ViewportTest, ChangesAreAnnouncedAndTheRelaysFollowTheReversedBit) {
    const std::vector<std::vector<Change>> cases = {
        {{1, 2, "up down "}, {2, 0, "up down "}},
        {{0, 4, ""}, {4, 5, ""}, {5, 1, "up down "}},
        {{4, 0, ""}, {0, 2, ""}, {2, 6, "up down "}},
    };
    for (const std::vector<Change>& changes : cases) {
        viewport->DetachFromBus();
        viewport->AttachToBus(&parent);
        announcements.heard.clear();
        announcements.relaysUp.clear();
        for (const auto& [oldFlags, newFlags, relayed] : changes) {
            int shown = 0;
            const ViewportInfo info{viewport->GetWindow(), &shown, oldFlags, newFlags};
            viewport->ChangeViewport(info);
            ASSERT_FALSE(announcements.heard.empty());
            EXPECT_EQ(announcements.heard.back(), info);
            EXPECT_EQ(announcements.relaysUp.back(), *relayed != 0) << oldFlags << " -> " << newFlags;
            EXPECT_EQ(Relayed(), relayed) << oldFlags << " -> " << newFlags;
        }
        EXPECT_EQ(announcements.heard.size(), changes.size());
    }
}

TEST_F(ViewportTest, AViewportThatLeavesItsParentNoLongerRelaysAndAttachedAgainDoes) {
    viewport->DetachFromBus();
    EXPECT_EQ(viewport->GetWindow()->GetBus(), nullptr);
    EXPECT_EQ(Relayed(), "");
    viewport->ChangeViewport(ViewportInfo{nullptr, nullptr, 0, 4});  // no parent to tell
    EXPECT_TRUE(announcements.heard.empty());
    viewport->AttachToBus(&parent);
    EXPECT_EQ(viewport->GetWindow()->GetBus(), viewport.get());
    EXPECT_EQ(Relayed(), "up down ");
}

TEST_F(ViewportTest, DeletingAViewportDeletesItsWindowAndLeavesNoRelayBehind) {
    viewport->ChangeViewport(ViewportInfo{nullptr, nullptr, 0, 4});
    viewport->ChangeViewport(ViewportInfo{nullptr, nullptr, 4, 0});
    viewport->DetachFromBus();
    viewport.reset();
    EXPECT_TRUE(windowDeleted);
    trace.clear();
    parentSender.PostNamed("Ping", Container<short>(2));
    EXPECT_EQ(trace.size(), 1u);
    // Deleted while attached, it leaves its parent as well.
    viewport = std::make_unique<Viewport>(nullptr, "bare");
    viewport->AttachToBus(&parent);
    viewport.reset();
    parentSender.PostNamed("Ping", Container<short>(2));
    EXPECT_EQ(trace.size(), 2u);
}

TEST(ViewportParentTest, AParentThatGoesFirstLeavesNoRelayOnTheViewport) {
    fixtures::AppFixture fixture;
    bool windowDeleted = false;
    Viewport viewport(new TrackedWindow(&windowDeleted));
    fixtures::Sender sender;
    sender.AttachToBus(&viewport);
    {
        AsynchronousBus parent("Physical Layer");
        viewport.AttachToBus(&parent);
    }
    sender.PostNamed("Ping", Container<short>(1));
    viewport.ChangeViewport(ViewportInfo{nullptr, nullptr, 0, 4});
    EXPECT_EQ(viewport.Parent(), nullptr);
    EXPECT_FALSE(viewport.RelaysUp());
}

}  // namespace
