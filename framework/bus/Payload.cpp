// The registry of payload-type descriptors, and the bus-message value form of payloads.
#include "framework/bus/Payload.h"

#include "framework/bus/PayloadStream.h"

namespace {

// Built on first use, so that static TypeInfo<T> objects may register from any static initialiser.
struct TypeRegistry {
    ~TypeRegistry() { DeleteEntries(); }
    void DeleteEntries() {
        TypeInfoBase* info = nullptr;
        while (entries.TakeFirst(info)) delete info;
    }

    List<TypeInfoBase*> entries;
    uint32_t epoch = 1;
};

TypeRegistry& Types() {
    static TypeRegistry registry;
    return registry;
}

}  // namespace

bool RegisterTypeInfo(TypeInfoBase* info) {
    if (!info) return false;
    if (FindTypeInfoById(static_cast<uint16_t>(info->TypeId()))) {
        delete info;
        return false;
    }
    Types().entries.Append(info);
    return true;
}

TypeInfoBase* FindTypeInfoById(MessageId id) {
    if (!bus::IsRegistryNumber(id)) return nullptr;
    const auto number = static_cast<int16_t>(id);
    for (TypeInfoBase* info : Types().entries) {
        if (info->TypeId() == number) return info;
    }
    return nullptr;
}

TypeInfoBase* FindTypeInfoByName(const std::string& name) {
    // By the descriptors' own names rather than through the message registry, so that the look-up registers
    // nothing and still finds a descriptor whose number has not been taken again since a registry clear.
    for (TypeInfoBase* info : Types().entries) {
        if (info->TypeName() == name) return info;
    }
    return nullptr;
}

void DeleteAllTypeInfos() {
    TypeRegistry& registry = Types();
    registry.DeleteEntries();
    ++registry.epoch;
}

uint32_t bus::TypeRegistryEpoch() {
    return Types().epoch;
}

void StreamForm<BusMessage>::Write(SuperString& stream, const BusMessage& value) {
    WriteBusMessage(stream, value);
}

void StreamForm<BusMessage>::Read(SuperString& stream, BusMessage& value) {
    ReadBusMessage(stream, value);
}
