// Tests of the logical layer's prototype table and its three subscriptions, and of the unit base.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/physical/LogicalLayer.h"
#include "framework/physical/Unit.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"

using testing::ElementsAre;

namespace {

// A unit that counts its deletions in a shared counter.
class CountedUnit : public Unit {
  public:
    // The base class is given the fixed name "counted"; number and hex come from the record alone.
    CountedUnit(const UnitData& record, int* deleted) : Unit(record, "counted"), deleted(deleted) {}
    ~CountedUnit() override { ++*deleted; }
    // Passes the same counter on, so a unit made from a prototype is counted together with the
    // prototype itself.
    Unit* Create(const UnitData& record) override { return new CountedUnit(record, deleted); }
    void RegisterHandlers() override {}

  private:
    // Points at the fixture's counter and is not owned. The counter has to outlive the unit,
    // because the destructor writes to it.
    int* deleted;
};

// A layer that writes down what it is asked to do.
class RecordingLayer : public LogicalLayer {
  public:
    using LogicalLayer::LogicalLayer;
    // Each override notes a word and its argument instead of acting, so one list shows which
    // operations ran, with what, and in which order.
    void LoadScenario(const std::string& name) override { calls.push_back("load " + name); }
    void OnRegionSelected(int16_t hex) override { calls.push_back("selected " + std::to_string(hex)); }
    void OnRegionFlyby(int16_t hex) override { calls.push_back("flyby " + std::to_string(hex)); }
    std::vector<std::string> calls;
};

class LogicalLayerTest : public testing::Test {
  protected:
    fixtures::AppFixture fixture;
    // A member of the fixture, so it is still there when layers and units local to a test body are
    // destroyed.
    int deleted = 0;

    // The caller owns the unit until it hands it to SetPrototype.
    CountedUnit* NewUnit(int16_t number = 0) {
        UnitData record;
        record.unitNumber = number;
        return new CountedUnit(record, &deleted);
    }
};

TEST_F(LogicalLayerTest, AUnitTakesItsPlaceAndNumberFromTheRecord) {
    UnitData record;
    record.unitNumber = 12;
    record.hex = 305;
    CountedUnit prototype(record, &deleted);
    EXPECT_EQ(prototype.GetUnitNumber(), 12);
    EXPECT_EQ(prototype.GetHex(), 305);
    prototype.SetHex(-1);
    EXPECT_EQ(prototype.GetHex(), -1);

    // Only the number changes in the record. The prototype's own hex is -1 by now, so the 305
    // found in the new unit shows that Create reads the record and not the prototype.
    record.unitNumber = 13;
    Unit* made = prototype.Create(record);
    EXPECT_EQ(made->GetUnitNumber(), 13);
    EXPECT_EQ(made->GetHex(), 305);
    delete made;
    // Only the created unit is gone; the prototype lives on the stack until the test ends.
    EXPECT_EQ(deleted, 1);
}

TEST_F(LogicalLayerTest, ThePrototypeCountFollowsTheHighestIndex) {
    {
        RecordingLayer layer;
        EXPECT_EQ(layer.Name(), "Unnamed Logical Layer Component");
        EXPECT_EQ(layer.GetPrototypeCount(), 0);
        Unit* at25 = NewUnit();
        layer.SetPrototype(25, at25);
        // The count is the highest index plus one: 25 gives 26, and filling the lower index 3
        // leaves it there.
        EXPECT_EQ(layer.GetPrototypeCount(), 26);
        layer.SetPrototype(3, NewUnit());
        EXPECT_EQ(layer.GetPrototypeCount(), 26);
        EXPECT_EQ(layer.GetPrototype(25), at25);
        // Index 4 lies below the count but was not filled, 26 is one past the last, and -1 is
        // below the table; the answer is null for all three.
        EXPECT_EQ(layer.GetPrototype(4), nullptr);
        EXPECT_EQ(layer.GetPrototype(26), nullptr);
        EXPECT_EQ(layer.GetPrototype(-1), nullptr);

        // A replaced prototype is the layer's to delete; storing the same one again keeps it.
        layer.SetPrototype(3, NewUnit());
        EXPECT_EQ(deleted, 1);
        layer.SetPrototype(25, at25);
        EXPECT_EQ(deleted, 1);
    }
    // The layer's end deletes the two units it still holds, at 3 and 25, which with the replaced
    // one makes 3.
    EXPECT_EQ(deleted, 3);
}

TEST_F(LogicalLayerTest, AnIndexTheTableCannotHoldIsReportedAndTheUnitFreed) {
    RecordingLayer layer;
    // The answer has to be queued before the call that reports. IDNO lets SetPrototype return;
    // IDYES, further down, makes it throw an Assertion.
    fixture.platform.ScriptMessageBox(IDNO);
    layer.SetPrototype(-1, NewUnit());
    fixture.platform.ScriptMessageBox(IDNO);
    // A count of index plus one would be 32768 here, one more than an int16_t holds.
    layer.SetPrototype(32767, NewUnit());
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(layer.GetPrototypeCount(), 0);

    fixture.platform.ScriptMessageBox(IDYES);
    EXPECT_THROW(layer.SetPrototype(-1, NewUnit()), Assertion);
    // The unit is freed even when the report ends in an exception, so the caller must not delete
    // it after handing it over.
    EXPECT_EQ(deleted, 3);
}

TEST_F(LogicalLayerTest, ScenarioLoadsClicksAndHoversReachTheOperations) {
    RecordingLayer layer("battle");
    layer.AttachToBus(&fixture.app);
    fixtures::Sender sender;
    // The sender sits on the layer's own bus, one level below the application.
    sender.AttachToBus(&layer);
    sender.Post(LOAD_SCENARIO, Container<std::string>("Cannae.scn"));
    sender.Post(REGION_SELECTED, Container<short>(305));
    sender.Post(REGION_FLYBY, Container<short>(-1));
    fixture.app.RunAllTasks();
    EXPECT_THAT(layer.calls, ElementsAre("load Cannae.scn", "selected 305", "flyby -1"));

    // A payload of the wrong type is reported and the operation not called.
    fixture.platform.ScriptMessageBox(IDNO);
    // The text reads like a number, but the payload's type decides and the string is not
    // converted.
    sender.Post(REGION_SELECTED, Container<std::string>("305"));
    fixture.app.RunAllTasks();
    EXPECT_EQ(layer.calls.size(), 3u);
    EXPECT_EQ(fixture.platform.MessageBoxes().size(), 1u);
    // Taken apart in the reverse order of attaching: the sender leaves the layer before the layer
    // leaves the application.
    sender.DetachFromBus();
    layer.DetachFromBus();
}

}  // namespace
