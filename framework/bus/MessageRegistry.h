// Message ids (the 32-bit layout with its kind bits, the fixed ids and their texts) and the registry that
// numbers message and payload-type names in this run. Delivery is the bus's; type descriptors are
// Payload.h's.
#pragma once

#include <cstdint>
#include <string>

// A message id: bits 0-27 are the id proper, bits 28-31 the delivery kind that the bus sets when it delivers.
using MessageId = int32_t;

// Delivery kinds held in the top four bits of a message id.
enum DeliveryKind : int32_t {
    NO_KIND = 0,
    DIRECT_QUERY_KIND = 1,
    QUERY_KIND = 2,
    POST_KIND = 3,
};

// The id proper: the low 28 bits. Everything that looks up handlers, blocked ids or tasks keys on this.
constexpr MessageId MessageIdOf(MessageId id) {
    return static_cast<MessageId>(static_cast<uint32_t>(id) & 0x0FFFFFFFu);
}
// The delivery kind: the top four bits, 0 to 15.
constexpr int32_t MessageKindOf(MessageId id) {
    return static_cast<int32_t>(static_cast<uint32_t>(id) >> 28);
}
// `id` with its top four bits replaced by the low four bits of `kind`.
constexpr MessageId WithKind(MessageId id, int32_t kind) {
    return static_cast<MessageId>((static_cast<uint32_t>(id) & 0x0FFFFFFFu) |
                                  ((static_cast<uint32_t>(kind) & 0xFu) << 28));
}

// A message id held as a value (blocked-id lists, payloads). Two are equal when their ids proper are equal:
// the kind bits are kept but ignored by the comparison.
class BusMessage {
  public:
    // Implicit: a plain id is a BusMessage wherever one is expected.
    constexpr BusMessage(MessageId id = 0) : value(id) {}

    // All 32 bits, kind included.
    constexpr MessageId Value() const { return value; }
    constexpr MessageId Id() const { return MessageIdOf(value); }
    constexpr int32_t Kind() const { return MessageKindOf(value); }

    friend constexpr bool operator==(BusMessage a, BusMessage b) { return a.Id() == b.Id(); }

  private:
    MessageId value;
};

// The fixed framework ids; NumBusEvents is their count. Their texts are PredefinedMessageName's.
inline constexpr MessageId NULL_EVENT = 0;  // never delivered
inline constexpr MessageId KEY_UP = 1;
inline constexpr MessageId KEY_DOWN = 2;
inline constexpr MessageId TIMER_CLICK = 3;
inline constexpr MessageId CONNECTION_OPENED = 4;
inline constexpr MessageId CONNECTION_CLOSED = 5;
inline constexpr MessageId STRING_IN = 6;
inline constexpr MessageId STRING_OUT = 7;
inline constexpr MessageId STRING_ECHO = 8;
inline constexpr MessageId DIAL_REQUEST = 9;
inline constexpr MessageId AGENT = 10;
inline constexpr MessageId URGENT_AGENT = 11;
inline constexpr MessageId SET_COMM_PROTOCOL = 12;
inline constexpr MessageId SET_COMM_DESTINATION = 13;
inline constexpr MessageId CONNECT = 14;
inline constexpr MessageId CLOSE_CONNECTION = 15;
inline constexpr MessageId LOGIN_FINISHED = 16;  // its text is "LOGIN FINISHED"
inline constexpr MessageId DOWNLOAD_DATA = 17;
inline constexpr MessageId UPLOAD_DATA = 18;
inline constexpr MessageId LOAD_SCENARIO = 19;
inline constexpr MessageId BEGIN_LANDSCAPE = 20;
inline constexpr MessageId CREATE_REGION = 21;
inline constexpr MessageId END_LANDSCAPE = 22;
inline constexpr MessageId FIND_REGION = 23;
inline constexpr MessageId LOGICAL_UNIT_CREATED = 24;
inline constexpr MessageId BEGIN_GAME = 25;
inline constexpr MessageId END_GAME = 26;
inline constexpr MessageId LOGICAL_COMMAND = 27;
inline constexpr MessageId LOGICAL_OBJECT_MOVED = 28;
inline constexpr MessageId PHYSICAL_OBJECT_ACTIVATED = 29;
inline constexpr MessageId PHYSICAL_OBJECT_DEACTIVATED = 30;
inline constexpr MessageId CHANGE_UNIT_FACING = 31;
inline constexpr MessageId LOGICAL_OBJECT_SELECTED = 32;
inline constexpr MessageId LOGICAL_OBJECT_DESELECTED = 33;
inline constexpr MessageId LOGICAL_OBJECT_DISABLED = 34;
inline constexpr MessageId LOGICAL_OBJECT_ENABLED = 35;
inline constexpr MessageId SPRITE_CREATED = 36;
inline constexpr MessageId SPRITE_DESTROYED = 37;
inline constexpr MessageId SPRITE_DISABLED = 38;
inline constexpr MessageId SPRITE_ENABLED = 39;
inline constexpr MessageId UPDATE_PHYSICAL_OBJECT = 40;
inline constexpr MessageId POINT_SELECTED = 41;
inline constexpr MessageId POINT_FLYBY = 42;
inline constexpr MessageId REGION_SELECTED = 43;
inline constexpr MessageId REGION_FLYBY = 44;
inline constexpr MessageId HIGHLIGHT_REGION = 45;
inline constexpr MessageId DEHIGHLIGHT_REGION = 46;
inline constexpr MessageId TOGGLE_REGION_HIGHLIGHT = 47;
inline constexpr MessageId HALF_HIGHLIGHT_REGION = 48;
inline constexpr MessageId HALF_DEHIGHLIGHT_REGION = 49;
inline constexpr MessageId TOGGLE_REGION_HALF_HIGHLIGHT = 50;
inline constexpr MessageId SCROLL_TO = 51;
inline constexpr MessageId MAP_OPEN = 52;
inline constexpr MessageId LANDTILE_CREATED = 53;
inline constexpr MessageId VIEW_UPDATE = 54;
inline constexpr MessageId INVALIDATE_LANDSCAPE = 55;
inline constexpr MessageId INVALIDATE_VIEW = 56;
inline constexpr MessageId VIEWPORT_CREATED = 57;
inline constexpr MessageId VIEWPORT_DESTROYED = 58;
inline constexpr MessageId SYSTEM_START = 59;
inline constexpr MessageId CAN_TERMINATE = 60;
inline constexpr MessageId ENABLE_MENU_ITEM = 61;
inline constexpr MessageId DISABLE_MENU_ITEM = 62;
inline constexpr MessageId CHECK_MENU_ITEM = 63;
inline constexpr MessageId UNCHECK_MENU_ITEM = 64;
inline constexpr MessageId MESSAGE_RESPONSE = 65;
inline constexpr MessageId NumBusEvents = 66;

// One registry entry: a name (compared exactly, case-sensitive) and its number.
class RegisteredMessage {
  public:
    RegisteredMessage(const std::string& messageName, int16_t messageId) : name(messageName), id(messageId) {}
    RegisteredMessage(const RegisteredMessage&) = default;

    bool NameEquals(const std::string& text) const { return name == text; }
    bool IdEquals(int16_t other) const { return id == other; }
    int16_t Id() const { return id; }
    std::string Name() const { return name; }

  private:
    std::string name;
    int16_t id;
};

// The number of `name`, registering it with NextMessageId() when it is new. Registered numbers lie in
// 1..65535 (an entry holds them as 16 bits). The registry holds at most bus::kMaxListCount entries. When no
// number is left (every one is taken, or the registry is full) the new name is not registered: that is
// reported as a failure of our own code, since only the program's own names are registered (names read
// from other machines are looked up, never registered), and the answer is 0, NULL_EVENT, which is never
// delivered. No other number is ever answered without being stored.
MessageId RegisterMessageName(const std::string& name);
namespace bus {
// RegisterMessageName for a text that never changes for as long as the program runs (a string literal):
// the number is remembered by the text's address, so that sending a declared message hashes no name.
MessageId RegisterFixedMessageName(const char* name);

// Whether `id` is a number the registry can hold: 1..65535, compared whole, never cut to 16 bits.
constexpr bool IsRegistryNumber(MessageId id) {
    return id > 0 && id <= 0xFFFF;
}
}  // namespace bus

// Binds `name` to a number of the caller's choice. A number outside the registry's is refused (false,
// nothing bound). When the number is bound already
// nothing changes and the answer tells whether its name is `name`; otherwise the entry is added and the
// answer is true. The name is not looked for: an earlier entry of the same name keeps being the one found.
// A full registry reports the failure and answers false.
bool RegisterMessageNameWithId(MessageId id, const std::string& name);
// The number of `name` when it is registered, else 0; never registers anything.
MessageId FindMessageId(const std::string& name);
// The name of the first entry whose number equals the id proper of `id` (its kind bits do not count), or the
// empty string (always for an id proper outside 1..65535: it is never cut to 16 bits to find a name).
std::string MessageNameOf(MessageId id);
// The number the next new name receives: 67 in an empty registry; 4001 while the largest number present lies
// in the command band 100..4000; else one past the largest number; 0 once the 16-bit numbers are used up or
// the registry is full.
MessageId NextMessageId();
// The text of a fixed id 0..66; the empty text for any other id.
const char* PredefinedMessageName(MessageId id);
// Deletes every entry (the application does this when it ends; tests start from an empty registry with it).
// Payload-type descriptors stay registered: the numbers they cached are taken again from their names the next
// time they are asked for, since the numbers of this run are gone.
void ClearMessageRegistry();

namespace bus {
// Counts the registry's clears, so that cached numbers can tell that they are stale.
uint32_t MessageRegistryEpoch();
}  // namespace bus
