// The stream forms and equalities of the combat, rout and result records. Each reader fills a copy and
// hands it over only when the whole record was read, so a record cut short leaves the output as it was.
#include "game/control/payloads/CombatRecords.h"

#include "framework/bus/Stream.h"

using payloads::ReadEnumeration;
using payloads::ReadEnumerationImage;
using payloads::WriteEnumeration;
using payloads::WriteEnumerationImage;

namespace {
std::string FirstName(const List<std::string>& names) {
    std::string first;
    names.PeekFirst(first);
    return first;
}
}  // namespace

bool operator==(const SingleCombatResult& a, const SingleCombatResult& b) {
    return FirstName(a.attackerNames) == FirstName(b.attackerNames);
}

void StreamForm<TQHitInfo>::Write(SuperString& stream, const TQHitInfo& value) {
    WriteShort(stream, value.hits);
    WriteShort(stream, value.unit);
    WriteEnumerationImage(stream, value.cause);
}

void StreamForm<TQHitInfo>::Read(SuperString& stream, TQHitInfo& value) {
    TQHitInfo read;
    ReadShort(stream, read.hits);
    ReadShort(stream, read.unit);
    ReadEnumerationImage(stream, read.cause);
    if (!stream.Failed()) value = read;
}

void StreamForm<MethodOfDeathStruct>::Write(SuperString& stream, const MethodOfDeathStruct& value) {
    WriteShort(stream, value.percent);
    WriteEnumerationImage(stream, value.cause);
    WriteShort(stream, value.unit);
}

void StreamForm<MethodOfDeathStruct>::Read(SuperString& stream, MethodOfDeathStruct& value) {
    MethodOfDeathStruct read;
    ReadShort(stream, read.percent);
    ReadEnumerationImage(stream, read.cause);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}

void StreamForm<CombatInfo>::Write(SuperString& stream, const CombatInfo& value) {
    value.attackers.Write(stream);
    value.defenders.Write(stream);
    value.hits.Write(stream);
}

void StreamForm<CombatInfo>::Read(SuperString& stream, CombatInfo& value) {
    CombatInfo read;
    read.attackers.Read(stream);
    read.defenders.Read(stream);
    read.hits.Read(stream);
    if (!stream.Failed()) value = read;
}

void StreamForm<SingleCombatResult>::Write(SuperString& stream, const SingleCombatResult& value) {
    value.attackerNames.Write(stream);
    value.defenderNames.Write(stream);
    for (const List<short>* list :
         {&value.attackerHexes, &value.defenderHexes, &value.attackerHitsTaken, &value.defenderHitsTaken,
          &value.attackerTotalHits, &value.defenderTotalHits, &value.attackerMargins, &value.defenderMargins,
          &value.attackerRouts, &value.defenderRouts, &value.attackerSpare, &value.defenderSpare}) {
        list->Write(stream);
    }
}

void StreamForm<SingleCombatResult>::Read(SuperString& stream, SingleCombatResult& value) {
    SingleCombatResult read;
    read.attackerNames.Read(stream);
    read.defenderNames.Read(stream);
    for (List<short>* list :
         {&read.attackerHexes, &read.defenderHexes, &read.attackerHitsTaken, &read.defenderHitsTaken,
          &read.attackerTotalHits, &read.defenderTotalHits, &read.attackerMargins, &read.defenderMargins,
          &read.attackerRouts, &read.defenderRouts, &read.attackerSpare, &read.defenderSpare}) {
        list->Read(stream);
    }
    if (!stream.Failed()) value = read;
}

void StreamForm<EndOfGameResults>::Write(SuperString& stream, const EndOfGameResults& value) {
    WriteEnumeration(stream, value.winner);
    WriteEnumeration(stream, value.firstSide);
    WriteEnumeration(stream, value.secondSide);
    WriteString(stream, value.firstName);
    WriteString(stream, value.secondName);
    for (int16_t tally :
         {value.firstLost, value.secondLost, value.firstLevel, value.secondLevel, value.firstRoutingPoints,
          value.secondRoutingPoints, value.firstRoutingCount, value.secondRoutingCount, value.firstEliminated,
          value.secondEliminated, value.firstUnits, value.secondUnits}) {
        WriteShort(stream, tally);
    }
}

void StreamForm<EndOfGameResults>::Read(SuperString& stream, EndOfGameResults& value) {
    EndOfGameResults read;
    ReadEnumeration(stream, read.winner);
    ReadEnumeration(stream, read.firstSide);
    ReadEnumeration(stream, read.secondSide);
    ReadString(stream, read.firstName);
    ReadString(stream, read.secondName);
    for (int16_t* tally :
         {&read.firstLost, &read.secondLost, &read.firstLevel, &read.secondLevel, &read.firstRoutingPoints,
          &read.secondRoutingPoints, &read.firstRoutingCount, &read.secondRoutingCount, &read.firstEliminated,
          &read.secondEliminated, &read.firstUnits, &read.secondUnits}) {
        ReadShort(stream, *tally);
    }
    if (!stream.Failed()) value = read;
}

void StreamForm<RoutInfo>::Write(SuperString& stream, const RoutInfo& value) {
    // The terminal flag goes before the path, although it follows it in the record.
    WriteShort(stream, value.unit);
    WriteShort(stream, value.terminal);
    value.path.Write(stream);
}

void StreamForm<RoutInfo>::Read(SuperString& stream, RoutInfo& value) {
    RoutInfo read;
    ReadShort(stream, read.unit);
    ReadShort(stream, read.terminal);
    read.path.Read(stream);
    if (!stream.Failed()) value = read;
}

void StreamForm<RestoreCohesionInfo>::Write(SuperString& stream, const RestoreCohesionInfo& value) {
    WriteShort(stream, value.hits);
    WriteShort(stream, value.unit);
}

void StreamForm<RestoreCohesionInfo>::Read(SuperString& stream, RestoreCohesionInfo& value) {
    RestoreCohesionInfo read;
    ReadShort(stream, read.hits);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}

void StreamForm<ReplenishMissilesInfo>::Write(SuperString& stream, const ReplenishMissilesInfo& value) {
    WriteShort(stream, value.supply);
    WriteShort(stream, value.unit);
}

void StreamForm<ReplenishMissilesInfo>::Read(SuperString& stream, ReplenishMissilesInfo& value) {
    ReplenishMissilesInfo read;
    ReadShort(stream, read.supply);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}

void StreamForm<MissileFireStruct>::Write(SuperString& stream, const MissileFireStruct& value) {
    WriteShort(stream, value.targetHex);
    WriteShort(stream, value.unit);
}

void StreamForm<MissileFireStruct>::Read(SuperString& stream, MissileFireStruct& value) {
    MissileFireStruct read;
    ReadShort(stream, read.targetHex);
    ReadShort(stream, read.unit);
    if (!stream.Failed()) value = read;
}

void StreamForm<WoundedLeaderInfo>::Write(SuperString& stream, const WoundedLeaderInfo& value) {
    WriteShort(stream, value.amount);
    WriteShort(stream, value.leader);
}

void StreamForm<WoundedLeaderInfo>::Read(SuperString& stream, WoundedLeaderInfo& value) {
    WoundedLeaderInfo read;
    ReadShort(stream, read.amount);
    ReadShort(stream, read.leader);
    if (!stream.Failed()) value = read;
}

void StreamForm<RampageStruct>::Write(SuperString& stream, const RampageStruct& value) {
    WriteShort(stream, value.unit);
    WriteShort(stream, value.percent);
    WriteShort(stream, value.hex);
    WriteShort(stream, value.routs);
    WriteShort(stream, value.withdrew);
}

void StreamForm<RampageStruct>::Read(SuperString& stream, RampageStruct& value) {
    RampageStruct read;
    ReadShort(stream, read.unit);
    ReadShort(stream, read.percent);
    ReadShort(stream, read.hex);
    ReadShort(stream, read.routs);
    ReadShort(stream, read.withdrew);
    if (!stream.Failed()) value = read;
}

void StreamForm<DoRampageStruct>::Write(SuperString& stream, const DoRampageStruct& value) {
    WriteShort(stream, value.unit);
    value.path.Write(stream);
}

void StreamForm<DoRampageStruct>::Read(SuperString& stream, DoRampageStruct& value) {
    DoRampageStruct read;
    ReadShort(stream, read.unit);
    read.path.Read(stream);
    if (!stream.Failed()) value = read;
}

void StreamForm<PursuitInfo>::Write(SuperString& stream, const PursuitInfo& value) {
    WriteShort(stream, value.unit);
    WriteInt(stream, value.edge);
}

void StreamForm<PursuitInfo>::Read(SuperString& stream, PursuitInfo& value) {
    PursuitInfo read;
    ReadShort(stream, read.unit);
    ReadInt(stream, read.edge);
    if (!stream.Failed()) value = read;
}
