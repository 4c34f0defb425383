// The registration of the game's payload types: the one place that makes them known by name, so that they
// can cross to other machines.
#pragma once

// Registers the eight enumerations and the 22 records that cross machines, in their fixed order (which,
// on a fresh message registry, also fixes their local ids). Call it at program start, and again after
// DeleteAllTypeInfos; a type already registered keeps its one entry.
void RegisterPayloadTypes();
