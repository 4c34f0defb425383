// The command record's ownership of its payloads, its equality and its stream form.
#include "framework/physical/LogicalCommandInfo.h"

#include <utility>

namespace {

// The raw pointer from Clone is wrapped at once, so the copy is its only owner. A null payload
// skips the call and gives a null pointer.
std::unique_ptr<ContainerBase> CloneOf(const std::unique_ptr<ContainerBase>& payload) {
    return std::unique_ptr<ContainerBase>(payload ? payload->Clone() : nullptr);
}

}  // namespace

LogicalCommandInfo::LogicalCommandInfo(uint16_t objectNumber, ContainerBase* data, int16_t hex,
                                       BusMessage command, BusMessage followUp, ContainerBase* extra)
    : objectNumber(objectNumber), data(data), hex(hex), command(command), followUp(followUp), extra(extra) {}

LogicalCommandInfo::LogicalCommandInfo(const LogicalCommandInfo& other)
    : objectNumber(other.objectNumber),
      data(CloneOf(other.data)),
      hex(other.hex),
      command(other.command),
      followUp(other.followUp),
      extra(CloneOf(other.extra)) {}

LogicalCommandInfo& LogicalCommandInfo::operator=(const LogicalCommandInfo& other) {
    // Without this test, assigning a record to itself would swap its payloads for fresh clones and
    // leave pointers into the old ones dangling.
    if (&other == this) return *this;
    objectNumber = other.objectNumber;
    hex = other.hex;
    command = other.command;
    followUp = other.followUp;
    // The clone is complete before the assignment deletes the payload held until now.
    data = CloneOf(other.data);
    extra = CloneOf(other.extra);
    return *this;
}

bool LogicalCommandInfo::operator==(const LogicalCommandInfo& other) const {
    return objectNumber == other.objectNumber && hex == other.hex && command == other.command &&
           followUp == other.followUp;
}

void LogicalCommandInfo::Write(SuperString& stream) const {
    // StreamForm walks LogicalCommandInfo::Fields, as Read does, so the order given there is the
    // stream's order both ways.
    StreamForm<LogicalCommandInfo>::Write(stream, *this);
}

void LogicalCommandInfo::Read(SuperString& stream) {
    StreamForm<LogicalCommandInfo>::Read(stream, *this);
}

SuperString& WriteLogicalCommandInfo(SuperString& stream, const LogicalCommandInfo& info) {
    info.Write(stream);
    return stream;
}

// Handing the stream back lets calls be chained; a failed read shows only in the stream's state.
SuperString& ReadLogicalCommandInfo(SuperString& stream, LogicalCommandInfo& info) {
    info.Read(stream);
    return stream;
}
