// Fixed-size block pools. Each block is preceded by a small header naming its pool, so a block can be
// given back without the pool; chunks are freed only when the whole pool is released.
#include "platform/core/pool.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VX_POISON(address, size) ((void)(address), (void)(size))
#define VX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace platform {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// A chunk never grows past this many blocks unless the reserve asks for more.
constexpr std::size_t kLargestGrowth = 1024;

struct alignas(kAlign) BlockHeader {
    FixedPool* pool;
    // The next free block while the block is free; the header itself while the block is taken.
    BlockHeader* next;
};

struct alignas(kAlign) Chunk {
    Chunk* next;
    std::size_t bytes;
};

std::size_t RoundUp(std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - kAlign) throw std::bad_alloc();
    return (size + kAlign - 1) / kAlign * kAlign;
}

void* Payload(BlockHeader* header) {
    return header + 1;
}

}  // namespace

struct FixedPool {
    std::size_t payloadSize = 0;  // rounded block size
    std::size_t stride = 0;       // header and payload
    std::size_t reserve = 1;
    std::size_t capacity = 0;  // blocks in all chunks
    Chunk* chunks = nullptr;
    BlockHeader* freeList = nullptr;

    // Adds a chunk of `count` blocks, all free.
    void Grow(std::size_t count) {
        if (count > (std::numeric_limits<std::size_t>::max() - sizeof(Chunk)) / stride)
            throw std::bad_alloc();
        std::size_t bytes = sizeof(Chunk) + count * stride;
        auto* chunk = static_cast<Chunk*>(::operator new(bytes));
        chunk->next = chunks;
        chunk->bytes = bytes;
        chunks = chunk;
        auto* first = reinterpret_cast<unsigned char*>(chunk + 1);
        // Thread the new blocks so that the lowest address is taken first.
        for (std::size_t i = count; i-- > 0;) {
            auto* header = reinterpret_cast<BlockHeader*>(first + i * stride);
            header->pool = this;
            header->next = freeList;
            freeList = header;
            VX_POISON(Payload(header), payloadSize);
        }
        capacity += count;
    }
};

FixedPool* PoolCreate(std::size_t blockSize, unsigned reserve) {
    auto* pool = new FixedPool;
    try {
        pool->payloadSize = RoundUp(blockSize == 0 ? 1 : blockSize);
        pool->stride = sizeof(BlockHeader) + pool->payloadSize;
        if (pool->stride < pool->payloadSize) throw std::bad_alloc();
        pool->reserve = reserve == 0 ? 1 : reserve;
        pool->Grow(pool->reserve);
    } catch (...) {
        PoolRelease(pool);
        throw;
    }
    return pool;
}

void* PoolAlloc(FixedPool* pool) {
    if (pool->freeList == nullptr) {
        std::size_t growth = pool->capacity < kLargestGrowth ? pool->capacity : kLargestGrowth;
        pool->Grow(growth > pool->reserve ? growth : pool->reserve);
    }
    BlockHeader* header = pool->freeList;
    pool->freeList = header->next;
    header->next = header;
    VX_UNPOISON(Payload(header), pool->payloadSize);
    return Payload(header);
}

void PoolFree(void* block) {
    if (block == nullptr) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->next != header) {
        // Giving a block back twice would hand it out twice later: stop here, where the fault is.
        std::fputs("PoolFree: block given back twice\n", stderr);
        std::abort();
    }
    FixedPool* pool = header->pool;
    VX_POISON(block, pool->payloadSize);
    header->next = pool->freeList;
    pool->freeList = header;
}

void PoolRelease(FixedPool* pool) {
    if (pool == nullptr) return;
    while (pool->chunks != nullptr) {
        Chunk* chunk = pool->chunks;
        pool->chunks = chunk->next;
        VX_UNPOISON(chunk, chunk->bytes);
        ::operator delete(chunk);
    }
    delete pool;
}

}  // namespace platform
