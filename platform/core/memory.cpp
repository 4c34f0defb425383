// Global memory blocks, fixed and movable, with the discarding of unlocked discardable blocks.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/detail.h"
#include "platform/core/testing.h"
#include "platform/core/win32.h"

namespace platform::detail {

namespace {

// Keeps global memory blocks in one map from handle to block, guarded by one mutex. A fixed
// block's handle is the address of its bytes, while a movable block's is a running number that
// GlobalLock turns into an address. DiscardUnlockedMemory frees the bytes of unlocked discardable
// blocks but keeps their handles, and GlobalReAlloc with a size gives such a block zeroed bytes
// again. An address from GlobalLock holds until the block is resized, discarded or freed, so a
// caller locks before use and unlocks afterwards.
struct Block {
    std::vector<BYTE> bytes;
    std::size_t size = 0;
    bool fixed = false;
    bool discardable = false;
    bool discarded = false;
    unsigned locks = 0;
};

// Larger requests are refused rather than tried.
constexpr std::size_t kMostBytes = std::size_t{1} << 30;

std::mutex memoryMutex;
std::map<uintptr_t, std::unique_ptr<Block>> blocks;
// Handles of movable blocks count up for the whole run, so none is ever reused.
std::atomic<uintptr_t> nextMovable{0x40000000};

// Takes no lock: the caller holds memoryMutex, and must go on holding it while it uses the
// pointer. Null for an unknown handle.
Block* Find(HGLOBAL memory) {
    auto it = blocks.find(reinterpret_cast<uintptr_t>(memory));
    return it == blocks.end() ? nullptr : it->second.get();
}

// Gives `block` `bytes` bytes, keeping what fits of the old ones and zeroing the rest; false when the
// memory cannot be had (the block is then unchanged).
bool Resize(Block& block, std::size_t bytes) {
    if (bytes > kMostBytes) return false;
    try {
        // At least one byte is allocated even for a size of 0, so that data() is a real address
        // and can serve as a fixed block's handle. The new vector is complete before the block is
        // touched, which is why a failed allocation leaves the block unchanged.
        std::vector<BYTE> fresh(std::max<std::size_t>(bytes, 1), 0);
        std::copy_n(block.bytes.begin(), std::min(block.bytes.size(), fresh.size()), fresh.begin());
        block.bytes = std::move(fresh);
        block.size = bytes;
        block.discarded = false;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

}  // namespace

void DiscardUnlockedMemory() {
    std::lock_guard lock(memoryMutex);
    for (auto& [handle, block] : blocks) {
        // A locked block is passed over because a caller may be using its address.
        if (block->fixed || !block->discardable || block->locks > 0 || block->discarded) continue;
        // Assigning a new vector gives the storage back, which clear() would not do.
        block->bytes = std::vector<BYTE>();
        block->size = 0;
        block->discarded = true;
    }
}

}  // namespace platform::detail

using platform::detail::Block;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    auto block = std::make_unique<Block>();
    block->fixed = (flags & GMEM_MOVEABLE) == 0;
    // Only a movable block can be discardable, since a fixed block's handle is the very address a
    // discard would free.
    block->discardable = !block->fixed && (flags & GMEM_DISCARDABLE) != 0;
    if (!platform::detail::Resize(*block, bytes)) return nullptr;
    // Movable handles go up in steps of 16: 0x40000000, then 0x40000010. Moving the unique_ptr
    // into the map leaves the bytes where they are, so a fixed handle stays right.
    uintptr_t handle = block->fixed ? reinterpret_cast<uintptr_t>(block->bytes.data())
                                    : platform::detail::nextMovable.fetch_add(16);
    std::lock_guard lock(platform::detail::memoryMutex);
    platform::detail::blocks[handle] = std::move(block);
    return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(platform::detail::memoryMutex);
    Block* block = platform::detail::Find(memory);
    if (block == nullptr || block->discarded) return nullptr;
    // The count stops at GMEM_LOCKCOUNT so that it stays within the bits GlobalFlags returns it
    // in. Fixed blocks are not counted.
    if (!block->fixed && block->locks < GMEM_LOCKCOUNT) ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard lock(platform::detail::memoryMutex);
    Block* block = platform::detail::Find(memory);
    if (block == nullptr || block->locks == 0) return FALSE;
    // TRUE means that the block is still locked; FALSE comes both from the last unlock and from a
    // block that was not locked.
    return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::lock_guard lock(platform::detail::memoryMutex);
    auto it = platform::detail::blocks.find(reinterpret_cast<uintptr_t>(memory));
    // Null is the answer for success, so an unknown handle is handed back to show the failure.
    if (it == platform::detail::blocks.end()) return memory;
    platform::detail::blocks.erase(it);
    return nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, std::size_t bytes, UINT flags) {
    std::lock_guard lock(platform::detail::memoryMutex);
    Block* block = platform::detail::Find(memory);
    if (block == nullptr) return nullptr;
    // With GMEM_MODIFY the size is ignored and only the discardable mark of a movable block can
    // change.
    if (flags & GMEM_MODIFY) {
        if (!block->fixed) block->discardable = (flags & GMEM_DISCARDABLE) != 0;
        return memory;
    }
    if (!block->fixed && bytes == 0) {
        // Size 0 discards a movable block but keeps its handle; a locked one is refused, as its
        // address may be in use.
        if (block->locks > 0) return nullptr;
        block->bytes = std::vector<BYTE>();
        block->size = 0;
        block->discarded = true;
        return memory;
    }
    if (!platform::detail::Resize(*block, bytes)) return nullptr;
    if (!block->fixed) return memory;
    // A fixed block's handle is its address, which has moved.
    auto it = platform::detail::blocks.find(reinterpret_cast<uintptr_t>(memory));
    // Taken out before the erase, which would otherwise destroy the block along with its old
    // entry.
    std::unique_ptr<Block> moved = std::move(it->second);
    platform::detail::blocks.erase(it);
    auto handle = reinterpret_cast<uintptr_t>(moved->bytes.data());
    platform::detail::blocks[handle] = std::move(moved);
    return reinterpret_cast<HGLOBAL>(handle);
}

UINT GlobalFlags(HGLOBAL memory) {
    std::lock_guard lock(platform::detail::memoryMutex);
    Block* block = platform::detail::Find(memory);
    if (block == nullptr) return GMEM_INVALID_HANDLE;
    return block->locks | (block->discardable ? GMEM_DISCARDABLE : 0) |
           (block->discarded ? GMEM_DISCARDED : 0);
}

std::size_t GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(platform::detail::memoryMutex);
    Block* block = platform::detail::Find(memory);
    return block == nullptr ? 0 : block->size;
}

std::size_t platform::DiscardableBytes() {
    std::lock_guard lock(platform::detail::memoryMutex);
    std::size_t total = 0;
    for (const auto& [handle, block] : platform::detail::blocks)
        if (block->discardable && !block->discarded) total += block->bytes.size();
    return total;
}
