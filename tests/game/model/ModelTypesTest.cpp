// Tests of the registration of the model's shared payload types: their order and their frames.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/PayloadStream.h"
#include "framework/bus/SetTextData.h"
#include "framework/landscape/Direction.h"
#include "framework/physical/LogicalCommandInfo.h"
#include "game/model/ModelTypes.h"

namespace {

// Registration writes to global registries, so the expected ids 67 to 69 hold only when SetUp has
// emptied the message registry and deleted the type descriptors. TearDown clears the message names
// alone; the descriptors stay until the next SetUp.
class ModelTypesTest : public testing::Test {
  protected:
    void SetUp() override {
        ClearMessageRegistry();
        DeleteAllTypeInfos();
    }
    void TearDown() override { ClearMessageRegistry(); }
};

TEST_F(ModelTypesTest, RegistersTheThreeTypesInOrderAndOnlyOnce) {
    model::RegisterModelTypes();
    EXPECT_EQ(FindMessageId("DIRECTION"), 67);
    EXPECT_EQ(FindMessageId("LogicalCommandInfo"), 68);
    EXPECT_EQ(FindMessageId("SetTextData"), 69);
    for (const char* name : {"DIRECTION", "LogicalCommandInfo", "SetTextData"}) {
        const TypeInfoBase* info = FindTypeInfoByName(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->TypeName(), name);
    }

    // The second call must use up no ids: the three types hold 67 to 69, so the next free id is
    // still 70.
    model::RegisterModelTypes();
    EXPECT_EQ(NextMessageId(), 70);
    EXPECT_EQ(FindTypeInfoByName("SetTextData")->TypeId(), 69);

    // After the descriptors are gone, registering again brings them back.
    DeleteAllTypeInfos();
    // Deleting the descriptors does not clear the message registry, so registration has to look
    // for the descriptors as well as the names.
    EXPECT_EQ(FindTypeInfoByName("DIRECTION"), nullptr);
    model::RegisterModelTypes();
    EXPECT_NE(FindTypeInfoByName("DIRECTION"), nullptr);
}

TEST_F(ModelTypesTest, EachTypeCrossesInAFrameOfItsOwn) {
    model::RegisterModelTypes();
    SuperString stream;
    // The frame is a two-byte length, low byte first (9), the nine letters of the type name, then
    // the value 6 in two bytes: 2 + 9 + 2 = 13. The length is passed because the text contains
    // zero bytes, and the literal is split because the D of DIRECTION would otherwise be read as
    // part of the hex escape.
    WritePayload(stream, Container<DIRECTION>(DIRECTION_SOUTH_WEST));
    EXPECT_EQ(stream.Bytes(), std::string("\x09\x00"
                                          "DIRECTION"
                                          "\x06\x00",
                                          13));
    WritePayload(stream, Container<SetTextData>(SetTextData(2, "Hex: 1305", 2)));
    WritePayload(stream, Container<LogicalCommandInfo>(LogicalCommandInfo(7, nullptr, 305, 80)));
    ASSERT_FALSE(stream.Failed());

    // Frames come back in the order written. The caller owns each payload read and deletes it
    // before the pointer is reused.
    ContainerBase* payload = nullptr;
    DIRECTION direction = DIRECTION_NONE;
    ReadRegisteredPayload(stream, payload);
    EXPECT_EQ(ExtractPayload(payload, direction), 1);
    EXPECT_EQ(direction, DIRECTION_SOUTH_WEST);
    delete payload;

    SetTextData text;
    ReadRegisteredPayload(stream, payload);
    EXPECT_EQ(ExtractPayload(payload, text), 1);
    EXPECT_EQ(text, SetTextData(2, "Hex: 1305", 2));
    delete payload;

    LogicalCommandInfo command;
    ReadRegisteredPayload(stream, payload);
    EXPECT_EQ(ExtractPayload(payload, command), 1);
    EXPECT_EQ(command, LogicalCommandInfo(7, nullptr, 305, 80));
    delete payload;
    EXPECT_FALSE(stream.Failed());
}

}  // namespace
