// The pointer list: order of elements through every kind of insertion and removal, positions, searching,
// and nodes recycled across blocks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/afxcoll.h"

namespace {

// Exercises CPtrList with pointers into this array and turns them back into indices, so that
// expected contents read as plain numbers. Only the addresses matter; the ints themselves are not
// read. Contents are compared walking from the head and, in the first test, from the tail too,
// because a link broken in one direction shows only in a walk that way.
int values[64];

void* At(int i) {
    return &values[i];
}

std::vector<int> Forward(CPtrList& list) {
    std::vector<int> out;
    // GetNext returns the element at p and moves p on, so the loop has no step of its own.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;)
        out.push_back(static_cast<int>(static_cast<int*>(list.GetNext(p)) - values));
    return out;
}

std::vector<int> Backward(CPtrList& list) {
    std::vector<int> out;
    for (POSITION p = list.GetTailPosition(); p != nullptr;)
        out.push_back(static_cast<int>(static_cast<int*>(list.GetPrev(p)) - values));
    return out;
}

TEST(CPtrList, InsertsAndRemovesKeepingBothDirectionsInStep) {
    CPtrList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(At(2));
    list.AddHead(At(1));
    POSITION three = list.AddTail(At(3));
    list.InsertBefore(three, At(7));
    list.InsertAfter(three, At(8));
    list.InsertBefore(list.GetHeadPosition(), At(0));
    EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 7, 3, 8}));
    EXPECT_EQ(Backward(list), (std::vector<int>{8, 3, 7, 2, 1, 0}));

    // From 0 1 2 7 3 8 these calls take out 3, 0 and 8, leaving 1 2 7; index 1 is then the 2,
    // which becomes 5.
    list.RemoveAt(three);
    EXPECT_EQ(list.RemoveHead(), At(0));
    EXPECT_EQ(list.RemoveTail(), At(8));
    list.SetAt(list.FindIndex(1), At(5));
    EXPECT_EQ(Forward(list), (std::vector<int>{1, 5, 7}));
    EXPECT_EQ(Backward(list), (std::vector<int>{7, 5, 1}));
    EXPECT_EQ(list.GetHead(), At(1));
    EXPECT_EQ(list.GetTail(), At(7));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CPtrList, FindsTheFirstPositionAfterAStart) {
    CPtrList list;
    POSITION first = list.AddTail(At(4));
    list.AddTail(At(6));
    POSITION second = list.AddTail(At(4));
    EXPECT_EQ(list.Find(At(4)), first);
    // The search starts behind the given position; starting at it would find first again.
    EXPECT_EQ(list.Find(At(4), first), second);
    EXPECT_EQ(list.Find(At(4), second), nullptr);
    EXPECT_EQ(list.Find(At(9)), nullptr);
}

TEST(CPtrList, RecyclesNodesAcrossManyBlocks) {
    // Forty elements outgrow even the largest block, and later rounds refill a list that has been
    // emptied.
    for (int blockSize : {1, 3, 10}) {
        CPtrList list(blockSize);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 40; ++i) list.AddTail(At(i));
            for (int i = 0; i < 40; i += 2) list.RemoveAt(list.Find(At(i)));
            std::vector<int> odd;
            for (int i = 1; i < 40; i += 2) odd.push_back(i);
            EXPECT_EQ(Forward(list), odd) << "block size " << blockSize;
            list.RemoveAll();
            EXPECT_TRUE(list.IsEmpty());
            EXPECT_EQ(list.GetHeadPosition(), nullptr);
        }
    }
}

}  // namespace
