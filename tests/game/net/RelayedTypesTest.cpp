// Tests of the relayed payload types: their wire names, the same registration on every machine, and a
// list of longs crossing a link with its elements.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/bus/Bus.h"
#include "framework/bus/PayloadStream.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/control/payloads/CombatRecords.h"
#include "game/control/payloads/MovementRecords.h"
#include "game/net/RelayedTypes.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"
#include "tests/fixtures/Recorder.h"
#include "tests/fixtures/TestApp.h"
#include "tests/framework/net/LinkPipe.h"

namespace {

// Checks that registration gives the relayed types serialisers under their exact wire names, that
// repeating it changes nothing, and that payloads survive a trip from one bus to another. The
// registries belong to the whole process, so tests that depend on a clean start empty them first.
// The crossing tests build a TwoMachines, post on bus A and read the log on bus B; nothing is
// there to read until the platform has dispatched what is pending. Both buses live in one process
// and share the registries, so agreement between separate machines is tested by comparing the ids
// of two fresh runs.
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
                                             "MoveReturnStruct",
                                             "CombatInfo",
                                             "long"};

// The rest of the rules' catalogue: no relay row names them, but relayed records hold them.
const std::vector<std::string> kHeldNames = {"METHOD_DEATH",     "SCENARIO",          "LEGIONSUBTYPE",
                                             "MoveResultStruct", "EliminateUnitData", "MethodOfDeathStruct",
                                             "RampageStruct"};

// A fresh run of the program: empty registries, then the relayed types; the wire names with their ids.
std::map<std::string, MessageId> FreshMachine() {
    // Both registries keep what earlier tests put into them. Unless both are emptied before
    // registering, the ids would depend on which tests ran before.
    DeleteAllTypeInfos();
    ClearMessageRegistry();
    RegisterRelayedTypes();
    std::map<std::string, MessageId> ids;
    for (const std::string& name : kWireNames) ids[name] = FindMessageId(name);
    return ids;
}

TEST(RelayedTypesTest, EveryWireNameHasItsSerialiser) {
    FreshMachine();
    std::vector<std::string> names = kWireNames;
    names.insert(names.end(), kHeldNames.begin(), kHeldNames.end());
    for (const std::string& name : names) {
        // The lookup result is asserted before it is used, since a name without a serialiser gives
        // null and the next line reads through the pointer.
        const TypeInfoBase* info = FindTypeInfoByName(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->TypeName(), name);
    }
    // The messages a move or a combat names inside its command are known before any command comes.
    for (const char* name : {"UnitCombat", "MovementDone", "OWMovementDone", "AdvancingDone", "PursuitDone",
                             "ContinuePursuit", "GroupMovementDone", "MLEMovementDone", "RoutingDone"})
        EXPECT_NE(FindMessageId(name), 0) << name;
    // Names must match character by character: a doubled space, or spaces inside the angle
    // brackets, finds nothing. A wire name is therefore part of the format and cannot be respelled
    // on one machine alone.
    EXPECT_EQ(FindTypeInfoByName("unsigned  short"), nullptr);
    EXPECT_EQ(FindTypeInfoByName("List< short >"), nullptr);
}

// The first run's ids are kept in a map by name. Registering again on top of it must leave the
// next free id where it was, and a run from empty registries must give the same map, name for
// name.
TEST(RelayedTypesTest, EveryMachineRegistersTheSameSetInTheSameOrder) {
    const std::map<std::string, MessageId> first = FreshMachine();
    const MessageId next = NextMessageId();
    RegisterRelayedTypes();
    EXPECT_EQ(NextMessageId(), next) << "registering again adds nothing";
    EXPECT_EQ(FreshMachine(), first);
}

// Two machines' buses joined by links in memory: what A's sender posts of `names` crosses to B's log.
struct TwoMachines {
    // Sets the names up in one direction: A forwards them and B accepts them, with the same type
    // on both ends. The sender sits on bus A and the log on bus B, so a payload in the log can
    // only have come over the link.
    TwoMachines(const std::vector<std::string>& names, const TypeInfoBase& type) : log("log", names) {
        RegisterRelayedTypes();
        for (const std::string& name : names) {
            a.ForwardByName(name, type);
            b.AcceptByName(name, type);
        }
        a.AttachToBus(&busA);
        b.AttachToBus(&busB);
        log.AttachToBus(&busB);
        sender.AttachToBus(&busA);
    }

    // The order of these members counts. The links are built from the hub and attached to the
    // buses, so hub and buses are declared before them and are destroyed after them; the same
    // holds for the log and the sender, which are also attached to a bus.
    fixtures::AppFixture fixture;
    fixtures::PipeHub hub;
    Bus busA{"A"}, busB{"B"};
    fixtures::PipeLink a{hub, "A"}, b{hub, "B"};
    fixtures::PayloadLog log;
    fixtures::Sender sender;
};

TEST(RelayedTypesTest, ListOfLongsCrossesALinkWithItsElements) {
    // The values show the width and the sign of the elements: 70000 cut to 16 bits would arrive as
    // 4464, and -5 read as an unsigned 32-bit number would arrive as 4294967291.
    TwoMachines machines({"Casualties"}, TypeInfo<List<long>>());
    machines.sender.PostNamed("Casualties", Container<List<long>>(fixtures::ListOf<long>({70000, -5})));
    machines.fixture.platform.DispatchPending();
    const std::vector<List<long>> received = machines.log.All<List<long>>("Casualties");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(fixtures::Values(received[0]), (std::vector<long>{70000, -5}));
    EXPECT_EQ(machines.b.RefusedFrames(), 0);
}

// A unit's move and a shock combat as the figures are told them: each carries a payload of its own inside.
TEST(RelayedTypesTest, CommandsWithTheirInnerPayloadsCrossALinkWhole) {
    TwoMachines machines({"UnitMovement", "UnitCombat"}, TypeInfo<LogicalCommandInfo>());
    // The machines are built first, so the relayed types are already registered and this name has
    // its id by now. The command carries it as its follow-up, and the id is compared again after
    // the crossing.
    const BusMessage done(RegisterMessageName("MovementDone"));
    machines.sender.PostNamed("UnitMovement",
                              Container<LogicalCommandInfo>(LogicalCommandInfo(
                                  7, new Container<List<short>>(fixtures::ListOf<short>({1205, 1305})), 1305,
                                  RegisterMessageName("UnitMovement"), done,
                                  new Container<MoveReturnStruct>(MoveReturnStruct(MOVE_REACHES, 7)))));
    // This command leaves out the last two arguments, the follow-up and the second payload, so a
    // frame without them has to cross as well.
    machines.sender.PostNamed(
        "UnitCombat", Container<LogicalCommandInfo>(LogicalCommandInfo(
                          0,
                          new Container<CombatInfo>(
                              CombatInfo(fixtures::ListOf<short>({2}), fixtures::ListOf<short>({4}),
                                         fixtures::ListOf<MethodOfDeathStruct>({MethodOfDeathStruct()}))),
                          0, RegisterMessageName("UnitCombat"))));
    machines.fixture.platform.DispatchPending();
    const std::vector<LogicalCommandInfo> moves = machines.log.All<LogicalCommandInfo>("UnitMovement");
    const std::vector<LogicalCommandInfo> combats = machines.log.All<LogicalCommandInfo>("UnitCombat");
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(combats.size(), 1u);
    MoveReturnStruct moved;
    // The inner payload is taken out as its concrete type, so this fails if the link delivered the
    // command but lost or changed what it held.
    ASSERT_TRUE(ExtractPayload(moves[0].extra.get(), moved));
    EXPECT_EQ(moved.unit, 7);
    EXPECT_EQ(moves[0].followUp.Id(), done.Id());
    CombatInfo combat;
    ASSERT_TRUE(ExtractPayload(combats[0].data.get(), combat));
    EXPECT_EQ(combat.defenders.Count(), 1);
    EXPECT_EQ(machines.b.RefusedFrames(), 0);
    EXPECT_TRUE(machines.fixture.platform.MessageBoxes().empty());
}

// On machines that registered nothing else, a command holding records of the rules that no relay row names
// still crosses whole: the sender finds their serialisers, so nothing is left out of the frame.
TEST(RelayedTypesTest, RecordsOfTheRulesInsideACommandCrossWhole) {
    // The clearing must come before TwoMachines, whose constructor registers the relayed types;
    // done later, it would take them away again. Without it, a serialiser registered by an earlier
    // test could hide one that RegisterRelayedTypes fails to add.
    DeleteAllTypeInfos();
    ClearMessageRegistry();
    TwoMachines machines({"UnitCombat"}, TypeInfo<LogicalCommandInfo>());
    const EliminateUnitData gone(NATION_ROMAN, 12, COMBAT_HEAVY_INFANTRY, 31);
    const MethodOfDeathStruct hit(40, DEATH_SHOCK_ENTRY, 31);
    // Both payload places are filled, each with a different record type, and the 0 between them
    // stands where the follow-up message goes.
    machines.sender.PostNamed(
        "UnitCombat", Container<LogicalCommandInfo>(LogicalCommandInfo(
                          31, new Container<EliminateUnitData>(gone), 1205, RegisterMessageName("UnitCombat"),
                          0, new Container<MethodOfDeathStruct>(hit))));
    machines.fixture.platform.DispatchPending();
    EXPECT_TRUE(machines.fixture.platform.MessageBoxes().empty());
    const std::vector<LogicalCommandInfo> combats = machines.log.All<LogicalCommandInfo>("UnitCombat");
    ASSERT_EQ(combats.size(), 1u);
    // These start out default-built and are filled only by the extraction, so comparing them with
    // the records sent covers the values that crossed.
    EliminateUnitData receivedGone;
    MethodOfDeathStruct receivedHit;
    ASSERT_TRUE(ExtractPayload(combats[0].data.get(), receivedGone));
    ASSERT_TRUE(ExtractPayload(combats[0].extra.get(), receivedHit));
    EXPECT_EQ(receivedGone, gone);
    EXPECT_EQ(receivedHit, hit);
}

}  // namespace
