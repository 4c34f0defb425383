// The container layout of image-set files and of their memory images: the header and the group entries,
// each checked against the file or image that holds it. Item records are read by the item types.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/win32.h"

namespace imageset {

inline constexpr size_t kNameField = 128;
inline constexpr size_t kHeaderSize = 132;
inline constexpr size_t kGroupSize = 138;
inline constexpr size_t kItemRecordSize = 150;
inline constexpr size_t kMemoryNameField = 24;
inline constexpr size_t kMemoryGroupSize = 26;
inline constexpr size_t kMemoryItemSize = 42;

struct Header {
    uint16_t groups = 0;
    uint16_t items = 0;
};

struct Group {
    std::string name;
    uint16_t items = 0;
    uint32_t next = 0;  // absolute position of the next group; files only
};

// Little-endian fields.
uint16_t U16(const uint8_t* at);
uint32_t U32(const uint8_t* at);
// The text of a fixed name field, up to its zero and never past the field.
std::string FieldText(const uint8_t* field, size_t width);
// The length of an open file; its position is kept.
int32_t FileLength(HFILE file);

// Empty when the groups hold as many items as the header counts, else what is wrong.
std::string ItemTotalProblem(const Header& header, size_t total);

class FileReader {
  public:
    explicit FileReader(HFILE file);
    bool ReadHeader(Header& header);
    // `last`: the file's last group, whose next-group position is not used; `itemsLeft`: how many items the
    // header leaves for this and the following groups.
    bool ReadGroup(Group& group, bool last, size_t itemsLeft);
    bool SeekNextGroup(const Group& group);
    bool CheckItemTotal(const Header& header, size_t total);
    const std::string& Problem() const { return problem; }

  private:
    bool Read(uint8_t* into, size_t count, const char* what);

    HFILE file;
    int32_t length;
    std::string problem;
};

class MemoryReader {
  public:
    MemoryReader(const uint8_t*& cursor, const uint8_t* end) : cursor(cursor), end(end) {}
    bool ReadHeader(Header& header);
    bool ReadGroup(Group& group);
    bool CheckItemTotal(const Header& header, size_t total);
    const uint8_t*& Cursor() { return cursor; }
    const uint8_t* End() const { return end; }
    const std::string& Problem() const { return problem; }

  private:
    const uint8_t* Take(size_t count, const char* what);

    const uint8_t*& cursor;
    const uint8_t* end;
    std::string problem;
};

}  // namespace imageset
