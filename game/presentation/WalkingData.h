// The walking animation data: per figure slot of a unit (an item of the container "Walking Animation Data",
// grouped by figure family), per facing of the unit, the figure's resting offset in its hex and, per step
// direction, the waypoints and leg durations of a step on level ground, uphill and downhill. Items are read
// from the container file and never changed; how the figures walk them is the figures' business.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "framework/bus/Tessel.h"
#include "framework/bus/Utils.h"
#include "platform/core/win32.h"

namespace walking {

// Little-endian fields appended to a record's bytes.
void PutShort(std::string& out, int16_t value);
void PutLong(std::string& out, int32_t value);

// Reads little-endian fields from a byte range, never past its end.
class ByteReader {
  public:
    ByteReader(const uint8_t* at, const uint8_t* end) : at(at), end(end) {}
    int16_t Short();
    int32_t Long();

  private:
    const uint8_t* at;
    const uint8_t* end;
};

}  // namespace walking

// One path variant of a step: three waypoints (z always 0) and the duration of the leg ending at each.
struct HexOffsets {
    std::array<Point3D, 3> points{};
    std::array<int32_t, 3> times{};

    // 24 bytes: x and y of each waypoint, then the three durations.
    static constexpr size_t kSize = 24;
    void Read(walking::ByteReader& reader);
    void Write(std::string& out) const;
    friend bool operator==(const HexOffsets&, const HexOffsets&) = default;
};

// The three variants of a step, by the height of the destination against the source.
struct HillOffsets {
    HexOffsets level;
    HexOffsets uphill;
    HexOffsets downhill;

    static constexpr size_t kSize = 3 * HexOffsets::kSize;
    void Read(walking::ByteReader& reader);
    void Write(std::string& out) const;
    friend bool operator==(const HillOffsets&, const HillOffsets&) = default;
};

// Everything one figure needs for one facing of its unit: the steps by screen direction (1 to 8; 9 and 10
// are the second legs of the straight moves 1 and 5 across two hexes; entry 0 is never used and stays zero)
// and the resting offset.
struct DirectionOffsets {
    static constexpr int kSteps = 11;
    std::array<HillOffsets, kSteps> steps{};
    Point3D rest;

    DirectionOffsets() = default;
    DirectionOffsets(const DirectionOffsets& other) { *this = other; }
    // Steps 1 to 10 and the rest point; entry 0 keeps its zero.
    DirectionOffsets& operator=(const DirectionOffsets& other);
    // Steps 1 to 10 and the rest point.
    bool operator==(const DirectionOffsets& other) const;

    static constexpr size_t kSize = 10 * HillOffsets::kSize + 4;
    void Read(walking::ByteReader& reader);
    void Write(std::string& out) const;
};

// One item of the container: a figure slot's offsets for facings 1 to 8 (entry 0 unused, zero).
class FacingOffsets : public TesselStorage {
  public:
    // The record without its 128-byte name: facings 1 to 8.
    static constexpr size_t kRecordSize = 8 * DirectionOffsets::kSize;
    // The item in a container file: the name field, then the record.
    static constexpr size_t kItemSize = 128 + kRecordSize;

    FacingOffsets() = default;
    // Reads one item at the file's position. An item cut short, or with a negative duration, is damaged:
    // Problem() says so and the container is refused.
    FacingOffsets(const std::string& path, HFILE file);
    // The memory image of a container carries no walking data: an empty item, nothing consumed.
    FacingOffsets(const std::string& path, const uint8_t*& cursor, const uint8_t* end);
    FacingOffsets(const FacingOffsets& other);
    FacingOffsets& operator=(const FacingOffsets& other);
    ~FacingOffsets() override = default;

    // Facings 1 to 8; the names are not compared.
    bool operator==(const FacingOffsets& other) const;
    // Appends facings 1 to 8 in the reading order, without the name.
    void Write(std::string& out) const;
    // Reads facings 1 to 8 from a record of kRecordSize bytes; false (and nothing changed) for a damaged one.
    bool ReadRecord(const uint8_t* record, std::string& why);

    const std::string& GetName() const { return Name(); }
    const std::string& Problem() const { return problem; }

    std::array<DirectionOffsets, 9> facings{};

  private:
    std::string problem;
};
