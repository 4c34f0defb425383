// Tests of the SetItemText payload record and its stream form.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/MessageRegistry.h"
#include "framework/bus/PayloadStream.h"
#include "framework/bus/SetTextData.h"
#include "tests/fixtures/FieldBytes.h"

namespace {

// Fixes the stream layout of a SetTextData record, its equality and what a reader keeps when the
// data is cut short. The record is checked both bare and inside a payload frame, where the reader
// finds the type by its name, so a descriptor must be registered first.
TEST(SetTextDataTest, WritesTheItemByNumberThenTextAndValue) {
    ClearMessageRegistry();
    TypeInfo<SetTextData>{};
    const SetTextData data(BusMessage(WithKind(70, POST_KIND)), "Hex", 2);
    SuperString stream;
    WriteSetTextData(stream, data);
    EXPECT_EQ(stream.Bytes(), fixtures::FieldBytes().Long(70).Long(POST_KIND).String("Hex").Short(2).Bytes());
    SetTextData read;
    ReadSetTextData(stream, read);
    ASSERT_FALSE(stream.Failed());
    EXPECT_EQ(read, data);
    EXPECT_EQ(read.item.Value(), WithKind(70, POST_KIND));

    SuperString frame;
    WritePayload(frame, Container<SetTextData>(SetTextData(1, "", -1)));
    ContainerBase* payload = nullptr;
    ReadRegisteredPayload(frame, payload);
    SetTextData fromFrame;
    ASSERT_EQ(ExtractPayload(payload, fromFrame), 1);
    delete payload;
    EXPECT_EQ(fromFrame, SetTextData(1, "", -1));
    ClearMessageRegistry();
}

// Each unequal pair differs in a single field, so a comparison that skipped one would fail here.
TEST(SetTextDataTest, DefaultsAndEquality) {
    const SetTextData none;
    EXPECT_EQ(none.item, BusMessage(0));
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(none.value, 0);
    EXPECT_NE(SetTextData(1, "a", 1), SetTextData(2, "a", 1));
    EXPECT_NE(SetTextData(1, "a", 1), SetTextData(1, "b", 1));
    EXPECT_NE(SetTextData(1, "a", 1), SetTextData(1, "a", 2));
}

// The full record is 22 bytes: 8 for the item, 2 and 10 for the text, 2 for the value. At cuts 20
// and 21 item and text are complete, yet the old ones must stay, so fields may be assigned only
// once the whole record is read.
TEST(SetTextDataTest, AShortRecordChangesNothing) {
    SuperString whole;
    WriteSetTextData(whole, SetTextData(70, "Elevation:", 1));
    const std::string bytes = whole.Bytes();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SuperString stream;
        stream.Append(bytes.data(), static_cast<int32_t>(cut));
        SetTextData read(5, "kept", 7);
        ReadSetTextData(stream, read);
        EXPECT_TRUE(stream.Failed()) << cut;
        EXPECT_EQ(read, SetTextData(5, "kept", 7)) << cut;
    }
}

}  // namespace
