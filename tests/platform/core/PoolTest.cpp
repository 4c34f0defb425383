// Fixed-size block pools: blocks are distinct, aligned, reused after being given back, and released
// with their pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "platform/core/pool.h"

namespace {

// Tests pools that hand out blocks of one size, fixed at creation together with a reserve count.
// Blocks are taken from a pool, but given back by address alone, so a block must lead back to its
// own pool. Releasing a pool ends the life of its blocks, whether or not they were given back. The
// pool deals in raw memory, so constructing and destroying objects is the caller's task.
TEST(FixedPool, BlocksAreDistinctAlignedAndWritableWellPastTheReserve) {
    for (std::size_t size : {std::size_t{1}, std::size_t{24}, std::size_t{100}}) {
        platform::FixedPool* pool = platform::PoolCreate(size, 10);
        std::set<void*> blocks;
        // 5000 blocks from a reserve of 10 force the pool to grow many times. Sizes 1 and 100 also
        // need padding to keep the next block aligned.
        for (int i = 0; i < 5000; ++i) {
            void* block = platform::PoolAlloc(pool);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t));
            std::memset(block, 0xAB, size);
            // insert answers false for an address already in the set, which catches a block handed
            // out twice.
            EXPECT_TRUE(blocks.insert(block).second);
        }
        platform::PoolRelease(pool);
    }
}

TEST(FixedPool, AGivenBackBlockIsTakenAgainFromItsOwnPool) {
    platform::FixedPool* first = platform::PoolCreate(16, 2);
    platform::FixedPool* second = platform::PoolCreate(16, 2);
    void* a = platform::PoolAlloc(first);
    void* b = platform::PoolAlloc(second);
    platform::PoolFree(a);
    platform::PoolFree(b);
    // The blocks are taken in an order that would mix them up if the two pools shared one free
    // list.
    EXPECT_EQ(b, platform::PoolAlloc(second));
    EXPECT_EQ(a, platform::PoolAlloc(first));
    platform::PoolFree(nullptr);
    platform::PoolRelease(first);
    platform::PoolRelease(second);
    platform::PoolRelease(nullptr);
}

TEST(FixedPool, ReleasingFreesBlocksStillTaken) {
    // Leak detection in the sanitizer build checks that nothing stays behind.
    platform::FixedPool* pool = platform::PoolCreate(32, 0);
    // A reserve of 0 is allowed; the pool then grows on demand.
    for (int i = 0; i < 100; ++i) platform::PoolAlloc(pool);
    platform::PoolRelease(pool);
}

TEST(FixedPool, ObjectsLiveInBlocksThroughPlacementNew) {
    struct Item {
        std::vector<int> values;
    };
    platform::FixedPool* pool = platform::PoolCreate(sizeof(Item), 4);
    std::vector<Item*> items;
    for (int i = 0; i < 10; ++i) items.push_back(new (platform::PoolAlloc(pool)) Item{{i, i + 1}});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(i + 1, items[static_cast<std::size_t>(i)]->values[1]);
    for (Item* item : items) {
        // The vector owns heap memory that the pool knows nothing about. Without this destructor
        // call, giving the block back would leak it.
        item->~Item();
        platform::PoolFree(item);
    }
    platform::PoolRelease(pool);
}

TEST(FixedPool, AnImpossibleSizeThrowsBadAlloc) {
    EXPECT_THROW(platform::PoolCreate(SIZE_MAX - 8, 1), std::bad_alloc);
    // A quarter of SIZE_MAX times 8 is about twice what size_t can hold. The overflow must be
    // noticed, not wrapped into a small allocation.
    EXPECT_THROW(platform::PoolCreate(SIZE_MAX / 4, 8), std::bad_alloc);
}

TEST(FixedPoolDeath, GivingABlockBackTwiceStopsTheProgram) {
    platform::FixedPool* pool = platform::PoolCreate(8, 1);
    void* block = platform::PoolAlloc(pool);
    platform::PoolFree(block);
    // The statement runs in a child process, so the pool in this process is unharmed and can still
    // be released.
    EXPECT_DEATH(platform::PoolFree(block), "given back twice");
    platform::PoolRelease(pool);
}

}  // namespace
