// Tests of the registration of the payload types: its order, its look-ups, machines that number the types
// differently, and the refusal of payloads that cannot cross to another machine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/PayloadStream.h"
#include "game/control/payloads/PayloadRegistry.h"
#include "platform/core/testing.h"
#include "tests/game/control/payloads/PayloadCases.h"

namespace {

using fixtures::Fill;
using payloads_test::FieldBytes;
using payloads_test::Frame;
using payloads_test::GoldenCase;

class PayloadRegistryTest : public testing::Test {
  protected:
    void SetUp() override { FreshRegistries(); }
    void TearDown() override { FreshRegistries(); }

    static void FreshRegistries() {
        ClearMessageRegistry();
        DeleteAllTypeInfos();
    }

    platform::TestPlatform platform;  // any message box not scripted fails the test
};

// Registers the types last to first.
template <class First, class... Rest>
void RegisterInReverse() {
    if constexpr (sizeof...(Rest) > 0) RegisterInReverse<Rest...>();
    TypeInfo<First>();
}

// The records that hold pointers mean nothing on another machine: they have no stream form at all.
static_assert(!bus::HasStreamForm<CombatAdvance>);
static_assert(!bus::HasStreamForm<CombatPursuit>);
static_assert(!bus::HasStreamForm<EndOWStruct>);
static_assert(!bus::HasStreamForm<LeaderUnitInfo>);
static_assert(!bus::HasStreamForm<CombatStruct>);

TEST_F(PayloadRegistryTest, TypesRegisterInTheirFixedOrder) {
    RegisterPayloadTypes();
    const auto& names = payloads_test::RegisteredTypeNames();
    ASSERT_EQ(names.size(), 30u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const TypeInfoBase* info = FindTypeInfoByName(names[i]);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->TypeName(), names[i]);
        EXPECT_EQ(info->TypeId(), static_cast<int16_t>(NumBusEvents + 1 + i));
        EXPECT_EQ(FindTypeInfoById(static_cast<MessageId>(info->TypeId())), info);
    }
}

TEST_F(PayloadRegistryTest, RegisteringAgainKeepsOneEntryPerType) {
    RegisterPayloadTypes();
    const TypeInfoBase* undo = FindTypeInfoByName("UndoStruct");
    const MessageId next = NextMessageId();
    RegisterPayloadTypes();
    const TypeInfo<UndoStruct> another;
    EXPECT_EQ(FindTypeInfoByName("UndoStruct"), undo);
    EXPECT_EQ(another.TypeId(), undo->TypeId());
    EXPECT_EQ(NextMessageId(), next);
}

TEST_F(PayloadRegistryTest, TypesThatCannotCrossAreNotRegistered) {
    RegisterPayloadTypes();
    for (const char* name : {"CombatAdvance", "CombatPursuit", "EndOWStruct", "LeaderUnitInfo",
                             "CombatStruct", "TeamInfoStruct", "UnitRoutData", "LOCreateInfo"}) {
        EXPECT_EQ(FindTypeInfoByName(name), nullptr) << name;
    }
}

// A payload without a descriptor is refused whole: one "Error" box naming its type, nothing written, the
// stream failed. Records holding pointers are never registered, so they are always refused; a record that
// can cross is refused until it is registered.
TEST_F(PayloadRegistryTest, APayloadWithoutDescriptorIsRefusedWhole) {
    Combat* const unit = nullptr;  // what it points to does not matter: it cannot travel
    struct Case {
        std::string typeName;
        std::shared_ptr<const ContainerBase> payload;
    };
    const std::vector<Case> notYetRegistered = {
        {"UndoStruct", std::make_shared<const Container<UndoStruct>>()},
        {"RoutInfo", std::make_shared<const Container<RoutInfo>>()},
    };
    const std::vector<Case> neverRegistered = {
        {"CombatAdvance", std::make_shared<const Container<CombatAdvance>>(CombatAdvance(unit, 305, 1))},
        {"CombatPursuit", std::make_shared<const Container<CombatPursuit>>(CombatPursuit(unit, unit, 305))},
        {"EndOWStruct", std::make_shared<const Container<EndOWStruct>>(EndOWStruct(1, nullptr))},
        {"LeaderUnitInfo", std::make_shared<const Container<LeaderUnitInfo>>()},
        {"CombatStruct", std::make_shared<const Container<CombatStruct>>()},
        {"TeamInfoStruct", std::make_shared<const Container<TeamInfoStruct>>()},
    };
    auto expectRefused = [this](const Case& c) {
        SCOPED_TRACE(c.typeName);
        const std::size_t boxes = platform.MessageBoxes().size();
        platform.ScriptMessageBox(IDOK);
        SuperString stream;
        WriteRegisteredPayload(stream, c.payload.get());
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(stream.GetLength(), 0);
        ASSERT_EQ(platform.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(platform.MessageBoxes().back().caption, "Error");
        EXPECT_EQ(
            platform.MessageBoxes().back().text,
            "Error: " + c.typeName + " is not a registered class and cannot be sent to a remote machine.");
    };
    for (const Case& c : notYetRegistered) expectRefused(c);
    for (const Case& c : neverRegistered) expectRefused(c);

    RegisterPayloadTypes();
    for (const Case& c : neverRegistered) expectRefused(c);
    for (const Case& c : notYetRegistered) {
        SuperString stream;
        WriteRegisteredPayload(stream, c.payload.get());
        EXPECT_FALSE(stream.Failed()) << c.typeName;
    }
}

// A frame naming a type this machine does not know cannot be decoded: it is refused, not skipped.
TEST_F(PayloadRegistryTest, AFrameOfAnUnknownTypeIsRefused) {
    RegisterMessageName("UndoStruct");  // a known name is not enough: it needs a descriptor
    const std::string frames[] = {
        Frame("NoSuchRecord", FieldBytes().Short(1).Bytes()),
        Frame("UndoStruct", payloads_test::GoldenBytes("UndoStruct")),
    };
    for (const std::string& frame : frames) {
        SuperString stream;
        ContainerBase* read = nullptr;
        ReadRegisteredPayload(Fill(stream, frame), read);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(read, nullptr);
    }
    EXPECT_EQ(FindMessageId("NoSuchRecord"), 0);
}

// Two machines that registered the types in different orders give them different numbers, yet decode each
// other's frames, because only names travel.
TEST_F(PayloadRegistryTest, MachinesRegisteringInDifferentOrdersDecodeEachOther) {
    RegisterMessageName("SenderPadding");
    RegisterPayloadTypes();
    const MessageId senderRout = static_cast<MessageId>(FindTypeInfoByName("RoutInfo")->TypeId());
    const std::vector<GoldenCase> cases = payloads_test::GoldenCases();
    std::vector<std::string> frames;
    for (const GoldenCase& c : cases) {
        SuperString out;
        WriteRegisteredPayload(out, c.payload.get());
        ASSERT_FALSE(out.Failed());
        frames.push_back(out.Bytes());
    }

    FreshRegistries();
    RegisterInReverse<COMBATTYPE, TURN_DIRECTION, NATION, MISSILETYPE, MOVE_RESULT, METHOD_DEATH, SCENARIO,
                      LEGIONSUBTYPE, MoveResultStruct, MoveReturnStruct, UndoStruct, EliminateUnitData,
                      ScenarioInfoStruct, LeaderInfo, TQHitInfo, WoundedLeaderInfo, RestoreCohesionInfo,
                      ReplenishMissilesInfo, RoutInfo, SingleCombatResult, EndOfGameResults,
                      ChangeFacingStruct, BattleArrowStruct, MethodOfDeathStruct, MissileFireStruct,
                      CombatInfo, RampageStruct, DoRampageStruct, UnitLocationStruct, PursuitInfo>();
    ASSERT_EQ(FindTypeInfoByName("PursuitInfo")->TypeId(), NumBusEvents + 1);
    ASSERT_NE(static_cast<MessageId>(FindTypeInfoByName("RoutInfo")->TypeId()), senderRout);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].typeName + " " + cases[i].label);
        SuperString in;
        ContainerBase* read = nullptr;
        ReadRegisteredPayload(Fill(in, frames[i]), read);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->TypeId(), static_cast<MessageId>(FindTypeInfoByName(cases[i].typeName)->TypeId()));
        EXPECT_TRUE(cases[i].equalsWritten(read));
        delete read;
    }
}

}  // namespace
