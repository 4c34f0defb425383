// The command record's ownership of its payloads, its equality and its stream form.
#include "framework/physical/LogicalCommandInfo.h"

#include <utility>

#include "framework/bus/PayloadStream.h"
#include "framework/bus/Stream.h"

namespace {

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
    if (&other == this) return *this;
    objectNumber = other.objectNumber;
    hex = other.hex;
    command = other.command;
    followUp = other.followUp;
    data = CloneOf(other.data);
    extra = CloneOf(other.extra);
    return *this;
}

bool LogicalCommandInfo::operator==(const LogicalCommandInfo& other) const {
    return objectNumber == other.objectNumber && hex == other.hex && command == other.command &&
           followUp == other.followUp;
}

void LogicalCommandInfo::Write(SuperString& stream) const {
    // Stop at the first refusal, so that a second unregistered payload does not report the record again.
    WriteUnsignedShort(stream, objectNumber);
    WriteOptionalPayload(stream, data.get());
    if (stream.Failed()) return;
    WriteShort(stream, hex);
    WriteOptionalPayload(stream, extra.get());
    if (stream.Failed()) return;
    WriteBusMessage(stream, command);
    WriteBusMessage(stream, followUp);
}

void LogicalCommandInfo::Read(SuperString& stream) {
    uint16_t readNumber = 0;
    ContainerBase* readData = nullptr;
    int16_t readHex = 0;
    ContainerBase* readExtra = nullptr;
    BusMessage readCommand;
    BusMessage readFollowUp;
    ReadUnsignedShort(stream, readNumber);
    ReadOptionalPayload(stream, readData);
    std::unique_ptr<ContainerBase> newData(readData);
    ReadShort(stream, readHex);
    ReadOptionalPayload(stream, readExtra);
    std::unique_ptr<ContainerBase> newExtra(readExtra);
    ReadBusMessage(stream, readCommand);
    ReadBusMessage(stream, readFollowUp);
    if (stream.Failed()) return;
    objectNumber = readNumber;
    data = std::move(newData);
    hex = readHex;
    extra = std::move(newExtra);
    command = readCommand;
    followUp = readFollowUp;
}

SuperString& WriteLogicalCommandInfo(SuperString& stream, const LogicalCommandInfo& info) {
    info.Write(stream);
    return stream;
}

SuperString& ReadLogicalCommandInfo(SuperString& stream, LogicalCommandInfo& info) {
    info.Read(stream);
    return stream;
}
