// Tests of SparseArray, BSTree and DynArray: entry creation, ordering, removal, growth and refused indexes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "framework/bus/Arrays.h"
#include "platform/core/testing.h"

namespace {

// Exercises the bus library's containers: a sparse array with a default value, the binary search
// tree with its root entry, and an array that grows on access. The tests check return codes of 1
// and 0, the order in which values are collected and whether references stay valid while other
// entries come and go. One tree test runs against std::map as a model. The last tests ask for
// indexes that cannot be served and check that existing elements stay as they were.
std::vector<short> ValuesOf(SparseArray<short>& array) {
    std::vector<short> out;
    for (short* value : array.Values()) out.push_back(*value);
    return out;
}

TEST(SparseArrayTest, AtCreatesEntriesAndGetDoesNot) {
    SparseArray<short> array(7);
    short& five = array.At(5);
    EXPECT_EQ(five, 7);
    five = 9;
    short out = 0;
    EXPECT_EQ(array.Get(5, out), 1);
    EXPECT_EQ(out, 9);
    out = 3;
    // A miss returns 0 and leaves the caller's variable alone, so it still holds 3.
    EXPECT_EQ(array.Get(6, out), 0);
    EXPECT_EQ(out, 3);
    // Index 0 exists from the start, so it is counted next to index 5.
    EXPECT_EQ(array.Values().Count(), 2);
    // The miss dropped the cache; the entry is still found.
    EXPECT_EQ(&array.At(5), &five);
    EXPECT_EQ(array.At(6), 7);
    // Adding index 6 did not move the entry for 5, so a reference taken earlier remains good.
    EXPECT_EQ(&array.At(5), &five);
}

TEST(SparseArrayTest, IndexZeroIsTheRoot) {
    SparseArray<short> array(4);
    EXPECT_EQ(array.At(0), 4);
    EXPECT_EQ(array.Values().Count(), 1);
}

TEST(SparseArrayTest, ValuesComeInOrderOfIndex) {
    SparseArray<short> array(0);
    array.At(12) = 12;
    array.At(-3) = -3;
    array.At(4) = 4;
    // The 0 in the list is the entry of index 0, which was never set and holds the default.
    EXPECT_EQ(ValuesOf(array), (std::vector<short>{-3, 0, 4, 12}));
}

TEST(SparseArrayTest, ClearKeepsIndexZeroAsItIs) {
    SparseArray<short> array(1);
    array.At(0) = 9;
    array.At(3) = 5;
    array.Clear();
    // Clear keeps the value 9 here and does not put the default 1 back.
    EXPECT_EQ(array.At(0), 9);
    short out = 0;
    EXPECT_EQ(array.Get(3, out), 0);
    EXPECT_EQ(array.At(3), 1);  // not the stale cached address of the old entry
    EXPECT_EQ(array.Values().Count(), 2);
}

TEST(SparseArrayTest, ListsAsValues) {
    // The braces are needed: with round brackets the line would declare a function.
    SparseArray<List<short>> array{List<short>()};
    array.At(40).Append(1);
    array.At(40).Append(2);
    array.At(41).Append(3);
    EXPECT_EQ(array.At(40).Count(), 2);
    EXPECT_EQ(array.At(41).Count(), 1);
    EXPECT_TRUE(array.At(42).IsEmpty());
}

TEST(BSTreeTest, RemovalKeepsEveryOtherKey) {
    // 50 has 30 (children 20 and 40, which has 35) on its left and 70 (child 60) on its right.
    BSTree<short> root(50, 0);
    for (int key : {30, 70, 20, 40, 60, 35}) ASSERT_EQ(root.Insert(key, static_cast<short>(key)), 1);
    EXPECT_EQ(root.Insert(40, 1), 0);
    // The root node is the tree object itself and cannot be removed, so this returns 0 just like
    // the unknown key 99.
    EXPECT_EQ(root.Remove(50), 0);
    EXPECT_EQ(root.Remove(99), 0);
    EXPECT_EQ(root.Remove(30), 1);  // two children
    EXPECT_EQ(root.Find(30), nullptr);
    for (int key : {20, 35, 40, 60, 70}) {
        ASSERT_NE(root.Find(key), nullptr) << key;
        EXPECT_EQ(*root.Find(key), key);
    }
    EXPECT_EQ(root.Remove(70), 1);  // left child only
    EXPECT_EQ(root.Remove(20), 1);  // leaf
    List<short*> values;
    root.CollectValues(values);
    std::vector<short> keys;
    for (short* v : values) keys.push_back(*v);
    // The 0 is the value stored under the root key 50, and it sits where that key belongs, between
    // 40 and 60.
    EXPECT_EQ(keys, (std::vector<short>{35, 40, 0, 60}));
    root.DeleteChildren();
}

TEST(BSTreeTest, SetAndAttach) {
    BSTree<short> root(10, 0);
    EXPECT_EQ(root.Set(5, 1), 1);
    // Set also returns 1 when it overwrites, unlike Insert, which refuses a key that exists.
    EXPECT_EQ(root.Set(5, 2), 1);
    short out = 0;
    EXPECT_EQ(root.Get(5, out), 1);
    EXPECT_EQ(out, 2);
    List<short*> values;
    root.CollectValues(values);
    EXPECT_EQ(values.Count(), 2);

    EXPECT_EQ(root.AttachNode(nullptr), 0);
    // A refused node stays with the caller, so it can live on the stack. The accepted one below is
    // allocated with new because it joins the tree.
    BSTree<short> duplicate(5, 0);
    EXPECT_EQ(root.AttachNode(&duplicate), 0);
    auto* extra = new BSTree<short>(20, 3);
    EXPECT_EQ(root.AttachNode(extra), 1);
    EXPECT_EQ(root.Get(20, out), 1);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(root.DeleteChildren(), 0);
    EXPECT_EQ(root.Find(5), nullptr);
    EXPECT_EQ(root.Find(20), nullptr);
}

TEST(BSTreeTest, AgreesWithAnOrderedMapUnderRandomInsertsAndRemovals) {
    // The fixed seed makes each run use the same sequence of keys.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> keys(-60, 60);
    BSTree<int> root(0, 0);
    std::map<int, int> expected{{0, 0}};
    for (int round = 0; round < 3000; ++round) {
        const int key = keys(random);
        if (random() % 3 == 0) {
            // Key 0 is the root. The test on it comes first, so the model does not erase that key
            // either and both sides keep it.
            EXPECT_EQ(root.Remove(key), key != 0 && expected.erase(key) == 1 ? 1 : 0) << key;
        } else {
            root.Set(key, round);
            expected[key] = round;
        }
    }
    List<int*> values;
    root.CollectValues(values);
    std::vector<int> got;
    for (int* v : values) got.push_back(*v);
    std::vector<int> want;
    // The map yields its values in order of key, so the comparison checks the tree's order as well
    // as its contents.
    for (const auto& [key, value] : expected) want.push_back(value);
    EXPECT_EQ(got, want);
    root.DeleteChildren();
}

TEST(DynArrayTest, GrowsInWholeSteps) {
    DynArray<short> array(10);
    EXPECT_EQ(array.Size(), 0);
    const struct {
        int index;
        int16_t size;
    } steps[] = {{0, 10}, {9, 10}, {10, 20}, {25, 30}, {3, 30}};
    for (int i = 0; i < 10; ++i) array.At(i) = static_cast<short>(i + 1);
    for (const auto& s : steps) {
        // With a step of 10, index 10 needs 20 elements and index 25 needs 30; index 3 afterwards
        // shrinks nothing.
        array.At(s.index);
        EXPECT_EQ(array.Size(), s.size) << s.index;
    }
    // The values written before the growth must have been carried over, and the new elements hold
    // the default 0.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(array.AtConst(i), i + 1);
    for (int i = 10; i < 30; ++i) EXPECT_EQ(array.AtConst(i), 0);
}

TEST(DynArrayTest, CopiesAreIndependent) {
    DynArray<DynArray<short>> table(2);
    table.At(3).At(4) = 7;
    DynArray<DynArray<short>> copy(table);
    copy.At(3).At(4) = 8;
    EXPECT_EQ(table.At(3).At(4), 7);
    // A step of 2 rounds the four elements needed for index 3 to exactly 4.
    EXPECT_EQ(copy.Size(), 4);
    table = copy;
    EXPECT_EQ(table.At(3).At(4), 8);
    // Assigning a table to itself must not release the elements before they are copied.
    table.Assign(table);
    EXPECT_EQ(table.At(3).At(4), 8);
}

TEST(DynArrayTest, RefusedIndexesTouchNothingOutside) {
    // A size is an int16_t, so index 32767 would need one element too many. A step of 0 or below
    // leaves no way to grow and refuses even index 0.
    const struct {
        int16_t step;
        int index;
    } cases[] = {{10, -1}, {10, 32767}, {1, 40000}, {0, 0}, {-5, 3}};
    for (const auto& c : cases) {
        platform::TestPlatform platform;
        DynArray<short> array(c.step);
        if (c.step > 0) array.At(0) = 1;
        const int16_t size = array.Size();
        platform.ScriptMessageBox(IDNO);
        short& refused = array.At(c.index);
        EXPECT_EQ(refused, 0);
        // The refused access yields a spare element, so this write must not show up at index 0 or
        // in the next refused access.
        refused = 99;
        EXPECT_EQ(platform.MessageBoxes().size(), 1u);
        EXPECT_EQ(array.Size(), size);
        platform.ScriptMessageBox(IDNO);
        EXPECT_EQ(array.AtConst(c.index), 0);  // reset to the default each time
        if (c.step > 0) {
            EXPECT_EQ(array.At(0), 1);
        }
    }
    // Whole steps of 10 or 1000 would pass the limit, to 32770 or 33000, so the size is cut to
    // 32767 instead.
    for (int16_t step : {1, 10, 1000}) {
        DynArray<short> last(step);
        last.At(32766) = 5;  // the largest index that fits, whatever the step
        EXPECT_EQ(last.Size(), 32767) << step;
        EXPECT_EQ(last.AtConst(32766), 5) << step;
    }
}

}  // namespace
