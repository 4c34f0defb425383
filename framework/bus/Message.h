// Typed message declarations: a message is declared once, in the layer that owns it, with its wire name (or
// fixed id), the type of its payload and the type of its answer. Component's typed Post, Query, DirectQuery
// and Subscribe take a declaration, so a misspelt name or a payload of the wrong type does not compile. The
// wire names, numbers and stream forms are those of the untyped operations, which stay as they are.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/bus/MessageRegistry.h"

// The payload of a message that carries no data: it travels as a Container<short> holding 0, as the untyped
// "Empty" forms send it.
struct NoData {};

// The answer of a message nobody answers (a post, or a query whose answer is ignored by every caller).
struct NoReply {};

// One message: `Payload` is what it carries, `Reply` what a query of it answers.
template <class Payload, class Reply = NoReply>
class Message {
  public:
    using PayloadType = Payload;
    using ReplyType = Reply;

    // A message known by its name, a string literal; it is numbered in the registry the first time it is
    // used.
    constexpr explicit Message(const char* wireName) : name(wireName) {}
    // A message with a fixed framework id (LOGICAL_OBJECT_SELECTED and the like).
    constexpr explicit Message(MessageId fixedId) : fixed(fixedId) {}

    // The number of the message in this run; a named message is registered when it is new.
    MessageId Id() const { return name ? bus::RegisterFixedMessageName(name) : fixed; }
    // The wire name, or null for a fixed id.
    constexpr const char* WireName() const { return name; }

  private:
    const char* name = nullptr;
    MessageId fixed = 0;
};

namespace bus {
template <class T>
struct IsMessage : std::false_type {};
template <class P, class R>
struct IsMessage<Message<P, R>> : std::true_type {};
}  // namespace bus
