// The layout of a program's compiled resources, as the resource compiler writes them into constant
// data. A module is reached through its HINSTANCE; the functions of win32.h read it.
#pragma once

#include <cstddef>

#include "platform/core/win32.h"

struct ResourceString {
    UINT id;
    const char* text;
};

struct AcceleratorTable {
    const char* name;  // upper-case name, or null when the table is known by `id`
    WORD id;
    const ACCEL* entries;
    std::size_t count;
};

// A resource in its binary form (a DLGTEMPLATE, a menu template, ...).
struct ResourceEntry {
    WORD type;         // RT_ number
    const char* name;  // upper-case name, or null when the resource is known by `id`
    WORD id;
    const BYTE* data;
    std::size_t size;
};

struct ModuleObject {
    const char* name;
    const ResourceString* strings;  // in increasing order of id
    std::size_t stringCount;
    const AcceleratorTable* accelerators;
    std::size_t acceleratorCount;
    const ResourceEntry* resources;
    std::size_t resourceCount;
};

// The resource that holds `pointer` (as LockResource handed it out) and the bytes left in it from
// there; null when the pointer lies in no resource of any module looked up so far.
const ResourceEntry* ResourceHolding(const void* pointer, std::size_t* remaining);
