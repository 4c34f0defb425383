// Global memory blocks: fixed ones, and movable ones that are locked to be used and, when discardable,
// may be discarded by the system while unlocked (a test forces that with TestPlatform::DiscardMemory).
#pragma once

#include "platform/core/win32/types.h"

using HGLOBAL = HANDLE;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A new block of `bytes`, zero-filled (with or without GMEM_ZEROINIT). A fixed block's handle is its
// address. Null when the block cannot be had or is larger than 1 GiB.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's address, counting one lock more; null for a discarded block or a bad handle.
LPVOID GlobalLock(HGLOBAL memory);
// One lock less; TRUE while the block stays locked, FALSE when it is no longer locked or the handle is
// bad.
BOOL GlobalUnlock(HGLOBAL memory);
// Frees the block, locked or not; answers null, or the handle when it is not a block.
HGLOBAL GlobalFree(HGLOBAL memory);
// Resizes the block keeping its bytes (the new ones zero), or with GMEM_MODIFY only
// changes whether it is discardable. A movable block resized to 0 bytes is discarded, unless locked.
// A discarded block resized gets new memory. Answers the handle (a fixed block's may change), null on
// failure (the block is unchanged).
HGLOBAL GlobalReAlloc(HGLOBAL memory, std::size_t bytes, UINT flags);
inline HGLOBAL GlobalDiscard(HGLOBAL memory) {
    return GlobalReAlloc(memory, 0, GMEM_MOVEABLE);
}
// The lock count with GMEM_DISCARDABLE and GMEM_DISCARDED; GMEM_INVALID_HANDLE for a bad handle.
#define GMEM_INVALID_HANDLE 0x8000u
UINT GlobalFlags(HGLOBAL memory);
// The block's size; 0 when discarded or not a block.
std::size_t GlobalSize(HGLOBAL memory);
