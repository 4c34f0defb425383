// LogicalCommandInfo: the command record the logical side sends to a unit's figure, with its two owned
// payloads and its stream form. Who sends which command is the game's.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/bus/Fields.h"
#include "framework/bus/MessageRegistry.h"
#include "framework/bus/Payload.h"
#include "framework/bus/SuperString.h"

class LogicalCommandInfo {
  public:
    LogicalCommandInfo() = default;
    // Takes `data` and `extra` over (either may be null).
    LogicalCommandInfo(uint16_t objectNumber, ContainerBase* data, int16_t hex, BusMessage command,
                       BusMessage followUp = 0, ContainerBase* extra = nullptr);
    // Copies clone both payloads; null stays null.
    LogicalCommandInfo(const LogicalCommandInfo& other);
    LogicalCommandInfo& operator=(const LogicalCommandInfo& other);
    LogicalCommandInfo(LogicalCommandInfo&& other) noexcept = default;
    LogicalCommandInfo& operator=(LogicalCommandInfo&& other) noexcept = default;
    ~LogicalCommandInfo() = default;

    // Equal object number, hex and ids proper of command and follow-up; payloads and kinds are not compared.
    bool operator==(const LogicalCommandInfo& other) const;

    // Object number, optional data, hex, optional extra, command, follow-up. A payload whose type has no
    // registered descriptor refuses the whole record: the stream fails and the writing stops there.
    void Write(SuperString& stream) const;
    // All or nothing: the record changes only when every field was read; on failure the stream is failed
    // and any payload read on the way is deleted.
    void Read(SuperString& stream);

    uint16_t objectNumber = 0;
    std::unique_ptr<ContainerBase> data;
    int16_t hex = 0;
    BusMessage command = 0;
    BusMessage followUp = 0;
    std::unique_ptr<ContainerBase> extra;

    static void Fields(auto& f, auto& r) {
        f(r.objectNumber, bus::AsOptionalPayload(r.data), r.hex, bus::AsOptionalPayload(r.extra), r.command,
          r.followUp);
    }
};
VX_TYPE_NAME(LogicalCommandInfo);

SuperString& WriteLogicalCommandInfo(SuperString& stream, const LogicalCommandInfo& info);
SuperString& ReadLogicalCommandInfo(SuperString& stream, LogicalCommandInfo& info);

template <>
struct StreamForm<LogicalCommandInfo> : FieldsStreamForm<LogicalCommandInfo> {};
