// The message-name registry: registered names and their numbers in order of registration, the numbering
// rule for new names, and the fixed framework ids' name table.
#include "framework/bus/MessageRegistry.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "framework/bus/List.h"
#include "framework/bus/Utils.h"

namespace {

const char* const kPredefinedNames[] = {
    "NULL_EVENT",
    "KEY_UP",
    "KEY_DOWN",
    "TIMER_CLICK",
    "CONNECTION_OPENED",
    "CONNECTION_CLOSED",
    "STRING_IN",
    "STRING_OUT",
    "STRING_ECHO",
    "DIAL_REQUEST",
    "AGENT",
    "URGENT_AGENT",
    "SET_COMM_PROTOCOL",
    "SET_COMM_DESTINATION",
    "CONNECT",
    "CLOSE_CONNECTION",
    "LOGIN FINISHED",
    "DOWNLOAD_DATA",
    "UPLOAD_DATA",
    "LOAD_SCENARIO",
    "BEGIN_LANDSCAPE",
    "CREATE_REGION",
    "END_LANDSCAPE",
    "FIND_REGION",
    "LOGICAL_UNIT_CREATED",
    "BEGIN_GAME",
    "END_GAME",
    "LOGICAL_COMMAND",
    "LOGICAL_OBJECT_MOVED",
    "PHYSICAL_OBJECT_ACTIVATED",
    "PHYSICAL_OBJECT_DEACTIVATED",
    "CHANGE_UNIT_FACING",
    "LOGICAL_OBJECT_SELECTED",
    "LOGICAL_OBJECT_DESELECTED",
    "LOGICAL_OBJECT_DISABLED",
    "LOGICAL_OBJECT_ENABLED",
    "SPRITE_CREATED",
    "SPRITE_DESTROYED",
    "SPRITE_DISABLED",
    "SPRITE_ENABLED",
    "UPDATE_PHYSICAL_OBJECT",
    "POINT_SELECTED",
    "POINT_FLYBY",
    "REGION_SELECTED",
    "REGION_FLYBY",
    "HIGHLIGHT_REGION",
    "DEHIGHLIGHT_REGION",
    "TOGGLE_REGION_HIGHLIGHT",
    "HALF_HIGHLIGHT_REGION",
    "HALF_DEHIGHLIGHT_REGION",
    "TOGGLE_REGION_HALF_HIGHLIGHT",
    "SCROLL_TO",
    "MAP_OPEN",
    "LANDTILE_CREATED",
    "VIEW_UPDATE",
    "INVALIDATE_LANDSCAPE",
    "INVALIDATE_VIEW",
    "VIEWPORT_CREATED",
    "VIEWPORT_DESTROYED",
    "SYSTEM_START",
    "CAN_TERMINATE",
    "ENABLE_MENU_ITEM",
    "DISABLE_MENU_ITEM",
    "CHECK_MENU_ITEM",
    "UNCHECK_MENU_ITEM",
    "MESSAGE_RESPONSE",
    "NumBusEvents",
};
static_assert(std::size(kPredefinedNames) == NumBusEvents + 1);

constexpr uint16_t kBandFirst = 100;
constexpr uint16_t kBandLast = 4000;

// Built on first use, so that payload types may register their names from static initialisers in any order.
// The list keeps the entries in order of registration; the two indexes find the first entry of a name or of
// a number without walking it, since every named send looks its name up.
struct Registry {
    ~Registry() { DeleteEntries(); }
    void DeleteEntries() {
        byName.clear();
        byNumber.clear();
        byFixedText.clear();
        recentFixedTexts.fill({});
        RegisteredMessage* entry = nullptr;
        while (entries.TakeFirst(entry)) delete entry;
        largest = 0;
    }
    bool Full() const { return entries.Count() >= bus::kMaxListCount; }
    // The caller has checked that the registry is not full.
    void Add(const std::string& name, int16_t id) {
        auto* entry = new RegisteredMessage(name, id);
        entries.Append(entry);
        const auto number = static_cast<uint16_t>(id);
        byName.try_emplace(name, entry);
        byNumber.try_emplace(number, entry);
        if (number > largest) largest = number;
    }
    const RegisteredMessage* ByName(const std::string& name) const {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    }
    const RegisteredMessage* ById(int16_t id) const {
        const auto found = byNumber.find(static_cast<uint16_t>(id));
        return found == byNumber.end() ? nullptr : found->second;
    }

    List<RegisteredMessage*> entries;
    std::unordered_map<std::string, const RegisteredMessage*> byName;
    std::unordered_map<uint16_t, const RegisteredMessage*> byNumber;
    // The numbers of names given as texts that never change (message declarations), by the text's address.
    std::unordered_map<const char*, MessageId> byFixedText;
    // The last text looked up in each of a few places chosen by its address: most sends find theirs here.
    struct FixedText {
        const char* text = nullptr;
        MessageId id = 0;
    };
    std::array<FixedText, 256> recentFixedTexts{};
    FixedText& RecentFixedText(const char* text) {
        return recentFixedTexts[(reinterpret_cast<uintptr_t>(text) >> 3) % recentFixedTexts.size()];
    }
    uint16_t largest = 0;  // the largest number present, as unsigned 16 bits
    uint32_t epoch = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

MessageId NumberOf(const RegisteredMessage& entry) {
    return static_cast<uint16_t>(entry.Id());
}

}  // namespace

MessageId RegisterMessageName(const std::string& name) {
    Registry& registry = TheRegistry();
    if (const RegisteredMessage* entry = registry.ByName(name)) return NumberOf(*entry);
    const MessageId id = NextMessageId();
    if (id == 0) {
        ReportFailure("No message number is left for \"" + name + "\".", SourceName(__FILE__), __LINE__);
        return NULL_EVENT;
    }
    registry.Add(name, static_cast<int16_t>(id));
    return id;
}

MessageId bus::RegisterFixedMessageName(const char* name) {
    Registry& registry = TheRegistry();
    auto& recent = registry.RecentFixedText(name);
    if (recent.text == name) return recent.id;
    MessageId id = NULL_EVENT;
    if (const auto known = registry.byFixedText.find(name); known != registry.byFixedText.end()) {
        id = known->second;
    } else {
        id = RegisterMessageName(name);
        // A name is found under its first number for as long as the registry lasts, so the number stays.
        if (id == NULL_EVENT) return id;
        registry.byFixedText.emplace(name, id);
    }
    recent = {name, id};
    return id;
}

bool RegisterMessageNameWithId(MessageId id, const std::string& name) {
    if (!bus::IsRegistryNumber(id)) return false;
    Registry& registry = TheRegistry();
    const auto number = static_cast<int16_t>(id);
    if (const RegisteredMessage* entry = registry.ById(number)) return entry->NameEquals(name);
    if (registry.Full()) {
        ReportFailure("No room is left for message name \"" + name + "\".", SourceName(__FILE__), __LINE__);
        return false;
    }
    registry.Add(name, number);
    return true;
}

MessageId FindMessageId(const std::string& name) {
    const RegisteredMessage* entry = TheRegistry().ByName(name);
    return entry ? NumberOf(*entry) : 0;
}

std::string MessageNameOf(MessageId id) {
    id = MessageIdOf(id);
    if (!bus::IsRegistryNumber(id)) return std::string();
    const RegisteredMessage* entry = TheRegistry().ById(static_cast<int16_t>(id));
    return entry ? entry->Name() : std::string();
}

MessageId NextMessageId() {
    const Registry& registry = TheRegistry();
    if (registry.entries.IsEmpty()) return NumBusEvents + 1;
    if (registry.Full()) return 0;
    const uint16_t largest = registry.largest;
    if (largest >= kBandFirst && largest <= kBandLast) return kBandLast + 1;
    // Past 65535 a number would no longer fit an entry and would alias a number in use.
    if (largest == UINT16_MAX) return 0;
    return largest + 1;
}

const char* PredefinedMessageName(MessageId id) {
    if (id < 0 || id > NumBusEvents) return "";
    return kPredefinedNames[id];
}

void ClearMessageRegistry() {
    Registry& registry = TheRegistry();
    registry.DeleteEntries();
    ++registry.epoch;
}

uint32_t bus::MessageRegistryEpoch() {
    return TheRegistry().epoch;
}
