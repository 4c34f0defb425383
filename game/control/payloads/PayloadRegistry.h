// The registration of the game's payload types: the one place that makes them known by name, so that they
// can cross to other machines.
#pragma once

#include "framework/bus/Payload.h"

namespace payloads {
// Registers each of the types, left to right, by constructing its TypeInfo<T>.
template <class... T>
void RegisterTypes() {
    (TypeInfo<T>(), ...);
}
}  // namespace payloads

// Registers the eight enumerations and the 22 records that cross machines, in their fixed order (which,
// on a fresh message registry, also fixes their local ids). Call it at program start, and again after
// DeleteAllTypeInfos; a type already registered keeps its one entry.
void RegisterPayloadTypes();
