// Tests of the relayed payload types: their wire names, the same registration on every machine, and a
// list of longs crossing a link with its elements.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/PayloadStream.h"
#include "game/net/RelayedTypes.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/LinkPipe.h"

namespace {

const std::vector<std::string> kWireNames = {"short",
                                             "unsigned short",
                                             "unsigned long",
                                             "string",
                                             "List<short>",
                                             "List<unsigned short>",
                                             "List<long>",
                                             "List<unsigned long>",
                                             "List<RampageStruct>",
                                             "DIRECTION",
                                             "TURN_DIRECTION",
                                             "NATION",
                                             "MISSILETYPE",
                                             "COMBATTYPE",
                                             "MOVE_RESULT",
                                             "LogicalCommandInfo",
                                             "SetTextData",
                                             "ConnectionEvent",
                                             "MessageResponse",
                                             "ScenarioInfoStruct",
                                             "LeaderInfo",
                                             "EndOfGameResults",
                                             "SingleCombatResult",
                                             "UnitLocationStruct",
                                             "ChangeFacingStruct",
                                             "MissileFireStruct",
                                             "ReplenishMissilesInfo",
                                             "RestoreCohesionInfo",
                                             "RoutInfo",
                                             "DoRampageStruct",
                                             "TQHitInfo",
                                             "WoundedLeaderInfo",
                                             "UndoStruct",
                                             "PursuitInfo",
                                             "BattleArrowStruct",
                                             "ChatMsg",
                                             "DialogEvent",
                                             "long"};

// A fresh run of the program: empty registries, then the relayed types; the wire names with their ids.
std::map<std::string, MessageId> FreshMachine() {
    DeleteAllTypeInfos();
    ClearMessageRegistry();
    RegisterRelayedTypes();
    std::map<std::string, MessageId> ids;
    for (const std::string& name : kWireNames) ids[name] = FindMessageId(name);
    return ids;
}

TEST(RelayedTypesTest, EveryWireNameHasItsSerialiser) {
    FreshMachine();
    for (const std::string& name : kWireNames) {
        const TypeInfoBase* info = FindTypeInfoByName(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->TypeName(), name);
    }
    EXPECT_EQ(FindTypeInfoByName("unsigned  short"), nullptr);
    EXPECT_EQ(FindTypeInfoByName("List< short >"), nullptr);
}

TEST(RelayedTypesTest, EveryMachineRegistersTheSameSetInTheSameOrder) {
    const std::map<std::string, MessageId> first = FreshMachine();
    const MessageId next = NextMessageId();
    RegisterRelayedTypes();
    EXPECT_EQ(NextMessageId(), next) << "registering again adds nothing";
    EXPECT_EQ(FreshMachine(), first);
}

TEST(RelayedTypesTest, ListOfLongsCrossesALinkWithItsElements) {
    fixtures::AppFixture fixture;
    RegisterRelayedTypes();
    fixtures::PipeHub hub;
    Bus busA("A"), busB("B");
    fixtures::PipeLink a(hub, "A"), b(hub, "B");
    a.ForwardByName("Casualties", TypeInfo<List<long>>());
    b.AcceptByName("Casualties", TypeInfo<List<long>>());
    a.AttachToBus(&busA);
    b.AttachToBus(&busB);
    fixtures::PayloadLog log("log", {"Casualties"});
    log.AttachToBus(&busB);
    fixtures::Sender sender;
    sender.AttachToBus(&busA);

    sender.PostNamed("Casualties", Container<List<long>>(fixtures::ListOf<long>({70000, -5})));
    fixture.platform.DispatchPending();
    const std::vector<List<long>> received = log.All<List<long>>("Casualties");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(fixtures::Values(received[0]), (std::vector<long>{70000, -5}));
    EXPECT_EQ(b.RefusedFrames(), 0);
}

}  // namespace
