// The payload types a network game relays, made known by their wire names in one fixed order, so that every
// machine of a game registers the same set.
#pragma once

// Registers the serialisers of every payload type the network game sends or takes: the built-in types and
// lists, the rules' whole catalogue of records and enumerations (RegisterPayloadTypes), the connection
// event and the answer to a remote query.
// Call it on every machine before a link opens; calling it again registers nothing new. "long" is among
// them, so that a List<long> crosses with its elements. The names of the messages that relayed commands carry
// inside them are registered too: names read from another machine are only looked up.
void RegisterRelayedTypes();
