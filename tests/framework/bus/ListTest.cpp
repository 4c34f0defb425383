// Tests of List, ListIterator and Queue: set operations, removal, walks, pools and the stream form.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/bus/List.h"
#include "framework/bus/Payload.h"
#include "platform/core/testing.h"
#include "tests/fixtures/FieldBytes.h"
#include "tests/fixtures/Lists.h"

namespace {

// Counts live copies, to see that destructors run.
struct Tracked {
    Tracked() { ++live; }
    // Copies must count as well, because a list stores a copy of what is appended. Assignment
    // makes no new object and leaves the count alone.
    Tracked(const Tracked&) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    static int live;
};
// Shared by the whole program and not reset, so a test that uses it has to end at 0.
int Tracked::live = 0;

// A named element type without a stream form.
struct Unstreamable {
    int value = 0;
};

}  // namespace

// Sits at global scope, between the two unnamed namespace blocks. It supplies the type's name and
// no StreamForm, which the last stream test depends on.
VX_TYPE_NAME(Unstreamable);

namespace {

using fixtures::Fill;
using fixtures::ListOf;
using fixtures::Values;

// Union keeps a as it is, repeats included, then adds each value of b that the result does not
// hold yet: {1, 2, 2} with {2, 3, 3, 4} gives {1, 2, 2, 3, 4}. Intersect follows b and keeps each
// of its items found in a, so the repeats come from b: {1, 2} with {2, 3, 2} gives {2, 2}.
TEST(ListTest, UnionAndIntersection) {
    const struct {
        std::initializer_list<short> a, b;
        std::vector<short> unionOf, intersection;
    } cases[] = {
        {{1, 2, 2}, {2, 3, 3, 4}, {1, 2, 2, 3, 4}, {2}},
        {{1, 2}, {2, 3, 2}, {1, 2, 3}, {2, 2}},
        {{}, {5, 5}, {5}, {}},
        {{7}, {}, {7}, {}},
    };
    for (const auto& c : cases) {
        const List<short> a = ListOf(c.a);
        const List<short> b = ListOf(c.b);
        EXPECT_EQ(Values(a.Union(b)), c.unionOf);
        EXPECT_EQ(Values(a.Intersect(b)), c.intersection);
    }
}

TEST(ListTest, RemovalFromEitherEnd) {
    // With a single item, head and tail are the same, so one removal has to clear both ends. The
    // calls after it show that an empty list answers 0 from either end.
    List<short> list = ListOf({4});
    short out = 0;
    EXPECT_EQ(list.TakeLast(out), 1);
    EXPECT_EQ(out, 4);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.TakeLast(out), 0);
    EXPECT_EQ(list.RemoveLast(), 0);
    EXPECT_EQ(list.RemoveFirst(), 0);
    EXPECT_EQ(list.PeekFirst(out), 0);

    list = ListOf({1, 2, 3});
    EXPECT_EQ(list.RemoveLast(), 1);
    EXPECT_EQ(list.TakeFirst(out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(Values(list), std::vector<short>{2});
    EXPECT_EQ(list.RemoveFirst(), 1);
    EXPECT_TRUE(list.IsEmpty());
    list.Append(9);  // head and tail were both reset
    EXPECT_EQ(list.PeekFirst(out), 1);
    EXPECT_EQ(out, 9);
    EXPECT_EQ(list.PeekLast(out), 1);
}

TEST(ListTest, RemovalByValueAndByAddress) {
    List<short> list = ListOf({5, 1, 5, 2, 5});
    // The 5s stand at the head, in the middle and at the tail, so each kind of unlinking is
    // covered. The result is the number removed.
    EXPECT_EQ(list.RemoveAll(5), 3);
    EXPECT_EQ(list.RemoveAll(5), 0);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2}));

    list = ListOf({3, 3});
    short* second = nullptr;
    // Yields the address of the stored item itself, which is what RemoveItem compares.
    ASSERT_EQ(list.PeekLastRef(second), 1);
    EXPECT_EQ(list.RemoveItem(second), 1);  // the second 3, not the first equal one
    short* first = nullptr;
    ASSERT_EQ(list.PeekFirstRef(first), 1);
    EXPECT_EQ(list.RemoveItem(second), 0);
    // Equal in value to the item that is left, but not stored in the list, so RemoveItem must
    // answer 0 and the count stays 1.
    short stranger = 3;
    EXPECT_EQ(list.RemoveItem(&stranger), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Remove(4), 0);
    EXPECT_EQ(list.Remove(3), 1);
}

// Length counts as well as order: a list that is only the beginning of the other is not equal to
// it.
TEST(ListTest, EqualityIsOrdered) {
    EXPECT_EQ(ListOf({1, 2}).Equals(ListOf({1, 2})), 1);
    EXPECT_EQ(ListOf({1, 2}).Equals(ListOf({2, 1})), 0);
    EXPECT_EQ(ListOf({1, 2}).Equals(ListOf({1, 2, 3})), 0);
    EXPECT_EQ(ListOf({}).Equals(ListOf({})), 1);
}

TEST(ListTest, WalksWithStandardAlgorithms) {
    List<short> list;
    for (short v : {4, 1, 3}) list.Append(v);
    const std::vector<short> copy(list.begin(), list.end());
    EXPECT_EQ(copy, (std::vector<short>{4, 1, 3}));
    const List<short>& view = list;
    EXPECT_EQ(*std::max_element(view.begin(), view.end()), 4);
    // The reference reaches the stored items, so 4, 1, 3 become 8, 2, 6. The const view then finds
    // exactly one 2.
    for (short& v : list) v = static_cast<short>(v * 2);
    EXPECT_EQ(std::count(view.begin(), view.end(), 2), 1);
}

TEST(ListTest, CopiesAndSelfAppendAreIndependent) {
    List<short> list = ListOf({1, 2});
    List<short> copy(list);
    copy.Append(3);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2}));
    const List<short>& same = list;
    // Source and target are one object here. An assignment that emptied its target before copying
    // would lose both items.
    list = same;
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2}));
    // The list grows while it is being read. The append has to stop after the two items present at
    // the start; following the moving tail would never end.
    list.AppendChained(list);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2, 1, 2}));
    // Only the first 1 goes: {1, 2, 1, 2, 7, 8} becomes {2, 1, 2, 7, 8}.
    list.AddChained(7).AppendChained(8).RemoveChained(1);
    EXPECT_EQ(Values(list), (std::vector<short>{2, 1, 2, 7, 8}));
}

TEST(ListTest, PrivatePoolsRunTheElementsDestructors) {
    {
        // The argument 1 asks for a private pool. The element type has a destructor with an
        // effect, so releasing the memory without destroying the items would leave live above 0.
        List<Tracked> list(1);
        // Each temporary dies at the end of its statement, so only the three stored copies are
        // still counted.
        for (int i = 0; i < 3; ++i) list.Append(Tracked());
        EXPECT_EQ(Tracked::live, 3);
        list.Clear();
        EXPECT_EQ(Tracked::live, 0);
        list.Append(Tracked());
        list.Append(Tracked());
        List<Tracked> copy(list);  // private too
        EXPECT_EQ(Tracked::live, 4);
        // Assigning an empty list destroys the two items the copy held and leaves the two in the
        // original. Assigning the original afterwards brings the total back to 4.
        copy.Assign(List<Tracked>(1));
        EXPECT_EQ(Tracked::live, 2);
        copy = list;
        EXPECT_EQ(Tracked::live, 4);
    }
    // Both lists have gone out of scope, so their destructors must have destroyed the remaining
    // four items.
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ListTest, ACountBeyondSixteenBitsIsRefused) {
    platform::TestPlatform platform;
    List<short> list;
    // Fills the list to the largest signed 16-bit count. The values run from 0 to 32766, so -1 is
    // not among them and the last check can tell that neither refused item was stored.
    for (int i = 0; i < 32767; ++i) list.Append(static_cast<short>(i));
    ASSERT_EQ(list.Count(), 32767);
    // The answer has to be scripted before the call that shows the box. Append and Prepend each
    // report once, which makes two boxes.
    platform.ScriptMessageBox(IDNO);
    list.Append(-1);
    platform.ScriptMessageBox(IDNO);
    list.Prepend(-1);
    EXPECT_EQ(list.Count(), 32767);
    EXPECT_EQ(platform.MessageBoxes().size(), 2u);
    EXPECT_EQ(list.Contains(-1), 0);
}

// The call that finds no next item answers 0 and also rewinds. The fourth Next therefore ends the
// loop, and the fifth hands out 1 again.
TEST(ListIteratorTest, AWalkEndsWithFalseAndThenStartsAgain) {
    List<short> list = ListOf({1, 2, 3});
    ListIterator<short> it(&list);
    short v = 0;
    std::vector<short> seen;
    while (it.Next(v)) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<short>{1, 2, 3}));
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 1);

    // The second argument 1 makes the walk start at the tail and run towards the head.
    ListIterator<short> back(&list, 1);
    seen.clear();
    while (back.Next(v)) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<short>{3, 2, 1}));

    List<short> empty;
    ListIterator<short> none(&empty);
    EXPECT_EQ(none.Next(v), 0);
    EXPECT_EQ(none.Skip(), 0);
    EXPECT_EQ(none.Current(v), 0);
}

TEST(ListIteratorTest, RemoveOrInsertBehindTheWalk) {
    List<short> list = ListOf({1, 2, 3});
    ListIterator<short> it(&list);
    short v = 0;
    it.Next(v);
    it.Next(v);
    ASSERT_EQ(v, 2);
    // Removes the item handed out last, here 2. The walk stands between items, so its next one is
    // still 3.
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 3}));
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 3);

    list = ListOf({1, 2, 3});
    // The assignment replaced the items the iterator had been walking, so it is set to the start
    // again before use. The 0 means forward.
    it.Restart(0);
    it.Next(v);
    it.Next(v);
    // The new item goes between the last one passed and the next one: after 2 and before 3. The
    // walk does not meet it, so Next gives 3 and not 9.
    EXPECT_EQ(it.InsertHere(9), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2, 9, 3}));
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(list.Count(), 4);

    // Removing the head item moves the list's head.
    list = ListOf({1, 2});
    it.Restart(0);
    it.Next(v);
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{2}));
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 2);
}

// Both calls work relative to the last item passed. Before the first Next there is none, so they
// answer 0 and leave the list alone, whether or not it is empty.
TEST(ListIteratorTest, NothingPassedMeansNothingToRemoveOrInsert) {
    List<short> list = ListOf({1, 2});
    ListIterator<short> it(&list);
    EXPECT_EQ(it.RemovePrevious(), 0);
    EXPECT_EQ(it.InsertHere(5), 0);
    List<short> empty;
    ListIterator<short> none(&empty);
    EXPECT_EQ(none.InsertHere(5), 0);
    EXPECT_EQ(none.RemovePrevious(), 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2}));
}

TEST(ListIteratorTest, PastTheEndTheTailIsCurrentAndRemovable) {
    List<short> list = ListOf({1, 2, 3});
    ListIterator<short> it(&list);
    short v = 0;
    // Exactly three steps: a fourth Next would answer 0 and rewind, and the position past the end
    // would be lost.
    for (int i = 0; i < 3; ++i) it.Next(v);
    EXPECT_EQ(it.Current(v), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(it.InsertHere(4), 1);  // appended after the tail
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2, 3, 4}));
    // The item just appended now counts as the previous one. The first call takes 4 and the second
    // takes 3.
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2}));
    short last = 0;
    list.PeekLast(last);
    EXPECT_EQ(last, 2);
    list.Append(5);  // the tail's links were mended
    EXPECT_EQ(Values(list), (std::vector<short>{1, 2, 5}));
}

TEST(ListIteratorTest, ReverseWalksMirrorForwardOnes) {
    List<short> list = ListOf({1, 2, 3});
    ListIterator<short> it(&list, 1);
    short v = 0;
    it.Next(v);
    it.Next(v);
    ASSERT_EQ(v, 2);
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 3}));
    // Seen from the tail, 3 has been passed and 1 comes next, so 8 lands between them. As in a
    // forward walk, the new item is not visited.
    EXPECT_EQ(it.InsertHere(8), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{1, 8, 3}));
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 1);
    // Past the head: removal takes the head, insertion goes before it.
    EXPECT_EQ(it.InsertHere(0), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{0, 1, 8, 3}));
    // Takes the 0 just inserted, and the next call takes the 1.
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(it.RemovePrevious(), 1);
    EXPECT_EQ(Values(list), (std::vector<short>{8, 3}));
}

TEST(ListIteratorTest, TurningBackDoesNotRepeat) {
    List<short> list = ListOf({1, 2, 3});
    ListIterator<short> it(&list);
    short v = 0;
    it.Next(v);
    it.Next(v);
    // 1 and 2 have been passed and 3 would be next. After turning, the next item is 1, because 2
    // was already handed out.
    it.Reverse();
    EXPECT_EQ(it.Next(v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(it.Next(v), 0);

    ListIterator<short> copy(it);
    it.Restart(0);
    // Skip moves past 1 without handing it out, and Current then reports 2, the item the next call
    // of Next would give.
    EXPECT_EQ(it.Skip(), 1);
    EXPECT_EQ(it.Current(v), 1);
    EXPECT_EQ(v, 2);
    // Takes over the position as well as the list, so the copy goes on at 2.
    copy.Assign(it);
    EXPECT_EQ(copy.Next(v), 1);
    EXPECT_EQ(v, 2);
}

// Without a list the calls that answer must return 0 and leave the output arguments untouched,
// which the checks on v and ref confirm. Reset and Reverse must simply do nothing harmful.
TEST(ListIteratorTest, AnUnboundIteratorAnswersFalse) {
    ListIterator<short> it;
    short v = 7;
    short* ref = nullptr;
    EXPECT_TRUE(it.HasNoList());
    EXPECT_EQ(it.Next(v), 0);
    EXPECT_EQ(it.NextRef(ref), 0);
    EXPECT_EQ(it.Current(v), 0);
    EXPECT_EQ(it.CurrentRef(ref), 0);
    EXPECT_EQ(it.Skip(), 0);
    EXPECT_EQ(it.RemovePrevious(), 0);
    EXPECT_EQ(it.InsertHere(1), 0);
    it.Reset();
    it.Reverse();
    EXPECT_EQ(v, 7);
    EXPECT_EQ(ref, nullptr);

    List<short> list = ListOf({1});
    ListIterator<short> bound(&list);
    // Detaches the iterator from its list, after which it behaves like one that never had a list.
    bound.ListIteratorEmpty();
    EXPECT_TRUE(bound.HasNoList());
    EXPECT_EQ(bound.Next(v), 0);
}

// Peek leaves the item in place, Take hands it out and removes it, and Pop removes it without
// handing it out.
TEST(QueueTest, FirstInFirstOut) {
    Queue<short> queue;
    queue.Push(1);
    queue.Push(2);
    short v = 0;
    EXPECT_EQ(queue.Peek(v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(queue.Take(v), 1);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.Take(v), 0);
}

// A list travels as a 16-bit count followed by its items, low byte first; -2 is FFFE and so
// appears as FE FF. The strings are built with explicit lengths because a zero byte would
// otherwise end them.
TEST(ListStreamTest, GoldenBytes) {
    SuperString stream;
    List<short>().Write(stream);
    EXPECT_EQ(stream.Bytes(), std::string("\x00\x00", 2));

    SuperString input;
    List<short> list = ListOf({9});
    // Reading replaces the old contents: the 9 is gone afterwards.
    list.Read(Fill(input, std::string("\x02\x00\x05\x00\x07\x00", 6)));
    EXPECT_FALSE(input.Failed());
    EXPECT_EQ(Values(list), (std::vector<short>{5, 7}));

    SuperString out;
    Queue<short> queue;
    queue.Push(-2);
    static_cast<const List<short>&>(queue).Write(out);
    EXPECT_EQ(out.Bytes(), std::string("\x01\x00\xFE\xFF", 4));
}

TEST(ListStreamTest, NestedListsGoThroughTheirTypeInfo) {
    List<List<short>> nested;
    nested.Append(ListOf({1, 2}));
    nested.Append(ListOf({3}));
    SuperString stream;
    // The outer count 2 comes first, then each inner list with its own count: 2 + 6 + 4 = 12
    // bytes.
    TypeInfo<List<List<short>>>().WriteValue(stream, nested);
    EXPECT_EQ(stream.Bytes(), std::string("\x02\x00"
                                          "\x02\x00\x01\x00\x02\x00"
                                          "\x01\x00\x03\x00",
                                          12));
    const List<List<short>> back = TypeInfo<List<List<short>>>().ReadValue(stream);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(back.Equals(nested), 1);
}

TEST(ListStreamTest, ShortDataLeavesNoHalfReadList) {
    const std::string cases[] = {
        std::string("\x02\x00\x05\x00\x07", 5),  // second value cut
        std::string("\x01", 1),                  // count cut
        std::string("\x03\x00\x05\x00", 4),      // values missing
    };
    for (const std::string& bytes : cases) {
        SuperString stream;
        // Starts with an item so that the final check means something. Unlike a record read by its
        // fields, a list does not keep its old contents when a read fails; it ends up empty.
        List<short> list = ListOf({1});
        list.Read(Fill(stream, bytes));
        EXPECT_TRUE(stream.Failed());
        EXPECT_TRUE(list.IsEmpty());
    }

    SuperString nested;
    List<List<short>> lists;
    // The first inner list is complete, with one item of value 4. The second promises five items
    // and has none, so the outer list must drop the first one too.
    lists.Read(Fill(nested, std::string("\x02\x00\x01\x00\x04\x00\x05\x00", 8)));
    EXPECT_TRUE(nested.Failed());
    EXPECT_TRUE(lists.IsEmpty());
}

TEST(ListStreamTest, ANegativeCountReadsNothing) {
    SuperString stream;
    List<short> list = ListOf({1});
    // FF FF is a count of -1. It is taken as an empty list and not as a failure, and only the two
    // bytes of the count are consumed.
    list.Read(Fill(stream, std::string("\xFF\xFF\x05\x00", 4)));
    EXPECT_FALSE(stream.Failed());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(stream.GetReadPosition(), 2);
}

TEST(ListStreamTest, AnElementTypeWithoutAStreamFormIsRefused) {
    platform::TestPlatform platform;
    List<Unstreamable> list;
    list.Append(Unstreamable{3});
    SuperString stream;
    platform.ScriptMessageBox(IDNO);
    // The refusal comes before anything is written: not even the count 1 reaches the stream.
    list.Write(stream);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(stream.GetLength(), 0);
    EXPECT_EQ(platform.MessageBoxes().size(), 1u);
}

}  // namespace
