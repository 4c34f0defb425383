// Global memory: fixed and movable blocks, locking, discarding and resizing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/testing.h"
#include "platform/core/win32.h"

namespace {

// Exercises global memory blocks from allocation to release, including handles used after they
// were freed. GlobalFlags is the main window on a block's state: the low byte holds the lock
// count, and the bits above it tell whether the block is discardable or discarded. Locks pin a
// block against discarding, so the tests follow the count, the flags and the byte total together.
TEST(GlobalMemory, AMovableBlockIsZeroedLockedAndCounted) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 10);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(10u, GlobalSize(memory));
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(bytes, GlobalLock(memory));
    // Two calls to GlobalLock gave the same address but raised the count to 2, so two unlocks are
    // needed.
    EXPECT_EQ(2u | GMEM_DISCARDABLE, GlobalFlags(memory));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, bytes[i]);
    std::memcpy(bytes, "discarding", 10);
    // The answer tells whether the block is still locked: true as the count goes from 2 to 1,
    // false as it reaches 0.
    EXPECT_TRUE(GlobalUnlock(memory));
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_FALSE(GlobalUnlock(memory));  // not locked any more
    EXPECT_EQ(nullptr, GlobalFree(memory));
    // GlobalFree answers null on success and the handle itself on failure, so a second free
    // reports the failure and does no harm.
    EXPECT_EQ(memory, GlobalFree(memory));
    EXPECT_EQ(GMEM_INVALID_HANDLE, GlobalFlags(memory));
    EXPECT_EQ(nullptr, GlobalLock(memory));
}

// The bytes held as discardable, counted for the soaks, follow every step: those of discardable blocks not
// discarded, whatever their locks.
TEST(GlobalMemory, OnlyUnlockedDiscardableBlocksAreDiscarded) {
    platform::TestPlatform platform;
    // The byte total is shared by the whole process. Discarding first removes what can go, so the
    // second discard below changes only this test's blocks.
    platform.DiscardMemory();
    const std::size_t held = platform::DiscardableBytes();
    HGLOBAL locked = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 4);
    HGLOBAL unlocked = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 4);
    HGLOBAL kept = GlobalAlloc(GMEM_MOVEABLE, 4);
    HGLOBAL fixed = GlobalAlloc(GPTR, 4);
    EXPECT_EQ(fixed, GlobalLock(fixed));  // a fixed block's handle is its address
    GlobalLock(locked);
    // Two discardable blocks of 4 bytes make 8; kept and fixed do not count.
    EXPECT_EQ(held + 8, platform::DiscardableBytes());
    platform.DiscardMemory();
    EXPECT_EQ(held + 4, platform::DiscardableBytes());
    EXPECT_EQ(1u | GMEM_DISCARDABLE, GlobalFlags(locked));
    // The handle outlives its memory: it stays valid with size 0 and cannot be locked until it is
    // resized.
    EXPECT_EQ(GMEM_DISCARDABLE | GMEM_DISCARDED, GlobalFlags(unlocked));
    EXPECT_EQ(nullptr, GlobalLock(unlocked));
    EXPECT_EQ(0u, GlobalSize(unlocked));
    EXPECT_NE(nullptr, GlobalLock(kept));
    EXPECT_NE(nullptr, GlobalLock(fixed));

    // A discarded block gets new, zeroed memory when resized.
    EXPECT_EQ(unlocked, GlobalReAlloc(unlocked, 6, GMEM_MOVEABLE));
    auto* bytes = static_cast<BYTE*>(GlobalLock(unlocked));
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(0, bytes[5]);
    GlobalUnlock(unlocked);
    // A locked block cannot be discarded; GMEM_MODIFY makes a block discardable or not.
    EXPECT_EQ(nullptr, GlobalDiscard(locked));
    EXPECT_EQ(kept, GlobalReAlloc(kept, 0, GMEM_MODIFY | GMEM_DISCARDABLE));
    EXPECT_EQ(1u | GMEM_DISCARDABLE, GlobalFlags(kept));
    // The sum is 4 for locked, 6 for the resized block and 4 for kept, which has just become
    // discardable although it is locked.
    EXPECT_EQ(held + 14, platform::DiscardableBytes());
    // locked and kept still hold a lock here; GlobalFree succeeds all the same.
    for (HGLOBAL memory : {locked, unlocked, kept, fixed}) EXPECT_EQ(nullptr, GlobalFree(memory));
    EXPECT_EQ(held, platform::DiscardableBytes());
}

TEST(GlobalMemory, ResizingKeepsTheBytesThatFit) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(memory), "abc", 3);
    GlobalUnlock(memory);
    EXPECT_EQ(memory, GlobalReAlloc(memory, 5, GMEM_MOVEABLE));
    auto* bytes = static_cast<const char*>(GlobalLock(memory));
    // The explicit length of 5 is needed, as a string built from the literal alone would end at
    // the first zero byte. The two added bytes must be zero.
    EXPECT_EQ(std::string("abc\0\0", 5), std::string(bytes, 5));
    GlobalUnlock(memory);
    GlobalFree(memory);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 2);
    std::memcpy(fixed, "xy", 2);
    // A fixed block's handle is its address, so growing it may change the handle. Use grown from
    // here on, not fixed.
    HGLOBAL grown = GlobalReAlloc(fixed, 1000, 0);
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(std::string("xy"), std::string(static_cast<const char*>(grown), 2));
    EXPECT_EQ(1000u, GlobalSize(grown));
    EXPECT_EQ(nullptr, GlobalFree(grown));
    // One byte over 1 GiB is refused with null.
    EXPECT_EQ(nullptr, GlobalAlloc(GMEM_MOVEABLE, (std::size_t{1} << 30) + 1));
}

}  // namespace
