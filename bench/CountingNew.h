// A count of every heap allocation of a bench program and of the bytes asked for, to show that searches do
// not allocate per hex and what a load costs.
// Include it in exactly one file of a bench program (it replaces operator new).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> allocations{0};
inline std::atomic<long> allocatedBytes{0};
}  // namespace bench

// The replacements stay out of line: inlined, their malloc and free look to the compiler like a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    bench::allocatedBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
