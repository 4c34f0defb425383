// Group records, the text form of orders and identifier names.
#include "editor/model/CGroup.h"

// Writes and reads a group as a binary record, gives one order its script text and makes names fit
// for scripts. CGroup::Write and CGroup::Read must keep the same field order and widths.
std::ostream& CAIOrder::Write(std::ostream& out) const {
    return out << kind << ',' << duration << ',' << targetHex << '~';
}

void CGroup::Write(editor::ByteWriter& out) const {
    out.Write(id);
    out.Write(static_cast<int16_t>(name.size()));
    out.Chars(name);
    for (const CAIOrder& order : orders) {
        out.Write(order.kind);
        out.Write(order.duration);
        out.Write(order.targetHex);
    }
    out.Write(behaviour);
}

bool CGroup::Read(editor::ByteReader& in) {
    // Filled apart from the group, so that a record that ends early changes nothing.
    CGroup read;
    int16_t length = 0;
    if (!in.Read(read.id) || !in.Read(length) || length < 0 ||
        !in.Chars(static_cast<std::size_t>(length), read.name))
        return false;
    for (CAIOrder& order : read.orders)
        if (!in.Read(order.kind) || !in.Read(order.duration) || !in.Read(order.targetHex)) return false;
    if (!in.Read(read.behaviour)) return false;
    // The record holds no leader, and without this line the assignment below would clear it.
    read.leader = leader;
    *this = read;
    return true;
}

std::string MakeIdentifier(const std::string& text) {
    std::string identifier = text;
    // Digits are replaced too, so different names can meet: "Unit 1" and "Unit 2" both become
    // "Unit__".
    for (char& c : identifier)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '_';
    return identifier;
}
