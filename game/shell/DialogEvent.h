// DialogEvent: one change of a dialog that every player's machine shows, mirrored from the machine that
// chooses to the others: the control, what happened to it and the new value.
#pragma once

#include <cstdint>

#include "framework/bus/Fields.h"
#include "framework/bus/Message.h"
#include "framework/bus/Payload.h"

struct DialogEvent {
    // What happened to the control.
    enum Action : int16_t { kValue = 0, kSelection = 3, kEnd = 4 };

    DialogEvent() = default;
    DialogEvent(int16_t control, int16_t action, int16_t value)
        : control(control), action(action), value(value) {}
    friend bool operator==(const DialogEvent&, const DialogEvent&) = default;

    int16_t control = 0;
    int16_t action = 0;
    int16_t value = 0;

    // Three little-endian 16-bit values, 6 bytes.
    static void Fields(auto& f, auto& r) { f(r.control, r.action, r.value); }
};
VX_TYPE_NAME(DialogEvent);
template <>
struct StreamForm<DialogEvent> : FieldsStreamForm<DialogEvent> {};

namespace msg {
inline constexpr Message<DialogEvent> DialogEventMessage{"DialogEvent"};
}  // namespace msg
