// Tests of the link agents: the order a link runs them in, agents waiting for a connection, failures,
// the login, and an agent's waits on what the peer sends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/net/Agent.h"
#include "framework/net/SerialIO.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/LinkPipe.h"

namespace {

// An agent whose transaction is given by the test; it notes its name when it runs.
class ScriptAgent : public Agent {
  public:
    // The log is kept by reference, so the vector must outlive the agent; the fixture's `ran`
    // does.
    ScriptAgent(const std::string& name, std::vector<std::string>& log,
                std::function<void(ScriptAgent&)> body = {})
        : Agent(name), log(log), body(std::move(body)) {}
    // The name is noted before the body runs, so an agent whose body throws still shows in the
    // log.
    void Run() override {
        log.push_back(Name());
        if (body) body(*this);
    }
    SerialIO* Link() const { return link; }

  private:
    std::vector<std::string>& log;
    std::function<void(ScriptAgent&)> body;
};

// The link and its peer sit on separate buses and meet only in the hub, so what is posted to one
// bus is not heard on the other. The poster shares the link's bus.
struct AgentLink : ::testing::Test {
    AgentLink() {
        link.AttachToBus(&bus);
        peer.AttachToBus(&peerBus);
        poster.AttachToBus(&bus);
    }
    // The agent comes from `new` and the tests do not delete it after handing it over. Dispatching
    // here means that, on a connected link, the agent has already run when Hand returns.
    void Hand(Agent* agent, bool urgent = false) {
        agent->AttachToBus(&bus);
        poster.Post(urgent ? URGENT_AGENT : AGENT, Container<Agent*>(agent));
        fixture.platform.DispatchPending();
    }

    fixtures::AppFixture fixture;
    Bus bus{"machine"};
    Bus peerBus{"peer"};
    fixtures::PipeHub hub;
    fixtures::PipeLink link{hub, "link", SerialIO::TEXT_MODE};
    fixtures::PipeLink peer{hub, "peer", SerialIO::TEXT_MODE};
    fixtures::Sender poster;
    std::vector<std::string> ran;
};

TEST_F(AgentLink, AgentsWaitForTheConnectionAndUrgentOnesRunFirst) {
    Hand(new ScriptAgent("first", ran));
    Hand(new ScriptAgent("second", ran));
    EXPECT_TRUE(ran.empty()) << "the link is not connected";
    EXPECT_EQ(link.QueuedAgents(), 2u);

    link.Open();
    // The two earlier agents are still waiting when this one is posted, which is how the order
    // urgent, first, second can show.
    Hand(new ScriptAgent("urgent", ran), true);
    EXPECT_EQ(ran, (std::vector<std::string>{"urgent", "first", "second"}));
    EXPECT_EQ(link.QueuedAgents(), 0u);
}

TEST_F(AgentLink, AFailedAgentIsReportedAndTheNextOneRuns) {
    link.Open();
    // The answer is scripted beforehand because the failure's box opens inside the dispatch that
    // Hand makes.
    fixture.platform.ScriptMessageBox(IDOK);
    Hand(new ScriptAgent("failing", ran,
                         [](ScriptAgent&) { throw CommError("no answer", CommError::CANCELLED); }));
    Hand(new ScriptAgent("next", ran));
    EXPECT_EQ(ran, (std::vector<std::string>{"failing", "next"}));
    ASSERT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    EXPECT_EQ(fixture.platform.MessageBoxes()[0].text, "Could not complete action!");
    EXPECT_EQ(link.QueuedAgents(), 0u);
}

TEST_F(AgentLink, AnAgentSendsItsLineAndWaitsForThePeersAnswer) {
    link.Open();
    int16_t found = -1;
    Hand(new OutString("ATDT 5550100\r"));
    EXPECT_EQ(link.written, std::vector<std::string>{"ATDT 5550100\r"});

    // Both lines are written before the agent starts, as Hand returns only after the dispatch. The
    // wait passes over RING and matches "connect" in any case. Its answer is the place in the list
    // counted from one: BUSY is 1, connect 2.
    peer.WriteText("RING\r\nCONNECT 9600\r\n", 0);
    Hand(new ScriptAgent("dialler", ran, [&](ScriptAgent& agent) {
        found = agent.WaitForText(0, fixtures::ListOf<std::string>({"BUSY", "connect"}));
    }));
    EXPECT_EQ(found, 2);

    int16_t cancelled = -1;
    Hand(new ScriptAgent("cancelled", ran, [&](ScriptAgent& agent) {
        // The cancel is posted before the wait begins, so the wait itself has to notice it. It
        // then answers 0, which no match gives; the -1 set beforehand shows that the body did run.
        agent.PostNamedEmpty("CommCancel");
        cancelled = agent.WaitForChar(0, "#");
        EXPECT_FALSE(agent.IsCancelled()) << "the flag is cleared by the wait it ended";
    }));
    EXPECT_EQ(cancelled, 0);
}

TEST_F(AgentLink, ALoginOpensTheLinkAndRunsAtOnce) {
    link.openSucceeds = false;
    // No test code opens the link here. The login runs while it is unconnected, where a plain
    // agent would be queued, and makes one attempt to open it.
    Hand(new LoginAgent);
    EXPECT_EQ(link.opens, 1);
    EXPECT_FALSE(link.IsConnected());

    link.openSucceeds = true;
    Hand(new ScriptAgent("queued", ran));
    EXPECT_TRUE(ran.empty());
    Hand(new LoginAgent);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(ran, std::vector<std::string>{"queued"}) << "the queue is worked off after the login";
    EXPECT_EQ(LoginAgent().TypeName(), "LoginAgent");
}

}  // namespace
