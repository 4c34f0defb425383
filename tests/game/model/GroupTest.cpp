// Group membership: members by identity, the leader by unit number.
#include <gtest/gtest.h>

#include <string>

#include "framework/bus/Stream.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/game/model/TestUnits.h"

namespace {

using doubles::FakeLeader;
using doubles::StubCombat;
using doubles::UnitOptions;

// Builds options that differ only in the unit number, enough to check how a group tells units
// apart and how it reads its record from a stream.
UnitOptions Numbered(int16_t number) {
    UnitOptions options;
    options.number = number;
    return options;
}

TEST(Groups, MembersAndTheLeader) {
    StubCombat first(Numbered(1));
    StubCombat second(Numbered(2));
    StubCombat stranger(Numbered(3));
    FakeLeader leader(Numbered(9));
    StubCombat leaderNamesake(Numbered(9));
    Group group(4, "Principes");

    EXPECT_EQ(group.GetId(), 4);
    EXPECT_EQ(group.GetName(), "Principes");
    group.AddUnit(&first);
    group.AddUnit(&second);
    // Adding a member a second time has no effect, so the count below stays at 2.
    group.AddUnit(&first);
    EXPECT_EQ(group.GetUnits().Count(), 2);
    EXPECT_EQ(group.Contains(&first), 1);
    EXPECT_EQ(group.Contains(&stranger), 0);
    EXPECT_EQ(group.Contains(nullptr), 0);
    EXPECT_EQ(group.FindUnitByNumber(2), &second);
    EXPECT_EQ(group.FindUnitByNumber(9), nullptr);

    // Until SetLeader is called, the leader is unknown to the group both as an object and by
    // number.
    EXPECT_EQ(group.Contains(&leader), 0);
    EXPECT_EQ(group.ContainsUnitNumber(9), 0);
    group.SetLeader(&leader);
    EXPECT_EQ(group.GetLeader(), &leader);
    EXPECT_EQ(group.Contains(&leader), 1);
    // This unit was never added to the group, and only sharing number 9 with the leader makes it
    // count. Ordinary members are compared as objects.
    EXPECT_EQ(group.Contains(&leaderNamesake), 1) << "the leader is known by his number";
    EXPECT_EQ(group.ContainsUnitNumber(9), 1);
    EXPECT_EQ(group.ContainsUnitNumber(2), 1);
    EXPECT_EQ(group.ContainsUnitNumber(3), 0);

    group.RemoveUnit(&first);
    EXPECT_EQ(group.Contains(&first), 0);
    EXPECT_EQ(group.GetUnits().Count(), 1);
}

TEST(Groups, CopiesCopyEverythingAndGroupsAreEqualById) {
    StubCombat member(Numbered(1));
    FakeLeader leader(Numbered(9));
    Group group(4, "Triarii");
    group.AddUnit(&member);
    group.SetLeader(&leader);

    const Group copy = group;
    EXPECT_EQ(copy.GetName(), "Triarii");
    EXPECT_EQ(copy.GetLeader(), &leader);
    // The copy points to the same member object; units are not duplicated along with the group.
    EXPECT_EQ(copy.FindUnitByNumber(1), &member);
    // The names differ, so id 4 alone makes the two equal. A default group has id -1 and matches
    // no numbered one.
    EXPECT_TRUE(copy == Group(4, "other"));
    EXPECT_FALSE(copy == Group());
    EXPECT_EQ(Group().GetId(), -1);
}

// The scenario's group record: id, name length, name, then 164 bytes the game skips.
std::string GroupRecord(int16_t id, int16_t length, const std::string& name) {
    // With a seven-letter name a record takes 2 + 2 + 7 + 164 = 175 bytes.
    return fixtures::FieldBytes().Short(id).Short(length).Raw(name).Bytes() + std::string(164, '\x5A');
}

TEST(Groups, ReadTheScenarioRecordAndSkipTheEditorsPart) {
    // The records lie back to back, so the third is read correctly only if the nameless second one
    // skips its 164 bytes too.
    const std::string bytes = GroupRecord(3, 7, "Velites") + GroupRecord(4, 0, "") + GroupRecord(5, 3, "Rex");
    SuperString stream;
    ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
    Group first, unnamed, last;
    EXPECT_EQ(first.Read(stream), 1);
    EXPECT_EQ(unnamed.Read(stream), 0) << "a group without a name is kept, but answers 0";
    EXPECT_EQ(last.Read(stream), 1);
    // Read's 0 for the unnamed group is not an error. Only the stream's failed state tells it from
    // a damaged record.
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());
    EXPECT_EQ(first.GetName(), "Velites");
    EXPECT_EQ(unnamed.GetId(), 4);
    EXPECT_EQ(unnamed.GetName(), "");
    EXPECT_EQ(last.GetId(), 5);
    EXPECT_EQ(last.GetName(), "Rex");
}

TEST(Groups, ADamagedRecordFailsTheStreamAndChangesNothing) {
    const std::string whole = GroupRecord(3, 7, "Velites");
    // In turn: a negative name length, a length far beyond the bytes that follow, a record one
    // byte short in its skipped part, and one that breaks off inside the length field.
    for (const std::string& bytes : {GroupRecord(3, -1, ""), GroupRecord(3, 30000, "Velites"),
                                     whole.substr(0, whole.size() - 1), whole.substr(0, 3)}) {
        SuperString stream;
        ASSERT_TRUE(stream.Append(bytes.data(), static_cast<int32_t>(bytes.size())));
        // Filled beforehand so that a partly applied record would show. Even when the name can be
        // read in full, as in the third case, neither id nor name may change.
        Group group(8, "Kept");
        EXPECT_EQ(group.Read(stream), 0);
        EXPECT_TRUE(stream.Failed());
        EXPECT_EQ(group.GetId(), 8);
        EXPECT_EQ(group.GetName(), "Kept");
    }
}

}  // namespace
