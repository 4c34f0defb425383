// The stream forms of the scenario and leader records that cross machines. Each reader fills a copy and
// hands it over only when the whole record was read, so a record cut short leaves the output as it was.
#include "game/control/payloads/SetupRecords.h"

#include "framework/bus/Stream.h"

void StreamForm<ScenarioInfoStruct>::Write(SuperString& stream, const ScenarioInfoStruct& value) {
    WriteString(stream, value.identity);
    payloads::WriteEnumeration(stream, value.scenario);
    WriteString(stream, value.title);
    WriteString(stream, value.file);
    WriteShort(stream, value.campaign);
}

void StreamForm<ScenarioInfoStruct>::Read(SuperString& stream, ScenarioInfoStruct& value) {
    ScenarioInfoStruct read;
    ReadString(stream, read.identity);
    payloads::ReadEnumeration(stream, read.scenario);
    ReadString(stream, read.title);
    ReadString(stream, read.file);
    ReadShort(stream, read.campaign);
    if (!stream.Failed()) value = read;
}

void StreamForm<LeaderInfo>::Write(SuperString& stream, const LeaderInfo& value) {
    WriteString(stream, value.player);
    WriteString(stream, value.leader);
}

void StreamForm<LeaderInfo>::Read(SuperString& stream, LeaderInfo& value) {
    LeaderInfo read;
    ReadString(stream, read.player);
    ReadString(stream, read.leader);
    if (!stream.Failed()) value = read;
}
