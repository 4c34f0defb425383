// The walking animation data's records: their file form, copies and comparisons.
#include "game/presentation/WalkingData.h"

#include <vector>

namespace walking {

void PutShort(std::string& out, int16_t value) {
    // Shifting the unsigned form keeps the sign out of it: -2 becomes 0xFFFE and is written as FE,
    // then FF.
    const auto bits = static_cast<uint16_t>(value);
    out += static_cast<char>(bits & 0xFF);
    out += static_cast<char>(bits >> 8);
}

void PutLong(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // The low half goes first, so 70000 (0x00011170) is written as 70 11 01 00, the order Long
    // reads back.
    PutShort(out, static_cast<int16_t>(bits & 0xFFFF));
    PutShort(out, static_cast<int16_t>(bits >> 16));
}

int16_t ByteReader::Short() {
    // With fewer than two bytes left the result is 0 and the position stays put, so a caller can't
    // tell this from a stored 0 and must check the record's length beforehand.
    if (end - at < 2) return 0;
    const auto value = static_cast<int16_t>(at[0] | (at[1] << 8));
    at += 2;
    return value;
}

int32_t ByteReader::Long() {
    // Separate statements fix the order of the two reads, and the unsigned casts keep a low half
    // of 0x8000 or more from spreading its sign over the high half.
    const auto low = static_cast<uint16_t>(Short());
    const auto high = static_cast<uint16_t>(Short());
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}

}  // namespace walking

void HexOffsets::Read(walking::ByteReader& reader) {
    for (Point3D& point : points) {
        point.x = reader.Short();
        point.y = reader.Short();
        point.z = 0;
    }
    for (int32_t& time : times) time = reader.Long();
}

void HexOffsets::Write(std::string& out) const {
    for (const Point3D& point : points) {
        walking::PutShort(out, point.x);
        walking::PutShort(out, point.y);
    }
    for (int32_t time : times) walking::PutLong(out, time);
}

void HillOffsets::Read(walking::ByteReader& reader) {
    // The file holds the variants in this order; Write must keep the same one.
    level.Read(reader);
    uphill.Read(reader);
    downhill.Read(reader);
}

void HillOffsets::Write(std::string& out) const {
    level.Write(out);
    uphill.Write(out);
    downhill.Write(out);
}

DirectionOffsets& DirectionOffsets::operator=(const DirectionOffsets& other) {
    for (int d = 1; d < kSteps; ++d) steps[static_cast<size_t>(d)] = other.steps[static_cast<size_t>(d)];
    rest = other.rest;
    return *this;
}

bool DirectionOffsets::operator==(const DirectionOffsets& other) const {
    for (int d = 1; d < kSteps; ++d)
        if (!(steps[static_cast<size_t>(d)] == other.steps[static_cast<size_t>(d)])) return false;
    return rest == other.rest;
}

void DirectionOffsets::Read(walking::ByteReader& reader) {
    // Ten steps of 72 bytes, then 4 bytes of rest point: 724 bytes per facing.
    for (int d = 1; d < kSteps; ++d) steps[static_cast<size_t>(d)].Read(reader);
    rest.x = reader.Short();
    rest.y = reader.Short();
    rest.z = 0;
}

void DirectionOffsets::Write(std::string& out) const {
    for (int d = 1; d < kSteps; ++d) steps[static_cast<size_t>(d)].Write(out);
    walking::PutShort(out, rest.x);
    walking::PutShort(out, rest.y);
}

namespace {

bool HasNegativeTime(const DirectionOffsets& direction) {
    // Checks the nine durations of each step, skipping entry 0, which Read never fills.
    for (int d = 1; d < DirectionOffsets::kSteps; ++d) {
        const HillOffsets& hill = direction.steps[static_cast<size_t>(d)];
        for (const HexOffsets* path : {&hill.level, &hill.uphill, &hill.downhill})
            for (int32_t time : path->times)
                if (time < 0) return true;
    }
    return false;
}

}  // namespace

FacingOffsets::FacingOffsets(const std::string& path, HFILE file) : TesselStorage(path, file) {
    std::vector<uint8_t> record(kRecordSize);
    const LONG got = _hread(file, record.data(), static_cast<LONG>(record.size()));
    // One comparison covers both a short read and the -1 that _hread returns on failure; either
    // way the facings stay zero.
    if (got != static_cast<LONG>(record.size())) {
        problem = "the walking data of " + GetName() + " are cut short";
        return;
    }
    std::string why;
    // ReadRecord supplies only the end of the sentence, such as "hold a negative duration for
    // facing 3".
    if (!ReadRecord(record.data(), why)) problem = "the walking data of " + GetName() + " " + why;
}

FacingOffsets::FacingOffsets(const std::string&, const uint8_t*&, const uint8_t*) {}

FacingOffsets::FacingOffsets(const FacingOffsets& other) : TesselStorage(other) {
    *this = other;
}

FacingOffsets& FacingOffsets::operator=(const FacingOffsets& other) {
    if (&other == this) return *this;
    TesselStorage::operator=(other);
    for (size_t f = 1; f < facings.size(); ++f) facings[f] = other.facings[f];
    return *this;
}

bool FacingOffsets::operator==(const FacingOffsets& other) const {
    for (size_t f = 1; f < facings.size(); ++f)
        if (!(facings[f] == other.facings[f])) return false;
    return true;
}

void FacingOffsets::Write(std::string& out) const {
    // Appends 8 times 724, or 5792 bytes, the layout ReadRecord expects.
    for (size_t f = 1; f < facings.size(); ++f) facings[f].Write(out);
}

bool FacingOffsets::ReadRecord(const uint8_t* record, std::string& why) {
    walking::ByteReader reader(record, record + kRecordSize);
    // Everything is decoded into this local array first, so damage found in facing 8 can't leave
    // facings 1 to 7 already replaced.
    std::array<DirectionOffsets, 9> read{};
    for (size_t f = 1; f < read.size(); ++f) {
        read[f].Read(reader);
        if (HasNegativeTime(read[f])) {
            why = "hold a negative duration for facing " + std::to_string(f);
            return false;
        }
    }
    for (size_t f = 1; f < facings.size(); ++f) facings[f] = read[f];
    return true;
}
