// Fixed-size block pools: many small objects of one size (list items and the like) carved from a few
// large chunks. Not thread-safe: a pool belongs to the thread that uses it.
#pragma once

#include <cstddef>

namespace platform {

struct FixedPool;

// A pool of blocks of `blockSize` bytes (aligned for any object), with room for `reserve` blocks taken
// at once; it grows by further chunks as needed. Throws std::bad_alloc when memory runs out.
FixedPool* PoolCreate(std::size_t blockSize, unsigned reserve);
// One block of the pool. Throws std::bad_alloc when memory runs out.
void* PoolAlloc(FixedPool* pool);
// Gives a block back to the pool it came from (the block knows its pool). Null is ignored.
void PoolFree(void* block);
// Frees the pool and every block of it at once, taken or not. Null is ignored.
void PoolRelease(FixedPool* pool);

}  // namespace platform
